#include <gtest/gtest.h>

#include <string>

#include "shell/page_zoom.h"
#include "shell/window_frames.h"

namespace pendro {
namespace {

constexpr Frame kArea = {0, 32, 1920, 1048};  // a 1080-high screen under a 32-point bar
constexpr Frame kPopover = {800, 40, 340, 560};

TEST(SettingsSize, StoredTextReadBack) {
  struct Case {
    std::optional<std::string> stored;
    double w, h;
  } cases[] = {
      {std::nullopt, 760, 640}, {"", 760, 640},          {"900x700", 900, 700},
      {" 900x700\n", 900, 700}, {"600x700", 760, 640},   {"900x500", 760, 640},
      {"900 x 700", 760, 640},  {"+900x700", 760, 640},  {"900x", 760, 640},
      {"x700", 760, 640},       {"900x700x1", 760, 640}, {"20000x700", 20000, 700},
      {"4294967296x700", 760, 640}, {"640x560", 640, 560},
  };
  for (const Case& c : cases) {
    Size s = wanted_settings_size(c.stored);
    EXPECT_EQ(s.width, c.w) << c.stored.value_or("(none)");
    EXPECT_EQ(s.height, c.h) << c.stored.value_or("(none)");
  }
}

TEST(SettingsFrame, GrowsRightFromALeftPopoverAndLeftFromARightOne) {
  SettingsFrameState right = settings_frame_for({100, 40, 340, 560}, {760, 640}, kArea);
  EXPECT_EQ(right.mode, FrameMode::grow_right);
  EXPECT_EQ(right.settings, (Frame{100, 40, 760, 640}));
  EXPECT_EQ(right.compact, (Frame{100, 40, 340, 560}));

  SettingsFrameState left = settings_frame_for({1560, 40, 340, 560}, {760, 640}, kArea);
  EXPECT_EQ(left.mode, FrameMode::grow_left);
  EXPECT_EQ(left.settings, (Frame{1560 + 340 - 760, 40, 760, 640}));  // right edge kept
  EXPECT_EQ(side_text(left.mode), "left");
}

TEST(SettingsFrame, FittedIntoTheWorkArea) {
  // Too wide and too tall: work area less 16 in each direction, at the margins.
  SettingsFrameState s = settings_frame_for(kPopover, {20000, 3000}, kArea);
  EXPECT_EQ(s.settings, (Frame{8, 40, 1904, 1032}));
  // A very short screen keeps the 120-point floor.
  SettingsFrameState low = settings_frame_for({0, 0, 340, 100}, {760, 640}, Frame{0, 0, 1000, 100});
  EXPECT_EQ(low.settings.height, 120);
  EXPECT_EQ(low.settings.y, 8);
  // No work area: the wanted size where the popover stands, growing right.
  SettingsFrameState free = settings_frame_for(kPopover, {900, 700}, std::nullopt);
  EXPECT_EQ(free.settings, (Frame{800, 40, 900, 700}));
  EXPECT_EQ(free.mode, FrameMode::grow_right);
}

TEST(SettingsFrame, SizeRememberedSideBySideAfterAResize) {
  struct Case {
    Frame taken;       // the page when the settings window opened
    MeantSize wanted;  // the page size the opening asked for, and the sides the user gave since
    Frame now;
    std::optional<std::string> stored;
  } cases[] = {
      // Room enough: the page took the size asked for.
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 760, 640}, std::nullopt},
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 760.6, 640.4}, std::nullopt},  // under a point
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 1000, 800}, "1000x800"},
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 900.5, 700.49}, "901x700"},
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 639.5, 800}, "640x800"},
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 639.4, 640}, std::nullopt},  // too narrow, nothing else
      // A side left under the smallest stored size is not the user's: it keeps the one asked for.
      {{100, 40, 760, 640}, {760, 640}, {100, 40, 639.4, 800}, "760x800"},
      // 600 high under a 37-point title bar: the screen cut the page to 547 of the 640 asked for.
      {{8, 45, 760, 547}, {760, 640}, {8, 45, 760, 547}, std::nullopt},
      {{8, 45, 760, 547}, {760, 640}, {8, 45, 900, 547}, "900x640"},
      {{8, 45, 760, 547}, {900, 700}, {8, 45, 1000, 547}, "1000x700"},
      {{8, 45, 760, 547}, {760, 640}, {8, 45, 900, 555}, "900x640"},  // taller, still under 560
      {{8, 45, 760, 547}, {760, 640}, {8, 45, 760, 560}, "760x560"},
      // A stored size the screen cut on both sides, left alone or narrowed.
      {{8, 45, 1350, 715}, {1350, 752}, {8, 45, 1350, 715}, std::nullopt},
      {{8, 45, 1350, 715}, {1350, 752}, {8, 45, 1200, 715}, "1200x752"},
      // A height the user gave before the text scale moved is stored though not changed since.
      {{8, 8, 1350, 476}, {{900, 700}, false, true}, {8, 8, 1350, 476}, "900x700"},
      {{8, 8, 1350, 476}, {{900, 700}, false, true}, {8, 8, 1200, 476}, "1200x700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now.width) + "x" + std::to_string(c.now.height));
    EXPECT_EQ(size_to_remember(c.now, c.taken, c.wanted), c.stored);
  }
}

