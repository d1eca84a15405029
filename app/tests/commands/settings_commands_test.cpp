// settings_set's refusals with their exact messages, what it stores and when it asks for the
// notification permission; settings_snapshot's reading of stored texts.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "commands/settings_store.h"

namespace pendro::testing {
namespace {

using nlohmann::json;

class SettingsCommandsTest : public BridgeTest {
 protected:
  std::optional<std::string> stored(const std::string& key) {
    Db db = open();
    return db.query_opt_text("SELECT value FROM settings WHERE key = ?1", key);
  }
  void store(const std::string& key, const std::string& value) {
    Db db = open();
    db.run("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
           key, value);
  }
  json values() { return ok("settings_snapshot", {{"scope", "values"}}); }
  // Launch at login refused when switched on, with `refusal`, and nothing written; switched off all the same.
  void expect_only_switching_off(const json& refusal) {
    EXPECT_EQ(err("settings_set", {{"key", "launch_at_login"}, {"value", "true"}}), refusal);
    EXPECT_EQ(platform_.inspect()["launch_at_login"], json::array());
    ok("settings_set", {{"key", "launch_at_login"}, {"value", "false"}});
    EXPECT_EQ(platform_.inspect()["launch_at_login"], json::array({false}));
  }
};

// Each case is a value just outside its key's rule, and the expected text is the bare message
// wrapped in the "Réglage invalide : " prefix and a final period; rounding_minutes alone puts the
// received value in parentheses instead of after a semicolon.
TEST_F(SettingsCommandsTest, EveryRefusalCarriesItsExactMessage) {
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  };
  // The values miss their rules narrowly: 425 is not a multiple of 15 (420 would pass), "1,1,2"
  // repeats a day so is not strictly increasing, "9:30" lacks a two-digit hour, and "05" and " 5"
  // show rounding is compared as exact text, not as a parsed number.
  const Case cases[] = {
      {"menu_title_show", "yes",
       "menu_title_show vaut true (le temps s'affiche dans la barre de menus) ou false (seule l'icône reste) ; reçu « yes »"},
      {"menu_title_seconds", "True", "menu_title_seconds vaut true (H:MM:SS dans la barre de menus) ou false (H:MM) ; reçu « True »"},
      {"ai_integration", "1", "ai_integration vaut true (intégration de Claude active) ou false (désactivée) ; reçu « 1 »"},
      {"global_shortcuts", "", "global_shortcuts vaut true (raccourcis globaux Super+K actifs) ou false (désactivés) ; reçu «  »"},
      {"timer_ring", "on", "timer_ring vaut true (la minuterie sonne à sa fin) ou false (elle ne sonne pas) ; reçu « on »"},
      {"project_prompt", " true",
       "project_prompt vaut true (Pendro demande le projet une fois par jour, quand il y en a plusieurs) ou false (il ne demande pas) ; reçu «  true »"},
      {"auto_close_days", "FALSE",
       "auto_close_days vaut true (un jour oublié est clôturé tout seul le lendemain) ou false (tu le clôtures toi-même) ; reçu « FALSE »"},
      {"daily_goal_minutes", "425",
       "daily_goal_minutes vaut un nombre de minutes par jour travaillé, multiple de 15, de 0 (aucun objectif) à 1440 (par exemple 420 pour 7 h) ; reçu « 425 »"},
      {"work_days", "1,1,2",
       "work_days vaut les jours travaillés, de 1 (lundi) à 7 (dimanche), croissants et séparés par des virgules (par exemple 1,2,3,4,5), ou vide ; reçu « 1,1,2 »"},
      {"rest_pattern", "biweekly",
       "rest_pattern vaut « weekly », « biweekly:1,3 » (ces jours au repos les semaines paires) ou « biweekly-odd:1,3 » (les semaines impaires), jours de 1 (lundi) à 7 croissants ; reçu « biweekly »"},
      {"close_reminder", "9:30",
       "close_reminder vaut l'heure du rappel de clôture, HH:MM (par exemple 18:30), ou vide (pas de rappel) ; reçu « 9:30 »"},
      {"rounding_minutes", "05", "rounding_minutes vaut 0, 5, 10 ou 15 (reçu « 05 »)"},
      {"rounding_minutes", " 5", "rounding_minutes vaut 0, 5, 10 ou 15 (reçu «  5 »)"},
      {"forgotten_lot_minutes", "90",
       "forgotten_lot_minutes vaut 0 (pas d'alerte), 60, 120, 180 ou 240 ; reçu « 90 »"},
      {"timer_reminder_minutes", "3", "timer_reminder_minutes vaut 0 (jamais de rappel), 1, 2, 5 ou 10 ; reçu « 3 »"},
      {"absence_minutes", "25", "absence_minutes vaut 0 (pas de seuil), 5, 10, 15, 20 ou 30 ; reçu « 25 »"},
      {"timer_sound", "glass",
       "timer_sound vaut le nom d'un son parmi Glass, Ping, Hero, Funk, Submarine, Tink ; reçu « glass »"},
      {"launch_at_login", "yes", "launch_at_login vaut true (Pendro se lance à la connexion) ou false ; reçu « yes »"},
  };
  for (const auto& c : cases) {
    // Taken before the call so a refusal is checked to leave the row as it was, including no row
    // at all (nullopt).
    auto before = stored(c.key);
    json rejection = err("settings_set", {{"key", c.key}, {"value", c.value}});
    EXPECT_EQ(rejection, json({{"code", "invalid_setting"}, {"message", std::string("Réglage invalide : ") + c.message + "."}}))
        << c.key << "=" << c.value;
    EXPECT_EQ(stored(c.key), before) << c.key;
  }
  // After all the refusals no request is left in flight.
  EXPECT_EQ(inflight(), 0u);
  json seen = platform_.inspect();
  // No refusal asks for notification permission or reaches the platform's launch-at-login switch,
  // not even launch_at_login=yes.
  EXPECT_EQ(seen["notification_requests"], 0);
  EXPECT_EQ(seen["launch_at_login"], json::array());
}

// Keys that set_setting itself accepts (see SetSettingKnowsTheKeysThePageCannotReach) and a
// wrong-case spelling such as "Timer_ring" are all refused as unknown, with the full list of keys
// the page may set.
TEST_F(SettingsCommandsTest, KeysThePageMayNotChangeAreUnknown) {
  // The list is spelled out in full, so adding or reordering a settable key changes this expected
  // message.
  const std::string listed =
      "menu_title_show, menu_title_seconds, ai_integration, global_shortcuts, launch_at_login, daily_goal_minutes, "
      "work_days, close_reminder, rounding_minutes, forgotten_lot_minutes, timer_ring, timer_sound, "
      "timer_reminder_minutes, absence_minutes, project_prompt, auto_close_days, rest_pattern";
  for (const char* key : {"main_subtask", "claude_autonomy", "expanded_window_size", "current_project", "Timer_ring"}) {
    EXPECT_EQ(err("settings_set", {{"key", key}, {"value", "x"}}),
              json({{"code", "invalid_setting"},
                    {"message", std::string("Réglage invalide : Le réglage « ") + key + " » n'existe pas (" + listed + ")."}}));
  }
}

// work_days is written twice ("" then "1,2,4"); the count at the end shows the second write
// replaced the row rather than adding one.
TEST_F(SettingsCommandsTest, AcceptedValuesAreStoredAsSentAndRewritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"rounding_minutes", "15"}, {"work_days", ""},           {"work_days", "1,2,4"},
      {"close_reminder", "18:30"}, {"rest_pattern", "biweekly-odd:1,3"}, {"timer_sound", "Submarine"},
      {"daily_goal_minutes", "0"}, {"daily_goal_minutes", "1440"}, {"menu_title_show", "false"},
  };
  for (const auto& [key, value] : cases) {
    // A successful settings_set answers with a null value.
    EXPECT_TRUE(ok("settings_set", {{"key", key}, {"value", value}}).is_null()) << key;
    // Stored byte for byte as sent: the empty work_days is kept as an empty text, not deleted
    // (stored gives "" rather than nullopt), and 0 and 1440 are the two ends of
    // daily_goal_minutes.
    EXPECT_EQ(stored(key), value);
  }
  Db db = open();
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM settings WHERE key = 'work_days'"), 1);
}

