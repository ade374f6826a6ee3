// The files the program keeps (usage statistics, battery history, diagnostic log, autostart
// entry) under a full disk, unreadable contents and links planted in their place.
#include "Platform/AutostartEntry.h"
#include "Platform/QSettingsStore.h"
#include "Records/BatteryHistory.h"
#include "Records/DiagnosticLog.h"
#include "Records/UsageStats.h"
#include "Settings/MemorySettingsStore.h"
#include "Support/FileSystemCalls.h"
#include "Support/LineAppender.h"
#include "Support/SafeFileWriter.h"
#include "support/LogLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tavelin {
namespace {

using UtcClock = std::chrono::system_clock;

QByteArray readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const std::string& path, const QByteArray& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    ASSERT_TRUE(out.good());
}

/// `count` lines of exactly `width` bytes each (the last byte a line feed).
QByteArray lines(int count, int width, char fill) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += QByteArray(width - 1, fill) + '\n';
    }
    return out;
}

BatteryState keptReading(int left, int right) {
    BatteryState state;
    state.left = left;
    state.right = right;
    return state;
}

/// A private folder with every kept file, the diagnostic log switched on and the data and
/// log folders pointed into it.
class KeptFiles {
public:
    explicit KeptFiles(std::filesystem::path root) : root_(std::move(root)) {
        store_ = std::make_shared<MemorySettingsStore>();
        store_->setValue(DiagnosticLog::defaultsKey, true);
        SettingsStore::setStandard(store_);
        DiagnosticLog::setDirectoryOverride(logs());
    }
    ~KeptFiles() {
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    std::filesystem::path data() const { return root_ / "data"; }
    std::filesystem::path logs() const { return root_ / "logs"; }
    std::filesystem::path config() const { return root_ / "config"; }

    std::string usage() const { return (data() / "usage-stats.json").string(); }
    std::string history() const { return (data() / "battery-history.csv").string(); }
    std::string log() const { return (logs() / "diagnostic.log").string(); }
    std::string autostart() const { return (config() / "autostart" / "tavelin.desktop").string(); }
    std::string preferences() const { return (config() / "Tavelin" / "Tavelin.conf").string(); }
    std::vector<std::string> all() const {
        return {usage(), history(), log(), autostart(), preferences()};
    }

    std::unique_ptr<UsageStats> usageStats() const {
        const auto folder = data();
        return std::make_unique<UsageStats>([folder] { return folder; }, [] { return now(); },
                                            QTimeZone::utc());
    }
    /// A small cap, so the next reading trims the history first.
    std::unique_ptr<BatteryHistory> batteryHistory() const {
        const auto folder = data();
        return std::make_unique<BatteryHistory>([folder] { return folder; }, 1024,
                                                [] { return now(); });
    }
    AutostartEntry autostartEntry() const {
        return AutostartEntry(QString::fromStdString(config().string()),
                              QStringLiteral("/opt/tavelin/bin/tavelin"));
    }

    /// Every file written by each of its owners once.
    std::map<std::string, std::optional<QString>> touchEveryFile() const {
        std::map<std::string, std::optional<QString>> errors;
        usageStats()->countAutoPause();
        batteryHistory()->record(keptReading(55, 56)); // destruction waits for the file work
        DiagnosticLog::writeMessage(QStringLiteral("test"), QStringLiteral("one more line"));
        DiagnosticLog::flush();
        errors[autostart()] = autostartEntry().setEnabled(true);
        {
            QSettingsStore store(QString::fromStdString(preferences()));
            store.setValue(QStringLiteral("lowBatteryNotifications"), false);
            errors[preferences()] =
                store.save() ? std::nullopt : std::optional(QStringLiteral("not saved"));
        }
        // The lines about what failed are written before the disk changes again.
        DiagnosticLog::flush();
        return errors;
    }

    static UtcClock::time_point now() {
        return UtcClock::time_point(std::chrono::seconds(1700000000));
    }

private:
    std::filesystem::path root_;
    std::shared_ptr<MemorySettingsStore> store_;
};

// Contents sized in whole pages of 4096 bytes: on a full tmpfs, any byte more needs a page
// that is not there, so every write really fails.
std::map<std::string, QByteArray> fillKeptFiles(const KeptFiles& files) {
    const QByteArray usage =
        R"({"months":{"2026-01":{"autoPauses":7,"secondsByMode":{"off":60},"secondsInEar":60}},)"
        R"("version":1})";
    std::map<std::string, QByteArray> contents{
        {files.usage(), usage},
        {files.history(), lines(128, 32, 'h')}, // past the cap of 1024
        {files.log(), lines(64, 64, 'l')},
        {files.autostart(), "[Desktop Entry]\nType=Application\nExec=/old/tavelin\n"},
        {files.preferences(), "[General]\ndiagnosticLog=true\nhotKeyEnabled=false\n"},
    };
    for (const auto& [path, bytes] : contents) {
        writeAll(path, bytes);
    }
    return contents;
}

void expectUnchanged(const std::map<std::string, QByteArray>& before) {
    for (const auto& [path, bytes] : before) {
        EXPECT_EQ(readAll(path), bytes) << path;
    }
}

/// Writes that fail as on a full disk, after letting `allowed` bytes through in all.
class InjectedFullDisk {
public:
    explicit InjectedFullDisk(std::size_t allowed) {
        // The writers work on threads of their own: the count is shared under a lock.
        struct Budget {
            std::mutex mutex;
            std::size_t left;
        };
        auto budget = std::make_shared<Budget>();
        budget->left = allowed;
        FileSystemCalls calls = FileSystemCalls::system();
        const auto systemWrite = calls.write;
        calls.write = [budget, systemWrite](int fd, const void* data, std::size_t size) -> ssize_t {
            std::lock_guard lock(budget->mutex);
            if (budget->left == 0) {
                errno = ENOSPC;
                return -1;
            }
            const std::size_t now = std::min(size, budget->left);
            budget->left -= now;
            return systemWrite(fd, data, now);
        };
        FileSystemCalls::replace(calls);
    }
    ~InjectedFullDisk() { FileSystemCalls::replace(std::nullopt); }
    InjectedFullDisk(const InjectedFullDisk&) = delete;
    InjectedFullDisk& operator=(const InjectedFullDisk&) = delete;
};

/// A tmpfs of 64 KB at a private folder; unmounted at the end.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& at) : at_(at) {
        std::filesystem::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return mounted_; }

    /// Takes every free byte.
    void fill() const {
        const std::string path = at_ + "/filler";
        std::ofstream out(path, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), block.size()) && out.flush()) {
        }
        out.close();
        // The last partial block may have gone in: top the rest up byte by byte.
        std::ofstream more(path, std::ios::binary | std::ios::app);
        while (more.put('f') && more.flush()) {
        }
    }

