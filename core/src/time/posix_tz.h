// The rule a zone follows after its last listed change: the POSIX TZ text at the end of a zoneinfo
// file ("CET-1CEST,M3.5.0,M10.5.0/3"), with the extensions zoneinfo files use (hours beyond 24 in
// the rule times, <+03>-style quoted names).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pendro {

class PosixTz {
 public:
  // None for a text that is not such a rule.
  static std::optional<PosixTz> parse(std::string_view text);

  // Seconds east of UTC at the instant.
  std::int32_t utc_offset(std::int64_t instant) const;

  // The day of a change within a year.
  struct Day {
    enum class Kind { julian_no_leap, zero_based, month_week_day } kind = Kind::month_week_day;
    int a = 0, b = 0, c = 0;  // Jn: a; n: a; Mm.w.d: a = m, b = w, c = d
  };
  struct Change {
    Day day;
    std::int32_t time = 7200;  // seconds after local midnight, in the time then in effect
  };

 private:
  std::int32_t std_offset_ = 0;  // east of UTC
  std::optional<std::int32_t> dst_offset_;
  Change start_, end_;
};

}  // namespace pendro
