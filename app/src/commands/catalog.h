// Handlers of the catalog's commands (projects, parent tasks, subtasks) and the wire form of the
// catalog's records.
#pragma once

#include <nlohmann/json.hpp>

#include "stopwatch/catalog.h"
#include "stopwatch/projects.h"

namespace pendro {

// Only declared here, so these signatures can take the context by reference without pulling in its
// header.
class CommandContext;

// Wire writers shared by the handlers below; each returns an ordered_json record with a fixed key
// order.
nlohmann::ordered_json project_info_json(const ProjectInfo& project);
nlohmann::ordered_json parent_details_json(const ParentDetails& parent);
nlohmann::ordered_json subtask_details_json(const SubtaskDetails& subtask);
// Nests one project record, project lists and subtask lists into a single answer object.
nlohmann::ordered_json catalog_json(const Catalog& catalog);

// Each handler reads its own arguments from ctx and answers with a record or null.
nlohmann::ordered_json cmd_catalog(CommandContext& ctx);
nlohmann::ordered_json cmd_project_create(CommandContext& ctx);
nlohmann::ordered_json cmd_project_edit(CommandContext& ctx);
nlohmann::ordered_json cmd_project_default(CommandContext& ctx);
// Unlike the other handlers, this one does not go through ctx.transaction.
nlohmann::ordered_json cmd_project_use(CommandContext& ctx);
nlohmann::ordered_json cmd_project_archive(CommandContext& ctx);
nlohmann::ordered_json cmd_parent_add(CommandContext& ctx);
nlohmann::ordered_json cmd_parent_edit(CommandContext& ctx);
nlohmann::ordered_json cmd_parent_pin(CommandContext& ctx);
nlohmann::ordered_json cmd_parent_archive(CommandContext& ctx);
nlohmann::ordered_json cmd_subtask_add_base(CommandContext& ctx);
nlohmann::ordered_json cmd_subtask_edit(CommandContext& ctx);
nlohmann::ordered_json cmd_subtask_remove(CommandContext& ctx);
// Sets the main subtask by name.
nlohmann::ordered_json cmd_main_subtask_set(CommandContext& ctx);

}  // namespace pendro
