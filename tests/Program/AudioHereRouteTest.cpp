#include "HandOverMessage.h"
#include "Shell/UrlRouter.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

// The road of "tavelin://audio/here" given to a second start of the program: its hand-over
// message reaches the running copy, whose router asks and then brings the audio here.
TEST(AudioHereRoute, ALinkFromASecondStartBringsTheAudioHereOnceTheUserAgrees) {
    ClientHarness h;
    h.enableLog();
    FreeBudsClient& client = h.connected();
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);

    const auto message = HandOverMessage::decode(
        HandOverMessage::fromArguments({QStringLiteral("tavelin://audio/here")}).encode());
    ASSERT_TRUE(message);

    bool agree = false;
    int questions = 0;
    UrlRouter::Handlers handlers;
    handlers.perform = [&client](TavelinAction action) { client.perform(action); };
    handlers.confirmAudioHere = [&] {
        ++questions;
        return agree;
    };
    UrlRouter router(std::move(handlers));

    router.open(message->urls);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(client.bringingAudio()) << "Cancel does nothing";

    agree = true;
    router.open(message->urls);
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(client.bringingAudio());
    EXPECT_EQ(
        h.logLines(QStringLiteral("audio")),
        QStringList{QStringLiteral("bring audio to this computer: started (status connected)")});
    h.clock.advance(30s);
    EXPECT_FALSE(client.bringingAudio());
}