TEST(SettingsFrame, PageAndFrameAtTheDesktopsTextScale) {
  const FrameInsets title = {0, 37, 0, 0};
  struct Case {
    double zoom;
    Size frame;
  } cases[] = {{1, {760, 677}}, {1.25, {950, 837}}, {1.5, {1140, 997}}, {2, {1520, 1317}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    const Size frame = frame_size_for({760, 640}, title, c.zoom);
    EXPECT_DOUBLE_EQ(frame.width, c.frame.width);
    EXPECT_DOUBLE_EQ(frame.height, c.frame.height);
    const Frame page = page_of({8, 8, frame.width, frame.height}, title, c.zoom);
    EXPECT_DOUBLE_EQ(page.width, 760);
    EXPECT_DOUBLE_EQ(page.height, 640);
    EXPECT_EQ(page.x, 8);
  }
  // What a screen cut, in the page's own pixels: 584 points under a 37-point bar at 1.5.
  EXPECT_DOUBLE_EQ(page_of({8, 8, 1008, 584}, title, 1.5).height, (584 - 37) / 1.5);
}

// The text scales met on desktops: 96, 100, 110, 115, 120, 144 and 192 dots per inch.
constexpr double kZooms[] = {1, 100 / 96.0, 110 / 96.0, 115 / 96.0, 1.25, 1.5, 2};

TEST(SettingsFrame, TheMinimumInWholePixelsReadsBackAsItselfAtAnyTextScale) {
  const FrameInsets title = {0, 37, 0, 0};
  const Size least[] = {{640, 560}, {667, 584}, {734, 642}, {767, 671}, {800, 700}, {960, 840}, {1280, 1120}};
  for (std::size_t i = 0; i < std::size(kZooms); ++i) {
    const double zoom = kZooms[i];
    SCOPED_TRACE(zoom);
    // Rounded up: 560 x 1.146 = 641.7 gives 642 window pixels, not 641 (a page of 559).
    const Size view = least_view_size({0, 0, 760, 640}, zoom);
    EXPECT_EQ(view.width, least[i].width);
    EXPECT_EQ(view.height, least[i].height);
    // A window shrunk by hand as far as it goes: the smallest size, stored as such.
    const Frame taken = {8, 8, view_length(760, zoom), view_length(640, zoom) + 37};
    const Frame smallest = {8, 8, view.width, view.height + 37};
    EXPECT_EQ(size_to_remember(page_of(smallest, title, zoom), page_of(taken, title, zoom), {{760, 640}}, zoom),
              "640x560");
    // Any whole page length comes back as itself through the window's pixels.
    for (double length : {120.0, 340.0, 559.0, 641.0, 761.0, 900.0, 1350.0}) {
      EXPECT_EQ(whole_page_length(view_length(length, zoom) / zoom, zoom), length) << length;
      EXPECT_GE(view_length(length, zoom) / zoom, length - 1e-9) << length;  // the page never a pixel short
    }
  }
  // Lengths no zoom made are rounded, halves away from zero.
  EXPECT_EQ(whole_page_length(900.5, 1), 901);
  EXPECT_EQ(whole_page_length(700.49, 1), 700);
  EXPECT_EQ(whole_page_length(961 / 1.5, 1.5), 641);
  // A screen that cut the settings frame: its minimum is the frame's own size, not a pixel more.
  EXPECT_EQ(least_view_size({0, 0, 760, 715 / 1.5}, 1.5).height, 715);
}

TEST(SettingsFrame, ATextScaleChangedWhileTheSettingsShowKeepsThePageSize) {
  const FrameInsets title = {0, 37, 0, 0};
  const Frame screen = {0, 0, 1366, 768};
  const Size popover = {340, 560};
  // Opened at 1 from a popover at x = 100 and shown: 760 x 640 under the title bar.
  SettingsFrameState at1 = settings_frame_for({100, 8, 340, 597}, frame_size_for({760, 640}, title), screen);
  at1.wanted = {{760, 640}};
  at1.shown = true;
  ASSERT_EQ(at1.settings, (Frame{100, 8, 760, 677}));

  // To 1.5: 1140 wide, as high as the screen leaves; the popover to come back 510 wide.
  ZoomedSettings up = settings_at_zoom(at1, at1.settings, popover, title, 1, 1.5, screen);
  EXPECT_EQ(up.window, (Frame{100, 8, 1140, 752}));
  EXPECT_EQ(up.state.settings, up.window);
  EXPECT_EQ(up.state.compact, (Frame{100, 8, 510, 752}));
  EXPECT_EQ(size_to_remember(page_of(up.window, title, 1.5), page_of(up.state.settings, title, 1.5), up.state.wanted, 1.5),
            std::nullopt);
  // And back to 1: the size asked for again, not the one the screen cut at 1.5.
  ZoomedSettings down = settings_at_zoom(up.state, up.window, popover, title, 1.5, 1, screen);
  EXPECT_EQ(down.window, at1.settings);
  EXPECT_EQ(down.state.compact, (Frame{100, 8, 340, 597}));

  // Resized by the user to a 900 x 700 page, then to 1.5: the page keeps it as far as the screen
  // allows (the window pushed back inside), and the size is still the user's when closed.
  ZoomedSettings resized = settings_at_zoom(at1, {100, 8, 900, 737}, popover, title, 1, 1.5, screen);
  EXPECT_EQ(resized.window, (Frame{8, 8, 1350, 752}));
  EXPECT_EQ(size_to_remember(page_of(resized.window, title, 1.5), page_of(resized.state.settings, title, 1.5),
                             resized.state.wanted, 1.5),
            "900x700");
  // Back to 1, the whole 900 x 700 page again.
  ZoomedSettings back = settings_at_zoom(resized.state, resized.window, popover, title, 1.5, 1, screen);
  EXPECT_EQ(back.window, (Frame{8, 8, 900, 737}));

  // Grown to the left and moved by the user: the right edge where the user left it stays (the top
  // pushed back up: the frame now takes the screen's height).
  SettingsFrameState left = settings_frame_for({1000, 8, 340, 597}, frame_size_for({760, 640}, title), screen);
  left.wanted = {{760, 640}};
  left.shown = true;
  ASSERT_EQ(left.mode, FrameMode::grow_left);
  ZoomedSettings left_up = settings_at_zoom(left, {500, 20, 760, 677}, popover, title, 1, 1.25, screen);
  EXPECT_EQ(left_up.window, (Frame{1260 - 950, 8, 950, 752}));
  EXPECT_EQ(left_up.state.compact, (Frame{1340 - 425, 8, 425, 737}));

  // Not shown yet (the window still growing): the window is left to the opening, which takes the
  // new frame; what the window measures then is no size of the user's.
  SettingsFrameState growing = at1;
  growing.shown = false;
  ZoomedSettings early = settings_at_zoom(growing, {100, 8, 500, 600}, popover, title, 1, 1.5, screen);
  EXPECT_EQ(early.window, (Frame{100, 8, 1140, 752}));
  EXPECT_FALSE(early.state.wanted.width_given || early.state.wanted.height_given);
}

TEST(SettingsFrame, PopoverGrowsByTheTextScaleWithinTheWorkArea) {
  const FrameInsets title = {0, 37, 0, 0};
  const Frame tall = {0, 0, 1920, 1200}, low = {0, 0, 1366, 768}, small = {0, 0, 1024, 600};
  struct Case {
    double zoom;
    std::optional<Frame> area;
    Size view;
  } cases[] = {
      {1, tall, {340, 560}},     {1.25, tall, {425, 700}},  {1.5, tall, {510, 840}},
      {2, tall, {680, 1120}},    {1, std::nullopt, {340, 560}}, {2, std::nullopt, {680, 1120}},
      {1.5, low, {510, 768 - 16 - 37}},  // cut by the screen: the page scrolls
      {1, small, {340, 600 - 16 - 37}},
      {2, Frame{0, 0, 600, 150}, {600 - 16, 120}},  // never under 120 high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zoom) + (c.area ? " on " + std::to_string(c.area->height) : " no area"));
    const Size view = compact_view_size({340, 560}, c.zoom, title, c.area);
    EXPECT_DOUBLE_EQ(view.width, c.view.width);
    EXPECT_DOUBLE_EQ(view.height, c.view.height);
  }
}

TEST(PageZoom, FollowsTheFontResolutionAsTheEngineDoes) {
  struct Case {
    double current, dpi, zoom;
  } cases[] = {
      {1, 96, 1},      {1, 120, 1.25}, {1, 144, 1.5},   {1, 192, 2},     {1.5, 96, 1},
      {1, 97, 1},      // within 2 %: the engine keeps its zoom
      {1.5, 146, 1.5}, {1.5, 120, 1.25},
      {1.5, -1, 1.5},  // unknown resolution: unchanged
      {1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " at " + std::to_string(c.dpi));
    EXPECT_DOUBLE_EQ(follow_page_zoom(c.current, c.dpi), c.zoom);
  }
}

TEST(SettingsFrame, CompactFrameOnClose) {
  SettingsFrameState right = settings_frame_for({100, 40, 340, 560}, {760, 640}, kArea);
  // Not moved (even resized): back exactly to the saved frame.
  EXPECT_EQ(compact_frame_on_close({100, 40, 1000, 800}, right, kArea), right.compact);
  // Moved: the left edge where the user left it.
  EXPECT_EQ(compact_frame_on_close({300, 200, 760, 640}, right, kArea), (Frame{300, 200, 340, 560}));

  SettingsFrameState left = settings_frame_for({1560, 40, 340, 560}, {760, 640}, kArea);
  // Resized from the left side but right edge unmoved: the saved frame.
  Frame widened = left.settings;
  widened.x -= 100;
  widened.width += 100;
  EXPECT_EQ(compact_frame_on_close(widened, left, kArea), left.compact);
  // Moved to the far right: the right edge is kept, then clamped into the area.
  EXPECT_EQ(compact_frame_on_close({1400, 600, 760, 640}, left, kArea),
            (Frame{1920 - 8 - 340, 1080 - 8 - 560, 340, 560}));
  // No work area: the saved frame.
  EXPECT_EQ(compact_frame_on_close({1400, 600, 760, 640}, left, std::nullopt), left.compact);
}

TEST(FrameAnimation, EasesInAndOut) {
  EXPECT_EQ(ease_in_out(0), 0);
  EXPECT_EQ(ease_in_out(0.5), 0.5);
  EXPECT_EQ(ease_in_out(1), 1);
  EXPECT_DOUBLE_EQ(ease_in_out(0.25), 4 * 0.25 * 0.25 * 0.25);
  EXPECT_DOUBLE_EQ(ease_in_out(0.75), 1 - 0.5 * 0.5 * 0.5 / 2);
  const Frame a = {0, 0, 340, 560}, b = {100, 10, 760, 640};
  EXPECT_EQ(frame_at(a, b, 0), a);
  EXPECT_EQ(frame_at(a, b, 1), b);
  EXPECT_EQ(frame_at(a, b, 0.5), (Frame{50, 5, 550, 600}));
}

}  // namespace
}  // namespace pendro
