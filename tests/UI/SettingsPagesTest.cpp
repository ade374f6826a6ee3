#include "Link/CommandID.h"
#include "Link/GestureCode.h"
#include "PageHarness.h"
#include "Records/DiagnosticLog.h"
#include "Shell/AppOptions.h"
#include "Shell/UrlRouter.h"
#include "support/ClientHarness.h"
#include "support/FakeUpdateServer.h"
#include "support/QmlHarness.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

TEST(GesturesPageTest, PickersOfferTheirCodesAfterAnUnknownCurrentOne) {
    PageHarness p;
    p.state().gestures.pinch[{PinchKind::once, false}] = GestureCode::previousTrack;
    p.state().gestures.swipe = 9;
    p.state().gestures.tripleTapLeft = GestureCode::none;
    p.state().gestures.holdRight.reset();
    p.show(QStringLiteral("GesturesTab"));

    EXPECT_EQ(p.options("pinch-0"), (QStringList{"Previous track", "Play / Pause", "Nothing"}));
    EXPECT_EQ(p.shownChoice("pinch-0"), QStringLiteral("Previous track"));
    EXPECT_EQ(p.options("swipe"), (QStringList{"Action 9", "Adjust volume", "Nothing"}));
    EXPECT_EQ(p.shownChoice("swipe"), QStringLiteral("Action 9"));
    EXPECT_EQ(p.shownChoice("tripleTapLeft"), QStringLiteral("Nothing"));
    EXPECT_EQ(p.options("tripleTapLeft"), (QStringList{"Next track", "Previous track", "Nothing"}));
    EXPECT_TRUE(p.shown("holdLeft"));
    EXPECT_FALSE(p.shown("holdRight"));
    EXPECT_TRUE(p.shown("ancCycle"));
    EXPECT_TRUE(p.shown("ancCycleNote"));

    // The choice reaches the earbuds; once published, the unknown code is gone.
    p.choose("pinch-0", 1);
    p.advance();
    EXPECT_EQ(p.state().gestures.pinch.at({PinchKind::once, false}), GestureCode::playPause);
    EXPECT_EQ(p.options("pinch-0"), (QStringList{"Play / Pause", "Nothing"}));

    // Each picker calls its own setter with its side.
    p.choose("holdLeft", 1);
    p.choose("tripleTapLeft", 0);
    p.advance();
    EXPECT_EQ(p.state().gestures.holdLeft, GestureCode::pressNoiseControl);
    EXPECT_EQ(p.state().gestures.tripleTapLeft, GestureCode::tapNext);
}

TEST(GesturesPageTest, NotConnectedShowsTheHintAndNoPickers) {
    PageHarness p;
    p.show(QStringLiteral("GesturesTab"), false);
    EXPECT_FALSE(p.item("page")->isEnabled());
    for (const char* row : {"pinch-0", "swipe", "ancCycle", "ancCycleNote", "holdLeft"}) {
        EXPECT_FALSE(p.shown(QLatin1String(row))) << row;
    }
}

TEST(SoundPageTest, SectionsFollowWhatTheEarbudsReported) {
    PageHarness p;
    p.state().soundPreference.reset();
    p.state().autoPause = false;
    p.state().caseTone = false;
    p.show(QStringLiteral("SoundTab"));
    EXPECT_TRUE(p.item("page")->isEnabled());
    EXPECT_FALSE(p.shown("connectionSection"));
    EXPECT_TRUE(p.shown("autoPause"));
    EXPECT_FALSE(p.shown("pauseSection"));
    EXPECT_TRUE(p.shown("callsSection"));
    EXPECT_TRUE(p.shown("caseSection"));
    EXPECT_FALSE(p.shown("caseOpeningTone"));
    EXPECT_FALSE(p.shown("connectHint"));

    p.flip("autoPause");
    p.advance();
    EXPECT_TRUE(p.state().autoPause);
    EXPECT_TRUE(p.shown("pauseSection"));
    EXPECT_TRUE(p.shown("ignoredAppsEditor"));

    // The stored choices are written where the automation reads them.
    p.flip("useComputerMic");
    EXPECT_TRUE(p.qml->store->value(QStringLiteral("useMacMicInCalls")).toBool());
    p.qml->store->setValue(QStringLiteral("resumeMusicOnReinsert"), false);
    QmlHarness::settle();
    EXPECT_EQ(p.item("pauseStatus")->property("text").toString(),
              QStringLiteral("This computer's music pauses when you take an earbud out."));
}

