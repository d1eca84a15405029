// The shared count of running write actions, so that quitting can wait for them to end.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace pendro {

class InFlightGuard;

// A handle on one shared block (count, mutex, condition variable); copies share the block, which
// lives as long as its last handle, guards included.
class InFlight {
 public:
  InFlight();

  // Adds one running action; the guard ends it exactly once (when released or destroyed).
  InFlightGuard begin() const;
  // Returns when the count is 0 or when `limit` has passed, whichever comes first.
  void wait_idle(std::chrono::milliseconds limit = std::chrono::seconds(3)) const;
  std::uint64_t count() const;

 private:
  struct Block;
  friend class InFlightGuard;
  std::shared_ptr<Block> block_;
};

class InFlightGuard {
 public:
  InFlightGuard() = default;  // holds nothing
  InFlightGuard(InFlightGuard&& other) noexcept = default;
  InFlightGuard& operator=(InFlightGuard&& other) noexcept;
  InFlightGuard(const InFlightGuard&) = delete;
  InFlightGuard& operator=(const InFlightGuard&) = delete;
  ~InFlightGuard() { end(); }

  // Ends the action now; later calls do nothing.
  void end() noexcept;
  bool active() const { return block_ != nullptr; }

 private:
  friend class InFlight;
  explicit InFlightGuard(std::shared_ptr<InFlight::Block> block) : block_(std::move(block)) {}
  std::shared_ptr<InFlight::Block> block_;
};

}  // namespace pendro
