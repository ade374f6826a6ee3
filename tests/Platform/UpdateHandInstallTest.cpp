// The hand-install path with the program's own opener: xdg-open is looked up in PATH, where
// the test puts a stand-in (or none), and every outcome ends the download with the update
// kept where the user is told it is, also once the program has quit.

#include "DBusTestBus.h"
#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

namespace tavelin {
namespace {

using namespace std::chrono_literals;

class UpdateHandInstallTest : public test::UpdateHarness {
public:
    void SetUp() override {
        UpdateHarness::SetUp();
        test::ensureApplication();
        savedPath = qgetenv("PATH");
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        UpdateHarness::TearDown();
    }

    QByteArray savedPath;
};

TEST_F(UpdateHandInstallTest, EveryOpenerOutcomeEndsTheDownloadWithTheUpdateKept) {
    struct Case {
        const char* name;
        const char* opener; // nullptr: none installed
        UpdateState::Kind end;
    };
    const Case cases[] = {
        {"no opener", nullptr, UpdateState::Kind::failed},
        {"an opener that fails", "exit 4", UpdateState::Kind::failed},
        {"an opener that takes the file", "exit 0", UpdateState::Kind::openedInstaller},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checker.reset();
        const QString tools = dir.filePath(QStringLiteral("tools-") + QString::number(&c - cases));
        const QString took = tools + QStringLiteral("/took");
        QDir().mkpath(tools);
        if (c.opener != nullptr) {
            QFile opener(tools + QStringLiteral("/xdg-open"));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write(QByteArray("#!/bin/sh\nprintf '%s' \"$1\" > \"") + took.toUtf8() + "\"\n" +
                         c.opener + "\n");
            opener.close();
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        }
        // The stand-in's folder and the shell's own; nothing else can answer to xdg-open.
        qputenv("PATH", (tools + QStringLiteral(":/bin")).toUtf8());

        blocker = InstallBlocker::noWriteAccess;
        realOpener = true;
        serveArchive();
        serveFeed();
        UpdateChecker& updates = make();
        test::launch(updates.check(false));
        clock.advance(1s);
        ASSERT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0")));
        test::launch(updates.download());
        clock.advance(2s);
        EXPECT_TRUE(test::runEventsUntil(
            [&] { return updates.state().kind != UpdateState::Kind::downloading; }, 20000))
            << "the download never ended";
        EXPECT_EQ(updates.state().kind, c.end);
        ASSERT_TRUE(updates.downloadedInstaller());
        const QString kept = *updates.downloadedInstaller();
        const QString shown =
            c.end == UpdateState::Kind::failed
                ? updates.state().message()
                : UpdateChecker::handInstallMessage(QStringLiteral("2.0.0"), kept, true);
        EXPECT_TRUE(shown.contains(kept)) << "the user learns where the update is";
        if (c.opener != nullptr) {
            QFile file(took);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(file.readAll()), kept);
        }

        // The program quits; the file the message names is still there, whole.
        checker.reset();
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kept.toStdString();
        EXPECT_EQ(file.readAll(), archive);
        EXPECT_EQ(downloadFolders(), QStringList{});
        QFile::remove(kept);
    }
}

} // namespace
} // namespace tavelin
