#include "Support/SystemClock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_client";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void turnEventLoop() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

TEST(SystemClock, FiresOnceCancelsByItsOwnIdsAndWakesWhatWaitsWhenItGoes) {
    application();
    auto clock = std::make_unique<SystemClock>();
    std::vector<int> fired;
    const auto first =
        clock->schedule(0ms, [&](bool elapsed) { fired.push_back(elapsed ? 1 : -1); });
    const auto cancelled = clock->schedule(0ms, [&](bool) { fired.push_back(2); });
    clock->cancel(cancelled);
    turnEventLoop();
    EXPECT_EQ(fired, std::vector<int>{1}) << "once, and the cancelled one never";
    EXPECT_EQ(clock->pendingCount(), 0u);

    // The event loop reuses its timer numbers; a late cancel of a spent id must not stop
    // the callback that now holds the same number.
    clock->schedule(0ms, [&](bool) { fired.push_back(3); });
    clock->cancel(first);
    turnEventLoop();
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));

    clock->schedule(1h, [&](bool elapsed) { fired.push_back(elapsed ? 4 : -4); });
    EXPECT_EQ(clock->pendingCount(), 1u);
    clock.reset();
    EXPECT_EQ(fired, (std::vector<int>{1, 3, -4}));
}
