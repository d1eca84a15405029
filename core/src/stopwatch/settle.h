// The settle step every transaction runs first: the open entry is cut at the local midnights it
// crossed, then the planned pauses that fell due are cut out of the entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pendro {

class Stmt;
struct OpContext;

struct PlannedPause {
  std::int64_t id = 0;
  std::string day;
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool operator==(const PlannedPause&) const = default;
};

// Reads the columns id, day, from_at, to_at.
PlannedPause planned_pause_from_row(const Stmt& row);

void split_at_midnights(const OpContext& ctx);
// Each due pause in its own savepoint; a pause on a day that is not open cuts nothing. The pause
// row is deleted in every case. Pauses of one day that touch end to end are applied together,
// once the last of them has ended, as one break.
void apply_due_pauses(const OpContext& ctx);
// The day's pauses that have begun, each up to now at the latest: applied before the day is
// closed, which drops its planned pauses, so that a break under way is not counted as work.
void apply_begun_pauses_of_day(const OpContext& ctx, std::string_view day);
// split_at_midnights, then apply_due_pauses: call right after "BEGIN IMMEDIATE".
void settle(const OpContext& ctx);

}  // namespace pendro
