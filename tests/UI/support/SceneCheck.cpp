#include "support/SceneCheck.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace tavelin::test {

namespace {

/// A text as drawn: the box its glyphs take, in scene coordinates, and the layer it is
/// drawn in (a popup covers what lies under it, so only texts of one layer may clash).
struct ShownText {
    QQuickItem* item = nullptr;
    QRectF box;
    const QQuickItem* layer = nullptr;
};

bool isPopupItem(const QQuickItem* item) {
    return item->inherits("QQuickPopupItem");
}

/// Whether the item is one of the program's buttons or a controls' button.
bool isButton(const QQuickItem* item) {
    if (item->inherits("QQuickAbstractButton")) {
        return true;
    }
    for (const QMetaObject* type = item->metaObject(); type != nullptr; type = type->superClass()) {
        if (QLatin1String(type->className()).startsWith(QLatin1String("ButtonBase"))) {
            return true;
        }
    }
    return false;
}

/// The item and what it holds can be seen: visible and not transparent all the way up. An
/// item of no size still shows its children, unless it clips them.
bool drawn(const QQuickItem* item) {
    if (!item->isVisible() || (item->clip() && (item->width() <= 0 || item->height() <= 0))) {
        return false;
    }
    for (const QQuickItem* up = item; up != nullptr; up = up->parentItem()) {
        if (up->opacity() <= 0.01) {
            return false;
        }
    }
    return true;
}

/// The part of the text's glyphs left inside every clipping item above it.
QRectF textBox(QQuickItem* text) {
    const double width = text->width();
    const double height = text->height();
    // An elided or wrapped text is laid out within its width; any other one is drawn
    // whole, also past its item's edges.
    const double contentWidth = text->property("contentWidth").toDouble();
    const double contentHeight = text->property("contentHeight").toDouble();
    const double left = text->property("leftPadding").toDouble();
    const double right = text->property("rightPadding").toDouble();
    const double top = text->property("topPadding").toDouble();
    const double bottom = text->property("bottomPadding").toDouble();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & Qt::AlignRight) {
        x = width - right - contentWidth;
    } else if (horizontal & Qt::AlignHCenter) {
        x = left + (width - left - right - contentWidth) / 2;
    }
    double y = top;
    if (vertical & Qt::AlignBottom) {
        y = height - bottom - contentHeight;
    } else if (vertical & Qt::AlignVCenter) {
        y = top + (height - top - bottom - contentHeight) / 2;
    }
    QRectF box = text->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
    for (const QQuickItem* up = text->parentItem(); up != nullptr; up = up->parentItem()) {
        if (up->clip()) {
            box &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
    }
    return box;
}

QString describe(const QQuickItem* item) {
    const QString text = item->property("text").toString();
    QString name = item->objectName();
    for (const QQuickItem* up = item->parentItem(); name.isEmpty() && up != nullptr;
         up = up->parentItem()) {
        name = up->objectName();
    }
    return QStringLiteral("\"%1\" (in %2)").arg(text, name.isEmpty() ? QStringLiteral("?") : name);
}

/// A control the keyboard can reach: taken by Tab (the controls' focus policy or an item
/// of its own that asks for Tab).
bool isFocusable(const QQuickItem* item) {
    if (item->activeFocusOnTab()) {
        return true;
    }
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus) != 0;
}

/// What the walk over the scene finds.
struct Scene {
    std::vector<ShownText> texts;
    /// The visible popups' items (dialogs, menus, combo box lists, tooltips, the others).
    std::vector<QQuickItem*> popups;
    /// The focusable controls that are drawn, with the popup they lie in (or none).
    std::vector<std::pair<QQuickItem*, const QQuickItem*>> controls;
};

