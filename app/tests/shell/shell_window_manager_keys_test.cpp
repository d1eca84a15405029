#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "shell/window_manager_keys.h"

namespace pendro {
namespace {

TEST(WindowManagerKeys, MutterKeepsTheSuperKeyItsOverviewKeyNamesAndLeavesTheOther) {
  using enum SuperKey;
  struct Case {
    std::string_view window_manager;
    std::optional<std::string_view> overlay_key;
    std::optional<SuperKey> kept;
  };
  const Case cases[] = {
      // GNOME's default, under mutter itself and inside GNOME Shell; the right key set instead.
      {"Mutter", "Super_L", left},
      {"GNOME Shell", "Super_L", left},
      {"GNOME Shell", "Super_R", right},
      {"Mutter", "Super_R", right},
      // Read as an accelerator whose modifiers mutter drops.
      {"Mutter", "<Alt>Super_L", left},
      {"GNOME Shell", "<Control><Shift>Super_R", right},
      {"Mutter", "<Alt>", std::nullopt},
      {"Mutter", "<AltSuper_L", std::nullopt},
      // The overview key taken away, or moved off Super.
      {"Mutter", "", std::nullopt},
      {"Mutter", "disabled", std::nullopt},
      {"GNOME Shell", "Hyper_L", std::nullopt},
      {"Mutter", "Super", std::nullopt},
      {"Mutter", "super_l", left},  // mutter reads key names without regard to case
      {"Mutter", "SUPER_R", right},
      // mutter's settings not installed: nothing to say.
      {"Mutter", std::nullopt, std::nullopt},
      // Other window managers never read mutter's settings, even where they hold Super_L.
      {"Mutter (Muffin)", "Super_L", std::nullopt},
      {"KWin", "Super_L", std::nullopt},
      {"Openbox", "Super_R", std::nullopt},
      {"", "Super_L", std::nullopt},
  };
  auto name = [](std::optional<SuperKey> key) { return !key ? "none" : *key == left ? "left" : "right"; };
  for (const Case& c : cases) {
    EXPECT_STREQ(name(super_key_kept_by_window_manager(c.window_manager, c.overlay_key)), name(c.kept))
        << c.window_manager << " with " << c.overlay_key.value_or("(no schema)");
  }
}

}  // namespace
}  // namespace pendro
