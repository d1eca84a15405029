#include "commands/reports.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "bridge/command.h"
#include "reports/export.h"
#include "reports/export_file.h"
#include "bridge/frame.h"
#include "bridge/json_writers.h"
#include "services/links.h"
#include "services/small_file.h"
#include "platform/platform.h"
#include "commands/snapshot.h"

namespace pendro {
namespace {

WireJson stats_day_json(const StatsDay& day) {
  WireJson out = WireJson::object();
  json_field_str(out, "date", day.date);
  out["weekday"] = day.weekday;
  json_field_bool(out, "worked", day.worked);
  json_field_off(out, day.off);
  out["total"] = day.total;
  return out;
}

WireJson task_total_json(const TaskTotal& task) {
  return {{"project_id", task.project_id}, {"parent_monday_id", json_opt(task.parent_monday_id)},
          {"label", json_opt(task.label)},  {"subtask", json_opt(task.subtask)},
          {"name", json_opt(task.name)},    {"color", json_opt(task.color)},
          {"total", task.total}};
}

// A whole number of leave days is written as an integer (2, not 2.0); a share keeps its fraction.
WireJson leave_days_json(double days) {
  if (std::isfinite(days) && days == std::floor(days) && std::fabs(days) < 9.0e15) {
    return WireJson(static_cast<std::int64_t>(days));
  }
  return WireJson(days);
}

WireJson week_day_json(const WeekDay& day) {
  WireJson out = WireJson::object();
  json_field_str(out, "date", day.date);
  out["weekday"] = day.weekday;
  json_field_bool(out, "worked", day.worked);
  json_field_off(out, day.off);
  json_field_day_status(out, day.status);
  out["total"] = day.total;
  out["lines_total"] = day.lines_total;
  json_field_bool(out, "has_entries", day.has_entries);
  WireJson parents = WireJson::array();
  for (const auto& parent : day.parents) {
    parents.push_back({{"monday_id", json_opt(parent.monday_id)}, {"seconds", parent.seconds}});
  }
  out["parents"] = std::move(parents);
  json_field_lines(out, day.lines);
  json_field_pairs(out, "no_id", day.no_id);
  WireJson entries = WireJson::array();
  for (const auto& lot : day.entries) {
    WireJson item = WireJson::object();
    json_field_lot(item, lot.lot);
    item["start"] = lot.first_start;
    item["end"] = json_opt(lot.last_end);
    item["seconds"] = lot.seconds;
    entries.push_back(std::move(item));
  }
  out["entries"] = std::move(entries);
  return out;
}

WireJson week_line_json(const WeekLine& line) {
  WireJson out = WireJson::object();
  json_field_str(out, "monday_id", line.monday_id);
  out["label"] = json_opt(line.label);
  out["color"] = json_opt(line.color);
  json_field_pairs(out, "subtasks", line.subtasks);
  out["total"] = line.total;
  return out;
}

std::string read_text_file(const std::filesystem::path& path) { return read_small_file(path, 64u << 10).value_or(""); }

}  // namespace

WireJson stats_json(const Stats& stats) {
  WireJson out = WireJson::object();
  json_field_str(out, "range", stats_range_text(stats.range));
  json_field_str(out, "start", stats.start);
  json_field_str(out, "end", stats.end);
  out["total"] = stats.total;
  out["previous_total"] = stats.previous_total;
  out["days_worked"] = stats.days_worked;
  out["work_days"] = stats.work_days;
  out["average"] = stats.average;
  out["goal_minutes"] = stats.goal_minutes;
  out["goal_days"] = stats.goal_days;
  WireJson days = WireJson::array();
  for (const auto& day : stats.days) days.push_back(stats_day_json(day));
  out["days"] = std::move(days);
  WireJson weeks = WireJson::array();
  for (const auto& week : stats.weeks) {
    weeks.push_back({{"start", week.start}, {"number", week.number}, {"total", week.total}});
  }
  out["weeks"] = std::move(weeks);
  WireJson projects = WireJson::array();
  for (const auto& p : stats.projects) {
    projects.push_back(
        {{"id", p.id}, {"name", p.name}, {"color", json_opt(p.color)}, {"archived", p.archived}, {"total", p.total}});
  }
  out["projects"] = std::move(projects);
  WireJson tasks = WireJson::array();
  for (const auto& task : stats.tasks) tasks.push_back(task_total_json(task));
  out["tasks"] = std::move(tasks);
  out["weekdays"] = stats.weekdays;
  out["hours"] = stats.hours;
  out["avg_start"] = json_opt(stats.avg_start);
  out["avg_end"] = json_opt(stats.avg_end);
  out["avg_pauses"] = stats.avg_pauses;
  out["best_day"] = stats.best_day ? WireJson{{"date", stats.best_day->date}, {"total", stats.best_day->total}}
                                   : WireJson(nullptr);
  out["longest_streak"] = stats.longest_streak;
  out["leave_days"] = leave_days_json(stats.leave_days);
  out["recovery_balance"] = stats.recovery_balance;
  json_field_bool(out, "recovery_negative", stats.recovery_negative);
  return out;
}

WireJson week_report_json(const WeekReport& week) {
  WireJson out = WireJson::object();
  json_field_str(out, "start", week.start);
  json_field_str(out, "end", week.end);
  json_field_str(out, "today", week.today);
  WireJson days = WireJson::array();
  for (const auto& day : week.days) days.push_back(week_day_json(day));
  out["days"] = std::move(days);
  out["goal_minutes"] = week.goal_minutes;
  out["goal_total"] = week.goal_total;
  out["total"] = week.total;
  WireJson lines = WireJson::array();
  for (const auto& line : week.lines) lines.push_back(week_line_json(line));
  out["lines"] = std::move(lines);
  json_field_pairs(out, "no_id", week.no_id);
  out["no_id_total"] = week.no_id_total;
  out["lines_total"] = week.lines_total;
  out["rounding_minutes"] = week.rounding_minutes;
  json_field_strings(out, "declared", week.declared);
  json_field_strings(out, "to_declare", week.to_declare);
  json_field_str(out, "summary", week.summary);
  return out;
}

std::filesystem::path downloads_folder(const std::filesystem::path& home) {
  std::filesystem::path config = home / ".config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') config = xdg;
  if (auto folder = xdg_download_dir(read_text_file(config / "user-dirs.dirs"), home)) return *folder;
  return home / "Downloads";
}

namespace {

// Why the system would not let the export be written into `folder`, walking down to it from the
// root: a folder on the way (or the download folder itself) that cannot be opened, for want of the
// right to open it (search, x), whatever its other rights; else the nearest folder above a download
// folder yet to be made, in which it could not be made; else the download folder itself, where the
// right to write is missing.
std::pair<const char*, std::optional<std::filesystem::path>> why_denied(const std::filesystem::path& folder) {
  std::filesystem::path at;
  for (const std::filesystem::path& part : folder) {
    const std::filesystem::path above = at;
    at /= part;
    struct stat found {};
    if (::stat(at.c_str(), &found) != 0) {
      if (errno == ENOENT && !above.empty()) return {"denied_above", above};
      if (errno == EACCES) return {"cannot_open", at};  // a link on the way that leads where it cannot
      break;
    }
    // Only a folder that lets itself be opened reaches what it holds, itself included.
    if (S_ISDIR(found.st_mode) && ::stat((at / ".").c_str(), &found) != 0 && errno == EACCES) return {"cannot_open", at};
  }
  return {"denied", std::nullopt};
}

}  // namespace

// An export the download folder cannot take fails alike at every retry: the refusal names the folder
// to mend and the situation, for the page to word, with the system's description where no situation
// of Pendro's own fits. A refusal for want of a right names, as its detail, the folder that lacks it
// when that is not the download folder's right to write: the folder above a download folder yet to
// be made, where the right to write is missing, or a folder that cannot be opened.
BridgeError export_write_refusal(const std::filesystem::path& folder, const std::error_code& code) {
  BridgeError error =
      BridgeError("export_failed", "L'export n'a pas pu être écrit : " + code.message() + ".").with_path(folder.string());
  if (code == std::errc::not_a_directory || code == std::errc::file_exists) {
    return std::move(error).with_reason("not_a_folder");
  }
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
    auto [reason, refused] = why_denied(folder);
    if (!refused) return std::move(error).with_reason(reason);
    return std::move(error).with_reason(reason, refused->string());
  }
  if (code == std::errc::no_space_on_device || code.value() == EDQUOT) return std::move(error).with_reason("full");
  return std::move(error).with_reason("failed", code.message());
}