TEST(SoundPageTest, CaseTonesNeedAChangeableCase) {
    PageHarness p;
    p.state().caseToneChangeable = false;
    p.show(QStringLiteral("SoundTab"));
    EXPECT_TRUE(p.shown("caseOpeningTone"));
    EXPECT_FALSE(p.item("caseTone")->isEnabled());
    EXPECT_FALSE(p.item("caseOpeningTone")->isEnabled());
    EXPECT_TRUE(p.shown("caseHint"));
}

TEST(SoundPageTest, NotConnectedDisablesEverythingAndEndsWithTheHint) {
    PageHarness p;
    p.show(QStringLiteral("SoundTab"), false);
    EXPECT_FALSE(p.item("page")->isEnabled());
    EXPECT_TRUE(p.shown("callsSection"));
    EXPECT_TRUE(p.shown("connectHint"));
}

TEST(IgnoredAppsEditorTest, AddsTrimmedNewIdsAndRemovesEveryEqualEntry) {
    QmlHarness h;
    h.store->setValue(QStringLiteral("pauseIgnoredApps"), QStringLiteral("firefox\n\nvlc"));
    h.show(QStringLiteral("ThemedRoot { IgnoredAppsEditor { width: 400 } }"), QSize(420, 400));
    auto* editor = h.find("ignoredAppsEditor");
    auto* field = h.find("ignoredAppField");
    auto stored = [&] { return h.store->value(QStringLiteral("pauseIgnoredApps")).toString(); };
    EXPECT_EQ(editor->property("apps").toStringList(), (QStringList{"firefox", "vlc"}));

    const struct {
        const char* typed;
        bool adds;
    } cases[] = {
        {"", false}, {"com.spotify client", false}, {"FIREFOX", false}, {"  mpv \n", true}};
    for (const auto& c : cases) {
        field->setProperty("text", QString::fromUtf8(c.typed));
        QmlHarness::settle();
        EXPECT_EQ(h.find<QQuickItem>("addIgnoredApp")->isEnabled(), c.adds) << c.typed;
        QMetaObject::invokeMethod(field, "accepted");
        QmlHarness::settle();
        EXPECT_TRUE(field->property("text").toString().isEmpty()) << c.typed;
    }
    EXPECT_EQ(stored(), QStringLiteral("firefox\nvlc\nmpv"));

    QMetaObject::invokeMethod(editor, "remove", Q_ARG(QVariant, QStringLiteral("firefox")));
    QmlHarness::settle();
    EXPECT_EQ(stored(), QStringLiteral("vlc\nmpv"));
}

TEST(AppearancePageTest, SwatchesAndNeonPresetsFollowTheStoredSettings) {
    QmlHarness h;
    auto stored = [&](const char* key) { return h.store->value(QLatin1String(key)).toString(); };
    auto selected = [&](const char* name) {
        return h.find(QLatin1String(name))->property("selected").toBool();
    };
    auto current = [&](const char* name) {
        return h.find(QLatin1String(name))->property("current").toBool();
    };
    h.store->setValue(QStringLiteral("appTheme"), QStringLiteral("Neon")); // no theme
    h.show(QStringLiteral("ThemedRoot { AppearanceTab { anchors.fill: parent } }"),
           QSize(560, 640));
    for (const char* swatch : {"swatch-gold", "swatch-neon", "swatch-glass"}) {
        EXPECT_FALSE(selected(swatch)) << swatch;
    }
    EXPECT_FALSE(h.find<QQuickItem>("neonSection")->isVisible());

    h.click(h.find<QQuickItem>("swatch-neon"));
    EXPECT_EQ(stored("appTheme"), QStringLiteral("neon"));
    EXPECT_TRUE(selected("swatch-neon"));
    ASSERT_TRUE(h.find<QQuickItem>("neonSection")->isVisible());

    // A lower-case stored colour still marks its preset; one that is no preset marks none.
    h.store->setValue(QStringLiteral("neonColorHex"), QStringLiteral("#00f0ff"));
    QmlHarness::settle();
    EXPECT_TRUE(current("neonPreset-#00F0FF"));
    h.store->setValue(QStringLiteral("neonColorHex"), QStringLiteral("#123456"));
    QmlHarness::settle();
    for (const char* preset : {"neonPreset-#00F0FF", "neonPreset-#FF3B5C"}) {
        EXPECT_FALSE(current(preset)) << preset;
    }
    h.click(h.find<QQuickItem>("neonPreset-#39FF14"));
    EXPECT_EQ(stored("neonColorHex"), QStringLiteral("#39FF14"));
    EXPECT_TRUE(current("neonPreset-#39FF14"));

    h.click(h.find<QQuickItem>("swatch-white"));
    EXPECT_EQ(stored("appTheme"), QStringLiteral("white"));
    EXPECT_FALSE(h.find<QQuickItem>("neonSection")->isVisible());
}

