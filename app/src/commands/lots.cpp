// The lot and timer commands: decode the page's arguments, run the stopwatch's transaction on the
// command's own connection while holding the in-flight count, answer with the wire record.
#include "commands/lots.h"

#include <array>
#include <set>

#include "bridge/action_frame.h"
#include "bridge/command.h"
#include "bridge/json_writers.h"
#include "stopwatch/lot_actions.h"
#include "time/dates.h"

namespace pendro {
namespace {

// Position is the field index used below: 0–4 are texts, 5 is at and 6 is until.
constexpr std::array<std::string_view, 7> kRequestKeys{"parent_monday_id", "parent_label", "name", "subtask",
                                                       "subtask_monday_id", "at", "until"};

// One value of a start request: texts are text or null, instants an i64 or null.
void read_request_value(const CommandContext& ctx, StartRequest& out, std::size_t index, const nlohmann::json& value) {
  // Null leaves the field unset, the same as a missing key.
  if (value.is_null()) return;
  // Indices 5 and 6 are instants; a value that json_int64 cannot read gives an error naming the
  // key.
  if (index >= 5) {
    auto number = json_int64(value);
    if (!number) {
      throw ctx.bad_argument("request", "invalid type: " + std::string(value.type_name()) + ", expected i64 for `" +
                                            std::string(kRequestKeys[index]) + "`");
    }
    (index == 5 ? out.at : out.until) = *number;
    return;
  }
  if (!value.is_string()) {
    throw ctx.bad_argument("request", "invalid type: " + std::string(value.type_name()) + ", expected a string for `" +
                                          std::string(kRequestKeys[index]) + "`");
  }
  // Pointers listed in the same order as kRequestKeys 0–4, so each index picks its text field.
  std::optional<std::string>* fields[5] = {&out.lot.parent_monday_id, &out.lot.parent_label, &out.lot.name,
                                           &out.lot.subtask, &out.lot.subtask_monday_id};
  *fields[index] = value.get<std::string>();
}

// An object with the seven known keys (others ignored), or an array of up to seven values in
// their order.
StartRequest read_start_request(const CommandContext& ctx) {
  const nlohmann::json& value = ctx.required("request");
  StartRequest request;
  // Only the seven names are looked up, so unknown keys are never read.
  if (value.is_object()) {
    for (std::size_t i = 0; i < kRequestKeys.size(); ++i) {
      auto it = value.find(kRequestKeys[i]);
      if (it != value.end()) read_request_value(ctx, request, i, *it);
    }
  } else if (value.is_array()) {
    // More than seven values is rejected; fewer leaves the rest unset, e.g. three values set
    // parent_monday_id, parent_label and name only.
    if (value.size() > kRequestKeys.size()) {
      throw ctx.bad_argument("request", "invalid length " + std::to_string(value.size()) +
                                            ", expected struct StartRequest with 7 elements");
    }
    for (std::size_t i = 0; i < value.size(); ++i) read_request_value(ctx, request, i, value[i]);
  } else {
    throw ctx.bad_argument("request", "invalid type: " + std::string(value.type_name()) + ", expected struct StartRequest");
  }
  return request;
}

// A started lot: the lot's fields and its new entry.
WireJson started_json(const StartedLot& started) {
  WireJson out = WireJson::object();
  json_field_lot(out, started.lot);
  json_field_entry(out, started.entry);
  return out;
}

// Like a started lot, plus the stopped entry's duration.
WireJson stopped_json(const StoppedLot& stopped) {
  WireJson out = WireJson::object();
  json_field_lot(out, stopped.lot);
  json_field_entry(out, stopped.entry);
  out["duration"] = stopped.duration;
  return out;
}

}  // namespace

nlohmann::ordered_json cmd_start(CommandContext& ctx) {
  // The request is parsed before with_action, so a malformed request fails before the action
  // starts.
  StartRequest request = read_start_request(ctx);
  return started_json(with_action(ctx, [&](Db& db, const ActionClock& clock) {
    return start_from_request(db, clock, request);
  }));
}

nlohmann::ordered_json cmd_switch(CommandContext& ctx) {
  StartRequest request = read_start_request(ctx);
  SwitchResult result = with_action(ctx, [&](Db& db, const ActionClock& clock) { return switch_lot(db, clock, request); });
  WireJson out = WireJson::object();
  // stopped is written as an explicit null when the switch stopped nothing.
  out["stopped"] = result.stopped ? stopped_json(*result.stopped) : WireJson(nullptr);
  out["started"] = started_json(result.started);
  return out;
}

nlohmann::ordered_json cmd_stop(CommandContext& ctx) {
  return stopped_json(with_action(ctx, [&](Db& db, const ActionClock& clock) { return stop_active_lot(db, clock); }));
}

nlohmann::ordered_json cmd_stop_at(CommandContext& ctx) {
  // at is clamped like the day book's instants before it reaches the stop.
  std::int64_t at = clamp_instant(ctx.integer("at"));
  return stopped_json(with_action(ctx, [&](Db& db, const ActionClock& clock) { return stop_active_lot(db, clock, at); }));
}

nlohmann::ordered_json cmd_pause(CommandContext& ctx) {
  // Pausing answers in the same shape as a stop.
  return stopped_json(with_action(ctx, [&](Db& db, const ActionClock& clock) { return pause_lot(db, clock); }));
}

nlohmann::ordered_json cmd_resume(CommandContext& ctx) {
  // Resuming answers in the same shape as a start.
  return started_json(with_action(ctx, [&](Db& db, const ActionClock& clock) { return resume_lot(db, clock); }));
}

nlohmann::ordered_json cmd_timer_extend(CommandContext& ctx) {
  std::int64_t minutes = ctx.integer("minutes");
  // Answers extend_timer's result directly, converted to JSON.
  return with_action(ctx, [&](Db& db, const ActionClock& clock) { return extend_timer(db, clock, minutes); });
}

nlohmann::ordered_json cmd_timer_clear(CommandContext& ctx) {
  // Answers null once the timer is cleared.
  with_action(ctx, [&](Db& db, const ActionClock& clock) { clear_timer(db, clock); });
  return nullptr;
}

}  // namespace pendro
