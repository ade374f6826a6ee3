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
        {"an item in the middle, nearer the left: to its right",
         QRectF(600, 300, 24, 24),
         QRectF(0, 0, 1280, 900),
         {630, 112}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelPlacement::origin(c.anchor, panel, c.visible), c.expected) << c.what;
    }
}

// A tray on each edge of a 1280 x 800 screen whose usable area leaves out the tray's 24-pixel
// strip: the panel opens on the side of the item away from the edge, never over the item,
// and keeps the side facing the item when its content grows or shrinks.
TEST(PanelPlacement, OpensAwayFromTheTraysEdgeAndKeepsTheSideFacingIt) {
    using Edge = PanelPlacement::Edge;
    struct Case {
        const char* what;
        QRectF anchor;
        QRectF visible;
        Edge edge;
        QPointF origin;
        QRectF grown; // after the content grows by 40
    };
    const std::vector<Case> cases{
        {"top",
         QRectF(1200, 0, 24, 24),
         QRectF(0, 24, 1280, 776),
         Edge::top,
         {1280 - 8 - 340, 30},
         QRectF(932, 30, 340, 440)},
        {"bottom",
         QRectF(1200, 776, 24, 24),
         QRectF(0, 0, 1280, 776),
         Edge::bottom,
         {1280 - 8 - 340, 776 - 6 - 400},
         QRectF(932, 330, 340, 440)},
        {"left",
         QRectF(0, 700, 24, 24),
         QRectF(24, 0, 1256, 800),
         Edge::left,
         {30, 800 - 8 - 400},
         QRectF(30, 360, 340, 440)},
        {"right",
         QRectF(1256, 40, 24, 24),
         QRectF(0, 0, 1256, 800),
         Edge::right,
         {1256 - 6 - 340, 8},
         QRectF(910, 8, 340, 440)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PanelPlacement::trayEdge(c.anchor, c.visible), c.edge);
        const QPointF origin = PanelPlacement::origin(c.anchor, panel, c.visible);
        EXPECT_EQ(origin, c.origin);
        const QRectF frame(origin, panel);
        EXPECT_FALSE(frame.intersects(c.anchor)) << "the panel covers the item";
        const auto grown = PanelPlacement::resized(frame, panel + QSizeF(0, 40), c.edge, c.visible);
        ASSERT_TRUE(grown.has_value());
        EXPECT_EQ(*grown, c.grown);
        EXPECT_FALSE(grown->intersects(c.anchor)) << "grown over the item";
        const auto shrunk = PanelPlacement::resized(*grown, panel, c.edge, c.visible);
        ASSERT_TRUE(shrunk.has_value());
        EXPECT_FALSE(shrunk->intersects(c.anchor)) << "shrunk over the item";
        if (c.edge == Edge::top || c.edge == Edge::bottom) {
            EXPECT_EQ(*shrunk, frame) << "back to where it opened";
        }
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
        EXPECT_EQ(PanelPlacement::resized(frame, c.content, PanelPlacement::Edge::top, screen),
                  c.expected)
            << c.what;
    }
}

TEST(PanelPlacement, GrowingPastTheScreenMovesBackOnlyAsFarAsNeeded) {
    constexpr auto top = PanelPlacement::Edge::top;
    const QRectF frame(442, 30, 340, 700);
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 790}, top, screen), QRectF(442, 10, 340, 790));
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 900}, top, screen), QRectF(442, 0, 340, 900))
        << "taller than the screen: the top stays visible";
    EXPECT_EQ(PanelPlacement::resized(frame, {340, 900}, top, std::nullopt),
              QRectF(442, 30, 340, 900));
    EXPECT_EQ(PanelPlacement::resized(QRectF(442, 70, 340, 700), {340, 790},
                                      PanelPlacement::Edge::bottom, screen),
              QRectF(442, 0, 340, 790))
        << "a bottom tray's panel growing past the top stops at it";
}
