// Entries: the stretches of time spent on a lot, the one open entry, its countdown, the paused
// lot of the state row, and the checks that keep entries from overlapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stopwatch/entry_source.h"
#include "stopwatch/lots.h"

namespace pendro {

class Db;
class Stmt;
struct OpContext;

// One row of `entries`, without its countdown columns.
struct Entry {
  std::int64_t id = 0;
  std::int64_t lot_id = 0;
  std::int64_t start = 0;
  std::optional<std::int64_t> end;  // none while open
  bool removed = false;
  std::optional<std::string> note;
  std::optional<EntrySource> source;
  std::optional<std::string> workdir;
  bool operator==(const Entry&) const = default;
};

struct OpenEntry {
  std::int64_t id = 0;
  std::int64_t lot_id = 0;
  std::int64_t start = 0;
  bool operator==(const OpenEntry&) const = default;
};

struct EntryWithLot {
  Entry entry;
  LotDetails lot;
};

// One lot's share of a local date.
struct DayLotTotal {
  LotDetails lot;
  std::int64_t first_start = 0;
  std::optional<std::int64_t> last_end;  // none when the lot's last entry is open
  std::int64_t seconds = 0;
};

// The countdown columns of an entry.
struct EntryTimer {
  std::optional<std::int64_t> until;
  std::optional<std::int64_t> ring_sent_at;
};

// Whole seconds left on a countdown at a reference instant; present only while at least 1.
using TimerState = std::optional<std::int64_t>;

// The column list every entry read uses, in the order entry_from_row expects.
inline constexpr std::string_view kEntryColumns = "id, lot_id, start_at, end_at, removed, note, source, workdir";

// No closed entry crosses a local midnight (the open one is cut at each midnight before any
// other work, and manual spans across one are refused) and no local day lasts more than 25 h, so
// a closed entry that ends after an instant started less than this long before it. Reads of the
// entries around an instant bound `start_at` from below with it, so SQLite walks only the index
// range near that instant; the open entry, which may have started earlier if it is read before
// the midnight cut, is read on its own through its partial index.
inline constexpr std::int64_t kClosedEntryReach = 90000;

std::optional<OpenEntry> open_entry(Db& db);
// entry_not_found carrying the id; removed rows are returned like any other.
Entry entry_by_id(Db& db, std::int64_t id);
Entry entry_from_row(const Stmt& row);
// Every entry whose start lies in the local date, removed ones included, by start then id.
std::vector<EntryWithLot> entries_between(const OpContext& ctx, std::string_view date);
// The same, with lots read through the caller's reader (shared with its other reads).
std::vector<EntryWithLot> entries_between(const OpContext& ctx, std::string_view date, LotDetailsReader& lots);
// The date's non-removed entries grouped per lot, in the order lots first appear.
std::vector<DayLotTotal> day_entries(const OpContext& ctx, std::string_view date);

std::optional<std::int64_t> read_paused_lot(Db& db);
void clear_paused_lot(Db& db);
// The lot's newest entry by start, removed or not.
std::optional<Entry> last_entry_of_lot(Db& db, std::int64_t lot_id);
EntryTimer entry_timer(Db& db, std::int64_t entry_id);
// Measured from the entry's end when it is closed, else from `instant`.
TimerState timer_remaining(Db& db, std::int64_t instant, const Entry& entry);

// Inserts a closed entry over [from, to) with the lot, source and folder of `entry` (no note, no
// countdown).
void insert_closed_piece(Db& db, const Entry& entry, std::int64_t from, std::int64_t to);
// Deletes the entry's row and touches the day of its start.
void delete_entry_row(const OpContext& ctx, std::int64_t id, std::int64_t start);

// Inserts the open entry (no note); internal when another entry is still open.
std::int64_t insert_open_entry(Db& db, std::int64_t lot_id, std::int64_t start,
                               const std::optional<std::string>& workdir, std::optional<EntrySource> source,
                               std::optional<std::int64_t> until, std::optional<std::int64_t> ring_sent_at);

// A manual span [from, to) before it is written: empty_entry, in_future, crosses_midnight, then
// overlap with any other non-removed entry (an open one runs until now). `excluded` is the entry
// being edited.
void check_entry_span(const OpContext& ctx, std::int64_t from, std::int64_t to,
                      std::optional<std::int64_t> excluded = std::nullopt);
// An entry running from `start`, as it would be written back (an undo): its span up to now passes
// check_entry_span, and no other entry may be open, even one started this very second (overlap).
void check_running_span(const OpContext& ctx, std::int64_t start, std::int64_t excluded);
// A start at `start` must not fall before the end of any closed entry: overlap otherwise.
void next_entry_after(const OpContext& ctx, std::int64_t start);

}  // namespace pendro
