#include "DesktopLauncher.h"

#include "Platform/DesktopEntry.h"
#include "Records/InstallManifest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

QString repositoryRoot() {
    return QDir(QStringLiteral(TAVELIN_TESTS_DIR "/..")).absolutePath();
}

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// scripts/install run with a home of its own, a ready program instead of a build, and
/// stand-ins for the desktop's registration tools that note how they were called.
class InstallScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(QStringLiteral("home"));
        tools = dir.filePath(QStringLiteral("tools"));
        calls = dir.filePath(QStringLiteral("calls"));
        record = dir.filePath(QStringLiteral("record"));
        ASSERT_TRUE(QDir().mkpath(home));
        program = dir.filePath(QStringLiteral("built/tavelin"));
        ASSERT_TRUE(writeRecordingProgram(program));
        for (const char* tool : {"xdg-mime", "update-desktop-database"}) {
            const QString path = tools + QLatin1Char('/') + QLatin1String(tool);
            QDir().mkpath(tools);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\necho ") + tool + " \"$@\" >> \"$TAVELIN_CALLS\"\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner);
        }
    }

    /// Runs the script with `arguments`; its exit code, -1 when it did not finish.
    int install(const QStringList& arguments,
                const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("TAVELIN_CALLS"), calls);
        environment.insert(QStringLiteral("PATH"),
                           tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        for (const QString& key : extra.keys()) {
            environment.insert(key, extra.value(key));
        }
        QProcess script;
        script.setProcessEnvironment(environment);
        script.setWorkingDirectory(dir.path());
        script.start(QStringLiteral("/bin/sh"),
                     QStringList{repositoryRoot() + QStringLiteral("/scripts/install")} +
                         arguments);
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        output =
            QString::fromLocal8Bit(script.readAllStandardOutput() + script.readAllStandardError());
        return script.exitCode();
    }

    QTemporaryDir dir;
    QString home, tools, calls, record, program, output;
};

} // namespace

TEST_F(InstallScriptTest, InstallsTheProgramTheMenuEntryAndTheIcon) {
    // Every character the entry has to quote, in the folder the program goes to.
    const QString prefix = dir.filePath(QStringLiteral(R"(Opt "x" $HOME `id` 100% a\b it's)"));
    ASSERT_EQ(install({QStringLiteral("--prefix"), prefix, QStringLiteral("--binary"), program}), 0)
        << output.toStdString();

    const QString installed = prefix + QStringLiteral("/bin/tavelin");
    const QFileInfo info(installed);
    ASSERT_TRUE(info.isFile());
    EXPECT_TRUE(info.isExecutable());
    EXPECT_EQ(read(installed).toStdString(), read(program).toStdString());

    const QString share = home + QStringLiteral("/.local/share");
    const QString icon = read(share + QStringLiteral("/icons/hicolor/scalable/apps/tavelin.svg"));
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_EQ(icon.toStdString(),
              read(repositoryRoot() + QStringLiteral("/data/tavelin.svg")).toStdString());

    const QString entry = read(share + QStringLiteral("/applications/tavelin.desktop"));
    const QStringList lines = entry.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=tavelin")));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=x-scheme-handler/tavelin;")));
    // The same quoting as the program's own entries, and the link as the one argument.
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + DesktopEntry::execArgument(installed) +
                               QStringLiteral(" %u")))
        << entry.toStdString();

    EXPECT_EQ(read(calls).toStdString(),
              (QStringLiteral("update-desktop-database ") + share +
               QStringLiteral("/applications\nxdg-mime default tavelin.desktop "
                              "x-scheme-handler/tavelin\n"))
                  .toStdString());
}

