// The dispatcher's table, the three main-thread commands, argument errors and the frame's
// in-flight bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "bridge_fixture.h"
#include "bridge/command_table.h"

namespace pendro::testing {
namespace {

using nlohmann::json;

TEST(CommandTable, NamesAreUniqueAndWithinTheirLengths) {
  std::set<std::string_view> seen;
  for (const auto& spec : command_table()) {
    EXPECT_TRUE(seen.insert(spec.name).second) << "twice: " << spec.name;
    // Names must be 4 to 31 bytes long: "sto" in the near-miss test is below this range.
    EXPECT_GE(spec.name.size(), 4u) << spec.name;
    EXPECT_LE(spec.name.size(), 31u) << spec.name;
    // Every entry must carry a handler.
    EXPECT_NE(spec.handler, nullptr) << spec.name;
  }
}

TEST(CommandTable, ExactlyTheThreeShellCommandsRunOnTheCallingThread) {
  std::set<std::string_view> main_thread;
  for (const auto& spec : command_table()) {
    // Only three commands run on the calling thread; all the others are marked for other threads.
    if (spec.runs == Runs::main) main_thread.insert(spec.name);
  }
  EXPECT_EQ(main_thread, (std::set<std::string_view>{"set_window_background", "request_notification_permission",
                                                     "tray_language"}));
}

// The page's 63 commands with whether each holds the in-flight count.
struct KnownCommand {
  const char* name;
  // Whether the command holds the in-flight count while it works.
  bool actions;
};
constexpr KnownCommand kAllCommands[] = {
    {"set_window_background", false}, {"request_notification_permission", false}, {"tray_language", false},
    {"quit", true}, {"integration_install", true}, {"integration_uninstall", true}, {"settings_set", true},
    {"settings_snapshot", false}, {"open_link", false}, {"report_send", false}, {"system_info", false},
    {"notice_text", false}, {"update_log", false}, {"update_log_reveal", false}, {"database_reveal", false},
    {"prepare_settings", false}, {"open_settings", false}, {"close_settings", false}, {"start", true},
    {"switch", true}, {"stop", true}, {"stop_at", true}, {"pause", true}, {"resume", true},
    {"timer_extend", true}, {"timer_clear", true}, {"snapshot", false}, {"subtask_choices", false},
    {"catalog", false}, {"project_create", true}, {"project_edit", true}, {"project_default", true},
    {"project_use", true}, {"project_archive", true}, {"parent_add", true}, {"parent_edit", true},
    {"parent_pin", true}, {"parent_archive", true}, {"subtask_add_base", true}, {"subtask_edit", true},
    {"subtask_remove", true}, {"main_subtask_set", true}, {"stats", false}, {"week_report", false},
    {"export_period", false}, {"day_report", false}, {"closing_report", false}, {"close_day", true}, {"mark_declared", true},
    {"add_entry", true}, {"edit_entry", true}, {"delete_entry", true}, {"add_pause", true},
    {"edit_pause", true}, {"delete_pause", true}, {"cancel_planned_pause", true}, {"set_absence", true},
    {"set_absence_range", true}, {"clear_absence", true}, {"absences", false}, {"undo", true},
    {"can_undo", false}, {"copy_text", false},
};

TEST(CommandTable, EveryNameIsKnownWithItsActionsFlag) {
  // The table is checked against this list of 63, of which 38 hold the count.
  static_assert(std::size(kAllCommands) == 63);
  int actions = 0;
  std::vector<std::string> missing;
  for (const auto& known : kAllCommands) {
    actions += known.actions ? 1 : 0;
    const CommandSpec* spec = find_command(known.name);
    // Names not found are collected rather than failed at once, because three of them are allowed
    // to be absent.
    if (!spec) {
      missing.push_back(known.name);
      continue;
    }
    EXPECT_EQ(spec->takes_actions, known.actions) << known.name;
  }
  EXPECT_EQ(actions, 38);
  // Nothing in the table that the page does not know.
  for (const auto& spec : command_table()) {
    bool listed = std::any_of(std::begin(kAllCommands), std::end(kAllCommands),
                              [&](const KnownCommand& known) { return spec.name == known.name; });
    EXPECT_TRUE(listed) << spec.name;
  }
  // The window frame's three commands join the table with the desktop shell.
  for (const auto& name : missing) {
    EXPECT_TRUE(name == "prepare_settings" || name == "open_settings" || name == "close_settings") << name;
  }
  // The table size plus the absent names must make 63 again, so no name is both missing and
  // unexpected.
  EXPECT_EQ(command_table().size() + missing.size(), 63u);
}

TEST(CommandTable, NearMissesAreUnknown) {
  // Lookup is exact and case-sensitive: changed case, a suffix, spaces, a newline, a prefix and
  // empty text all find nothing.
  for (const char* name : {"Start", "START", "stop_at2", "stop ", " stop", "sto", "snapshot\n", "", "settings",
                           "tray_languag", "set_window_background_"}) {
    EXPECT_EQ(find_command(name), nullptr) << "'" << name << "'";
  }
}

class DispatcherTest : public BridgeTest {};

TEST_F(DispatcherTest, UnknownNameIsNotHandledAndNeverAnswered) {
  bool answered = false;
  // An unknown name makes invoke return false, and its callback is never called, even after
  // wait_all.
  EXPECT_FALSE(dispatcher_.invoke("Start", json::object(), [&](Answer) { answered = true; }));
  dispatcher_.wait_all();
  EXPECT_FALSE(answered);
}

TEST_F(DispatcherTest, WindowBackgroundReadsShortAndLongHexColours) {
  struct Case {
    const char* color;
    Rgb rgb;
  };
  const Case cases[] = {
      {"#FFF", {255, 255, 255}},     {"#fff", {255, 255, 255}}, {"  #ffffff \t", {255, 255, 255}},
      {"#f80", {255, 136, 0}},       {"#1a2B3c", {26, 43, 60}}, {"\u3000#000\u00a0", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Each case is checked right after its call, the platform holding a single background.
    EXPECT_TRUE(ok("set_window_background", {{"color", c.color}}).is_null()) << c.color;
    json seen = platform_.inspect()["backgrounds"];
    ASSERT_EQ(seen.size(), 1u) << c.color;
    EXPECT_EQ(seen[0], json({c.rgb.red, c.rgb.green, c.rgb.blue})) << c.color;
  }
}

TEST_F(DispatcherTest, UnreadableColourIsRefusedWithPlainTextQuotingItAsSent) {
  // Four or five digits, no hash, non-hex letters, full-width letters, empty text and accented
  // bytes are all refused. The refusal quotes the text as sent, untrimmed.
  for (const char* color : {"#ffff", "fff", "#ggg", "#ｆｆｆ", "", " #12345 ", "#éé"}) {
    EXPECT_EQ(err("set_window_background", {{"color", color}}), json(std::string("couleur illisible : ") + color));
  }
  // No refused colour reached the platform.
  EXPECT_EQ(platform_.inspect()["backgrounds"], json::array());
  // A colour that is not text at all is an argument error, still plain text.
  EXPECT_TRUE(err("set_window_background", {{"color", 12}}).is_string());
  EXPECT_TRUE(err("set_window_background", json::object()).is_string());
}

TEST_F(DispatcherTest, MainThreadCommandsAnswerBeforeInvokeReturns) {
  std::optional<Answer> answered;
  // This command runs on the calling thread, so the answer is already set when invoke returns,
  // with no wait.
  dispatcher_.invoke("request_notification_permission", json::object(), [&](Answer a) { answered = std::move(a); });
  ASSERT_TRUE(answered);
  EXPECT_TRUE(answered->ok);
  EXPECT_EQ(answered->json, "null");
  EXPECT_EQ(platform_.inspect()["notification_requests"], 1);
}

TEST_F(DispatcherTest, TrayLanguageIsEnglishOnlyForExactlyEn) {
  // Each call overwrites the flag, so "en" after "EN" switches it back to true.
  for (auto [code, english] : {std::pair{"en", true}, {"fr", false}, {"EN", false}, {"en", true}, {"", false}}) {
    ok("tray_language", {{"code", code}});
    EXPECT_EQ(dispatcher_.state().tray_english.load(), english) << code;
  }
}

TEST_F(DispatcherTest, ArgumentErrorsArePlainTextsAndLeaveTheCountAlone) {
  // Wrong types, a fraction, a value beyond the signed 64-bit range, nulls, an array given for the
  // request and a missing value are each refused.
  const std::pair<const char*, json> cases[] = {
      {"timer_extend", json::object()},
      {"timer_extend", {{"minutes", 15.0}}},
      {"timer_extend", {{"minutes", "15"}}},
      {"timer_extend", {{"minutes", nullptr}}},
      {"timer_extend", {{"minutes", 9223372036854775808ull}}},
      {"stop_at", {{"at", 1.5}}},
      {"start", json::object()},
      {"start", {{"request", nullptr}}},
      {"start", {{"request", "Relecture"}}},
      {"start", {{"request", {{"name", 12}}}}},
      {"start", {{"request", {{"at", "midi"}}}}},
      {"start", {{"request", json::array({"a", "b", "c", "d", "e", 1, 2, 3})}}},
      {"quit", {{"stop_lot", "true"}}},
      {"settings_set", {{"key", "timer_ring"}}},
  };
  for (const auto& [name, args] : cases) {
    json rejection = err(name, args);
    EXPECT_TRUE(rejection.is_string()) << name << " " << args.dump() << " -> " << rejection.dump();
    // Argument errors are raised before any work takes the in-flight count, so it stays at zero.
    EXPECT_EQ(inflight(), 0u);
  }
  // The quit call whose flag was a string never reached the platform's exit.
  EXPECT_EQ(platform_.exits(), std::vector<int>{});
}

// Argument texts as the page or the driver send them: each refusal is plain text, names the
// argument and the command where it can, quotes little, and the dispatcher goes on.
TEST_F(DispatcherTest, ArgumentTextsThatCannotBeTakenAreRefusedInPlainText) {
  // 150000 nested brackets, far beyond the 64 levels the reader accepts.
  const std::string deep = std::string(150000, '[') + std::string(150000, ']');
  const std::pair<std::string, std::string> cases[] = {
      {R"({"request":{"name":"A","at":1,"at":2}})", "invalid args `request` for command `start`: duplicate field `at`"},
      {R"({"request":[{"a":1},{"b":1,"b":2}]})", "invalid args `request` for command `start`: duplicate field `b`"},
      {R"({"request":{"name":"A"},"request":{}})", "invalid args `request` for command `start`: duplicate field `request`"},
      {R"({"request":)" + deep + "}", "arguments illisibles : plus de 64 niveaux d'imbrication"},
      {std::string(R"({"request":{"name":"A"}})") + '\0' + "x", "arguments illisibles : octet nul à la position 24"},
      {"{\"request\":{\"name\":\"\xff\"}}",
       "arguments illisibles : [json.exception.parse_error.101] parse error at line 1, column 21: syntax error while "
       "parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xef\xbf\xbd'"},
  };
  for (const auto& [text, refusal] : cases) {
    std::promise<Answer> answered;
    // invoke_json takes the raw argument text, so duplicate keys, depth, a nul byte and invalid
    // UTF-8 are all checked before parsing into JSON.
    ASSERT_TRUE(dispatcher_.invoke_json("start", text, [&](Answer a) { answered.set_value(a); }));
    Answer answer = answered.get_future().get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value(), json(refusal)) << text.substr(0, 60);
  }
  // After all those refusals the dispatcher still answers, and it reports idle.
  EXPECT_TRUE(ok("snapshot")["status"] == json({{"state", "idle"}}));
}

// A huge name is refused before any command counts its characters, and a long value a message
// quotes is quoted only in part.
TEST_F(DispatcherTest, LongTextsAreBoundedAndQuotedInPart) {
  json huge = err("start", named(std::string(1000000, 'x')));
  // The byte limit is 65536 per text, and the refusal quotes only the sizes, not the text.
  EXPECT_EQ(huge, json("invalid args `request` for command `start`: a text of 1000000 bytes, at most 65536"));
  EXPECT_EQ(err("project_create", {{"request", {{"name", "A"}, {"folders", {std::string(70000, '/')}}}}}),
            json("invalid args `request` for command `project_create`: a text of 70000 bytes, at most 65536"));

  json id = err("parent_add", {{"monday_id", std::string(60000, 'y')}});
  EXPECT_EQ(id["code"], "invalid_monday_id");
  // The 60000-byte id is quoted only in part: the message stays under 1200 bytes.
  EXPECT_LT(id["message"].get<std::string>().size(), 1200u);
  // The kept part is the first 1000 characters followed by an ellipsis and the closing words.
  EXPECT_NE(id["message"].get<std::string>().find(std::string(1000, 'y') + "… » n'est pas valide."), std::string::npos);
  EXPECT_EQ(inflight(), 0u);
}

// A lot name holding bytes that are not UTF-8, written by another program sharing the database:
// answers and refusals carry U+FFFD in their place, and the program goes on.
TEST_F(DispatcherTest, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
  {
    Db db = open();
    // The name is a blob cast to text, so it holds a byte that is not valid UTF-8.
    db.exec("INSERT INTO lots (id, project_id, name) VALUES (7, 1, CAST(X'52C3A9ff73756d65' AS TEXT))");
    // An open entry that started ten minutes ago makes this lot the one running.
    db.run("INSERT INTO entries (lot_id, start_at) VALUES (7, ?1)", now_.load() - 600);
  }
  json snapshot = ok("snapshot");
  // The bad byte is written as U+FFFD while the valid characters around it are kept, in the
  // snapshot, in the refusal message and in the stop answer.
  EXPECT_EQ(snapshot["status"]["lot"]["name"], "R\u00e9\ufffdsume");
  json refusal = err("start", named("Autre"));
  EXPECT_EQ(refusal["code"], "already_running");
  EXPECT_NE(refusal["message"].get<std::string>().find("R\u00e9\ufffdsume"), std::string::npos);
  EXPECT_EQ(ok("stop")["lot"]["name"], "R\u00e9\ufffdsume");
}

TEST_F(DispatcherTest, WriteCommandOnAnUnopenableDatabaseAnswersTheErrorAndReleasesTheCount) {
  // A database written by a newer version.
  {
    Db db = open();
    // Raising user_version makes every later command fail at the connection with db_newer.
    db.exec("PRAGMA user_version = 99");
  }
  json rejection = err("start", named("Relecture"));
  EXPECT_EQ(rejection["code"], "db_newer");
  // Failing at the connection still gives the count back.
  EXPECT_EQ(inflight(), 0u);
  EXPECT_EQ(err("stop")["code"], "db_newer");
  EXPECT_EQ(err_code("settings_set", {{"key", "timer_ring"}, {"value", "true"}}), "db_newer");
  EXPECT_EQ(inflight(), 0u);
  // No failed command reached the platform.
  EXPECT_EQ(platform_.inspect()["notification_requests"], 0);
}

TEST_F(DispatcherTest, FailingWriteReleasesTheCount) {
  EXPECT_EQ(err_code("stop"), "nothing_running");
  EXPECT_EQ(err_code("resume"), "nothing_to_resume");
  EXPECT_EQ(err_code("timer_extend", {{"minutes", 0}}), "invalid_timer");
  EXPECT_EQ(inflight(), 0u);
}

// A handler that throws something other than a domain error while it holds the count.
json throwing_write(CommandContext& ctx) {
  // The guard takes the count, and it must give it back as the exception unwinds.
  InFlightGuard guard = ctx.begin_actions();
  throw std::runtime_error("plus de mémoire");
}

TEST_F(DispatcherTest, UnexpectedFailureInsideTheWorkIsInternalAndTheCountComesBack) {
  // A spec built in the test and run with run_command, bypassing the table. Its unary plus turns
  // the lambda into a plain function pointer.
  CommandSpec spec{"broken", Runs::pool, kActions, +[](CommandContext& ctx) -> nlohmann::ordered_json {
                     throwing_write(ctx);
                     return nullptr;
                   }};
  Answer answer = run_command(dispatcher_.state(), spec, json::object());
  EXPECT_FALSE(answer.ok);
  // A non-domain exception becomes code "internal", with its what() text wrapped in the message.
  EXPECT_EQ(answer.value(), json({{"code", "internal"}, {"message", "Erreur interne : plus de mémoire."}}));
  EXPECT_EQ(inflight(), 0u);
}

TEST_F(DispatcherTest, AnAnswerHoldingBytesThatAreNotUtf8IsWrittenWithReplacementCharacters) {
  CommandSpec spec{"broken_text", Runs::pool, kReads,
                   +[](CommandContext&) -> nlohmann::ordered_json { return std::string("note \xff"); }};
  Answer answer = run_command(dispatcher_.state(), spec, json::object());
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value(), json("note \ufffd")) << answer.json;
}

TEST_F(DispatcherTest, ReadCommandsNeverTouchTheCount) {
  ok("start", named("Relecture"));
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> highest{0};
  // A second thread samples inflight() the whole time the reads run and keeps the highest value
  // seen.
  std::thread watcher([&] {
    while (!stop) highest = std::max<std::uint64_t>(highest, inflight());
  });
  for (int i = 0; i < 20; ++i) {
    ok("snapshot");
    ok("subtask_choices", {{"parent", nullptr}});
    ok("settings_snapshot", {{"scope", "values"}});
  }
  stop = true;
  watcher.join();
  // A running lot is in place, yet no read ever raised the count above zero.
  EXPECT_EQ(highest.load(), 0u);
}

}  // namespace
}  // namespace pendro::testing
