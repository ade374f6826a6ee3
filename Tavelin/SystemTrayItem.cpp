#include "SystemTrayItem.h"

#include <QGuiApplication>

namespace tavelin {

SystemTrayItem::SystemTrayItem(QObject* parent) : TrayItem(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &SystemTrayItem::activated);
}

bool SystemTrayItem::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayItem::show() {
    icon_.show();
}

void SystemTrayItem::setIcon(const QIcon& icon) {
    icon_.setIcon(icon);
}

void SystemTrayItem::setToolTip(const QString& text) {
    icon_.setToolTip(text);
}

QRect SystemTrayItem::geometry() const {
    return icon_.geometry();
}

void SystemTrayItem::activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    // Every press counts, as on a menu bar: a second press soon after the first arrives as
    // a double click and closes what the first opened.
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick: {
        const bool alt = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        emit clicked(TrayClick{TrayClick::Button::primary, alt});
        break;
    }
    case QSystemTrayIcon::Context:
        emit clicked(TrayClick{TrayClick::Button::secondary, false});
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

} // namespace tavelin
