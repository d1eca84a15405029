/*
 * Holiday and day-kind lookups as they stand: no public holidays, an empty Easter text, no holiday
 * name, "rest" for every off kind, a default DayKind from both day_kind overloads, and
 * internal_error from day_kind_of_date.
 */
#include "holidays.h"

#include "error.h"

namespace pendro {

std::vector<PublicHoliday> public_holidays(int) { return {}; }
std::string easter_sunday(int) { return {}; }
std::optional<std::string> holiday_name(std::string_view) { return std::nullopt; }
std::string_view off_kind_text(OffKind) noexcept { return "rest"; }
DayKind day_kind(std::int64_t, const std::vector<int>&, const std::optional<RestPattern>&, const std::vector<Absence>&) { return {}; }
DayKind day_kind(std::string_view, const std::vector<int>&, const std::optional<RestPattern>&, const std::vector<Absence>&) { return {}; }
DayKind day_kind_of_date(Db&, std::string_view) { throw internal_error("pas encore prêt"); }

}  // namespace pendro