WireJson cmd_stats(CommandContext& ctx) {
  std::string text = ctx.text("range");
  DbLease lease = bridge_open_db(ctx.app);
  Db& db = lease;
  std::optional<StatsRange> range = parse_stats_range(text);
  if (!range) throw CoreError(ErrorKind::invalid_date, text);
  return stats_json(command_transaction(db, ctx.app, [&](const OpContext& op) { return load_stats(op, *range); }));
}

WireJson cmd_week_report(CommandContext& ctx) {
  std::optional<std::string> date = ctx.opt_text("date");
  return week_report_json(ctx.transaction([&](const OpContext& op) { return load_week_report(op, date); }));
}

WireJson cmd_export_period(CommandContext& ctx) {
  std::string from = ctx.text("from");
  std::string to = ctx.text("to");
  std::string format_text = ctx.text("format");
  DbLease lease = bridge_open_db(ctx.app);
  Db& db = lease;
  std::string home = home_folder();
  if (home.empty()) {
    // A HOME that is set but is no UTF-8 text is not missing: the page says which it is.
    const char* raw = std::getenv("HOME");
    throw BridgeError("export_failed", "Le dossier personnel est introuvable.")
        .with_reason(raw && raw[0] != '\0' ? "home_not_utf8" : "no_home");
  }
  std::optional<ExportFormat> format = parse_export_format(format_text);
  if (!format) throw bad_export_format(format_text);
  std::string text = command_transaction(
      db, ctx.app, [&](const OpContext& op) { return export_text(load_export_days(op, from, to), *format); });
  const std::filesystem::path folder = downloads_folder(home);
  std::filesystem::path path;
  try {
    path = write_export_file(folder, from, to, *format, text);
  } catch (const std::filesystem::filesystem_error& e) {
    throw export_write_refusal(folder, e.code());
  }
  try {
    reveal_in_finder(ctx.app.platform, path);
  } catch (BridgeError& unshown) {
    // The file is written and stays: the page names it, since nothing could show it.
    throw std::move(unshown).with_path(path.string());
  }
  return WireJson(path.string());
}

}  // namespace pendro
