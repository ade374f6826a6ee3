#include "Theme/SymbolImage.h"
#include "Theme/SymbolImageProvider.h"
#include "Theme/SymbolMap.h"
#include "support/QmlTestEnvironment.h"

#include <QFileInfo>

#include <algorithm>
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
                           "pencil",
                           "arrow.counterclockwise"};
    for (const QString& name : used) {
        const std::optional<QString> file = SymbolMap::iconFile(name);
        ASSERT_TRUE(file.has_value()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(*file).isFile()) << file->toStdString();
        if (SymbolMap::ownFile(name)) {
            EXPECT_TRUE(file->startsWith(QStringLiteral(":/"))) << "the program's own drawing";
        } else {
            EXPECT_TRUE(file->contains(QStringLiteral("/Adwaita/")));
        }
    }
    for (const QString& name : SymbolMap::names()) {
        EXPECT_TRUE(SymbolMap::iconFile(name).has_value()) << name.toStdString();
    }
}

TEST(Symbols, AreDrawnInOneColourAtTheRequestedSize) {
    const QColor tint = QColor::fromRgb(200, 30, 90);
    const QImage image = SymbolImage::render(QStringLiteral("lock.fill"), tint, {24, 24});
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

// The marks people tell apart at a glance get shapes of their own: in the ear against out
// of it, the left earbud against the right, and the case.
TEST(Symbols, EarbudMarksHaveTellingShapes) {
    const auto draw = [](const char* name) {
        return SymbolImage::render(QString::fromLatin1(name), Qt::black, {32, 32});
    };
    const auto coverage = [](const QImage& image) {
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                opaque += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
            }
        }
        return opaque;
    };
    const QImage in = draw("ear.fill");
    const QImage out = draw("ear");
    const QImage left = draw("l.circle.fill");
    const QImage right = draw("r.circle.fill");
    const QImage box = draw("earbuds.case.fill");
    EXPECT_NE(in, out);
    EXPECT_GT(coverage(in), coverage(out) * 3 / 2) << "in the ear: filled; out: an outline";
    EXPECT_NE(left, right);
    for (const QImage& lettered : {left, right}) {
        // A filled disc with the letter cut out of it: opaque round the rim, holes inside.
        EXPECT_GT(lettered.pixelColor(16, 2).alpha(), 200);
        EXPECT_GT(lettered.pixelColor(2, 16).alpha(), 200);
        const int disc = 3.14159 * 15 * 15;
        EXPECT_LT(coverage(lettered), disc * 9 / 10) << "the letter is cut out";
        EXPECT_GT(coverage(lettered), disc * 6 / 10);
    }
    // The case: wider than tall, with its lid's seam cut across it.
    EXPECT_EQ(box.pixelColor(2, 16).alpha() > 128, true);
    EXPECT_EQ(box.pixelColor(16, 2).alpha(), 0) << "lower than it is wide";
    int seamGaps = 0;
    for (int y = 8; y < 24; ++y) {
        seamGaps += box.pixelColor(4, y).alpha() < 64 ? 1 : 0;
    }
    EXPECT_GT(seamGaps, 0) << "the lid's seam";
}

// Every symbol is a shape, not a filled square (what the SVG renderer makes of a drawing it
// cannot read, such as a mask), and the symbols that stand side by side are told apart:
// the settings pages' symbols, and the sound page's speaker against the equalizer's sliders
// and the profile's edit pencil.
TEST(Symbols, EverySymbolIsAShapeAndNeighboursDiffer) {
    const auto draw = [](const QString& name) {
        return SymbolImage::render(name, Qt::black, {32, 32});
    };
    for (const QString& name : SymbolMap::names()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = draw(name);
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > 128) {
                    ++opaque;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GT(opaque, 20) << "something is drawn";
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        if (width > 8 && height > 8) { // a bar (a minus sign) may be solid
            EXPECT_LT(opaque, width * height * 9 / 10) << "not a filled box";
        }
    }
    const QStringList pages{"hand.tap.fill",
                            "speaker.wave.2.fill",
                            "slider.vertical.3",
                            "paintpalette.fill",
                            "laptopcomputer.and.iphone",
                            "gearshape.fill",
                            "earbuds"};
    for (int i = 0; i < pages.size(); ++i) {
        for (int j = i + 1; j < pages.size(); ++j) {
            EXPECT_NE(draw(pages[i]), draw(pages[j]))
                << pages[i].toStdString() << " and " << pages[j].toStdString();
        }
    }
    // The theme has no sliders (its mixer is a speaker) and no chain link it draws legibly.
    EXPECT_TRUE(SymbolMap::ownFile(QStringLiteral("slider.vertical.3")).has_value());
    EXPECT_TRUE(SymbolMap::ownFile(QStringLiteral("link")).has_value());
    for (const char* profileAction : {"pencil", "link", "trash"}) {
        EXPECT_NE(draw(QString::fromLatin1(profileAction)),
                  draw(QStringLiteral("speaker.wave.2.fill")))
            << profileAction;
        EXPECT_NE(draw(QString::fromLatin1(profileAction)),
                  draw(QStringLiteral("slider.vertical.3")))
            << profileAction;
    }
}

TEST(Symbols, UnknownNamesDrawNothingAndWarn) {
    QmlTestEnvironment::ExpectedWarnings expected(QStringLiteral("no icon for the symbol"));
    EXPECT_EQ(SymbolMap::iconPath(QStringLiteral("no.such.symbol")), std::nullopt);
    const QImage image = SymbolImage::render(QStringLiteral("no.such.symbol"), Qt::red, {16, 16});
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
    EXPECT_EQ(expected.seen(), 1);
}

TEST(Symbols, SourceCarriesNameAndColour) {
    EXPECT_EQ(SymbolImage::source(QStringLiteral("ear.fill"), QColor(0x11, 0x22, 0x33)),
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
