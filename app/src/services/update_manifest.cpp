/*
 * Parses the release manifest JSON into a ReleaseManifest for one platform, and parses and orders
 * release versions. parse_release_manifest validates the top-level version with
 * parse_release_version and picks the platform's entry. It resolves the bundle address against the
 * manifest's own address and decodes the Base64 signature. Each failure becomes an UpdateFailure,
 * whose French message keeps the reason. compare_release_versions ranks the three numbers and then
 * the pre-release identifiers in semantic-versioning precedence.
 */
#include "services/update_manifest.h"

#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/feedback_config.h"
#include "services/minisign.h"

namespace pendro {
namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Refuses leading zeros such as "01", and values too large for unsigned long long, which
// from_chars reports as out of range.
std::optional<unsigned long long> number(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty pieces: "1..2" gives "1", "", "2", and "" gives one empty piece, so callers can
// refuse empty identifiers.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The bundle's address: absolute, or a name in the manifest's folder.
std::optional<std::string> resolve_url(std::string_view url, std::string_view manifest_url) {
  // Text holding "://" is taken as absolute and must itself be an acceptable address.
  if (url.find("://") != std::string_view::npos) {
    if (!acceptable_address(url)) return std::nullopt;
    return std::string(url);
  }
  // A relative name may not be empty, start at the root or contain "..", so it stays within the
  // manifest's folder.
  if (url.empty() || url.front() == '/' || url.find("..") != std::string_view::npos) return std::nullopt;
  std::string_view base = manifest_url.substr(0, manifest_url.find_first_of("?#"));
  std::string resolved = std::string(base.substr(0, base.rfind('/') + 1)) + std::string(url);
  if (!acceptable_address(resolved)) return std::nullopt;
  return resolved;
}

// A missing member and a non-string member both give null, so callers need only one check.
const nlohmann::json* text_member(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

std::variant<ReleaseManifest, UpdateFailure> parse_release_manifest(std::string_view text, std::string_view platform,
                                                                     std::string_view manifest_url) {
  // The French log keeps the reason; the page says the feed cannot be read.
  auto unreadable = [](const std::string& reason) {
    return update_failure("update_feed_unreadable", "Le fichier des mises à jour est illisible : " + reason);
  };
  // Parses without exceptions; malformed JSON comes back discarded.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return unreadable("ce n'est pas un objet JSON.");
  ReleaseManifest manifest;
  const nlohmann::json* version = text_member(json, "version");
  if (!version || !parse_release_version(version->get<std::string>())) {
    return unreadable("sa version manque ou est illisible.");
  }
  manifest.version = version->get<std::string>();
  // The version is known non-empty here because it parsed; only the leading 'v' is dropped, and
  // any pre-release or build part stays as written.
  if (manifest.version.front() == 'v') manifest.version.erase(0, 1);
  if (const auto* notes = text_member(json, "notes")) manifest.notes = notes->get<std::string>();
  if (const auto* date = text_member(json, "pub_date")) manifest.pub_date = date->get<std::string>();

  // A missing platforms object or platform entry means not published, with the platform as detail,
  // rather than an unreadable feed.
  auto platforms = json.find("platforms");
  if (platforms == json.end() || !platforms->is_object() || !platforms->contains(platform) ||
      !(*platforms)[std::string(platform)].is_object()) {
    return update_failure("update_not_published", "Cette version n'est pas publiée pour " + std::string(platform) + ".",
                          std::string(platform));
  }
  const nlohmann::json& entry = (*platforms)[std::string(platform)];
  const nlohmann::json* url = text_member(entry, "url");
  const nlohmann::json* signature = text_member(entry, "signature");
  if (!url || !signature) return unreadable("l'adresse ou la signature de l'archive manque.");
  auto resolved = resolve_url(url->get<std::string>(), manifest_url);
  if (!resolved) return unreadable("l'adresse de l'archive est refusée (https seulement).");
  manifest.url = *resolved;
  // The signature is only decoded here, not verified.
  auto signature_text = base64_decode(signature->get<std::string>());
  if (!signature_text) return unreadable("la signature n'est pas du Base64.");
  manifest.signature = *signature_text;
  return manifest;
}

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
  // The build part goes first, so "v1.2.3-beta.2+abc" leaves "1.2.3" with pre-release "beta.2".
  if (text.starts_with('v')) text.remove_prefix(1);
  text = text.substr(0, text.find('+'));
  ReleaseVersion version;
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    // An empty identifier is refused, as in "1.2.3-" or "1.2.3-a..b".
    for (auto part : split(version.pre_release, '.')) {
      if (part.empty()) return std::nullopt;
    }
  }
  auto parts = split(text, '.');
  // Exactly three dot-separated numbers are required.
  if (parts.size() != 3) return std::nullopt;
  auto major = number(parts[0]), minor = number(parts[1]), patch = number(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major, version.minor = *minor, version.patch = *patch;
  return version;
}

int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A pre-release comes before its release; identifiers compare numerically when both are numbers.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // When only one side has a pre-release, that side is older: 1.2.0-beta < 1.2.0.
    return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
  }
  auto left = split(a.pre_release, '.'), right = split(b.pre_release, '.');
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    bool left_number = all_digits(left[i]), right_number = all_digits(right[i]);
    if (left_number && right_number) {
      // For two numeric identifiers, the shorter one is smaller ("9" < "10"); at equal lengths,
      // the string comparison below orders the digits numerically.
      if (left[i].size() != right[i].size()) return left[i].size() < right[i].size() ? -1 : 1;
    } else if (left_number != right_number) {
      // A numeric identifier ranks below an alphanumeric one.
      return left_number ? -1 : 1;
    }
    if (int c = left[i].compare(right[i]); c != 0) return c < 0 ? -1 : 1;
  }
  // When all shared identifiers match, the longer list is newer: beta < beta.1.
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

}  // namespace pendro
