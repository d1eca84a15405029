#include "services/report_http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "services/feedback_config.h"

namespace pendro {
namespace {

// The answer's body is only ever read for a refusal's list of fields: keep it small.
constexpr std::size_t kMaxBody = 64 * 1024;

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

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
  global_init();
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) return std::nullopt;
  CURL* curl = handle.get();

  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& header : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
    if (grown == nullptr) return std::nullopt;
    headers.release();
    headers.reset(grown);
  }
  // No "Expect: 100-continue" round trip for a larger report.
  if (curl_slist* grown = curl_slist_append(headers.get(), "Expect:")) {
    headers.release();
    headers.reset(grown);
  }

  HttpAnswer answer;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // This machine's own service is never reached through a proxy; any other host follows the
  // user's proxy settings.
  if (loopback_address(request.url)) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  if (curl_easy_perform(curl) != CURLE_OK) return std::nullopt;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace pendro
