#pragma once

#include "Link/BatteryState.h"
#include "Platform/DesktopNotification.h"
#include "Records/BatteryAlert.h"
#include "Records/BatteryAlertTracker.h"
#include "Settings/SettingsStore.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tavelin {

/// Turns low-battery alerts into desktop notifications. Every reading goes through the
/// alert rule, whether or not notifications are switched on, so that a level reached
/// while they are off is not announced later when they are switched on again.
class BatteryNotifier : public QObject {
    Q_OBJECT
public:
    /// The stored switch (Boolean; absent means on).
    static inline const QString enabledKey = QStringLiteral("notifyLowBattery");

    using Post = std::function<void(const DesktopNotification&)>;

    /// Over the process-wide settings, posting to the desktop's notification server.
    explicit BatteryNotifier(QObject* parent = nullptr);
    /// Over `settings`, handing each notification to `post`.
    BatteryNotifier(std::shared_ptr<SettingsStore> settings, Post post, QObject* parent = nullptr);

    /// Evaluates one battery reading and posts its new alerts, in order, when enabled.
    void observe(const BatteryState& battery);

    /// The stored switch; on when it is absent or holds no Boolean.
    bool enabled() const;

    /// The notification for one alert, with a new identifier "battery-<uuid>".
    static DesktopNotification notificationFor(const BatteryAlert& alert);

private:
    std::shared_ptr<SettingsStore> settings_;
    Post post_;
    BatteryAlertTracker tracker_;
};

} // namespace tavelin
