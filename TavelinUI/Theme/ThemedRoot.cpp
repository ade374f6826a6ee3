#include "Theme/ThemedRoot.h"

#include "Model/SettingsModel.h"
#include "Theme/Color.h"
#include "Theme/ThemeEnvironment.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>

namespace tavelin {

namespace {

QColor mix(const QColor& a, const QColor& b, float t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

void setRole(QObject* palette, const char* role, const QColor& color) {
    palette->setProperty(role, color);
}

} // namespace

ThemedRoot::ThemedRoot(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    style_ = ThemeStyle::make(AppTheme::gold, Color::fromHex(neonHex_));
    // The system colours that the glass and classic themes follow.
    qGuiApp->installEventFilter(this);
}

bool ThemedRoot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        reload();
    }
    return QQuickItem::eventFilter(watched, event);
}

ThemeEnvironment* ThemedRoot::qmlAttachedProperties(QObject* object) {
    return new ThemeEnvironment(object);
}

void ThemedRoot::componentComplete() {
    QQuickItem::componentComplete();
    settings_ = SettingsModel::forEngine(qmlEngine(this));
    if (settings_) {
        connect(settings_, &SettingsModel::changed, this, [this](const QString& key) {
            if (key == themeKey || key == neonKey) {
                reload();
            }
        });
    }
    reload();
}

void ThemedRoot::reload() {
    if (settings_) {
        themeName_ = settings_->value(themeKey, defaultTheme).toString();
        neonHex_ = settings_->value(neonKey, defaultNeon).toString();
    }
    ThemeStyle next = ThemeStyle::make(appThemeOrDefault(themeName_), Color::fromHex(neonHex_));
    const bool different = !(next == style_);
    style_ = std::move(next);
    applyPalette();
    update();
    if (different) {
        emit styleChanged();
    }
}

void ThemedRoot::applyPalette() {
    auto* palette = property("palette").value<QObject*>();
    if (palette == nullptr) {
        return;
    }
    if (style_.scheme) {
        const bool dark = *style_.scheme == ColorScheme::dark;
        const QColor window = *style_.backdrop();
        const QColor text = style_.label();
        const QColor raised = dark ? mix(window, Qt::white, 0.10F) : mix(window, Qt::black, 0.04F);
        const QColor base = dark ? mix(window, Qt::white, 0.06F) : QColor(Qt::white);
        setRole(palette, "window", window);
        setRole(palette, "windowText", text);
        setRole(palette, "base", base);
        setRole(palette, "alternateBase", raised);
        setRole(palette, "text", text);
        setRole(palette, "button", raised);
        setRole(palette, "buttonText", text);
        setRole(palette, "brightText", dark ? QColor(Qt::white) : QColor(Qt::black));
        setRole(palette, "light", mix(raised, Qt::white, dark ? 0.15F : 0.6F));
        setRole(palette, "midlight", mix(raised, Qt::white, dark ? 0.08F : 0.3F));
        setRole(palette, "mid", mix(window, text, 0.35F));
        setRole(palette, "dark", mix(window, text, dark ? 0.15F : 0.45F));
        setRole(palette, "shadow", QColor(Qt::black));
        setRole(palette, "placeholderText", style_.secondaryLabel());
        setRole(palette, "toolTipBase", raised);
        setRole(palette, "toolTipText", text);
    } else {
        // The system's appearance: the controls keep the platform's colours.
        const QPalette system = QGuiApplication::palette();
        const std::pair<const char*, QPalette::ColorRole> roles[] = {
            {"window", QPalette::Window},
            {"windowText", QPalette::WindowText},
            {"base", QPalette::Base},
            {"alternateBase", QPalette::AlternateBase},
            {"text", QPalette::Text},
            {"button", QPalette::Button},
            {"buttonText", QPalette::ButtonText},
            {"brightText", QPalette::BrightText},
            {"light", QPalette::Light},
            {"midlight", QPalette::Midlight},
            {"mid", QPalette::Mid},
            {"dark", QPalette::Dark},
            {"shadow", QPalette::Shadow},
            {"placeholderText", QPalette::PlaceholderText},
            {"toolTipBase", QPalette::ToolTipBase},
            {"toolTipText", QPalette::ToolTipText},
        };
        for (const auto& [name, role] : roles) {
            setRole(palette, name, system.color(QPalette::Active, role));
        }
    }
    // The accent is the tint of every control.
    setRole(palette, "highlight", style_.accent);
    setRole(palette, "highlightedText", style_.onAccent);
    setRole(palette, "link", style_.accent);
}

QSGNode* ThemedRoot::updatePaintNode(QSGNode* old, UpdatePaintNodeData* /*data*/) {
    const std::optional<QColor> backdrop = style_.backdrop();
    if (!backdrop || window() == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (node == nullptr) {
        node = window()->createRectangleNode();
    }
    node->setRect(boundingRect());
    node->setColor(*backdrop);
    return node;
}

} // namespace tavelin
