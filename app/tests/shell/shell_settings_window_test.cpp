// The settings window's commands as the page calls them, against the recording platform.
#include <gtest/gtest.h>

#include "book_command_fixture.h"

namespace pendro::testing {
namespace {

constexpr Frame kArea = {0, 32, 1920, 1048};

class SettingsWindowTest : public CommandTest {
 protected:
  void popover_at(double x) { platform_.set_window(Frame{x, 40, 340, 560}, kArea); }
  nlohmann::json last_frame() { return platform_.inspect()["frames"].back(); }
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

}  // namespace
}  // namespace pendro::testing
