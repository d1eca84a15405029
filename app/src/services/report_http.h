// The one HTTP request Pendro makes itself: posting an issue report as JSON. libcurl, a new
// client per request, TLS verified, no redirect followed, bounded in time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pendro {

struct HttpAnswer {
  long status = 0;
  std::string body;
};

struct HttpPost {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  long connect_timeout_seconds = 15;
  long timeout_seconds = 30;
};

// The answer, or none when none arrived (connection, TLS, transport failure or time-out).
// Only https goes out, except to this machine's loopback, which may be plain http.
std::optional<HttpAnswer> http_post(const HttpPost& request);

}  // namespace pendro
