// Opening and closing entries: a start, a stop (also at an earlier instant), and the check that
// two entries follow each other within one day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "stopwatch/entries.h"
#include "stopwatch/lots.h"

namespace pendro {

struct OpContext;

struct StartLotRequest {
  std::optional<std::int64_t> at;     // none: now
  std::optional<std::int64_t> until;  // the countdown's chosen end
  LotInput lot;
  std::optional<std::string> workdir;
  std::optional<EntrySource> source;
};

struct StartedLot {
  LotDetails lot;
  Entry entry;  // the open entry (re-cut at midnight when the start lies before one)
};

struct StoppedLot {
  LotDetails lot;
  Entry entry;
  std::int64_t duration = 0;
};

// Runs after the settle step in the caller's transaction; already_running when an entry is open.
StartedLot start_lot(const OpContext& ctx, const StartLotRequest& request);
// Ends the open entry at `at` (or now). An `at` at or before the open entry's start walks back
// over the same lot's earlier pieces of the run and cuts inside the one that holds it.
StoppedLot stop_open_entry(const OpContext& ctx, std::optional<std::int64_t> at = std::nullopt);
// Both entries (first, second) when the second directly follows the closed first one among the
// non-removed entries of the first one's local date; invalid_pause otherwise.
std::pair<Entry, Entry> join_adjacent_entries(const OpContext& ctx, std::int64_t first_id, std::int64_t second_id);

}  // namespace pendro
