// The members that the answers of several command groups share, written in wire JSON (compact,
// members in the documented order). Each json_field_* sets one member of an object being built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "time/absences.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "stopwatch/entry_source.h"
#include "time/holidays.h"
#include "stopwatch/lots.h"
#include "reports/report.h"

namespace pendro {

using WireJson = nlohmann::ordered_json;

// A value or null.
template <class T>
WireJson json_opt(const std::optional<T>& value) {
  return value ? WireJson(*value) : WireJson(nullptr);
}

void json_field_bool(WireJson& object, std::string_view key, bool value);
void json_field_str(WireJson& object, std::string_view key, std::string_view value);
void json_field_strings(WireJson& object, std::string_view key, const std::vector<std::string>& values);
// [[text, integer], ...]
void json_field_pairs(WireJson& object, std::string_view key,
                      const std::vector<std::pair<std::string, std::int64_t>>& pairs);
// "status": "open" | "closed" | "declared" | "to_redeclare"
void json_field_day_status(WireJson& object, DayStatus status);
// "off": null for a work day, else {"kind","name","minutes"}
void json_field_off(WireJson& object, const DayKind& kind);
// "lot": {"id","parent_monday_id","parent_label","subtask","subtask_monday_id","name","parent_color"}
void json_field_lot(WireJson& object, const LotDetails& lot);
// "lines": [{"monday_id","label","subtasks","total"}, ...]
void json_field_lines(WireJson& object, const std::vector<ReportLine>& lines);
// "source" (or another key): "manual" | "claude-code" | "claude-desktop" | null
void json_field_source(WireJson& object, std::string_view key, const std::optional<EntrySource>& source);
// "entry": {"id","lot_id","start","end","removed","note","source","workdir"}
void json_field_entry(WireJson& object, const Entry& entry);

// The values themselves, for arrays and answers that are one record.
WireJson lot_json(const LotDetails& lot);
WireJson entry_json(const Entry& entry);
WireJson source_json(const std::optional<EntrySource>& source);
WireJson report_line_json(const ReportLine& line);

// "leave", "worked" or "recovery" exactly; anything else throws the BridgeError invalid_absence
// quoting the text.
AbsenceKind parse_absence_kind(std::string_view text);

}  // namespace pendro
