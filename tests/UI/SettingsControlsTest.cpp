#include "Link/GestureCode.h"
#include "Link/Side.h"
#include "PageHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

// Every control of the settings pages that changes something, pressed as a user presses it
// (a click on the rendered control, or a key sent to the window while it has the focus),
// changes the one earbud setting or stored key it stands for and nothing else. A control
// wired to the other side, to a neighbouring setting or to a stored key of another row
// shows up as a wrong or an extra change.

namespace {

using Values = std::map<std::string, QString>;

QString text(const std::optional<std::int8_t>& code) {
    return code ? QString::number(*code) : QStringLiteral("none");
}
QString text(const std::optional<bool>& on) {
    return on ? QString::number(*on ? 1 : 0) : QStringLiteral("none");
}
QString text(bool on) {
    return QString::number(on ? 1 : 0);
}

/// Everything a settings control could change: the earbuds' settings and the stored keys.
Values everything(PageHarness& p) {
    const EarbudState& s = p.state();
    Values v;
    for (const PinchKind kind : {PinchKind::once, PinchKind::twice, PinchKind::thrice}) {
        for (const bool inCall : {false, true}) {
            const auto found = s.gestures.pinch.find(PinchSlot{kind, inCall});
            v["pinch-" + std::to_string(static_cast<int>(kind)) + (inCall ? "-call" : "")] =
                found != s.gestures.pinch.end() ? QString::number(found->second)
                                                : QStringLiteral("none");
        }
    }
    v["pinchHoldLeft"] = text(s.gestures.pinchHoldLeft);
    v["pinchHoldRight"] = text(s.gestures.pinchHoldRight);
    v["doubleTap"] = text(s.gestures.doubleTap);
    v["doubleTapInCall"] = text(s.gestures.doubleTapInCall);
    v["tripleTapLeft"] = text(s.gestures.tripleTapLeft);
    v["tripleTapRight"] = text(s.gestures.tripleTapRight);
    v["holdLeft"] = text(s.gestures.holdLeft);
    v["holdRight"] = text(s.gestures.holdRight);
    v["ancCycle"] = text(s.gestures.ancCycle);
    v["swipe"] = text(s.gestures.swipe);
    v["autoPause"] = text(s.autoPause);
    v["lowLatency"] = text(s.lowLatency);
    v["soundPreference"] = s.soundPreference ? QString::number(static_cast<int>(*s.soundPreference))
                                             : QStringLiteral("none");
    v["adaptiveVolume"] = text(s.toggles.adaptiveVolume);
    v["conversationAwareness"] = text(s.toggles.conversationAwareness);
    v["singleEarbudANC"] = text(s.toggles.singleEarbudANC);
    v["headControl"] = text(s.toggles.headControl);
    v["caseTone"] = text(s.caseTone);
    v["caseOptions"] =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s.caseOptions.data()),
                                       static_cast<qsizetype>(s.caseOptions.size()))
                                .toHex());
    v["equalizer"] = s.equalizer ? QString::number(*s.equalizer) : QStringLiteral("none");
    v["multiConnect"] = text(s.multiConnect);
    QStringList preview;
    if (s.lastPreview) {
        for (const int gain : s.lastPreview->gains) {
            preview << QString::number(gain);
        }
    }
    v["preview"] = preview.join(QLatin1Char(' '));
    v["sounding"] =
        s.sounding ? QString::number(static_cast<int>(*s.sounding)) : QStringLiteral("none");
    for (const ConnectedDevice& device : s.devices) {
        v["audioPriority-" + device.id.toStdString()] = text(device.audioPriority);
        v["voicePriority-" + device.id.toStdString()] = text(device.voicePriority);
        v["connected-" + device.id.toStdString()] = text(device.isConnected);
    }
    for (const char* key : {"useMacMicInCalls", "callNoiseCancelling", "resumeMusicOnReinsert",
                            "pauseIgnoredApps", "appTheme", "neonColorHex", "showBatteryInMenuBar",
                            "notifyLowBattery", "notifyAboutUpdates", "ancHotKey"}) {
        v[std::string("stored:") + key] = p.qml->store->value(QLatin1String(key)).toString();
    }
    return v;
}

