/*
 * Builds the updater's settings from built-in values and two environment overrides, and names the
 * running platform.
 */
#include "services/update_config.h"

#include <sys/utsname.h>

namespace pendro {

// The public half of the project's release key (minisign key id 3403CB3EAD253A28).
const std::string_view kBuiltInPubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzQwM0NCM0VBRDI1M0EyOApSV1FvT2lXdFBzc0ROUE1SVEpQWEh0KzYv"
    "WkRSVTdZVFo2dmd0bVQzMXlVL2EwRUpFVGF0M3drego=";

std::string update_platform() {
  struct utsname name{};
  // If uname fails, the machine is taken as x86_64, giving "linux-x86_64".
  std::string machine = ::uname(&name) == 0 ? name.machine : "x86_64";
  return "linux-" + machine;
}

UpdateConfig update_config(const EnvReader& env) {
  UpdateConfig config;
  const char* url = env("PENDRO_UPDATE_URL");
  // An unset or refused address falls back to the built-in feed, so the list always holds exactly
  // one address.
  config.endpoints = {url != nullptr && acceptable_address(url) ? std::string(url) : std::string(kBuiltInEndpoint)};
  const char* key = env("PENDRO_UPDATE_PUBKEY");
  // An empty value counts as unset.
  config.pubkey = key != nullptr && *key != '\0' ? std::string(key) : std::string(kBuiltInPubkey);
  config.current_version = std::string(app_version());
  config.platform = update_platform();
  return config;
}

}  // namespace pendro
