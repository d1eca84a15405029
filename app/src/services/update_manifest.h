// The release manifest (latest.json) and release versions:
//
//   {"version": "1.2.0", "notes": "...", "pub_date": "2026-12-01T09:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "pendro-1.2.0-linux-x86_64.tar.gz",
//                                   "signature": "<Base64 of the .minisig file's text>"}}}
//
// `url` is absolute (https, or http to the loopback) or a file name beside the manifest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "services/update_failure.h"

namespace pendro {

struct ReleaseManifest {
  std::string version;
  std::string notes;
  std::string pub_date;  // as written, possibly empty
  std::string url;       // absolute, resolved against the manifest's address
  std::string signature;  // the signature file's text, decoded from Base64
};

// The manifest for `platform`, or why it cannot be used.
std::variant<ReleaseManifest, UpdateFailure> parse_release_manifest(std::string_view text, std::string_view platform,
                                                                   std::string_view manifest_url);

// A release version "MAJOR.MINOR.PATCH" with an optional pre-release ("-beta.2") and build
// ("+abc") part, and an optional leading "v".
struct ReleaseVersion {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::string pre_release;
};
std::optional<ReleaseVersion> parse_release_version(std::string_view text);
// Negative, zero or positive as `a` is older than, the same as or newer than `b` (semantic
// versioning's precedence; the build part plays no part).
int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace pendro
