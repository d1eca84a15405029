// Projects: the list with each project's time today, the default and the current project, the
// checks a project's fields pass before they are stored, and the project of a working folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendro {

class Db;
class Stmt;
struct OpContext;

struct ProjectInfo {
  std::int64_t id = 0;
  std::string name;
  bool is_default = false;
  bool current = false;
  bool archived = false;
  std::optional<std::int64_t> color;
  std::optional<std::int64_t> goal_minutes;  // none: the general goal; 0: no goal
  std::vector<std::string> folders;
  std::int64_t today_seconds = 0;
  std::optional<std::int64_t> last_used_at;
  bool operator==(const ProjectInfo&) const = default;
};

// A project's fields as the project commands receive them, and as validate_project returns them.
struct ProjectRequest {
  std::string name;
  std::optional<std::int64_t> color;
  std::optional<std::int64_t> goal_minutes;
  std::vector<std::string> folders;
  bool operator==(const ProjectRequest&) const = default;
};

// internal when no project is the default (a damaged database).
std::int64_t default_project_id(Db& db);
// The `current_project` row when it names a project in use, else the default project.
std::int64_t current_project_id(Db& db);
// In use first, then archived, each by id; today_seconds over the local day of ctx.now.
std::vector<ProjectInfo> list_projects(const OpContext& ctx);
// Reads the columns id, name, archived, color, goal_minutes, folders (in that order).
ProjectInfo project_from_row(const Stmt& row, std::int64_t default_id, std::int64_t current_id);
// The stored folder text's lines ("\r\n" accepted; no empty last item).
std::vector<std::string> split_folders(std::string_view text);
// project_not_found carrying the id.
ProjectInfo project_by_id(const OpContext& ctx, std::int64_t id);
void project_exists(Db& db, std::int64_t id);
// The cleaned fields, or invalid_project with the first failing check's text. `edited_id` keeps
// an edited project from clashing with itself. Folder lines stay as typed, but are compared as
// project_for_workdir reads them: "~/x", "$HOME/x" and "~/y/../x/." are one folder, in one project
// or two.
ProjectRequest validate_project(Db& db, const ProjectRequest& request, std::optional<std::int64_t> edited_id);
// The project in use whose linked folder is the longest one equal to or above the working folder
// (both read as folders by their text: "~" for $HOME, "//", "." and ".." resolved, no final "/"; links
// not followed), else the current project.
std::int64_t project_for_workdir(Db& db, const std::optional<std::string>& workdir);
// Minutes: the current project's goal, else the setting daily_goal_minutes (0 = no goal).
std::int64_t effective_daily_goal(Db& db);

}  // namespace pendro
