// A text scale that changes while the settings window is prepared or shown: the page keeps its
// size, so the window, its minimum and the frames saved for it take the new scale.
#pragma once

#include "platform/platform.h"
#include "shell/settings_frame.h"

namespace pendro {

// The desktop's text scale moved from `before` to `after` (window pixels per page pixel): a
// settings window shown or on its way keeps its page's size at the new scale, and the popover it
// shrinks back to will give its page `popover_page`. Nothing while no settings frame is prepared:
// the popover is then the shell's own to fit. Main thread.
void follow_text_scale(SettingsFrameSlot& slot, Platform& platform, Size popover_page, double before, double after);

}  // namespace pendro
