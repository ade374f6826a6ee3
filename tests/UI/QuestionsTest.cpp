#include "Client/SettingsBackup.h"
#include "Link/CommandID.h"
#include "PageHarness.h"
#include "Shell/FileChooser.h"
#include "support/QmlTestEnvironment.h"
#include "support/SceneCheck.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// What the offscreen platform says of the widgets' file dialog, which it shows all the same.
const QString offscreenDialogWarning = QStringLiteral("This plugin does not support");

/// Lets the file work (which runs on a worker thread) and the virtual clock go on until
/// `done` holds or a generous while has passed.
void runUntil(PageHarness& p, const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
        QTest::qWait(10);
        p.advance(100ms);
    }
}

/// The file dialog that is open now, or null.
QFileDialog* openFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

/// Types the file's path into the open file dialog and presses Return, as a user would.
void chooseInFileDialog(PageHarness& p, const QString& path) {
    QFileDialog* dialog = nullptr;
    runUntil(p, [&] { return (dialog = openFileDialog()) != nullptr; });
    ASSERT_NE(dialog, nullptr) << "no file dialog opened";
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
    QmlHarness::settle();
}

/// Earbuds with one custom profile and a second host, so that every question of the
/// settings pages can be asked.
void fill(EarbudState& state) {
    state.customEqualizers = {
        CustomEqualizer{100, QStringLiteral("Warm"), std::vector<int>(10, 0)}};
    state.equalizer = 100;
    state.offeredPresets = {17, 5};
    ConnectedDevice phone;
    phone.id = QStringLiteral("665544332211");
    phone.name = QStringLiteral("Phone");
    phone.kind = DeviceKind::phone;
    phone.isConnected = true;
    state.devices.push_back(phone);
}

struct Question {
    const char* name;
    /// The page that asks.
    const char* page;
    /// The dialog and the objectName prefix of its buttons.
    const char* dialog;
    const char* buttons;
    /// Whether Return confirms (else it cancels, the safe answer).
    bool returnConfirms;
    /// Readies what the question is about, once the page is shown.
    std::function<void(PageHarness&, const QTemporaryDir&)> prepare;
    /// Presses the control that asks the question.
    std::function<void(PageHarness&, const QTemporaryDir&)> ask;
    /// Whether the step the question is about was taken, on the earbuds.
    std::function<bool(PageHarness&)> done;
};

QString backupPath(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("Tavelin settings.json"));
}

const std::vector<Question> questions{
    {"delete a custom profile", "EqualizerPage", "deleteConfirm", "delete", false,
     [](PageHarness&, const QTemporaryDir&) {},
     [](PageHarness& p, const QTemporaryDir&) {
         p.qml->click(p.qml->find<QQuickItem>(QStringLiteral("delete"), p.item("profile-100")));
     },
     [](PageHarness& p) { return p.state().customEqualizers.empty(); }},
    {"turn multi-connection off", "DevicesPage", "multiOffConfirm", "multiOff", false,
     [](PageHarness&, const QTemporaryDir&) {},
     [](PageHarness& p, const QTemporaryDir&) {
         p.qml->click(
             p.qml->find<QQuickItem>(QStringLiteral("switch"), p.item("multiConnectionCard")));
     },
     [](PageHarness& p) { return !p.state().multiConnect; }},
    {"play the find sound on the left", "AboutTab", "findConfirm", "find", false,
     [](PageHarness&, const QTemporaryDir&) {},
     [](PageHarness& p, const QTemporaryDir&) { p.qml->click(p.item("findLeft")); },
     [](PageHarness& p) { return p.state().sounding == Side::left; }},
    {"play the find sound on the right", "AboutTab", "findConfirm", "find", false,
     [](PageHarness&, const QTemporaryDir&) {},
     [](PageHarness& p, const QTemporaryDir&) { p.qml->click(p.item("findRight")); },
     [](PageHarness& p) { return p.state().sounding == Side::right; }},
    {"restore settings", "AppTab", "restoreConfirm", "restore", true,
     // A backup of the earbuds as they are but with low latency switched on.
     [](PageHarness& p, const QTemporaryDir& folder) {
         SettingsBackup backup = SettingsBackup::capturing(*p.earbuds.client);
         backup.lowLatency = true;
         QFile file(backupPath(folder));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(backup.encoded());
     },
     // The file is chosen in the real file dialog first; the question follows its reading.
     [](PageHarness& p, const QTemporaryDir& folder) {
         p.qml->click(p.item("restoreSettings"));
         chooseInFileDialog(p, backupPath(folder));
         QObject* confirm = p.qml->find("restoreConfirm");
         runUntil(p, [&] { return confirm->property("opened").toBool(); });
     },
     [](PageHarness& p) {
         runUntil(p, [&] { return p.state().lowLatency; });
         return p.state().lowLatency;
     }},
};

enum class Answer { clickCancel, clickConfirm, pressReturn, pressEscape, tabThenReturn };

const char* name(Answer answer) {
    switch (answer) {
    case Answer::clickCancel:
        return "click Cancel";
    case Answer::clickConfirm:
        return "click the step's button";
    case Answer::pressReturn:
        return "Return";
    case Answer::pressEscape:
        return "Escape";
    case Answer::tabThenReturn:
        return "Tab, then Return";
    }
    return "";
}

} // namespace