TEST_F(InstallScriptTest, InstallsTheProgramsStripped) {
    // A compiled program with its symbols: this test's own.
    const QString built = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString app = QFileInfo(program).dir().filePath(QStringLiteral("tavelin-app"));
    ASSERT_TRUE(QFile::copy(built, app));
    const QString prefix = dir.filePath(QStringLiteral("opt"));
    ASSERT_EQ(install({QStringLiteral("--prefix"), prefix, QStringLiteral("--binary"), program}), 0)
        << output.toStdString();

    QFile installed(prefix + QStringLiteral("/bin/tavelin-app"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.read(4), QByteArray("\x7f"
                                            "ELF"));
    EXPECT_LT(installed.size(), QFileInfo(built).size() * 9 / 10) << "the symbols are gone";
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    // A script is installed as it is.
    EXPECT_EQ(read(prefix + QStringLiteral("/bin/tavelin")).toStdString(),
              read(program).toStdString());
}

TEST_F(InstallScriptTest, TheEntryOpensLinksWithTheInstalledProgram) {
    const QString missing = missingDesktopLauncher();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    // GLib refuses a program path with '%' in it, so this one has every other hard
    // character.
    const QString prefix = dir.filePath(QStringLiteral(R"(Opt "x" $HOME `id` a\b it's;&|)"));
    ASSERT_EQ(install({QStringLiteral("--prefix=") + prefix, QStringLiteral("--binary"), program}),
              0)
        << output.toStdString();
    const QString link = QStringLiteral("tavelin://anc/on?from=a%20b");
    EXPECT_EQ(launchAndRecord(home + QStringLiteral("/.local/share/applications/tavelin.desktop"),
                              {link}, record)
                  .join(QLatin1Char('|'))
                  .toStdString(),
              (prefix + QStringLiteral("/bin/tavelin|") + link).toStdString());
}

TEST_F(InstallScriptTest, TheEntryIsValidAndFollowsXdgDataHome) {
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate (package desktop-file-utils) is not installed";
    }
    QProcessEnvironment extra;
    const QString data = dir.filePath(QStringLiteral("data home"));
    extra.insert(QStringLiteral("XDG_DATA_HOME"), data);
    ASSERT_EQ(install({QStringLiteral("--prefix"), dir.filePath(QStringLiteral("p $ \" %")),
                       QStringLiteral("--binary"), program},
                      extra),
              0)
        << output.toStdString();
    const QString entry = data + QStringLiteral("/applications/tavelin.desktop");
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/icons/hicolor/scalable/apps/tavelin.svg")));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}

TEST_F(InstallScriptTest, TheDefaultPrefixIsInTheHomeFolder) {
    ASSERT_EQ(install({QStringLiteral("--binary"), program}), 0) << output.toStdString();
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.local/opt/Tavelin/bin/tavelin")).isExecutable());
}

TEST_F(InstallScriptTest, RefusesWhatItCannotInstall) {
    const QString entry = home + QStringLiteral("/.local/share/applications/tavelin.desktop");
    // No program at the given path.
    EXPECT_NE(install({QStringLiteral("--binary"), dir.filePath(QStringLiteral("missing"))}), 0);
    // A folder name that no menu entry can hold.
    EXPECT_NE(install({QStringLiteral("--prefix"), dir.filePath(QStringLiteral("a\nb")),
                       QStringLiteral("--binary"), program}),
              0);
    EXPECT_NE(install({QStringLiteral("--no-such-option")}), 0);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(QFile::exists(calls));
}

TEST_F(InstallScriptTest, ListsWhatItInstalledAndUninstallsExactlyThat) {
    ASSERT_TRUE(writeRecordingProgram(dir.filePath(QStringLiteral("built/tavelin-app"))));
    // A prefix shared with other programs, and one of Tavelin's own.
    const QString shared = dir.filePath(QStringLiteral("local"));
    const QStringList others{QStringLiteral("bin/pip"), QStringLiteral("lib/python3/site.py"),
                             QStringLiteral("share/applications/other.desktop")};
    for (const QString& other : others) {
        QDir().mkpath(QFileInfo(shared + u'/' + other).absolutePath());
        QFile file(shared + u'/' + other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another program's");
    }
    const QString own = dir.filePath(QStringLiteral("opt/Tavelin"));
    for (const QString& prefix : {shared, own}) {
        ASSERT_EQ(
            install({QStringLiteral("--prefix"), prefix, QStringLiteral("--binary"), program}), 0)
            << output.toStdString();
        EXPECT_EQ(read(prefix + u'/' + InstallManifest::fileName).toStdString(),
                  "bin/tavelin\nbin/tavelin-app\n");
    }
    // Only the folder that holds nothing but Tavelin's files is Tavelin's to replace.
    EXPECT_TRUE(InstallManifest::problemWith(shared));
    EXPECT_EQ(InstallManifest::problemWith(own), std::nullopt);

    const QString share = home + QStringLiteral("/.local/share");
    const QString entry = share + QStringLiteral("/applications/tavelin.desktop");
    const QString icon = share + QStringLiteral("/icons/hicolor/scalable/apps/tavelin.svg");
    const QString ownEntry = read(entry);
    ASSERT_TRUE(ownEntry.contains(own + QStringLiteral("/bin/tavelin"))) << "the last one's";
    ASSERT_EQ(install({QStringLiteral("--uninstall"), QStringLiteral("--prefix"), shared}), 0)
        << output.toStdString();
    for (const char* gone : {"bin/tavelin", "bin/tavelin-app", ".tavelin-files"}) {
        EXPECT_FALSE(QFileInfo::exists(shared + u'/' + QLatin1String(gone))) << gone;
    }
    for (const QString& other : others) {
        EXPECT_EQ(read(shared + u'/' + other), QStringLiteral("another program's"))
            << other.toStdString();
    }
    // The menu entry and the icon open the other copy, which still needs them.
    EXPECT_EQ(read(entry), ownEntry);
    EXPECT_TRUE(QFileInfo::exists(icon));
    EXPECT_TRUE(output.contains(QStringLiteral("Kept the menu entry"))) << output.toStdString();

    ASSERT_EQ(install({QStringLiteral("--uninstall"), QStringLiteral("--prefix"), own}), 0)
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(own)) << "its own folder goes with it";
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(QFileInfo::exists(icon));
    // Nothing is removed where no list of Tavelin's files says what to remove.
    EXPECT_NE(install({QStringLiteral("--uninstall"), QStringLiteral("--prefix"), shared}), 0);
    EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral("/bin/pip")));
}

