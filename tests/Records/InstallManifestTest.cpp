// The install script's list of files, and the rule that only a folder holding nothing else
// is Tavelin's own.

#include "Records/InstallManifest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavelin {
namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(InstallManifest, ParsesRelativePathsOnly) {
    EXPECT_EQ(InstallManifest::parse("bin/tavelin\nbin/tavelin-app\n"),
              (QStringList{QStringLiteral("bin/tavelin"), QStringLiteral("bin/tavelin-app")}));
    for (const char* bad : {"", "\n", "/etc/passwd\n", "bin/../../x\n", "./bin/tavelin\n",
                            "bin//tavelin\n", "bin/\x1b[2Jx\n", "bin/\xff\n"}) {
        EXPECT_FALSE(InstallManifest::parse(bad)) << bad;
    }
}

TEST(InstallManifest, OnlyAFolderWithNothingUnlistedIsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Tavelin"));
    write(folder + QStringLiteral("/bin/tavelin"), "program");
    write(folder + QStringLiteral("/bin/tavelin-app"), "program");
    EXPECT_TRUE(InstallManifest::problemWith(folder)) << "no list: not known to be Tavelin's";

    write(folder + u'/' + InstallManifest::fileName, "bin/tavelin\nbin/tavelin-app\n");
    EXPECT_EQ(InstallManifest::problemWith(folder), std::nullopt);

    // A shared prefix: other programs' files beside Tavelin's, hidden ones too, or a link
    // to a folder elsewhere.
    const struct {
        const char* name;
        std::function<void()> add;
        std::function<void()> undo;
    } extras[] = {
        {"a file of another program", [&] { write(folder + QStringLiteral("/bin/pip"), "other"); },
         [&] { QFile::remove(folder + QStringLiteral("/bin/pip")); }},
        {"a hidden folder", [&] { write(folder + QStringLiteral("/.cache/x"), "other"); },
         [&] { QDir(folder + QStringLiteral("/.cache")).removeRecursively(); }},
        {"an empty folder", [&] { QDir().mkpath(folder + QStringLiteral("/share")); },
         [&] { QDir(folder).rmdir(QStringLiteral("share")); }},
        {"a link to a folder",
         [&] { QFile::link(dir.path(), folder + QStringLiteral("/bin/more")); },
         [&] { QFile::remove(folder + QStringLiteral("/bin/more")); }},
    };
    for (const auto& extra : extras) {
        extra.add();
        EXPECT_TRUE(InstallManifest::problemWith(folder)) << extra.name;
        extra.undo();
        EXPECT_EQ(InstallManifest::problemWith(folder), std::nullopt) << extra.name;
    }
}

} // namespace
} // namespace tavelin
