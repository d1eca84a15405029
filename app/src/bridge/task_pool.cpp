/*
 * Runs posted tasks on worker threads that are started lazily, up to the cap. post queues a task
 * under the mutex and starts a thread only when the queue holds more tasks than there are idle
 * workers. Workers wait on the condition variable and run one task at a time with the lock
 * released. They return only once stopping is set and the queue is empty, which lets the
 * destructor's joins drain the queue first.
 */
#include "bridge/task_pool.h"

#include <pthread.h>

namespace pendro {

// A cap of zero is raised to one, so post can still start a thread for the first task.
TaskPool::TaskPool(std::size_t max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Example: with two idle workers and three queued tasks, 2 < 3 starts a third thread if the
    // cap allows.
    if (idle_ < queue_.size() && threads_.size() < max_threads_) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (...) {
        // The threads already running take the task; with none, it cannot run at all.
        if (threads_.empty()) {
          queue_.pop_back();
          throw;
        }
      }
    }
  }
  wake_.notify_one();
}

std::size_t TaskPool::threads() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void TaskPool::work() {
  pthread_setname_np(pthread_self(), "pendro-pool");
  std::unique_lock lock(mutex_);
  for (;;) {
    while (queue_.empty() && !stopping_) {
      ++idle_;
      wake_.wait(lock);
      --idle_;
    }
    // The loop above exits only on a task or on stopping_, so an empty queue here means shutdown.
    if (queue_.empty()) return;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (...) {
    }
    task = nullptr;  // its captures end outside the lock too
    lock.lock();
  }
}

}  // namespace pendro
