#include "Link/CommandID.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"

#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString equalizerLaptopID = QStringLiteral("0a0b0c0d0e0f");

/// The shell's info lines while it lives (the handler before it still sees every message).
class ShellLines {
public:
    ShellLines() {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tavelin.shell.info=true"));
        previous() = qInstallMessageHandler(&record);
    }
    ~ShellLines() {
        qInstallMessageHandler(previous());
        QLoggingCategory::setFilterRules(QString());
    }
    ShellLines(const ShellLines&) = delete;
    ShellLines& operator=(const ShellLines&) = delete;

    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtInfoMsg && qstrcmp(context.category, "tavelin.shell") == 0) {
            lines() << text;
        }
        if (previous() != nullptr) {
            previous()(type, context, text);
        }
    }
};

/// Connected earbuds with one profile (100, active) and a laptop that is not connected.
struct ModelFixture : ::testing::Test {
    void SetUp() override {
        EarbudState& s = earbuds.earbuds.state();
        s.customEqualizers = {CustomEqualizer{100, QStringLiteral("Warm"), std::vector(10, 3)}};
        s.equalizer = 100;
        s.offeredPresets = {17, 5};
        ConnectedDevice laptop;
        laptop.id = equalizerLaptopID;
        laptop.kind = DeviceKind::computer;
        s.devices.push_back(laptop);
        client = &earbuds.connected();
        ASSERT_EQ(client->status(), FreeBudsClient::Status::connected);
        h = std::make_unique<QmlHarness>(client);
        view = h->create(QStringLiteral(R"QML(
            QtObject {
                property var profiles: Client.customEqualizers
                property var active: Client.equalizer
                property var next: Client.nextCustomEqualizerID
                property var presets: Client.visiblePresets
                property string pendingName: Client.pendingSharedProfile
                                             ? Client.pendingSharedProfile.name : ""
                function save() {
                    Client.saveCustomEqualizer(Client.nextCustomEqualizerID, "Mine",
                                               [1, 2, 3, 4, 5, 6, 7, 8, 9, 70])
                }
                function saveNine() { Client.saveCustomEqualizer(104, "Nine", [1, 2, 3]) }
                function select() { Client.selectEqualizer(5) }
                function remove() { Client.deleteCustomEqualizer(100) }
                function preview() { Client.previewCustomEqualizer(100, "Warm", [9, 9, 9, 9, 9, 9, 9, 9, 9, 9]) }
                function restore() { Client.restoreEqualizerAfterPreview() }
                function connectLaptop() { Client.connectHost("0a0b0c0d0e0f") }
                function audioToLaptop() { Client.setAudioPriority("0a0b0c0d0e0f", true) }
                function voiceToLaptop() { Client.setVoicePriority("0a0b0c0d0e0f", true) }
                function unknownHost() { Client.disconnectHost("ffffffffffff") }
                function multiOff() { Client.setMultiConnect(false) }
                function link() { return Client.shareLink(" Mine ", [0, 0, 0, 0, 0, 0, 0, 0, 0, 99]) }
                function accept() { return Client.acceptSharedProfile() }
                function dismiss() { Client.dismissSharedProfile() }
            })QML"));
        ASSERT_NE(view, nullptr);
    }
    void call(const char* function) { QMetaObject::invokeMethod(view, function); }

    ClientHarness earbuds;
    FreeBudsClient* client = nullptr;
    std::unique_ptr<QmlHarness> h;
    QObject* view = nullptr;
};

} // namespace

