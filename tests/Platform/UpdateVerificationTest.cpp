// The checks of a downloaded archive on the program's own worker threads: the main thread
// goes on while a large archive is hashed and its signature checked, and a checker that goes
// in the middle leaves no work behind.

#include "DBusTestBus.h"
#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QThreadPool>
#include <QTimer>

namespace tavelin {
namespace {

using namespace std::chrono_literals;

class UpdateVerificationTest : public test::UpdateHarness {
public:
    void SetUp() override {
        UpdateHarness::SetUp();
        test::ensureApplication();
        realWorkers = true;
        // Large enough that hashing it takes a good while on any machine.
        archive = QByteArray(64 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < archive.size(); i += 4096) {
            archive[i] = static_cast<char>(i / 4096);
        }
    }

    /// A checker that has found the archive and fetched it; its checks have just begun.
    UpdateChecker& fetched() {
        serveArchive();
        serveFeed();
        UpdateChecker& updates = make();
        test::launch(updates.check(false));
        clock.advance(1s);
        EXPECT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0")));
        test::launch(updates.download());
        clock.advance(2s); // the whole archive has arrived
        return updates;
    }
};

TEST_F(UpdateVerificationTest, TheMainThreadGoesOnWhileALargeArchiveIsChecked) {
    UpdateChecker& updates = fetched();
    // The checks run elsewhere: their outcome can only come back through the event loop.
    EXPECT_EQ(updates.state(), UpdateState::downloading(QStringLiteral("2.0.0")));

    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(1);
    EXPECT_TRUE(test::runEventsUntil(
        [&] {
            clock.advance(1s); // the signature's fetch
            return updates.state().kind != UpdateState::Kind::downloading;
        },
        60000));
    EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));
    EXPECT_GT(turns, 0) << "the event loop turned while the archive was checked";
}

TEST_F(UpdateVerificationTest, ACheckerThatGoesStopsItsChecks) {
    UpdateChecker& updates = fetched();
    ASSERT_EQ(updates.state(), UpdateState::downloading(QStringLiteral("2.0.0")));
    ASSERT_EQ(downloadFolders().size(), 1);
    checker.reset();
    // The worker gives up between two chunks, long before it could have read the archive.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    test::settleEvents();
    EXPECT_EQ(downloadFolders(), QStringList{}) << "the unfinished download goes with it";
}

} // namespace
} // namespace tavelin
