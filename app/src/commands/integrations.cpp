// Installing and removing the assistant's hooks through the companion program. No database.
#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "services/integrations.h"

namespace pendro {

nlohmann::ordered_json cmd_integration_install(CommandContext& ctx) {
  InFlightGuard guard = ctx.begin_actions();
  integration_install_blocking(ctx.app.platform, own_exe_path(ctx.app.platform), ctx.app.temporary_roots);
  return nullptr;
}

nlohmann::ordered_json cmd_integration_uninstall(CommandContext& ctx) {
  InFlightGuard guard = ctx.begin_actions();
  integration_uninstall_blocking(ctx.app.platform, own_exe_path(ctx.app.platform));
  return nullptr;
}

}  // namespace pendro
