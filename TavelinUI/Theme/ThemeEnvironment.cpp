#include "Theme/ThemeEnvironment.h"

#include "Theme/ThemedRoot.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tavelin {

namespace {

ThemedRoot* rootOfWindow(QQuickWindow* window) {
    if (window == nullptr) {
        return nullptr;
    }
    const QList<QQuickItem*> top = window->contentItem()->childItems();
    for (QQuickItem* item : top) {
        if (auto* root = qobject_cast<ThemedRoot*>(item)) {
            return root;
        }
    }
    return nullptr;
}

} // namespace

ThemeEnvironment::ThemeEnvironment(QObject* attachee)
    : QObject(attachee), attachee_(attachee), fallback_(ThemeStyle::fallback()) {
    resolve();
}

ThemeStyle ThemeEnvironment::style() const {
    return root_ ? root_->style() : fallback_;
}

void ThemeEnvironment::watch(QQuickItem* item) {
    // Queued: a parent change also happens while a tree is torn down, when walking it is
    // not safe; the call is dropped when this object goes first.
    connections_ << connect(item, &QQuickItem::parentChanged, this, &ThemeEnvironment::resolve,
                            Qt::QueuedConnection);
}

void ThemeEnvironment::resolve() {
    for (const QMetaObject::Connection& c : std::as_const(connections_)) {
        disconnect(c);
    }
    connections_.clear();
    const ThemeStyle before = style();

    ThemedRoot* found = nullptr;
    QQuickWindow* window = nullptr;
    // Up the visual tree where there is one, else up the object tree (a popup, a model).
    for (QObject* object = attachee_; object != nullptr && found == nullptr;) {
        if (auto* root = qobject_cast<ThemedRoot*>(object)) {
            found = root;
            break;
        }
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item != nullptr) {
            watch(item);
            if (window == nullptr) {
                window = item->window();
                connections_ << connect(item, &QQuickItem::windowChanged, this,
                                        &ThemeEnvironment::resolve, Qt::QueuedConnection);
            }
            object = item->parentItem() != nullptr ? item->parentItem() : item->parent();
        } else {
            object = object->parent();
        }
    }
    if (found == nullptr) {
        found = rootOfWindow(window);
    }
    root_ = found;
    if (found != nullptr) {
        connections_ << connect(found, &ThemedRoot::styleChanged, this,
                                &ThemeEnvironment::styleChanged);
    }
    if (!(style() == before)) {
        emit styleChanged();
    }
}

} // namespace tavelin