void collect(QQuickItem* item, const QQuickItem* layer, const QQuickItem* popup, Scene& scene) {
    if (!drawn(item)) {
        return;
    }
    if (isPopupItem(item)) {
        layer = item;
        popup = item;
        if (item->parent() != nullptr && item->parent()->inherits("QQuickPopup")) {
            scene.popups.push_back(item);
        }
    }
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
        const QRectF box = textBox(item);
        if (box.width() > 0 && box.height() > 0) {
            scene.texts.push_back({item, box, layer});
        }
    }
    if (isFocusable(item) && item->width() > 0 && item->height() > 0) {
        scene.controls.emplace_back(item, popup);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, layer, popup, scene);
    }
}

bool hasEnabledButton(QQuickItem* item) {
    if (!drawn(item)) {
        return false;
    }
    if (isButton(item) && item->isEnabled() && item->width() > 0 && item->height() > 0) {
        return true;
    }
    for (QQuickItem* child : item->childItems()) {
        if (hasEnabledButton(child)) {
            return true;
        }
    }
    return false;
}

/// The name a problem gives a popup: its own, else its kind.
QString popupName(const QQuickItem* popupItem) {
    const QObject* popup = popupItem->parent();
    if (!popup->objectName().isEmpty()) {
        return popup->objectName();
    }
    return QString::fromLatin1(popup->metaObject()->className());
}

QString describeControl(const QQuickItem* item) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(item->metaObject()->className()),
                                       describe(item));
}

/// The part of the item that can be seen: its box inside every clipping item above it and
/// inside the window.
QRectF visibleBox(const QQuickItem* item, double margin) {
    QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                     .adjusted(-margin, -margin, margin, margin);
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        if (up->clip()) {
            box &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
    }
    if (const QQuickWindow* window = item->window()) {
        box &= QRectF(0, 0, window->width(), window->height());
    }
    return box;
}

/// Device pixels per scene unit of a rendering of the window (its scale and the screen's).
double pixelRatio(const QImage& image, const QQuickWindow* window) {
    return window->width() > 0 ? static_cast<double>(image.width()) / window->width() : 1.0;
}

/// How many pixels of the box differ visibly between two renderings of the window, `ratio`
/// device pixels to a scene unit.
int changedPixels(const QImage& a, const QImage& b, const QRectF& box, double ratio) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    const QRect pixels =
        QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect() & a.rect();
    int changed = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int difference = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                   std::abs(qBlue(p) - qBlue(q));
            if (difference > 40) {
                ++changed;
            }
        }
    }
    return changed;
}

void letEventsThrough() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QImage render(QQuickWindow* window) {
    letEventsThrough();
    return window->grabWindow();
}

/// Every visible popup, not only dialogs: it lies whole inside the window (a popup is cut
/// at the window's edge); one that takes the user's input (a dialog, a menu, a list, a
/// modal popup) has an enabled button or item to act on or leave by; a tooltip says
/// something.
QStringList popupProblems(const std::vector<QQuickItem*>& popups, const QQuickWindow* window) {
    QStringList problems;
    for (QQuickItem* item : popups) {
        const QObject* popup = item->parent();
        if (window != nullptr) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRectF inside(-0.5, -0.5, window->width() + 1.0, window->height() + 1.0);
            if (!inside.contains(box)) {
                problems << QStringLiteral("popup %1 is cut off by the window's edge")
                                .arg(popupName(item));
            }
        }
        if (popup->inherits("QQuickToolTip")) {
            if (popup->property("text").toString().trimmed().isEmpty()) {
                problems << QStringLiteral("tooltip %1 shows no text").arg(popupName(item));
            }
            continue;
        }
        const bool takesInput =
            popup->inherits("QQuickDialog") || popup->inherits("QQuickMenu") ||
            popup->property("modal").toBool() ||
            (popup->parent() != nullptr && popup->parent()->inherits("QQuickComboBox"));
        if (takesInput && !hasEnabledButton(item)) {
            problems << QStringLiteral("%1 %2 has no enabled button")
                            .arg(popup->inherits("QQuickDialog") ? QStringLiteral("dialog")
                                                                 : QStringLiteral("popup"),
                                 popupName(item));
        }
    }
    return problems;
}

