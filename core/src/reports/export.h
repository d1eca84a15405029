// Exporting a period: each day's worked time, goal, kind of day off and pauses, as CSV (one line
// per day) or JSON (each day with its entries), and where the file goes (reports/export_file.h writes it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/error.h"
#include "time/holidays.h"

namespace pendro {

struct OpContext;

enum class ExportFormat { json, csv };

// Exactly "json" or "csv".
std::optional<ExportFormat> parse_export_format(std::string_view text);
// invalid_export naming the format as received.
CoreError bad_export_format(std::string_view text);
std::string_view export_extension(ExportFormat format);

struct ExportEntry {
  std::int64_t start = 0;
  std::optional<std::int64_t> end;  // none while open
  std::optional<std::string> parent;
  std::optional<std::string> subtask;
  std::optional<std::string> name;
  std::int64_t seconds = 0;  // the open entry counts up to now
};

struct ExportDay {
  std::string date;
  std::int64_t total = 0;
  std::int64_t goal = 0;
  std::optional<std::string> off;  // "rest", "holiday", "leave" or "recovery"
  std::int64_t pauses = 0;
  std::vector<ExportEntry> entries;
};

inline constexpr std::int64_t kExportMaxDays = 400;

// The goal in seconds of a day of that kind, from the daily goal in minutes.
std::int64_t export_day_goal(const DayKind& kind, std::int64_t goal_minutes);
// Quoted (inner quotes doubled) when it holds a quote, a comma, a CR or an LF.
std::string csv_field(std::string_view text);
std::string export_csv(const std::vector<ExportDay>& days);
// Two-space indentation, no final line break.
std::string export_json(const std::vector<ExportDay>& days);
std::string export_text(const std::vector<ExportDay>& days, ExportFormat format);

// Checks both dates and the span (at most 400 dates), then reads each day in the caller's
// transaction: invalid_date, invalid_export.
std::vector<ExportDay> load_export_days(const OpContext& ctx, std::string_view from, std::string_view to);

// The download folder named by XDG_DOWNLOAD_DIR in a user-dirs.dirs text ("$HOME/…" or an
// absolute path), or none when the text does not set a usable one.
std::optional<std::filesystem::path> xdg_download_dir(std::string_view user_dirs, const std::filesystem::path& home);

}  // namespace pendro
