// The install helper run in a temporary prefix: a program folder whose path holds blanks and
// parentheses, stand-in programs that note their start, and a notification daemon on a
// private session bus that the helper's failures must reach.

#include "NotificationMock.h"
#include "Records/InstallManifest.h"
#include "Records/UpdateChecker.h"
#include "Settings/MemorySettingsStore.h"
#include "support/VirtualClock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tavelin {
namespace {

class UpdateHelperTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::ensureApplication();
        const QString missing = test::missingBusTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        const QString busError = bus.start();
        ASSERT_TRUE(busError.isEmpty()) << busError.toStdString();
        connection = bus.connect();
        ASSERT_TRUE(connection.isConnected());
        const QString mockError = notifications.start(bus.address());
        ASSERT_TRUE(mockError.isEmpty()) << mockError.toStdString();

        app = dir.filePath(QStringLiteral("opt (test)/Tavelin"));
        mark = dir.filePath(QStringLiteral("started"));
        log = dir.filePath(QStringLiteral("update.log"));
        privateFolder = dir.filePath(QStringLiteral("private"));
        state = dir.filePath(QStringLiteral("state"));
        result = state + QStringLiteral("/update-result");
        QDir().mkpath(state);
        archive = privateFolder + QStringLiteral("/update.tar.gz");
        tools = dir.filePath(QStringLiteral("tools"));
        QDir().mkpath(privateFolder);
        writeProgram(app, QStringLiteral("echo old >> \"$TAVELIN_TEST_MARK\"\n"));
        writeFile(app + QStringLiteral("/share/kept"), "old data");
        writeManifest(app, "bin/tavelin\nshare/kept\n");
        // Only the notification call itself can reach the daemon.
        writeExecutable(tools + QStringLiteral("/notify-send"), "#!/bin/sh\nexit 1\n");
        writeExecutable(privateFolder + QStringLiteral("/tvl-update.sh"),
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
    static void writeManifest(const QString& folder, const QByteArray& list) {
        writeFile(folder + u'/' + InstallManifest::fileName, list);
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
        writeManifest(tree, "bin/tavelin\nshare/kept\n");
        pack(tree);
    }

    /// Packs `tree` as the update archive, with `options` before the files.
    void pack(const QString& tree, const QStringList& options = {}) {
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  QStringList{QStringLiteral("-czf"), archive} + options +
                      QStringList{QStringLiteral("-C"), tree, QStringLiteral(".")});
        ASSERT_TRUE(tar.waitForFinished(30000));
        ASSERT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
    }

    /// Every path under `folder` with what it is: a file's bytes, a link's target, "folder".
    static std::map<QString, QString> snapshot(const QString& folder) {
        std::map<QString, QString> seen;
        QDirIterator entries(folder,
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QFileInfo info = entries.fileInfo();
            seen[path] = info.isSymLink() ? QStringLiteral("-> ") + info.symLinkTarget()
                         : info.isDir()   ? QStringLiteral("folder")
                                          : read(path);
        }
        return seen;
    }

    /// The Notify calls the daemon has seen, once there are `count` (or after a while).
    QStringList notified(qsizetype count) {
        QStringList bodies;
        test::runEventsUntil(
            [&] {
                bodies.clear();
                for (const test::NotifyCall& call : test::NotificationMock::calls(connection)
                                                        .value_or(QList<test::NotifyCall>{})) {
                    bodies << call.summary + QStringLiteral(": ") + call.body;
                }
                return bodies.size() >= count;
            },
            10000);
        return bodies;
    }

    /// Runs the helper for a process that has already ended; its exit status.
    int runHelper() {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           tools + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("TAVELIN_TEST_MARK"), mark);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        helper.setProcessEnvironment(environment);
        // A process id above the system's limit: the program has quit.
        helper.start(QStringLiteral("/bin/bash"),
                     {privateFolder + QStringLiteral("/tvl-update.sh"), QStringLiteral("99999999"),
                      archive, app, QStringLiteral("1"), log, QStringLiteral("0.5"), result});
        if (!helper.waitForFinished(60000)) {
            helper.kill();
            return -1;
        }
        return helper.exitCode();
    }

    /// What the next start of the program shows in its update section.
    UpdateState nextStart() {
        test::VirtualClock clock;
        UpdateChecker::Services services;
        services.clock = &clock;
        services.settings = std::make_shared<MemorySettingsStore>();
        services.logFolder = [this] { return state; };
        UpdateChecker updates(std::move(services));
        updates.startAutomaticChecks();
        return updates.state();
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
    test::PrivateBus bus;
    QDBusConnection connection{QString()};
    test::NotificationMock notifications;
    QString app;
    QString mark;
    QString log;
    QString privateFolder;
    /// The program's state folder, where the helper leaves why it failed.
    QString state;
    QString result;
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
    EXPECT_FALSE(QFileInfo::exists(privateFolder)) << "the update's private folder goes";
    EXPECT_TRUE(waitForMark(QStringLiteral("new ")));
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("waiting for 99999999 to quit"),
                                       QStringLiteral("installed"), QStringLiteral("done")}));
    EXPECT_EQ(InstallManifest::problemWith(app), std::nullopt)
        << "the new folder is Tavelin's own for the next update";
    EXPECT_EQ(notified(0), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(result)) << "a success leaves nothing to report";
    EXPECT_EQ(nextStart(), UpdateState::idle());
}