// Every question of the settings pages, asked from its control and answered in every way
// a user can: the step is taken only by its own button, by Return where that is the
// default, and by Return on the step's button after Tab; otherwise nothing changes.
TEST(QuestionsTest, EveryQuestionIsAskedFromItsControlAndAnsweredByEveryButtonAndKey) {
    for (const Question& question : questions) {
        for (const Answer answer : {Answer::clickCancel, Answer::clickConfirm, Answer::pressReturn,
                                    Answer::pressEscape, Answer::tabThenReturn}) {
            SCOPED_TRACE(std::string(question.name) + ", " + name(answer));
            const QmlTestEnvironment::ExpectedWarnings offscreen(offscreenDialogWarning);
            QTemporaryDir folder;
            PageHarness p;
            fill(p.state());
            p.state().lowLatency = false;
            p.show(QString::fromLatin1(question.page));
            question.prepare(p, folder);
            QQuickWindow* window = p.qml->window.get();

            question.ask(p, folder);
            QObject* dialog = p.qml->find(QString::fromLatin1(question.dialog));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->property("opened").toBool()) << "the question did not open";
            const QString buttons = QString::fromLatin1(question.buttons);
            // The dialog's items live in the window's overlay.
            auto* cancel = p.qml->find<QQuickItem>(buttons + QStringLiteral("CancelButton"),
                                                   window->contentItem());
            auto* confirm = p.qml->find<QQuickItem>(buttons + QStringLiteral("ConfirmButton"),
                                                    window->contentItem());
            ASSERT_TRUE(cancel && confirm);
            EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled());
            EXPECT_TRUE(confirm->isVisible() && confirm->isEnabled());
            // The default answer has the keyboard focus as the question opens.
            EXPECT_TRUE((question.returnConfirms ? confirm : cancel)->hasActiveFocus());
            expectSoundScene(window->contentItem(), QString::fromLatin1(question.name));
            EXPECT_FALSE(question.done(p)) << "taken before the answer";

            bool expected = false;
            switch (answer) {
            case Answer::clickCancel:
                p.qml->click(cancel);
                break;
            case Answer::clickConfirm:
                p.qml->click(confirm);
                expected = true;
                break;
            case Answer::pressReturn:
                QTest::keyClick(window, Qt::Key_Return);
                expected = question.returnConfirms;
                break;
            case Answer::pressEscape:
                QTest::keyClick(window, Qt::Key_Escape);
                break;
            case Answer::tabThenReturn:
                QTest::keyClick(window, Qt::Key_Tab);
                QmlHarness::settle();
                // Tab moves to the other button of the two.
                EXPECT_TRUE((question.returnConfirms ? cancel : confirm)->hasActiveFocus());
                QTest::keyClick(window, Qt::Key_Return);
                expected = !question.returnConfirms;
                break;
            }
            p.advance(2s);
            EXPECT_FALSE(dialog->property("visible").toBool()) << "the question stayed open";
            EXPECT_EQ(question.done(p), expected);
        }
    }
}

// Where no file dialog can be shown, export and restore say so in the section.
TEST(QuestionsTest, WithoutAFileDialogTheBackupSectionSaysSo) {
    PageHarness p;
    p.show(QStringLiteral("AppTab"));
    auto* section = p.qml->find("backupSection");
    const auto real = FileChooser::available;
    FileChooser::available = [] { return false; };
    for (const char* control : {"exportSettings", "restoreSettings"}) {
        section->setProperty("message", QString());
        p.qml->click(p.item(QString::fromLatin1(control)));
        EXPECT_EQ(section->property("message").toString(), FileChooser::unavailableText())
            << control;
        EXPECT_EQ(openFileDialog(), nullptr);
    }
    FileChooser::available = real;
}

// Export writes the file chosen in the real file dialog; cancelling the dialog changes
// nothing.
TEST(QuestionsTest, ExportWritesTheFileChosenInTheFileDialog) {
    const QmlTestEnvironment::ExpectedWarnings offscreen(offscreenDialogWarning);
    QTemporaryDir folder;
    PageHarness p;
    p.show(QStringLiteral("AppTab"));
    auto* section = p.qml->find("backupSection");

    p.qml->click(p.item("exportSettings"));
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
              QStringLiteral("Tavelin settings.json"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QmlHarness::settle();
    EXPECT_EQ(openFileDialog(), nullptr);
    EXPECT_TRUE(section->property("message").toString().isEmpty());

    p.qml->click(p.item("exportSettings"));
    chooseInFileDialog(p, folder.filePath(QStringLiteral("mine")));
    runUntil(p, [&] { return !section->property("message").toString().isEmpty(); });
    EXPECT_EQ(section->property("message").toString(), QStringLiteral("Settings saved."));
    QFile written(folder.filePath(QStringLiteral("mine.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the suffix is added";
    EXPECT_TRUE(std::holds_alternative<SettingsBackup>(SettingsBackup::decode(written.readAll())));
}
