/*
 * Command handlers for projects, parent tasks and subtasks, plus the ordered JSON writers for
 * their records. Each handler reads its arguments from the context first, runs one stopwatch
 * operation inside ctx.transaction, and answers with the record or null. catalog_json builds one
 * answer from the per-record writers, whose key order is fixed by insertion into ordered_json.
 * Create and edit share read_project_request. Switching the current project differs: it holds the
 * in-flight count, leases its own connection and calls the operation outside ctx.transaction.
 */
#include "commands/catalog.h"

#include <memory>

#include "stopwatch/catalog_edit.h"
#include "bridge/command.h"
#include "bridge/json_writers.h"
#include "stopwatch/lot_actions.h"
#include "bridge/request_fields.h"

namespace pendro {
namespace {

ProjectRequest read_project_request(const CommandContext& ctx) {
  RequestFields fields(ctx, "request", {"name", "color", "goal_minutes", "folders"}, true);
  // A missing name becomes empty text and missing folders an empty list; color and goal stay unset
  // unless given.
  return ProjectRequest{.name = fields.text_or("name", ""),
                        .color = fields.opt_integer("color"),
                        .goal_minutes = fields.opt_integer("goal_minutes"),
                        .folders = fields.texts_or_empty("folders")};
}

}  // namespace

// ordered_json keeps insertion order, so the record's keys reach the wire in exactly the order
// written here.
nlohmann::ordered_json project_info_json(const ProjectInfo& project) {
  return {{"id", project.id},
          {"name", project.name},
          {"is_default", project.is_default},
          {"current", project.current},
          {"archived", project.archived},
          {"color", json_opt(project.color)},
          {"goal_minutes", json_opt(project.goal_minutes)},
          {"folders", project.folders},
          {"today_seconds", project.today_seconds},
          {"last_used_at", json_opt(project.last_used_at)}};
}

nlohmann::ordered_json parent_details_json(const ParentDetails& parent) {
  return {{"monday_id", parent.monday_id},
          {"label", json_opt(parent.label)},
          {"color", json_opt(parent.color)},
          {"pinned", parent.pinned},
          {"last_seen", json_opt(parent.last_seen)},
          {"subtasks", parent.subtasks},
          {"week_total", parent.week_total}};
}

nlohmann::ordered_json subtask_details_json(const SubtaskDetails& subtask) {
  return {{"id", subtask.id},
          {"name", subtask.name},
          {"parent_monday_id", json_opt(subtask.parent_monday_id)},
          {"parent_label", json_opt(subtask.parent_label)},
          {"monday_item_id", json_opt(subtask.monday_item_id)},
          {"week_total", subtask.week_total}};
}

nlohmann::ordered_json catalog_json(const Catalog& catalog) {
  // Starts from an explicit empty array so an empty list is written as [] rather than null; each
  // item goes through the given writer.
  auto list = [](const auto& items, auto write) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& item : items) out.push_back(write(item));
    return out;
  };
  return {{"project", project_info_json(catalog.project)},
          {"projects", list(catalog.projects, project_info_json)},
          {"main", catalog.main},
          {"parents", list(catalog.parents, parent_details_json)},
          {"base", list(catalog.base, subtask_details_json)},
          {"own", list(catalog.own, subtask_details_json)}};
}

nlohmann::ordered_json cmd_catalog(CommandContext& ctx) {
  // Even this read goes through ctx.transaction, the same path as the writing commands.
  return catalog_json(ctx.transaction([](const OpContext& op) { return read_catalog(op); }));
}

// --- Projects ----------------------------------------------------------------------------------

nlohmann::ordered_json cmd_project_create(CommandContext& ctx) {
  // The request is read before ctx.transaction is called, so a malformed request fails before any
  // operation runs.
  ProjectRequest request = read_project_request(ctx);
  return project_info_json(ctx.transaction([&](const OpContext& op) { return create_project(op, request); }));
}

nlohmann::ordered_json cmd_project_edit(CommandContext& ctx) {
  // The id is read first, so a missing id is reported before any problem in the request object.
  std::int64_t id = ctx.integer("id");
  ProjectRequest request = read_project_request(ctx);
  return project_info_json(ctx.transaction([&](const OpContext& op) { return edit_project(op, id, request); }));
}

