#include "support/QmlHarness.h"

#include "Shell/ViewEngine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavelin::test {

namespace {

const QString imports = QStringLiteral("import QtQuick\n"
                                       "import QtQuick.Controls\n"
                                       "import QtQuick.Layouts\n"
                                       "import TavelinUI\n");

void collectTexts(QQuickItem* item, std::vector<QQuickItem*>& out) {
    if (item->inherits("QQuickText")) {
        out.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, out);
    }
}

} // namespace

QmlHarness::QmlHarness(FreeBudsClient* client) : clientModel(client) {
    engine = std::make_unique<QQmlEngine>();
    ViewEngine::prepare(*engine, &clientModel, &settings);
}

QmlHarness::~QmlHarness() {
    objects_.clear();
    // Delegates that a view let go of are deleted later. They go now, while the engine that
    // runs their bindings still exists: one left behind keeps its running animations
    // registered with the application's animation timer, which writes through them on the
    // next frame of whatever window comes next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine.reset();
}

QObject* QmlHarness::create(const QString& qml) {
    QQmlComponent component(engine.get());
    component.setData((imports + qml).toUtf8(), QUrl(QStringLiteral("qrc:/tests/Inline.qml")));
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QObject* object = component.create();
    if (object == nullptr) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    objects_.emplace_back(object);
    return object;
}

QQuickItem* QmlHarness::show(const QString& qml, QSize size) {
    auto* item = qobject_cast<QQuickItem*>(create(qml));
    if (item == nullptr) {
        ADD_FAILURE() << "not an item";
        return nullptr;
    }
    if (!window) {
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::magenta); // shows where nothing is painted
    }
    item->setParentItem(window->contentItem());
    if (size.isEmpty()) {
        size = QSize(qMax(1, qCeil(item->implicitWidth())), qMax(1, qCeil(item->implicitHeight())));
    }
    item->setSize(size);
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    shown_ = item;
    settle();
    return item;
}

QImage QmlHarness::grab() {
    settle();
    return window ? window->grabWindow() : QImage();
}

void QmlHarness::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QObject* QmlHarness::find(const QString& objectName, QObject* root) const {
    QObject* start = root != nullptr ? root : static_cast<QObject*>(shown_);
    if (start == nullptr) {
        return nullptr;
    }
    if (start->objectName() == objectName) {
        return start;
    }
    if (auto* item = qobject_cast<QQuickItem*>(start)) {
        for (QQuickItem* child : item->childItems()) {
            if (QObject* found = find(objectName, child)) {
                return found;
            }
        }
    }
    return start->findChild<QObject*>(objectName);
}

QPointF QmlHarness::centre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

void QmlHarness::click(QQuickItem* item) {
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(item).toPoint());
    settle();
}

void QmlHarness::drag(QPointF from, QPointF to, int steps) {
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (static_cast<double>(i) / steps);
        QTest::mouseMove(window.get(), at.toPoint(), 20);
    }
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to.toPoint(), 20);
    settle();
}

void expectPlainTextOnly(QQuickItem* root) {
    std::vector<QQuickItem*> texts;
    collectTexts(root, texts);
    for (QQuickItem* text : texts) {
        QStringList chain;
        for (QQuickItem* up = text; up != nullptr && up != root; up = up->parentItem()) {
            chain << QString::fromLatin1(up->metaObject()->className());
        }
        EXPECT_EQ(text->property("textFormat").toInt(), 0)
            << "text item showing \"" << text->property("text").toString().toStdString()
            << "\" is not plain text (in " << chain.join(QStringLiteral(" < ")).toStdString()
            << ")";
    }
}

} // namespace tavelin::test
