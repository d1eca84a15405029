/*
 * Builds the service settings from built-in defaults and environment overrides, admitting an
 * override only when acceptable_address passes it. address_host extracts the host that
 * loopback_address compares, and acceptable_address relies on that to admit plain http only toward
 * this machine.
 */
#include "services/feedback_config.h"

#include <cstdlib>

namespace pendro {
namespace {

constexpr std::string_view kReportService = "https://feedback.pendro.app";
constexpr std::string_view kIssuesPage = "https://github.com/brovi/pendro/issues/new";
constexpr std::string_view kRepositoryPage = "https://github.com/brovi/pendro";
constexpr std::string_view kReleaseHost = "https://updates.pendro.app";

// Only `text` is lowercased, so `prefix` must be written in lower case to ever match.
bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Used on the two addresses that get a path appended, so an override ending in '/' cannot produce
// a doubled slash.
std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

std::string address_or(const EnvReader& env, const char* name, std::string_view fallback) {
  const char* value = env(name);
  if (value != nullptr && acceptable_address(value)) return value;
  return std::string(fallback);
}

}  // namespace

std::string_view address_host(std::string_view address) {
  std::string_view rest;
  if (starts_with_ci(address, "https://")) {
    rest = address.substr(8);
  } else if (starts_with_ci(address, "http://")) {
    rest = address.substr(7);
  } else {
    return {};
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return {};
  return authority.starts_with('[') ? authority.substr(0, authority.find(']') + 1)
                                    : authority.substr(0, authority.find(':'));
}

bool loopback_address(std::string_view address) {
  std::string_view host = address_host(address);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool acceptable_address(std::string_view address) {
  // Nothing that could break out of the address: no blanks, no control characters.
  for (char c : address) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  std::string_view rest;
  if (starts_with_ci(address, "https://")) {
    rest = address.substr(8);
  } else if (starts_with_ci(address, "http://")) {
    if (!loopback_address(address)) return false;
    rest = address.substr(7);
  } else {
    return false;
  }
  return !rest.empty() && rest.front() != '/';
}

FeedbackConfig feedback_config(const EnvReader& env) {
  FeedbackConfig config;
  config.report_service = without_trailing_slashes(address_or(env, "PENDRO_REPORT_URL", kReportService));
  config.issues_page = address_or(env, "PENDRO_ISSUES_URL", kIssuesPage);
  config.repository_page = address_or(env, "PENDRO_REPOSITORY_URL", kRepositoryPage);
  config.release_host = without_trailing_slashes(address_or(env, "PENDRO_RELEASE_URL", kReleaseHost));
  // The key is taken as given; send_report refuses one that is blank or holds a line break or NUL.
  if (const char* key = env("PENDRO_REPORT_KEY")) config.report_key = key;
  config.version = std::string(app_version());
  return config;
}

}  // namespace pendro
