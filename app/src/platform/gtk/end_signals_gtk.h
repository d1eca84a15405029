// SIGTERM, SIGINT and SIGHUP taken off their default (ending the process on the spot) and handed
// to the main loop: GLib's own handler only wakes the loop, and the program's handler runs there
// as any other event, where it may post, lock and allocate.
#pragma once

#include <glib.h>

#include <array>
#include <memory>

#include "platform/platform.h"

namespace pendro::gtk {

class EndSignals {
 public:
  // Main thread. From now on the three signals reach `handler` on the main loop, but for one that
  // was ignored when the program started, which stays ignored.
  explicit EndSignals(EndSignalHandler handler);
  // Main thread: the signals go back to their default.
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  struct Watch;

 private:
  EndSignalHandler handler_;
  std::array<std::unique_ptr<Watch>, 3> watches_;
};

}  // namespace pendro::gtk