namespace {

/// The application page over a client that knows the given paired earbuds.
struct AppPage {
    explicit AppPage(int extraEarbuds = 0) {
        for (int i = 0; i < extraEarbuds; ++i) {
            p.earbuds.bluetooth.addDevice(PairedDevice{QStringLiteral("AA:BB:CC:DD:EE:1%1").arg(i),
                                                       QStringLiteral("HUAWEI FreeBuds %1").arg(i),
                                                       false},
                                          nullptr);
        }
        p.show(QStringLiteral("AppTab"));
    }
    void edit(const QString& text) {
        QQuickItem* field = p.item("hotKeyText");
        field->setProperty("text", text);
        QMetaObject::invokeMethod(field, "editingFinished");
        QmlHarness::settle();
    }
    QString hint() const { return p.item("hotKeyHint")->property("text").toString(); }
    QVariant stored(const char* key) const { return p.qml->store->value(QLatin1String(key)); }

    PageHarness p;
};

} // namespace

TEST(AppPageTest, TheHotKeyIsStoredWhenEditingEndsAndARefusalBringsBackTheLastKey) {
    AppPage a;
    a.p.item("hotKeyText")->setProperty("text", QStringLiteral("ctrl+al"));
    QmlHarness::settle();
    EXPECT_FALSE(a.stored("ancHotKey").isValid()); // nothing stored while typing
    EXPECT_EQ(a.hint(), QStringLiteral("Use ctrl, alt or cmd (the Super key) plus one letter or "
                                       "digit, such as ctrl+alt+n."));

    a.edit(QStringLiteral("ctrl+alt+n"));
    EXPECT_EQ(a.stored("ancHotKey").toString(), QStringLiteral("ctrl+alt+n"));
    EXPECT_EQ(a.hint(), QStringLiteral("Works in any app. Leave empty to turn it off."));

    // Another program holds the next key: the controller, which grabs each stored key as
    // it is stored, says so, and the last key that worked comes back with the reason.
    const auto store = a.p.qml->store;
    QObject::connect(store.get(), &SettingsStore::changed, [&](const QString& key) {
        if (key == QStringLiteral("ancHotKey")) {
            const bool taken = store->value(key).toString() == QStringLiteral("ctrl+alt+m");
            if (store->value(QStringLiteral("ancHotKeyRefused")).toBool() != taken) {
                store->setValue(QStringLiteral("ancHotKeyRefused"), taken);
            }
        }
    });
    a.edit(QStringLiteral("ctrl+alt+m"));
    EXPECT_EQ(a.stored("ancHotKey").toString(), QStringLiteral("ctrl+alt+n"));
    EXPECT_EQ(a.p.item("hotKeyText")->property("text").toString(), QStringLiteral("ctrl+alt+n"));
    EXPECT_EQ(a.hint(),
              QStringLiteral("Another app already uses this combination. Try a different one."));

    // Blanks only are not empty: they read as no key.
    a.edit(QStringLiteral("   "));
    EXPECT_EQ(a.hint(), QStringLiteral("Use ctrl, alt or cmd (the Super key) plus one letter or "
                                       "digit, such as ctrl+alt+n."));
}

TEST(AppPageTest, OpenAtLoginWritesAndRemovesTheAutostartEntry) {
    AppPage a;
    const QString entry =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/tavelin.desktop");
    QFile::remove(entry);
    a.p.flip("launchAtLogin");
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(
        a.p.item("launchAtLogin")->findChild<QQuickItem*>("switch")->property("checked").toBool());
    a.p.flip("launchAtLogin");
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(a.p.shown("loginError"));
}