TEST_F(UpdateHelperTest, NewVersionThatDoesNotStayOpenIsRolledBack) {
    packNewVersion(QStringLiteral("echo gone >> \"$TAVELIN_TEST_MARK\"\nexit 3\n"));
    writeFile(app + QStringLiteral(".bad/leftover"), "from an earlier attempt");
    EXPECT_EQ(runHelper(), 1);
    EXPECT_EQ(read(app + QStringLiteral("/share/kept")), QStringLiteral("old data"));
    for (const char* side : {".old", ".bad", ".update"}) {
        EXPECT_FALSE(QFileInfo::exists(app + QLatin1String(side))) << side;
    }
    EXPECT_FALSE(QFileInfo::exists(privateFolder)) << "the attempt is over";
    EXPECT_TRUE(waitForMark(QStringLiteral("gone\nold\n"))) << read(mark).toStdString();
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("waiting for 99999999 to quit"),
                                       QStringLiteral("installed"),
                                       QStringLiteral("FAILED: the new version did not stay open"),
                                       QStringLiteral("put the old version back")}));
    EXPECT_EQ(notified(1),
              QStringList{QStringLiteral(
                  "Tavelin: The new version did not open. The previous version was kept.")});
    EXPECT_EQ(nextStart(), UpdateState::failed(QStringLiteral(
                               "The new version did not open. The previous version was kept.")));
}

TEST_F(UpdateHelperTest, ArchiveWithoutAProgramLeavesTheInstalledCopyAlone) {
    writeFile(dir.filePath(QStringLiteral("new/README")), "no program here");
    writeManifest(dir.filePath(QStringLiteral("new")), "README\n");
    pack(dir.filePath(QStringLiteral("new")));
    EXPECT_EQ(runHelper(), 1);
    EXPECT_EQ(read(app + QStringLiteral("/share/kept")), QStringLiteral("old data"));
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral(".update")));
    EXPECT_TRUE(waitForMark(QStringLiteral("old\n")));
    EXPECT_EQ(logLines().value(1), QStringLiteral("FAILED: the installer has no app to install"));
    EXPECT_EQ(notified(1), QStringList{QStringLiteral(
                               "Tavelin: Could not update: the installer has no app to install. "
                               "The previous version was kept.")});
}

TEST_F(UpdateHelperTest, AFolderSharedWithOtherProgramsIsNeverReplaced) {
    // Installed into a prefix such as ~/.local: Tavelin's list names only its own files.
    writeFile(app + QStringLiteral("/bin/pip"), "another program");
    writeFile(app + QStringLiteral("/lib/python3/site.py"), "another program's module");
    writeFile(app + QStringLiteral("/.cache/x"), "another program's cache");
    packNewVersion(QStringLiteral("echo \"new $$\" >> \"$TAVELIN_TEST_MARK\"\nexec sleep 30\n"));
    const QString parent = QFileInfo(app).absolutePath();
    const std::map<QString, QString> before = snapshot(parent);
    EXPECT_EQ(runHelper(), 1);
    EXPECT_TRUE(before == snapshot(parent)) << "nothing there changed";
    EXPECT_EQ(logLines().value(1),
              QStringLiteral("FAILED: the program folder holds files Tavelin did not install"));
    EXPECT_TRUE(waitForMark(QStringLiteral("old\n")));
    EXPECT_EQ(notified(1), QStringList{QStringLiteral(
                               "Tavelin: Could not update: the program folder holds files "
                               "Tavelin did not install. The previous version was kept.")});
}

