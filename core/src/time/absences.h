// Absences: at most one per date, leave or recovery (whole day or minutes) or a holiday worked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendro {

class Db;

enum class AbsenceKind { leave, worked, recovery };

std::string_view absence_kind_text(AbsenceKind kind) noexcept;
// Exactly "leave", "worked" or "recovery".
std::optional<AbsenceKind> absence_kind_from_text(std::string_view text) noexcept;

struct Absence {
  std::string date;
  AbsenceKind kind = AbsenceKind::leave;
  std::optional<std::int64_t> minutes;  // none: the whole day
  bool operator==(const Absence&) const = default;
};

// Both ends included, by date.
std::vector<Absence> absences_between(Db& db, std::string_view from, std::string_view to);
// Writes or replaces the date's absence; invalid_absence for minutes outside 1..1440 or given
// with `worked`. The date is used as given: callers validate it.
Absence upsert_absence(Db& db, std::string_view date, AbsenceKind kind, std::optional<std::int64_t> minutes);

}  // namespace pendro