nlohmann::ordered_json cmd_project_default(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  ctx.transaction([&](const OpContext& op) { make_default_project(op, id); });
  // Answers null: making a project the default returns no record.
  return nullptr;
}

nlohmann::ordered_json cmd_project_use(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  // The tray's project items share this transaction, which begins and commits on its own.
  InFlightGuard guard = ctx.begin_actions();
  // The lease is taken after the in-flight count starts, so the connection is opened while the
  // count is held.
  DbLease lease = bridge_open_db(ctx.app);
  // db refers into the lease, so it must not be used after lease is destroyed.
  Db& db = lease;
  // Declared last, so the count ends before the connection closes, as in every command's frame.
  std::unique_ptr<InFlightGuard, void (*)(InFlightGuard*)> end_first(&guard, [](InFlightGuard* g) { g->end(); });
  // Gets the raw connection and an ActionClock from the app's zone and clock rather than an
  // OpContext.
  set_current_project(db, ActionClock{ctx.app.zone, ctx.app.clock}, id);
  return nullptr;
}

nlohmann::ordered_json cmd_project_archive(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  // Archiving and unarchiving share this command; the archived flag selects which.
  bool archived = ctx.boolean("archived");
  ctx.transaction([&](const OpContext& op) { archive_project(op, id, archived); });
  return nullptr;
}

// --- Parent tasks ------------------------------------------------------------------------------

nlohmann::ordered_json cmd_parent_add(CommandContext& ctx) {
  std::string monday_id = ctx.text("monday_id");
  // Only monday_id is required; a missing label reaches add_parent as nullopt.
  std::optional<std::string> label = ctx.opt_text("label");
  return parent_details_json(ctx.transaction([&](const OpContext& op) { return add_parent(op, monday_id, label); }));
}

nlohmann::ordered_json cmd_parent_edit(CommandContext& ctx) {
  std::string monday_id = ctx.text("monday_id");
  // Both fields are optional; edit_parent receives an unset one as nullopt.
  RequestFields fields(ctx, "request", {"label", "color"}, true);
  std::optional<std::string> label = fields.opt_text("label");
  std::optional<std::int64_t> color = fields.opt_integer("color");
  ctx.transaction([&](const OpContext& op) { edit_parent(op, monday_id, label, color); });
  return nullptr;
}

nlohmann::ordered_json cmd_parent_pin(CommandContext& ctx) {
  std::string monday_id = ctx.text("monday_id");
  // One command both pins and unpins, chosen by the pinned flag.
  bool pinned = ctx.boolean("pinned");
  ctx.transaction([&](const OpContext& op) { pin_parent(op, monday_id, pinned); });
  return nullptr;
}

nlohmann::ordered_json cmd_parent_archive(CommandContext& ctx) {
  std::string monday_id = ctx.text("monday_id");
  ctx.transaction([&](const OpContext& op) { archive_parent(op, monday_id); });
  return nullptr;
}

// --- Subtasks ----------------------------------------------------------------------------------

nlohmann::ordered_json cmd_subtask_add_base(CommandContext& ctx) {
  std::string name = ctx.text("name");
  // Answers the new subtask's record as add_base_subtask returns it.
  return subtask_details_json(ctx.transaction([&](const OpContext& op) { return add_base_subtask(op, name); }));
}

nlohmann::ordered_json cmd_subtask_edit(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  // Name and item id are each optional, so either can be changed alone.
  RequestFields fields(ctx, "request", {"name", "monday_item_id"}, true);
  std::optional<std::string> name = fields.opt_text("name");
  std::optional<std::string> item_id = fields.opt_text("monday_item_id");
  ctx.transaction([&](const OpContext& op) { edit_subtask(op, id, name, item_id); });
  return nullptr;
}

nlohmann::ordered_json cmd_subtask_remove(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  // Answers null; removal returns no record.
  ctx.transaction([&](const OpContext& op) { remove_subtask(op, id); });
  return nullptr;
}

nlohmann::ordered_json cmd_main_subtask_set(CommandContext& ctx) {
  // The main subtask is set by name, not by id.
  std::string name = ctx.text("name");
  ctx.transaction([&](const OpContext& op) { set_main_subtask(op, name); });
  return nullptr;
}

}  // namespace pendro