TEST_F(UpdateHelperTest, ArchiveWithAnythingButFilesFoldersAndInsideLinksIsRefused) {
    const bool root = ::geteuid() == 0;
    const QString tree = dir.filePath(QStringLiteral("hostile"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    writeFile(outside, "not the program's");
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<bool(const QString& path)> make;
    };
    const auto node = [](mode_t mode, dev_t device) {
        return [mode, device](const QString& path) {
            return ::mknod(QFile::encodeName(path).constData(), mode | 0666, device) == 0;
        };
    };
    const Case cases[] = {
        {"a character device", true, node(S_IFCHR, makedev(1, 3))},
        {"a block device", true, node(S_IFBLK, makedev(7, 0))},
        {"a pipe", false, node(S_IFIFO, 0)},
        {"a set-user-id program", false,
         [](const QString& path) {
             writeExecutable(path, "#!/bin/sh\n");
             return ::chmod(QFile::encodeName(path).constData(), 04755) == 0;
         }},
        {"a set-group-id program", false,
         [](const QString& path) {
             writeExecutable(path, "#!/bin/sh\n");
             return ::chmod(QFile::encodeName(path).constData(), 02755) == 0;
         }},
        {"a link out of the folder", false,
         [&](const QString& path) { return QFile::link(QStringLiteral("../../outside"), path); }},
        {"a link to an absolute path", false,
         [&](const QString& path) { return QFile::link(outside, path); }},
        {"a hard link", false,
         [&](const QString& path) {
             return ::link(QFile::encodeName(tree + QStringLiteral("/bin/tavelin")).constData(),
                           QFile::encodeName(path).constData()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            continue; // only root makes device nodes
        }
        QDir(tree).removeRecursively();
        QDir(app + QStringLiteral(".update")).removeRecursively();
        QFile::remove(log);
        QFile::remove(mark);
        QDir().mkpath(privateFolder);
        writeExecutable(privateFolder + QStringLiteral("/tvl-update.sh"),
                        UpdateChecker::helperScript().toUtf8());
        writeProgram(tree, QStringLiteral("exec sleep 30\n"));
        ASSERT_TRUE(c.make(tree + QStringLiteral("/bin/extra")));
        writeManifest(tree, "bin/extra\nbin/tavelin\n");
        pack(tree);
        const std::map<QString, QString> before = snapshot(app);
        EXPECT_EQ(runHelper(), 1);
        EXPECT_TRUE(before == snapshot(app)) << "the installed copy is kept";
        EXPECT_EQ(logLines().value(1), QStringLiteral("FAILED: the installer holds something a "
                                                      "program folder may not hold"))
            << read(log).toStdString();
        EXPECT_TRUE(waitForMark(QStringLiteral("old\n")));
        EXPECT_EQ(read(outside), QStringLiteral("not the program's"));
        // Nothing the archive held is left anywhere beside the program folder.
        QDirIterator everything(QFileInfo(app).absolutePath(),
                                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System,
                                QDirIterator::Subdirectories);
        while (everything.hasNext()) {
            const QString path = everything.next();
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode))
                << path.toStdString();
            EXPECT_EQ(info.st_mode & 06000, 0u) << path.toStdString();
        }
    }
    EXPECT_EQ(notified(1).value(0),
              QStringLiteral("Tavelin: Could not update: the installer holds something a program "
                             "folder may not hold. The previous version was kept."));
}

TEST_F(UpdateHelperTest, ARefusalSaysWhyInTheLogTheNotificationAndTheNextStart) {
    const bool root = ::geteuid() == 0;
    const QString tree = dir.filePath(QStringLiteral("refused"));
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
        QString reason;
    };
    const QString unsafe = QStringLiteral("the installer holds something a program folder may not "
                                          "hold");
    const Case cases[] = {
        {"a device node", true,
         [&] {
             writeManifest(tree, "bin/tavelin\nbin/extra\n");
             ASSERT_EQ(::mknod(QFile::encodeName(tree + QStringLiteral("/bin/extra")).constData(),
                               S_IFCHR | 0666, makedev(1, 3)),
                       0);
         },
         unsafe},
        {"a pipe", false,
         [&] {
             writeManifest(tree, "bin/tavelin\nbin/extra\n");
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(tree + QStringLiteral("/bin/extra")).constData(), 0666),
                 0);
         },
         unsafe},
        {"a file the list does not name", false,
         [&] {
             writeManifest(tree, "bin/tavelin\n");
             writeFile(tree + QStringLiteral("/share/stray"), "not listed");
         },
         QStringLiteral("the archive holds a file its list does not name")},
        {"no list of its files", false, [] {},
         QStringLiteral("the archive has no list of its files")},
        {"no program", false,
         [&] {
             writeManifest(tree, "bin/tavelin\n");
             QFile::remove(tree + QStringLiteral("/bin/tavelin"));
         },
         QStringLiteral("the installer has no app to install")},
    };
    qsizetype notices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            continue; // only root makes device nodes
        }
        QDir(tree).removeRecursively();
        QFile::remove(log);
        QFile::remove(mark);
        QDir().mkpath(privateFolder);
        writeExecutable(privateFolder + QStringLiteral("/tvl-update.sh"),
                        UpdateChecker::helperScript().toUtf8());
        writeProgram(tree, QStringLiteral("exec sleep 30\n"));
        c.make();
        pack(tree);
        EXPECT_EQ(runHelper(), 1);
        EXPECT_EQ(logLines().value(1), QStringLiteral("FAILED: ") + c.reason)
            << read(log).toStdString();
        const QString said = QStringLiteral("Could not update: ") + c.reason +
                             QStringLiteral(". The previous "
                                            "version was kept.");
        ++notices;
        EXPECT_EQ(notified(notices).value(notices - 1), QStringLiteral("Tavelin: ") + said);
        EXPECT_TRUE(waitForMark(QStringLiteral("old\n")));
        EXPECT_EQ(nextStart(), UpdateState::failed(said)) << "the relaunched copy says why";
        EXPECT_FALSE(QFileInfo::exists(result)) << "read once, then gone";
        EXPECT_EQ(nextStart(), UpdateState::idle()) << "and not again at a later start";
    }
}