/// Turns an item's own `enabled` on for a while and gives back what it had, its binding
/// included, when it goes.
class Enabling {
public:
    explicit Enabling(QQuickItem* item) {
        QQmlEngine* engine = qmlEngine(item);
        if (engine == nullptr) {
            return;
        }
        QQmlComponent component(engine);
        component.setData("import QtQml\nBinding { property: \"enabled\"; value: true; when: "
                          "false; restoreMode: Binding.RestoreBindingOrValue }",
                          QUrl(QStringLiteral("qrc:/tests/SceneCheckEnabling.qml")));
        binding_.reset(component.create());
        if (binding_ == nullptr) {
            return;
        }
        binding_->setProperty("target", QVariant::fromValue<QObject*>(item));
        binding_->setProperty("when", true);
    }
    ~Enabling() {
        if (binding_ != nullptr) {
            binding_->setProperty("when", false);
        }
    }
    Enabling(const Enabling&) = delete;
    Enabling& operator=(const Enabling&) = delete;
    bool done() const { return binding_ != nullptr; }

private:
    std::unique_ptr<QObject> binding_;
};

/// A disabled control is drawn differently from its enabled form: rendered as it is and
/// with the item that disables it enabled, its box must change.
QStringList disabledLookProblems(const Scene& scene, QQuickWindow* window) {
    QStringList problems;
    // The controls by the item that disables them: the highest one whose own `enabled` is
    // off (below an enabled parent).
    std::map<QQuickItem*, std::vector<QQuickItem*>> bySwitch;
    for (const auto& [control, popup] : scene.controls) {
        if (control->isEnabled()) {
            continue;
        }
        QQuickItem* off = control;
        while (off->parentItem() != nullptr && !off->parentItem()->isEnabled()) {
            off = off->parentItem();
        }
        bySwitch[off].push_back(control);
    }
    if (bySwitch.empty()) {
        return problems;
    }
    const QImage disabled = render(window);
    for (const auto& [off, controls] : bySwitch) {
        std::vector<QRectF> boxes;
        for (QQuickItem* control : controls) {
            boxes.push_back(visibleBox(control, 0));
        }
        QImage enabled;
        {
            // Every item from each control up to the one that disables them may turn it
            // off on its own.
            std::set<QQuickItem*> chain;
            for (QQuickItem* control : controls) {
                for (QQuickItem* up = control; up != nullptr; up = up->parentItem()) {
                    chain.insert(up);
                    if (up == off) {
                        break;
                    }
                }
            }
            std::vector<std::unique_ptr<Enabling>> enablings;
            bool done = true;
            for (QQuickItem* item : chain) {
                enablings.push_back(std::make_unique<Enabling>(item));
                done = done && enablings.back()->done();
            }
            if (!done) {
                continue;
            }
            enabled = render(window);
        }
        letEventsThrough();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QRectF& box = boxes[i];
            if (box.width() < 1 || box.height() < 1) {
                continue;
            }
            const double ratio = pixelRatio(disabled, window);
            const double area = box.width() * box.height() * ratio * ratio;
            if (changedPixels(disabled, enabled, box, ratio) < std::max(4.0, 0.02 * area)) {
                problems << QStringLiteral("disabled %1 looks like its enabled form")
                                .arg(describeControl(controls[i]));
            }
        }
    }
    return problems;
}

