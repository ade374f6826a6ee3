// The views' tests that need a real X display: an Xvfb of their own is started before the
// test environment makes the application on it.

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tavelin::test::VirtualDisplay display;
    if (const QString missing = tavelin::test::missingDisplayTools(); !missing.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(missing));
        return 77;
    }
    if (const QString failed = display.start(); !failed.isEmpty()) {
        std::printf("no display: %s\n", qPrintable(failed));
        return 1;
    }
    qputenv("DISPLAY", display.name());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // With a display and no session bus, libdbus would start one through X.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return RUN_ALL_TESTS();
}
