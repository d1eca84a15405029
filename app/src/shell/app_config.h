// Who the program is and the one window it shows: constants read once at start-up.
#pragma once

#include <string_view>

namespace pendro {

struct WindowConfig {
  std::string_view label;
  std::string_view page;
  std::string_view title;
  int width;
  int height;
  bool visible_at_start;
  bool resizable;
  bool maximizable;
  bool minimizable;
  bool decorations;
  bool skip_taskbar;
};

struct AppConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view package_name;
  std::string_view description;
  WindowConfig window;
  // The scheme and host the page is served from: the program's own origin.
  std::string_view scheme;
  std::string_view host;
};

const AppConfig& app_config();

}  // namespace pendro
