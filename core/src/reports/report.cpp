/*
 * Builds the day report from a date's entries. Entries with a task ID become lines keyed by that
 * ID, with per-subtask amounts, and the others become no-ID items keyed by name; notes are grouped
 * under the same keys. Amounts are summed unrounded first and then rounded per subtask or per
 * item, and those rounded amounts give lines_total, the gap, the summary and the one-line text.
 * The comparison with declared totals uses the unrounded sums kept in raw_subtasks, which stays
 * index-aligned with report.lines.
 */
#include "reports/report.h"

#include <algorithm>

#include "reports/french_text.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// Linear search on the (parent key, name) pair; add_note keeps these pairs unique, so the first
// match is the only one.
const NoteGroup* find_group(const std::vector<NoteGroup>& groups, std::string_view key, std::string_view name) {
  for (const auto& group : groups) {
    if (group.parent_key == key && group.name == name) return &group;
  }
  return nullptr;
}

// For example, a group with notes "A" and "B" gives " — A ; B". Without a group the suffix is
// empty and the row ends at its amount.
std::string notes_suffix(const std::vector<NoteGroup>& groups, std::string_view key, std::string_view name) {
  const NoteGroup* group = find_group(groups, key, name);
  if (!group) return {};
  std::string out = " — ";
  for (std::size_t i = 0; i < group->notes.size(); ++i) {
    if (i > 0) out += " ; ";
    out += group->notes[i];
  }
  return out;
}

// Summing into an existing pair keeps each name once and in first-seen order; each call is a
// linear scan.
template <class T>
void add_amount(std::vector<std::pair<std::string, T>>& pairs, const std::string& name, T amount) {
  for (auto& [key, value] : pairs) {
    if (key == name) {
      value += amount;
      return;
    }
  }
  pairs.emplace_back(name, amount);
}

std::string line_name(const ReportLine& line) {
  return line.label ? line.monday_id + " · " + *line.label : line.monday_id;
}

// std::unique only drops adjacent duplicates, so the sort must come first to leave each key once.
std::vector<std::string> sorted_keys(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> keys = a;
  keys.insert(keys.end(), b.begin(), b.end());
  std::stable_sort(keys.begin(), keys.end());  // std::string compares bytes
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Walks the union of parents and, within each, the union of line names, with a missing side read
// as 0. A line added since the declaration therefore shows from 0, and a dropped one shows to 0.
std::vector<DeclaredChange> declared_changes(const DayTotals& declared, const DayTotals& current) {
  std::vector<DeclaredChange> changes;
  for (const auto& parent : sorted_keys(keys_of(declared), keys_of(current))) {
    // An empty map used for a parent absent on one side, so both sides are searched the same way.
    static const std::map<std::string, std::int64_t> kNone;
    auto d = declared.find(parent);
    auto c = current.find(parent);
    const auto& declared_lines = d == declared.end() ? kNone : d->second;
    const auto& current_lines = c == current.end() ? kNone : c->second;
    for (const auto& key : sorted_keys(keys_of(declared_lines), keys_of(current_lines))) {
      auto from_it = declared_lines.find(key);
      auto to_it = current_lines.find(key);
      std::int64_t from = from_it == declared_lines.end() ? 0 : from_it->second;
      std::int64_t to = to_it == current_lines.end() ? 0 : to_it->second;
      if (from != to) {
        changes.push_back({parent == kNoTaskId ? std::string() : parent, key, from, to});
      }
    }
  }
  return changes;
}

std::string rounding_note(std::int64_t rounding_minutes) {
  // A step under 1 minute adds no note to the Total line.
  if (rounding_minutes < 1) return {};
  return " (arrondi à " + std::to_string(rounding_minutes) + " min)";
}

}  // namespace

std::int64_t round_line_seconds(std::int64_t seconds, std::int64_t rounding_minutes) {
  // Rounding a zero or negative amount would give a full step under the std::max below, so both
  // return 0 first.
  if (seconds < 1) return 0;
  // Without a step the lines are still written in whole minutes: cut instead of rounded, they
  // would no longer add up to the Total written from their sum.
  if (rounding_minutes < 1) return (seconds + 30) / 60 * 60;
  // Adding half a step before the integer division rounds halves up. With a step of 15 min (900
  // s): 1400 s gives 1850 / 900 = 2, so 1800 s; 100 s gives 0, and std::max raises it to 900 s.
  std::int64_t step = 60 * rounding_minutes;
  return std::max(step, (seconds + 30 * rounding_minutes) / step * step);
}

void add_note(std::vector<NoteGroup>& groups, std::string_view parent_key, std::string_view name,
              const std::optional<std::string>& note) {
  // A missing note, or one that is blank once trimmed, adds no group.
  if (!note) return;
  std::string trimmed = trim_white(*note);
  if (trimmed.empty()) return;
  for (auto& group : groups) {
    if (group.parent_key == parent_key && group.name == name) {
      // A repeated note is dropped, so each group lists distinct notes.
      if (std::find(group.notes.begin(), group.notes.end(), trimmed) == group.notes.end()) {
        group.notes.emplace_back(trimmed);
      }
      return;
    }
  }
  groups.push_back({std::string(parent_key), std::string(name), {std::string(trimmed)}});
}