TEST(AppPageTest, TheLogSectionCopiesShowsAndClears) {
    AppPage a;
    std::vector<QStringList> launched;
    const auto realLauncher = AppOptions::launcher;
    AppOptions::launcher = [&](const QString& program, const QStringList& arguments) {
        launched.push_back(QStringList{program} + arguments);
        return true;
    };
    EXPECT_FALSE(a.p.shown("logButtons"));
    a.p.flip("diagnosticSwitch");
    EXPECT_TRUE(a.p.earbuds.settings->value(DiagnosticLog::defaultsKey).toBool());
    ASSERT_TRUE(a.p.shown("logButtons"));

    a.p.qml->click(a.p.item("copyLog"));
    EXPECT_TRUE(a.p.shown("copiedNote"));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()); // the line of the switch
    EXPECT_EQ(QGuiApplication::clipboard()->text(), DiagnosticLog::contents());
    a.p.qml->click(a.p.item("revealLog"));
    ASSERT_EQ(launched.size(), 1U);
    EXPECT_EQ(launched[0].value(0), QStringLiteral("xdg-open"));
    EXPECT_EQ(launched[0].value(1), QString::fromStdString(DiagnosticLog::directory().string()));
    a.p.qml->click(a.p.item("clearLog"));
    EXPECT_FALSE(a.p.shown("copiedNote"));

    a.p.flip("diagnosticSwitch");
    EXPECT_FALSE(a.p.shown("logButtons"));
    AppOptions::launcher = realLauncher;
}

TEST(AppPageTest, TheEarbudsPickerNeedsTwoCandidates) {
    {
        AppPage a;
        EXPECT_FALSE(a.p.shown("earbudsSection"));
    }
    AppPage a(1);
    a.p.advance(11s);
    ASSERT_TRUE(a.p.shown("earbudsSection"));
    EXPECT_EQ(a.p.options("earbudsPicker").size(), 2);
    a.p.choose("earbudsPicker", 1);
    EXPECT_EQ(a.p.earbuds.settings->value(QStringLiteral("selectedDeviceAddress")).toString(),
              QStringLiteral("AA:BB:CC:DD:EE:10"));
}

TEST(DevicePageTest, BeforeAnythingWasReadOnlyTheSectionsShow) {
    PageHarness p;
    p.earbuds.bluetooth.removeDevice(ClientHarness::address);
    p.show(QStringLiteral("AboutTab"), false);
    EXPECT_FALSE(p.shown("identitySection"));
    EXPECT_TRUE(p.shown("fitTestSection"));
    EXPECT_FALSE(p.item("reload")->isEnabled());
    EXPECT_FALSE(p.item("fitStart")->isEnabled());
    EXPECT_FALSE(p.item("findButtons")->isEnabled());
    EXPECT_FALSE(p.shown("lastSeen"));
}

TEST(DevicePageTest, ShowsWhatTheEarbudsToldAndFindsAnEarbudAfterConfirming) {
    PageHarness p;
    p.state().info.serial.reset();
    p.show(QStringLiteral("AboutTab"));
    EXPECT_TRUE(p.shown("nameRow"));
    EXPECT_TRUE(p.shown("firmwareRow"));
    EXPECT_FALSE(p.shown("serialRow"));
    EXPECT_EQ(p.item("lastSeen")->property("title").toString(), QStringLiteral("Connected since"));
    EXPECT_TRUE(p.item("reload")->isEnabled());

    auto played = [&] { return p.earbuds.earbuds.received(CommandID::findSound).size(); };
    const auto before = played();
    p.qml->click(p.item("findRight"));
    auto* dialog = p.qml->find("findConfirm");
    ASSERT_TRUE(dialog->property("visible").toBool());
    p.answer(QStringLiteral("findCancelButton"));
    QmlHarness::settle();
    EXPECT_EQ(played(), before);
    EXPECT_FALSE(dialog->property("visible").toBool());

    p.qml->click(p.item("findRight"));
    p.answer(QStringLiteral("findConfirmButton"));
    p.advance(100ms);
    EXPECT_GT(played(), before);
    EXPECT_EQ(p.earbuds.client->findingSide(), Side::right);
    EXPECT_TRUE(p.shown("findStop"));

    // An earbud in an ear stops the sound and locks the row.
    p.state().wear.leftInEar = true;
    p.earbuds.earbuds.sendWearReport();
    p.advance(100ms);
    EXPECT_FALSE(p.item("findButtons")->isEnabled());
    EXPECT_TRUE(p.shown("findInEar"));
    EXPECT_FALSE(p.shown("findStop"));
}

