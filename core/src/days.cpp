/*
 * Day status, totals and closing calls as they stand: the status text and parser always give
 * "open", day_totals_json always yields "{}", touch_day does nothing, and every other call throws
 * internal_error.
 */
#include "days.h"

#include "error.h"

namespace pendro {

std::string_view day_status_text(DayStatus) noexcept { return "open"; }
DayStatus parse_day_status(std::string_view) noexcept { return DayStatus::open; }
DayStatus day_status(Db&, std::string_view) { throw internal_error("pas encore prêt"); }
DayTotals compute_day_totals(const OpContext&, std::string_view) { throw internal_error("pas encore prêt"); }
std::string day_totals_json(const DayTotals&) { return "{}"; }
void touch_day(const OpContext&, std::string_view) {}
void mark_day_closed(const OpContext&, std::string_view) { throw internal_error("pas encore prêt"); }
DayInfo day_info(const OpContext&, std::string_view) { throw internal_error("pas encore prêt"); }

}  // namespace pendro