TEST_F(SettingsCommandsTest, NotificationPermissionIsAskedOnlyAfterWritesThatNeedIt) {
  struct Case {
    const char* key;
    const char* value;
    int asked;
  };
  const Case cases[] = {
      {"timer_ring", "true", 1},        {"timer_ring", "false", 0},          {"close_reminder", "18:00", 1},
      {"close_reminder", "", 0},        {"absence_minutes", "0", 0},         {"absence_minutes", "5", 1},
      {"forgotten_lot_minutes", "60", 1}, {"forgotten_lot_minutes", "0", 0}, {"rounding_minutes", "5", 0},
      {"forgotten_lot_minutes", "90", 0},  // refused: never asks
  };
  // The cases run in order on one fixture; expected counts go 1, 0, 1 rather than adding up, so
  // each inspect() is expected to report only the requests made since the previous read. call is
  // used instead of ok because the last case is refused.
  for (const auto& c : cases) {
    call("settings_set", {{"key", c.key}, {"value", c.value}});
    EXPECT_EQ(platform_.inspect()["notification_requests"], c.asked) << c.key << "=" << c.value;
  }
}

TEST_F(SettingsCommandsTest, LaunchAtLoginGoesToThePlatformNotTheDatabase) {
  ok("settings_set", {{"key", "launch_at_login"}, {"value", "true"}});
  EXPECT_TRUE(platform_.autostart_enabled());
  // The snapshot reports the platform's state, since the database holds no row for this key, as
  // the next line checks.
  EXPECT_EQ(values()["launch_at_login"], true);
  EXPECT_EQ(stored("launch_at_login"), std::nullopt);
  // The platform's own failure reason is carried into the message, before the final period, under
  // autostart_failed; this is distinct from autostart_unlaunchable and autostart_blocked in the
  // two tests below.
  platform_.fail_launch_at_login("dossier en lecture seule");
  EXPECT_EQ(err("settings_set", {{"key", "launch_at_login"}, {"value", "false"}}),
            json({{"code", "autostart_failed"},
                  {"message", "Le lancement à la connexion n'a pas pu être modifié : dossier en lecture seule."}}));
}

