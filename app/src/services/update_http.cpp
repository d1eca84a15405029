// The updater's downloads over libcurl.
#include "services/curl_library.h"
#include "services/feedback_config.h"
#include "services/update_transfer.h"

namespace pendro {
namespace {

// Per-transfer state that the callbacks reach through WRITEDATA and XFERINFODATA. Its flags record
// why a callback stopped the transfer, so fetch can tell its own aborts from libcurl's errors.
struct Progress {
  CURL* curl;
  const TransferRequest* request;
  const TransferHooks* hooks;
  bool started = false;
  bool too_large = false;
  bool not_stored = false;
  bool cancelled = false;
  std::size_t total = 0;
};

// Calls the started hook at most once per transfer, with the announced length, or with none when
// libcurl reports -1 for a missing Content-Length.
void announce(Progress& progress) {
  if (progress.started) return;
  progress.started = true;
  curl_off_t length = -1;
  curl_library()->easy_getinfo(progress.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (progress.hooks->started) {
    progress.hooks->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                        : std::nullopt);
  }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* sink) {
  auto& progress = *static_cast<Progress*>(sink);
  std::size_t bytes = size * count;
  long status = 0;
  // Read for each chunk, so only a 200 response's body reaches the hooks and the byte count.
  curl_library()->easy_getinfo(progress.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return bytes;  // an error page is not the file: read and dropped
  announce(progress);
  // Checked before counting, which also covers bodies without a length that
  // CURLOPT_MAXFILESIZE_LARGE cannot refuse in advance. With max_bytes 1000, total 900 and a
  // 200-byte chunk, the transfer stops as too_large and total stays 900.
  if (progress.total + bytes > progress.request->max_bytes) {
    progress.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  progress.total += bytes;
  // A received hook that returns false stops the transfer, marked not_stored.
  if (progress.hooks->received && !progress.hooks->received(data, bytes)) {
    progress.not_stored = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

// Polled by libcurl throughout the transfer; a non-zero return aborts it, recorded here as
// cancelled.
int on_progress(void* sink, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& progress = *static_cast<Progress*>(sink);
  if (progress.hooks->cancelled && progress.hooks->cancelled()) {
    progress.cancelled = true;
    return 1;
  }
  return 0;
}

class CurlTransfer final : public UpdateTransfer {
 public:
  TransferResult fetch(const TransferRequest& request, const TransferHooks& hooks) override {
    using Kind = TransferResult::Kind;
    // A refused address is answered before any handle or connection is made.
    if (!acceptable_address(request.url)) return {Kind::refused_address, 0, request.url};
    const CurlLibrary* lib = curl_library();
    // Without libcurl or a handle, the result is unreachable, with "libcurl" as its detail.
    if (!lib) return {Kind::unreachable, 0, "libcurl"};
    CurlEasy handle(lib->easy_init());
    if (!handle) return {Kind::unreachable, 0, "libcurl"};
    CURL* curl = handle.get();
    Progress progress{curl, &request, &hooks};
    char error[CURL_ERROR_SIZE] = {0};

    lib->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Release hosts often redirect to their storage: followed, but only to https.
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // At most five hops, each only to https.
    lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (loopback_address(request.url)) lib->easy_setopt(curl, CURLOPT_NOPROXY, "*");
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The temporary string ends with this statement; libcurl copies string options, so the user
    // agent outlives it.
    lib->easy_setopt(curl, CURLOPT_USERAGENT, ("Pendro/" + std::string(app_version())).c_str());
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout_seconds);
    // A transfer that stays below 1024 bytes per second for stall_seconds is dropped.
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    lib->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.stall_seconds);
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &progress);
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    CURLcode code = lib->easy_perform(curl);
    long status = 0;
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The error buffer's specific message is preferred, with libcurl's generic text for the code
    // otherwise.
    std::string detail = error[0] ? error : lib->easy_strerror(code);
    // The flags come before the code, because an abort from on_body or on_progress reaches here
    // only as a generic write or callback error.
    if (progress.cancelled) return {Kind::cancelled, status, detail};
    if (progress.too_large || code == CURLE_FILESIZE_EXCEEDED) return {Kind::too_large, status, detail};
    if (progress.not_stored) return {Kind::not_stored, status, detail};
    // A complete response other than 200, its body already dropped by on_body.
    if (code == CURLE_OK && status != 200) return {Kind::http_status, status, detail};
    if (code == CURLE_OK) {
      announce(progress);  // an empty body
      return {Kind::ok, status, {}};
    }
    // A failure after body bytes arrived counts as interrupted; a failure before any counts as
    // unreachable.
    if (progress.started) return {Kind::interrupted, status, detail};
    return {Kind::unreachable, status, detail};
  }
};

}  // namespace

std::unique_ptr<UpdateTransfer> curl_update_transfer() { return std::make_unique<CurlTransfer>(); }

}  // namespace pendro
