#pragma once

#include "Theme/ThemeStyle.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

class QQuickItem;

namespace tavelin {

class ThemedRoot;

/// What `ThemedRoot.style` reads on any object: the style of the nearest themed root above
/// it in the item tree. Items inside a popup, which live in the window's overlay, use the
/// themed root at the top of their window. Outside any themed root it is the classic style.
/// The style follows the item when it or any item above it moves to another parent.
class ThemeEnvironment : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tavelin::ThemeStyle style READ style NOTIFY styleChanged)

public:
    explicit ThemeEnvironment(QObject* attachee);

    ThemeStyle style() const;
    /// The themed root found, if any.
    ThemedRoot* root() const { return root_; }

signals:
    void styleChanged();

private:
    void resolve();
    void watch(QQuickItem* item);

    QObject* attachee_;
    QPointer<ThemedRoot> root_;
    QList<QMetaObject::Connection> connections_;
    ThemeStyle fallback_;
};

} // namespace tavelin
