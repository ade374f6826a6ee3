#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString refused =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");

CustomEqualizer profile(int id, const char* name, int gain) {
    return CustomEqualizer{id, QString::fromUtf8(name), std::vector<int>(10, gain)};
}

/// One equalizer write as the earbuds got it: the id, and the action of a profile
/// definition (none for a plain selection).
struct EqualizerWrite {
    int id = 0;
    std::optional<int> action;
    std::vector<int> gains;
    bool operator==(const EqualizerWrite&) const = default;
};

std::vector<EqualizerWrite> equalizerWrites(const EmulatedEarbuds& earbuds) {
    std::vector<EqualizerWrite> out;
    for (const HuaweiPacket& p : earbuds.received(CommandID::setEqualizer)) {
        EqualizerWrite write;
        write.id = p.byte(1).value_or(-1);
        if (const auto action = p.byte(5)) {
            write.action = *action;
        }
        for (const std::int8_t gain : p.int8List(3).value_or(std::vector<std::int8_t>{})) {
            write.gains.push_back(gain);
        }
        out.push_back(std::move(write));
    }
    return out;
}

EqualizerWrite selection(int id) {
    return {id, std::nullopt, {}};
}

EqualizerWrite preview(const CustomEqualizer& p) {
    return {p.id, 0, p.gains};
}

/// Connected earbuds holding two profiles, 100 and 102, with 100 active.
struct EqualizerFixture : ::testing::Test {
    void SetUp() override {
        h.earbuds.state().customEqualizers = {warm, cool};
        h.earbuds.state().equalizer = 100;
        h.connected();
        ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
        ASSERT_EQ(client().customEqualizers(), (std::vector{warm, cool}));
        h.earbuds.clearReceived();
    }
    FreeBudsClient& client() { return *h.client; }

    const CustomEqualizer warm = profile(100, "Warm", 3);
    const CustomEqualizer cool = profile(102, "Cool", -3);
    ClientHarness h;
};

} // namespace

TEST(ClientEqualizer, NextProfileIDIsTheLowestFreeOneFromOneHundred) {
    const std::vector<std::pair<std::vector<int>, std::optional<int>>> cases{
        {{}, 100},
        {{100, 102}, 101},
        {{101, 150, 200, 230}, 100},
        {{100, 101, 102, 103, 104}, std::nullopt},
    };
    for (const auto& [ids, expected] : cases) {
        ClientHarness h;
        for (const int id : ids) {
            h.earbuds.state().customEqualizers.push_back(profile(id, "P", 0));
        }
        h.connected();
        ASSERT_EQ(h.client->customEqualizers().size(), ids.size());
        EXPECT_EQ(h.client->nextCustomEqualizerID(), expected) << ids.size() << " profiles";
    }
}

TEST_F(EqualizerFixture, SelectingPresetsAndProfilesWritesTheirIdAndRevertsOnFailure) {
    client().selectEqualizer(17);
    EXPECT_EQ(client().equalizer(), 17);
    client().selectEqualizer(102);
    EXPECT_EQ(client().equalizer(), 102) << "shown at once";
    h.clock.advance(3s);
    EXPECT_EQ(equalizerWrites(h.earbuds), (std::vector{selection(17), selection(102)}));
    EXPECT_EQ(h.earbuds.state().equalizer, 102);
    EXPECT_EQ(client().equalizer(), 102);

    // Ids that do not fit a byte are neither shown nor sent.
    h.earbuds.clearReceived();
    for (const int id : {-1, 256, 1000}) {
        client().selectEqualizer(id);
    }
    h.clock.advance(3s);
    EXPECT_TRUE(equalizerWrites(h.earbuds).empty());
    EXPECT_EQ(client().equalizer(), 102);

    // Unconfirmed: the earlier id comes back with the message.
    h.earbuds.setIgnored(CommandID::equalizer);
    client().selectEqualizer(100);
    EXPECT_EQ(client().equalizer(), 100);
    h.clock.advance(3s);
    EXPECT_EQ(client().equalizer(), 102);
    EXPECT_EQ(client().lastError(), refused);
}

