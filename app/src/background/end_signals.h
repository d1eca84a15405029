// The signals a desktop ends its programs with: SIGTERM when the session logs out or a service
// stops the program, SIGINT from a terminal's Ctrl+C, SIGHUP when that terminal goes away. The
// program then quits as the page's "quit and keep the lot running" does, so that it ends whole:
// running writes finish, the notifications whose buttons only it answers leave the screen, and
// the lot goes on counting for the next start.
#pragma once

#include "background/action_threads.h"

namespace pendro {

struct AppState;

// Routes the platform's end signals. The first one quits (off the main thread, since the quit
// waits for running writes); any later one ends the program at once, for a user who will not
// wait for that quit. `spawn` starts the quit's thread; tests hold it. The handler reaches `app`,
// which takes it back from the platform when it goes.
void install_end_signal_handler(AppState& app, SpawnAction spawn = spawn_detached);

}  // namespace pendro
