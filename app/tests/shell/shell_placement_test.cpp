#include <gtest/gtest.h>

#include <limits>

#include "shell/placement.h"

namespace pendro {
namespace {

constexpr MonitorFrame kScreen1x = {0, 0, 1920, 1080};

TEST(PopoverPlacement, CentresUnderTheIconFourPixelsBelow) {
  // A 24-pixel icon at x 1000 in a 24-pixel bar; the window is 340 x 560 at scale 1.
  Placement p = place_under_icon({1000, 0, 24, 24}, 1.0, 340, 560, kScreen1x);
  EXPECT_EQ(p.x, 1000 + 12 - 170);
  EXPECT_EQ(p.y, 28);
  EXPECT_EQ(p.height, 560);
  EXPECT_FALSE(p.resize);
}

TEST(PopoverPlacement, LogicalRectangleIsScaledPhysicalIsNot) {
  const MonitorFrame screen2x = {0, 0, 3840, 2160};
  // Window 680 x 1120 physical pixels = 340 x 560 points at 2x.
  IconRect logical{1000, 0, 22, 22, true, true};
  Placement a = place_under_icon(logical, 2.0, 680, 1120, screen2x);
  EXPECT_EQ(a.x, 2000 + 22 - 340);
  EXPECT_EQ(a.y, 44 + 4);

  IconRect physical{2000, 0, 44, 44, false, false};
  Placement b = place_under_icon(physical, 2.0, 680, 1120, screen2x);
  EXPECT_EQ(b.x, a.x);
  EXPECT_EQ(b.y, a.y);

  // Position logical, size physical: each is converted on its own.
  IconRect mixed{1000, 0, 44, 44, true, false};
  EXPECT_EQ(place_under_icon(mixed, 2.0, 680, 1120, screen2x).x, a.x);
}

TEST(PopoverPlacement, HeightKeptBetweenTheFloorAndTheScreen) {
  struct Case {
    double inner, scale, monitor_height;
    int expected;
  } cases[] = {
      {560, 1, 1080, 560},      // fits
      {560, 1, 600, 520},       // 600 - 80
      {560, 1, 150, 120},       // never under 120 points
      {1120, 2, 1200, 1040},    // 2x: 600 points high screen -> 520 points -> 1040 px
      {50, 1, 1080, 120},       // a tiny window grows to the floor
      {std::numeric_limits<double>::infinity(), 2, 2000, 240},
      {std::numeric_limits<double>::quiet_NaN(), 1, 2000, 120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(popover_height(c.inner, c.scale, c.monitor_height), c.expected)
        << c.inner << " at " << c.scale << " on " << c.monitor_height;
  }
  Placement p = place_under_icon({100, 0, 24, 24}, 1, 340, 560, {0, 0, 1024, 600});
  EXPECT_TRUE(p.resize);
  EXPECT_EQ(p.height, 520);
}

TEST(PopoverPlacement, KeptInsideTheScreenEdges) {
  // Far right: x = L + MW - W - 8; far left: x = L + 8; on a second monitor to the right.
  EXPECT_EQ(place_under_icon({1910, 0, 10, 24}, 1, 340, 560, kScreen1x).x, 1920 - 340 - 8);
  EXPECT_EQ(place_under_icon({0, 0, 24, 24}, 1, 340, 560, kScreen1x).x, 8);
  const MonitorFrame second = {1920, 0, 1280, 1024};
  EXPECT_EQ(place_under_icon({1925, 0, 24, 24}, 1, 340, 560, second).x, 1920 + 8);
  // An icon at the bottom of the screen (a bottom panel): the window stays 8 pixels above the edge.
  Placement bottom = place_under_icon({500, 1056, 24, 24}, 1, 340, 560, kScreen1x);
  EXPECT_EQ(bottom.y, 1080 - 560 - 8);
  // A monitor narrower than the window: the left margin wins.
  EXPECT_EQ(place_under_icon({100, 0, 24, 24}, 1, 340, 560, {0, 0, 300, 800}).x, 8);
}

TEST(PopoverPlacement, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(round_half_away(2.5), 3);
  EXPECT_EQ(round_half_away(-2.5), -3);
  // 1.5x: icon centre at 100.5 + 11.25, window 510 wide -> 100.5 + 11.25 - 255 = -143.25 -> left edge.
  Placement p = place_under_icon({67, 0, 15, 15, true, true}, 1.5, 510, 840, {0, 0, 2880, 1620});
  EXPECT_EQ(p.x, 8);
  EXPECT_EQ(p.y, static_cast<int>(round_half_away(22.5 + 4)));
}

}  // namespace
}  // namespace pendro