TEST_F(ModelFixture, TheViewsSeeTheProfilesAndReachTheOperations) {
    EXPECT_EQ(view->property("active"), QVariant(100));
    EXPECT_EQ(view->property("next"), QVariant(101));
    EXPECT_EQ(view->property("presets").toList(), (QVariantList{17, 5, 201}));
    EXPECT_EQ(view->property("profiles").toList().size(), 1);

    struct Case {
        const char* function;
        std::function<bool(const EarbudState&)> done;
        std::function<bool(const EmulatedEarbuds&)> sent = {};
    };
    const std::vector<Case> cases{
        {"save",
         [](const EarbudState& s) {
             return s.customEqualizers.size() == 2 && s.customEqualizers[1].id == 101 &&
                    s.customEqualizers[1].gains.back() == 60 && s.equalizer == 101;
         }},
        {"saveNine", [](const EarbudState& s) { return s.customEqualizers.size() == 2; }},
        {"select", [](const EarbudState& s) { return s.equalizer == 5; }},
        {"preview",
         [](const EarbudState& s) { return s.lastPreview && s.lastPreview->gains[0] == 9; }},
        {"restore", [](const EarbudState& s) { return s.equalizer == 5; },
         [](const EmulatedEarbuds& e) {
             // The preview is undone by selecting the equalizer active before it.
             const auto writes = e.received(CommandID::setEqualizer);
             return !writes.empty() && !writes.back().byte(5) && writes.back().byte(1) == 5;
         }},
        {"remove",
         [](const EarbudState& s) {
             return s.customEqualizers.size() == 1 && s.customEqualizers[0].id == 101;
         }},
        {"connectLaptop", [](const EarbudState& s) { return s.devices[1].isConnected; }},
        {"audioToLaptop", [](const EarbudState& s) { return s.devices[1].audioPriority; }},
        {"voiceToLaptop", [](const EarbudState& s) { return s.devices[1].voicePriority; }},
        {"unknownHost", [](const EarbudState& s) { return s.devices[1].isConnected; }},
        {"multiOff", [](const EarbudState& s) { return !s.multiConnect; }},
    };
    for (const Case& c : cases) {
        earbuds.earbuds.clearReceived();
        call(c.function);
        earbuds.clock.advance(3s);
        EXPECT_TRUE(c.done(earbuds.earbuds.state())) << c.function;
        if (c.sent) {
            EXPECT_TRUE(c.sent(earbuds.earbuds)) << c.function;
        }
    }
    EXPECT_EQ(view->property("profiles").toList().size(), 1);
    EXPECT_EQ(view->property("active"), QVariant(5));

    QVariant link;
    QMetaObject::invokeMethod(view, "link", Q_RETURN_ARG(QVariant, link));
    EXPECT_EQ(link.toString(), QStringLiteral("tavelin://eq?n=Mine&g=0,0,0,0,0,0,0,0,0,60"));
}

TEST_F(ModelFixture, ASharedLinkWaitsForTheUsersAnswer) {
    ClientModel& model = h->clientModel;
    QSignalSpy pending(&model, &ClientModel::pendingSharedProfileChanged);
    ShellLines log;
    const QUrl first(QStringLiteral("tavelin://eq?n=First&g=0,0,0,0,0,0,0,0,0,0"));
    const QUrl second(QStringLiteral("tavelin://eq?n=Second&g=1,2,3,4,5,6,7,8,9,10"));

    EXPECT_TRUE(model.offerSharedProfile(first));
    EXPECT_TRUE(model.offerSharedProfile(second)) << "a share link, though dropped";
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(view->property("pendingName").toString(), QStringLiteral("First"))
        << "the question on screen stays; a link opened meanwhile is dropped";
    EXPECT_EQ(model.pendingSharedProfile().toMap().value(QStringLiteral("gains")).toList(),
              (QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ShellLines::lines(),
              (QStringList{"shared profile waits for the user's answer",
                           "shared profile link dropped: a prompt is open already"}));

    for (const char* other :
         {"tavelin://anc/on", "tavelin://eq?n=A&g=1,2", "https://example.com/"}) {
        EXPECT_FALSE(model.offerSharedProfile(QUrl(QString::fromLatin1(other)))) << other;
    }
    EXPECT_EQ(pending.size(), 1) << "other links leave the waiting one alone";

    call("dismiss");
    EXPECT_FALSE(model.pendingSharedProfile().isValid());
    EXPECT_FALSE(model.acceptSharedProfile()) << "nothing waits";

    EXPECT_TRUE(model.offerSharedProfile(second));
    EXPECT_EQ(model.pendingSharedProfile().toMap().value(QStringLiteral("gains")).toList(),
              (QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QVariant accepted;
    QMetaObject::invokeMethod(view, "accept", Q_RETURN_ARG(QVariant, accepted));
    EXPECT_TRUE(accepted.toBool());
    EXPECT_FALSE(model.pendingSharedProfile().isValid());
    earbuds.clock.advance(3s);
    const auto& stored = earbuds.earbuds.state().customEqualizers;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1],
              (CustomEqualizer{101, QStringLiteral("Second"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

    EXPECT_FALSE(model.sharedProfileFailed());

    // Earbuds that cannot take it say so, and the link no longer waits; the prompt stays
    // open with the failure, still dropping links, until the user closes it.
    earbuds.earbuds.closeFromPeer();
    earbuds.clock.advance(20ms);
    EXPECT_TRUE(model.offerSharedProfile(first));
    EXPECT_FALSE(model.acceptSharedProfile());
    EXPECT_FALSE(model.pendingSharedProfile().isValid());
    EXPECT_TRUE(model.sharedProfileFailed());
    EXPECT_TRUE(model.offerSharedProfile(second));
    EXPECT_FALSE(model.pendingSharedProfile().isValid()) << "dropped while the failure shows";
    call("dismiss");
    EXPECT_FALSE(model.sharedProfileFailed());
    EXPECT_FALSE(model.isSharedProfilePromptOpen());
}