/// How a control is pressed.
enum class Press {
    click,     ///< a mouse click at its centre
    keyDown,   ///< the focus by Tab, then the Down arrow (the next choice of a picker)
    keyReturn, ///< the focus by Tab, then Return
};

struct Control {
    const char* page;
    /// objectNames from the page down to the pressed item.
    std::vector<const char*> path;
    Press press;
    /// The one value it changes.
    const char* changes;
    /// A question's button to click after the press, when the step asks first.
    const char* answer = nullptr;
    /// What to click before, to reach the control.
    std::vector<const char*> reachedBy = {};
};

const std::vector<Control> controls{
    // Gestures: one picker per assignment, each for its own gesture and side.
    {"GesturesTab", {"pinch-0", "picker"}, Press::keyDown, "pinch-0"},
    {"GesturesTab", {"pinch-1", "picker"}, Press::keyDown, "pinch-1"},
    {"GesturesTab", {"pinch-2", "picker"}, Press::keyDown, "pinch-2"},
    {"GesturesTab", {"pinch-0-call", "picker"}, Press::keyDown, "pinch-0-call"},
    {"GesturesTab", {"pinch-1-call", "picker"}, Press::keyDown, "pinch-1-call"},
    {"GesturesTab", {"pinchHoldLeft", "picker"}, Press::keyDown, "pinchHoldLeft"},
    {"GesturesTab", {"pinchHoldRight", "picker"}, Press::keyDown, "pinchHoldRight"},
    {"GesturesTab", {"ancCycle", "picker"}, Press::keyDown, "ancCycle"},
    {"GesturesTab", {"doubleTap", "picker"}, Press::keyDown, "doubleTap"},
    {"GesturesTab", {"doubleTapInCall", "picker"}, Press::keyDown, "doubleTapInCall"},
    {"GesturesTab", {"tripleTapLeft", "picker"}, Press::keyDown, "tripleTapLeft"},
    {"GesturesTab", {"tripleTapRight", "picker"}, Press::keyDown, "tripleTapRight"},
    {"GesturesTab", {"holdLeft", "picker"}, Press::keyDown, "holdLeft"},
    {"GesturesTab", {"holdRight", "picker"}, Press::keyDown, "holdRight"},
    {"GesturesTab", {"swipe", "picker"}, Press::keyDown, "swipe"},
    // Sound: the earbuds' switches and choice, the case tones, this computer's choices.
    {"SoundTab", {"soundPreference-1"}, Press::click, "soundPreference"},
    {"SoundTab", {"lowLatency", "switch"}, Press::click, "lowLatency"},
    {"SoundTab", {"autoPause", "switch"}, Press::click, "autoPause"},
    {"SoundTab", {"adaptiveVolume", "switch"}, Press::click, "adaptiveVolume"},
    {"SoundTab", {"conversationAwareness", "switch"}, Press::click, "conversationAwareness"},
    {"SoundTab", {"singleEarbudANC", "switch"}, Press::click, "singleEarbudANC"},
    {"SoundTab", {"headControl", "switch"}, Press::keyReturn, "headControl"},
    {"SoundTab", {"caseTone", "switch"}, Press::click, "caseTone"},
    {"SoundTab", {"caseOpeningTone", "switch"}, Press::click, "caseOptions"},
    {"SoundTab", {"useComputerMic", "switch"}, Press::click, "stored:useMacMicInCalls"},
    {"SoundTab", {"callANC", "switch"}, Press::click, "stored:callNoiseCancelling"},
    {"SoundTab", {"resumePicker", "picker"}, Press::keyDown, "stored:resumeMusicOnReinsert"},
    // Equalizer: a preset row.
    {"EqualizerPage", {"preset-5"}, Press::click, "equalizer"},
    {"EqualizerPage", {"preset-9"}, Press::keyReturn, "equalizer"},
    // The profile editor: a band's slider is heard on the earbuds at once.
    {"EqualizerPage",
     {"band3", "accessibleGain"},
     Press::keyDown,
     "preview",
     nullptr,
     {"profile-100", "edit"}},
    // Devices: the host's two priorities.
    {"DevicesPage",
     {"device-665544332211", "audioPriority", "switch"},
     Press::click,
     "audioPriority-665544332211"},
    {"DevicesPage",
     {"device-665544332211", "voicePriority", "switch"},
     Press::click,
     "voicePriority-665544332211"},
    // Device: the loud sound on the chosen side, after the question is answered.
    {"AboutTab", {"findLeft"}, Press::click, "sounding", "findConfirmButton"},
    {"AboutTab", {"findRight"}, Press::click, "sounding", "findConfirmButton"},
    // Application and appearance: stored keys.
    {"AppTab", {"showBattery", "switch"}, Press::click, "stored:showBatteryInMenuBar"},
    {"AppTab", {"notifyLowBattery", "switch"}, Press::click, "stored:notifyLowBattery"},
    {"AppTab", {"notifySwitch", "switch"}, Press::click, "stored:notifyAboutUpdates"},
    {"AppearanceTab", {"swatch-white"}, Press::click, "stored:appTheme"},
    {"AppearanceTab", {"swatch-black"}, Press::keyReturn, "stored:appTheme"},
};

