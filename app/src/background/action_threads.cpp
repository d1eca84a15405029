#include "background/action_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pendro {
namespace {

// Process-wide, as the threads are: the menus and the notifications start them from anywhere.
struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
  bool closed = false;
};

Registry& registry() {
  static Registry threads;
  return threads;
}

}  // namespace

void spawn_detached(std::function<void()> work) {
  Registry& threads = registry();
  {
    std::lock_guard lock(threads.mutex);
    if (threads.closed) return;
    ++threads.running;
  }
  auto done = [&threads] {
    std::lock_guard lock(threads.mutex);
    --threads.running;
    threads.ended.notify_all();
  };
  try {
    std::thread([work = std::move(work), done] {
      try {
        work();
      } catch (...) {
        // Nothing leaves the thread (that would end the program): the action is lost.
      }
      done();
    }).detach();
  } catch (...) {
    // No thread could be made: the click is lost, as any other failure of a menu action.
    done();
  }
}

void end_action_threads(const std::function<void()>& pump) {
  using namespace std::chrono_literals;
  Registry& threads = registry();
  std::unique_lock lock(threads.mutex);
  threads.closed = true;
  while (threads.running > 0) {
    lock.unlock();
    pump();
    lock.lock();
    threads.ended.wait_for(lock, 10ms, [&threads] { return threads.running == 0; });
  }
}

}  // namespace pendro
