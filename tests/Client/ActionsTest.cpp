#include "Client/HotKeySpec.h"
#include "Client/TavelinAction.h"
#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

TEST(ActionURL, AcceptedForms) {
    const std::vector<std::pair<const char*, TavelinAction>> accepted{
        {"tavelin://anc/off", TavelinAction::ancOff},
        {"tavelin://anc/on", TavelinAction::ancOn},
        {"tavelin://anc/awareness", TavelinAction::ancAwareness},
        {"tavelin://anc/toggle", TavelinAction::ancToggle},
        {"tavelin://audio/here", TavelinAction::audioHere},
        {"TAVELIN://ANC/OFF", TavelinAction::ancOff},
        {"Tavelin://Audio/Here", TavelinAction::audioHere},
        {"tavelin://anc/off/", TavelinAction::ancOff},
        {"tavelin://anc//toggle", TavelinAction::ancToggle},
        {"tavelin://anc/off?x=1", TavelinAction::ancOff},
        {"tavelin://anc/on#now", TavelinAction::ancOn},
    };
    for (const auto& [text, action] : accepted) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseAction(QUrl(QString::fromUtf8(text))), action);
    }
}

TEST(ActionURL, RefusedForms) {
    for (const char* text : {
             "tavelin://anc",
             "tavelin://anc/",
             "tavelin://anc/on/now",
             "tavelin://anc/here",
             "tavelin://audio/off",
             "tavelin://audio/here/now",
             "tavelin://eq/off",
             "other://anc/on",
             "tavelin:anc/on",
             "tavelin:///anc/on",
             "anc/on",
             "",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseAction(QUrl(QString::fromUtf8(text))), std::nullopt);
    }
}

TEST(HotKey, AcceptedTexts) {
    struct Case {
        const char* text;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
    };
    for (const Case& c : std::vector<Case>{
             {"ctrl+option+n", 45, 6144},
             {"Cmd Shift K", 40, 768},
             {"ctrl++n", 45, 4096},
             {"ctrl+n", 45, 4096},
             {" + control  alt +m+ ", 46, 6144},
             {"command+a", 0, 256},
             {"opt+shift+0", 29, 2560},
             {"cmd+cmd+9", 25, 256},
             {"alt+ctrl+cmd+shift+z", 6, 6912},
             {"ctrl+1", 18, 4096},
             {"ctrl+5", 23, 4096},
             {"ctrl+6", 22, 4096},
             {"ctrl+8", 28, 4096},
             {"ctrl+o", 31, 4096},
             {"ctrl+l", 37, 4096},
             {"ctrl+q", 12, 4096},
             {"ctrl+t", 17, 4096},
             // The Super key's names on Linux desktops are command.
             {"super+n", 45, 256},
             {"META+n", 45, 256},
             {"ctrl super 4", 21, 4352},
         }) {
        SCOPED_TRACE(c.text);
        const auto hotKey = HotKeySpec::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(hotKey.has_value());
        EXPECT_EQ(hotKey->keyCode, c.keyCode);
        EXPECT_EQ(hotKey->modifiers, c.modifiers);
    }
}

TEST(HotKey, RefusedTexts) {
    for (const char* text :
         {"shift+n", "n", "ctrl+", "ctrl+nn", "ctrl+f1", "hyper+n", "ctrl+space", "", "+", "ctrl",
          "ctrl+-", "ctrl+n+shift", "ctrl\tn", "n+ctrl", "ctrl+é"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HotKeySpec::parse(QString::fromUtf8(text)), std::nullopt);
    }
}

// What the user typed is stored with the Super key's other names written as "cmd", which
// earlier versions read too; the rest stays as typed, and the stored text means the same key.
TEST(HotKey, TheSuperKeysNamesAreStoredAsCmd) {
    for (const auto& [typed, stored] : std::vector<std::pair<const char*, const char*>>{
             {"super+n", "cmd+n"},
             {"Meta+N", "cmd+N"},
             {"ctrl super 4", "ctrl cmd 4"},
             {" super++meta+a ", " cmd++cmd+a "},
             {"ctrl+alt+n", "ctrl+alt+n"},
             {"supermeta+n", "supermeta+n"},
             {"ctrl+m", "ctrl+m"},
             {"", ""},
         }) {
        SCOPED_TRACE(typed);
        const QString text = HotKeySpec::storedText(QString::fromUtf8(typed));
        EXPECT_EQ(text, QString::fromUtf8(stored));
        EXPECT_EQ(HotKeySpec::parse(text), HotKeySpec::parse(QString::fromUtf8(typed)));
    }
}

TEST(HotKey, EveryLetterAndDigitHasADistinctCode) {
    const auto& codes = HotKeySpec::keyCodes();
    EXPECT_EQ(codes.size(), 36u);
    std::set<std::uint32_t> distinct;
    for (const auto& [key, code] : codes) {
        EXPECT_EQ(key.size(), 1);
        EXPECT_TRUE(key.front().isDigit() || (key.front() >= u'a' && key.front() <= u'z'));
        distinct.insert(code);
    }
    EXPECT_EQ(distinct.size(), codes.size());
}

namespace {

std::vector<Bytes> modeWrites(const EmulatedEarbuds& earbuds) {
    std::vector<Bytes> out;
    for (const HuaweiPacket& p : earbuds.received(CommandID::setNoiseControl)) {
        out.push_back(p.value(1).value_or(Bytes{}));
    }
    return out;
}

} // namespace

TEST(ClientActions, NoiseControlActionsSetTheirMode) {
    ClientHarness h;
    auto& client = h.connected();
    const std::vector<std::pair<TavelinAction, ANCMode>> steps{
        {TavelinAction::ancOff, ANCMode::off},
        {TavelinAction::ancToggle, ANCMode::cancellation},
        {TavelinAction::ancToggle, ANCMode::awareness},
        {TavelinAction::ancToggle, ANCMode::cancellation},
        {TavelinAction::ancAwareness, ANCMode::awareness},
        {TavelinAction::ancOn, ANCMode::cancellation},
    };
    for (const auto& [action, mode] : steps) {
        client.perform(action);
        EXPECT_EQ(client.anc().mode, mode);
        h.clock.advance(1s);
        EXPECT_EQ(client.anc().mode, mode);
    }
    EXPECT_EQ(modeWrites(h.earbuds),
              (std::vector<Bytes>{{0, 0}, {1, 0xFF}, {2, 0xFF}, {1, 0xFF}, {2, 0xFF}, {1, 0xFF}}));
}

TEST(ClientActions, ToggleOfAModeNotReadYetTurnsNoiseCancellingOn) {
    ClientHarness h;
    h.earbuds.state().anc.mode.reset();
    auto& client = h.connected();
    ASSERT_EQ(client.anc().mode, std::nullopt);
    client.perform(TavelinAction::ancToggle);
    EXPECT_EQ(client.anc().mode, ANCMode::cancellation);
    EXPECT_EQ(modeWrites(h.earbuds), (std::vector<Bytes>{{1, 0xFF}}));
}

TEST(ClientActions, NoiseControlActionsNeedTheEarbudsConnected) {
    ClientHarness h;
    auto& client = h.make();
    client.perform(TavelinAction::ancOn);
    client.perform(TavelinAction::ancToggle);
    EXPECT_EQ(client.anc().mode, std::nullopt);
    EXPECT_EQ(client.lastError(), std::nullopt); // not even tried
}
