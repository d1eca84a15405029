/*
 * Checks the tray menu functions through what they output. build_tray_menu_entries is flattened by
 * render into one indented text line per entry and compared whole, so any change of label, id,
 * order, check mark or accelerator shows up as a line difference. The other tests cover the
 * exact-match language switch and the signature, which must change whenever the shown menu would.
 * They also cover the strict parsing of project ids out of menu ids, the mapping of each id to its
 * action, and the application menu built by build_app_menu_entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "background/tray_menu_model.h"

namespace pendro {
namespace {

// The menu written as one line per entry: "label [id]", "---", "> submenu", "  [x] child".
std::vector<std::string> render(const std::vector<MenuEntry>& entries, const std::string& indent = "") {
  // Submenus recurse with the indent grown by two spaces, so nesting depth reads as leading
  // spaces: a child of one submenu starts with "  ", a grandchild with four.
  std::vector<std::string> out;
  for (const MenuEntry& e : entries) {
    switch (e.kind) {
      // Separators carry no label or id, only the dashes at the current indent.
      case MenuEntryKind::separator: out.push_back(indent + "---"); break;
      case MenuEntryKind::submenu: {
        out.push_back(indent + "> " + e.label);
        // The child lines come back already indented and are appended in order, right after the
        // submenu's own "> label" line.
        for (auto& line : render(e.children, indent + "  ")) out.push_back(line);
        break;
      }
      case MenuEntryKind::check:
        // A check entry shows its state box before the label and never prints an accelerator, even
        // if one were set.
        out.push_back(indent + (e.checked ? "[x] " : "[ ] ") + e.label + " [" + e.id + "]");
        break;
      case MenuEntryKind::item:
        // The accelerator is appended only when non-empty, e.g. "Quitter Pendro [quit] ctrl+q",
        // while "Ouvrir Pendro [tray-open]" ends at the id.
        out.push_back(indent + e.label + " [" + e.id + "]" + (e.accelerator.empty() ? "" : " " + e.accelerator));
        break;
    }
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(TrayMenu, IdleWithOneProjectHasNoProjectsSubmenu) {
  // One project, "Pendro" with id 1 and marked current, in the idle state. The false passed below
  // selects French labels.
  TrayMenuModel model{{{"Pendro", 1, true}}, TrayState::idle};
  // With a single project the menu has no Projets submenu, and idle adds no pause or stop lines.
  EXPECT_EQ(render(build_tray_menu_entries(model, false)),
            (Lines{"Ouvrir Pendro [tray-open]", "---", "Réglages… [open-settings]",
                   "Quitter Pendro [quit] ctrl+q"}));
}

TEST(TrayMenu, RunningWithThreeProjectsInFrench) {
  // Three projects with only id 2 current. Running is the state that adds both pause and stop
  // entries.
  TrayMenuModel model{{{"Client A", 1, false}, {"Client B", 2, true}, {"Interne", 5, false}},
                      TrayState::running};
  // Each project becomes a check entry whose id is "tray-project:" followed by its numeric id,
  // checked only where current. The submenu ends with a separator and the manage entry.
  EXPECT_EQ(render(build_tray_menu_entries(model, false)),
            (Lines{"Ouvrir Pendro [tray-open]", "Mettre en pause [tray-pause]",
                   "Arrêter le lot [tray-stop]", "---", "> Projets",
                   "  [ ] Client A [tray-project:1]", "  [x] Client B [tray-project:2]",
                   "  [ ] Interne [tray-project:5]", "  ---",
                   "  Gérer les projets… [tray-manage-projects]", "---", "Réglages… [open-settings]",
                   "Quitter Pendro [quit] ctrl+q"}));
}

TEST(TrayMenu, PausedInEnglishOffersResumeAndNoStop) {
  // The project id -3 is shown below as "tray-project:-3": ids are written as signed decimals.
  TrayMenuModel model{{{"A", 1, true}, {"B", -3, false}}, TrayState::paused};
  // Passing true switches every label to English, and the paused state offers resume in place of
  // pause, with no stop.
  EXPECT_EQ(render(build_tray_menu_entries(model, true)),
            (Lines{"Open Pendro [tray-open]", "Resume [tray-resume]", "---", "> Projects",
                   "  [x] A [tray-project:1]", "  [ ] B [tray-project:-3]", "  ---",
                   "  Manage projects… [tray-manage-projects]", "---", "Settings… [open-settings]",
                   "Quit Pendro [quit] ctrl+q"}));
}

TEST(TrayMenu, LanguageIsEnglishOnlyForExactlyEn) {
  EXPECT_TRUE(tray_language_is_english("en"));
  // Only the exact two-letter text counts: case, region suffix, full word, leading space and empty
  // text are all refused.
  for (auto code : {"fr", "", "EN", "en-GB", "english", " en"}) {
    EXPECT_FALSE(tray_language_is_english(code)) << code;
  }
}

TEST(TrayMenu, SignatureFollowsWhatTheMenuShows) {
  TrayMenuModel a{{{"A", 1, true}, {"B", 2, false}}, TrayState::idle};
  // Each variant is a copy of `a` changed in one respect only, so each inequality below pins one
  // input the signature must cover.
  TrayMenuModel moved_mark = a;
  moved_mark.projects[0].current = false;
  moved_mark.projects[1].current = true;
  TrayMenuModel running = a;
  running.state = TrayState::running;
  TrayMenuModel renamed = a;
  renamed.projects[1].name = "B2";
  const std::string base = tray_menu_signature(a, false);
  // Computing it twice on the same model gives the same text, so equal signatures can mean an
  // unchanged menu.
  EXPECT_EQ(base, tray_menu_signature(a, false));
  for (const std::string& other :
       {tray_menu_signature(a, true), tray_menu_signature(moved_mark, false),
        tray_menu_signature(running, false), tray_menu_signature(renamed, false)}) {
    EXPECT_NE(base, other);
  }
  // A name cannot imitate the next project.
  TrayMenuModel one{{{"A|2:1:B", 1, false}}, TrayState::idle};
  TrayMenuModel two{{{"A", 1, false}, {"B", 2, false}}, TrayState::idle};
  EXPECT_NE(tray_menu_signature(one, false), tray_menu_signature(two, false));
}

// Ids after the prefix are signed 64-bit decimals, with an optional sign and leading zeros
// allowed. One past the maximum is refused, as are empty digits, a lone sign, trailing letters,
// inner spaces, a decimal point and a different prefix.
TEST(TrayMenu, ProjectIdsAreSigned64BitDecimals) {
  struct Case {
    const char* id;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"tray-project:7", 7},
      {"tray-project:+7", 7},
      {"tray-project:-12", -12},
      {"tray-project:007", 7},
      {"tray-project:9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"tray-project:-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"tray-project:9223372036854775808", std::nullopt},
      {"tray-project:", std::nullopt},
      {"tray-project:+", std::nullopt},
      {"tray-project:-", std::nullopt},
      {"tray-project:1a", std::nullopt},
      {"tray-project: 1", std::nullopt},
      {"tray-project:1.0", std::nullopt},
      {"tray-projects:1", std::nullopt},
  };
  // Streaming the id labels each failing case with the text that was parsed.
  for (const Case& c : cases) EXPECT_EQ(parse_project_menu_id(c.id), c.expected) << c.id;
}

// Ids are matched exactly: "tray-quit" is not quit, and a project id whose number does not parse
// maps to none rather than select_project.
TEST(TrayMenu, MenuIdsMapToTheirActions) {
  struct Case {
    const char* id;
    MenuAction action;
  } cases[] = {
      {"quit", MenuAction::quit},
      {"tray-project:3", MenuAction::select_project},
      {"tray-project:x", MenuAction::none},
      {"tray-open", MenuAction::open_popover},
      {"tray-pause", MenuAction::lot_action},
      {"tray-resume", MenuAction::lot_action},
      {"tray-stop", MenuAction::lot_action},
      {"close-window", MenuAction::close_window},
      {"open-settings", MenuAction::open_settings},
      {"tray-manage-projects", MenuAction::manage_projects},
      {"tray-quit", MenuAction::none},
      {"", MenuAction::none},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_menu_id(c.id).action, c.action) << c.id;
  // Besides the action, the classification carries the parsed project id, negative ones included.
  EXPECT_EQ(classify_menu_id("tray-project:-4").project_id, -4);
}

TEST(AppMenu, PendroAndEditionSubmenus) {
  // The application menu is two submenus. Its accelerators include ctrl+comma for settings and
  // ctrl+shift+z for redo.
  EXPECT_EQ(render(build_app_menu_entries()),
            (Lines{"> Pendro", "  Réglages… [open-settings] ctrl+comma", "  ---",
                   "  Fermer la fenêtre [close-window] ctrl+w", "  Quitter Pendro [quit] ctrl+q",
                   "> Édition", "  Annuler [undo] ctrl+z", "  Rétablir [redo] ctrl+shift+z", "  ---",
                   "  Couper [cut] ctrl+x", "  Copier [copy] ctrl+c", "  Coller [paste] ctrl+v",
                   "  Tout sélectionner [select-all] ctrl+a"}));
}

}  // namespace
}  // namespace pendro
