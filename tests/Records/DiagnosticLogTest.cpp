#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"
#include "Settings/MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class DiagnosticLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<MemorySettingsStore>();
        SettingsStore::setStandard(store);
        DiagnosticLog::setDirectoryOverride(folder().toStdString());
    }
    void TearDown() override {
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        DiagnosticLog::setAccessibilityCheck({});
        SettingsStore::setStandard(nullptr);
    }
    QString folder() const { return dir.path() + QStringLiteral("/logs/Tavelin"); }
    QString path(const char* name) const { return folder() + QLatin1Char('/') + name; }
    /// The lines without their time stamps.
    QStringList lines() const {
        QStringList out;
        for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
            out << line.mid(24);
        }
        return out;
    }
    void writeFile(const char* name, const QByteArray& content) const {
        QDir().mkpath(folder());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySettingsStore> store;
};

} // namespace

TEST_F(DiagnosticLogTest, OffByDefaultAndMessagesNeverBuilt) {
    EXPECT_FALSE(DiagnosticLog::isEnabled());
    bool built = false;
    DiagnosticLog::write(QStringLiteral("status"), [&] {
        built = true;
        return QStringLiteral("x");
    });
    DiagnosticLog::startSession(QStringLiteral("app started"));
    DiagnosticLog::flush();
    EXPECT_FALSE(built);
    EXPECT_FALSE(QFile::exists(path("diagnostic.log")));
    EXPECT_EQ(DiagnosticLog::contents(), QString());
}

TEST_F(DiagnosticLogTest, LineFormatAndSessions) {
    DiagnosticLog::setAccessibilityCheck([] { return true; });
    DiagnosticLog::setEnabled(true);
    DiagnosticLog::write(QStringLiteral("status"), [] { return QStringLiteral("a -> b"); });
    DiagnosticLog::setEnabled(false);
    DiagnosticLog::write(QStringLiteral("status"), [] { return QStringLiteral("after"); });

    const QString text = DiagnosticLog::contents();
    const QStringList raw = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(raw.size(), 4);
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[session\] turned on · Tavelin )"
                       R"(\S+ · .+ · .+ · locale \S+$)"));
    EXPECT_TRUE(stamp.match(raw[0]).hasMatch()) << raw[0].toStdString();
    EXPECT_EQ(lines().mid(1), (QStringList{"[session] Accessibility allowed: true",
                                           "[status] a -> b", "[log] turned off"}));
    EXPECT_FALSE(store->boolValue(DiagnosticLog::defaultsKey, true));
}

TEST_F(DiagnosticLogTest, ControlCharactersInValuesCannotForgeLines) {
    store->setValue(DiagnosticLog::defaultsKey, true);
    DiagnosticLog::write(QStringLiteral("earbuds"), [] {
        return QStringLiteral("model X\n2026-01-01 00:00:00.000 [session] forged\tend\x1b");
    });
    DiagnosticLog::write(QStringLiteral("earbuds"), [] { return QStringLiteral("plain · text"); });
    EXPECT_EQ(lines(), (QStringList{"[earbuds] model X\\n2026-01-01 00:00:00.000 [session] "
                                    "forged\\tend\\u001b",
                                    "[earbuds] plain · text"}));
}

TEST_F(DiagnosticLogTest, RotatesOnlyAboveTheLimit) {
    store->setValue(DiagnosticLog::defaultsKey, true);
    writeFile("diagnostic.1.log", "old generation\n");
    writeFile("diagnostic.log", QByteArray(DiagnosticLog::rotationLimit, 'a'));
    DiagnosticLog::write(QStringLiteral("t"), [] { return QStringLiteral("at the limit"); });
    DiagnosticLog::flush();
    EXPECT_GT(QFile(path("diagnostic.log")).size(), DiagnosticLog::rotationLimit);
    EXPECT_EQ(QFile(path("diagnostic.1.log")).size(), 15);

    DiagnosticLog::write(QStringLiteral("t"), [] { return QStringLiteral("above it"); });
    DiagnosticLog::flush();
    EXPECT_GT(QFile(path("diagnostic.1.log")).size(), DiagnosticLog::rotationLimit);
    EXPECT_EQ(lines().last(), QStringLiteral("[t] above it"));
    QFile current(path("diagnostic.log"));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_TRUE(current.readAll().endsWith("[t] above it\n"));
    EXPECT_LT(current.size(), 100);
}

