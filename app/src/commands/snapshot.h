// The live snapshot the page reads on every change, and the subtask choices of a parent.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "stopwatch/catalog.h"
#include "stopwatch/day_pauses.h"
#include "stopwatch/state.h"

namespace pendro {

// {"state":"idle"} | {"state":"running","lot",...,"until"} | {"state":"paused","lot",...,"remaining"}
nlohmann::ordered_json current_state_json(const CurrentState& state);
// {"date","status","entries","start","end","pauses","pause_spans","planned_pauses","total"}
nlohmann::ordered_json day_pauses_json(const DayPauses& day);
// {"main","base","own"}
nlohmann::ordered_json subtask_choices_json(const SubtaskNames& names);
// The task ID of the running or paused lot, none when idle or when it has none.
std::optional<std::string> state_parent_task_id(const CurrentState& state);

// The home folder from HOME, or "" when it is unset or not valid text.
std::string home_folder();

}  // namespace pendro