// A copy the session could not start at login: switching on says why and writes nothing; off works.
TEST_F(SettingsCommandsTest, LaunchAtLoginIsNotSwitchedOnForACopyTheSessionCannotStart) {
  // The reason keeps its '%' literally in the message, followed by the reinstall instructions.
  platform_.refuse_launch_at_login("Pendro tourne depuis /opt/50%off/bin/pendro-desktop, un chemin qui contient « % »");
  expect_only_switching_off(
      json({{"code", "autostart_unlaunchable"},
            {"message", "Le lancement à la connexion n'a pas pu être activé : Pendro tourne depuis "
                        "/opt/50%off/bin/pendro-desktop, un chemin qui contient « % ». Quittez Pendro, "
                        "réinstallez-le avec bash scripts/install.sh --prefix DOSSIER, DOSSIER étant un dossier nouveau "
                        "ou vide dont le chemin est du texte UTF-8 sans « % », puis relancez-le et réactivez ce "
                        "réglage."}}));
}

// A folder at the entry's place fails every retry: switching on names it and writes nothing.
TEST_F(SettingsCommandsTest, LaunchAtLoginNamesWhatIsInTheWayOfItsEntry) {
  // For this refusal the path appears both in the message and as a separate "path" field, the only
  // refusal here with three keys.
  platform_.block_launch_at_login("/home/ana/.config/autostart/com.brovi.pendro.desktop");
  expect_only_switching_off(
      json({{"code", "autostart_blocked"},
            {"message", "Le lancement à la connexion n'a pas pu être activé : "
                        "/home/ana/.config/autostart/com.brovi.pendro.desktop occupe la place de son entrée. "
                        "Déplacez-le, puis réessayez."},
            {"path", "/home/ana/.config/autostart/com.brovi.pendro.desktop"}}));
}

TEST_F(SettingsCommandsTest, AnUnavailableDatabaseIsReportedBeforeAnythingElse) {
  {
    Db db = open();
    // A user_version of 99 makes the file read as newer than the app, which the db_newer code
    // below expects.
    db.exec("PRAGMA user_version = 99");
  }
  EXPECT_EQ(err_code("settings_set", {{"key", "launch_at_login"}, {"value", "true"}}), "db_newer");
  // Even an unknown key gets db_newer rather than invalid_setting, so the database is checked
  // before the key is.
  EXPECT_EQ(err_code("settings_set", {{"key", "no_such_key"}, {"value", "1"}}), "db_newer");
  // The launch_at_login request on the line before never reached the platform.
  EXPECT_EQ(platform_.inspect()["launch_at_login"], json::array());
  EXPECT_FALSE(platform_.autostart_enabled());
}

// set_setting is called directly, bypassing the page's key list. It trims surrounding spaces,
// refuses a value that is blank once trimmed, and applies each key's own rule: 800x600 passes but
// 600x600 does not, and claude_autonomy compares case exactly.
TEST_F(SettingsCommandsTest, SetSettingKnowsTheKeysThePageCannotReach) {
  Db db = open();
  AppState& app = dispatcher_.state();
  set_setting(db, app, "main_subtask", "  Relecture  ");
  EXPECT_EQ(stored("main_subtask"), "Relecture");
  try {
    set_setting(db, app, "main_subtask", "   ");
    // Reached only if the blank value was accepted.
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.message(), "Réglage invalide : main_subtask ne peut pas être vide.");
  }
  set_setting(db, app, "expanded_window_size", "800x600");
  EXPECT_THROW(set_setting(db, app, "expanded_window_size", "600x600"), CoreError);
  set_setting(db, app, "claude_autonomy", "auto");
  EXPECT_THROW(set_setting(db, app, "claude_autonomy", "Auto"), CoreError);
  EXPECT_THROW(set_setting(db, app, "nope", "1"), CoreError);
}

