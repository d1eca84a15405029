/*
 * Posts a body with extra headers through the loaded libcurl and returns the status together with
 * a capped body. The address passes acceptable_address before any handle is made. Each call builds
 * and frees its own easy handle and header list, and collect feeds answer.body.
 */
#include "services/report_http.h"

#include <memory>

#include "services/curl_library.h"
#include "services/feedback_config.h"

namespace pendro {
namespace {

// The answer's body is only ever read for a refusal's list of fields: keep it small.
constexpr std::size_t kMaxBody = 64 * 1024;

// Frees the list through the same loaded library that built it.
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_library()->slist_free_all(list); }
};

// Keeps at most kMaxBody bytes but always reports the whole chunk taken, because returning less
// would make libcurl abort; with 65,000 held and 1,000 arriving, 536 are kept.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* body = static_cast<std::string*>(sink);
  std::size_t bytes = size * count;
  std::size_t room = kMaxBody > body->size() ? kMaxBody - body->size() : 0;
  body->append(data, bytes < room ? bytes : room);
  return bytes;
}

}  // namespace

std::optional<HttpAnswer> http_post(const HttpPost& request) {
  if (!acceptable_address(request.url)) return std::nullopt;
  const CurlLibrary* lib = curl_library();
  if (!lib) return std::nullopt;
  CurlEasy handle(lib->easy_init());
  if (!handle) return std::nullopt;
  CURL* curl = handle.get();

  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& header : request.headers) {
    // slist_append returns the new head, or null on failure. The list is released from the
    // unique_ptr before reset, because reset would otherwise free the old head, which the new head
    // still links to.
    curl_slist* grown = lib->slist_append(headers.get(), header.c_str());
    // Returning here frees the list built so far.
    if (grown == nullptr) return std::nullopt;
    headers.release();
    headers.reset(grown);
  }
  // No "Expect: 100-continue" round trip for a larger report.
  if (curl_slist* grown = lib->slist_append(headers.get(), "Expect:")) {
    headers.release();
    headers.reset(grown);
  }

  HttpAnswer answer;
  lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Not following redirects keeps the post at the address that was checked.
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // This machine's own service is never reached through a proxy; any other host follows the
  // user's proxy settings.
  if (loopback_address(request.url)) lib->easy_setopt(curl, CURLOPT_NOPROXY, "*");
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_POST, 1L);
  lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout_seconds);
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  // Only a transport failure gives none; an HTTP error status still comes back with its status and
  // body.
  if (lib->easy_perform(curl) != CURLE_OK) return std::nullopt;
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace pendro
