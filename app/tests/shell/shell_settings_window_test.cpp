// The settings window's commands as the page calls them, against the recording platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "book_command_fixture.h"
#include "shell/settings_text_scale.h"

namespace pendro::testing {
namespace {

constexpr Frame kArea = {0, 32, 1920, 1048};

class SettingsWindowTest : public CommandTest {
 protected:
  void popover_at(double x) { platform_.set_window(Frame{x, 40, 340, 560}, kArea); }
  nlohmann::json last_frame() { return platform_.inspect()["frames"].back(); }
  void store_size(const std::string& text) {
    db().exec(("INSERT OR REPLACE INTO settings (key, value) VALUES ('expanded_window_size', '" + text + "')").c_str());
  }
  std::string stored_size() {
    return db().query_opt_text("SELECT value FROM settings WHERE key = 'expanded_window_size'").value_or("");
  }
};

TEST_F(SettingsWindowTest, PreparedOnTheSideWithRoomAndKeptUntilClosed) {
  popover_at(100);
  EXPECT_EQ(call("prepare_settings").json, R"({"side":"right","width":760.0,"height":640.0})");
  popover_at(1560);  // the window moved: the prepared frame is kept all the same
  EXPECT_EQ(ok("prepare_settings")["side"], "right");
  ok("close_settings");
  EXPECT_EQ(ok("prepare_settings")["side"], "left");
}

TEST_F(SettingsWindowTest, UnreadableWindowIsAPlainTextRejection) {
  platform_.set_window(std::nullopt, kArea);
  EXPECT_EQ(err("prepare_settings"), "cadre de la fenêtre illisible");
  EXPECT_EQ(err("open_settings"), "cadre de la fenêtre illisible");
  EXPECT_TRUE(ok("close_settings").is_null());  // nothing was prepared
  EXPECT_TRUE(platform_.inspect()["frames"].empty());
}

TEST_F(SettingsWindowTest, OpensAnimatedAndClosesBackRememberingTheSize) {
  popover_at(100);
  ok("open_settings");
  auto frames = platform_.inspect()["frames"];
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.back(), nlohmann::json({100.0, 40.0, 760.0, 640.0}));

  // Closing without a resize: back to the compact frame, nothing stored.
  ok("close_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 40.0, 340.0, 560.0}));
  EXPECT_EQ(stored_size(), "");

  // The user resizes the settings window to 1000 x 800: stored, and used by the next opening.
  ok("open_settings");
  platform_.set_window(Frame{100, 40, 1000, 800}, kArea);
  ok("close_settings");
  EXPECT_EQ(stored_size(), "1000x800");
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 40.0, 340.0, 560.0}));
  EXPECT_EQ(call("prepare_settings").json, R"({"side":"right","width":1000.0,"height":800.0})");
}

