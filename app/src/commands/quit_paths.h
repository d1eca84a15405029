// The two ways out of the program: the menu's Quit (which asks the page while a lot runs) and the
// page's `quit` command. Both give running writes up to 3 s and exit with status 0.
#pragma once

namespace pendro {

struct AppState;

// The menu's "quit": run it on a thread of its own, never on the main thread (it waits up to 6 s).
// With a running lot it shows the popover and emits "pendro://quit-requested" instead of exiting.
void quit_app(AppState& app);

}  // namespace pendro