TEST_F(InstallScriptTest, UninstallingOneOfTwoCopiesLeavesTheOtherOnesLinks) {
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString entry = home + QStringLiteral("/.local/share/applications/tavelin.desktop");
    // The copy in the default folder installed last, so the links open it.
    ASSERT_EQ(install({QStringLiteral("--prefix"), elsewhere, QStringLiteral("--binary"), program}),
              0)
        << output.toStdString();
    ASSERT_EQ(install({QStringLiteral("--binary"), program}), 0) << output.toStdString();
    const QString defaultEntry = read(entry);

    ASSERT_EQ(install({QStringLiteral("--uninstall"), QStringLiteral("--prefix"), elsewhere}), 0)
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(read(entry), defaultEntry);
    EXPECT_TRUE(QFileInfo::exists(
        home + QStringLiteral("/.local/share/icons/hicolor/scalable/apps/tavelin.svg")));
    const QString missing = missingDesktopLauncher();
    if (missing.isEmpty()) {
        const QString link = QStringLiteral("tavelin://anc/on");
        EXPECT_EQ(launchAndRecord(entry, {link}, record).join(QLatin1Char('|')).toStdString(),
                  (home + QStringLiteral("/.local/opt/Tavelin/bin/tavelin|") + link).toStdString());
    }
}

