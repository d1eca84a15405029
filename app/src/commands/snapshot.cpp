/*
 * Builds the JSON the page reads on each change. cmd_snapshot opens one transaction and reads the
 * current state, today's pauses, the recent lots, the subtask choices of the current lot's parent
 * and the pinned parents. The helpers below turn each of these into its own object, and they sit
 * side by side in one snapshot. After the commit the reply also gets the server clock and the home
 * folder. cmd_subtask_choices does only the choices part, in a transaction of its own, for a
 * parent the caller names.
 */
#include "commands/snapshot.h"

#include <cstdlib>

#include "bridge/command.h"
#include "commands/lots.h"
#include "time/dates.h"
#include "bridge/json_writers.h"
#include "text/unicode.h"

namespace pendro {

// Gives "" for a HOME that is unset or not valid UTF-8, so the reply never carries text the JSON
// writer would refuse.
std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !valid_utf8(home)) return "";
  return home;
}

// Only a running or paused state holds a lot, so idle always gives none. Otherwise the result is
// the lot's own parent_monday_id, which may itself be empty.
std::optional<std::string> state_parent_task_id(const CurrentState& state) {
  if (const auto* running = std::get_if<RunningState>(&state)) return running->lot.parent_monday_id;
  if (const auto* paused = std::get_if<PausedState>(&state)) return paused->lot.parent_monday_id;
  return std::nullopt;
}

// The keys depend on the state. Only running has today_total and until, only paused has remaining,
// and idle carries nothing but "state".
nlohmann::ordered_json current_state_json(const CurrentState& state) {
  WireJson out = WireJson::object();
  if (const auto* running = std::get_if<RunningState>(&state)) {
    out["state"] = "running";
    json_field_lot(out, running->lot);
    out["since"] = running->since;
    out["duration"] = running->duration;
    out["today_total"] = running->today_seconds;
    json_field_source(out, "launched_by", running->source);
    out["workdir"] = json_opt(running->workdir);
    out["until"] = json_opt(running->until);
  } else if (const auto* paused = std::get_if<PausedState>(&state)) {
    out["state"] = "paused";
    json_field_lot(out, paused->lot);
    out["since"] = paused->since;
    out["duration"] = paused->duration;
    json_field_source(out, "launched_by", paused->source);
    out["workdir"] = json_opt(paused->workdir);
    out["remaining"] = json_opt(paused->remaining);
  } else {
    out["state"] = "idle";
  }
  return out;
}

// Removed entries stay in the list with their removed flag set. Optional fields become JSON null
// through json_opt, so every key is present in each entry.
nlohmann::ordered_json day_pauses_json(const DayPauses& day) {
  WireJson out = WireJson::object();
  out["date"] = day.date;
  json_field_day_status(out, day.status);
  WireJson entries = WireJson::array();
  for (const auto& entry : day.entries) {
    WireJson item = WireJson::object();
    item["id"] = entry.id;
    json_field_lot(item, entry.lot);
    item["start"] = entry.start;
    item["end"] = json_opt(entry.end);
    item["removed"] = entry.removed;
    item["note"] = json_opt(entry.note);
    entries.push_back(std::move(item));
  }
  out["entries"] = std::move(entries);
  out["start"] = json_opt(day.start);
  out["end"] = json_opt(day.end);
  out["pauses"] = day.pauses;
  WireJson spans = WireJson::array();
  for (const auto& span : day.pause_spans) {
    spans.push_back(WireJson{{"before", span.before}, {"after", span.after}, {"from", span.from}, {"to", span.to}});
  }
  out["pause_spans"] = std::move(spans);
  WireJson planned = WireJson::array();
  for (const auto& pause : day.planned_pauses) {
    planned.push_back(WireJson{{"id", pause.id}, {"from", pause.from}, {"to", pause.to}});
  }
  out["planned_pauses"] = std::move(planned);
  out["total"] = day.total;
  return out;
}

nlohmann::ordered_json subtask_choices_json(const SubtaskNames& names) {
  WireJson out = WireJson::object();
  out["main"] = names.main;
  json_field_strings(out, "base", names.base);
  json_field_strings(out, "own", names.own);
  return out;
}

nlohmann::ordered_json cmd_snapshot(CommandContext& ctx) {
  std::string home = home_folder();
  WireJson out = ctx.transaction([&](const OpContext& op) {
    // One transaction, one read of each thing: today's per-lot seconds serve the status and the
    // recent list, and the lots' details are read once for the status, the day and the list.
    TodayLotSeconds today_seconds(op);
    LotDetailsReader lots(op.db);
    CurrentState state = current_state(op, today_seconds, lots);
    // The parent chooses which subtask names the snapshot offers. With no current lot it is none,
    // and the choices are those for no parent.
    auto parent = state_parent_task_id(state);
    DayPauses today = day_pauses(op, local_date_text(op.zone, op.now), lots);
    // At most 8 recent lots. Passing the current lot's id lets the list mark it as current.
    std::vector<RecentLot> recent = recent_lots(op, 8, current_lot_id(state), today_seconds, lots);
    SubtaskNames choices = subtask_names_for_parent(op.db, parent);
    std::vector<PinnedParentRow> pinned = pinned_parents(op.db);

    WireJson snapshot = WireJson::object();
    snapshot["status"] = current_state_json(state);
    snapshot["today"] = day_pauses_json(today);
    WireJson recent_json = WireJson::array();
    for (const auto& lot : recent) {
      WireJson item = WireJson::object();
      json_field_lot(item, lot.lot);
      item["last_end"] = lot.last_end;
      item["today_total"] = lot.today_total;
      item["current"] = lot.current;
      recent_json.push_back(std::move(item));
    }
    snapshot["recent"] = std::move(recent_json);
    snapshot["choices"] = subtask_choices_json(choices);
    WireJson pinned_json = WireJson::array();
    for (const auto& row : pinned) {
      pinned_json.push_back(WireJson{{"monday_id", row.monday_id}, {"label", json_opt(row.label)}, {"color", json_opt(row.color)}});
    }
    snapshot["pinned"] = std::move(pinned_json);
    return snapshot;
  });
  // The page measures its clock against this one, read after the commit.
  out["server_time"] = ctx.app.clock();
  out["home"] = home;
  return out;
}

// A missing "parent" argument gives none, the same choices the snapshot shows when idle.
nlohmann::ordered_json cmd_subtask_choices(CommandContext& ctx) {
  std::optional<std::string> parent = ctx.opt_text("parent");
  return subtask_choices_json(
      ctx.transaction([&](const OpContext& op) { return subtask_names_for_parent(op.db, parent); }));
}

}  // namespace pendro