TEST_F(EqualizerFixture, PreviewsComingFasterThanTheThrottleSendOnlyTheNewest) {
    const auto p1 = profile(101, "New", 1);
    const auto p2 = profile(101, "New", 2);
    const auto p3 = profile(101, "New", 3);
    const auto p4 = profile(101, "New", 4);

    client().previewCustomEqualizer(p1);
    EXPECT_EQ(equalizerWrites(h.earbuds), std::vector{preview(p1)}) << "the first goes at once";

    h.clock.advance(50ms);
    client().previewCustomEqualizer(p2);
    h.clock.advance(20ms);
    client().previewCustomEqualizer(p3);
    h.clock.advance(20ms);
    client().previewCustomEqualizer(p4);
    // The second came 50 ms after the first: its wait is 70 ms plus a 5 ms margin.
    h.clock.advance(34ms);
    EXPECT_EQ(equalizerWrites(h.earbuds).size(), 1u);
    h.clock.advance(1ms);
    EXPECT_EQ(equalizerWrites(h.earbuds), (std::vector{preview(p1), preview(p4)}));
    h.clock.advance(1s);
    EXPECT_EQ(equalizerWrites(h.earbuds).size(), 2u);
    EXPECT_EQ(h.earbuds.state().lastPreview, p4);
    EXPECT_EQ(client().equalizer(), 100) << "a preview is not a selection";

    // Saving drops a preview that still waits; the saved profile shows at once.
    h.earbuds.clearReceived();
    client().previewCustomEqualizer(p1);
    client().previewCustomEqualizer(p2);
    client().saveCustomEqualizer(p3);
    EXPECT_EQ(client().equalizer(), 101);
    h.clock.advance(3s);
    EXPECT_EQ(equalizerWrites(h.earbuds),
              (std::vector{preview(p1), EqualizerWrite{101, 1, p3.gains}}));
}

TEST_F(EqualizerFixture, ClosingTheEditorSelectsTheEarlierEqualizerAgain) {
    for (const int earlier : {17, 102}) {
        client().selectEqualizer(earlier);
        h.clock.advance(3s);
        h.earbuds.clearReceived();

        client().previewCustomEqualizer(profile(101, "Try", 5));
        client().previewCustomEqualizer(profile(101, "Try", 6)); // waits for the throttle
        client().restoreEqualizerAfterPreview();
        h.clock.advance(3s);
        EXPECT_EQ(equalizerWrites(h.earbuds),
                  (std::vector{preview(profile(101, "Try", 5)), selection(earlier)}))
            << "the waiting preview is dropped, the earlier " << earlier << " selected";
        EXPECT_EQ(client().equalizer(), earlier);

        // The preview has ended: a second close selects nothing.
        h.earbuds.clearReceived();
        client().restoreEqualizerAfterPreview();
        h.clock.advance(3s);
        EXPECT_TRUE(equalizerWrites(h.earbuds).empty());
    }
}

TEST_F(EqualizerFixture, APreviewCutShortByALostChannelIsUndoneAfterTheNextReadRound) {
    const auto first = profile(101, "Try", 5);
    client().previewCustomEqualizer(first);
    client().previewCustomEqualizer(profile(101, "Try", 6)); // waits for the throttle
    h.earbuds.closeFromPeer();
    h.clock.advance(20ms);
    ASSERT_EQ(client().status(), FreeBudsClient::Status::disconnected);

    // Without a channel a preview goes nowhere, and the earlier equalizer is kept for later.
    h.clock.advance(1s);
    client().previewCustomEqualizer(profile(101, "Try", 7));
    client().restoreEqualizerAfterPreview();
    EXPECT_EQ(equalizerWrites(h.earbuds), std::vector{preview(first)});

    h.clock.advance(6s);
    ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
    ASSERT_FALSE(client().activeRound().has_value()) << "the read round has finished";
    EXPECT_EQ(equalizerWrites(h.earbuds), (std::vector{preview(first), selection(100)}));
    // The selection follows the round's reads, the last of which is the swipe read.
    std::optional<std::size_t> selectAt;
    std::optional<std::size_t> lastReadAt;
    const auto& received = h.earbuds.received();
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i].command == CommandID::setEqualizer && !received[i].byte(5)) {
            selectAt = i;
        } else if (received[i].command == CommandID::swipe) {
            lastReadAt = i;
        }
    }
    ASSERT_TRUE(selectAt && lastReadAt);
    EXPECT_GT(*selectAt, *lastReadAt);
    EXPECT_EQ(client().equalizer(), 100);
}

TEST_F(EqualizerFixture, SavingReplacesTheProfileInPlaceOrAppendsIt) {
    struct Case {
        const char* what;
        CustomEqualizer saved;
        std::vector<CustomEqualizer> listAfter;
    };
    const auto changedCool = profile(102, "Cool", 7);
    const auto added = profile(101, "Added", 1);
    const std::vector<Case> cases{
        {"changed gains", changedCool, {warm, changedCool}},
        {"unchanged", warm, {warm, cool}},
        {"new id", added, {warm, cool, added}},
    };
    for (const Case& c : cases) {
        ClientHarness h2;
        h2.earbuds.state().customEqualizers = {warm, cool};
        h2.earbuds.state().equalizer = 17;
        h2.connected();
        // Earbuds that answer the read-back with the active id alone: the list is the
        // client's own doing.
        h2.earbuds.setAnswer(
            CommandID::equalizer,
            {HuaweiPacket(CommandID::equalizer, {{2, {static_cast<std::uint8_t>(c.saved.id)}}})});
        h2.client->saveCustomEqualizer(c.saved);
        EXPECT_EQ(h2.client->equalizer(), c.saved.id) << c.what;
        EXPECT_EQ(h2.client->customEqualizers(), (std::vector{warm, cool}))
            << c.what << ": the list waits for the read-back";
        h2.clock.advance(3s);
        EXPECT_EQ(h2.client->customEqualizers(), c.listAfter) << c.what;
        EXPECT_EQ(h2.client->lastError(), std::nullopt) << c.what;
    }

    // Unconfirmed: the active id comes back and the list is left alone.
    h.earbuds.setIgnored(CommandID::equalizer);
    client().saveCustomEqualizer(added);
    EXPECT_EQ(client().equalizer(), 101);
    h.clock.advance(3s);
    EXPECT_EQ(client().equalizer(), 100);
    EXPECT_EQ(client().customEqualizers(), (std::vector{warm, cool}));
    EXPECT_EQ(client().lastError(), refused);
}

