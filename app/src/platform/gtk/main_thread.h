// The one door to the GTK thread: every toolkit and web-view call from another thread goes through
// here, posted to the default main context.
#pragma once

#include <functional>

namespace pendro::gtk {

// Called once on the thread that runs the GTK loop, before anything is posted.
void mark_main_thread();
bool on_main_thread();

// Runs `work` on the main thread: at once when called there, else later; never waits.
void post_main(std::function<void()> work);

// Runs `work` on the main thread once the loop is back to its sources, even when called there:
// for what must not happen inside the handler that asks for it.
void defer_main(std::function<void()> work);

// Runs `work` on the main thread and waits for it; inline when already there.
void run_main_and_wait(std::function<void()> work);

}  // namespace pendro::gtk
