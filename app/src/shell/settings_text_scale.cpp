#include "shell/settings_text_scale.h"

namespace pendro {

void follow_text_scale(SettingsFrameSlot& slot, Platform& platform, Size popover_page, double before, double after) {
  for (int round = 0; round < 3; ++round) {
    const SettingsFrameState state = slot.copy();
    if (state.mode == FrameMode::none) return;
    std::optional<Frame> current = platform.window_frame();
    if (!current) return;
    const FrameInsets decorations = platform.window_decorations();
    const ZoomedSettings zoomed =
        settings_at_zoom(state, *current, popover_page, decorations, before, after, platform.screen_visible_frame());
    {
      std::lock_guard lock(slot.mutex);
      const SettingsFrameState& now = slot.state;
      // Closed, opened or resized to a new frame meanwhile: read again.
      if (now.mode != state.mode || now.shown != state.shown || !(now.settings == state.settings)) continue;
      slot.state = zoomed.state;
    }
    // An opening still on its way to the frame of the old scale stops there; the opening then puts
    // the window in the new frame.
    slot.animation.fetch_add(1, std::memory_order_acq_rel);
    if (!state.shown) return;
    platform.set_window_frame(zoomed.window);
    const Size least = least_view_size(page_of(zoomed.state.settings, decorations, after), after);
    platform.set_window_min_size(least.width, least.height);
    return;
  }
}

}  // namespace pendro
