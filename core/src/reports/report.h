// The day report: a date's entries gathered into lines per task ID with rounded subtask amounts,
// amounts without task ID, bounds, pauses, the gap left by rounding, notes, the one-line text, the
// ready-to-paste summary and, for a day to redeclare, what changed since the declaration.
//
// load_day_report reads inside the caller's transaction (after its settle step);
// build_day_report is the pure part and never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stopwatch/days.h"
#include "time/holidays.h"

namespace pendro {

struct OpContext;

// One non-removed entry of the date, with what its lot names. `end` is the stored end, or now for
// the open entry, never before `start`.
struct ReportEntry {
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::string> subtask;
  std::optional<std::string> name;
  std::optional<std::string> note;
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// One task ID of the day, its subtasks with rounded seconds (an entry without subtask counts
// under "?"), and their sum.
struct ReportLine {
  std::string monday_id;
  std::optional<std::string> label;  // the first non-blank parent label, untrimmed
  std::vector<std::pair<std::string, std::int64_t>> subtasks;
  std::int64_t total = 0;
  bool operator==(const ReportLine&) const = default;
};

struct NoIdEntry {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t secs = 0;
  bool operator==(const NoIdEntry&) const = default;
};

// Time without task ID, per name: the lot's name, else the subtask's, else "?".
struct NoIdItem {
  std::string name;
  std::int64_t secs = 0;     // not rounded
  std::int64_t rounded = 0;  // rounded as one amount
  std::vector<NoIdEntry> entries;
  bool operator==(const NoIdItem&) const = default;
};

// An amount that differs from what was declared; monday_id is empty for time without task ID.
struct DeclaredChange {
  std::string monday_id;
  std::string subtask;
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool operator==(const DeclaredChange&) const = default;
};

// The distinct trimmed notes of one (parent key, name), in first-seen order.
struct NoteGroup {
  std::string parent_key;  // task ID, or "sans ID"
  std::string name;
  std::vector<std::string> notes;
};

struct DayReport {
  std::string date;
  DayStatus status = DayStatus::open;
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  std::int64_t pauses = 0;
  std::int64_t total = 0;  // not rounded
  std::vector<ReportLine> lines;
  std::vector<NoIdItem> no_id;
  std::int64_t rounding_minutes = 0;
  std::int64_t lines_total = 0;
  std::int64_t gap = 0;  // negative when rounding up adds more than the pauses leave
  std::string text;      // one line, no labels, no notes
  std::string summary;   // the ready-to-paste text
  std::vector<DeclaredChange> changes;
  std::int64_t goal_minutes = 0;  // 0 as built: the day report command fills it in
  DayKind off;                    // a work day as built: the day report command fills it in
};

// One amount to the nearest multiple of the step (halves up), never below one step; 0 stays 0,
// and a negative amount becomes 0. A step below 1 minute rounds to the nearest whole minute, with
// no minimum: under 30 s gives 0.
std::int64_t round_line_seconds(std::int64_t seconds, std::int64_t rounding_minutes);
// Adds an entry's note, trimmed, to its group unless blank or already there.
void add_note(std::vector<NoteGroup>& groups, std::string_view parent_key, std::string_view name,
              const std::optional<std::string>& note);
// Entries in start then id order. `declared` is only given for a day to redeclare.
DayReport build_day_report(std::string_view date, DayStatus status, const std::vector<ReportEntry>& entries,
                           std::int64_t rounding_minutes, const std::optional<DayTotals>& declared);
// Reads the status, the rounding, the declared totals of a day to redeclare and the entries.
// invalid_date for a malformed date; writes nothing.
DayReport load_day_report(const OpContext& ctx, std::string_view date);

}  // namespace pendro
