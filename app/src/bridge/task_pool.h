// The blocking pool the dispatcher runs commands on. Threads start when work arrives and none is
// free, up to the maximum, so a session that runs no command starts none.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pendro {

class TaskPool {
 public:
  explicit TaskPool(std::size_t max_threads);
  // Runs what was posted, then joins the threads.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues the task; it must not throw (what escapes is dropped).
  void post(std::function<void()> task);
  std::size_t threads() const;

 private:
  void work();

  const std::size_t max_threads_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace pendro
