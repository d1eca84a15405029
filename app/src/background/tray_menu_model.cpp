/*
 * Builds the tray menu, in French or English, from a state and a project list. It also builds the
 * fixed French application menu. It writes a signature that changes whenever the tray menu would
 * change. It maps a clicked item's id back to an action. Project items carry ids
 * "tray-project:<id>", and parse_project_menu_id reads the number back from them.
 */
#include "background/tray_menu_model.h"

#include <charconv>

namespace pendro {
namespace {

// Shared by the menu builder, the parser and classify_menu_id, so ids written and read match.
constexpr std::string_view kProjectPrefix = "tray-project:";

struct Labels {
  const char* open;
  const char* pause;
  const char* resume;
  const char* stop;
  const char* projects;
  const char* manage;
  const char* settings;
  const char* quit;
};

// Initialisers follow the field order of Labels: open, pause, resume, stop, projects, manage,
// settings, quit.
constexpr Labels kFrench = {"Ouvrir Pendro", "Mettre en pause",   "Reprendre", "Arrêter le lot",
                            "Projets",       "Gérer les projets…", "Réglages…", "Quitter Pendro"};
constexpr Labels kEnglish = {"Open Pendro", "Pause",            "Resume",    "Stop the lot",
                             "Projects",    "Manage projects…", "Settings…", "Quit Pendro"};

MenuEntry item(std::string id, std::string label, std::string accelerator = {}) {
  MenuEntry e;
  e.id = std::move(id);
  e.label = std::move(label);
  e.accelerator = std::move(accelerator);
  return e;
}

MenuEntry separator() {
  MenuEntry e;
  e.kind = MenuEntryKind::separator;
  return e;
}

}  // namespace

std::string_view tray_state_text(TrayState state) {
  switch (state) {
    case TrayState::running: return "running";
    case TrayState::paused: return "paused";
    case TrayState::idle: break;
  }
  return "idle";
}

bool tray_language_is_english(std::string_view code) { return code == "en"; }

// Running adds pause and stop, paused adds resume, idle adds neither. The projects submenu appears
// only with two or more projects, each as a check item ticked when current.
std::vector<MenuEntry> build_tray_menu_entries(const TrayMenuModel& model, bool english) {
  const Labels& l = english ? kEnglish : kFrench;
  std::vector<MenuEntry> menu;
  menu.push_back(item("tray-open", l.open));
  if (model.state == TrayState::running) {
    menu.push_back(item("tray-pause", l.pause));
    menu.push_back(item("tray-stop", l.stop));
  } else if (model.state == TrayState::paused) {
    menu.push_back(item("tray-resume", l.resume));
  }
  menu.push_back(separator());
  if (model.projects.size() >= 2) {
    MenuEntry sub;
    sub.kind = MenuEntryKind::submenu;
    sub.label = l.projects;
    for (const TrayProject& p : model.projects) {
      MenuEntry check = item(std::string(kProjectPrefix) + std::to_string(p.id), p.name);
      check.kind = MenuEntryKind::check;
      check.checked = p.current;
      sub.children.push_back(std::move(check));
    }
    sub.children.push_back(separator());
    sub.children.push_back(item("tray-manage-projects", l.manage));
    menu.push_back(std::move(sub));
    menu.push_back(separator());
  }
  menu.push_back(item("open-settings", l.settings));
  menu.push_back(item("quit", l.quit, "ctrl+q"));
  return menu;
}

std::string tray_menu_signature(const TrayMenuModel& model, bool english) {
  std::string sig = english ? "en|" : "fr|";
  sig += tray_state_text(model.state);
  for (const TrayProject& p : model.projects) {
    sig += '|';
    sig += std::to_string(p.id);
    sig += p.current ? "*" : "";
    sig += ':';
    // Example: project 12, current, named "Ab" adds "|12*:2:Ab".
    sig += std::to_string(p.name.size());  // length first, so a name cannot fake a separator
    sig += ':';
    sig += p.name;
  }
  return sig;
}

std::optional<std::int64_t> parse_project_menu_id(std::string_view id) {
  // Needs at least one character after the prefix, so rest.front() below is never read on an empty
  // view.
  if (id.size() <= kProjectPrefix.size() || !id.starts_with(kProjectPrefix)) return std::nullopt;
  std::string_view rest = id.substr(kProjectPrefix.size());
  bool negative = false;
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // A lone sign, as in "tray-project:+", is refused.
  if (rest.empty()) return std::nullopt;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parse with the sign attached so that the most negative value is still in range (appended:
  // GCC 12 sees a false overlap in a string put in front of another).
  std::string text = negative ? std::string("-").append(rest) : std::string(rest);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values out of range for int64 fail here; "tray-project:-9223372036854775808" still parses.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

MenuCommand classify_menu_id(std::string_view id) {
  if (id == "quit") return {MenuAction::quit};
  // An id with the project prefix that fails to parse maps to none and is not tested against the
  // other ids.
  if (id.size() > kProjectPrefix.size() && id.starts_with(kProjectPrefix)) {
    if (auto project = parse_project_menu_id(id)) return {MenuAction::select_project, *project};
    return {MenuAction::none};
  }
  if (id == "tray-open") return {MenuAction::open_popover};
  if (id == "tray-pause" || id == "tray-resume" || id == "tray-stop") return {MenuAction::lot_action};
  if (id == "close-window") return {MenuAction::close_window};
  if (id == "open-settings") return {MenuAction::open_settings};
  if (id == "tray-manage-projects") return {MenuAction::manage_projects};
  return {MenuAction::none};
}

// Labels here are French only, whatever the tray language.
std::vector<MenuEntry> build_app_menu_entries() {
  MenuEntry app;
  app.kind = MenuEntryKind::submenu;
  app.label = "Pendro";
  app.children = {item("open-settings", "Réglages…", "ctrl+comma"), separator(),
                  item("close-window", "Fermer la fenêtre", "ctrl+w"),
                  item("quit", "Quitter Pendro", "ctrl+q")};
  MenuEntry edit;
  edit.kind = MenuEntryKind::submenu;
  edit.label = "Édition";
  edit.children = {item("undo", "Annuler", "ctrl+z"),         item("redo", "Rétablir", "ctrl+shift+z"),
                   separator(),
                   item("cut", "Couper", "ctrl+x"),           item("copy", "Copier", "ctrl+c"),
                   item("paste", "Coller", "ctrl+v"),         item("select-all", "Tout sélectionner", "ctrl+a")};
  return {app, edit};
}

}  // namespace pendro
