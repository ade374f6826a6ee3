#include "support/SceneCheck.h"

#include <QMetaObject>
#include <QRectF>

#include <gtest/gtest.h>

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

void collect(QQuickItem* item, const QQuickItem* layer, std::vector<ShownText>& texts,
             std::vector<QQuickItem*>& dialogs) {
    if (!drawn(item)) {
        return;
    }
    if (isPopupItem(item)) {
        layer = item;
        if (item->parent() != nullptr && item->parent()->inherits("QQuickDialog")) {
            dialogs.push_back(item);
        }
    }
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
        const QRectF box = textBox(item);
        if (box.width() > 0 && box.height() > 0) {
            texts.push_back({item, box, layer});
        }
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, layer, texts, dialogs);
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

} // namespace

QStringList sceneProblems(QQuickItem* root) {
    QStringList problems;
    std::vector<ShownText> texts;
    std::vector<QQuickItem*> dialogs;
    collect(root, root, texts, dialogs);

    // Two texts overlap when their glyph boxes share more than a sliver: a pixel of
    // rounding at an edge is no clash.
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
    for (QQuickItem* dialog : dialogs) {
        if (!hasEnabledButton(dialog)) {
            problems << QStringLiteral("dialog %1 has no enabled button")
                            .arg(dialog->parent()->objectName());
        }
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
