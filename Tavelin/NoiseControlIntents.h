#pragma once

#include "Shell/IntentBridge.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tavelin {

class FreeBudsClient;

/// The three noise-control actions other programs and the desktop can run, as methods of a
/// session-bus object. A method answers with an error when it could do nothing (the earbuds
/// are not connected); otherwise it returns at once, before the earbuds have answered.
class NoiseControlIntents : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tavelin.Tavelin")
public:
    static inline const QString serviceName = QStringLiteral("org.tavelin.Tavelin");
    static inline const QString objectPath = QStringLiteral("/org/tavelin/Tavelin");
    static inline const QString notConnectedError =
        QStringLiteral("org.tavelin.Tavelin.Error.NotConnected");

    explicit NoiseControlIntents(FreeBudsClient* client, QObject* parent = nullptr);

    /// Offers the object and takes the service name on the bus; false (and a log line) when
    /// there is no bus or the name is taken.
    bool registerOn(QDBusConnection bus);

public slots:
    /// "Noise control off".
    void NoiseControlOff();
    /// "Noise cancellation".
    void NoiseCancellation();
    /// "Transparency".
    void Transparency();

private:
    void run(IntentBridge::Intent intent);

    QPointer<FreeBudsClient> client_;
};

} // namespace tavelin
