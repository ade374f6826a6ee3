#include "DBusTestBus.h"
#include "DesktopLauncher.h"

#include "Platform/AutostartEntry.h"
#include "Platform/DesktopEntry.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

struct HardPath {
    QString name;      // a folder name between "/opt/" and "/tavelin"
    QString execValue; // the Exec value as written in the file
};

// Every character that the Exec key or the file's escapes treat specially, alone and
// mixed.
const std::vector<HardPath>& hardPaths() {
    static const std::vector<HardPath> table{
        {QStringLiteral("plain"), QStringLiteral(R"("/opt/plain/tavelin")")},
        {QStringLiteral("My Apps"), QStringLiteral(R"("/opt/My Apps/tavelin")")},
        {QStringLiteral(R"(say "hi")"), QStringLiteral(R"("/opt/say \\"hi\\"/tavelin")")},
        {QStringLiteral("$HOME"), QStringLiteral(R"("/opt/\\$HOME/tavelin")")},
        {QStringLiteral("`id`"), QStringLiteral(R"("/opt/\\`id\\`/tavelin")")},
        {QStringLiteral(R"(back\slash)"), QStringLiteral(R"("/opt/back\\\\slash/tavelin")")},
        {QStringLiteral(R"(\")"), QStringLiteral(R"("/opt/\\\\\\"/tavelin")")},
        {QStringLiteral("it's"), QStringLiteral(R"("/opt/it's/tavelin")")},
        {QStringLiteral("a;b&c|d<e>f(g)*?#~[h]"),
         QStringLiteral(R"("/opt/a;b&c|d<e>f(g)*?#~[h]/tavelin")")},
        {QStringLiteral("tab\there"), QStringLiteral(R"("/opt/tab\there/tavelin")")},
        {QStringLiteral("line\nbreak"), QStringLiteral(R"("/opt/line\nbreak/tavelin")")},
        {QStringLiteral("cr\rhere"), QStringLiteral(R"("/opt/cr\rhere/tavelin")")},
        {QStringLiteral("Ünïcødé ✓"), QStringLiteral(R"("/opt/Ünïcødé ✓/tavelin")")},
        {QStringLiteral("100%"), QStringLiteral(R"("/opt/100%%/tavelin")")},
        {QStringLiteral("%u %f %%"), QStringLiteral(R"("/opt/%%u %%f %%%%/tavelin")")},
        {QStringLiteral(R"(a "$`\% b)"), QStringLiteral(R"("/opt/a \\"\\$\\`\\\\%% b/tavelin")")},
    };
    return table;
}

QString pathOf(const HardPath& hard) {
    return QStringLiteral("/opt/") + hard.name + QStringLiteral("/tavelin");
}

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    for (const HardPath& hard : hardPaths()) {
        EXPECT_EQ(DesktopEntry::execArgument(pathOf(hard)).toStdString(),
                  hard.execValue.toStdString());
    }
}

// GLib reads the entry and starts the program at the very path, with nothing split off
// or expanded. GLib refuses any entry whose program path holds a '%' before it would expand
// it, so those paths are left to the table above.
TEST(DesktopEntry, GLibStartsTheProgramAtEveryHardPath) {
    const QString missing = missingDesktopLauncher();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("record"));
    for (const HardPath& hard : hardPaths()) {
        if (hard.name.contains(QLatin1Char('%'))) {
            continue;
        }
        const QString program =
            dir.path() + QLatin1Char('/') + hard.name + QStringLiteral("/tavelin");
        ASSERT_TRUE(writeRecordingProgram(program)) << hard.name.toStdString();
        const AutostartEntry entry(dir.filePath(QStringLiteral("config")), program);
        ASSERT_EQ(entry.setEnabled(true), std::nullopt);
        EXPECT_EQ(
            launchAndRecord(entry.filePath(), {}, record).join(QLatin1Char('|')).toStdString(),
            program.toStdString());
    }
}

TEST(AutostartEntry, WritesReadsAndRemovesTheEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("My Programs/tavelin"));
    const AutostartEntry entry(dir.filePath(QStringLiteral("config")), program);
    EXPECT_EQ(entry.filePath(), dir.filePath(QStringLiteral("config/autostart/tavelin.desktop")));
    EXPECT_FALSE(entry.isEnabled());

    EXPECT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_EQ(read(entry.filePath()).toStdString(),
              "[Desktop Entry]\nType=Application\nName=Tavelin\nExec=\"" + program.toStdString() +
                  "\"\nIcon=tavelin\nTerminal=false\n");
    // Again: still one entry, the same.
    EXPECT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_TRUE(entry.isEnabled());

    EXPECT_EQ(entry.setEnabled(false), std::nullopt);
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_FALSE(QFile::exists(entry.filePath()));
    EXPECT_EQ(entry.setEnabled(false), std::nullopt) << "nothing to remove is no failure";
}

TEST(AutostartEntry, AnEntrySwitchedOffByTheDesktopReadsAsOffUntilWrittenAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AutostartEntry entry(dir.path(), QStringLiteral("/usr/bin/tavelin"));
    ASSERT_EQ(entry.setEnabled(true), std::nullopt);
    QFile file(entry.filePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n[Other Group]\nHidden=false\n");
    file.close();
    EXPECT_FALSE(entry.isEnabled());

    // A Hidden key outside the main group does not count.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=x\n[Other Group]\nHidden=true\n");
    file.close();
    EXPECT_TRUE(entry.isEnabled());

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nHidden = true\n");
    file.close();
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_TRUE(entry.isEnabled());
}

TEST(AutostartEntry, FailuresComeBackAsText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the autostart folder should be.
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutostartEntry entry(dir.path(), QStringLiteral("/usr/bin/tavelin"));
    const std::optional<QString> error = entry.setEnabled(true);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(entry.isEnabled());
}

TEST(AutostartEntry, TheWrittenEntryIsValid) {
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const HardPath& hard : hardPaths()) {
        const AutostartEntry entry(dir.path(), pathOf(hard));
        ASSERT_EQ(entry.setEnabled(true), std::nullopt);
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry.filePath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0)
            << hard.name.toStdString() << ": " << validate.readAllStandardOutput().toStdString();
    }
}

TEST(AutostartEntry, TheStandardEntryIsInTheUsersConfigurationFolder) {
    ensureApplication(); // for the program's own path
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(AutostartEntry::standard().filePath(),
              dir.path() + QStringLiteral("/autostart/tavelin.desktop"));
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}