// One question on screen at a time: while a confirmation of the settings window is open, a
// link's questions do not open over it (the share link's prompt is dropped, bringing the
// audio here waits for the answer); while the share prompt is open, the confirmation is not
// shown.
TEST(DevicePageTest, AConfirmationAndALinksQuestionsNeverShowTogether) {
    PageHarness p;
    p.show(QStringLiteral("AboutTab"));
    ClientModel& model = p.qml->clientModel;
    int asked = 0;
    UrlRouter::Handlers handlers;
    handlers.confirmAudioHere = [&] {
        ++asked;
        return false;
    };
    handlers.offerSharedProfile = [&model](const QUrl& url) { model.offerSharedProfile(url); };
    handlers.questions = &model.questions();
    UrlRouter router(std::move(handlers));
    const QUrl shareLink(QStringLiteral("tavelin://eq?n=Bass&g=1,2,3,4,5,6,7,8,9,10"));

    p.qml->click(p.item("findRight"));
    auto* dialog = p.qml->find("findConfirm");
    ASSERT_TRUE(dialog->property("visible").toBool());
    router.open({shareLink, QUrl(QStringLiteral("tavelin://audio/here"))});
    QmlHarness::settle();
    EXPECT_FALSE(model.isSharedProfilePromptOpen()) << "dropped";
    EXPECT_EQ(asked, 0) << "waits";
    EXPECT_TRUE(dialog->property("visible").toBool());
    // The Cancel button, by its name before and after the dialog's own buttons came.
    QObject* cancel = p.qml->find(QStringLiteral("findCancelButton"));
    if (cancel == nullptr) {
        cancel = p.qml->find(QStringLiteral("findCancel"));
    }
    ASSERT_NE(qobject_cast<QQuickItem*>(cancel), nullptr);
    p.qml->click(qobject_cast<QQuickItem*>(cancel));
    QmlHarness::settle();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(asked, 1) << "asked once the confirmation was answered";

    router.open({shareLink});
    QmlHarness::settle();
    ASSERT_TRUE(model.isSharedProfilePromptOpen());
    p.qml->click(p.item("findRight"));
    EXPECT_FALSE(dialog->property("visible").toBool()) << "not over the prompt";
    model.dismissSharedProfile();
    p.qml->click(p.item("findRight"));
    EXPECT_TRUE(dialog->property("visible").toBool());
}

TEST(DevicePageTest, TheLastSeenLineHasNoSeconds) {
    PageHarness p;
    p.show(QStringLiteral("AboutTab"));
    const QString value = p.qml->find("value", p.item("lastSeen"))->property("text").toString();
    EXPECT_EQ(value.count(QLatin1Char(':')), 1) << value.toStdString();
}

TEST(DevicePageTest, TheFitTestRunsThroughToItsResult) {
    PageHarness p;
    p.state().wear = WearState{true, true, false, false};
    p.state().fitResults = {0, 3}; // the left seals, the right needs adjusting
    p.earbuds.audio.onEarbuds = true;
    p.show(QStringLiteral("AboutTab"));
    p.earbuds.client->audioSnapshot = [&](const QString&) { return p.earbuds.audio; };

    EXPECT_EQ(p.item("fitStart")->property("text").toString(), QStringLiteral("Start the test"));
    p.qml->click(p.item("fitStart"));
    QmlHarness::settle();
    EXPECT_TRUE(p.shown("fitRunning"));
    EXPECT_FALSE(p.shown("fitStart"));

    p.advance(3s);
    ASSERT_TRUE(p.shown("fitLeft"));
    EXPECT_EQ(p.qml->find("value", p.item("fitLeft"))->property("text").toString(),
              QStringLiteral("Good fit"));
    EXPECT_EQ(p.qml->find("value", p.item("fitRight"))->property("text").toString(),
              QStringLiteral("Adjust position or try another tip"));
    EXPECT_EQ(p.item("fitStart")->property("text").toString(), QStringLiteral("Test again"));
}

