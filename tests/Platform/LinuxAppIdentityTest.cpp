#include "Platform/LinuxAppIdentity.h"

#include <gtest/gtest.h>

using namespace tavelin;

TEST(LinuxAppIdentity, NamesTheApplicationOfAStream) {
    const qint64 ownPid = 4242;
    const QString ownHost = QStringLiteral("laptop");
    struct Case {
        const char* why;
        LinuxAppIdentity stream;
        const char* identifier;
    };
    const Case cases[] = {
        {"the application id comes first",
         {"org.mozilla.firefox", "firefox", "17", "", ""},
         "org.mozilla.firefox"},
        {"else the process binary", {"", "mpv", "17", "", ""}, "mpv"},
        {"neither: no identity", {"", "", "17", "", ""}, ""},
        {"Spotify's binary is the known player",
         {"", "spotify", "17", "", ""},
         "com.spotify.client"},
        {"Spotify as a Flatpak",
         {"com.spotify.Client", "spotify", "17", "", ""},
         "com.spotify.client"},
        {"a binary is compared exactly", {"", "Spotify", "17", "", ""}, "Spotify"},
        {"Zoom is a call application", {"", "zoom", "17", "", ""}, "us.zoom.xos"},
        {"Teams is a call application",
         {"", "teams-for-linux", "17", "", ""},
         "com.microsoft.teams"},
        {"alert sounds are the system's",
         {"org.gnome.Shell", "gnome-shell", "17", "", "event"},
         "systemsoundserverd"},
        {"this process's own stream",
         {"org.example.other", "tavelin", "4242", "laptop", ""},
         "tavelin"},
        {"own stream of a server that names no host", {"", "test", "4242", "", ""}, "tavelin"},
        {"the same process id on another host is someone else",
         {"", "mpv", "4242", "desktop", ""},
         "mpv"},
        {"an unreadable process id is someone else", {"", "mpv", "x4242", "laptop", ""}, "mpv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stream.bundleIdentifier(ownPid, ownHost), QString::fromUtf8(c.identifier))
            << c.why;
    }
}
