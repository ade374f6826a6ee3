#include "Link/CommandID.h"
#include "PanelHarness.h"
#include "Shell/UrlRouter.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString question = QStringLiteral("Add this equalizer profile?");
const QString failure = QStringLiteral("The profile could not be added");
const QString failureText = QStringLiteral(
    "Connect the earbuds, and delete a profile if they are full, then open the link again.");

/// A share link whose name is "Café ☕ <b>Bass</b>", with ten gains.
QUrl link() {
    return QUrl(QStringLiteral("tavelin://eq?n=Caf%C3%A9%20%E2%98%95%20%3Cb%3EBass%3C%2Fb%3E"
                               "&g=10,20,30,0,0,0,0,-10,-20,-30"));
}
const QString linkName = QStringLiteral("Café ☕ <b>Bass</b>");

/// The prompt's content over the client made before.
void showPrompt(PanelHarness& p) {
    p.qml = std::make_unique<QmlHarness>(&p.client());
    p.qml->show(QStringLiteral(R"QML(
        ThemedRoot {
            ProfileImportPrompt {
                objectName: "body"
                width: parent.width
                focus: true
            }
        })QML"),
                QSize(380, 200));
}

bool promptOpen(PanelHarness& p) {
    return p.body()->property("open").toBool();
}

} // namespace

TEST(ProfileImportPrompt, AsksWithTheNameAsDecodedAndAddsTheProfile) {
    PanelHarness p;
    p.connected();
    showPrompt(p);
    EXPECT_FALSE(promptOpen(p));
    ASSERT_TRUE(p.qml->clientModel.offerSharedProfile(link()));
    QmlHarness::settle();
    EXPECT_TRUE(promptOpen(p));
    EXPECT_EQ(p.text("promptTitle"), question);
    EXPECT_EQ(p.text("promptText"),
              QStringLiteral("“%1” was shared in a link. It will be saved as a custom profile "
                             "in your earbuds.")
                  .arg(linkName));
    EXPECT_TRUE(p.shown("addButton"));
    EXPECT_TRUE(p.shown("cancelButton"));
    EXPECT_FALSE(p.shown("okButton"));
    expectPlainTextOnly(p.body());

    p.click("addButton");
    EXPECT_FALSE(promptOpen(p));
    p.advance(3s);
    const auto& stored = p.earbuds.earbuds.state().customEqualizers;
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].name, linkName);
    EXPECT_EQ(stored[0].gains, (std::vector<int>{10, 20, 30, 0, 0, 0, 0, -10, -20, -30}));
    EXPECT_EQ(p.client().equalizer(), stored[0].id) << "the new profile plays";
}

TEST(ProfileImportPrompt, ANameFromTheLinkIsShownOnOneLine) {
    PanelHarness p;
    p.connected();
    showPrompt(p);
    // A line and a paragraph separator in the link's name (the link's rules refuse controls
    // and direction overrides).
    ASSERT_TRUE(p.qml->clientModel.offerSharedProfile(
        QUrl(QStringLiteral("tavelin://eq?n=Bass%E2%80%A8Boost%E2%80%A9Pro"
                            "&g=10,20,30,0,0,0,0,-10,-20,-30"))));
    QmlHarness::settle();
    ASSERT_TRUE(promptOpen(p));
    EXPECT_EQ(p.text("promptText"),
              QStringLiteral("“Bass Boost Pro” was shared in a link. It will be saved as a custom "
                             "profile in your earbuds."));
}