QQuickItem* reach(PageHarness& p, const std::vector<const char*>& path) {
    QQuickItem* item = p.qml->find<QQuickItem>(QStringLiteral("page"));
    for (const char* name : path) {
        item = item != nullptr ? p.qml->find<QQuickItem>(QString::fromLatin1(name), item) : nullptr;
    }
    return item;
}

} // namespace

TEST(SettingsControls, EachControlChangesItsOneSetting) {
    for (const Control& control : controls) {
        SCOPED_TRACE(std::string(control.page) + " " + control.path.front());
        PageHarness p;
        // Every row shown and every control enabled: both case tones changeable, the pause
        // section shown, the host's voice priority free.
        p.state().autoPause = true;
        p.state().caseOptions = {0x01, 0x01, 0x00};
        p.state().devices.front().audioPriority = false;
        p.state().customEqualizers = {{100, QStringLiteral("Warm"), std::vector<int>(10, 20)}};
        p.show(QString::fromLatin1(control.page));
        p.advance();
        if (!control.reachedBy.empty()) {
            QQuickItem* first = reach(p, control.reachedBy);
            ASSERT_NE(first, nullptr);
            p.qml->click(first);
            p.advance();
        }
        QQuickItem* item = reach(p, control.path);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible());
        ASSERT_TRUE(item->isEnabled());

        const Values before = everything(p);
        QQuickWindow* window = p.qml->window.get();
        switch (control.press) {
        case Press::click:
            p.qml->click(item);
            break;
        case Press::keyDown:
        case Press::keyReturn:
            window->requestActivate();
            item->forceActiveFocus(Qt::TabFocusReason);
            QmlHarness::settle();
            ASSERT_TRUE(item->hasActiveFocus());
            QTest::keyClick(window,
                            control.press == Press::keyDown ? Qt::Key_Down : Qt::Key_Return);
            QmlHarness::settle();
            break;
        }
        if (control.answer != nullptr) {
            // Questions lie in the window's overlay, outside the page: their buttons are
            // pressed where the question shows them.
            QQuickItem* button = p.qml->find<QQuickItem>(QString::fromLatin1(control.answer),
                                                         p.qml->window->contentItem());
            ASSERT_NE(button, nullptr) << control.answer;
            ASSERT_TRUE(button->isVisible()) << "the question shows its button";
            p.qml->click(button);
        }
        p.advance();
        const Values after = everything(p);
        if (std::string(control.changes) == "sounding") {
            // The side asked for.
            EXPECT_EQ(
                after.at("sounding"),
                QString::number(static_cast<int>(
                    std::string(control.path.front()) == "findLeft" ? Side::left : Side::right)));
        }

        std::vector<std::string> changed;
        for (const auto& [name, value] : after) {
            if (before.at(name) != value) {
                changed.push_back(name);
            }
        }
        ASSERT_EQ(changed.size(), 1U)
            << "changed: " << (changed.empty() ? std::string("nothing") : changed.front())
            << (changed.size() > 1 ? " and " + changed[1] : std::string());
        EXPECT_EQ(changed.front(), control.changes);
    }
}
