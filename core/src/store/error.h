// The domain's one error model: a kind, the values it carries, its code and its French message.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "store/refusal_facts.h"

namespace pendro {

enum class ErrorKind {
  already_running,
  nothing_running,
  overlap,
  in_future,
  crosses_midnight,
  empty_entry,
  reference_missing,
  invalid_monday_id,
  invalid_name,
  invalid_date,
  invalid_time,
  too_old,
  clock_behind,
  same_lot,
  day_not_open,
  day_not_closed,
  day_empty,
  running_lot_on_close,
  entry_not_found,
  nothing_to_resume,
  invalid_timer,
  no_timer,
  no_previous_lot,
  parent_not_found,
  subtask_not_found,
  name_taken,
  main_subtask,
  invalid_setting,
  invalid_project,
  invalid_absence,
  invalid_pause,
  invalid_export,
  nothing_to_undo,
  undo_stale,
  day_closed,
  project_not_found,
  default_project,
  db_newer,
  db_unavailable,
  internal,
};

inline constexpr int kErrorKindCount = 40;

// Domain operations throw CoreError; the command frame is the one place that catches it and
// turns it into the page's {code, message}. Anything else thrown there becomes `internal`.
class CoreError : public std::exception {
 public:
  explicit CoreError(ErrorKind kind) : kind_(kind) {}
  CoreError(ErrorKind kind, std::string first) : kind_(kind), first_(std::move(first)) {}
  CoreError(ErrorKind kind, std::string first, std::string second)
      : kind_(kind), first_(std::move(first)), second_(std::move(second)) {}
  CoreError(ErrorKind kind, std::int64_t number) : kind_(kind), number_(number) {}

  ErrorKind kind() const noexcept { return kind_; }
  const std::string& first() const noexcept { return first_; }
  const std::string& second() const noexcept { return second_; }
  std::int64_t number() const noexcept { return number_; }

  // The facts the error was raised on, for the page's words; the message stays as it is.
  const std::optional<RefusalFacts>& facts() const noexcept { return facts_; }
  CoreError with(RefusalFacts facts) && {
    facts_ = std::move(facts);
    return std::move(*this);
  }

  std::string_view code() const noexcept;
  std::string message() const;
  const char* what() const noexcept override;

 private:
  ErrorKind kind_;
  std::string first_;
  std::string second_;
  std::int64_t number_ = 0;
  std::optional<RefusalFacts> facts_;
  mutable std::string what_;
};

std::string_view core_error_code(ErrorKind kind) noexcept;
std::string core_error_message(const CoreError& error);

// Shorthands for the kinds the store raises most.
inline CoreError internal_error(std::string text) { return CoreError(ErrorKind::internal, std::move(text)); }

}  // namespace pendro
