// The text beside the menu-bar icon: the lot's running time, the time left or overrun on its
// countdown, or "Pause"; prefixed while a shortcut chord waits for its second key. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stopwatch/state.h"

namespace pendro {

struct TitleFlags {
  bool show = true;     // menu_title_show
  bool seconds = true;  // menu_title_seconds
};

// None: no title at all.
std::optional<std::string> tray_title(const CurrentState& state, TitleFlags flags, std::int64_t now,
                                      bool chord_pending);

// The last title handed to the menu-bar item: never posted, no title, or a text.
class PostedTitle {
 public:
  // True when `title` must be posted (the first time, or when it differs); it is then remembered.
  bool update(const std::optional<std::string>& title);

 private:
  bool posted_ = false;
  std::optional<std::string> last_;
};

}  // namespace pendro
