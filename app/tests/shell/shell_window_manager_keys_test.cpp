#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "shell/window_manager_keys.h"

namespace pendro {
namespace {

TEST(WindowManagerKeys, SuperIsKeptOnlyWhereMutterGrabsASuperKeyForItsOverview) {
  struct Case {
    std::string_view window_manager;
    std::optional<std::string_view> overlay_key;
    bool kept;
  };
  const Case cases[] = {
      // GNOME's defaults, under mutter itself and inside GNOME Shell.
      {"Mutter", "Super_L", true},
      {"GNOME Shell", "Super_L", true},
      {"GNOME Shell", "Super_R", true},
      // The overview key taken away, or moved off Super.
      {"Mutter", "", false},
      {"Mutter", "disabled", false},
      {"GNOME Shell", "Hyper_L", false},
      {"Mutter", "super_l", true},  // mutter reads key names without regard to case
      // mutter's settings not installed: nothing to say.
      {"Mutter", std::nullopt, false},
      // Other window managers never read mutter's settings, even where they hold Super_L.
      {"Mutter (Muffin)", "Super_L", false},
      {"KWin", "Super_L", false},
      {"Openbox", "Super_L", false},
      {"", "Super_L", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(super_key_kept_by_window_manager(c.window_manager, c.overlay_key), c.kept)
        << c.window_manager << " with " << c.overlay_key.value_or("(no schema)");
  }
}

}  // namespace
}  // namespace pendro
