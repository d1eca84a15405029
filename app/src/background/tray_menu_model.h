// The tray menu as data: labels in French or English, the entries for each lot state, the projects
// submenu, and the reading of the menu ids that come back from both menus. The GTK side turns the
// entries into widgets; the ticker compares signatures to know when to rebuild.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendro {

enum class TrayState : std::uint8_t { idle = 0, running = 1, paused = 2 };

std::string_view tray_state_text(TrayState state);

struct TrayProject {
  std::string name;
  std::int64_t id = 0;
  bool current = false;
};

struct TrayMenuModel {
  std::vector<TrayProject> projects;  // non-archived, ascending id
  TrayState state = TrayState::idle;
};

enum class MenuEntryKind { item, check, separator, submenu };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::item;
  std::string id;
  std::string label;
  bool checked = false;
  std::string accelerator;  // "ctrl+q" style; empty for none
  std::vector<MenuEntry> children;
};

// The tray's labels follow the front end's language: English only for exactly "en".
bool tray_language_is_english(std::string_view code);

std::vector<MenuEntry> build_tray_menu_entries(const TrayMenuModel& model, bool english);

// A text that changes exactly when the built menu would: language, state, projects and the mark.
std::string tray_menu_signature(const TrayMenuModel& model, bool english);

// "tray-project:" followed by a signed 64-bit decimal (optional "+" or "-", digits only).
std::optional<std::int64_t> parse_project_menu_id(std::string_view id);

enum class MenuAction {
  none,
  quit,
  select_project,
  open_popover,
  lot_action,      // pause, resume or stop: the id says which
  close_window,
  open_settings,
  manage_projects,
};

struct MenuCommand {
  MenuAction action = MenuAction::none;
  std::int64_t project_id = 0;  // for select_project
};

// What a click on a menu id asks for, in the order the handler compares them.
MenuCommand classify_menu_id(std::string_view id);

// The application menu ("Pendro" and "Édition"); the "Édition" items carry the editing actions
// of the focused field by their ids "undo", "redo", "cut", "copy", "paste", "select-all".
std::vector<MenuEntry> build_app_menu_entries();

}  // namespace pendro