private:
    std::string at_;
    bool mounted_ = false;
};

class KeptFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    std::filesystem::path root() const { return temp.path().toStdString(); }
    QTemporaryDir temp;
};

TEST_F(KeptFilesTest, AFullTmpfsLeavesEveryKeptFileAsItWas) {
    SmallTmpfs disk((root() / "disk").string());
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here; the injected full disk covers it";
    }
    KeptFiles files(root() / "disk");
    const auto before = fillKeptFiles(files);
    disk.fill();

    const auto errors = files.touchEveryFile();
    // The log lines about the failures cannot go into the full log either; only the files
    // matter here.
    expectUnchanged(before);
    EXPECT_NE(errors.at(files.autostart()), std::nullopt);
    EXPECT_NE(errors.at(files.preferences()), std::nullopt);
}

TEST_F(KeptFilesTest, AnInjectedFullDiskLeavesEveryKeptFileAsItWas) {
    // Each failing point of a write: nothing goes in, or part of the bytes before the disk
    // is full.
    for (const std::size_t allowed : {std::size_t{0}, std::size_t{1}, std::size_t{37}}) {
        SCOPED_TRACE(allowed);
        const auto folder = root() / std::to_string(allowed);
        KeptFiles files(folder);
        const auto before = fillKeptFiles(files);
        std::map<std::string, std::optional<QString>> errors;
        {
            InjectedFullDisk full(allowed);
            errors = files.touchEveryFile();
        }
        expectUnchanged(before);
        ASSERT_NE(errors.at(files.autostart()), std::nullopt);
        EXPECT_TRUE(errors.at(files.autostart())->contains(QStringLiteral("No space left")))
            << errors.at(files.autostart())->toStdString();
        EXPECT_NE(errors.at(files.preferences()), std::nullopt);
        // Nothing is left beside the files (but the preferences' working copy).
        for (const auto& folderPath : {files.data(), files.logs(), files.config() / "autostart",
                                       files.config() / "Tavelin"}) {
            for (const auto& entry : std::filesystem::directory_iterator(folderPath)) {
                EXPECT_TRUE(before.contains(entry.path().string()) ||
                            entry.path().filename() == ".Tavelin.conf.working")
                    << entry.path();
            }
        }

        // With space again, the next counts and lines go in after the old ones.
        files.touchEveryFile();
        const auto stats = UsageStats::decode(QByteArray(readAll(files.usage())));
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->months.at(QStringLiteral("2023-11")).autoPauses, 1);
        EXPECT_EQ(stats->months.at(QStringLiteral("2026-01")).autoPauses, 7);
        EXPECT_TRUE(readAll(files.log()).endsWith("] one more line\n"));
        const QSettings saved(QString::fromStdString(files.preferences()), QSettings::IniFormat);
        EXPECT_EQ(saved.value(QStringLiteral("hotKeyEnabled")), QStringLiteral("false"));
        EXPECT_EQ(saved.value(QStringLiteral("lowBatteryNotifications")), QStringLiteral("false"));
    }
}