TEST_F(SettingsCommandsTest, SnapshotReadsStoredTextsByTheirRules) {
  store("daily_goal_minutes", "abc");
  store("rounding_minutes", "-15");
  store("close_reminder", "9:30");
  store("rest_pattern", "biweekly:9");
  store("work_days", "");
  store("ai_integration", "TRUE");
  store("menu_title_show", "no");
  json v = values();
  // Stored texts are read without settings_set's checks: "abc" reads 0, while "-15" comes back as
  // -15 although settings_set would refuse it.
  EXPECT_EQ(v["daily_goal_minutes"], 0);
  EXPECT_EQ(v["rounding_minutes"], -15);
  // "9:30" is not HH:MM and reads as no reminder; the padded "09:30" set further down reads back
  // as is.
  EXPECT_TRUE(v["close_reminder"].is_null());
  // Day 9 is outside 1 to 7, so the pattern falls back to "weekly".
  EXPECT_EQ(v["rest_pattern"], "weekly");
  EXPECT_EQ(v["work_days"], json::array());
  // Each boolean has its own fallback for an unrecognised text: ai_integration reads "TRUE" as
  // false, while menu_title_show reads "no" as true.
  EXPECT_EQ(v["ai_integration"], false);
  EXPECT_EQ(v["menu_title_show"], true);
  // The values scope leaves claude_code and claude_desktop null; only the all scope below fills
  // them, as an object and a string.
  EXPECT_TRUE(v["claude_code"].is_null());
  EXPECT_TRUE(v["claude_desktop"].is_null());
  EXPECT_EQ(platform_.inspect()["children"], json::array());
  store("close_reminder", "09:30");
  EXPECT_EQ(values()["close_reminder"], "09:30");

  // ordered_json keeps the keys in the order of the answer's text, whereas plain json would sort
  // them, so this parse is what lets the order be checked.
  auto ordered = nlohmann::ordered_json::parse(call("settings_snapshot", {{"scope", "all"}}).json);
  std::vector<std::string> keys;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"menu_title_show", "menu_title_seconds", "ai_integration",
                                            "global_shortcuts", "launch_at_login", "daily_goal_minutes", "work_days",
                                            "rest_pattern", "close_reminder", "rounding_minutes",
                                            "forgotten_lot_minutes", "timer_ring", "timer_sound",
                                            "timer_reminder_minutes", "absence_minutes", "project_prompt",
                                            "auto_close_days", "claude_code", "claude_desktop",
                                            "global_shortcuts_available", "kept_super_key"}));
  EXPECT_TRUE(ordered["claude_code"].is_object());
  EXPECT_TRUE(ordered["claude_desktop"].is_string());
}

TEST_F(SettingsCommandsTest, SnapshotSaysWhetherTheSessionGivesGlobalShortcuts) {
  EXPECT_EQ(values()["global_shortcuts_available"], true);
  platform_.set_global_shortcuts_available(false);
  // Follows the platform on every read, not once at start.
  EXPECT_EQ(values()["global_shortcuts_available"], false);
  // The setting itself is unchanged: the chord comes back wherever the session allows it.
  EXPECT_EQ(values()["global_shortcuts"], true);
}

TEST_F(SettingsCommandsTest, SnapshotSaysWhichSuperKeyTheDesktopKeepsAsOftenAsItIsRead) {
  // null while the desktop keeps neither Super key.
  EXPECT_EQ(values()["kept_super_key"], nullptr);
  // The user's desktop setting may change while the program runs: each read asks again.
  platform_.set_super_key_kept_by_desktop(SuperKey::left);
  EXPECT_EQ(values()["kept_super_key"], "left");
  EXPECT_EQ(values()["global_shortcuts"], true);
  platform_.set_super_key_kept_by_desktop(SuperKey::right);
  EXPECT_EQ(values()["kept_super_key"], "right");
  platform_.set_super_key_kept_by_desktop(std::nullopt);
  EXPECT_EQ(values()["kept_super_key"], nullptr);
}

// The entry started at 23:00 is still running when the next day's call arrives at 08:00. Because 7
// is refused, any work done on entries in the same call must be undone too, leaving one entry as
// before.
TEST_F(SettingsCommandsTest, RefusedValueRollsBackTheSettleStepToo) {
  set_now("2026-05-12 23:00");
  ok("start", named("Relecture"));
  set_now("2026-05-13 08:00");
  err("settings_set", {{"key", "rounding_minutes"}, {"value", "7"}});
  Db db = open();
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM entries"), 1);
}

}  // namespace
}  // namespace pendro::testing
