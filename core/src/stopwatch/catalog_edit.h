// Changes to the catalog from the Projects and Parent tasks tabs: projects, parent tasks, base and
// own subtasks, and the main subtask. Each runs in the caller's transaction after the settle step
// and throws the CoreError of the first check that fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "stopwatch/catalog.h"
#include "stopwatch/projects.h"

namespace pendro {

struct OpContext;

// A new project, not default and not current, with copies of the default project's base subtasks.
ProjectInfo create_project(const OpContext& ctx, const ProjectRequest& request);
// Replaces name, colour, goal and folders (absent ones are cleared); archived projects too.
ProjectInfo edit_project(const OpContext& ctx, std::int64_t id, const ProjectRequest& request);
// Moves the default flag to the project, taking it out of the archive.
void make_default_project(const OpContext& ctx, std::int64_t id);
// default_project when archiving the default project.
void archive_project(const OpContext& ctx, std::int64_t id, bool archived);

// Adds or brings back the parent of a task ID in the current project, pinned; a label given
// replaces the stored one, none keeps it.
ParentDetails add_parent(const OpContext& ctx, std::string_view monday_id, const std::optional<std::string>& label);
// The parent's full new label and colour (none: no label, automatic colour).
void edit_parent(const OpContext& ctx, std::string_view monday_id, const std::optional<std::string>& label,
                 std::optional<std::int64_t> color);
void pin_parent(const OpContext& ctx, std::string_view monday_id, bool pinned);
void archive_parent(const OpContext& ctx, std::string_view monday_id);

// A base subtask of the current project; a retired one of the same name comes back with its id.
SubtaskDetails add_base_subtask(const OpContext& ctx, std::string_view name);
// Null members leave their field alone; a blank item ID removes it. The item ID is handled first.
void edit_subtask(const OpContext& ctx, std::int64_t id, const std::optional<std::string>& name,
                  const std::optional<std::string>& monday_item_id);
// Own subtask: forgotten when a lot uses it, else deleted. Top-level: retired, never deleted.
void remove_subtask(const OpContext& ctx, std::int64_t id);
// The name of a base subtask of any project.
void set_main_subtask(const OpContext& ctx, std::string_view name);

}  // namespace pendro
