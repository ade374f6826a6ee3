#include "Shell/TrayIconPainter.h"
#include "support/QmlTestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

StatusLabel connectedLabel(int level, ANCMode mode, bool showBattery = true) {
    BatteryState battery;
    battery.left = level;
    battery.right = level;
    return StatusLabel::make(FreeBudsClient::Status::connected, battery, mode, showBattery);
}

/// How many pixels of the lower half are nearly white: the level's text.
int inkBelowTheSymbol(const QImage& image) {
    int count = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.alpha() > 200 && c.lightness() > 200 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(TrayIcon, CarriesTheLevelUnderTheSymbol) {
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));

    const StatusLabel disconnected =
        StatusLabel::make(FreeBudsClient::Status::disconnected, BatteryState{}, {}, true);
    const std::vector<std::pair<const char*, StatusLabel>> labels{
        {"disconnected", disconnected},
        {"83", connectedLabel(83, ANCMode::cancellation)},
        {"100-awareness", connectedLabel(100, ANCMode::awareness)},
        {"9", connectedLabel(9, ANCMode::off)},
        {"83-hidden", connectedLabel(83, ANCMode::cancellation, false)},
    };
    std::map<std::string, QImage> images;
    for (const auto& [name, label] : labels) {
        const QImage image = TrayIconPainter::paint(label);
        ASSERT_EQ(image.size(), QSize(64, 64));
        EXPECT_TRUE(image.save(folder.filePath(QStringLiteral("tray-icon-%1.png").arg(name))));
        images[name] = image;
    }
    EXPECT_GT(inkBelowTheSymbol(images["83"]), 40) << "the level is drawn";
    EXPECT_NE(images["83"], images["9"]) << "and it is the level";
    EXPECT_NE(images["100-awareness"], images["83"]);
    EXPECT_EQ(images["83-hidden"], images["disconnected"])
        << "a hidden level leaves the plain symbol";
    EXPECT_EQ(images["83-hidden"].pixelColor(0, 0).alpha(), 0) << "rounded corners";
    EXPECT_FALSE(TrayIconPainter::icon(labels[1].second).isNull());
}
