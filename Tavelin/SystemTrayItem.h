#pragma once

#include "Shell/TrayItem.h"

#include <QSystemTrayIcon>

namespace tavelin {

/// The program's item in the desktop's system tray (an XEmbed tray or a status-notifier
/// host, whichever the desktop offers).
class SystemTrayItem final : public TrayItem {
    Q_OBJECT
public:
    explicit SystemTrayItem(QObject* parent = nullptr);

    bool isAvailable() const override;
    void show() override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    QRect geometry() const override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon icon_;
};

} // namespace tavelin
