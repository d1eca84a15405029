/*
 * Builds the shared answer members on ordered JSON, so keys come out in the order each function
 * assigns them; empty optionals go through json_opt and become null. The *_json functions build
 * whole values and the json_field_* ones set them under a key, the lot, entry and report-line ones
 * by calling those. parse_absence_kind goes the other way, from wire text to an enum.
 */
#include "bridge/json_writers.h"

#include "bridge/bridge_error.h"

namespace pendro {

// operator[] adds the member, or replaces the value of an existing key in its original position.
void json_field_bool(WireJson& object, std::string_view key, bool value) { object[std::string(key)] = value; }

void json_field_str(WireJson& object, std::string_view key, std::string_view value) {
  object[std::string(key)] = std::string(value);
}

void json_field_strings(WireJson& object, std::string_view key, const std::vector<std::string>& values) {
  WireJson array = WireJson::array();
  for (const auto& value : values) array.push_back(value);
  object[std::string(key)] = std::move(array);
}

void json_field_pairs(WireJson& object, std::string_view key,
                      const std::vector<std::pair<std::string, std::int64_t>>& pairs) {
  WireJson array = WireJson::array();
  // Each pair becomes a two-element array, e.g. {"Relecture", 90} is written ["Relecture",90].
  for (const auto& [text, number] : pairs) array.push_back(WireJson::array({text, number}));
  object[std::string(key)] = std::move(array);
}

void json_field_day_status(WireJson& object, DayStatus status) {
  object["status"] = std::string(day_status_text(status));
}

void json_field_off(WireJson& object, const DayKind& kind) {
  if (!kind.off) {
    // A work day still gets the member, as an explicit null, so the key is always present.
    object["off"] = nullptr;
    return;
  }
  WireJson off = WireJson::object();
  off["kind"] = std::string(off_kind_text(kind.off->kind));
  off["name"] = json_opt(kind.off->name);
  off["minutes"] = json_opt(kind.off->minutes);
  object["off"] = std::move(off);
}

WireJson lot_json(const LotDetails& lot) {
  WireJson out = WireJson::object();
  // All seven members are written on every call, empty optionals as null, so the object always has
  // the same keys in the same order.
  out["id"] = lot.id;
  out["parent_monday_id"] = json_opt(lot.parent_monday_id);
  out["parent_label"] = json_opt(lot.parent_label);
  out["subtask"] = json_opt(lot.subtask);
  out["subtask_monday_id"] = json_opt(lot.subtask_monday_id);
  out["name"] = json_opt(lot.name);
  out["parent_color"] = json_opt(lot.parent_color);
  return out;
}

void json_field_lot(WireJson& object, const LotDetails& lot) { object["lot"] = lot_json(lot); }

WireJson report_line_json(const ReportLine& line) {
  WireJson out = WireJson::object();
  out["monday_id"] = line.monday_id;
  out["label"] = json_opt(line.label);
  // subtasks is a list of [text, integer] pairs.
  json_field_pairs(out, "subtasks", line.subtasks);
  out["total"] = line.total;
  return out;
}

void json_field_lines(WireJson& object, const std::vector<ReportLine>& lines) {
  WireJson array = WireJson::array();
  for (const auto& line : lines) array.push_back(report_line_json(line));
  object["lines"] = std::move(array);
}

WireJson source_json(const std::optional<EntrySource>& source) {
  // A JSON string from source_text, or null when no source is set.
  return source ? WireJson(std::string(source_text(*source))) : WireJson(nullptr);
}

void json_field_source(WireJson& object, std::string_view key, const std::optional<EntrySource>& source) {
  object[std::string(key)] = source_json(source);
}

WireJson entry_json(const Entry& entry) {
  WireJson out = WireJson::object();
  // All eight members are written each time; end, note, source and workdir become null when unset.
  out["id"] = entry.id;
  out["lot_id"] = entry.lot_id;
  out["start"] = entry.start;
  out["end"] = json_opt(entry.end);
  out["removed"] = entry.removed;
  out["note"] = json_opt(entry.note);
  out["source"] = source_json(entry.source);
  out["workdir"] = json_opt(entry.workdir);
  return out;
}

void json_field_entry(WireJson& object, const Entry& entry) { object["entry"] = entry_json(entry); }

AbsenceKind parse_absence_kind(std::string_view text) {
  if (text == "leave") return AbsenceKind::leave;
  if (text == "worked") return AbsenceKind::worked;
  if (text == "recovery") return AbsenceKind::recovery;
  // Matching is exact and case-sensitive, so "Leave" is refused; the received text is quoted in
  // the message.
  throw bridge_error_from_core(CoreError(ErrorKind::invalid_absence,
                                         "le motif vaut leave, worked ou recovery ; reçu « " + std::string(text) + " »"));
}

}  // namespace pendro
