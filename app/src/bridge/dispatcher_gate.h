// The main thread's one way to the dispatcher for what the desktop delivers: the page's messages,
// the menus' items and their keys, the text scale, the notifications' buttons. The program's end
// closes it before the dispatcher goes: the loop keeps turning while the dispatcher waits for its
// running commands, and whatever it delivers then finds no dispatcher rather than one being
// destroyed, nor the state that dispatcher owns.
//
//   DispatcherGate gate;                                   // outlives the dispatcher
//   gate.open(*dispatcher);
//   if (Dispatcher* d = gate.get()) d->invoke(...);        // main thread
//   end_dispatcher(gate, dispatcher, turn_loop, wake_loop); // main thread, once the loop ended
#pragma once

#include <functional>
#include <memory>

namespace pendro {

class Dispatcher;

// Opened, read and closed on the main thread only.
class DispatcherGate {
 public:
  void open(Dispatcher& dispatcher) { dispatcher_ = &dispatcher; }
  // None before it opens and from the moment it closes.
  Dispatcher* get() const { return dispatcher_; }
  void close() { dispatcher_ = nullptr; }

 private:
  Dispatcher* dispatcher_ = nullptr;
};

// Main thread, once the event loop has ended: closes `gate`, then ends `dispatcher` on a thread of
// its own while `turn` runs the loop's steps, since the commands still running may wait for one
// (the window's frame). `turn` may block until there is a step; `wake` makes it return.
void end_dispatcher(DispatcherGate& gate, std::unique_ptr<Dispatcher>& dispatcher, const std::function<void()>& turn,
                    const std::function<void()>& wake);

}  // namespace pendro
