#include "Client/SettingsBackup.h"
#include "PageHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// Lets the program run (its file work runs on a worker thread) until `done` holds or a
/// minute has passed: far past what a busy two-core machine needs for a dialog to map.
bool runUntil(PageHarness& p, const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60'000) {
        QTest::qWait(20);
        p.advance(100ms);
    }
    return done();
}

/// Runs xdotool on the display while the program goes on answering X.
bool xdotool(PageHarness& p, const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!runUntil(p, [&] { return tool.state() == QProcess::NotRunning; })) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

/// Waits for the file dialog with that title, gives it the keyboard and types the path
/// into it as a user would, then Return.
void chooseFile(PageHarness& p, const QString& title, const QString& path) {
    ASSERT_TRUE(xdotool(p, {QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title,
                            QStringLiteral("windowfocus"), QStringLiteral("--sync")}))
        << "no file dialog " << title.toStdString();
    ASSERT_TRUE(xdotool(p, {QStringLiteral("key"), QStringLiteral("ctrl+a"),
                            QStringLiteral("BackSpace")}));
    ASSERT_TRUE(xdotool(p, {QStringLiteral("type"), QStringLiteral("--delay"),
                            QStringLiteral("5"), path}));
    ASSERT_TRUE(xdotool(p, {QStringLiteral("key"), QStringLiteral("Return")}));
}

} // namespace

// Export and restore on a real X display: the files are chosen in the file dialog that the
// program shows, typed into with real key presses, and the restore question is answered
// with Return.
TEST(BackupFileDialogTest, ExportAndRestoreThroughTheFileDialogOnADesktop) {
    QTemporaryDir folder;
    PageHarness p;
    p.state().lowLatency = false;
    p.show(QStringLiteral("AppTab"));
    auto* section = p.qml->find("backupSection");
    auto message = [&] { return section->property("message").toString(); };

    p.qml->click(p.item("exportSettings"));
    chooseFile(p, QStringLiteral("Export settings"), folder.filePath(QStringLiteral("backup")));
    ASSERT_TRUE(runUntil(p, [&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), QStringLiteral("Settings saved."));
    const QString file = folder.filePath(QStringLiteral("backup.json"));
    ASSERT_TRUE(QFile::exists(file)) << "the suffix is added";

    // The earbuds change; the restore brings back what the file holds.
    p.state().lowLatency = true;
    p.earbuds.client->setLowLatency(true);
    p.advance(1s);
    p.qml->click(p.item("restoreSettings"));
    chooseFile(p, QStringLiteral("Restore settings"), file);
    QObject* question = p.qml->find("restoreConfirm");
    ASSERT_TRUE(runUntil(p, [&] { return question->property("opened").toBool(); }));
    ASSERT_TRUE(xdotool(p, {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                            QString::number(p.qml->window->winId())}));
    ASSERT_TRUE(xdotool(p, {QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(runUntil(p, [&] { return !p.state().lowLatency; }));
    EXPECT_FALSE(question->property("visible").toBool());
}