TEST(ProfileImportPrompt, SaysWhenTheEarbudsCannotTakeTheProfile) {
    struct Case {
        const char* what;
        std::function<void(PanelHarness&)> reach;
    };
    const std::vector<Case> cases{
        {"not connected",
         [](PanelHarness& p) {
             p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
             p.make().start();
             p.runDue();
         }},
        {"five profiles",
         [](PanelHarness& p) {
             for (int id = 100; id < 105; ++id) {
                 p.earbuds.earbuds.state().customEqualizers.push_back(
                     {id, QStringLiteral("P%1").arg(id), std::vector(10, 0)});
             }
             p.connected();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelHarness p;
        c.reach(p);
        const auto before = p.earbuds.earbuds.state().customEqualizers;
        showPrompt(p);
        ASSERT_TRUE(p.qml->clientModel.offerSharedProfile(link()));
        QmlHarness::settle();
        EXPECT_EQ(p.text("promptTitle"), question) << "it asks first";

        p.click("addButton");
        EXPECT_TRUE(promptOpen(p));
        EXPECT_EQ(p.text("promptTitle"), failure);
        EXPECT_EQ(p.text("promptText"), failureText);
        EXPECT_FALSE(p.shown("addButton"));
        EXPECT_FALSE(p.shown("cancelButton"));
        p.click("okButton");
        EXPECT_FALSE(promptOpen(p));
        p.advance(3s);
        EXPECT_EQ(p.earbuds.earbuds.state().customEqualizers, before);
    }
}

TEST(ProfileImportPrompt, CancelAndTheKeysAnswerWithoutAdding) {
    struct Case {
        const char* what;
        std::function<void(PanelHarness&)> answer;
        std::size_t stored;
    };
    const std::vector<Case> cases{
        {"Cancel", [](PanelHarness& p) { p.click("cancelButton"); }, 0},
        {"Escape", [](PanelHarness& p) { QTest::keyClick(p.qml->window.get(), Qt::Key_Escape); },
         0},
        {"Return", [](PanelHarness& p) { QTest::keyClick(p.qml->window.get(), Qt::Key_Return); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelHarness p;
        p.connected();
        showPrompt(p);
        p.qml->clientModel.offerSharedProfile(link());
        QmlHarness::settle();
        c.answer(p);
        QmlHarness::settle();
        EXPECT_FALSE(promptOpen(p));
        EXPECT_FALSE(p.qml->clientModel.sharedProfileFailed()) << "no second message";
        p.advance(3s);
        EXPECT_EQ(p.earbuds.earbuds.state().customEqualizers.size(), c.stored);
    }
}

// The prompt is up when a link asks to bring the audio here: that question does not open
// over the prompt (it would block it); it comes once the prompt has been answered.
TEST(ProfileImportPrompt, ALaterQuestionWaitsUntilThePromptIsAnswered) {
    PanelHarness p;
    p.connected();
    showPrompt(p);
    ClientModel& model = p.qml->clientModel;
    int asked = 0;
    bool promptOpenWhenAsked = true;
    UrlRouter::Handlers handlers;
    handlers.perform = [&p](TavelinAction action) { p.client().perform(action); };
    handlers.confirmAudioHere = [&] {
        ++asked;
        promptOpenWhenAsked = promptOpen(p);
        return false;
    };
    handlers.offerSharedProfile = [&model](const QUrl& url) { model.offerSharedProfile(url); };
    handlers.questions = &model.questions();
    UrlRouter router(std::move(handlers));

    router.open({link()});
    QmlHarness::settle();
    ASSERT_TRUE(promptOpen(p));
    router.open(
        {QUrl(QStringLiteral("tavelin://audio/here")), QUrl(QStringLiteral("tavelin://anc/off"))});
    QmlHarness::settle();
    EXPECT_EQ(asked, 0) << "no second question over the prompt";
    EXPECT_TRUE(promptOpen(p));

    p.click("addButton");
    QmlHarness::settle();
    EXPECT_FALSE(promptOpen(p));
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().customEqualizers.size(), 1U) << "the prompt was answered";
    EXPECT_EQ(asked, 1) << "the waiting question comes next";
    EXPECT_FALSE(promptOpenWhenAsked);
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().anc.mode, ANCMode::off) << "the URL behind it ran after it";
}
