#include "Client/SettingsBackupFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>

#include <variant>

using namespace tavelin;

namespace {

QByteArray contents(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.native()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path.native()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// The names in a folder, temporary files included.
QStringList names(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(SettingsBackupFile, ReadingRefusesWhatCannotBeASettingsFile) {
    QTemporaryDir dir;
    const QString notFile = QStringLiteral("This is not a Tavelin settings file.");
    const std::filesystem::path big = dir.filePath("big.json").toStdString();
    put(big, QByteArray(3 * SettingsBackup::maxFileBytes, ' '));
    const std::filesystem::path link = dir.filePath("link.json").toStdString();
    std::filesystem::create_symlink(big, link);
    for (const auto& path : {big, link}) {
        const auto read = SettingsBackupFile::read(path);
        ASSERT_TRUE(std::holds_alternative<QString>(read));
        EXPECT_EQ(std::get<QString>(read), notFile);
    }

    const auto missing = SettingsBackupFile::read(dir.filePath("none.json").toStdString());
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    EXPECT_TRUE(std::get<QString>(missing).startsWith("The settings file could not be read: "));
    EXPECT_TRUE(std::get<QString>(missing).endsWith("No such file or directory"));
}

TEST(SettingsBackupFile, WritingReplacesTheWholeFileAndKeepsItsPermissions) {
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("Tavelin settings.json").toStdString();
    put(path, QByteArray(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_EQ(SettingsBackupFile::write(path, "{}\n"), std::nullopt);
    EXPECT_EQ(contents(path), "{}\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(names(dir), QStringList{"Tavelin settings.json"}); // no temporary file left

    const auto error = SettingsBackupFile::write(dir.filePath("gone/x.json").toStdString(), "{}");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("The settings file could not be saved: "))
        << error->toStdString();
}

TEST(SettingsBackupFile, AFullDiskKeepsTheOldFile) {
    QTemporaryDir dir;
    if (::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{dir.path().toLocal8Bit()};

    const std::filesystem::path path = dir.filePath("settings.json").toStdString();
    const QByteArray old = "{\"old\": true}\n";
    put(path, old);
    QFile fill(dir.filePath("fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    while (fill.write(QByteArray(1024, 'f')) == 1024 && fill.flush()) {
    }
    fill.close();

    const auto error = SettingsBackupFile::write(path, QByteArray(16 * 1024, 'n'));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("There is not enough space to save the settings file."))
        << error->toStdString();
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(names(dir), (QStringList{"fill", "settings.json"}));
}
