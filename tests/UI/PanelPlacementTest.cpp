#include "Shell/PanelPlacement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

const QRectF screen(0, 0, 1280, 800);
const QSizeF panel(340, 400);

} // namespace

TEST(PanelPlacement, SitsUnderTheTrayItemCentredAndKeptOffTheEdges) {
    struct Case {
        const char* what;
        QRectF anchor;
        std::optional<QRectF> visible;
        QPointF expected;
    };
    const std::vector<Case> cases{
        {"centred, 6 below", QRectF(600, 0, 24, 24), screen, {442, 30}},
        {"at the left edge", QRectF(0, 0, 24, 24), screen, {8, 30}},
        {"at the right edge", QRectF(1256, 0, 24, 24), screen, {1280 - 340 - 8, 30}},
        {"on a second screen", QRectF(1290, 0, 24, 24), QRectF(1280, 0, 1024, 768), {1288, 30}},
        {"narrower screen: the right bound wins",
         QRectF(100, 0, 24, 24),
         QRectF(0, 0, 300, 800),
         {300 - 340 - 8, 30}},
        {"no screen: unclamped", QRectF(0, 0, 24, 24), std::nullopt, {12 - 170, 30}},
        {"the pointer", QRectF(500, 10, 0, 0), screen, {330, 16}},
        {"tray at the bottom: above it", QRectF(600, 776, 24, 24), screen, {442, 776 - 6 - 400}},
        {"fits on neither side: pushed inside",
         QRectF(600, 300, 24, 24),
         QRectF(0, 0, 1280, 600),
         {442, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelPlacement::origin(c.anchor, panel, c.visible), c.expected) << c.what;
    }
}

TEST(PanelPlacement, FollowsItsContentDownwardsWithTheTopEdgeFixed) {
    const QRectF frame(442, 30, 340, 400);
    struct Case {
        const char* what;
        QSizeF content;
        std::optional<QRectF> expected;
    };
    const std::vector<Case> cases{
        {"grows by 40", {340, 440}, QRectF(442, 30, 340, 440)},
        {"shrinks", {340, 300}, QRectF(442, 30, 340, 300)},
        {"wider", {360, 400}, QRectF(442, 30, 360, 400)},
        {"0.3 in both: ignored", {340.3, 400.3}, std::nullopt},
        {"0.5 exactly: ignored", {340.5, 399.5}, std::nullopt},
        {"0.6 in one: applied", {340, 400.6}, QRectF(442, 30, 340, 400.6)},
        {"zero height: ignored", {340, 0}, std::nullopt},
        {"zero width: ignored", {0, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelPlacement::resized(frame, c.content, screen), c.expected) << c.what;
    }
}

TEST(PanelPlacement, GrowingPastTheScreenMovesUpOnlyAsFarAsNeeded) {
    const QRectF frame(442, 30, 340, 700);
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 790}, screen), QRectF(442, 10, 340, 790));
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 900}, screen), QRectF(442, 0, 340, 900))
        << "taller than the screen: the top stays visible";
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 900}, std::nullopt), QRectF(442, 30, 340, 900));
}
