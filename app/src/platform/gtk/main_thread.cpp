/*
 * Runs closures on the thread that runs GLib's default main context. Each closure is boxed on the
 * heap and handed to GLib with free_posted as its destroy notifier, so the box is deleted once the
 * source is done with it. mark_main_thread must record that thread first, or on_main_thread and
 * run_main_and_wait cannot tell it apart.
 */
#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <atomic>
#include <future>
#include <thread>

namespace pendro::gtk {
namespace {

std::atomic<std::thread::id> g_main_id{};

gboolean run_posted(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  try {
    (*work)();
  } catch (...) {
    // A posted step never takes the loop down.
  }
  // Each post runs once, because the source is removed after its first call.
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void mark_main_thread() { g_main_id = std::this_thread::get_id(); }

bool on_main_thread() { return g_main_id.load() == std::this_thread::get_id(); }

void post_main(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted, boxed, free_posted);
}

void defer_main(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, boxed, free_posted);
}

void run_main_and_wait(std::function<void()> work) {
  if (on_main_thread()) {
    work();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  // Capturing by reference is sound only because this thread blocks below until the closure has
  // set the promise.
  post_main([&work, &done] {
    try {
      work();
    } catch (...) {
    }
    done.set_value();
  });
  finished.wait();
}

}  // namespace pendro::gtk
