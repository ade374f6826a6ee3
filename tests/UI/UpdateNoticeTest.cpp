#include "PanelHarness.h"
#include "Records/UpdateChecker.h"
#include "support/FakeUpdateServer.h"
#include "support/TaskRunner.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// Gives the panel's client an update checker for version 1.0.0, with a key, that asks the
/// fake server.
void checkUpdatesOn(PanelHarness& p, FakeUpdateServer& server) {
    UpdateChecker::Services services;
    services.clock = &p.earbuds.clock;
    services.settings = p.earbuds.settings;
    services.fetcher = server.fetcher();
    services.config.host = QStringLiteral("updates.example.org");
    services.config.publicKey = QByteArray(32, '\x01');
    services.currentVersion = [] { return QStringLiteral("1.0.0"); };
    services.installBlocker = [] { return std::optional<InstallBlocker>(); };
    p.earbuds.updates = std::make_shared<UpdateChecker>(std::move(services));
}

} // namespace

// The notice alone, given each state of the update flow as the client model publishes it.
TEST(UpdateNotice, ShowsOnlyForAVersionThatCanBeHadAndOnlyWhenWanted) {
    struct Case {
        const char* kind;
        bool shown;
    };
    const std::vector<Case> cases{
        {"idle", false},       {"checking", false},        {"upToDate", false},
        {"available", true},   {"downloading", false},     {"ready", true},
        {"installing", false}, {"openedInstaller", false}, {"failed", false},
    };
    QmlHarness h;
    QQuickItem* notice = h.show(QStringLiteral(R"QML(
        ThemedRoot {
            property var flow: ({ kind: "idle", version: "", message: "" })
            property int opened: 0
            UpdateNotice {
                objectName: "notice"
                updateState: parent.flow
                onOpenSettings: parent.opened += 1
            }
        })QML"),
                                QSize(340, 60));
    QQuickItem* item = h.find<QQuickItem>(QStringLiteral("notice"));
    ASSERT_NE(item, nullptr);
    for (const bool notify : {true, false}) {
        h.store->setValue(UpdateChecker::notifyKey, notify);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.kind << (notify ? "" : ", notices off"));
            const bool failed = QString::fromLatin1(c.kind) == QStringLiteral("failed");
            notice->setProperty(
                "flow", QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(c.kind)},
                                    {QStringLiteral("version"),
                                     failed ? QString() : QStringLiteral("2.0.0-<b>beta</b>")},
                                    {QStringLiteral("message"),
                                     failed ? QStringLiteral("No network.") : QString()}});
            QmlHarness::settle();
            EXPECT_EQ(item->isVisible(), c.shown && notify);
            if (c.shown) {
                EXPECT_EQ(h.find<QQuickItem>(QStringLiteral("noticeText"), item)
                              ->property("text")
                              .toString(),
                          QStringLiteral("Version 2.0.0-<b>beta</b> is available"));
            }
        }
    }
    expectPlainTextOnly(notice);
    notice->setProperty("flow", QVariantMap{{QStringLiteral("kind"), QStringLiteral("ready")},
                                            {QStringLiteral("version"), QStringLiteral("2.0.0")},
                                            {QStringLiteral("message"), QString()}});
    h.store->remove(UpdateChecker::notifyKey);
    QmlHarness::settle();
    EXPECT_TRUE(item->isVisible()) << "notices are on unless turned off";
    h.click(item);
    EXPECT_EQ(notice->property("opened").toInt(), 1);
}

// The panel over a client whose checker finds a newer version on a fake server: the notice
// sits above the footer and leads to the page with the update section.
TEST(UpdateNotice, ThePanelShowsWhatTheCheckerFoundAndLeadsToTheSettings) {
    PanelHarness p;
    FakeUpdateServer server(p.earbuds.clock);
    checkUpdatesOn(p, server);
    // The check that the client's start begins finds nothing newer.
    const auto serve = [&server](const char* version) {
        server.serve(QStringLiteral("/latest.json"),
                     QStringLiteral(R"({"version":"%1","url":"https://updates.example.org/u.tar.gz",
                                        "sha256":"00"})")
                         .arg(QString::fromLatin1(version))
                         .toUtf8());
    };
    serve("1.0.0");
    p.connected();
    p.show();
    ASSERT_EQ(p.earbuds.updates->state(), UpdateState::upToDate());
    EXPECT_FALSE(p.shown("updateNotice"));

    serve("2.0.0");
    launch(p.earbuds.updates->check(false));
    p.advance(1s);
    ASSERT_EQ(p.earbuds.updates->state(), UpdateState::available(QStringLiteral("2.0.0")));
    EXPECT_TRUE(p.shown("updateNotice"));
    EXPECT_EQ(p.text("noticeText"), QStringLiteral("Version 2.0.0 is available"));
    p.layOut();
    EXPECT_LT(p.item("updateNotice")->mapToScene({}).y(), p.item("footer")->mapToScene({}).y());
    p.click("updateNotice");
    EXPECT_EQ(p.recorded("settingsPages"), QStringList{"app"});

    // Turned off in the settings: gone at once.
    p.qml->store->setValue(UpdateChecker::notifyKey, false);
    QmlHarness::settle();
    EXPECT_FALSE(p.shown("updateNotice"));
}

// A feed whose version is a long line with a line break and a right-to-left override: the
// notice shows one short line, and the panel keeps its width and its footer in place.
TEST(UpdateNotice, AHostileVersionLeavesThePanelAsItIs) {
    PanelHarness p;
    FakeUpdateServer server(p.earbuds.clock);
    checkUpdatesOn(p, server);
    server.serve(
        QStringLiteral("/latest.json"),
        R"({"version":"1.0.0","url":"https://updates.example.org/u.tar.gz","sha256":"00"})");
    p.connected();
    QQuickItem* body = p.show();
    p.layOut();
    const auto right = [&](const char* name) {
        QQuickItem* item = p.item(QString::fromLatin1(name));
        return item->mapToScene(QPointF(item->width(), 0)).x();
    };
    const qreal width = body->width();
    const qreal implicitWidth = body->implicitWidth();
    const qreal quitRight = right("quitButton");
    const qreal footerWidth = p.item(QStringLiteral("footer"))->width();

    const QString hostile = QStringLiteral("2.0.0-\u202Egnol\nline") + QString(400, u'9');
    QJsonObject feed{
        {QStringLiteral("version"), hostile},
        {QStringLiteral("url"), QStringLiteral("https://updates.example.org/u.tar.gz")},
        {QStringLiteral("sha256"), QStringLiteral("00")}};
    server.serve(QStringLiteral("/latest.json"), QJsonDocument(feed).toJson());
    launch(p.earbuds.updates->check(false));
    p.advance(1s);
    ASSERT_EQ(p.earbuds.updates->state().kind, UpdateState::Kind::available);
    ASSERT_TRUE(p.shown("updateNotice"));
    p.layOut();

    const QString shown = p.text("noticeText");
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Version 2.0.0-gnol line999")))
        << shown.toStdString();
    EXPECT_LT(shown.size(), 80);
    EXPECT_EQ(body->width(), width);
    EXPECT_EQ(body->implicitWidth(), implicitWidth);
    EXPECT_EQ(right("quitButton"), quitRight);
    EXPECT_EQ(p.item(QStringLiteral("footer"))->width(), footerWidth);
    EXPECT_LE(right("updateNotice"), width);
    EXPECT_LE(right("noticeText"), width);
}
