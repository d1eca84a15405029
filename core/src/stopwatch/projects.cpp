#include "stopwatch/projects.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "stopwatch/checks.h"
#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "store/settings.h"
#include "stopwatch/state.h"
#include "text/unicode.h"

namespace pendro {
namespace {

constexpr std::int64_t kMaxColor = 5;
constexpr std::int64_t kMaxGoalMinutes = 1440;
constexpr std::size_t kMaxFolderChars = 500;

std::string strip_final_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

CoreError invalid_project(std::string text) { return CoreError(ErrorKind::invalid_project, std::move(text)); }

// A folder line refused for how it is written: the page names it and how to write it.
CoreError invalid_folder(const std::string& folder, std::string rule, std::string text) {
  return invalid_project(std::move(text)).with(RefusalFacts{.rule = std::move(rule), .folder = folder});
}

std::string check_project_name(const std::string& name) {
  std::optional<std::string> cleaned;
  try {
    cleaned = check_label(name, "Le nom du projet");
  } catch (const CoreError& error) {
    std::string text = core_error_message(error);
    while (!text.empty() && text.back() == '.') text.pop_back();
    throw invalid_project(std::move(text));
  }
  if (!cleaned) throw invalid_project("le nom du projet est vide");
  return *cleaned;
}

std::optional<std::string> home_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !valid_utf8(home)) return std::nullopt;
  return std::string(home);
}

// A path as a folder is read from it, by its text alone: "//" and "." parts dropped, each ".."
// taking off the part before it (never climbing above "/", nor above a leading "~" left as it is),
// no final "/"; the root stays "/". Links are not followed: the working folder is taken as the
// assistant sends it, so the linked folders it is compared with are read the same way.
std::string read_as_folder(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = std::min(path.find('/', begin), path.size());
    std::string_view part = path.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      bool anchored = !absolute && parts.size() == 1 && parts.front() == "~";
      if (!parts.empty() && parts.back() != ".." && !anchored) {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;  // "/.." is "/"
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

// A linked folder line as the working folder is compared with it: "~" stands for the home folder,
// then the path is read as a folder.
std::string expand_folder(const std::string& line, const std::optional<std::string>& home) {
  if (home && line == "~") return read_as_folder(*home);
  if (home && line.rfind("~/", 0) == 0) return read_as_folder(strip_final_slashes(*home) + line.substr(1));
  return read_as_folder(line);
}

// What tells two folder lines apart: the folder the choice of project reads (the root, however
// written, is one). A line from which no path is read (an empty line) is only itself.
std::string folder_key(const std::string& line, const std::optional<std::string>& home) {
  std::string folder = expand_folder(line, home);
  return folder.empty() ? line : folder;
}

// Lines kept as typed; two lines naming one folder ("~/x" and "$HOME/x") are one, the first kept.
std::vector<std::string> clean_folders(const std::vector<std::string>& folders, const std::optional<std::string>& home) {
  std::vector<std::string> kept;
  std::vector<std::string> kept_keys;
  for (const auto& raw : folders) {
    std::string folder = trim_white(raw);
    if (folder.size() > 1) folder = strip_final_slashes(std::move(folder));
    if (folder.empty()) continue;
    if (has_control(folder) || count_chars(folder) > kMaxFolderChars) {
      throw invalid_folder(folder, has_control(folder) ? "folder_lines" : "folder_long",
                           "le dossier « " + folder + " » doit tenir sur une ligne");
    }
    if (folder[0] != '/' && folder != "~" && folder.rfind("~/", 0) != 0) {
      throw invalid_folder(folder, "folder_relative",
                           "le dossier « " + folder + " » s'écrit en chemin complet (/home/…) ou avec ~");
    }
    std::string key = folder_key(folder, home);
    if (std::find(kept_keys.begin(), kept_keys.end(), key) != kept_keys.end()) continue;
    kept_keys.push_back(std::move(key));
    kept.push_back(std::move(folder));
  }
  return kept;
}

bool folder_holds(const std::string& folder, const std::string& workdir) {
  if (folder.empty()) return false;
  if (workdir == folder) return true;
  return workdir.size() > folder.size() && workdir.compare(0, folder.size(), folder) == 0 && workdir[folder.size()] == '/';
}

}  // namespace

std::int64_t default_project_id(Db& db) { return db.query_int("SELECT id FROM projects WHERE is_default = 1"); }

std::int64_t current_project_id(Db& db) {
  auto id = db.query_opt_int(
      "SELECT p.id FROM projects p JOIN settings s ON s.key = 'current_project' AND s.value = CAST(p.id AS TEXT) "
      "WHERE p.archived = 0");
  if (id) return *id;
  return default_project_id(db);
}

std::vector<std::string> split_folders(std::string_view text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    begin = end + 1;
  }
  return out;
}

ProjectInfo project_from_row(const Stmt& row, std::int64_t default_id, std::int64_t current_id) {
  ProjectInfo info;
  info.id = row.int64(0);
  info.name = row.text(1);
  info.archived = row.int64(2) != 0;
  info.color = row.opt_int64(3);
  info.goal_minutes = row.opt_int64(4);
  info.folders = split_folders(row.text(5));
  info.is_default = info.id == default_id;
  info.current = info.id == current_id;
  return info;
}

