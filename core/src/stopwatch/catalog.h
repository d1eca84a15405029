// The read side of the catalog: parents and subtasks of the current project, their time this week,
// and the look-ups by task ID and subtask id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stopwatch/projects.h"

namespace pendro {

class Db;
class LocalZone;
struct OpContext;

struct ParentDetails {
  std::string monday_id;
  std::optional<std::string> label;
  std::optional<std::int64_t> color;
  bool pinned = false;
  std::optional<std::int64_t> last_seen;
  std::vector<std::string> subtasks;  // names used on this parent's lots, in order of first use
  std::int64_t week_total = 0;
  bool operator==(const ParentDetails&) const = default;
};

struct SubtaskDetails {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> parent_monday_id;  // none for a base subtask
  std::optional<std::string> parent_label;
  std::optional<std::string> monday_item_id;
  std::int64_t week_total = 0;
  bool operator==(const SubtaskDetails&) const = default;
};

struct Catalog {
  ProjectInfo project;
  std::vector<ProjectInfo> projects;
  std::string main;
  std::vector<ParentDetails> parents;  // pinned first, then up to 30 recent ones
  std::vector<SubtaskDetails> base;
  std::vector<SubtaskDetails> own;
};

// A pinned parent of the current project, for the live snapshot.
struct PinnedParentRow {
  std::string monday_id;
  std::optional<std::string> label;
  std::optional<std::int64_t> color;
  bool operator==(const PinnedParentRow&) const = default;
};

// The subtask names offered under a parent; merging them is the snapshot's business.
struct SubtaskNames {
  std::string main;
  std::vector<std::string> base;
  std::vector<std::string> own;
};

struct SubtaskRow {
  std::int64_t project_id = 0;
  std::optional<std::int64_t> parent_id;
  std::string name;
  bool is_base = false;
};

// Which lots week_seconds adds up.
enum class WeekFilter { parent, subtask };

Catalog read_catalog(const OpContext& ctx);
ParentDetails parent_details(const OpContext& ctx, std::int64_t parent_id);
SubtaskDetails subtask_details(const OpContext& ctx, std::int64_t subtask_id);
// Seconds from the local Monday midnight of the current week to now.
std::int64_t week_seconds(const OpContext& ctx, WeekFilter filter, std::int64_t id);
// The local midnight that begins the week (Monday) holding `now`.
std::int64_t week_start_instant(const LocalZone& zone, std::int64_t now);
std::vector<PinnedParentRow> pinned_parents(Db& db);
// invalid_monday_id for an unreadable task ID; none gives no own names.
SubtaskNames subtask_names_for_parent(Db& db, const std::optional<std::string>& task_id);
// In the current project, archived parents included; parent_not_found carrying the task ID.
std::int64_t parent_id_by_task_id(Db& db, std::string_view task_id);
// subtask_not_found carrying "n°{id}".
SubtaskRow subtask_row(Db& db, std::int64_t subtask_id);

}  // namespace pendro
