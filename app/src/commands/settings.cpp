// settings_snapshot and settings_set, and the checked write every stored setting goes through.
#include <algorithm>
#include <array>

#include "stopwatch/checks.h"
#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "services/integrations.h"
#include "bridge/json_writers.h"
#include "platform/platform.h"
#include "store/settings.h"
#include "commands/settings_store.h"
#include "commands/snapshot.h"

namespace pendro {
namespace {

// The 16 keys the snapshot reads, in the order they are read.
const std::vector<std::string> kSnapshotKeys{
    "menu_title_show",       "menu_title_seconds", "ai_integration", "global_shortcuts",
    "daily_goal_minutes",    "work_days",          "close_reminder", "rounding_minutes",
    "forgotten_lot_minutes", "timer_ring",         "timer_sound",    "timer_reminder_minutes",
    "absence_minutes",       "project_prompt",     "auto_close_days", "rest_pattern"};

// The 17 keys the page may change, in the order the refusal lists them.
constexpr std::array<std::string_view, 17> kSettableKeys{
    "menu_title_show",  "menu_title_seconds", "ai_integration",        "global_shortcuts",
    "launch_at_login",  "daily_goal_minutes", "work_days",             "close_reminder",
    "rounding_minutes", "forgotten_lot_minutes", "timer_ring",         "timer_sound",
    "timer_reminder_minutes", "absence_minutes", "project_prompt",     "auto_close_days",
    "rest_pattern"};

// The only names timer_sound accepts; its refusal lists them in this order.
constexpr std::array<std::string_view, 6> kTimerSounds{"Glass", "Ping", "Hero", "Funk", "Submarine", "Tink"};

// Wraps the received value in French quotation marks with spaces, so an empty value still shows as
// « ».
std::string guillemets(std::string_view value) { return "« " + std::string(value) + " »"; }

// Joins with ", " between items: {"Glass", "Ping"} gives "Glass, Ping". It serves both
// kTimerSounds and kSettableKeys.
std::string join(std::span<const std::string_view> items) {
  std::string out;
  for (auto item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// Exact text match only: "05" or " 5" is not "5".
bool one_of(std::string_view value, std::initializer_list<std::string_view> accepted) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

// A key whose only values are "true" and "false"; its meaning is pasted into the refusal after
// "vaut".
struct BooleanRule {
  std::string_view key;
  std::string_view meaning;  // what "true" and "false" mean, as the refusal explains it
};

// setting_value_refusal searches these first, so a key listed here never reaches the other
// branches.
constexpr BooleanRule kBooleanRules[] = {
    {"menu_title_show", "true (le temps s'affiche dans la barre de menus) ou false (seule l'icône reste)"},
    {"menu_title_seconds", "true (H:MM:SS dans la barre de menus) ou false (H:MM)"},
    {"ai_integration", "true (intégration de Claude active) ou false (désactivée)"},
    {"global_shortcuts", "true (raccourcis globaux Super+K actifs) ou false (désactivés)"},
    {"timer_ring", "true (la minuterie sonne à sa fin) ou false (elle ne sonne pas)"},
    {"project_prompt",
     "true (Pendro demande le projet une fois par jour, quand il y en a plusieurs) ou false (il ne demande pas)"},
    {"auto_close_days",
     "true (un jour oublié est clôturé tout seul le lendemain) ou false (tu le clôtures toi-même)"},
};

bool is_timer_sound(std::string_view value) {
  return std::find(kTimerSounds.begin(), kTimerSounds.end(), value) != kTimerSounds.end();
}

// Any stored text other than exactly "false", an empty one included, reads as true, so these
// settings are on unless explicitly turned off.
bool false_only_when_false(const std::string& text) { return text != "false"; }

// Decides from the raw key and value whether notification permission is asked after the write:
// turning on the ring, setting any close reminder, or a nonzero absence or forgotten-lot
// threshold.
bool notification_permission_due(std::string_view key, std::string_view value) {
  if (key == "timer_ring") return value == "true";
  if (key == "close_reminder") return !value.empty();
  if (key == "absence_minutes" || key == "forgotten_lot_minutes") return value != "0";
  return false;
}

// Closes the connection after the guard has ended.
struct ActionEnd {
  InFlightGuard& guard;
  // In cmd_settings_set, ActionEnd is declared after the lease, so its destructor ends the guard
  // before the lease is released, also when a refusal is thrown out of the block.
  ~ActionEnd() { guard.end(); }
};

}  // namespace

// Returns nothing for an accepted value and also for a key with no rule here; otherwise it returns
// a French message that states the accepted form and echoes the value received.
std::optional<std::string> setting_value_refusal(std::string_view key, std::string_view value) {
  for (const auto& rule : kBooleanRules) {
    if (rule.key == key) {
      if (value == "true" || value == "false") return std::nullopt;
      return std::string(key) + " vaut " + std::string(rule.meaning) + " ; reçu " + guillemets(value);
    }
  }
  // The message is built before the test, since it is an argument; an accepted value gives
  // nothing.
  auto refuse_unless = [&](bool accepted, std::string message) -> std::optional<std::string> {
    if (accepted) return std::nullopt;
    return message;
  };
  if (key == "daily_goal_minutes") {
    return refuse_unless(is_goal_minutes(value),
                         "daily_goal_minutes vaut un nombre de minutes par jour travaillé, multiple de 15, de 0 "
                         "(aucun objectif) à 1440 (par exemple 420 pour 7 h) ; reçu " + guillemets(value));
  }
  if (key == "work_days") {
    return refuse_unless(check_work_days(value),
                         "work_days vaut les jours travaillés, de 1 (lundi) à 7 (dimanche), croissants et séparés "
                         "par des virgules (par exemple 1,2,3,4,5), ou vide ; reçu " + guillemets(value));
  }
  if (key == "rest_pattern") {
    return refuse_unless(check_rest_pattern(value),
                         "rest_pattern vaut « weekly », « biweekly:1,3 » (ces jours au repos les semaines paires) "
                         "ou « biweekly-odd:1,3 » (les semaines impaires), jours de 1 (lundi) à 7 croissants ; reçu " +
                             guillemets(value));
  }
  // An empty value means no reminder and is accepted; any other value must parse as HH:MM.
  if (key == "close_reminder") {
    return refuse_unless(value.empty() || parse_hhmm(value).has_value(),
                         "close_reminder vaut l'heure du rappel de clôture, HH:MM (par exemple 18:30), ou vide "
                         "(pas de rappel) ; reçu " + guillemets(value));
  }
  // The allowed values are compared as text, so only these four exact spellings pass.
  if (key == "rounding_minutes") {
    return refuse_unless(one_of(value, {"0", "5", "10", "15"}),
                         "rounding_minutes vaut 0, 5, 10 ou 15 (reçu " + guillemets(value) + ")");
  }
  if (key == "forgotten_lot_minutes") {
    return refuse_unless(one_of(value, {"0", "60", "120", "180", "240"}),
                         "forgotten_lot_minutes vaut 0 (pas d'alerte), 60, 120, 180 ou 240 ; reçu " + guillemets(value));
  }
  if (key == "timer_reminder_minutes") {
    return refuse_unless(one_of(value, {"0", "1", "2", "5", "10"}),
                         "timer_reminder_minutes vaut 0 (jamais de rappel), 1, 2, 5 ou 10 ; reçu " + guillemets(value));
  }
  if (key == "absence_minutes") {
    return refuse_unless(one_of(value, {"0", "5", "10", "15", "20", "30"}),
                         "absence_minutes vaut 0 (pas de seuil), 5, 10, 15, 20 ou 30 ; reçu " + guillemets(value));
  }
  if (key == "timer_sound") {
    return refuse_unless(is_timer_sound(value), "timer_sound vaut le nom d'un son parmi " + join(kTimerSounds) +
                                                    " ; reçu " + guillemets(value));
  }
  // claude_autonomy and expanded_window_size are not in kSettableKeys, so cmd_settings_set refuses
  // them before this check; they reach it only through a direct call of set_setting.
  if (key == "claude_autonomy") {
    return refuse_unless(one_of(value, {"ask", "auto"}),
                         "claude_autonomy vaut ask (Claude demande avant les actions difficiles à défaire) ou auto "
                         "(il agit seul) ; reçu " + guillemets(value));
  }
  if (key == "expanded_window_size") {
    return refuse_unless(check_window_size(value),
                         "expanded_window_size vaut LARGEURxHAUTEUR en points, au moins 640x560 et au plus "
                         "10000x10000 (par exemple 760x640) ; reçu " + guillemets(value));
  }
  // Any other key, such as main_subtask or launch_at_login, passes here with any value.
  return std::nullopt;
}

// Runs in one transaction: the key check, the value check, then the write, so a refused key or
// value writes nothing. main_subtask is stored as the label check_label returns, and refused when
// there is none.
void set_setting(Db& db, const AppState& app, std::string_view key, std::string_view value) {
  command_transaction(db, app, [&](const OpContext& ctx) {
    check_setting_key(key);
    std::string stored(value);
    if (key == "main_subtask") {
      auto label = check_label(std::string(value), "Le poste principal");
      if (!label) throw CoreError(ErrorKind::invalid_setting, "main_subtask ne peut pas être vide");
      stored = *label;
    } else if (auto refusal = setting_value_refusal(key, value)) {
      throw CoreError(ErrorKind::invalid_setting, *refusal);
    }
    // ?2 binds the key and ?1 the value, matching the argument order (stored, key). ON CONFLICT
    // replaces the value of an existing row instead of adding a second one.
    ctx.db.run("INSERT INTO settings (key, value) VALUES (?2, ?1)\n                 ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               stored, std::string(key));
  });
}

// Reads all 16 snapshot keys in one call, then maps each key to its text by its position in
// kSnapshotKeys. The text lambda must only be given a key from that list.
SettingsValues load_settings(Db& db, AppState& app) {
  std::vector<std::string> texts = read_settings(db, app, kSnapshotKeys);
  auto text = [&](std::string_view key) -> const std::string& {
    auto it = std::find(kSnapshotKeys.begin(), kSnapshotKeys.end(), key);
    return texts[static_cast<std::size_t>(it - kSnapshotKeys.begin())];
  };
  SettingsValues values;
  values.menu_title_show = false_only_when_false(text("menu_title_show"));
  values.menu_title_seconds = false_only_when_false(text("menu_title_seconds"));
  values.ai_integration = text("ai_integration") == "true";
  values.global_shortcuts = false_only_when_false(text("global_shortcuts"));
  // launch_at_login is asked of the platform, not read from the database, which is why
  // kSnapshotKeys leaves it out.
  values.launch_at_login = app.platform.launch_at_login_enabled();
  values.daily_goal_minutes = decimal_or_zero(text("daily_goal_minutes"));
  values.work_days = parse_work_days(text("work_days"));
  const std::string& rest = text("rest_pattern");
  // A stored pattern is kept only if it is "weekly" or parses; anything else, an empty text
  // included, falls back to "weekly".
  values.rest_pattern = (rest == "weekly" || parse_rest_pattern(rest)) ? rest : "weekly";
  const std::string& reminder = text("close_reminder");
  // close_reminder stays unset unless the stored text parses as HH:MM, so an empty reminder goes
  // out as null.
  if (parse_hhmm(reminder)) values.close_reminder = reminder;
  values.rounding_minutes = decimal_or_zero(text("rounding_minutes"));
  values.forgotten_lot_minutes = decimal_or_zero(text("forgotten_lot_minutes"));
  values.timer_ring = false_only_when_false(text("timer_ring"));
  // timer_sound goes out as stored, without the check against kTimerSounds.
  values.timer_sound = text("timer_sound");
  values.timer_reminder_minutes = decimal_or_zero(text("timer_reminder_minutes"));
  values.absence_minutes = decimal_or_zero(text("absence_minutes"));
  values.project_prompt = false_only_when_false(text("project_prompt"));
  values.auto_close_days = false_only_when_false(text("auto_close_days"));
  return values;
}

// Scope "values" skips both Claude probes; any other scope, or none, runs them. Skipped probes
// give null for claude_code and claude_desktop.
nlohmann::ordered_json cmd_settings_snapshot(CommandContext& ctx) {
  std::optional<std::string> scope = ctx.opt_text("scope");
  std::string home = home_folder();
  std::optional<ClaudeCodeStatus> code;
  std::optional<ClaudeDesktopStatus> desktop;
  if (scope != "values") {
    // A database that cannot be opened runs no probe. The probes keep no connection: a companion
    // that hangs makes them last, and the settings are read from the file as it is after them.
    { DbLease unused = bridge_open_db(ctx.app); }
    code = claude_code_status(ctx.app.platform);
    desktop = claude_desktop_status(ctx.app.platform, home);
  }
  // This lease is taken after the probes, so the values reflect the file as it is once they have
  // finished.
  DbLease lease = bridge_open_db(ctx.app);
  SettingsValues values = load_settings(lease, ctx.app);

  WireJson out = WireJson::object();
  json_field_bool(out, "menu_title_show", values.menu_title_show);
  json_field_bool(out, "menu_title_seconds", values.menu_title_seconds);
  json_field_bool(out, "ai_integration", values.ai_integration);
  json_field_bool(out, "global_shortcuts", values.global_shortcuts);
  json_field_bool(out, "launch_at_login", values.launch_at_login);
  out["daily_goal_minutes"] = values.daily_goal_minutes;
  out["work_days"] = values.work_days;
  json_field_str(out, "rest_pattern", values.rest_pattern);
  out["close_reminder"] = json_opt(values.close_reminder);
  out["rounding_minutes"] = values.rounding_minutes;
  out["forgotten_lot_minutes"] = values.forgotten_lot_minutes;
  json_field_bool(out, "timer_ring", values.timer_ring);
  json_field_str(out, "timer_sound", values.timer_sound);
  out["timer_reminder_minutes"] = values.timer_reminder_minutes;
  out["absence_minutes"] = values.absence_minutes;
  json_field_bool(out, "project_prompt", values.project_prompt);
  json_field_bool(out, "auto_close_days", values.auto_close_days);
  out["claude_code"] = code ? claude_code_json(*code) : WireJson(nullptr);
  out["claude_desktop"] = desktop ? WireJson(std::string(claude_desktop_text(*desktop))) : WireJson(nullptr);
  // The Shortcuts tab says so when this session can give no system-wide shortcut at all.
  json_field_bool(out, "global_shortcuts_available", ctx.app.platform.global_shortcuts_available());
  // ... and which Super key the window manager keeps for itself, with which the chord's grab never
  // fires (the other one still gives it): "left", "right" or null.
  if (std::optional<SuperKey> kept = ctx.app.platform.super_key_kept_by_desktop()) {
    // Maps the kept key to "left" or "right"; with no kept key the field is null.
    json_field_str(out, "kept_super_key", *kept == SuperKey::left ? "left" : "right");
  } else {
    out["kept_super_key"] = nullptr;
  }
  return out;
}

// The permission decision is taken from the raw value before any write. It is acted on only after
// the block closes without an exception, that is once the guard has ended and the lease is
// released.
nlohmann::ordered_json cmd_settings_set(CommandContext& ctx) {
  std::string key = ctx.text("key");
  std::string value = ctx.text("value");
  bool ask_permission = notification_permission_due(key, value);
  {
    // The guard begins before the connection is opened.
    InFlightGuard guard = ctx.begin_actions();
    DbLease lease = bridge_open_db(ctx.app);
    Db& db = lease;
    ActionEnd end{guard};
    // An unknown key is refused, and the refusal lists all 17 settable keys.
    if (std::find(kSettableKeys.begin(), kSettableKeys.end(), key) == kSettableKeys.end()) {
      throw CoreError(ErrorKind::invalid_setting,
                      "Le réglage " + guillemets(key) + " n'existe pas (" + join(kSettableKeys) + ")");
    }
    // launch_at_login is handled by the platform and is never written to the settings table.
    if (key == "launch_at_login") {
      if (value != "true" && value != "false") {
        throw CoreError(ErrorKind::invalid_setting,
                        "launch_at_login vaut true (Pendro se lance à la connexion) ou false ; reçu " + guillemets(value));
      }
      // The unlaunchable and in-the-way checks run only when enabling; disabling goes straight to
      // set_launch_at_login.
      if (auto refusal = value == "true" ? ctx.app.platform.launch_at_login_refusal() : std::nullopt) {
        // install.sh takes only a folder free of '%' and of bytes that are not UTF-8, and a copy started
        // while Pendro runs hands over to the running one.
        throw BridgeError("autostart_unlaunchable",
                          "Le lancement à la connexion n'a pas pu être activé : " + *refusal +
                              ". Quittez Pendro, réinstallez-le avec bash scripts/install.sh --prefix DOSSIER, DOSSIER "
                              "étant un dossier nouveau ou vide dont le chemin est du texte UTF-8 sans « % », puis "
                              "relancez-le et réactivez ce réglage.");
      }
      // A folder where the entry goes fails every retry: the page names it, for the user to move.
      if (auto place = value == "true" ? ctx.app.platform.launch_at_login_in_the_way() : std::nullopt) {
        throw BridgeError("autostart_blocked", "Le lancement à la connexion n'a pas pu être activé : " +
                                                   place->string() + " occupe la place de son entrée. Déplacez-le, "
                                                   "puis réessayez.")
            .with_path(place->string());
      }
      // set_launch_at_login returns the failure text when it fails, and nothing when it succeeds.
      if (auto failure = ctx.app.platform.set_launch_at_login(value == "true")) {
        throw BridgeError("autostart_failed", "Le lancement à la connexion n'a pas pu être modifié : " + *failure + ".");
      }
    } else {
      // Every other settable key goes through the checked, transactional write.
      set_setting(db, ctx.app, key, value);
    }
  }
  // Runs outside the block, so the prompt comes after the in-flight guard has ended and the
  // connection is released.
  if (ask_permission) ctx.app.platform.request_notification_authorization();
  return nullptr;
}

}  // namespace pendro