/// Every enabled control the keyboard can reach draws a visible ring when it has the
/// keyboard's focus: rendered focused and not, the ring's band around it must change. While
/// a popup other than a tooltip is open, the keyboard works in it: only the controls in
/// popups are checked (the others may lie under it).
QStringList focusRingProblems(const Scene& scene, QQuickWindow* window) {
    QStringList problems;
    const bool popupOpen =
        std::any_of(scene.popups.begin(), scene.popups.end(), [](const QQuickItem* item) {
            return !item->parent()->inherits("QQuickToolTip");
        });
    const QPointer<QQuickItem> focusedBefore = window->activeFocusItem();
    // The controls know how they got the focus (their ring shows for the keyboard only).
    const QVariant reasonBefore =
        focusedBefore != nullptr ? focusedBefore->property("focusReason") : QVariant();
    if (focusedBefore != nullptr) {
        focusedBefore->setFocus(false, Qt::OtherFocusReason);
    }
    // Nothing focused: what each control is compared with, drawn again only when focusing
    // a control scrolled it (and what lies around it) into view.
    QImage unfocused = render(window);
    // Controls of one kind and size draw their rings alike: one of each is rendered, which
    // keeps a scene with rows of like switches and pickers quick to check.
    std::set<std::tuple<QString, int, int>> seen;
    for (const auto& [control, popup] : scene.controls) {
        if (!control->isEnabled() || (popupOpen && popup == nullptr)) {
            continue;
        }
        const auto kind = std::make_tuple(QString::fromLatin1(control->metaObject()->className()),
                                          qRound(control->width()), qRound(control->height()));
        if (!seen.insert(kind).second) {
            continue;
        }
        const QPointer<QQuickItem> guard = control;
        const QRectF placeBefore = control->mapRectToScene(control->boundingRect());
        control->forceActiveFocus(Qt::TabFocusReason);
        const QImage focused = render(window);
        if (guard.isNull()) {
            continue;
        }
        if (!control->hasActiveFocus()) {
            problems << QStringLiteral("%1 cannot take the keyboard's focus")
                            .arg(describeControl(control));
            continue;
        }
        // The ring lies just outside the control, also where the control is drawn
        // transparent.
        const QRectF box = visibleBox(control, 6);
        control->setFocus(false, Qt::OtherFocusReason);
        if (control->mapRectToScene(control->boundingRect()) != placeBefore) {
            unfocused = render(window);
        }
        if (box.width() < 1 || box.height() < 1) {
            continue;
        }
        const double ratio = pixelRatio(focused, window);
        const double perimeter = 2 * (control->width() + control->height()) * ratio;
        // Most of a ring round the control, or a whole small ring round the part that
        // moves (a slider's thumb); a text cursor alone is less.
        const double enough = std::min(perimeter / 2, 48 * ratio * ratio);
        if (changedPixels(focused, unfocused, box, ratio) < enough) {
            problems << QStringLiteral("%1 draws no focus ring").arg(describeControl(control));
        }
    }
    if (focusedBefore != nullptr) {
        focusedBefore->forceActiveFocus(reasonBefore.isValid()
                                            ? static_cast<Qt::FocusReason>(reasonBefore.toInt())
                                            : Qt::TabFocusReason);
    }
    letEventsThrough();
    return problems;
}

} // namespace

QStringList sceneProblems(QQuickItem* root) {
    QStringList problems;
    Scene scene;
    collect(root, root, nullptr, scene);

    // Two texts overlap when their glyph boxes share more than a sliver: a pixel of
    // rounding at an edge is no clash.
    const std::vector<ShownText>& texts = scene.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].layer != texts[j].layer) {
                continue;
            }
            const QRectF both = texts[i].box & texts[j].box;
            if (both.width() > 1.5 && both.height() > 1.5) {
                problems << QStringLiteral("texts overlap: %1 and %2")
                                .arg(describe(texts[i].item), describe(texts[j].item));
            }
        }
    }
    problems << popupProblems(scene.popups, root->window());
    if (QQuickWindow* window = root->window()) {
        problems << disabledLookProblems(scene, window);
        problems << focusRingProblems(scene, window);
    }
    return problems;
}

void expectSoundScene(QQuickItem* root, const QString& where) {
    ASSERT_NE(root, nullptr);
    for (const QString& problem : sceneProblems(root)) {
        ADD_FAILURE() << where.toStdString() << ": " << problem.toStdString();
    }
}

} // namespace tavelin::test
