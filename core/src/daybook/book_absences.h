// Absences from the Day tab: one day, a range of days (public holidays skipped), cleared, listed.
// The changes log one undo step each; absences never touch the day's status or totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "time/absences.h"

namespace pendro {

struct OpContext;

void set_absence(const OpContext& ctx, std::string_view date, AbsenceKind kind, std::optional<std::int64_t> minutes);
// Every date from `from` to `to` inclusive but the public holidays, each a whole day; at most 366.
void set_absence_range(const OpContext& ctx, std::string_view from, std::string_view to, AbsenceKind kind);
// Logged only when an absence was there to delete.
void clear_absence(const OpContext& ctx, std::string_view date);
// By date; empty when `to` comes before `from`.
std::vector<Absence> list_absences(const OpContext& ctx, std::string_view from, std::string_view to);

}  // namespace pendro
