#include "Client/SettingsBackupFile.h"
#include "Support/FileSystemCalls.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

QUrl fixture(const char* name) {
    return QUrl::fromLocalFile(
        QStringLiteral(TAVELIN_TESTS_DIR "/Client/fixtures/settings-backup/") +
        QString::fromLatin1(name));
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// The model as the settings window sees it, over connected emulated earbuds.
struct BackupModel : ::testing::Test {
    void SetUp() override {
        client = &earbuds.connected();
        h = std::make_unique<QmlHarness>(client);
        view = h->create(QStringLiteral(R"QML(
            QtObject {
                property bool busy: Client.backupBusy
                property string state: Client.restoreProgress ? Client.restoreProgress.state : ""
                property int done: Client.restoreProgress ? Client.restoreProgress.done : -1
                property int total: Client.restoreProgress ? Client.restoreProgress.total : -1
                property string error: Client.lastError || ""
                property string name: Client.backupFileName
                function save(url) { return Client.exportSettings(url) }
                function load(url) { return Client.restoreSettings(url) }
            })QML"));
        ASSERT_NE(view, nullptr);
    }

    /// Lets the file work on its worker thread come back while the virtual clock moves the
    /// earbuds' answers, until `done` holds.
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            QThreadPool::globalInstance()->waitForDone(10000);
            QCoreApplication::processEvents();
            earbuds.clock.advance(20ms);
        }
        return done();
    }

    bool call(const char* method, const QUrl& url) {
        QVariant ok;
        QMetaObject::invokeMethod(view, method, Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, url));
        return ok.toBool();
    }

    ClientHarness earbuds;
    FreeBudsClient* client = nullptr;
    std::unique_ptr<QmlHarness> h;
    QObject* view = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(BackupModel, ExportWritesTheFileAndARestoreFollowsItsWritesToTheEnd) {
    EXPECT_EQ(view->property("name").toString(), QStringLiteral("Tavelin settings.json"));
    const QString path = dir.filePath(QStringLiteral("Tavelin settings.json"));
    QSignalSpy exported(&h->clientModel, &ClientModel::exportFinished);
    ASSERT_TRUE(call("save", QUrl::fromLocalFile(path)));
    EXPECT_TRUE(view->property("busy").toBool());
    EXPECT_FALSE(call("save", QUrl::fromLocalFile(path))); // one at a time
    ASSERT_TRUE(runUntil([&] { return !exported.isEmpty(); }));
    EXPECT_EQ(exported.at(0), (QVariantList{true, QString()}));
    EXPECT_FALSE(view->property("busy").toBool());
    const auto written = SettingsBackup::decode(contents(path));
    ASSERT_TRUE(std::holds_alternative<SettingsBackup>(written));
    EXPECT_EQ(std::get<SettingsBackup>(written), SettingsBackup::capturing(*client));

    // Three new profiles and the first of them chosen: four writes.
    QSignalSpy ended(&h->clientModel, &ClientModel::restoreEnded);
    QSignalSpy refused(&h->clientModel, &ClientModel::restoreRefused);
    ASSERT_TRUE(call("load", fixture("three-profiles.json")));
    ASSERT_TRUE(runUntil([&] { return view->property("state").toString() == "running"; }));
    EXPECT_EQ(view->property("total").toInt(), 4);
    ASSERT_TRUE(runUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(ended.at(0).at(0).toString(), QStringLiteral("finished"));
    EXPECT_EQ(view->property("state").toString(), QStringLiteral("finished"));
    EXPECT_EQ(view->property("done").toInt(), 4);
    EXPECT_TRUE(refused.isEmpty());
    earbuds.clock.advance(2s);
    EXPECT_EQ(earbuds.earbuds.state().customEqualizers.size(), 3U);
    EXPECT_EQ(earbuds.earbuds.state().equalizer, 100);
}

TEST_F(BackupModel, ExportOfSettingsNoRestoreWouldAcceptLeavesTheOldFile) {
    // The earbuds name a profile as active that they do not list.
    earbuds.earbuds.state().customEqualizers.clear();
    earbuds.earbuds.state().equalizer = 150;
    const QString path = dir.filePath(QStringLiteral("kept.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    QSignalSpy exported(&h->clientModel, &ClientModel::exportFinished);
    ASSERT_TRUE(call("save", QUrl::fromLocalFile(path)));
    ASSERT_TRUE(runUntil([&] { return !exported.isEmpty(); }));
    EXPECT_EQ(exported.at(0),
              (QVariantList{false, QStringLiteral("The earbuds hold settings that a settings "
                                                  "file cannot keep. No file was written.")}));
    EXPECT_EQ(contents(path), "old");
}

TEST_F(BackupModel, NamesFromThePhoneExportAndOnlyANameThatCannotBeWrittenIsNamed) {
    // A family emoji joined with U+200D, and a Hebrew name after a right-to-left mark.
    const QString joined = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
    const QString marked = QString::fromUtf8("\xE2\x80\x8F\xD7\x91\xD7\xA1");
    earbuds.earbuds.state().customEqualizers = {{100, joined, std::vector<int>(10, 1)},
                                                {101, marked, std::vector<int>(10, 2)}};
    earbuds.earbuds.state().equalizer = 100;
    const QString path = dir.filePath(QStringLiteral("phone.json"));
    QSignalSpy exported(&h->clientModel, &ClientModel::exportFinished);
    ASSERT_TRUE(call("save", QUrl::fromLocalFile(path)));
    ASSERT_TRUE(runUntil([&] { return !exported.isEmpty(); }));
    EXPECT_EQ(exported.at(0), (QVariantList{true, QString()}));
    const auto written = SettingsBackup::decode(contents(path));
    ASSERT_TRUE(std::holds_alternative<SettingsBackup>(written));
    const auto& profiles = std::get<SettingsBackup>(written).customProfiles;
    ASSERT_EQ(profiles.size(), 2U);
    EXPECT_EQ(profiles[0].name, joined);
    EXPECT_EQ(profiles[1].name, marked) << "kept as stored";

    // A right-to-left override or a zero-width no-break space cannot go into a file: the
    // export says which profile, as it looks, what is wrong with it and how to mend it.
    for (const char* odd : {"Odd\xE2\x80\xAEName", "Odd\xEF\xBB\xBFName"}) {
        earbuds.earbuds.state().customEqualizers.resize(2);
        earbuds.earbuds.state().customEqualizers.push_back(
            {102, QString::fromUtf8(odd), std::vector<int>(10, 0)});
        exported.clear();
        ASSERT_TRUE(call("save", QUrl::fromLocalFile(path)));
        ASSERT_TRUE(runUntil([&] { return !exported.isEmpty(); }));
        EXPECT_EQ(exported.at(0),
                  (QVariantList{false, QString::fromUtf8(
                                           "The profile \xE2\x80\x9COddName\xE2\x80\x9D cannot "
                                           "be exported: its name holds an invisible formatting "
                                           "character. Rename it on the Equalizer page, then "
                                           "export again.")}))
            << odd;
    }
    EXPECT_EQ(profiles.size(), 2U);
}

TEST_F(BackupModel, ARefusedFileIsReportedAndWritesNothing) {
    QSignalSpy refused(&h->clientModel, &ClientModel::restoreRefused);
    earbuds.earbuds.clearReceived();
    ASSERT_TRUE(call("load", fixture("newer-version.json")));
    ASSERT_TRUE(runUntil([&] { return !refused.isEmpty(); }));
    EXPECT_EQ(refused.at(0).at(0).toString(),
              QStringLiteral("This settings file comes from a newer version of Tavelin."));
    EXPECT_FALSE(view->property("busy").toBool());
    EXPECT_EQ(view->property("state").toString(), QString());
    EXPECT_FALSE(call("load", QUrl(QStringLiteral("https://example.org/settings.json"))));
}

TEST_F(BackupModel, AnInterruptedRestoreSaysSo) {
    QSignalSpy ended(&h->clientModel, &ClientModel::restoreEnded);
    ASSERT_TRUE(call("load", fixture("three-profiles.json")));
    ASSERT_TRUE(runUntil([&] { return view->property("done").toInt() == 1; }));
    earbuds.bluetooth.setConnected(ClientHarness::address, false);
    earbuds.earbuds.closeFromPeer();
    ASSERT_TRUE(runUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(ended.at(0).at(0).toString(), QStringLiteral("interrupted"));
    EXPECT_EQ(view->property("state").toString(), QStringLiteral("interrupted"));
    EXPECT_EQ(view->property("done").toInt(), 1);
    EXPECT_EQ(view->property("error").toString(), FreeBudsClient::restoreInterruptedMessage);
}

// The disk fills up while the file is written (the write calls fail as a full disk makes
// them fail): the user reads that there is not enough space, and the old file stays.
TEST_F(BackupModel, AFullDiskIsReportedAsNotEnoughSpace) {
    const QString path = dir.filePath(QStringLiteral("kept.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    FileSystemCalls full = FileSystemCalls::system();
    full.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    FileSystemCalls::replace(full);
    QSignalSpy exported(&h->clientModel, &ClientModel::exportFinished);
    const bool started = call("save", QUrl::fromLocalFile(path));
    const bool finished = started && runUntil([&] { return !exported.isEmpty(); });
    FileSystemCalls::replace(std::nullopt);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(exported.at(0).at(0).toBool());
    EXPECT_EQ(exported.at(0).at(1).toString(),
              QStringLiteral("There is not enough space to save the settings file. Free some "
                             "space on the disk, or choose another place, and export again."));
    EXPECT_EQ(contents(path), "old");
}

// A file name is outside text: its direction overrides and control characters never reach
// the message the backup section shows, whichever way the file fails.
TEST_F(BackupModel, AFileNameInAMessageIsShownAsPlainText) {
    const QString hostile = QStringLiteral("missing_\u202Enosj.txt\u001B[31m\u2028x");
    QSignalSpy refused(&h->clientModel, &ClientModel::restoreRefused);
    QSignalSpy read(&h->clientModel, &ClientModel::settingsFileRead);
    QSignalSpy exported(&h->clientModel, &ClientModel::exportFinished);
    ASSERT_TRUE(call("load", QUrl::fromLocalFile(dir.filePath(hostile))));
    ASSERT_TRUE(runUntil([&] { return !refused.isEmpty(); }));
    ASSERT_TRUE(h->clientModel.readSettingsFile(QUrl::fromLocalFile(dir.filePath(hostile))));
    ASSERT_TRUE(runUntil([&] { return !read.isEmpty(); }));
    // The folder is missing: the write fails and names the file.
    ASSERT_TRUE(call("save", QUrl::fromLocalFile(dir.filePath(hostile + "/x/" + hostile))));
    ASSERT_TRUE(runUntil([&] { return !exported.isEmpty(); }));

    const QStringList shown{refused.at(0).at(0).toString(), read.at(0).at(1).toString(),
                            exported.at(0).at(1).toString()};
    for (const QString& text : shown) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("missing_nosj.txt [31m x")));
        for (const QChar c : text) {
            EXPECT_FALSE(c.category() == QChar::Other_Control || c == QChar(0x202E) ||
                         c == QChar(0x2028))
                << "U+" << QString::number(c.unicode(), 16).toStdString();
        }
    }
}