TEST_F(EqualizerFixture, DeletingTheActiveProfileFallsBackToAdaptive) {
    // Given the list's own entry, as the views do.
    client().deleteCustomEqualizer(client().customEqualizers().front());
    EXPECT_EQ(client().equalizer(), 17) << "shown at once";
    EXPECT_EQ(client().customEqualizers(), std::vector{cool});
    h.clock.advance(3s);
    EXPECT_EQ(equalizerWrites(h.earbuds), (std::vector{EqualizerWrite{100, 2, warm.gains}}))
        << "the delete carries the whole definition";
    EXPECT_EQ(h.earbuds.state().customEqualizers, std::vector{cool});
    EXPECT_EQ(client().equalizer(), 17);
    EXPECT_EQ(client().customEqualizers(), std::vector{cool});

    // Deleting another profile keeps the active one; unconfirmed, both come back.
    client().selectEqualizer(102);
    h.clock.advance(3s);
    h.earbuds.setIgnored(CommandID::equalizer);
    client().deleteCustomEqualizer(cool);
    EXPECT_EQ(client().equalizer(), 17);
    EXPECT_TRUE(client().customEqualizers().empty());
    h.clock.advance(3s);
    EXPECT_EQ(client().equalizer(), 102);
    EXPECT_EQ(client().customEqualizers(), std::vector{cool});
    EXPECT_EQ(client().lastError(), refused);
}

TEST_F(EqualizerFixture, ASharedProfileIsSavedUnderTheNextFreeId) {
    const std::vector<int> gains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(client().importSharedProfile(QStringLiteral("Shared"), gains));
    EXPECT_EQ(client().equalizer(), 101);
    h.clock.advance(3s);
    const CustomEqualizer stored{101, QStringLiteral("Shared"), gains};
    EXPECT_EQ(h.earbuds.state().customEqualizers, (std::vector{warm, cool, stored}));
    EXPECT_EQ(client().customEqualizers(), (std::vector{warm, cool, stored}));

    // Full earbuds and disconnected earbuds take nothing, and nothing is sent.
    for (const char* name : {"Four", "Five"}) {
        EXPECT_TRUE(client().importSharedProfile(QString::fromUtf8(name), gains));
        h.clock.advance(3s);
    }
    ASSERT_EQ(client().customEqualizers().size(), 5u);
    h.earbuds.clearReceived();
    EXPECT_FALSE(client().importSharedProfile(QStringLiteral("Six"), gains));
    h.earbuds.closeFromPeer();
    h.clock.advance(20ms);
    EXPECT_FALSE(client().importSharedProfile(QStringLiteral("Offline"), gains));
    EXPECT_TRUE(equalizerWrites(h.earbuds).empty());
}

TEST(ClientEqualizer, NoNewIdIsTakenBeforeThisConnectionHasReadTheProfiles) {
    ClientHarness h;
    const CustomEqualizer mine = profile(100, "Mine", 4);
    h.earbuds.state().customEqualizers = {mine};
    h.earbuds.setIgnored(CommandID::equalizer);
    h.connected();
    ASSERT_EQ(h.client->status(), FreeBudsClient::Status::connected);
    ASSERT_FALSE(h.client->customEqualizersRead());
    EXPECT_EQ(h.client->nextCustomEqualizerID(), std::nullopt);

    // The empty list is not the earbuds' list: id 100 is the user's profile.
    const std::vector<int> gains(10, 7);
    EXPECT_FALSE(h.client->importSharedProfile(QStringLiteral("Shared"), gains));
    h.clock.advance(5s);
    EXPECT_TRUE(equalizerWrites(h.earbuds).empty());
    EXPECT_EQ(h.earbuds.state().customEqualizers, std::vector{mine});

    // Once a later connection has read them, the next free id follows the stored ones.
    h.earbuds.setIgnored(CommandID::equalizer, false);
    h.earbuds.closeFromPeer();
    h.clock.advance(40s);
    ASSERT_EQ(h.client->status(), FreeBudsClient::Status::connected);
    ASSERT_TRUE(h.client->customEqualizersRead());
    EXPECT_EQ(h.client->nextCustomEqualizerID(), 101);
    EXPECT_TRUE(h.client->importSharedProfile(QStringLiteral("Shared"), gains));
    h.clock.advance(3s);
    EXPECT_EQ(h.earbuds.state().customEqualizers,
              (std::vector{mine, CustomEqualizer{101, QStringLiteral("Shared"), gains}}));
}

