/*
 * Builds the program's identity and its one popover window's settings on the first call, in a
 * function-local static that the language initialises once even across threads; every later call
 * returns the same object.
 */
#include "shell/app_config.h"

#include "services/feedback_config.h"

namespace pendro {

const AppConfig& app_config() {
  static const AppConfig config = {
      .product_name = "Pendro",
      .version = app_version(),
      .identifier = "com.brovi.pendro",
      .package_name = "pendro-app",
      .description = "Pendro, chronomètre de barre de menus : lots par tâche parent et sous-tâche, "
                     "piloté à la main ou par Claude",
      .window = {.label = "popover",
                 .page = "index.html",
                 .title = "Pendro",
                 .width = 340,
                 .height = 560,
                 .visible_at_start = false,
                 .resizable = false,
                 .maximizable = false,
                 .minimizable = false,
                 .decorations = true,
                 .skip_taskbar = true},
      .scheme = "pendro",
      .host = "localhost",
  };
  return config;
}

}  // namespace pendro
