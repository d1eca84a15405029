#include "background/end_signals.h"

#include <memory>

#include "background/menu_actions.h"
#include "bridge/app_state.h"
#include "platform/platform.h"

namespace pendro {

void install_end_signal_handler(AppState& app, SpawnAction spawn) {
  // Only the main thread reads and sets it: the handler runs there.
  auto quitting = std::make_shared<bool>(false);
  app.platform.set_end_signal_handler([&app, spawn = std::move(spawn), quitting](int signal_number) {
    if (*quitting) {
      app.platform.end_at_once(signal_number);
      return;
    }
    *quitting = true;
    spawn([&app] { exit_after_writes(app); });
  });
}

}  // namespace pendro
