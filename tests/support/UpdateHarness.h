#pragma once

#include "FakeUpdateServer.h"
#include "LogLines.h"
#include "Records/DiagnosticLog.h"
#include "Records/UpdateChecker.h"
#include "Records/UpdateSignature.h"
#include "Settings/MemorySettingsStore.h"
#include "VirtualClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sodium.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace tavelin {

inline void PrintTo(const UpdateState& state, std::ostream* out) {
    *out << name(state.kind).toStdString();
    if (!state.text.isEmpty()) {
        *out << "(" << state.text.toStdString() << ")";
    }
}

} // namespace tavelin

namespace tavelin::test {

/// An update checker over a fake server on the virtual clock, with the diagnostic log on in
/// a folder of its own, a key pair made for the test, and every way out of the process
/// (opening files, starting the helper, quitting) written down instead of done.
class UpdateHarness : public ::testing::Test {
public:
    static inline const QString host = QStringLiteral("updates.example.org");
    static inline const QString archivePath = QStringLiteral("/releases/Tavelin-2.0.0.tar.gz");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_GE(sodium_init(), 0);
        publicKey.resize(UpdateSignature::publicKeyBytes);
        secretKey.resize(UpdateSignature::secretKeyBytes);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
        QDir().mkpath(temporary());
        downloads = dir.filePath(QStringLiteral("Downloads"));
        QDir().mkpath(downloads);
        SettingsStore::setStandard(settings);
        settings->setValue(DiagnosticLog::defaultsKey, true);
        DiagnosticLog::setDirectoryOverride(
            std::filesystem::path(dir.filePath("log").toStdString()));
    }
    void TearDown() override {
        checker.reset();
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }

    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }

    UpdateChecker& make() {
        UpdateChecker::Services services;
        services.clock = &clock;
        services.settings = settings;
        services.fetcher = server.fetcher();
        services.config.host = host;
        services.config.publicKey = publicKey;
        services.currentVersion = [this] { return version; };
        services.installBlocker = [this] { return blocker; };
        services.programFolder = [this] { return programFolder; };
        services.installFolder = [this] { return programFolder; };
        services.preferredLanguages = [this] { return languages; };
        services.temporaryFolder = [this] { return temporary(); };
        services.downloadsFolder = [this] { return downloads; };
        services.logFolder = [this] { return dir.filePath(QStringLiteral("state")); };
        if (!realOpener) {
            services.openFile = [this](QString path) {
                opened << path;
                return answer(openSucceeds);
            };
        }
        // On the virtual clock the checks run at once; the real workers have a test of
        // their own.
        if (!realWorkers) {
            services.background = [](std::function<void()> work, std::function<void()> done) {
                work();
                done();
            };
        }
        services.startDetached = [this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments);
            return startSucceeds;
        };
        services.quit = [this] { ++quits; };
        services.processID = [] { return qint64(4242); };
        checker = std::make_unique<UpdateChecker>(std::move(services));
        QObject::connect(checker.get(), &UpdateChecker::changed,
                         [this] { states.push_back(checker->state()); });
        return *checker;
    }

    /// A feed offering `version` at `url` with the digest of `archive` (or `digest`).
    void serveFeed(const QString& offered = QStringLiteral("2.0.0"),
                   std::optional<QString> url = std::nullopt, QJsonObject extra = {}) {
        QJsonObject feed = extra;
        feed.insert(QStringLiteral("version"), offered);
        feed.insert(QStringLiteral("url"),
                    url.value_or(QStringLiteral("https://") + host + archivePath));
        if (!feed.contains(QStringLiteral("sha256"))) {
            feed.insert(QStringLiteral("sha256"), digest(archive));
        }
        server.serve(QStringLiteral("/latest.json"), QJsonDocument(feed).toJson());
    }

    /// The archive and its signature with the test's key (or `signWith`).
    void serveArchive(std::optional<QByteArray> signWith = std::nullopt) {
        server.serve(archivePath, archive);
        server.serve(archivePath + QStringLiteral(".sig"),
                     sign(archive, signWith.value_or(secretKey)));
    }

    static QString digest(const QByteArray& bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    QByteArray sign(const QByteArray& bytes, const QByteArray& key) {
        const QString path = dir.filePath(QStringLiteral("to-sign"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return UpdateSignature::sign(path, key);
    }

    /// A finished opening with this outcome (a coroutine of the support library's).
    static QCoro::Task<bool> answer(bool value) { return answerLater(value); }

    QStringList lines() {
        DiagnosticLog::flush();
        return logLines(QStringLiteral("update"));
    }

    /// The private download folders made so far.
    QStringList downloadFolders() const {
        return QDir(temporary()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    VirtualClock clock;
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    FakeUpdateServer server{clock};
    QByteArray publicKey;
    QByteArray secretKey;
    QByteArray archive = QByteArray("the new program folder, packed");
    QString version = QStringLiteral("1.0.0");
    std::optional<InstallBlocker> blocker;
    QString programFolder = QStringLiteral("/home/ann/.local/opt/Tavelin");
    /// Where an update to install by hand is kept.
    QString downloads;
    QStringList languages{QStringLiteral("en-GB")};
    QStringList opened;
    bool openSucceeds = true;
    /// The desktop's opener of the program itself (xdg-open from PATH) instead of a note.
    bool realOpener = false;
    /// The checks of a download on the program's own worker threads.
    bool realWorkers = false;
    QList<QStringList> started;
    bool startSucceeds = true;
    int quits = 0;
    std::vector<UpdateState> states;
    std::unique_ptr<UpdateChecker> checker;
};

} // namespace tavelin::test
