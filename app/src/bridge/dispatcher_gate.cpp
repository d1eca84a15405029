/*
 * Closes the gate first, then destroys the dispatcher on a helper thread while the main thread
 * keeps turning the loop until that destruction has ended.
 */
#include "bridge/dispatcher_gate.h"

#include <atomic>
#include <thread>

#include "bridge/dispatcher.h"

namespace pendro {

void end_dispatcher(DispatcherGate& gate, std::unique_ptr<Dispatcher>& dispatcher, const std::function<void()>& turn,
                    const std::function<void()>& wake) {
  gate.close();
  if (!dispatcher) return;
  std::atomic<bool> ended{false};
  std::thread drain([&] {
    dispatcher.reset();
    ended = true;
    wake();
  });
  while (!ended) turn();
  drain.join();
}

}  // namespace pendro
