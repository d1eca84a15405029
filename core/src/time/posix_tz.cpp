#include "time/posix_tz.h"

#include <date/date.h>

#include <algorithm>

namespace pendro {
namespace {

using Kind = PosixTz::Day::Kind;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Hours, minutes and seconds as written, before any bound is applied.
struct Hms {
  int hours = 0, minutes = 0, seconds = 0;
};

// The reading follows the C library's own: what it accepts, what it defaults, and where it stops.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }
  std::string_view rest() const { return done() ? std::string_view() : text_.substr(pos_); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool take(char c) {
    if (done() || peek() != c) return false;
    ++pos_;
    return true;
  }

  // "CET" (three letters or more) or "<+0330>" (three or more letters, digits, signs); the place
  // stays where it was when neither reads.
  bool name() {
    std::size_t end = pos_;
    while (is_letter(at(end))) ++end;
    if (end - pos_ >= 3) {
      pos_ = end;
      return true;
    }
    if (peek() != '<') return false;
    end = pos_ + 1;
    while (is_letter(at(end)) || is_digit(at(end)) || at(end) == '+' || at(end) == '-') ++end;
    if (at(end) != '>' || end - pos_ - 1 < 3) return false;
    pos_ = end + 1;
    return true;
  }

  // A UTC offset "[+-]hh[:mm[:ss]]" in seconds west of UTC, as written; the library takes hours
  // beyond 24 as 24 and minutes or seconds beyond 59 as 59. A sign is taken even when no number
  // follows it.
  std::optional<std::int32_t> offset_west() {
    int sign = 1;
    if (take('-')) sign = -1;
    else take('+');
    const std::optional<Hms> t = hms();
    if (!t) return std::nullopt;
    return sign * (std::min(t->hours, 24) * 3600 + std::min(t->minutes, 59) * 60 + std::min(t->seconds, 59));
  }

  bool offset_ahead() const { return peek() == '+' || peek() == '-' || is_digit(peek()); }

  // One change ",date[/time]" into `out`; false where the library stops reading, `out` then
  // holding what the library keeps of it. An empty date is the US rule's (second Sunday of March,
  // first Sunday of November).
  struct ChangeRead {
    bool ok = false;
    bool written = false;  // a comma and a date of its own
  };
  ChangeRead change(PosixTz::Change& out, bool first) {
    const bool comma = take(',');
    bool written = true;
    if (peek() == 'J' || is_digit(peek())) {
      const bool julian = take('J');
      out.day.kind = julian ? Kind::julian_no_leap : Kind::zero_based;
      if (!is_digit(peek())) return {};
      const std::optional<int> n = number(1000);
      if (*n > 365 || (julian && *n == 0)) return {};
      out.day.a = *n;
    } else if (take('M')) {
      const std::optional<int> m = number(100);
      if (!m || !take('.')) return {};
      const std::optional<int> w = number(100);
      if (!w || !take('.')) return {};
      const std::optional<int> d = number(100);
      if (!d || *m < 1 || *m > 12 || *w < 1 || *w > 5 || *d > 6) return {};
      out.day = {Kind::month_week_day, *m, *w, *d};
    } else if (done()) {
      out.day = first ? PosixTz::Day{Kind::month_week_day, 3, 2, 0} : PosixTz::Day{Kind::month_week_day, 11, 1, 0};
      written = false;
    } else {
      return {};
    }
    if (!done() && peek() != '/' && peek() != ',') return {};
    if (take('/')) {
      if (done()) return {};
      const int sign = take('-') ? -1 : 1;
      // A time that does not read is 2:00, and what follows is left for the next change.
      const Hms t = hms().value_or(Hms{2, 0, 0});
      out.time = sign * (t.hours * 3600 + t.minutes * 60 + t.seconds);
    } else {
      out.time = 7200;
    }
    return {true, comma && written};
  }

 private:
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // Decimal digits, read whole; a value above `cap` counts as `cap` (the library's fields are 16-bit).
  std::optional<int> number(int cap) {
    if (!is_digit(peek())) return std::nullopt;
    unsigned value = 0;
    while (is_digit(peek())) value = std::min<unsigned>(value * 10 + (text_[pos_++] - '0'), 100000);
    return static_cast<int>(std::min<unsigned>(value, static_cast<unsigned>(cap)));
  }

  // hh[:mm[:ss]]; a colon without digits after it is left unread.
  std::optional<Hms> hms() {
    const std::optional<int> hours = number(65535);
    if (!hours) return std::nullopt;
    Hms out{*hours};
    if (peek() == ':' && is_digit(peek(1))) {
      take(':');
      out.minutes = *number(65535);
      if (peek() == ':' && is_digit(peek(1))) {
        take(':');
        out.seconds = *number(65535);
      }
    }
    return out;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Days since 1970-01-01 of the change's day in `year`.
std::int64_t change_day(const PosixTz::Day& day, int year) {
  using namespace date;
  const sys_days jan1 = sys_days{date::year{year} / January / 1};
  switch (day.kind) {
    case PosixTz::Day::Kind::julian_no_leap: {
      // February 29 is never counted.
      int n = day.a - 1;
      if (date::year{year}.is_leap() && day.a >= 60) ++n;
      return (jan1 + days{n}).time_since_epoch().count();
    }
    case PosixTz::Day::Kind::zero_based:
      return (jan1 + days{day.a}).time_since_epoch().count();
    case PosixTz::Day::Kind::month_week_day:
      break;
  }
  const auto month = date::month{static_cast<unsigned>(day.a)};
  const weekday wanted{static_cast<unsigned>(day.c)};
  sys_days first = sys_days{date::year{year} / month / 1};
  sys_days at = first + (wanted - weekday{first}) + weeks{day.b - 1};
  // Week 5 is the month's last such weekday.
  const sys_days last = sys_days{date::year{year} / month / date::last};
  while (at > last) at -= weeks{1};
  return at.time_since_epoch().count();
}

}  // namespace

// The whole reading, shared by the strict reading of zoneinfo files and the lenient one of TZ.
struct PosixTzReading {
  PosixTz tz;
  bool whole = false;          // a rule as zoneinfo files write it, read to its end
  bool days_left_out = false;  // a daylight time named, then nothing or a lone comma

  static PosixTzReading read(std::string_view text) {
    PosixTzReading out;  // UTC until a name and an offset read
    PosixTz& tz = out.tz;
    Reader in(text);
    if (!in.name() || !in.offset_ahead()) return out;
    const std::optional<std::int32_t> std_west = in.offset_west();
    if (!std_west) return out;
    tz.std_offset_ = -*std_west;
    if (in.done()) {
      out.whole = true;
      return out;
    }
    // From here the library has a daylight time, even one it could not name: offset 0, and both
    // changes at the start of the year until their days read.
    tz.dst_offset_ = 0;
    tz.start_ = tz.end_ = PosixTz::Change{{Kind::zero_based, 0, 0, 0}, 0};
    const bool named = in.name();
    if (named) {
      const std::optional<std::int32_t> dst_west = in.offset_west();
      tz.dst_offset_ = dst_west ? -*dst_west : tz.std_offset_ + 3600;
      out.days_left_out = in.done() || in.rest() == ",";
    }
    const Reader::ChangeRead start = in.change(tz.start_, true);
    if (!start.ok) return out;
    const Reader::ChangeRead end = in.change(tz.end_, false);
    out.whole = named && start.written && end.ok && end.written && in.done();
    return out;
  }
};

std::optional<PosixTz> PosixTz::parse(std::string_view text) {
  PosixTzReading reading = PosixTzReading::read(text);
  if (!reading.whole) return std::nullopt;
  return reading.tz;
}

std::optional<PosixTz::Offsets> PosixTz::daylight_without_days(std::string_view text) {
  const PosixTzReading reading = PosixTzReading::read(text);
  if (!reading.days_left_out) return std::nullopt;
  return Offsets{reading.tz.std_offset_, *reading.tz.dst_offset_};
}

PosixTz PosixTz::from_tz_value(std::string_view text) {
  PosixTz tz = PosixTzReading::read(text).tz;
  tz.utc_years_ = true;
  return tz;
}

std::int32_t PosixTz::utc_offset(std::int64_t instant) const {
  if (!dst_offset_) return std_offset_;
  // The changes of the instant's year decide (see utc_years_).
  const std::int64_t shift = utc_years_ ? 0 : std_offset_;
  const std::int64_t local_day =
      date::floor<date::days>(date::sys_seconds{std::chrono::seconds(instant + shift)}).time_since_epoch().count();
  const int year = static_cast<int>(date::year_month_day{date::sys_days{date::days{local_day}}}.year());
  // The start is told in standard time, the end in daylight time.
  const std::int64_t start = change_day(start_.day, year) * 86400 + start_.time - std_offset_;
  const std::int64_t end = change_day(end_.day, year) * 86400 + end_.time - *dst_offset_;
  // A start after the end is a southern summer, across New Year; two equal changes are no daylight time.
  const bool dst = start <= end ? (instant >= start && instant < end) : !(instant >= end && instant < start);
  return dst ? *dst_offset_ : std_offset_;
}

}  // namespace pendro
