#include "Records/InstallBlocker.h"
#include "Records/UpdateChecker.h"
#include "Records/UpdateFeed.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavelin {
namespace {

TEST(UpdateRules, IsNewerOrdersVersionsAndPreReleases) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2.0", "1.2.0-beta", true},
        {"1.2.0-beta", "1.2.0", false},
        {"1.2.0-beta.10", "1.2.0-beta.9", true},
        {"1.2.0-beta.9", "1.2.0-beta.10", false},
        {"1.2.0+7", "1.2.0", false},
        {"1.2.0-rc+7", "1.2.0-rc", true},
        {"1.2.0-", "1.2.0", false},
        {"1.2.0", "1.2.0-", true},
        {"2", "1.99.99", true},
        {"0.0.1", "0", true},
        {"2rc1", "1.9", true},
        {"1..2.", "1.2", false},
        {"v2.0", "1.0", false},           // a leading letter reads as 0
        {"1.0-Beta", "1.0-alpha", false}, // case-sensitive: capitals order first
        {"1.0-b", "1.0-a", true},
        {"99999999999999999999.1", "0.2", false}, // too large reads as 0
        {"1.\u0662", "1.1", false},               // digits of another script read as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateChecker::isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer)
            << c.a << " vs " << c.b;
    }
}

TEST(UpdateRules, FeedDecodesRequiredAndOptionalKeys) {
    const auto full = UpdateFeed::decode(R"({"version":"2.0","url":"https://h/x.tar.gz",
        "sha256":"ab","notes":{"en":"Hi"},"minOS":"14.2","firmware":{"FreeBuds Pro":"1.2"},
        "extra":5})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->version, QStringLiteral("2.0"));
    EXPECT_EQ(full->notes->at(QStringLiteral("en")), QStringLiteral("Hi"));
    EXPECT_EQ(*full->minOS, QStringLiteral("14.2"));
    EXPECT_EQ(full->firmware->at(QStringLiteral("FreeBuds Pro")), QStringLiteral("1.2"));

    struct Case {
        const char* json;
        bool decodes;
        bool hasNotes;
        bool hasMinOS;
    };
    const Case cases[] = {
        {R"({"version":"2","url":"u"})", false, false, false},            // no sha256
        {R"({"version":2,"url":"u","sha256":"s"})", false, false, false}, // not text
        {R"(["version"])", false, false, false},                          // not an object
        {R"({"version":"2","url":"u","sha256":"s","notes":"text"})", true, false, false},
        {R"({"version":"2","url":"u","sha256":"s","notes":{"en":1}})", true, false, false},
        {R"({"version":"2","url":"u","sha256":"s","notes":null,"minOS":14})", true, false, false},
        {R"({"version":"2","url":"u","sha256":"s","notes":{},"minOS":"x"})", true, true, true},
    };
    for (const Case& c : cases) {
        QString why;
        const auto feed = UpdateFeed::decode(QByteArray(c.json), &why);
        EXPECT_EQ(feed.has_value(), c.decodes) << c.json;
        if (feed) {
            EXPECT_EQ(feed->notes.has_value(), c.hasNotes) << c.json;
            EXPECT_EQ(feed->minOS.has_value(), c.hasMinOS) << c.json;
        } else {
            EXPECT_FALSE(why.isEmpty()) << c.json;
        }
    }
}

TEST(UpdateRules, IsSupportedComparesTheFirstThreeWholeNumbers) {
    struct Case {
        std::optional<const char*> minOS;
        std::array<qint64, 3> system;
        bool supported;
    };
    const Case cases[] = {
        {std::nullopt, {1, 0, 0}, true},
        {"14", {14, 0, 0}, true},
        {"14.2", {14, 1, 5}, false},
        {"15", {14, 7, 0}, false},
        {"abc", {1, 0, 0}, true},
        {"14a.2", {1, 9, 0}, false}, // 14a counts for nothing: the minimum is 2
        {"14a.2", {2, 0, 0}, true},
        {"14.2.1.9", {14, 2, 1}, true},
        {"+14..3", {14, 3, 0}, true},
        {"14.2", {14, 10, 0}, true},
    };
    for (const Case& c : cases) {
        UpdateFeed feed;
        if (c.minOS) {
            feed.minOS = QString::fromUtf8(*c.minOS);
        }
        EXPECT_EQ(feed.isSupported(c.system), c.supported) << c.minOS.value_or("(none)");
    }
}

