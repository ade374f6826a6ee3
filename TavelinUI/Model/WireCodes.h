#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQmlIntegration>

namespace tavelin {

/// The earbuds' codes of each wire enumeration, in the order the views list them, for
/// views that offer every case (QML singleton `WireCodes`).
class WireCodes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList ancModes READ ancModes CONSTANT)
    Q_PROPERTY(QVariantList cancellationLevels READ cancellationLevels CONSTANT)
    Q_PROPERTY(QVariantList awarenessLevels READ awarenessLevels CONSTANT)
    Q_PROPERTY(QVariantList spatialAudioModes READ spatialAudioModes CONSTANT)
    Q_PROPERTY(QVariantList soundPreferences READ soundPreferences CONSTANT)
    Q_PROPERTY(QVariantList equalizerPresets READ equalizerPresets CONSTANT)
    Q_PROPERTY(QVariantList pinchKinds READ pinchKinds CONSTANT)
    Q_PROPERTY(QVariantList ancCycles READ ancCycles CONSTANT)

public:
    using QObject::QObject;

    QVariantList ancModes() const;
    QVariantList cancellationLevels() const;
    QVariantList awarenessLevels() const;
    QVariantList spatialAudioModes() const;
    QVariantList soundPreferences() const;
    QVariantList equalizerPresets() const;
    QVariantList pinchKinds() const;
    /// The noise-control cycles offered for the noise-control gesture.
    QVariantList ancCycles() const;

    /// The preset codes to offer for the earbuds' offered list and the active id (both as
    /// the client model publishes them, either may be undefined).
    Q_INVOKABLE QVariantList visiblePresets(const QVariant& offered,
                                            const QVariant& selected) const;
};

} // namespace tavelin
