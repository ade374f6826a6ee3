#include "Shell/TrayIconPainter.h"
#include "support/QmlTestEnvironment.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

using namespace tavelin;
using namespace tavelin::test;

namespace {

StatusLabel connectedLabel(int level, ANCMode mode, bool showBattery = true) {
    BatteryState battery;
    battery.left = level;
    battery.right = level;
    return StatusLabel::make(FreeBudsClient::Status::connected, battery, mode, showBattery);
}

/// Rows of the gauge's inside (the right part of the icon) that carry ink.
int filledRows(const QImage& image) {
    const int x = image.width() - qRound(image.width() * 0.3) / 2 - 1;
    int rows = 0;
    for (int y = image.height() / 4; y < image.height(); ++y) {
        rows += image.pixelColor(x, y).alpha() > 200 ? 1 : 0;
    }
    return rows;
}

/// Every pixel with any ink has the ink's colour: a single-colour icon.
bool oneColour(const QImage& image, const QColor& ink) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 &&
                (std::abs(c.red() - ink.red()) > 2 || std::abs(c.green() - ink.green()) > 2 ||
                 std::abs(c.blue() - ink.blue()) > 2)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The icon at the tray sizes, on a dark and a light tray, written side by side into one
// sheet per state for people to look at.
TEST(TrayIcon, CarriesTheLevelAsAGaugeAtEveryTraySize) {
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));

    const StatusLabel disconnected =
        StatusLabel::make(FreeBudsClient::Status::disconnected, BatteryState{}, {}, true);
    const std::vector<std::pair<const char*, StatusLabel>> labels{
        {"disconnected", disconnected},
        {"83", connectedLabel(83, ANCMode::cancellation)},
        {"100-awareness", connectedLabel(100, ANCMode::awareness)},
        {"30", connectedLabel(30, ANCMode::off)},
        {"9", connectedLabel(9, ANCMode::off)},
        {"83-hidden", connectedLabel(83, ANCMode::cancellation, false)},
    };
    const std::vector<std::pair<QColor, QColor>> trays{{QColor(0x24, 0x24, 0x24), Qt::white},
                                                       {QColor(0xf0, 0xf0, 0xf0), Qt::black}};
    const std::vector<int> shown{16, 22, 24};
    std::map<std::string, std::map<int, QImage>> images;
    for (const auto& [name, label] : labels) {
        QImage sheet(8 + 32 * 3, 8 + 32 * 2, QImage::Format_ARGB32);
        sheet.fill(Qt::gray);
        QPainter painter(&sheet);
        for (std::size_t row = 0; row < trays.size(); ++row) {
            const auto& [tray, ink] = trays[row];
            for (std::size_t column = 0; column < shown.size(); ++column) {
                const int size = shown[column];
                const QImage image = TrayIconPainter::paint(label, size, ink);
                ASSERT_EQ(image.size(), QSize(size, size));
                EXPECT_TRUE(oneColour(image, ink)) << name << " at " << size;
                const QRect cell(4 + 32 * int(column), 4 + 32 * int(row), 30, 30);
                painter.fillRect(cell, tray);
                painter.drawImage(cell.topLeft() + QPoint((30 - size) / 2, (30 - size) / 2), image);
                if (row == 0) {
                    images[name][size] = image;
                }
            }
        }
        painter.end();
        EXPECT_TRUE(sheet.save(folder.filePath(QStringLiteral("tray-icon-%1.png").arg(name))));
    }
    for (const int size : shown) {
        SCOPED_TRACE(size);
        // The gauge's fill tells the levels apart at every size.
        EXPECT_GT(filledRows(images["100-awareness"][size]), filledRows(images["83"][size]));
        EXPECT_GT(filledRows(images["83"][size]), filledRows(images["30"][size]));
        EXPECT_GT(filledRows(images["30"][size]), filledRows(images["9"][size]));
        EXPECT_EQ(images["83-hidden"][size], images["disconnected"][size])
            << "a hidden level leaves the plain symbol";
    }
    const QIcon icon = TrayIconPainter::icon(labels[1].second, Qt::white);
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.availableSizes().size(), std::size(TrayIconPainter::sizes));
}
