// "Tavelin's own folder" is decided by the program (before it offers an update), by the
// update helper (before it replaces the folder) and by the install script (when it installs
// and uninstalls). One table of folders, and all three must give the same answer for each.

#include "Records/InstallManifest.h"
#include "Records/UpdateChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavelin {
namespace {

enum class Verdict { own, noList, unreadableList, unlistedEntry };

std::string text(Verdict verdict) {
    switch (verdict) {
    case Verdict::own:
        return "own";
    case Verdict::noList:
        return "no list";
    case Verdict::unreadableList:
        return "unreadable list";
    case Verdict::unlistedEntry:
        return "unlisted entry";
    }
    return "?";
}

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// A list of exactly `size` bytes that names `listed` and files that are not there.
QByteArray listOfSize(const QByteArray& listed, qsizetype size) {
    QByteArray list = listed;
    for (int i = 0; list.size() + 20 <= size; ++i) {
        list += QStringLiteral("share/none-%1\n").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
    }
    list += QByteArray(size - list.size() - 1, 'x') + '\n';
    return list;
}

class OwnFolderRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        helper = dir.filePath(QStringLiteral("tvl-update.sh"));
        put(helper, UpdateChecker::helperScript().toUtf8());
    }

    static int run(const QString& program, const QStringList& arguments, QString* output) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    }

    static Verdict program(const QString& folder) {
        const std::optional<InstallManifest::Problem> problem =
            InstallManifest::problemWith(folder);
        if (!problem) {
            return Verdict::own;
        }
        switch (*problem) {
        case InstallManifest::Problem::noList:
            return Verdict::noList;
        case InstallManifest::Problem::unreadableList:
            return Verdict::unreadableList;
        case InstallManifest::Problem::unlistedEntry:
            return Verdict::unlistedEntry;
        }
        return Verdict{-1};
    }

    /// The helper's answer is yes or no.
    bool helperSaysOwn(const QString& folder) const {
        QString output;
        const int status =
            run(QStringLiteral("/bin/bash"), {helper, QStringLiteral("--check"), folder}, &output);
        EXPECT_TRUE(status == 0 || status == 1) << status << output.toStdString();
        return status == 0;
    }

    /// The install script says why not in words.
    static Verdict installScript(const QString& folder, QString* output) {
        const int status = run(QStringLiteral("/bin/sh"),
                               {QStringLiteral(TAVELIN_TESTS_DIR "/../scripts/install"),
                                QStringLiteral("--check"), QStringLiteral("--prefix"), folder},
                               output);
        if (status == 0) {
            return Verdict::own;
        }
        if (status == 1 && output->contains(QStringLiteral("has no list"))) {
            return Verdict::noList;
        }
        if (status == 1 && output->contains(QStringLiteral("that cannot be read"))) {
            return Verdict::unreadableList;
        }
        if (status == 1 && output->contains(QStringLiteral("did not install"))) {
            return Verdict::unlistedEntry;
        }
        return Verdict{-1};
    }

    QTemporaryDir dir;
    QString helper;
};

