#include "time/posix_tz.h"

#include <date/date.h>

#include <cctype>

namespace pendro {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ == text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // "CET" (three letters or more) or "<+0330>".
  bool name() {
    if (take('<')) {
      std::size_t start = pos_;
      while (!done() && peek() != '>') ++pos_;
      return take('>') && pos_ - start >= 4;
    }
    std::size_t start = pos_;
    while (std::isalpha(static_cast<unsigned char>(peek()))) ++pos_;
    return pos_ - start >= 3;
  }

  std::optional<int> number(int max_digits) {
    int value = 0, digits = 0;
    while (digits < max_digits && std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  // [+-]hh[:mm[:ss]] in seconds; hours up to 167 (rule times of zoneinfo files).
  std::optional<std::int32_t> hms() {
    int sign = 1;
    if (take('-')) sign = -1;
    else take('+');
    auto hours = number(3);
    if (!hours || *hours > 167) return std::nullopt;
    std::int32_t seconds = *hours * 3600;
    for (int unit : {60, 1}) {
      if (!take(':')) break;
      auto part = number(2);
      if (!part || *part > 59) return std::nullopt;
      seconds += *part * unit;
    }
    return sign * seconds;
  }

  std::optional<PosixTz::Change> change() {
    PosixTz::Change out;
    using Kind = PosixTz::Day::Kind;
    if (take('J')) {
      auto n = number(3);
      if (!n || *n < 1 || *n > 365) return std::nullopt;
      out.day = {Kind::julian_no_leap, *n, 0, 0};
    } else if (take('M')) {
      auto m = number(2);
      if (!m || *m < 1 || *m > 12 || !take('.')) return std::nullopt;
      auto w = number(1);
      if (!w || *w < 1 || *w > 5 || !take('.')) return std::nullopt;
      auto d = number(1);
      if (!d || *d > 6) return std::nullopt;
      out.day = {Kind::month_week_day, *m, *w, *d};
    } else {
      auto n = number(3);
      if (!n || *n > 365) return std::nullopt;
      out.day = {Kind::zero_based, *n, 0, 0};
    }
    if (take('/')) {
      auto time = hms();
      if (!time) return std::nullopt;
      out.time = *time;
    }
    return out;
  }

 private:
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

std::optional<PosixTz> PosixTz::parse(std::string_view text) {
  Reader in(text);
  PosixTz tz;
  if (!in.name()) return std::nullopt;
  auto std_west = in.hms();
  if (!std_west) return std::nullopt;
  tz.std_offset_ = -*std_west;
  if (in.done()) return tz;
  if (!in.name()) return std::nullopt;
  tz.dst_offset_ = tz.std_offset_ + 3600;
  if (!in.done() && in.peek() != ',') {
    auto dst_west = in.hms();
    if (!dst_west) return std::nullopt;
    tz.dst_offset_ = -*dst_west;
  }
  // Zoneinfo files always give the rule when there is a daylight time; without one the text is
  // not one they write.
  if (!in.take(',')) return std::nullopt;
  auto start = in.change();
  if (!start || !in.take(',')) return std::nullopt;
  auto end = in.change();
  if (!end || !in.done()) return std::nullopt;
  tz.start_ = *start;
  tz.end_ = *end;
  return tz;
}

std::int32_t PosixTz::utc_offset(std::int64_t instant) const {
  if (!dst_offset_) return std_offset_;
  // The year as standard time counts it; the changes of that year decide.
  std::int64_t local_day = date::floor<date::days>(date::sys_seconds{std::chrono::seconds(instant + std_offset_)})
                               .time_since_epoch()
                               .count();
  const int year = static_cast<int>(date::year_month_day{date::sys_days{date::days{local_day}}}.year());
  // The start is told in standard time, the end in daylight time.
  const std::int64_t start = change_day(start_.day, year) * 86400 + start_.time - std_offset_;
  const std::int64_t end = change_day(end_.day, year) * 86400 + end_.time - *dst_offset_;
  const bool dst = start < end ? (instant >= start && instant < end) : !(instant >= end && instant < start);
  return dst ? *dst_offset_ : std_offset_;
}

}  // namespace pendro