TEST_F(SettingsWindowTest, MovedLeftGrowingWindowKeepsItsRightEdge) {
  popover_at(1560);
  ok("open_settings");
  platform_.set_window(Frame{900, 300, 760, 640}, kArea);  // moved by the user
  ok("close_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({900.0 + 760 - 340, 300.0, 340.0, 560.0}));
}


// A window manager that draws a 37-point title bar above the page.
constexpr FrameInsets kTitleBar = {0, 37, 0, 0};

TEST_F(SettingsWindowTest, TheWholeFrameFitsASmallScreenTitleBarIncluded) {
  struct Case {
    Frame area;
    double popover_x;
    std::string stored;
    std::string answer;
    Frame settings;  // the whole frame, title bar included
    std::pair<double, double> least;
  } cases[] = {
      // 1024 x 600: the page gets what is left under the title bar within the 8-point margins.
      {{0, 0, 1024, 600}, 600, "", R"({"side":"left","width":760.0,"height":547.0})", {180, 8, 760, 584}, {640, 547}},
      {{0, 0, 800, 600}, 376, "", R"({"side":"left","width":760.0,"height":547.0})", {8, 8, 760, 584}, {640, 547}},
      // 1366 x 768 with a stored size near the screen's: fitted, title bar counted.
      {{0, 0, 1366, 768}, 942, "1350x752", R"({"side":"left","width":1350.0,"height":715.0})", {8, 8, 1350, 752}, {640, 560}},
      // Room enough: the stored size as it is, the title bar on top of it.
      {{0, 0, 1920, 1080}, 600, "900x700", R"({"side":"right","width":900.0,"height":700.0})", {600, 8, 900, 737}, {640, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " on " + std::to_string(c.area.width));
    db().exec("DELETE FROM settings WHERE key = 'expanded_window_size'");
    if (!c.stored.empty()) store_size(c.stored);
    platform_.set_window_manager(kTitleBar);
    platform_.set_window(Frame{c.popover_x, 8, 340, 597}, c.area);
    EXPECT_EQ(call("prepare_settings").json, c.answer);
    ok("open_settings");
    EXPECT_EQ(last_frame(), nlohmann::json({c.settings.x, c.settings.y, c.settings.width, c.settings.height}));
    EXPECT_EQ(platform_.window_min_size(), c.least);
    // Closed untouched: the stored preference is not the fitted size.
    ok("close_settings");
    EXPECT_EQ(stored_size(), c.stored);
  }
}

TEST_F(SettingsWindowTest, ASizeTheWindowManagerImposedIsNotStoredOneTheUserGaveIs) {
  store_size("1200x900");
  // The manager keeps windows 700 points high at most, whatever the work area says.
  platform_.set_window_manager(kTitleBar, 0, 700);
  popover_at(100);
  ok("open_settings");
  EXPECT_EQ(platform_.window_frame()->height, 700);
  ok("close_settings");
  EXPECT_EQ(stored_size(), "1200x900");

  ok("open_settings");
  platform_.set_window(Frame{100, 40, 1000, 690}, kArea);  // the user's own resize
  ok("close_settings");
  EXPECT_EQ(stored_size(), "1000x653");
}

TEST_F(SettingsWindowTest, ALateAnswerToAnEarlierStepIsNoSizeTheUserGave) {
  popover_at(100);
  // The last step is read back once as asked, then the answer to an earlier step lands.
  platform_.answer_late_after(Frame{100, 40, 760, 640}, 1, Frame{100, 40, 758, 640});
  ok("open_settings");
  EXPECT_EQ(platform_.window_frame(), (Frame{100, 40, 760, 640}));  // asked once more
  ok("close_settings");
  EXPECT_EQ(stored_size(), "");
}

TEST_F(SettingsWindowTest, AWidthGivenOnALowScreenIsKeptWithTheHeightAskedFor) {
  // 1024 x 600: the page gets 547 of the 640 asked for under the title bar.
  platform_.set_window_manager(kTitleBar);
  platform_.set_window(Frame{600, 8, 340, 584}, Frame{0, 0, 1024, 600});
  ok("open_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({180.0, 8.0, 760.0, 584.0}));
  platform_.set_window(Frame{180, 8, 900, 584}, Frame{0, 0, 1024, 600});  // widened by hand
  ok("close_settings");
  EXPECT_EQ(stored_size(), "900x640");
  // Reopened: the width given, the height the screen leaves, within the margins.
  EXPECT_EQ(call("prepare_settings").json, R"({"side":"left","width":900.0,"height":547.0})");
  ok("open_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({116.0, 8.0, 900.0, 584.0}));
}

TEST_F(SettingsWindowTest, TheWindowGrowsByTheTextScaleAndTheSizeStaysThePages) {
  constexpr Frame kTall = {0, 0, 2560, 1440};
  struct Case {
    double zoom;
    Frame area;
    std::string answer;
    Frame settings;
    std::pair<double, double> least;
  } cases[] = {
      {1, kTall, R"({"side":"right","width":760.0,"height":640.0})", {100, 8, 760, 677}, {640, 560}},
      {1.25, kTall, R"({"side":"right","width":760.0,"height":640.0})", {100, 8, 950, 837}, {800, 700}},
      {1.5, kTall, R"({"side":"right","width":760.0,"height":640.0})", {100, 8, 1140, 997}, {960, 840}},
      {2, kTall, R"({"side":"right","width":760.0,"height":640.0})", {100, 8, 1520, 1317}, {1280, 1120}},
      // Cut by a 768-high screen at 1.5: 752 points of frame, (752 - 37) / 1.5 page pixels.
      {1.5, {0, 0, 1366, 768}, R"({"side":"right","width":760.0,"height":476.6666666666667})", {100, 8, 1140, 752}, {960, 715}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    db().exec("DELETE FROM settings WHERE key = 'expanded_window_size'");
    platform_.set_window_manager(kTitleBar);
    platform_.set_page_zoom(c.zoom);
    platform_.set_window(Frame{100, 8, 340 * c.zoom, 560 * c.zoom + 37}, c.area);
    EXPECT_EQ(call("prepare_settings").json, c.answer);
    ok("open_settings");
    EXPECT_EQ(last_frame(), nlohmann::json({c.settings.x, c.settings.y, c.settings.width, c.settings.height}));
    EXPECT_EQ(platform_.window_min_size(), c.least);
    ok("close_settings");
    EXPECT_EQ(stored_size(), "");
  }
  // A resize at 1.5 is stored in the page's pixels, and read back as such.
  platform_.set_window(Frame{100, 8, 340 * 1.5, 560 * 1.5 + 37}, kTall);
  ok("open_settings");
  platform_.set_window(Frame{100, 8, 1350, 1087}, kTall);
  ok("close_settings");
  EXPECT_EQ(stored_size(), "900x700");
  EXPECT_EQ(call("prepare_settings").json, R"({"side":"right","width":900.0,"height":700.0})");
}

// 96, 100, 110, 115, 120, 144 and 192 dots per inch.
constexpr double kZooms[] = {1, 100 / 96.0, 110 / 96.0, 115 / 96.0, 1.25, 1.5, 2};

TEST_F(SettingsWindowTest, AWindowShrunkToItsMinimumIsStoredAsItAtAnyTextScale) {
  constexpr Frame kTall = {0, 0, 2560, 1440};
  for (double zoom : kZooms) {
    SCOPED_TRACE(zoom);
    db().exec("DELETE FROM settings WHERE key = 'expanded_window_size'");
    platform_.set_window_manager(kTitleBar);
    platform_.set_page_zoom(zoom);
    platform_.set_window(Frame{100, 8, std::ceil(340 * zoom), std::ceil(560 * zoom) + 37}, kTall);
    ok("open_settings");
    // Shrunk by hand as far as the window manager lets it, in whole pixels as X11 counts them.
    const auto [width, height] = platform_.window_min_size();
    const double w = std::floor(width), h = std::floor(height);
    EXPECT_GE(w / zoom, 640);  // the page never under its own minimum
    EXPECT_GE(h / zoom, 560);
    platform_.set_window(Frame{100, 8, w, h + 37}, kTall);
    ok("close_settings");
    EXPECT_EQ(stored_size(), "640x560");
  }
}

TEST_F(SettingsWindowTest, ATextScaleChangedWhileTheSettingsShowIsFollowedAtOnce) {
  constexpr Frame kScreen = {0, 0, 1366, 768};
  constexpr Size kPopover = {340, 560};
  AppState& app = dispatcher_.state();
  platform_.set_window_manager(kTitleBar);
  platform_.set_window(Frame{100, 8, 340, 597}, kScreen);
  ok("open_settings");
  // 96 to 144 dpi: the page keeps its 760 wide, as high as the screen leaves, and its minimum.
  platform_.set_page_zoom(1.5);
  follow_text_scale(app.settings_frame, app.platform, kPopover, 1, 1.5);
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 8.0, 1140.0, 752.0}));
  EXPECT_EQ(platform_.window_min_size(), std::make_pair(960.0, 715.0));
  // Closed: the popover comes back at its size for 1.5; nothing was the user's.
  ok("close_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 8.0, 510.0, 752.0}));
  EXPECT_EQ(stored_size(), "");

  // Opened at 1.5, then back to 1: the whole 760 x 640 page again, the minimum 640 x 560.
  ok("open_settings");
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 8.0, 1140.0, 752.0}));
  platform_.set_page_zoom(1);
  follow_text_scale(app.settings_frame, app.platform, kPopover, 1.5, 1);
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 8.0, 760.0, 677.0}));
  EXPECT_EQ(platform_.window_min_size(), std::make_pair(640.0, 560.0));
  // A size the user gives, then 144 dpi again: the page keeps it as far as the screen allows, and it
  // is stored in the page's pixels.
  platform_.set_window(Frame{100, 8, 900, 737}, kScreen);
  platform_.set_page_zoom(1.5);
  follow_text_scale(app.settings_frame, app.platform, kPopover, 1, 1.5);
  EXPECT_EQ(last_frame(), nlohmann::json({8.0, 8.0, 1350.0, 752.0}));
  ok("close_settings");
  EXPECT_EQ(stored_size(), "900x700");
  EXPECT_EQ(last_frame(), nlohmann::json({100.0, 8.0, 510.0, 752.0}));

  // No settings frame prepared: the popover is the shell's to fit; nothing moves here.
  platform_.inspect();
  follow_text_scale(app.settings_frame, app.platform, kPopover, 1.5, 1);
  EXPECT_TRUE(platform_.inspect()["frames"].empty());
}

