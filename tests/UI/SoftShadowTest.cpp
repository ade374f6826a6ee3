#include "Components/SoftShadow.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {
int alphaAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).alpha();
}
} // namespace

TEST(SoftShadow, BlursTheShapeBeyondItsEdges) {
    const QColor glow = QColor::fromRgbF(1, 0.5F, 0, 0.5F);
    const SoftShadow::Surface surface{QRectF(20, 20, 60, 30), 8, 1, 0};
    const QImage sharp = SoftShadow::shadowImage({100, 70}, surface, 0, glow);
    const QImage soft = SoftShadow::shadowImage({100, 70}, surface, 3, glow);

    EXPECT_EQ(alphaAt(sharp, 50, 35), 128) << "the colour's own opacity inside";
    EXPECT_EQ(alphaAt(sharp, 15, 35), 0);
    EXPECT_NEAR(alphaAt(soft, 50, 35), 128, 2) << "the middle stays full";
    EXPECT_GT(alphaAt(soft, 16, 35), 0) << "it spreads past the edge";
    EXPECT_LT(alphaAt(soft, 21, 35), alphaAt(soft, 50, 35)) << "and fades inside it";
    EXPECT_EQ(alphaAt(soft, 2, 2), 0);
    const QColor middle = soft.pixelColor(50, 35);
    EXPECT_EQ(middle.red(), 255);
    EXPECT_NEAR(middle.green(), 128, 2);
}

TEST(SoftShadow, AFaintSurfaceCastsItsBorderMoreThanItsFill) {
    const SoftShadow::Surface faint{QRectF(10, 10, 80, 40), 11, 0.16, 1.5};
    const QImage image = SoftShadow::shadowImage({100, 60}, faint, 0, Qt::cyan);
    EXPECT_NEAR(alphaAt(image, 50, 30), 41, 2) << "16% inside";
    EXPECT_EQ(alphaAt(image, 50, 10), 255) << "the border is opaque";
}

TEST(SoftShadow, NothingToDrawForAClearColour) {
    const QImage image =
        SoftShadow::shadowImage({10, 10}, {QRectF(0, 0, 10, 10), 0, 1, 0}, 2, Qt::transparent);
    EXPECT_EQ(alphaAt(image, 5, 5), 0);
}
