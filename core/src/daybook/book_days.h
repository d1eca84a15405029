// Closing and declaring today, and today's goal as the day report shows it.
#pragma once

#include <cstdint>

#include "reports/report.h"
#include "stopwatch/days.h"
#include "time/holidays.h"

namespace pendro {

struct OpContext;

// Today must be open and have entries; a lot running today is stopped first when asked, else
// refused with running_lot_on_close.
DayInfo close_today(const OpContext& ctx, bool stop_running);
// Today's report as closing it now would leave it: a lot running today ends now, or where a
// planned break under way began. Nothing is kept: the changes are tried in a savepoint rolled
// back before returning. A day that is not open is reported as it stands.
DayReport closing_report(const OpContext& ctx);
// A closed day or one to redeclare keeps the totals of now as declared; a declared day is left as it is.
DayInfo declare_today(const OpContext& ctx);

// The day's target in minutes: the effective goal on a work day, less the minutes of a partial
// leave or recovery, 0 on any other off day; never negative.
std::int64_t day_goal_minutes(std::int64_t effective_goal, const DayKind& kind);

}  // namespace pendro