TEST_F(OwnFolderRuleTest, TheProgramTheHelperAndTheInstallScriptAgree) {
    const QByteArray listed = "bin/tavelin\nbin/tavelin-app\nshare/doc/notes\n";
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> make; // after the listed files are there
        Verdict verdict;
    };
    const auto list = [](const QByteArray& bytes) {
        return [bytes](const QString& folder) {
            put(folder + QStringLiteral("/.tavelin-files"), bytes);
        };
    };
    const auto listAnd = [listed](const QString& path, const QByteArray& bytes = "other") {
        return [listed, path, bytes](const QString& folder) {
            put(folder + QStringLiteral("/.tavelin-files"), listed);
            put(folder + u'/' + path, bytes);
        };
    };
    const std::vector<Case> cases{
        {"list present", list(listed), Verdict::own},
        {"list present, blank lines and no final line break",
         list("\nbin/tavelin\n\nbin/tavelin-app\nshare/doc/notes"), Verdict::own},
        {"list names files that are not there", list(listed + "bin/gone\n"), Verdict::own},
        {"names in other scripts, a line separator among them",
         [&](const QString& folder) {
             put(folder + QStringLiteral("/share/é ü\u2028x"), "ours");
             list(listed + "share/é ü\u2028x\n")(folder);
         },
         Verdict::own},
        {"a listed link",
         [&](const QString& folder) {
             QFile::link(QStringLiteral("tavelin"), folder + QStringLiteral("/bin/tv"));
             list(listed + "bin/tv\n")(folder);
         },
         Verdict::own},
        {"list at the cap", list(listOfSize(listed, InstallManifest::maxBytes)), Verdict::own},
        {"list missing", [](const QString&) {}, Verdict::noList},
        {"list over the cap", list(listOfSize(listed, InstallManifest::maxBytes + 1)),
         Verdict::unreadableList},
        {"invalid UTF-8", list(listed + "bin/\xff\n"), Verdict::unreadableList},
        {"an encoded surrogate", list(listed + "bin/\xed\xa0\x80\n"), Verdict::unreadableList},
        {"an overlong encoding", list(listed + "bin/\xc0\xaf\n"), Verdict::unreadableList},
        {"past the last code point", list(listed + "bin/\xf4\x90\x80\x80\n"),
         Verdict::unreadableList},
        {"an escape character", list(listed + "bin/\x1b[2Jx\n"), Verdict::unreadableList},
        {"a carriage return", list("bin/tavelin\r\nbin/tavelin-app\nshare/doc/notes\n"),
         Verdict::unreadableList},
        {"a zero byte", list(listed + QByteArray("bin/x\0y\n", 8)), Verdict::unreadableList},
        {"a C1 control character", list(listed + "bin/\xc2\x85x\n"), Verdict::unreadableList},
        {"an absolute path", list(listed + "/etc/passwd\n"), Verdict::unreadableList},
        {"a path out of the folder", list(listed + "bin/../../x\n"), Verdict::unreadableList},
        {"an empty list", list("\n\n"), Verdict::unreadableList},
        {"the list is a link",
         [&](const QString& folder) {
             put(folder + QStringLiteral("-list"), listed);
             QFile::link(folder + QStringLiteral("-list"),
                         folder + QStringLiteral("/.tavelin-files"));
         },
         Verdict::unreadableList},
        {"the list is a folder",
         [](const QString& folder) {
             QDir().mkpath(folder + QStringLiteral("/.tavelin-files/bin"));
         },
         Verdict::unreadableList},
        {"a stray file", listAnd(QStringLiteral("bin/pip")), Verdict::unlistedEntry},
        {"a hidden file", listAnd(QStringLiteral(".cache/x")), Verdict::unlistedEntry},
        {"a name with a line break", listAnd(QStringLiteral("x\nf bin/tavelin")),
         Verdict::unlistedEntry},
        {"an empty folder",
         [&](const QString& folder) {
             list(listed)(folder);
             QDir().mkpath(folder + QStringLiteral("/share/empty"));
         },
         Verdict::unlistedEntry},
        {"a link to a folder elsewhere",
         [&](const QString& folder) {
             list(listed)(folder);
             QFile::link(dir.path(), folder + QStringLiteral("/bin/more"));
         },
         Verdict::unlistedEntry},
        {"a listed name that is a folder",
         [&](const QString& folder) {
             list(listed + "share/doc\n")(folder);
             put(folder + QStringLiteral("/share/doc/extra"), "other");
         },
         Verdict::unlistedEntry},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QStringLiteral("case %1/Tavelin").arg(index++));
        for (const char* file : {"bin/tavelin", "bin/tavelin-app", "share/doc/notes"}) {
            put(folder + u'/' + QLatin1String(file), "ours");
        }
        c.make(folder);
        QString output;
        EXPECT_EQ(text(program(folder)), text(c.verdict)) << c.name;
        EXPECT_EQ(helperSaysOwn(folder), c.verdict == Verdict::own) << c.name;
        EXPECT_EQ(text(installScript(folder, &output)), text(c.verdict))
            << c.name << ": " << output.toStdString();
    }
}

} // namespace
} // namespace tavelin
