// One local date at a glance: its entries, first start and last end, the gaps between entries,
// its planned pauses, worked and pause seconds, and its status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stopwatch/days.h"
#include "stopwatch/entry_source.h"
#include "stopwatch/lots.h"
#include "stopwatch/settle.h"

namespace pendro {

struct OpContext;

// An entry of the day as the summary keeps it (no working folder).
struct DayEntry {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::optional<std::int64_t> end;
  bool removed = false;
  std::optional<std::string> note;
  std::optional<EntrySource> source;
  LotDetails lot;
};

// A gap between two consecutive non-removed entries of one day; always from < to.
struct PauseSpan {
  std::int64_t before = 0;
  std::int64_t after = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool operator==(const PauseSpan&) const = default;
};

struct DayPauses {
  std::string date;
  DayStatus status = DayStatus::open;
  std::vector<DayEntry> entries;  // removed ones included, by start then id
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  std::int64_t pauses = 0;
  std::vector<PauseSpan> pause_spans;
  std::vector<PlannedPause> planned_pauses;  // the date's, by from
  std::int64_t total = 0;
};

// invalid_date for a malformed date.
DayPauses day_pauses(const OpContext& ctx, std::string_view date);
// The same, with the entries' lots read through the caller's reader.
DayPauses day_pauses(const OpContext& ctx, std::string_view date, LotDetailsReader& lots);

}  // namespace pendro