TEST_F(KeptFilesTest, APreferenceThatCannotBeSavedIsLoggedAndSavedAtTheNextChange) {
    // The store is the one the log reads its switch from: logging the failure must not wait
    // on the store's own lock.
    KeptFiles files(root());
    const QString path = QString::fromStdString(files.preferences());
    writeAll(files.preferences(), "[General]\ndiagnosticLog=true\n");
    auto store = std::make_shared<QSettingsStore>(path);
    SettingsStore::setStandard(store);
    {
        InjectedFullDisk full(0);
        store->setValue(QStringLiteral("hotKeyEnabled"), true);
        EXPECT_FALSE(store->save());
        store->setValue(QStringLiteral("hotKeyEnabled"), false);
        EXPECT_FALSE(store->save());
        // The log writes on its own thread: its line about the failure is to meet the full
        // disk too, however late that thread runs.
        DiagnosticLog::flush();
    }
    EXPECT_EQ(readAll(files.preferences()), "[General]\ndiagnosticLog=true\n");
    store->setValue(QStringLiteral("lowBatteryNotifications"), true);
    EXPECT_TRUE(store->save());
    const QSettings saved(path, QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("hotKeyEnabled")).toBool(), false);
    EXPECT_EQ(saved.value(QStringLiteral("lowBatteryNotifications")).toBool(), true);
    DiagnosticLog::flush();
    // The line about the failure met the same full disk; the one about the recovery is kept.
    EXPECT_EQ(test::logLines(QStringLiteral("file")),
              QStringList{QStringLiteral("the preferences are saved again")});
    SettingsStore::setStandard(nullptr);
}