std::vector<ProjectInfo> list_projects(const OpContext& ctx) {
  Db& db = ctx.db;
  std::int64_t default_id = default_project_id(db);
  std::int64_t current_id = current_project_id(db);
  std::vector<ProjectInfo> projects;
  {
    Stmt stmt = db.prepare("SELECT id, name, archived, color, goal_minutes, folders FROM projects ORDER BY archived, id");
    while (stmt.step()) projects.push_back(project_from_row(stmt, default_id, current_id));
  }
  // Two reads for all projects together, not two per project.
  std::map<std::int64_t, std::int64_t> today_seconds =
      day_seconds_by(ctx, local_date_text(ctx.zone, ctx.now), DayTotalKey::project);
  std::map<std::int64_t, std::int64_t> last_used;
  {
    Stmt stmt = db.prepare(
        "SELECT l.project_id, MAX(e.start_at) FROM entries e JOIN lots l ON l.id = e.lot_id WHERE e.removed = 0 "
        "GROUP BY l.project_id");
    while (stmt.step()) last_used[stmt.int64(0)] = stmt.int64(1);
  }
  for (auto& project : projects) {
    if (auto it = today_seconds.find(project.id); it != today_seconds.end()) project.today_seconds = it->second;
    if (auto it = last_used.find(project.id); it != last_used.end()) project.last_used_at = it->second;
  }
  return projects;
}

ProjectInfo project_by_id(const OpContext& ctx, std::int64_t id) {
  for (auto& project : list_projects(ctx)) {
    if (project.id == id) return std::move(project);
  }
  throw CoreError(ErrorKind::project_not_found, id);
}

void project_exists(Db& db, std::int64_t id) {
  if (db.query_int("SELECT EXISTS(SELECT 1 FROM projects WHERE id = ?1)", id) == 0) {
    throw CoreError(ErrorKind::project_not_found, id);
  }
}

ProjectRequest validate_project(Db& db, const ProjectRequest& request, std::optional<std::int64_t> edited_id) {
  ProjectRequest out;
  out.name = check_project_name(request.name);
  {
    std::string wanted = lower_case_key(out.name);
    Stmt stmt = db.prepare("SELECT name FROM projects WHERE id IS NOT ?1");
    stmt.bind_all(edited_id);
    while (stmt.step()) {
      if (lower_case_key(stmt.text(0)) == wanted) {
        throw invalid_project("un projet s'appelle déjà « " + out.name + " »")
            .with(RefusalFacts{.rule = "name_taken", .name = out.name, .project = stmt.text(0)});
      }
    }
  }
  if (request.color && (*request.color < 0 || *request.color > kMaxColor)) {
    throw invalid_project("la couleur va de 0 à " + std::to_string(kMaxColor) + " (reçu " +
                          std::to_string(*request.color) + ")");
  }
  if (request.goal_minutes &&
      (*request.goal_minutes < 0 || *request.goal_minutes > kMaxGoalMinutes || *request.goal_minutes % 15 != 0)) {
    throw invalid_project("l'objectif par jour est un multiple de 15 minutes, de 0 à 1440 (reçu " +
                          std::to_string(*request.goal_minutes) + ")");
  }
  out.color = request.color;
  out.goal_minutes = request.goal_minutes;
  // Folders are compared as the choice of project reads them: a folder linked to two projects
  // under two spellings would only ever go to one of them.
  std::optional<std::string> home = home_folder();
  out.folders = clean_folders(request.folders, home);

  // The project holding a folder is named on the page, which offers to take the folder out of it.
  struct Holder {
    std::string key;
    std::string line;
    std::string project;
    bool archived = false;
  };
  std::vector<Holder> taken;
  {
    Stmt stmt = db.prepare("SELECT folders, name, archived FROM projects WHERE id IS NOT ?1 AND folders <> ''");
    stmt.bind_all(edited_id);
    while (stmt.step()) {
      for (const auto& line : split_folders(stmt.text(0))) {
        taken.push_back({folder_key(line, home), line, stmt.text(1), stmt.int64(2) != 0});
      }
    }
  }
  for (const auto& folder : out.folders) {
    std::string key = folder_key(folder, home);
    for (const auto& holder : taken) {
      if (holder.key != key) continue;
      throw invalid_project("le dossier « " + folder + " » est déjà lié à un autre projet")
          .with(RefusalFacts{.rule = "folder_taken",
                             .folder = folder,
                             .project = holder.project,
                             .archived = holder.archived,
                             .held = holder.line});
    }
  }
  return out;
}

std::int64_t project_for_workdir(Db& db, const std::optional<std::string>& workdir) {
  std::optional<std::string> cleaned = clean_workdir(workdir);
  if (!cleaned) return current_project_id(db);
  std::optional<std::string> home = home_folder();
  std::string wanted = strip_final_slashes(read_as_folder(*cleaned));

  std::optional<std::int64_t> best;
  std::size_t best_length = 0;
  Stmt stmt = db.prepare("SELECT id, folders FROM projects WHERE archived = 0 AND folders <> ''");
  while (stmt.step()) {
    std::int64_t id = stmt.int64(0);
    for (const auto& line : split_folders(stmt.text(1))) {
      // The root matches nothing: stripped of its "/", it is empty.
      std::string folder = strip_final_slashes(expand_folder(line, home));
      if (!folder_holds(folder, wanted)) continue;
      if (!best || folder.size() > best_length) {
        best = id;
        best_length = folder.size();
      }
    }
  }
  return best ? *best : current_project_id(db);
}

std::int64_t effective_daily_goal(Db& db) {
  std::int64_t project = current_project_id(db);
  Stmt stmt = db.prepare("SELECT goal_minutes FROM projects WHERE id = ?1");
  stmt.bind_all(project);
  if (!stmt.step()) throw internal_error("Query returned no rows");
  if (auto goal = stmt.opt_int64(0)) return *goal;
  return decimal_or_zero(get_setting(db, "daily_goal_minutes"));
}

}  // namespace pendro
