// The install helper run in a temporary prefix: a program folder whose path holds blanks and
// parentheses, stand-in programs that note their start, and a notification tool that notes
// what it was asked to show.

#include "Records/UpdateChecker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace tavelin {
namespace {

class UpdateHelperTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = dir.filePath(QStringLiteral("opt (test)/Tavelin"));
        mark = dir.filePath(QStringLiteral("started"));
        notes = dir.filePath(QStringLiteral("notes"));
        log = dir.filePath(QStringLiteral("update.log"));
        archive = dir.filePath(QStringLiteral("private/update.tar.gz"));
        tools = dir.filePath(QStringLiteral("tools"));
        QDir().mkpath(dir.filePath(QStringLiteral("private")));
        writeProgram(app, QStringLiteral("echo old >> \"$TAVELIN_TEST_MARK\"\n"));
        writeFile(app + QStringLiteral("/share/kept"), "old data");
        writeExecutable(tools + QStringLiteral("/gdbus"),
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$TAVELIN_TEST_NOTES\"\n");
        writeExecutable(dir.filePath(QStringLiteral("helper.sh")),
                        UpdateChecker::helperScript().toUtf8());
    }

    void TearDown() override {
        // The new copy that stayed open ends with the test.
        for (const QString& line : read(mark).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("new "))) {
                ::kill(static_cast<pid_t>(line.mid(4).toLongLong()), SIGTERM);
            }
        }
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static void writeExecutable(const QString& path, const QByteArray& bytes) {
        writeFile(path, bytes);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }
    static void writeProgram(const QString& folder, const QString& body) {
        writeExecutable(folder + QStringLiteral("/bin/tavelin"),
                        (QStringLiteral("#!/bin/bash\n") + body).toUtf8());
    }
    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// Packs a new program folder whose program runs `body`.
    void packNewVersion(const QString& body) {
        const QString tree = dir.filePath(QStringLiteral("new"));
        writeProgram(tree, body);
        writeFile(tree + QStringLiteral("/share/kept"), "new data");
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"),
                                          tree, QStringLiteral(".")});
        ASSERT_TRUE(tar.waitForFinished(30000));
        ASSERT_EQ(tar.exitCode(), 0);
    }

    /// Runs the helper for a process that has already ended; its exit status.
    int runHelper() {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           tools + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("TAVELIN_TEST_MARK"), mark);
        environment.insert(QStringLiteral("TAVELIN_TEST_NOTES"), notes);
        helper.setProcessEnvironment(environment);
        // A process id above the system's limit: the program has quit.
        helper.start(QStringLiteral("/bin/bash"),
                     {dir.filePath(QStringLiteral("helper.sh")), QStringLiteral("99999999"),
                      archive, app, QStringLiteral("1"), log, QStringLiteral("0.5")});
        if (!helper.waitForFinished(60000)) {
            helper.kill();
            return -1;
        }
        return helper.exitCode();
    }

    /// Waits for a started program to note itself (it runs in the background).
    bool waitForMark(const QString& text) {
        const QDeadlineTimer deadline(10000);
        while (!read(mark).contains(text)) {
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    QStringList logLines() const {
        QStringList lines;
        for (const QString& line : read(log).split(u'\n', Qt::SkipEmptyParts)) {
            lines << line.mid(20); // after "yyyy-mm-dd hh:mm:ss "
        }
        return lines;
    }

    QTemporaryDir dir;
    QString app;
    QString mark;
    QString notes;
    QString log;
    QString archive;
    QString tools;
};

TEST_F(UpdateHelperTest, SwapsInTheNewVersionAndStartsIt) {
    packNewVersion(QStringLiteral("echo \"new $$\" >> \"$TAVELIN_TEST_MARK\"\nexec sleep 30\n"));
    writeFile(app + QStringLiteral(".old/leftover"), "from an earlier attempt");
    ASSERT_EQ(runHelper(), 0) << read(log).toStdString();
    EXPECT_EQ(read(app + QStringLiteral("/share/kept")), QStringLiteral("new data"));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral(".old")));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral(".update")));
    EXPECT_FALSE(QFileInfo::exists(archive)) << "the archive goes once installed";
    EXPECT_TRUE(waitForMark(QStringLiteral("new ")));
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("waiting for 99999999 to quit"),
                                       QStringLiteral("installed"), QStringLiteral("done")}));
    EXPECT_TRUE(read(notes).isEmpty());
}

TEST_F(UpdateHelperTest, NewVersionThatDoesNotStayOpenIsRolledBack) {
    packNewVersion(QStringLiteral("echo gone >> \"$TAVELIN_TEST_MARK\"\nexit 3\n"));
    writeFile(app + QStringLiteral(".bad/leftover"), "from an earlier attempt");
    EXPECT_EQ(runHelper(), 1);
    EXPECT_EQ(read(app + QStringLiteral("/share/kept")), QStringLiteral("old data"));
    for (const char* side : {".old", ".bad", ".update"}) {
        EXPECT_FALSE(QFileInfo::exists(app + QLatin1String(side))) << side;
    }
    EXPECT_TRUE(QFileInfo::exists(archive)) << "the archive stays for another try";
    EXPECT_TRUE(waitForMark(QStringLiteral("gone\nold\n"))) << read(mark).toStdString();
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("waiting for 99999999 to quit"),
                                       QStringLiteral("installed"),
                                       QStringLiteral("FAILED: the new version did not stay open"),
                                       QStringLiteral("put the old version back")}));
    EXPECT_TRUE(read(notes).contains(
        QStringLiteral("The new version did not open. The previous version was kept.")));
}

TEST_F(UpdateHelperTest, ArchiveWithoutAProgramLeavesTheInstalledCopyAlone) {
    writeFile(dir.filePath(QStringLiteral("new/README")), "no program here");
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"),
                                      dir.filePath(QStringLiteral("new")), QStringLiteral(".")});
    ASSERT_TRUE(tar.waitForFinished(30000));
    EXPECT_EQ(runHelper(), 1);
    EXPECT_EQ(read(app + QStringLiteral("/share/kept")), QStringLiteral("old data"));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral(".update")));
    EXPECT_TRUE(waitForMark(QStringLiteral("old\n")));
    EXPECT_EQ(logLines().value(1), QStringLiteral("FAILED: the installer has no app to install"));
    EXPECT_TRUE(
        read(notes).contains(QStringLiteral("Could not update. The previous version was kept.")));
}

} // namespace
} // namespace tavelin
