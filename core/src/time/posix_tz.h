// The POSIX TZ rule text ("CET-1CEST,M3.5.0,M10.5.0/3"): the rule a zoneinfo file ends with, for
// the instants after its last listed change, and the TZ variable when it names no zone file.
// Both are read as the C library reads them (hours beyond 24 in the rule times, <+03>-style quoted
// names), so that the program and `date` agree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pendro {

class PosixTz {
 public:
  // A zoneinfo file's closing rule; none for a text that is not a whole rule.
  static std::optional<PosixTz> parse(std::string_view text);

  // What the C library makes of a TZ value that names no zone file, whatever the text: UTC when
  // not even a name and an offset read; a daylight time named without its days changes on the
  // days of the US rule (the library's own default); a rule that stops reading half-way keeps
  // what was read, the rest as the library leaves it. Its years are UTC years, as the library's.
  static PosixTz from_tz_value(std::string_view text);

  // For a TZ value that names a daylight time without its days ("CET-1CEST", "CET-1CEST,"): its
  // standard and daylight offsets, east of UTC. The C library takes the days from the zone file
  // "posixrules" when there is one, else from_tz_value's default.
  struct Offsets {
    std::int32_t std_east = 0;
    std::int32_t dst_east = 0;
  };
  static std::optional<Offsets> daylight_without_days(std::string_view text);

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
  // Which year's changes decide: the C library takes the instant's UTC year; a zoneinfo file's
  // rule is read in its own standard time, so that a daylight time all year ("0/0,J365/25")
  // holds across New Year.
  bool utc_years_ = false;

  friend struct PosixTzReading;
};

}  // namespace pendro
