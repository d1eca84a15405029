// The French words and durations every report text is written with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pendro {

// Monday first.
inline constexpr std::array<std::string_view, 7> kWeekdaysFr{"lundi",    "mardi",  "mercredi", "jeudi",
                                                             "vendredi", "samedi", "dimanche"};
// January first.
inline constexpr std::array<std::string_view, 12> kMonthsFr{
    "janvier", "février", "mars",      "avril",   "mai",      "juin",
    "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// "7 h 30": whole hours, two-digit minutes, seconds dropped; a negative amount reads 0 h 00.
std::string format_duration_hm(std::int64_t seconds);
// "lundi 5 janvier 2026"; a text that is not a date comes back unchanged.
std::string format_long_date(std::string_view date);
// "lundi 5 au dimanche 11 janvier 2026", with the month and year on the Monday only when they
// differ from the Sunday's.
std::string format_week_span(std::string_view monday, std::string_view sunday);
// "lun. 5, mar. 6".
std::string format_day_list(const std::vector<std::string>& dates);

}  // namespace pendro
