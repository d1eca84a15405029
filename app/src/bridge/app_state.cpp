#include "bridge/app_state.h"

#include "services/install_location.h"

namespace pendro {

AppState::AppState(Platform& platform, const LocalZone& zone, Clock clock, std::string db_path)
    : platform(platform),
      zone(zone),
      clock(std::move(clock)),
      db_path(std::move(db_path)),
      temporary_roots(default_temporary_roots()) {}

AppState::~AppState() {
  // A signal from now on ends the program as it does by default; a notification's button does
  // nothing.
  try {
    platform.set_end_signal_handler({});
    platform.set_notification_handler({});
  } catch (...) {
  }
}

}  // namespace pendro
