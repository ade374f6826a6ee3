#include "support/ClientHarness.h"
#include "support/FakeUpdateServer.h"
#include "support/QmlHarness.h"
#include "support/TaskRunner.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString updatesProbe = QStringLiteral(R"QML(
    QtObject {
        property string kind: Client.updateState.kind
        property string version: Client.updateState.version
        property string message: Client.updateState.message
        property var notes: Client.releaseNotes
        property bool notesAbsent: Client.releaseNotes === undefined
        property string current: Client.currentVersion
        property var firmware: Client.knownFirmware["FreeBuds Pro 3"]
    })QML");

} // namespace

TEST(ClientModelUpdates, StateNotesAndFirmwareReachTheViews) {
    ClientHarness earbuds;
    FakeUpdateServer server(earbuds.clock);
    earbuds.updates = std::make_shared<UpdateChecker>(server.checkerServices(earbuds.settings));
    server.serve(QStringLiteral("/latest.json"),
                 R"({"version":"2.0.0","url":"https://updates.example.org/u.tar.gz",
                     "sha256":"00","notes":{"en":"<b>Bold</b> &amp; new"},
                     "firmware":{"FreeBuds Pro 3":"1.2.0"}})");
    FreeBudsClient& client = earbuds.make();
    QmlHarness h(&client);
    QObject* view = h.create(updatesProbe);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("idle"));
    EXPECT_TRUE(view->property("notesAbsent").toBool());
    EXPECT_EQ(view->property("current").toString(), QStringLiteral("1.0.0"));

    QSignalSpy changed(&h.clientModel, &ClientModel::updatesChanged);
    h.clientModel.checkForUpdates();
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("checking"));
    earbuds.clock.advance(1s);
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("available"));
    EXPECT_EQ(view->property("version").toString(), QStringLiteral("2.0.0"));
    EXPECT_EQ(view->property("notes").toString(), QStringLiteral("<b>Bold</b> &amp; new"))
        << "feed text passes as it is, for plain-text display";
    EXPECT_EQ(view->property("firmware").toString(), QStringLiteral("1.2.0"));
    EXPECT_EQ(h.clientModel.newerFirmware(QStringLiteral("freebuds pro 3"), QStringLiteral("1.0")),
              QVariant(QStringLiteral("1.2.0")));
    EXPECT_FALSE(
        h.clientModel.newerFirmware(QStringLiteral("other"), QStringLiteral("1.0")).isValid());
    EXPECT_GE(changed.count(), 2);

    server.answers.clear(); // the archive is missing
    h.clientModel.downloadUpdate();
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("downloading"));
    earbuds.clock.advance(1s);
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("failed"));
    EXPECT_EQ(view->property("message").toString(),
              QStringLiteral("The update server answered with HTTP status 404."));
    h.clientModel.installUpdate(); // not ready: nothing happens
    EXPECT_EQ(view->property("kind").toString(), QStringLiteral("failed"));
}

TEST(ClientModelUpdates, ClientStartBeginsTheAutomaticChecks) {
    ClientHarness earbuds;
    FakeUpdateServer server(earbuds.clock);
    UpdateChecker::Services services;
    services.clock = &earbuds.clock;
    services.settings = earbuds.settings;
    services.fetcher = server.fetcher();
    services.config.host = QStringLiteral("updates.example.org");
    services.config.publicKey = QByteArray(32, '\x01'); // any key: nothing is verified here
    earbuds.updates = std::make_shared<UpdateChecker>(std::move(services));
    earbuds.make().start();
    EXPECT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(earbuds.updates->state(), UpdateState::checking());
}