TEST_F(SettingsWindowTest, AScaleChangedAsTheSettingsCloseStoresOnlyWhatTheUserGave) {
  constexpr Frame kScreen = {0, 0, 1366, 768};
  constexpr Size kPopover = {340, 560};
  AppState& app = dispatcher_.state();
  struct Case {
    const char* name;
    std::optional<Frame> resized;  // by the user at 1.5, before the scale moves
    bool followed;                 // the shell followed the scale before the closing read the window
    std::string stored;
  } cases[] = {
      // Followed, but the window manager has not resized the window yet: its 1140 x 715 pixels
      // are no page size the user gave.
      {"untouched, window behind", std::nullopt, true, ""},
      {"widened, window behind", Frame{8, 8, 1200, 752}, true, "800x640"},
      // The closing read the frames before the shell saw the new scale: they are measured at theirs.
      {"widened, not followed yet", Frame{8, 8, 1200, 752}, false, "800x640"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM settings WHERE key = 'expanded_window_size'");
    platform_.set_window_manager(kTitleBar);
    platform_.set_page_zoom(1.5);
    platform_.set_window(Frame{8, 8, 510, 752}, kScreen);
    ok("open_settings");
    ASSERT_EQ(last_frame(), nlohmann::json({8.0, 8.0, 1140.0, 752.0}));
    if (c.resized) platform_.set_window(*c.resized, kScreen);
    platform_.set_page_zoom(1);
    if (c.followed) {
      platform_.keep_next_frame();
      follow_text_scale(app.settings_frame, app.platform, kPopover, 1.5, 1);
    }
    ok("close_settings");
    EXPECT_EQ(stored_size(), c.stored);
  }
}

TEST_F(SettingsWindowTest, AClosingHoldsTheWindowTillItsLastFrameThenThePopoverIsFitted) {
  SettingsFrameSlot& slot = dispatcher_.state().settings_frame;
  popover_at(100);
  ok("open_settings");
  platform_.inspect();
  platform_.popover_fits();
  std::vector<bool> held;
  platform_.when_framed([&](const Frame&) { held.push_back(slot.holds_window()); });
  ok("close_settings");
  platform_.when_framed(nullptr);
  // A text scale followed meanwhile would have been undone by the next step: the popover is fitted
  // to the scale of the moment once the last step is taken.
  ASSERT_GE(held.size(), 2u);
  EXPECT_EQ(std::count(held.begin(), held.end(), true), static_cast<long>(held.size()));
  EXPECT_FALSE(slot.holds_window());
  const std::size_t frames = platform_.inspect()["frames"].size();
  EXPECT_EQ(platform_.popover_fits(), std::vector<std::size_t>{frames});
  // Nothing to close: nothing fitted.
  ok("close_settings");
  EXPECT_TRUE(platform_.popover_fits().empty());
}

}  // namespace
}  // namespace pendro::testing
