// The kind of each date as the statistics meet it, computed once per date: a period or a whole
// history asks about the same dates again and again.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "time/absences.h"
#include "time/dates.h"
#include "time/holidays.h"
#include "store/settings.h"

namespace pendro {

class DayKindCache {
 public:
  DayKindCache(const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
               const std::vector<Absence>& absences)
      : work_days_(work_days), rest_(rest), absences_(absences) {}

  // `day` counts days since 1970-01-01.
  const DayKind& of(std::int64_t day) {
    auto it = kinds_.find(day);
    if (it == kinds_.end()) it = kinds_.emplace(day, day_kind(day, work_days_, rest_, absences_)).first;
    return it->second;
  }

 private:
  const std::vector<int>& work_days_;
  const std::optional<RestPattern>& rest_;
  const std::vector<Absence>& absences_;
  std::unordered_map<std::int64_t, DayKind> kinds_;
};

// Calls f(day, from, to) for each piece of [from, to) within one local day, in time order, as
// split_by_local_day cuts it. Most entries lie within one day: those skip the general cut.
template <class F>
void for_each_day_piece(const LocalZone& zone, std::int64_t from, std::int64_t to, F&& f) {
  if (to <= from) return;
  std::int64_t first_day = local_day_number(zone, from);
  if (local_day_number(zone, to - 1) == first_day) {
    f(first_day, from, to);
    return;
  }
  for (const auto& piece : split_by_local_day(zone, from, to)) f(local_day_number(zone, piece.from), piece.from, piece.to);
}

// 1 Monday … 7 Sunday of a day number.
inline int weekday_of_day(std::int64_t day) { return static_cast<int>(((day % 7) + 7 + 3) % 7) + 1; }

}  // namespace pendro
