#pragma once

#include "Theme/ThemeStyle.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

namespace tavelin {

/// The theme's helpers for views (QML singleton `Theme`): the themes in order, the colour
/// texts of the settings, and the fixed "good" colour. The style of a view is not here:
/// views read `ThemedRoot.style`.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList themes READ themes CONSTANT)
    Q_PROPERTY(QColor good READ good CONSTANT)

public:
    using QObject::QObject;

    /// The raw values of every theme, in order.
    QStringList themes() const;
    QColor good() const;

    /// `Color::fromHex`.
    Q_INVOKABLE QColor color(const QString& hex) const;
    /// `Color::hexString`.
    Q_INVOKABLE QString hexString(const QColor& color) const;
    /// The image source of a symbol of the views' icon map in one colour.
    Q_INVOKABLE QString symbolSource(const QString& symbol, const QColor& color) const;
    /// The style a themed root would resolve for these stored texts.
    Q_INVOKABLE tavelin::ThemeStyle style(const QString& themeName, const QString& neonHex) const;
};

} // namespace tavelin
