#include "shell/window_manager_keys.h"

#include <algorithm>
#include <cctype>

namespace pendro {

bool reads_mutter_overlay_key(std::string_view window_manager) {
  // Forks under another name (Muffin, Budgie's) keep their overview key in settings of their own.
  return window_manager == "Mutter" || window_manager == "GNOME Shell";
}

std::optional<SuperKey> super_key_kept_by_window_manager(std::string_view window_manager,
                                                         std::optional<std::string_view> overlay_key) {
  if (!reads_mutter_overlay_key(window_manager) || !overlay_key) return std::nullopt;
  // The setting is read as an accelerator whose modifiers mutter then drops ("<Alt>Super_L" is
  // Super_L), and names one key, without regard to case as mutter reads key names; an empty one
  // (or any other key) leaves both Super keys to grabs.
  std::string_view key = *overlay_key;
  while (key.starts_with('<')) {
    std::size_t end = key.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    key.remove_prefix(end + 1);
  }
  auto names = [&](std::string_view name) {
    return std::ranges::equal(key, name, [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  if (names("Super_L")) return SuperKey::left;
  if (names("Super_R")) return SuperKey::right;
  return std::nullopt;
}

}  // namespace pendro