TEST_F(UpdateHelperTest, TheNextStartReadsOnlyAShortPlainAccount) {
    struct Case {
        const char* name;
        QByteArray bytes;
        UpdateState shown;
    };
    const Case cases[] = {
        {"two lines with a control character", QByteArray("Could not\x1b update.\nsecond\n"),
         UpdateState::failed(QStringLiteral("Could not update."))},
        {"not UTF-8", QByteArray("Could not \xff update.\n"), UpdateState::idle()},
        {"too long", QByteArray(UpdateChecker::maxHelperResultBytes + 1, 'x'), UpdateState::idle()},
        {"empty", QByteArray(), UpdateState::idle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(result, c.bytes);
        EXPECT_EQ(nextStart(), c.shown);
        EXPECT_FALSE(QFileInfo::exists(result));
    }
    // A link in its place is neither followed nor shown.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    writeFile(elsewhere, "Could not update: planted.\n");
    ASSERT_TRUE(QFile::link(elsewhere, result));
    EXPECT_EQ(nextStart(), UpdateState::idle());
    EXPECT_EQ(read(elsewhere), QStringLiteral("Could not update: planted.\n"));
}

TEST_F(UpdateHelperTest, UnpackedFilesBelongToTheUserWithTheUsersModes) {
    const QString tree = dir.filePath(QStringLiteral("new"));
    writeProgram(tree,
                 QStringLiteral("echo \"new $$\" >> \"$TAVELIN_TEST_MARK\"\nexec sleep 30\n"));
    writeFile(tree + QStringLiteral("/share/open"), "open to all");
    QFile::setPermissions(tree + QStringLiteral("/share/open"),
                          QFileDevice::Permissions(0x7777)); // 0777 in Qt's digits
    ASSERT_TRUE(QFile::link(QStringLiteral("../bin/tavelin"), tree + QStringLiteral("/share/run")));
    writeManifest(tree, "bin/tavelin\nshare/open\nshare/run\n");
    pack(tree, {QStringLiteral("--owner=4321"), QStringLiteral("--group=4321")});
    ::umask(022);
    ASSERT_EQ(runHelper(), 0) << read(log).toStdString();
    for (const char* name : {"bin/tavelin", "share/open", "share"}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(app + u'/' + QLatin1String(name)).constData(), &info),
                  0);
        EXPECT_EQ(info.st_uid, ::geteuid()) << name;
        EXPECT_EQ(info.st_mode & 022, 0u) << name << ": nobody else may write it";
    }
    EXPECT_TRUE(QFileInfo(app + QStringLiteral("/share/run")).isSymLink())
        << "a link that stays inside the folder is kept";
    EXPECT_TRUE(waitForMark(QStringLiteral("new ")));
}

} // namespace
} // namespace tavelin
