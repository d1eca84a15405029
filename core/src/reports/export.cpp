/*
 * Turns loaded export days into CSV or JSON text, and finds the download folder in an XDG
 * user-dirs text. parse_export_format and export_extension map between the format names and
 * ExportFormat, and export_text picks export_csv or export_json. export_day_goal turns the daily
 * goal in minutes into a day's goal in seconds, reduced for partial leave or recovery. The JSON is
 * built by hand with small appenders for strings, integers and optional values, so each day and
 * entry keeps one member per line.
 */
#include "reports/export.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "text/unicode.h"

namespace pendro {

std::optional<ExportFormat> parse_export_format(std::string_view text) {
  if (text == "json") return ExportFormat::json;
  if (text == "csv") return ExportFormat::csv;
  return std::nullopt;
}

CoreError bad_export_format(std::string_view text) {
  return CoreError(ErrorKind::invalid_export, "le format vaut csv ou json ; reçu « " + std::string(text) + " »");
}

std::string_view export_extension(ExportFormat format) { return format == ExportFormat::json ? "json" : "csv"; }

std::int64_t export_day_goal(const DayKind& kind, std::int64_t goal_minutes) {
  // A negative goal counts as zero, and 450 minutes gives 27000 seconds.
  if (kind.is_work_day()) return std::max<std::int64_t>(goal_minutes, 0) * 60;
  // Any day that is not a work day is read as having an off record.
  const OffDay& off = *kind.off;
  bool partial = (off.kind == OffKind::leave || off.kind == OffKind::recovery) && off.minutes;
  // Partial leave or recovery leaves the rest of the goal: a goal of 480 minutes with 180 minutes
  // of leave gives 18000 seconds, while leave of 480 or more, or a zero goal, gives 0.
  if (partial && goal_minutes > 0 && *off.minutes < goal_minutes) return (goal_minutes - *off.minutes) * 60;
  return 0;
}

std::string csv_field(std::string_view text) {
  // Text with no quote, comma, CR or LF is returned unquoted.
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // Each quote is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string export_csv(const std::vector<ExportDay>& days) {
  std::string out = "date,total_seconds,goal_seconds,off,pauses_seconds\n";
  for (const auto& day : days) {
    // A work day leaves the off column empty; only the text columns go through csv_field.
    out += csv_field(day.date) + ',' + std::to_string(day.total) + ',' + std::to_string(day.goal) + ',' +
           (day.off ? csv_field(*day.off) : std::string()) + ',' + std::to_string(day.pauses) + '\n';
  }
  return out;
}

namespace {

// A JSON string with the usual escapes; broken UTF-8 in a stored name becomes replacement
// characters rather than failing the whole export. Most texts need no escape at all: those are
// copied as they are.
void append_json_text(std::string& out, const std::optional<std::string>& text) {
  if (!text) {
    out += "null";
    return;
  }
  // The scan stops at the first control character, quote or backslash, since the escaping path
  // follows anyway; ascii records whether a UTF-8 check is still needed.
  bool plain = true, ascii = true;
  for (unsigned char c : *text) {
    if (c < 0x20 || c == '"' || c == '\\') {
      plain = false;
      break;
    }
    if (c >= 0x80) ascii = false;
  }
  if (plain && (ascii || valid_utf8(*text))) {
    out += '"';
    out += *text;
    out += '"';
    return;
  }
  // With no indentation, ensure_ascii off and the replace handler, invalid bytes become U+FFFD
  // while valid non-ASCII text stays as written.
  out += nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void append_int(std::string& out, std::int64_t value) {
  // 24 characters hold any int64, whose longest form, -9223372036854775808, has 20.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_json_int(std::string& out, const std::optional<std::int64_t>& value) {
  if (value) {
    append_int(out, *value);
  } else {
    out += "null";
  }
}

}  // namespace

// Written directly: two-space indentation, one member or element per line, "[]" for an empty list.
std::string export_json(const std::vector<ExportDay>& days) {
  // An empty list skips the opening bracket and line break entirely.
  if (days.empty()) return "[]";
  std::string out = "[\n";
  std::size_t entry_count = 0;
  for (const auto& day : days) entry_count += day.entries.size();
  // The reservation is a rough estimate per day and per entry, meant to avoid most regrowth of the
  // string.
  out.reserve(160 * days.size() + 200 * entry_count);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const ExportDay& day = days[i];
    out += "  {\n    \"date\": ";
    append_json_text(out, day.date);
    out += ",\n    \"total\": ";
    append_int(out, day.total);
    out += ",\n    \"goal\": ";
    append_int(out, day.goal);
    out += ",\n    \"off\": ";
    append_json_text(out, day.off);
    out += ",\n    \"pauses\": ";
    append_int(out, day.pauses);
    out += ",\n    \"entries\": ";
    if (day.entries.empty()) {
      out += "[]";
    } else {
      out += "[\n";
      for (std::size_t j = 0; j < day.entries.size(); ++j) {
        const ExportEntry& entry = day.entries[j];
        out += "      {\n        \"start\": ";
        append_int(out, entry.start);
        out += ",\n        \"end\": ";
        append_json_int(out, entry.end);
        out += ",\n        \"parent\": ";
        append_json_text(out, entry.parent);
        out += ",\n        \"subtask\": ";
        append_json_text(out, entry.subtask);
        out += ",\n        \"name\": ";
        append_json_text(out, entry.name);
        out += ",\n        \"seconds\": ";
        append_int(out, entry.seconds);
        // Every entry but the last is followed by a comma.
        out += j + 1 < day.entries.size() ? "\n      },\n" : "\n      }\n";
      }
      out += "    ]";
    }
    out += i + 1 < days.size() ? "\n  },\n" : "\n  }\n";
  }
  out += "]";
  return out;
}

std::string export_text(const std::vector<ExportDay>& days, ExportFormat format) {
  return format == ExportFormat::json ? export_json(days) : export_csv(days);
}

std::optional<std::filesystem::path> xdg_download_dir(std::string_view user_dirs, const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  std::size_t pos = 0;
  // Using <= lets a last line without a newline, and an empty text, still be read; once the end is
  // passed, pos runs past the size and the loop stops.
  while (pos <= user_dirs.size()) {
    std::size_t end = user_dirs.find('\n', pos);
    if (end == std::string_view::npos) end = user_dirs.size();
    std::string_view line = user_dirs.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    // Only lines beginning with the key count after trimming, so commented-out lines are ignored.
    if (line.substr(0, kKey.size()) != kKey) continue;
    std::string_view value = line.substr(kKey.size());
    // Only a double-quoted value is used; an unquoted one is skipped.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::filesystem::path path;
    // With home /home/u, "$HOME/Downloads" gives /home/u/Downloads.
    if (value == "$HOME") {
      path = home;
    } else if (value.substr(0, 6) == "$HOME/") {
      path = home / std::string(value.substr(6));
    } else if (!value.empty() && value.front() == '/') {
      path = std::string(value);
    } else {
      // A relative path or any other variable is not used, and an earlier setting stays.
      continue;
    }
    found = path;  // the last setting wins, as in the shell that sources the file
  }
  return found;
}

}  // namespace pendro
