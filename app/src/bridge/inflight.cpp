/*
 * Counts running actions in one shared block: begin raises the count under the mutex and hands out
 * a guard, and the guard's end lowers it and wakes wait_idle at zero. Guards hold the block, so an
 * end after the InFlight is gone still finds it.
 */
#include "bridge/inflight.h"

#include <condition_variable>
#include <mutex>

namespace pendro {

struct InFlight::Block {
  std::mutex mutex;
  std::condition_variable idle;
  std::uint64_t count = 0;
};

InFlight::InFlight() : block_(std::make_shared<Block>()) {}

InFlightGuard InFlight::begin() const {
  {
    std::lock_guard lock(block_->mutex);
    ++block_->count;
  }
  return InFlightGuard(block_);
}

void InFlight::wait_idle(std::chrono::milliseconds limit) const {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(block_->mutex);
  // Returns at the deadline whether or not the count reached 0.
  block_->idle.wait_until(lock, deadline, [&] { return block_->count == 0; });
}

std::uint64_t InFlight::count() const {
  std::lock_guard lock(block_->mutex);
  return block_->count;
}

InFlightGuard& InFlightGuard::operator=(InFlightGuard&& other) noexcept {
  if (this != &other) {
    // The overwritten guard ends its own action first, so no count is left behind.
    end();
    block_ = std::move(other.block_);
  }
  return *this;
}

void InFlightGuard::end() noexcept {
  if (!block_) return;
  {
    std::lock_guard lock(block_->mutex);
    // An end without its begin must not wrap the count around.
    if (block_->count > 0) --block_->count;
    if (block_->count == 0) block_->idle.notify_all();
  }
  block_.reset();
}

}  // namespace pendro