TEST(UpdateSectionTest, EachStateShowsItsOneAction) {
    ClientHarness earbuds;
    FakeUpdateServer server(earbuds.clock);
    earbuds.updates = std::make_shared<UpdateChecker>(server.checkerServices(earbuds.settings));
    FreeBudsClient& client = earbuds.make();
    QmlHarness h(&client);
    h.show(QStringLiteral("ThemedRoot { AppTab { anchors.fill: parent } }"), QSize(560, 900));
    auto shown = [&](const char* name) {
        return h.find<QQuickItem>(QLatin1String(name))->isVisible();
    };
    auto caption = [&] { return h.find("updateCaption")->property("text").toString(); };

    // Idle: the button alone.
    EXPECT_TRUE(shown("checkButton"));
    EXPECT_FALSE(shown("updateCaption"));
    EXPECT_EQ(h.find("value", h.find("versionRow"))->property("text").toString(),
              QStringLiteral("1.0.0"));

    server.serve(
        QStringLiteral("/latest.json"),
        R"({"version":"1.0.0","url":"https://updates.example.org/u.tar.gz","sha256":"00"})");
    h.click(h.find<QQuickItem>("checkButton"));
    EXPECT_TRUE(shown("updateProgress"));
    EXPECT_FALSE(shown("checkButton"));
    EXPECT_EQ(caption(), QStringLiteral("Checking…"));
    earbuds.clock.advance(1s);
    QmlHarness::settle();
    EXPECT_TRUE(shown("checkButton"));
    EXPECT_EQ(caption(), QStringLiteral("You have the latest version."));

    server.serve(QStringLiteral("/latest.json"),
                 R"({"version":"2.0.0","url":"https://updates.example.org/u.tar.gz",
                     "sha256":"00","notes":{"en":"<b>Faster</b>"}})");
    h.click(h.find<QQuickItem>("checkButton"));
    earbuds.clock.advance(1s);
    QmlHarness::settle();
    EXPECT_FALSE(shown("checkButton"));
    ASSERT_TRUE(shown("downloadButton"));
    EXPECT_EQ(h.find("downloadButton")->property("text").toString(),
              QStringLiteral("Download version 2.0.0"));
    EXPECT_EQ(caption(), QStringLiteral("<b>Faster</b>"));
    expectPlainTextOnly(h.find<QQuickItem>("updateSection"));

    // A failed download offers a new check, with its message in red.
    h.click(h.find<QQuickItem>("downloadButton"));
    earbuds.clock.advance(2s);
    QmlHarness::settle();
    EXPECT_TRUE(shown("checkButton"));
    EXPECT_FALSE(shown("downloadButton"));
    EXPECT_FALSE(caption().isEmpty());
    EXPECT_EQ(h.find("updateCaption")->property("color").value<QColor>().name(),
              QStringLiteral("#ff3b30"));
}

TEST(BackupSectionTest, ExportThenRestoreAfterConfirmingAndSayHowItWent) {
    PageHarness p;
    p.show(QStringLiteral("AppTab"));
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Tavelin settings.json")));
    auto* section = p.qml->find("backupSection");
    auto message = [&] { return section->property("message").toString(); };
    auto runUntil = [&](auto done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            QTest::qWait(10); // the file work runs on a worker thread
            p.advance(100ms);
        }
    };

    EXPECT_TRUE(p.item("backupButtons")->isEnabled());
    QMetaObject::invokeMethod(section, "exportTo", Q_ARG(QVariant, file));
    runUntil([&] { return !message().isEmpty(); });
    EXPECT_EQ(message(), QStringLiteral("Settings saved."));
    EXPECT_TRUE(QFile::exists(file.toLocalFile()));

    // A restore asks first, once the file is read; cancelling changes nothing.
    auto* confirm = p.qml->find("restoreConfirm");
    QMetaObject::invokeMethod(section, "restoreFrom", Q_ARG(QVariant, file));
    runUntil([&] { return confirm->property("visible").toBool(); });
    EXPECT_TRUE(confirm->property("visible").toBool());
    p.answer(QStringLiteral("restoreCancelButton"));
    QmlHarness::settle();
    EXPECT_EQ(message(), QStringLiteral("Settings saved."));

    QMetaObject::invokeMethod(section, "restoreFrom", Q_ARG(QVariant, file));
    runUntil([&] { return confirm->property("visible").toBool(); });
    p.answer(QStringLiteral("restoreConfirmButton"));
    QmlHarness::settle();
    EXPECT_EQ(message(), QStringLiteral("Restoring settings…"));
    runUntil([&] { return message() != QStringLiteral("Restoring settings…"); });
    EXPECT_EQ(message(), QStringLiteral("Settings restored."));

    // A file that is no settings file is refused with its text, and nothing is asked.
    QFile other(folder.filePath(QStringLiteral("other.json")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("{}");
    other.close();
    QMetaObject::invokeMethod(section, "restoreFrom",
                              Q_ARG(QVariant, QUrl::fromLocalFile(other.fileName())));
    runUntil([&] { return message() != QStringLiteral("Settings restored."); });
    EXPECT_EQ(message(), QStringLiteral("This is not a Tavelin settings file."));
    EXPECT_FALSE(confirm->property("visible").toBool());

    // Not connected: both buttons are off.
    p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
    p.advance(3s);
    EXPECT_FALSE(p.item("backupButtons")->isEnabled());
}
