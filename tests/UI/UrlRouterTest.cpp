#include "Shell/UrlRouter.h"
#include "Shell/IntentBridge.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tavelin;
using namespace tavelin::test;

namespace {

/// A router whose actions, questions and prompts are written down.
struct RecordingRouter {
    RecordingRouter() {
        UrlRouter::Handlers handlers;
        handlers.perform = [this](TavelinAction action) {
            events.push_back("perform " + std::to_string(static_cast<int>(action)));
        };
        handlers.confirmAudioHere = [this] {
            events.emplace_back("confirm");
            if (duringQuestion) {
                auto later = std::move(duringQuestion);
                later();
            }
            return agree;
        };
        handlers.offerSharedProfile = [this](const QUrl& url) {
            events.push_back("prompt " + url.toString().toStdString());
        };
        router = std::make_unique<UrlRouter>(std::move(handlers));
    }

    static std::string perform(TavelinAction action) {
        return "perform " + std::to_string(static_cast<int>(action));
    }

    bool agree = true;
    /// Run while the next question is up (events go on while a modal question is open).
    std::function<void()> duringQuestion;
    std::vector<std::string> events;
    std::unique_ptr<UrlRouter> router;
};

QUrl url(const char* text) {
    return QUrl(QString::fromUtf8(text));
}

} // namespace

TEST(UrlRouter, ActionURLsRunTheirActionAndOtherURLsGoToTheProfilePrompt) {
    RecordingRouter r;
    r.router->open({url("tavelin://anc/off"), url("TAVELIN://ANC/ON"),
                    url("tavelin://Anc/Awareness"), url("tavelin://anc/toggle"),
                    url("tavelin://eq?n=Bass&g=1,2,3,4,5,6,7,8,9,10"), url("tavelin://anc/loud"),
                    url("https://example.com/")});
    const std::vector<std::string> expected{
        RecordingRouter::perform(TavelinAction::ancOff),
        RecordingRouter::perform(TavelinAction::ancOn),
        RecordingRouter::perform(TavelinAction::ancAwareness),
        RecordingRouter::perform(TavelinAction::ancToggle),
        "prompt tavelin://eq?n=Bass&g=1,2,3,4,5,6,7,8,9,10",
        "prompt tavelin://anc/loud",
        "prompt https://example.com/",
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_FALSE(r.router->isBusy());
}

TEST(UrlRouter, BringingTheAudioHereAsksEachTimeAndActsOnlyOnYes) {
    RecordingRouter r;
    r.agree = false;
    r.router->open({url("tavelin://audio/here")});
    EXPECT_EQ(r.events, std::vector<std::string>{"confirm"}) << "Cancel does nothing";

    r.events.clear();
    r.agree = true;
    r.router->open({url("tavelin://audio/here"), url("tavelin://AUDIO/HERE")});
    const std::vector<std::string> expected{
        "confirm", RecordingRouter::perform(TavelinAction::audioHere), "confirm",
        RecordingRouter::perform(TavelinAction::audioHere)};
    EXPECT_EQ(r.events, expected);
}

TEST(UrlRouter, URLsArrivingWhileAQuestionIsUpWaitTheirTurn) {
    RecordingRouter r;
    r.duringQuestion = [&r] {
        EXPECT_TRUE(r.router->isBusy());
        // Another start of the program hands over more URLs while the question is open.
        r.router->open(
            {url("tavelin://eq?n=A&g=0,0,0,0,0,0,0,0,0,0"), url("tavelin://audio/here")});
        EXPECT_EQ(r.events, std::vector<std::string>{"confirm"})
            << "nothing ran inside the question";
    };
    r.router->open({url("tavelin://audio/here"), url("tavelin://anc/on")});
    const std::vector<std::string> expected{
        "confirm",
        RecordingRouter::perform(TavelinAction::audioHere),
        RecordingRouter::perform(TavelinAction::ancOn),
        "prompt tavelin://eq?n=A&g=0,0,0,0,0,0,0,0,0,0",
        "confirm",
        RecordingRouter::perform(TavelinAction::audioHere),
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_FALSE(r.router->isBusy());
}

TEST(UrlRouter, AFloodWhileAQuestionIsUpKeepsOnlyAShortLine) {
    RecordingRouter r;
    r.duringQuestion = [&r] {
        for (int i = 0; i < 50; ++i) {
            r.router->open({url("tavelin://audio/here")});
        }
    };
    r.router->open({url("tavelin://audio/here")});
    const auto questions = std::count(r.events.begin(), r.events.end(), "confirm");
    EXPECT_EQ(questions, 1 + static_cast<long>(UrlRouter::maxWaiting));
    EXPECT_FALSE(r.router->isBusy());
}

TEST(IntentBridge, SwitchesNoiseControlOnlyWhileConnected) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.make();
    for (auto intent :
         {IntentBridge::Intent::noiseControlOff, IntentBridge::Intent::noiseCancellation,
          IntentBridge::Intent::transparency}) {
        EXPECT_EQ(IntentBridge::perform(&client, intent), ClientError::notConnected);
        EXPECT_EQ(IntentBridge::perform(nullptr, intent), ClientError::notConnected);
    }
    EXPECT_FALSE(client.anc().mode.has_value()) << "nothing was published";

    client.start();
    earbuds.clock.advance(std::chrono::seconds(3));
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);
    const std::vector<std::pair<IntentBridge::Intent, ANCMode>> table{
        {IntentBridge::Intent::noiseCancellation, ANCMode::cancellation},
        {IntentBridge::Intent::transparency, ANCMode::awareness},
        {IntentBridge::Intent::noiseControlOff, ANCMode::off},
    };
    for (const auto& [intent, mode] : table) {
        EXPECT_EQ(IntentBridge::perform(&client, intent), std::nullopt);
        EXPECT_EQ(client.anc().mode, mode) << "published at once";
        earbuds.clock.advance(std::chrono::seconds(1));
        EXPECT_EQ(earbuds.earbuds.state().anc.mode, mode) << "and written to the earbuds";
    }
}
