// Where the updater looks for new releases and the key their bundles must be signed with: the
// built-in release feed and public key, which the environment may replace (tests, self-hosting):
//
//   PENDRO_UPDATE_URL     the release manifest (latest.json); https, or plain http to the loopback
//   PENDRO_UPDATE_PUBKEY  the Base64 text of a minisign public-key file (two lines)
//
// A manifest address that is neither https nor a loopback http address is ignored, as for the
// issue-report addresses, so a stray setting cannot make the program fetch code in clear.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/feedback_config.h"

namespace pendro {

struct UpdateConfig {
  // The updater's two settings: the release manifest's address (one), and the public key as the
  // Base64 of a minisign public-key file's text.
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::string current_version;
  std::string platform;  // "linux-x86_64"
  // Every transfer is bounded in time and size.
  long connect_timeout_seconds = 15;
  long manifest_timeout_seconds = 30;
  long bundle_timeout_seconds = 900;
  long stall_seconds = 60;  // a bundle download that moves less than 1 KiB/s this long is dropped
  std::size_t manifest_max_bytes = 256 * 1024;
  std::size_t bundle_max_bytes = 256 * 1024 * 1024;
};

inline constexpr std::string_view kBuiltInEndpoint = "https://updates.pendro.app/pendro/latest.json";
// The project's release key (its secret half is kept off the repository by the maintainer).
extern const std::string_view kBuiltInPubkey;

// The built-in settings with the environment's overrides, read at each call.
UpdateConfig update_config(const EnvReader& env = [](const char* name) { return std::getenv(name); });

// The platform's name in release manifests: "linux-" followed by the machine ("x86_64", "aarch64").
std::string update_platform();

}  // namespace pendro