TEST(LineAppenderTest, AddsOnlyWholeLinesAndNeverJoinsACutOne) {
    QTemporaryDir temp;
    const std::string path = temp.filePath(QStringLiteral("lines")).toStdString();

    writeAll(path, "1,2\n17000000"); // cut by a crash
    EXPECT_EQ(LineAppender::append(path, "3,4\n"), std::nullopt);
    EXPECT_EQ(readAll(path), "1,2\n17000000\n3,4\n");

    {
        InjectedFullDisk full(2); // "5," goes in, then the disk is full
        EXPECT_NE(LineAppender::append(path, "5,6\n"), std::nullopt);
    }
    EXPECT_EQ(readAll(path), "1,2\n17000000\n3,4\n");

    const std::string fresh = temp.filePath(QStringLiteral("new")).toStdString();
    EXPECT_EQ(LineAppender::append(fresh, "a\n"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SafeFileWriterTest, KeepsTheModeOfTheFileItReplacesAndReportsEachFailingStep) {
    QTemporaryDir temp;
    const std::string path = temp.filePath(QStringLiteral("file")).toStdString();
    EXPECT_EQ(SafeFileWriter::write(path, "new"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(SafeFileWriter::write(path, "newer"), std::nullopt);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(readAll(path), "newer");

    // A failed flush to the disk counts like a failed write.
    FileSystemCalls calls = FileSystemCalls::system();
    calls.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    FileSystemCalls::replace(calls);
    const auto error = SafeFileWriter::write(path, "lost");
    FileSystemCalls::replace(std::nullopt);
    ASSERT_NE(error, std::nullopt);
    EXPECT_TRUE(error->contains(QStringLiteral("flush"))) << error->toStdString();
    EXPECT_EQ(readAll(path), "newer");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_NE(SafeFileWriter::write(
                  temp.filePath(QStringLiteral("no/such/folder/file")).toStdString(), "x"),
              std::nullopt);
}

TEST_F(KeptFilesTest, UnreadableUsageFilesAreMovedAsideBeforeAFreshOneIsWritten) {
    const QByteArray valid =
        R"({"months":{"2026-01":{"autoPauses":7,"secondsByMode":{"off":60},"secondsInEar":60}},)"
        R"("version":1})";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"trailing NUL", valid + '\0'},
        {"count as text", QByteArray(valid).replace("\"autoPauses\":7", "\"autoPauses\":\"7\"")},
        {"newer version", QByteArray(valid).replace("\"version\":1", "\"version\":2")},
        {"malformed", valid.left(40)},
        {"empty", QByteArray()},
        {"too large", valid + QByteArray(UsageStats::maxFileBytes, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptFiles files(root() / c.name);
        writeAll(files.usage(), c.bytes);
        writeAll(files.usage() + ".unreadable", "an older unreadable file");

        auto stats = files.usageStats();
        EXPECT_EQ(stats->month(QStringLiteral("2026-01")), UsageStats::Month{});
        EXPECT_EQ(readAll(files.usage()), c.bytes); // loading never writes
        stats->countAutoPause();

        // The copy kept earlier stays; this one is kept beside it.
        EXPECT_EQ(readAll(files.usage() + ".unreadable"), "an older unreadable file");
        EXPECT_EQ(readAll(files.usage() + ".unreadable.2"), c.bytes);
        const auto fresh = UsageStats::decode(readAll(files.usage()));
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(fresh->months.size(), 1u);
        EXPECT_EQ(fresh->months.at(QStringLiteral("2023-11")).autoPauses, 1);
        DiagnosticLog::flush();
        EXPECT_TRUE(test::logLines(QStringLiteral("file"))
                        .contains(QStringLiteral("usage-stats.json could not be read; kept as "
                                                 "usage-stats.json.unreadable.2, counting "
                                                 "starts anew")));

        // Only once: the next save simply replaces the fresh file.
        stats->countAutoPause();
        EXPECT_EQ(readAll(files.usage() + ".unreadable.2"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(files.usage() + ".unreadable.3"));
    }
}

TEST_F(KeptFilesTest, EveryUnreadableUsageFileIsKeptAndNoneReplacesAnother) {
    KeptFiles files(root() / "home");
    const QByteArray broken[] = {"{first", "{second", "{third"};
    for (const QByteArray& bytes : broken) {
        writeAll(files.usage(), bytes);
        files.usageStats()->countAutoPause();
    }
    EXPECT_EQ(readAll(files.usage() + ".unreadable"), broken[0]);
    EXPECT_EQ(readAll(files.usage() + ".unreadable.2"), broken[1]);
    EXPECT_EQ(readAll(files.usage() + ".unreadable.3"), broken[2]);
    const auto fresh = UsageStats::decode(readAll(files.usage()));
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->months.at(QStringLiteral("2023-11")).autoPauses, 1);
}

/// Opens or reads of the usage statistics fail with `error` while `failing` is true.
class InjectedReadFailure {
public:
    enum class Call { open, read };
    InjectedReadFailure(Call call, int error) : failing_(std::make_shared<bool>(true)) {
        FileSystemCalls calls = FileSystemCalls::system();
        auto failing = failing_;
        const auto matches = [](const char* path) {
            return std::string_view(path).ends_with("usage-stats.json");
        };
        if (call == Call::open) {
            calls.open = [failing, error, matches, open = calls.open](const char* path, int flags) {
                if (*failing && matches(path)) {
                    errno = error;
                    return -1;
                }
                return open(path, flags);
            };
        } else {
            calls.pread = [failing, error, pread = calls.pread](int fd, void* data,
                                                                std::size_t size, off_t offset) {
                if (*failing) {
                    errno = error;
                    return ssize_t(-1);
                }
                return pread(fd, data, size, offset);
            };
        }
        FileSystemCalls::replace(calls);
    }
    ~InjectedReadFailure() { FileSystemCalls::replace(std::nullopt); }
    InjectedReadFailure(const InjectedReadFailure&) = delete;
    InjectedReadFailure& operator=(const InjectedReadFailure&) = delete;
    void stop() { *failing_ = false; }

private:
    std::shared_ptr<bool> failing_;
};

TEST_F(KeptFilesTest, AUsageFileThatCannotBeOpenedOrReadNowIsLeftAloneAndReadAgainLater) {
    const QByteArray valid =
        R"({"months":{"2023-10":{"autoPauses":7,"secondsByMode":{"off":60},"secondsInEar":60},)"
        R"("2023-11":{"autoPauses":2,"secondsByMode":{},"secondsInEar":0}},"version":1})";
    const struct {
        const char* name;
        InjectedReadFailure::Call call;
        int error;
    } cases[] = {
        {"no descriptor left", InjectedReadFailure::Call::open, EMFILE},
        {"open I/O error", InjectedReadFailure::Call::open, EIO},
        {"read I/O error", InjectedReadFailure::Call::read, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptFiles files(root() / c.name);
        writeAll(files.usage(), valid);
        InjectedReadFailure failure(c.call, c.error);
        auto stats = files.usageStats();
        EXPECT_EQ(stats->month(QStringLiteral("2023-10")), UsageStats::Month{});

        // Saves while it still cannot be read change nothing on the disk.
        stats->countAutoPause();
        stats->addInEar(600, ANCMode::cancellation);
        EXPECT_EQ(readAll(files.usage()), valid);
        EXPECT_FALSE(std::filesystem::exists(files.usage() + ".unreadable"));

        // Once it reads again, the counts made meanwhile join the months it holds.
        failure.stop();
        stats->countAutoPause();
        EXPECT_FALSE(std::filesystem::exists(files.usage() + ".unreadable"));
        const auto saved = UsageStats::decode(readAll(files.usage()));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->months.at(QStringLiteral("2023-10")).autoPauses, 7);
        const UsageStats::Month november = saved->months.at(QStringLiteral("2023-11"));
        EXPECT_EQ(november.autoPauses, 4);
        EXPECT_EQ(november.secondsInEar, 600);
        EXPECT_EQ(november.secondsByMode.at(QStringLiteral("cancellation")), 600);
        EXPECT_EQ(stats->month(QStringLiteral("2023-10")).autoPauses, 7);
    }
}

TEST_F(KeptFilesTest, HistoriesThatAreNoTextOrFarPastTheirBoundAreStillTrimmed) {
    const QByteArray line = "1700000000,50,50,,-\n"; // 20 bytes
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        QByteArray expected;
    };
    const Case cases[] = {
        {"an invalid byte",
         [&](const std::string& path) { writeAll(path, "1,\xff\xfe,2,,-\n" + line.repeated(9)); },
         line.repeated(5) + "1700000000,80,80,,-\n"},
        {"past the read bound",
         [&](const std::string& path) {
             // 65 MB of nothing (a hole), then ten lines: only the newest part is read.
             writeAll(path, QByteArray());
             ASSERT_EQ(::truncate(path.c_str(), 65LL * 1024 * 1024), 0);
             std::ofstream out(path, std::ios::binary | std::ios::app);
             const QByteArray tail = '\n' + line.repeated(10);
             out.write(tail.constData(), tail.size());
         },
         // The last 100 bytes hold five lines; the first, maybe cut, is dropped; two of
         // the four stay.
         line.repeated(2) + "1700000000,80,80,,-\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptFiles files(root() / c.name);
        c.make(files.history());
        {
            const auto folder = files.data();
            BatteryHistory history([folder] { return folder; }, 50,
                                   [] { return KeptFiles::now(); });
            history.record(keptReading(80, 80));
        }
        EXPECT_EQ(readAll(files.history()), c.expected);
    }
}

TEST_F(KeptFilesTest, ALinkInPlaceOfAKeptFileLeavesItsTargetUntouched) {
    KeptFiles files(root() / "home");
    const std::string victim = (root() / "victim").string();
    writeAll(victim, "precious\n");
    // The preferences are left out: a link there is the user's own arrangement and is
    // followed on purpose.
    const std::vector<std::string> linked{files.usage(), files.history(), files.log(),
                                          files.autostart()};
    for (const std::string& path : linked) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::create_symlink(victim, path);
    }
    // Over the history's cap too, so the trim is tried as well.
    writeAll(victim, "precious\n" + QByteArray(2000, 'p') + '\n');
    const QByteArray before = readAll(victim);

    const auto errors = files.touchEveryFile();
    // The statistics also refuse to read through the link: they start empty.
    EXPECT_EQ(files.usageStats()->month(QStringLiteral("2023-11")), UsageStats::Month{});

    EXPECT_EQ(readAll(victim), before);
    for (const std::string& path : linked) {
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << path;
    }
    ASSERT_NE(errors.at(files.autostart()), std::nullopt);
    EXPECT_TRUE(errors.at(files.autostart())->contains(QStringLiteral("symbolic link")));
}

TEST_F(KeptFilesTest, ALinkInPlaceOfTheDataOrLogFolderIsRefusedAndItsTargetKeepsItsMode) {
    KeptFiles files(root() / "home");
    // A folder everyone may write to, as /tmp is.
    const std::filesystem::path shared = root() / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::filesystem::create_directories(files.data().parent_path());
    std::filesystem::create_symlink(shared, files.data());
    std::filesystem::create_symlink(shared, files.logs());

    files.touchEveryFile();
    struct stat info {};
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 01777u);
    EXPECT_TRUE(std::filesystem::is_empty(shared)) << "nothing of ours is written there";
    EXPECT_TRUE(std::filesystem::is_symlink(files.data()));

    // With the log folder a real one again, the data folder's refusal is logged.
    std::filesystem::remove(files.logs());
    files.usageStats()->countAutoPause();
    DiagnosticLog::flush();
    EXPECT_TRUE(test::logLines(QStringLiteral("file"))
                    .contains(QStringLiteral("refused to use the folder %1: a symbolic link is "
                                             "in its place")
                                  .arg(QString::fromStdString(files.data().string()))));
    EXPECT_TRUE(std::filesystem::is_empty(shared));
}

TEST_F(KeptFilesTest, AnExistingFolderKeepsTheModeItHas) {
    KeptFiles files(root() / "home");
    std::filesystem::create_directories(files.data());
    ASSERT_EQ(::chmod(files.data().c_str(), 0755), 0);
    files.usageStats()->countAutoPause();
    struct stat info {};
    ASSERT_EQ(::stat(files.data().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(std::filesystem::exists(files.usage()));
}

TEST_F(KeptFilesTest, DataAndLogFoldersAreMadeForTheUserOnly) {
    KeptFiles files(root() / "home");
    files.touchEveryFile();
    for (const auto& folder : {files.data(), files.logs()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat info {};
    ASSERT_EQ(::stat(files.history().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
} // namespace tavelin