// Earbuds that answer in 150 ms list a new profile only after its save's read-back: a second
// new profile meanwhile takes another id, so neither overwrites the other.
TEST(ClientEqualizer, TwoNewProfilesInQuickSuccessionAreBothKept) {
    for (const auto gap : {0ms, 100ms, 300ms, 1000ms}) {
        SCOPED_TRACE(testing::Message() << gap.count() << " ms apart");
        ClientHarness h;
        const CustomEqualizer warm = profile(100, "Warm", 3);
        h.earbuds.state().customEqualizers = {warm};
        h.connected();
        h.earbuds.setLatency(150ms);
        const std::vector<int> first(10, 1);
        const std::vector<int> second(10, 2);

        ASSERT_TRUE(h.client->importSharedProfile(QStringLiteral("First"), first));
        h.clock.advance(gap);
        ASSERT_TRUE(h.client->importSharedProfile(QStringLiteral("Second"), second));
        h.clock.advance(5s);

        const std::vector<CustomEqualizer> kept{
            warm, {101, QStringLiteral("First"), first}, {102, QStringLiteral("Second"), second}};
        EXPECT_EQ(h.earbuds.state().customEqualizers, kept);
        EXPECT_EQ(h.client->customEqualizers(), kept);
        EXPECT_EQ(h.client->equalizer(), 102);
        EXPECT_EQ(h.client->nextCustomEqualizerID(), 103);
    }
}

// A new profile whose save is under way holds its id and its place among the five;
// however the save ends, the id is given back (or listed) and the place counts as it is.
TEST(ClientEqualizer, ANewProfilesIdIsHeldUntilItsSaveEnds) {
    enum class End { stored, refused, channelLost, shutDown, clientGone };
    const struct {
        End end;
        const char* name;
    } cases[] = {
        {End::stored, "stored"},
        {End::refused, "read-back never answered"},
        {End::channelLost, "channel lost"},
        {End::shutDown, "client shut down"},
        {End::clientGone, "client destroyed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientHarness h;
        h.earbuds.state().customEqualizers = {profile(100, "A", 0), profile(101, "B", 0),
                                              profile(102, "C", 0)};
        h.connected();
        h.earbuds.setLatency(150ms);
        if (c.end == End::refused) {
            h.earbuds.setIgnored(CommandID::equalizer);
        }
        ASSERT_EQ(h.client->saveNewCustomEqualizer(profile(0, "New", 5)), 103);
        EXPECT_EQ(h.client->nextCustomEqualizerID(), 104) << "103 is held";
        ASSERT_EQ(h.client->saveNewCustomEqualizer(profile(0, "Fifth", 6)), 104);
        EXPECT_EQ(h.client->nextCustomEqualizerID(), std::nullopt)
            << "five places taken, two by saves under way";

        switch (c.end) {
        case End::stored:
            h.clock.advance(5s);
            EXPECT_EQ(h.client->customEqualizers().size(), 5U);
            EXPECT_EQ(h.client->nextCustomEqualizerID(), std::nullopt);
            break;
        case End::refused:
            h.clock.advance(30s);
            EXPECT_EQ(h.client->lastError(), refused);
            EXPECT_EQ(h.client->customEqualizers().size(), 3U);
            EXPECT_EQ(h.client->nextCustomEqualizerID(), 103) << "given back";
            break;
        case End::channelLost:
            h.earbuds.closeFromPeer();
            // Meanwhile the phone deleted both: the next connection lists three again.
            h.earbuds.state().customEqualizers.resize(3);
            h.clock.advance(40s);
            ASSERT_EQ(h.client->status(), FreeBudsClient::Status::connected);
            EXPECT_EQ(h.client->customEqualizers().size(), 3U);
            EXPECT_EQ(h.client->nextCustomEqualizerID(), 103) << "given back";
            break;
        case End::shutDown:
            h.client->shutdown();
            h.clock.advance(30s);
            EXPECT_EQ(h.client->customEqualizers().size(), 3U);
            EXPECT_EQ(h.client->nextCustomEqualizerID(), 103) << "given back";
            break;
        case End::clientGone:
            h.client.reset();
            h.clock.advance(5s); // the save's task ends without its client
            break;
        }
    }
}
