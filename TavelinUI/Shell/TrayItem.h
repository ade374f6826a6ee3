#pragma once

#include "Shell/TrayClick.h"

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>

namespace tavelin {

/// The program's item in the desktop's tray, as the menu-bar controller sees it. The real
/// one is the desktop's system tray; tests put a fake in.
class TrayItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayItem() override = default;

    /// Whether the desktop has a tray that shows the item.
    virtual bool isAvailable() const = 0;
    virtual void show() = 0;
    /// The icon carries everything the tray shows: a tray has no text beside it.
    virtual void setIcon(const QIcon& icon) = 0;
    /// The description, shown when the pointer rests on the item.
    virtual void setToolTip(const QString& text) = 0;
    /// Where the item is on the screen; empty when the tray does not tell.
    virtual QRect geometry() const = 0;

signals:
    void clicked(tavelin::TrayClick click);
};

} // namespace tavelin
