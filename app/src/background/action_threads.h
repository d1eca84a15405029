// The short-lived threads of the menus', the notifications' and the end signals' actions. Each one
// reaches the program's shared state, so the program's end waits for them before freeing it, and
// from then on starts no more: an action asked for while the program ends is lost with it.
#pragma once

#include <functional>

namespace pendro {

// Starts `work` on a thread of its own and returns at once; nothing when the program is ending or
// no thread could be made.
void spawn_detached(std::function<void()> work);

// How the menus', notifications' and end signals' handlers start an action: `spawn_detached` in
// the program; tests run the action inline or hold it.
using SpawnAction = std::function<void(std::function<void()>)>;

// Main thread, once the event loop has ended: refuses new action threads and returns when those
// already started have ended, running `pump` (the main-thread steps they may wait for) meanwhile.
void end_action_threads(const std::function<void()>& pump);

}  // namespace pendro
