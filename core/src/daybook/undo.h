// The undo log: the last 20 changes to entries, pauses and absences, each with what it replaced
// ("before") and what it left ("after"), so a change is only taken back while nothing else has
// touched its rows or its day's status since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pendro {

class Db;
struct Entry;
struct OpContext;

inline constexpr int kUndoLogSize = 20;

enum class UndoKind {
  add_entry,
  edit_entry,
  delete_entry,
  add_pause,
  plan_pause,
  cancel_planned_pause,
  edit_pause,
  delete_pause,
  absence,
};

std::string_view undo_kind_text(UndoKind kind) noexcept;
std::optional<UndoKind> undo_kind_from_text(std::string_view text) noexcept;

// What a successful undo took back.
struct UndoResult {
  std::string kind;
  std::string day;
  bool operator==(const UndoResult&) const = default;
};

// Done, or stale: the rows changed since, the log row was dropped and the caller commits and then
// reports undo_stale.
struct UndoOutcome {
  bool stale = false;
  UndoResult result;  // set when done
};

// Logs a change after it was made and after its day was touched; keeps the 20 newest rows.
void push_undo(const OpContext& ctx, std::string_view day, UndoKind kind, const nlohmann::json& before);
// The current state of the rows `before` names, in the form of the stored "after".
nlohmann::json undo_current_rows(Db& db, std::string_view kind, const nlohmann::json& before);
// Takes back the newest change. Throws nothing_to_undo, day_closed, internal, or a check's error
// (roll back); returns stale (commit, then report undo_stale) or done (commit).
UndoOutcome undo_last(const OpContext& ctx);
// The newest row's kind, undoable or not; none when the log is empty.
std::optional<std::string> newest_undo_kind(Db& db);

// The snapshots `before` and `after` are made of.
nlohmann::json entry_snapshot_json(const Entry& entry);
// One snapshot per id, null for an id no entry has.
nlohmann::json entries_snapshot_json(Db& db, const std::vector<std::int64_t>& ids);
// [{"end","id","start"} of the earlier entry, the same of the later one].
nlohmann::json pause_edit_snapshot_json(const Entry& earlier, const Entry& later);
// One {"date","previous"} per date; previous is null or {"kind","minutes"}.
nlohmann::json absence_snapshot_json(Db& db, const std::vector<std::string>& dates);
// {"day","from","id","to"} of a planned pause, or null when there is none with that id.
nlohmann::json planned_pause_snapshot_json(Db& db, std::int64_t id);

// Stored JSON: compact, members in byte order of their names.
std::string stored_json_text(const nlohmann::json& value);

}  // namespace pendro