DayReport build_day_report(std::string_view date, DayStatus status, const std::vector<ReportEntry>& entries,
                           std::int64_t rounding_minutes, const std::optional<DayTotals>& declared) {
  DayReport report;
  report.date = std::string(date);
  report.status = status;
  report.rounding_minutes = rounding_minutes;

  std::vector<NoteGroup> notes;
  // Unrounded amounts, kept for the comparison with the declared totals.
  std::vector<std::vector<std::pair<std::string, std::int64_t>>> raw_subtasks;

  for (const auto& entry : entries) {
    // load_day_report clamps end to at least start, so with its entries this is never negative.
    std::int64_t seconds = entry.end - entry.start;
    report.total += seconds;
    if (entry.parent_monday_id) {
      const std::string& task_id = *entry.parent_monday_id;
      auto it = std::find_if(report.lines.begin(), report.lines.end(),
                             [&](const ReportLine& line) { return line.monday_id == task_id; });
      // A new line gets an empty raw_subtasks slot at the same index, which keeps the two vectors
      // aligned for the lookups below.
      if (it == report.lines.end()) {
        report.lines.push_back({task_id, std::nullopt, {}, 0});
        raw_subtasks.emplace_back();
        it = report.lines.end() - 1;
      }
      // Only the first non-blank parent label is kept; later ones are ignored.
      if (!it->label && entry.parent_label && !is_blank(*entry.parent_label)) {
        it->label = entry.parent_label;
      }
      std::string subtask = entry.subtask.value_or("?");
      add_note(notes, task_id, subtask, entry.note);
      add_amount(raw_subtasks[it - report.lines.begin()], subtask, seconds);
    } else {
      // The name is the lot's name, else the subtask's, else "?".
      std::string name = entry.name ? *entry.name : entry.subtask.value_or("?");
      add_note(notes, kNoTaskId, name, entry.note);
      NoIdEntry piece{entry.id, entry.start, entry.end, seconds};
      auto it = std::find_if(report.no_id.begin(), report.no_id.end(),
                             [&](const NoIdItem& item) { return item.name == name; });
      if (it == report.no_id.end()) {
        report.no_id.push_back({name, seconds, 0, {piece}});
      } else {
        it->secs += seconds;
        it->entries.push_back(piece);
      }
    }
  }

  // Each subtask is rounded separately. With a 15 min step, two 10 min subtasks give 15 + 15 = 30
  // min on the line, although only 20 min were worked.
  for (std::size_t i = 0; i < report.lines.size(); ++i) {
    auto& line = report.lines[i];
    for (const auto& [name, seconds] : raw_subtasks[i]) {
      std::int64_t rounded = round_line_seconds(seconds, rounding_minutes);
      line.subtasks.emplace_back(name, rounded);
      line.total += rounded;
    }
    report.lines_total += line.total;
  }
  for (auto& item : report.no_id) {
    item.rounded = round_line_seconds(item.secs, rounding_minutes);
    report.lines_total += item.rounded;
  }

  // Bounds come from the first entry's start and the last entry's end, which relies on the start
  // order. Only positive gaps count as pauses, so overlaps add nothing.
  if (!entries.empty()) {
    report.start = entries.front().start;
    report.end = entries.back().end;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      std::int64_t gap = entries[i].start - entries[i - 1].end;
      if (gap > 0) report.pauses += gap;
    }
    // For example, 9:00 to 12:00 with a 30 min pause and lines_total 2 h 45 gives 180 - 30 - 165 =
    // -15 min.
    report.gap = *report.end - *report.start - report.pauses - report.lines_total;
  }

  // A day with no entries keeps an empty summary and text.
  if (!report.lines.empty() || !report.no_id.empty()) {
    std::vector<std::string> rows{"Journée du " + format_long_date(date), ""};
    std::vector<std::string> pieces;
    for (const auto& line : report.lines) {
      rows.push_back(line_name(line) + " : " + format_duration_hm(line.total));
      bool first = true;
      for (const auto& [name, seconds] : line.subtasks) {
        rows.push_back("  " + name + " " + format_duration_hm(seconds) + notes_suffix(notes, line.monday_id, name));
        // Only a line's first subtask carries the task ID, as in "T1 : dev 1 h 00 · test 0 h 15".
        pieces.push_back((first ? line.monday_id + " : " : std::string()) + name + " " + format_duration_hm(seconds));
        first = false;
      }
    }
    for (const auto& item : report.no_id) {
      std::string amount = item.name + " : " + format_duration_hm(item.rounded);
      rows.push_back(amount + notes_suffix(notes, kNoTaskId, item.name));
      pieces.push_back(amount);
    }
    rows.push_back("");
    rows.push_back("Total : " + format_duration_hm(report.lines_total) + rounding_note(rounding_minutes));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) report.summary += '\n';
      report.summary += rows[i];
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) report.text += " · ";
      report.text += pieces[i];
    }
  }

  // The current totals are built from raw_subtasks and item.secs, so the unrounded seconds are
  // compared with the declaration.
  if (declared) {
    DayTotals current;
    for (std::size_t i = 0; i < report.lines.size(); ++i) {
      auto& lines = current[report.lines[i].monday_id];
      for (const auto& [name, seconds] : raw_subtasks[i]) lines[name] += seconds;
    }
    for (const auto& item : report.no_id) current[std::string(kNoTaskId)][item.name] += item.secs;
    report.changes = declared_changes(*declared, current);
  }
  return report;
}

}  // namespace pendro
