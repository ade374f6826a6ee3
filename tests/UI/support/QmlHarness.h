#pragma once

#include "Model/ClientModel.h"
#include "Model/SettingsModel.h"
#include "Settings/MemorySettingsStore.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

namespace tavelin::test {

/// A QML engine readied for the views, with an in-memory settings store and a client model
/// (over the given client, or none), and an offscreen window to show and grab items in.
class QmlHarness {
public:
    explicit QmlHarness(FreeBudsClient* client = nullptr);
    ~QmlHarness();
    QmlHarness(const QmlHarness&) = delete;
    QmlHarness& operator=(const QmlHarness&) = delete;

    /// Creates the object that the QML text describes. The text is the body of a file
    /// after its imports (QtQuick, QtQuick.Controls, QtQuick.Layouts, TavelinUI). Fails the
    /// test and returns null on errors. The harness owns the object.
    QObject* create(const QString& qml);
    /// Creates an item and shows it in the offscreen window, sized to `size` (or its
    /// implicit size when empty). Returns the item.
    QQuickItem* show(const QString& qml, QSize size = {});
    /// Renders the window now.
    QImage grab();
    /// Lets pending events (deferred parent changes, image loads) through.
    static void settle();

    /// The first object below `root` (or the shown item) with that objectName.
    QObject* find(const QString& objectName, QObject* root = nullptr) const;
    template <typename T> T* find(const QString& objectName, QObject* root = nullptr) const {
        return qobject_cast<T*>(find(objectName, root));
    }

    /// Clicks an item at its centre with the mouse (press and release).
    void click(QQuickItem* item);
    /// Presses, moves and releases the mouse: a drag inside the window.
    void drag(QPointF from, QPointF to, int steps = 5);

    /// The item's centre in window coordinates.
    static QPointF centre(const QQuickItem* item);

    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    SettingsModel settings{store};
    ClientModel clientModel;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

private:
    std::vector<std::unique_ptr<QObject>> objects_;
    QQuickItem* shown_ = nullptr;
};

/// Fails the test for every text item below `root` that is not plain text.
void expectPlainTextOnly(QQuickItem* root);

} // namespace tavelin::test
