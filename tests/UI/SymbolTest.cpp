#include "Theme/SymbolImageProvider.h"
#include "Theme/SymbolMap.h"
#include "support/QmlTestEnvironment.h"

#include <QFileInfo>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

TEST(Symbols, EveryNameTheViewsUseHasAnInstalledIcon) {
    const QStringList used{"earbuds",
                           "ear",
                           "ear.fill",
                           "ear.badge.waveform",
                           "ear.and.waveform",
                           "waveform",
                           "waveform.slash",
                           "speaker.slash",
                           "speaker.wave.2.fill",
                           "earbuds.case.fill",
                           "l.circle.fill",
                           "r.circle.fill",
                           "bolt.fill",
                           "battery.0",
                           "battery.25",
                           "battery.50",
                           "battery.75",
                           "battery.100",
                           "pause.fill",
                           "gamecontroller.fill",
                           "bubble.left.and.bubble.right.fill",
                           "exclamationmark.triangle.fill",
                           "gearshape",
                           "gearshape.fill",
                           "arrow.down.circle",
                           "chevron.up.chevron.down",
                           "checkmark",
                           "checkmark.circle.fill",
                           "iphone",
                           "laptopcomputer",
                           "laptopcomputer.and.iphone",
                           "lock.fill",
                           "bell.badge.fill",
                           "xmark",
                           "link",
                           "hand.tap.fill",
                           "slider.vertical.3",
                           "paintpalette.fill",
                           "minus.circle",
                           "plus",
                           "trash",
                           "arrow.counterclockwise"};
    for (const QString& name : used) {
        const std::optional<QString> file = SymbolMap::iconFile(name);
        ASSERT_TRUE(file.has_value()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(*file).isFile()) << file->toStdString();
        EXPECT_TRUE(file->contains(QStringLiteral("/Adwaita/")));
    }
    for (const QString& name : SymbolMap::names()) {
        EXPECT_TRUE(SymbolMap::iconFile(name).has_value()) << name.toStdString();
    }
}

TEST(Symbols, AreDrawnInOneColourAtTheRequestedSize) {
    const QColor tint = QColor::fromRgb(200, 30, 90);
    const QImage image = SymbolImageProvider::render(QStringLiteral("lock.fill"), tint, {24, 24});
    ASSERT_EQ(image.size(), QSize(24, 24));
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(c.rgb(), tint.rgb());
            }
        }
    }
    EXPECT_GT(opaque, 50) << "the shape is drawn";
}

TEST(Symbols, UnknownNamesDrawNothingAndWarn) {
    QmlTestEnvironment::ExpectedWarnings expected(QStringLiteral("no icon for the symbol"));
    EXPECT_EQ(SymbolMap::iconPath(QStringLiteral("no.such.symbol")), std::nullopt);
    const QImage image =
        SymbolImageProvider::render(QStringLiteral("no.such.symbol"), Qt::red, {16, 16});
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
    EXPECT_EQ(expected.seen(), 1);
}

TEST(Symbols, SourceCarriesNameAndColour) {
    EXPECT_EQ(SymbolImageProvider::source(QStringLiteral("ear.fill"), QColor(0x11, 0x22, 0x33)),
              QStringLiteral("image://symbol/ear.fill/ff112233"));
    SymbolImageProvider provider;
    QSize size;
    const QImage image =
        provider.requestImage(QStringLiteral("ear.fill/80112233"), &size, {20, 20});
    EXPECT_EQ(size, QSize(20, 20));
    bool tinted = false;
    for (int y = 0; y < 20 && !tinted; ++y) {
        for (int x = 0; x < 20 && !tinted; ++x) {
            const QColor c = image.pixelColor(x, y);
            tinted = c.alpha() == 0x80 && std::abs(c.red() - 0x11) <= 1 &&
                     std::abs(c.blue() - 0x33) <= 1;
        }
    }
    EXPECT_TRUE(tinted) << "the colour's opacity is kept";
}
