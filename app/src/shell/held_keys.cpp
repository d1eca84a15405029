#include "shell/held_keys.h"

#include <algorithm>
#include <iterator>

namespace pendro {

void HeldKeys::focus_in(const std::optional<Keycodes>& down_now) {
  // Only a key this window saw pressed can be held from before: one pressed elsewhere (Enter in
  // the terminal that launched the program) keeps its usual repeats. A key released while the
  // window had no focus sent its release elsewhere: the system's word says it is up again.
  held_.clear();
  if (down_now) {
    std::ranges::set_intersection(down_, *down_now, std::inserter(held_, held_.end()));
  }
  down_ = held_;
}

bool HeldKeys::drop_press(unsigned keycode) {
  if (held_.contains(keycode)) return true;
  down_.insert(keycode);
  return false;
}

bool HeldKeys::drop_release(unsigned keycode) {
  down_.erase(keycode);
  return held_.erase(keycode) > 0;
}

}  // namespace pendro
