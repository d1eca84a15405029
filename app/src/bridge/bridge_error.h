// How commands reject: a {code, message} object, or a plain text for unreadable arguments.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/error.h"

namespace pendro {

// The record every command rejects with: a CoreError's code and French message, or one of the
// bridge's own codes (open_failed, log_unavailable, export_failed, copy_failed, cli_missing,
// cli_failed, cli_unstable, autostart_failed, autostart_unlaunchable, autostart_blocked, report_invalid,
// report_no_key, report_rate, report_unavailable, report_offline). Thrown by handlers; the command frame catches it.
class BridgeError : public std::exception {
 public:
  BridgeError(std::string code, std::string message) : code_(std::move(code)), message_(std::move(message)) {}
  const std::string& code() const noexcept { return code_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  bool operator==(const BridgeError& other) const {
    return code_ == other.code_ && message_ == other.message_ && path_ == other.path_ && reason_ == other.reason_ &&
           detail_ == other.detail_ && facts_ == other.facts_;
  }

  // The file the command wrote all the same (an export no file manager could show), sent to the
  // page as the member "path" so that it can name the file.
  const std::optional<std::string>& path() const noexcept { return path_; }
  BridgeError with_path(std::string path) && {
    path_ = std::move(path);
    return std::move(*this);
  }

  // Which of its code's situations Pendro itself refused in (the companion not started, ended for
  // its time, silent), sent as the member "reason" so that the page words it in its own language,
  // with "detail" beside: the system's own description, or the one fact the situation adds (the
  // folder that refused). A refusal without a reason carries text
  // that another program wrote (the companion's error output), shown as it stands.
  const std::optional<std::string>& reason() const noexcept { return reason_; }
  const std::optional<std::string>& detail() const noexcept { return detail_; }
  BridgeError with_reason(std::string reason, std::optional<std::string> detail = std::nullopt) && {
    reason_ = std::move(reason);
    detail_ = std::move(detail);
    return std::move(*this);
  }

  // What the domain raised the refusal on (the entry met, the rule broken), sent to the page as
  // the member "facts" so that it can word the refusal from them.
  const std::optional<RefusalFacts>& facts() const noexcept { return facts_; }
  BridgeError with_facts(std::optional<RefusalFacts> facts) && {
    facts_ = std::move(facts);
    return std::move(*this);
  }

 private:
  std::string code_;
  std::string message_;
  std::optional<std::string> path_;
  std::optional<std::string> reason_;
  std::optional<std::string> detail_;
  std::optional<RefusalFacts> facts_;
};

// A missing or undecodable argument (or an unreadable colour): the page gets this text as it
// stands, not a {code, message} object.
class ArgumentError : public std::exception {
 public:
  explicit ArgumentError(std::string text) : text_(std::move(text)) {}
  const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// "invalid args `key` for command `command`: why", the form of every argument refusal.
ArgumentError argument_error(std::string_view command, std::string_view key, std::string_view why);

inline BridgeError bridge_error_new(std::string code, std::string message) {
  return BridgeError(std::move(code), std::move(message));
}
BridgeError bridge_error_from_core(const CoreError& error);
// {"code":…,"message":…}, in that order, then "path", "reason", "detail" and "facts" when the error has
// them.
nlohmann::ordered_json bridge_error_to_json(const BridgeError& error);
// The facts as the page reads them: only the members known, "entry" and "pause" as objects.
nlohmann::ordered_json refusal_facts_json(const RefusalFacts& facts);
// BridgeError { code: "…", message: "…" } on one line, for standard error.
std::string bridge_error_debug(const BridgeError& error);

// Stepping past the last representable date.
CoreError date_out_of_range();

}  // namespace pendro
