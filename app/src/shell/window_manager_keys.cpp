#include "shell/window_manager_keys.h"

#include <algorithm>
#include <cctype>

namespace pendro {

bool reads_mutter_overlay_key(std::string_view window_manager) {
  // Forks under another name (Muffin, Budgie's) keep their overview key in settings of their own.
  return window_manager == "Mutter" || window_manager == "GNOME Shell";
}

bool super_key_kept_by_window_manager(std::string_view window_manager, std::optional<std::string_view> overlay_key) {
  if (!reads_mutter_overlay_key(window_manager) || !overlay_key) return false;
  // The setting names one key, read without regard to case as mutter reads it; an empty one (or
  // any other key) leaves both Super keys to grabs.
  auto names = [&](std::string_view key) {
    return std::ranges::equal(*overlay_key, key, [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  return names("Super_L") || names("Super_R");
}

}  // namespace pendro
