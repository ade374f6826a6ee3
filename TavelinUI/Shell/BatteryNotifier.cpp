#include "Shell/BatteryNotifier.h"

#include "Platform/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QUuid>

#include <type_traits>
#include <variant>

namespace tavelin {

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("BatteryNotifier", text);
}

} // namespace

BatteryNotifier::BatteryNotifier(QObject* parent)
    : BatteryNotifier(
          SettingsStore::standard(),
          [](const DesktopNotification& notification) {
              FreedesktopNotifications::post(QDBusConnection::sessionBus(), notification);
          },
          parent) {}

BatteryNotifier::BatteryNotifier(std::shared_ptr<SettingsStore> settings, Post post,
                                 QObject* parent)
    : QObject(parent), settings_(std::move(settings)), post_(std::move(post)) {}

void BatteryNotifier::observe(const BatteryState& battery) {
    const std::vector<BatteryAlert> alerts = tracker_.alerts(battery);
    if (alerts.empty() || !enabled() || !post_) {
        return;
    }
    for (const BatteryAlert& alert : alerts) {
        post_(notificationFor(alert));
    }
}

bool BatteryNotifier::enabled() const {
    return settings_->boolValue(enabledKey, true);
}

DesktopNotification BatteryNotifier::notificationFor(const BatteryAlert& alert) {
    DesktopNotification notification;
    notification.identifier =
        QStringLiteral("battery-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::visit(
        [&notification](const auto& value) {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, BatteryAlert::Earbuds>) {
                notification.title =
                    translated(QT_TRANSLATE_NOOP("BatteryNotifier", "Earbuds battery low"));
                notification.body = translated(QT_TRANSLATE_NOOP("BatteryNotifier",
                                                                 "The weakest earbud is at %1%."))
                                        .arg(value.level);
            } else {
                notification.title =
                    translated(QT_TRANSLATE_NOOP("BatteryNotifier", "Case battery low"));
                notification.body =
                    translated(QT_TRANSLATE_NOOP("BatteryNotifier", "The charging case is at %1%."))
                        .arg(value.level);
            }
        },
        alert.value);
    return notification;
}

} // namespace tavelin
