/*
 * Each handler listed here throws internal_error with the same message instead of giving a result.
 */
#include "command.h"
#include "commands_bridge.h"
#include "commands_lots.h"

namespace pendro {
// The context parameter is left unnamed because the body never reads it.
#define PENDRO_PENDING(name) \
  nlohmann::ordered_json name(CommandContext&) { throw internal_error("pas encore disponible"); }
PENDRO_PENDING(cmd_quit)
PENDRO_PENDING(cmd_integration_install)
PENDRO_PENDING(cmd_integration_uninstall)
PENDRO_PENDING(cmd_settings_set)
PENDRO_PENDING(cmd_settings_snapshot)
PENDRO_PENDING(cmd_start)
PENDRO_PENDING(cmd_switch)
PENDRO_PENDING(cmd_stop)
PENDRO_PENDING(cmd_stop_at)
PENDRO_PENDING(cmd_pause)
PENDRO_PENDING(cmd_resume)
PENDRO_PENDING(cmd_timer_extend)
PENDRO_PENDING(cmd_timer_clear)
PENDRO_PENDING(cmd_snapshot)
PENDRO_PENDING(cmd_subtask_choices)
}  // namespace pendro
