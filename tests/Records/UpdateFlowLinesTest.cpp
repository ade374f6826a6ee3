// The update flow as the diagnostic log tells it, from a failed background check to the
// installation.

#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using test::launch;

class UpdateFlowLinesTest : public test::UpdateHarness {};

TEST_F(UpdateFlowLinesTest, AFailedBackgroundCheckThenAnOfferDownloadedAndInstalled) {
    UpdateChecker& updates = make();
    updates.startAutomaticChecks(); // the server has no feed yet
    clock.advance(1s);

    serveFeed(QStringLiteral("v2.0.0"));
    serveArchive();
    launch(updates.check(false));
    clock.advance(1s);
    launch(updates.download());
    clock.advance(2s);
    updates.install();

    DiagnosticLog::flush();
    EXPECT_EQ(test::logLines().join(QLatin1Char('\n')).toStdString(),
              QStringList({
                              "[update] could not check (background): the update server answered "
                              "with HTTP status 404",
                              "[update] new version 2.0.0 available (this is 1.0.0)",
                              "[update] downloaded Tavelin-2.0.0.tar.gz; ready to install",
                              "[update] installing 2.0.0: the app quits now and the helper "
                              "replaces it",
                          })
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

} // namespace
} // namespace tavelin