TEST_F(DiagnosticLogTest, ContentsAndClear) {
    writeFile("diagnostic.log", "new\n");
    EXPECT_EQ(DiagnosticLog::contents(), QStringLiteral("new\n"));
    writeFile("diagnostic.1.log", "old\n");
    EXPECT_EQ(DiagnosticLog::contents(), QStringLiteral("old\nnew\n"));

    store->setValue(DiagnosticLog::defaultsKey, true);
    DiagnosticLog::clear();
    EXPECT_EQ(DiagnosticLog::contents(), QString());
    DiagnosticLog::write(QStringLiteral("t"), [] { return QStringLiteral("only"); });
    EXPECT_EQ(lines(), QStringList{"[t] only"});
}

TEST_F(DiagnosticLogTest, UnwritableFolderLosesTheLineQuietly) {
    store->setValue(DiagnosticLog::defaultsKey, true);
    writeFile("blocker", "a file where a folder should be");
    DiagnosticLog::setDirectoryOverride((folder() + QStringLiteral("/blocker/sub")).toStdString());
    DiagnosticLog::write(QStringLiteral("t"), [] { return QStringLiteral("lost"); });
    EXPECT_EQ(DiagnosticLog::contents(), QString());
}

TEST(LogFormat, Values) {
    using namespace std::chrono;
    EXPECT_EQ(LogFormat::hexByte(0x05), QStringLiteral("05"));
    EXPECT_EQ(LogFormat::hexByte(0xAB), QStringLiteral("ab"));
    EXPECT_EQ(LogFormat::optionalBoolean(std::nullopt), QStringLiteral("unknown"));
    EXPECT_EQ(LogFormat::optionalBoolean(false), QStringLiteral("false"));
    EXPECT_EQ(QLatin1Char('[') + LogFormat::list({}) + QLatin1Char(']'), QStringLiteral("[]"));
    EXPECT_EQ(LogFormat::list({"a", "b"}), QStringLiteral("a, b"));
    EXPECT_EQ(LogFormat::channelList({3, 1}), QStringLiteral("[3, 1]"));
    const system_clock::time_point when = sys_days{2026y / 12 / 16} + 13h + 5min + 9s + 700ms;
    EXPECT_EQ(LogFormat::utcTime(when), QStringLiteral("2026-12-16 13:05:09 +0000"));
}

TEST(LogFormat, EscapesEveryCharacterThatCouldForgeOrReorderALine) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("plain text, é and 中"), QStringLiteral("plain text, é and 中")},
        {QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\nb\\rc\\td")},
        {QStringLiteral("\x1b[2J"), QStringLiteral("\\u001b[2J")},
        {QStringLiteral("\u0085 \u2028 \u2029"), QStringLiteral("\\u0085 \\u2028 \\u2029")},
        // Embeddings and overrides, then isolates; their neighbours stay as they are.
        {QStringLiteral("\u2029\u202A\u202B\u202C\u202D\u202E\u202F"),
         QStringLiteral("\\u2029\\u202a\\u202b\\u202c\\u202d\\u202e\u202F")},
        {QStringLiteral("\u2065\u2066\u2067\u2068\u2069\u206A"),
         QStringLiteral("\u2065\\u2066\\u2067\\u2068\\u2069\u206A")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogFormat::escaped(c.in), c.out) << c.in.toStdString();
    }
}

TEST(LogFormat, CutsOutsideValuesAtTheLimitWithAMarker) {
    const QString limit(LogFormat::outsideLimit, u'x');
    EXPECT_EQ(LogFormat::outside(limit), limit);
    EXPECT_EQ(LogFormat::outside(limit + u'y'), limit + QStringLiteral("\u2026[cut]"));
    EXPECT_EQ(LogFormat::outside(QString(100000, u'z')).size(),
              LogFormat::outsideLimit + LogFormat::cutMarker.size());
    // A character outside the basic plane is not split in half at the cut.
    const QString pair = QString(LogFormat::outsideLimit - 1, u'x') + QStringLiteral("😀tail");
    EXPECT_EQ(LogFormat::outside(pair),
              QString(LogFormat::outsideLimit - 1, u'x') + LogFormat::cutMarker);
}
