#pragma once

#include "Theme/ThemeStyle.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQmlIntegration>

namespace tavelin {

class SettingsModel;
class ThemeEnvironment;

/// The root of the panel and of the settings window. It resolves the stored settings
/// "appTheme" and "neonColorHex" into one `ThemeStyle` and hands it to everything below it:
/// any item reads `ThemedRoot.style` (the style of the nearest themed root above it, or the
/// classic style outside any). It also paints the theme's backdrop (none for glass) and gives
/// the controls below it the theme's palette: the forced light or dark appearance, the text
/// colour and the accent as their tint.
class ThemedRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ThemeEnvironment)
    Q_PROPERTY(QString themeName READ themeName NOTIFY styleChanged)
    Q_PROPERTY(QString neonHex READ neonHex NOTIFY styleChanged)
    Q_PROPERTY(tavelin::ThemeStyle style READ style NOTIFY styleChanged)

public:
    static inline const QString themeKey = QStringLiteral("appTheme");
    static inline const QString neonKey = QStringLiteral("neonColorHex");
    static inline const QString defaultTheme = QStringLiteral("gold");
    static inline const QString defaultNeon = QStringLiteral("#00F0FF");

    explicit ThemedRoot(QQuickItem* parent = nullptr);

    QString themeName() const { return themeName_; }
    QString neonHex() const { return neonHex_; }
    const ThemeStyle& style() const { return style_; }

    static ThemeEnvironment* qmlAttachedProperties(QObject* object);

signals:
    void styleChanged();

protected:
    void componentComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void reload();
    void applyPalette();

    QPointer<SettingsModel> settings_;
    QString themeName_ = defaultTheme;
    QString neonHex_ = defaultNeon;
    ThemeStyle style_;
};

} // namespace tavelin