TEST(UpdateRules, NotesFollowTheLanguageThenEnglish) {
    struct Case {
        std::map<QString, QString> notes;
        const char* language;
        std::optional<const char*> note;
    };
    const Case cases[] = {
        {{{"de", "Neu"}, {"en", "New"}}, "DE-at", "Neu"},
        {{{"pt", "Novo"}, {"en", "New"}}, "pt_BR", "Novo"},
        {{{"en", "  New\n"}}, "fr", "New"},
        {{{"fr", " \n"}, {"en", "New"}}, "fr", std::nullopt}, // blank: no fallback
        {{{"fr", "Neuf"}}, "de", std::nullopt},
        {{}, "en", std::nullopt},
        {{{"", "Root"}, {"en", "New"}}, "--", "Root"},
    };
    for (const Case& c : cases) {
        UpdateFeed feed;
        feed.notes = c.notes;
        const auto note = feed.note(QString::fromUtf8(c.language));
        if (c.note) {
            EXPECT_EQ(note, QString::fromUtf8(*c.note)) << c.language;
        } else {
            EXPECT_FALSE(note) << c.language;
        }
    }
    EXPECT_FALSE(UpdateFeed{}.note(QStringLiteral("en"))) << "no table";
}

TEST(UpdateRules, NewerFirmwareMatchesModelsWithoutCaseAndTrimsBlanks) {
    const std::map<QString, QString> table{
        {QStringLiteral("FreeBuds Pro 3"), QStringLiteral(" 2.0.1\t")},
        {QStringLiteral("FreeClip"), QStringLiteral("")}};
    struct Case {
        std::optional<const char*> model;
        std::optional<const char*> current;
        std::optional<const char*> newer;
    };
    const Case cases[] = {
        {"freebuds pro 3", "1.9.0", "2.0.1"},
        {"  FreeBuds Pro 3\t", " 1.9.0 ", "2.0.1"},
        {"FreeBuds Pro 3", "2.0.1", std::nullopt},
        {"FreeBuds Pro 3", " ", std::nullopt},
        {"FreeBuds Pro 3", std::nullopt, std::nullopt},
        {std::nullopt, "1.0", std::nullopt},
        {"FreeBuds Pro 3\n", "1.0", std::nullopt}, // line breaks are not trimmed
        {"FreeClip", "1.0", std::nullopt},         // blank table value
        {"Unknown", "1.0", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto text = [](std::optional<const char*> value) {
            return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
        };
        EXPECT_EQ(UpdateChecker::newerFirmware(table, text(c.model), text(c.current)),
                  text(c.newer))
            << c.model.value_or("(none)") << " / " << c.current.value_or("(none)");
    }
}

TEST(UpdateRules, InstallBlockerFollowsTheProgramFolderAndItsParent) {
    const QString home = QStringLiteral("/home/ann");
    struct Case {
        const char* folder;
        bool writable;
        std::optional<InstallBlocker> blocker;
    };
    const Case cases[] = {
        {"/home/ann/.local/opt/Tavelin", true, std::nullopt},
        {"/home/ann/.local/opt/Tavelin", false, InstallBlocker::noWriteAccess},
        {"/opt/Tavelin", false, InstallBlocker::noWriteAccess},
        {"/opt/Tavelin", true, std::nullopt},
        {"/home/ann/Downloads/Tavelin", true, std::nullopt},
        {"/media/stick/Tavelin", false, InstallBlocker::notInApplications},
        {"/opt/vendor/Tavelin", false, InstallBlocker::notInApplications},
        {"/Tavelin", false, InstallBlocker::notInApplications},
        {"", true, InstallBlocker::notAnApp},
        {"relative/Tavelin", true, InstallBlocker::notAnApp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installBlocker(QString::fromUtf8(c.folder), c.writable, home), c.blocker)
            << c.folder << (c.writable ? " writable" : " read-only");
    }
}

TEST(UpdateRules, MessagesForErrors) {
    const QString host = QStringLiteral("updates.example.org");
    EXPECT_EQ(UpdateChecker::message(UpdateError::networkBlock(QStringLiteral("TLS")), host),
              QStringLiteral("This network blocks updates.example.org; try another network."));
    EXPECT_EQ(UpdateChecker::message(UpdateError::checksumMismatch(), host),
              QStringLiteral(
                  "The downloaded installer did not match its checksum, so it was discarded."));
    EXPECT_EQ(UpdateChecker::message(UpdateError::other(QStringLiteral("host not found")), host),
              QStringLiteral("Host not found."));
    EXPECT_TRUE(UpdateChecker::isNetworkBlock(UpdateError::networkBlock({})));
    EXPECT_FALSE(UpdateChecker::isNetworkBlock(UpdateError::other({})));
}

TEST(UpdateRules, Sha256ReadsInChunks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(UpdateChecker::sha256(write(QStringLiteral("empty"), {})),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // One whole read of exactly the chunk size, then an empty one.
    const QByteArray chunk(UpdateChecker::readSize, 'a');
    EXPECT_EQ(
        UpdateChecker::sha256(write(QStringLiteral("chunk"), chunk)),
        QString::fromLatin1(QCryptographicHash::hash(chunk, QCryptographicHash::Sha256).toHex()));
    QString why;
    EXPECT_FALSE(UpdateChecker::sha256(dir.filePath(QStringLiteral("missing")), &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
} // namespace tavelin
