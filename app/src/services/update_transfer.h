// The updater's downloads, behind a small interface so that the updater's logic is tested with
// any server; `curl_update_transfer` is the real one (libcurl, TLS verified).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pendro {

struct TransferRequest {
  std::string url;
  std::size_t max_bytes = 0;
  long connect_timeout_seconds = 15;
  long timeout_seconds = 30;
  long stall_seconds = 30;  // dropped when it moves less than 1 KiB/s for this long
};

struct TransferHooks {
  // Once, before the first byte: the announced length, when the server gave one.
  std::function<void(std::optional<std::uint64_t>)> started;
  // Each received piece; false stops the transfer (the piece could not be stored).
  std::function<bool(const char* data, std::size_t size)> received;
  // Polled while waiting; true stops the transfer.
  std::function<bool()> cancelled;
};

struct TransferResult {
  enum class Kind { ok, refused_address, unreachable, http_status, too_large, interrupted, not_stored, cancelled };
  Kind kind = Kind::ok;
  long status = 0;      // the HTTP status, when one arrived
  std::string detail;   // the transport's own words
};

class UpdateTransfer {
 public:
  virtual ~UpdateTransfer() = default;
  // GET `request.url`; only a 200 answer's body reaches `received`.
  virtual TransferResult fetch(const TransferRequest& request, const TransferHooks& hooks) = 0;
};

// https with certificate and host checks (plain http only to the loopback), redirects to https
// only, bounded in time and size.
std::unique_ptr<UpdateTransfer> curl_update_transfer();

}  // namespace pendro
