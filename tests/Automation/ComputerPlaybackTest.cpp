#include "Automation/ComputerPlayback.h"
#include "Settings/MemorySettingsStore.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::ComputerPlayback;

TEST(ComputerPlayback, PlayerOfABundle) {
    struct Case {
        const char* bundle;
        std::optional<QString> player;
    };
    const Case cases[] = {
        {"com.apple.Music", QStringLiteral("com.apple.Music")},
        {"com.apple.Music.helper", QStringLiteral("com.apple.Music")},
        {"com.apple.MusicHelper", std::nullopt},
        {"com.apple.music", std::nullopt},
        {"com.spotify.client", QStringLiteral("com.spotify.client")},
        {"com.spotify.client.renderer", QStringLiteral("com.spotify.client")},
        {"com.spotify", std::nullopt},
        {"unknown", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(player(QString::fromUtf8(c.bundle)), c.player) << c.bundle;
    }
}

TEST(ComputerPlayback, StoredIgnoredAppsKeepNonEmptyLinesUntrimmed) {
    auto store = std::make_shared<MemorySettingsStore>();
    SettingsStore::setStandard(store);
    EXPECT_TRUE(storedIgnoredApps().isEmpty());
    store->setValue(ignoredAppsKey, QStringLiteral("com.spotify\n\n us.zoom\norg.mozilla\n"));
    EXPECT_EQ(storedIgnoredApps(), (QStringList{"com.spotify", " us.zoom", "org.mozilla"}));
    EXPECT_EQ(ignoredApps(), storedIgnoredApps());
    SettingsStore::setStandard(nullptr);
}

TEST(ComputerPlayback, AddingIgnoredApp) {
    const QStringList existing = {QStringLiteral("com.spotify.client")};
    struct Case {
        const char* entry;
        QStringList result;
    };
    const Case cases[] = {
        {"org.mozilla.firefox", {"com.spotify.client", "org.mozilla.firefox"}},
        {"  \n org.mozilla.firefox \r\n", {"com.spotify.client", "org.mozilla.firefox"}},
        {"", existing},
        {"   \n\t", existing},
        {"org.mozilla firefox", existing},
        {"org.mozilla\tfirefox", existing},
        {"COM.SPOTIFY.Client", existing},
        {"com.spotify", {"com.spotify.client", "com.spotify"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addingIgnoredApp(QString::fromUtf8(c.entry), existing), c.result) << c.entry;
    }
    EXPECT_EQ(addingIgnoredApp(QStringLiteral("us.zoom"), {}), QStringList{"us.zoom"});
}
