// Where the maker's services live, and the issue-report key: settings of the program, kept in
// this one place. Each address has a default that the environment may replace:
//
//   PENDRO_REPORT_URL      the issue-report service (reports are posted to {}/v1/issues)
//   PENDRO_ISSUES_URL      the page for writing a new issue
//   PENDRO_REPOSITORY_URL  the public source repository
//   PENDRO_RELEASE_URL     the release host (the desktop extension is {}/pendro/Pendro_{version}.mcpb)
//   PENDRO_REPORT_KEY      the issue-report key; never built in, so without it every report is
//                          answered report_no_key
//
// An address given in the environment must be https (plain http is accepted only for this
// machine's loopback, where tests run their own service); any other value is ignored and the
// default kept, so a stray setting can never send the key in clear or hand the browser a file.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace pendro {

struct FeedbackConfig {
  std::string report_service;
  std::string report_key;
  std::string issues_page;
  std::string repository_page;
  std::string release_host;
  std::string version;
  // A report that gets no answer within these times counts as offline.
  long connect_timeout_seconds = 15;
  long timeout_seconds = 30;
};

// Returns the variable's value, or nullptr when it is not set.
using EnvReader = std::function<const char*(const char*)>;

// The defaults with the environment's overrides, read at each call.
FeedbackConfig feedback_config(const EnvReader& env = [](const char* name) { return std::getenv(name); });

// An https address, or an http one whose host is the loopback (127.0.0.1, localhost, [::1]).
bool acceptable_address(std::string_view address);
// The host an http or https address names, without its port; empty for any other text and for an
// address carrying a user name.
std::string_view address_host(std::string_view address);
// An http or https address whose host is the loopback.
bool loopback_address(std::string_view address);
// The application's version, as the release files are named.
std::string_view app_version();

}  // namespace pendro