TEST_F(InstallScriptTest, ACopyWithoutItsListSaysWhatItDidAndDidNotRemove) {
    const QString own = home + QStringLiteral("/.local/opt/Tavelin");
    const QString entry = home + QStringLiteral("/.local/share/applications/tavelin.desktop");
    ASSERT_EQ(install({QStringLiteral("--binary"), program}), 0) << output.toStdString();
    // As a copy installed before the list was kept.
    ASSERT_TRUE(QFile::remove(own + u'/' + InstallManifest::fileName));
    ASSERT_EQ(install({QStringLiteral("--check")}), 1);
    EXPECT_TRUE(output.contains(own + QStringLiteral(" has no list of installed files")))
        << output.toStdString();

    EXPECT_EQ(install({QStringLiteral("--uninstall")}), 1);
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/bin/tavelin"))) << "nothing guessed";
    EXPECT_FALSE(QFileInfo::exists(entry)) << "its own menu entry goes";
    for (const char* said : {"Removed the menu entry", "has no list of installed files",
                             "so no file in it was removed",
                             "install it again into that folder and then uninstall it"}) {
        EXPECT_TRUE(output.contains(QLatin1String(said))) << said << "\n" << output.toStdString();
    }

    // As it says: installing again mends it, and then it uninstalls.
    ASSERT_EQ(install({QStringLiteral("--binary"), program}), 0) << output.toStdString();
    EXPECT_EQ(install({QStringLiteral("--check")}), 0) << output.toStdString();
    EXPECT_EQ(install({QStringLiteral("--uninstall")}), 0) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(own));
}

TEST_F(InstallScriptTest, AnInstallIntoAFolderWithOtherFilesSaysItCannotUpdateItself) {
    const QString shared = dir.filePath(QStringLiteral("local"));
    QDir().mkpath(shared + QStringLiteral("/bin"));
    QFile pip(shared + QStringLiteral("/bin/pip"));
    ASSERT_TRUE(pip.open(QIODevice::WriteOnly));
    pip.close();
    ASSERT_EQ(install({QStringLiteral("--prefix"), shared, QStringLiteral("--binary"), program}), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("holds files Tavelin did not install, such as "
                                               "bin/pip: this copy cannot update itself")))
        << output.toStdString();
}

TEST_F(InstallScriptTest, ABuildThatLeavesNoListOfInstalledFilesFailsLoudly) {
    // Stand-ins: every package is there, and cmake "installs" the program, with or without
    // its list of what it installed.
    const QString build = dir.filePath(QStringLiteral("build"));
    const QString prefix = dir.filePath(QStringLiteral("opt/Tavelin"));
    QDir().mkpath(build);
    ASSERT_TRUE(QFile(build + QStringLiteral("/CMakeCache.txt")).open(QIODevice::WriteOnly));
    const auto tool = [&](const char* name, const QByteArray& body) {
        QFile file(tools + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    };
    tool("dpkg-query", "echo 'install ok installed'\n");
    tool("cmake", R"(
[ "$1" = --install ] || exit 0
mkdir -p "$4/bin" && cp "$TAVELIN_PROGRAM" "$4/bin/tavelin" || exit 1
[ -z "$TAVELIN_LIST" ] || printf '%s/bin/tavelin\n' "$4" > "$2/install_manifest.txt"
)");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("TAVELIN_PROGRAM"), program);
    EXPECT_NE(
        install({QStringLiteral("--prefix"), prefix, QStringLiteral("--build-dir"), build}, extra),
        0);
    EXPECT_TRUE(output.contains(QStringLiteral("install_manifest.txt"))) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(prefix + u'/' + InstallManifest::fileName));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/applications")));

    extra.insert(QStringLiteral("TAVELIN_LIST"), QStringLiteral("1"));
    ASSERT_EQ(
        install({QStringLiteral("--prefix"), prefix + u'/', QStringLiteral("--build-dir"), build},
                extra),
        0)
        << output.toStdString();
    EXPECT_EQ(read(prefix + u'/' + InstallManifest::fileName).toStdString(), "bin/tavelin\n");
    EXPECT_EQ(InstallManifest::problemWith(prefix), std::nullopt);
}
