// The stopwatch's commands through the dispatcher: starts, switches and stops (also across
// midnight), pause and resume with the countdown, the timer commands, and two writers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "bridge_fixture.h"

namespace pendro::testing {
namespace {

using nlohmann::json;

// Adds to the bridge fixture a helper that reads a row count straight from the database, so tests
// can check what was stored and not only what the dispatcher answered.
class LotCommandsTest : public BridgeTest {
 protected:
  // Opens its own connection for each call, so every count sees only what the commands have
  // committed; the query must yield a single integer.
  std::int64_t count(const char* sql) {
    Db db = open();
    return db.query_int(sql);
  }
};

// A start answers both the lot and the new entry, which is open with a null end and marked manual.
// A second start while one runs is refused, and so is a request with neither a name nor a task ID.
TEST_F(LotCommandsTest, StartAnswersTheLotAndItsOpenEntry) {
  set_now("2026-05-12 09:00");
  json started = ok("start", {{"request", {{"parent_monday_id", "1234"}, {"parent_label", "Refonte"}, {"subtask", "Back"}}}});
  EXPECT_EQ(started["lot"]["parent_monday_id"], "1234");
  EXPECT_EQ(started["lot"]["subtask"], "Back");
  EXPECT_EQ(started["entry"]["start"], paris_at("2026-05-12 09:00"));
  EXPECT_TRUE(started["entry"]["end"].is_null());
  EXPECT_EQ(started["entry"]["source"], "manual");
  // Members in the order the page reads them.
  Answer raw = call("snapshot");
  // The raw JSON text is searched instead of the parsed object, because only the text keeps member
  // order; the match stops at parent_color since its value isn't fixed by this request.
  EXPECT_NE(raw.json.find(R"("lot":{"id":1,"parent_monday_id":"1234","parent_label":"Refonte","subtask":"Back","subtask_monday_id":null,"name":null,"parent_color":)"),
            std::string::npos)
      << raw.json;
  EXPECT_EQ(err_code("start", named("Autre")), "already_running");
  EXPECT_EQ(err_code("start", {{"request", json::object()}}), "reference_missing");
}

// Started at 23:00 on 12 May and switched at 00:30 on 13 May, the stopped piece runs 00:00 to
// 00:30, 1800 seconds, and the 23:00 to 24:00 part stays stored as its own entry.
TEST_F(LotCommandsTest, StartSwitchAndStopAcrossMidnight) {
  set_now("2026-05-12 23:00");
  ok("start", named("Relecture"));
  set_now("2026-05-13 00:30");
  json switched = ok("switch", named("Maquette"));
  // The running entry was cut at midnight by the settle step: the stopped piece is today's.
  EXPECT_EQ(switched["stopped"]["entry"]["start"], paris_at("2026-05-13 00:00"));
  EXPECT_EQ(switched["stopped"]["entry"]["end"], paris_at("2026-05-13 00:30"));
  EXPECT_EQ(switched["stopped"]["duration"], 1800);
  EXPECT_EQ(switched["started"]["lot"]["name"], "Maquette");
  EXPECT_EQ(switched["started"]["entry"]["start"], paris_at("2026-05-13 00:30"));

  // Left running from 00:30 on 13 May to 01:00 on 14 May, the entry is split again at the 14 May
  // midnight, and the stop answers only the last piece: 00:00 to 01:00, 3600 seconds.
  set_now("2026-05-14 01:00");
  json stopped = ok("stop");
  EXPECT_EQ(stopped["entry"]["start"], paris_at("2026-05-14 00:00"));
  EXPECT_EQ(stopped["duration"], 3600);
  // No entry crosses a local midnight.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), 0);
  json today = ok("snapshot")["today"];
  EXPECT_EQ(today["date"], "2026-05-14");
  // Today's total counts only the 14 May piece, 3600 seconds.
  EXPECT_EQ(today["total"], 3600);
  EXPECT_EQ(ok("snapshot")["status"], json({{"state", "idle"}}));
}

// With nothing running, switch acts as a start and answers a null "stopped". After a pause it also
// starts fresh and clears the paused lot from the state row, so nothing is left to resume.
TEST_F(LotCommandsTest, SwitchWhileIdleOrPausedStartsWithNothingStopped) {
  json first = ok("switch", named("Relecture"));
  EXPECT_TRUE(first["stopped"].is_null());
  set_now("2026-05-12 09:30");
  ok("pause");
  set_now("2026-05-12 09:40");
  json second = ok("switch", named("Maquette"));
  EXPECT_TRUE(second["stopped"].is_null());
  EXPECT_EQ(count("SELECT COUNT(*) FROM state WHERE paused_lot_id IS NOT NULL"), 0);
}

// Switching to the lot already running is refused as same_lot, and the counts taken beforehand
// show the refused request created no parent and no lot.
TEST_F(LotCommandsTest, SwitchToTheRunningLotFailsAndLeavesNothingBehind) {
  ok("start", {{"request", {{"parent_monday_id", "1234"}}}});
  std::int64_t parents = count("SELECT COUNT(*) FROM parents");
  std::int64_t lots = count("SELECT COUNT(*) FROM lots");
  set_now("2026-05-12 09:10");
  json rejection = err("switch", {{"request", {{"parent_monday_id", "1234"}}}});
  EXPECT_EQ(rejection["code"], "same_lot");
  EXPECT_EQ(count("SELECT COUNT(*) FROM parents"), parents);
  EXPECT_EQ(count("SELECT COUNT(*) FROM lots"), lots);
  // A start that fails after the stop (countdown end in the past) keeps the running entry running.
  EXPECT_EQ(err_code("switch", {{"request", {{"name", "Autre"}, {"until", paris_at("2026-05-12 08:00")}}}}),
            "invalid_timer");
  // The failed switch is undone as a whole: the status is still running and exactly one entry is
  // open, the one that ran before.
  EXPECT_EQ(ok("snapshot")["status"]["state"], "running");
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), 1);
}

// The "at" instant both closes the running entry and opens the new one, so 09:45 given at 10:00
// leaves neither a gap nor an overlap between them.
TEST_F(LotCommandsTest, SwitchWithAnInstantStopsAndStartsThere) {
  ok("start", named("Relecture"));
  set_now("2026-05-12 10:00");
  json switched = ok("switch", {{"request", {{"name", "Maquette"}, {"at", paris_at("2026-05-12 09:45")}}}});
  EXPECT_EQ(switched["stopped"]["entry"]["end"], paris_at("2026-05-12 09:45"));
  EXPECT_EQ(switched["started"]["entry"]["start"], paris_at("2026-05-12 09:45"));
}

// The request may come as an array, here with the name in the third slot and the first two null;
// unknown members such as "note" are ignored, not refused.
TEST_F(LotCommandsTest, RequestAsAnArrayAndWithUnknownMembers) {
  json started = ok("start", {{"request", json::array({nullptr, nullptr, "Relecture"})}});
  EXPECT_EQ(started["lot"]["name"], "Relecture");
  set_now("2026-05-12 09:05");
  ok("stop");
  EXPECT_EQ(ok("start", {{"request", {{"name", "Relecture"}, {"note", "ignorée"}}}})["lot"]["name"], "Relecture");
}

// 08:00 falls before the 09:00 start and -5 falls before it too, so both give empty_entry; 11:00
// is past the 10:00 clock, giving in_future. None of these refusals stops the entry.
TEST_F(LotCommandsTest, StopAtBeforeTheStartAndInTheFuture) {
  set_now("2026-05-12 09:00");
  ok("start", named("Relecture"));
  set_now("2026-05-12 10:00");
  EXPECT_EQ(err_code("stop_at", {{"at", paris_at("2026-05-12 08:00")}}), "empty_entry");
  EXPECT_EQ(err_code("stop_at", {{"at", -5}}), "empty_entry");
  EXPECT_EQ(err_code("stop_at", {{"at", paris_at("2026-05-12 11:00")}}), "in_future");
  EXPECT_EQ(ok("snapshot")["status"]["state"], "running");
  // 09:00 to 09:30 gives 1800 seconds, and a second stop_at then finds nothing running.
  json stopped = ok("stop_at", {{"at", paris_at("2026-05-12 09:30")}});
  EXPECT_EQ(stopped["duration"], 1800);
  EXPECT_EQ(err_code("stop_at", {{"at", paris_at("2026-05-12 09:30")}}), "nothing_running");
}

// With a countdown to 09:30 and a pause at 09:20, 1200 seconds are worked and 600 remain, kept
// through the pause. Resuming at 10:20 sets the new end to 10:20 plus 600 seconds, 10:30.
TEST_F(LotCommandsTest, PauseAndResumeKeepTheCountdownsRemainingTime) {
  set_now("2026-05-12 09:00");
  ok("start", {{"request", {{"name", "Relecture"}, {"until", paris_at("2026-05-12 09:30")}}}});
  set_now("2026-05-12 09:20");
  json paused = ok("pause");
  EXPECT_EQ(paused["duration"], 1200);
  json status = ok("snapshot")["status"];
  EXPECT_EQ(status["state"], "paused");
  EXPECT_EQ(status["remaining"], 600);
  // While paused no entry is open, so pause and timer_extend both report nothing_running.
  EXPECT_EQ(err_code("pause"), "nothing_running");
  EXPECT_EQ(err_code("timer_extend", {{"minutes", 5}}), "nothing_running");

  set_now("2026-05-12 10:20");
  json resumed = ok("resume");
  EXPECT_EQ(resumed["entry"]["start"], paris_at("2026-05-12 10:20"));
  EXPECT_EQ(resumed["lot"]["name"], "Relecture");
  status = ok("snapshot")["status"];
  EXPECT_EQ(status["state"], "running");
  EXPECT_EQ(status["until"], paris_at("2026-05-12 10:30"));
  // The resumed entry is the only open one and has not rung yet, so the carried-over countdown can
  // ring again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE end_at IS NULL AND ring_sent_at IS NULL"), 1);
  EXPECT_EQ(err_code("resume"), "nothing_to_resume");
}

// The countdown ended at 09:10, before the 09:20 pause, so nothing remains and the resumed entry
// has no end time.
TEST_F(LotCommandsTest, ResumeAfterTheCountdownRanOutHasNoCountdown) {
  ok("start", {{"request", {{"name", "Relecture"}, {"until", paris_at("2026-05-12 09:10")}}}});
  set_now("2026-05-12 09:20");
  ok("pause");
  EXPECT_TRUE(ok("snapshot")["status"]["remaining"].is_null());
  set_now("2026-05-12 09:30");
  ok("resume");
  EXPECT_TRUE(ok("snapshot")["status"]["until"].is_null());
}

// Stopping while paused adds no time for the pause. The answer is the entry closed at the pause,
// 09:00 to 09:40, 2400 seconds, and the 11:00 clock time of the stop is not used.
TEST_F(LotCommandsTest, StopWhilePausedEndsThePauseWithTheLastEntry) {
  ok("start", named("Relecture"));
  set_now("2026-05-12 09:40");
  ok("pause");
  set_now("2026-05-12 11:00");
  json stopped = ok("stop");
  EXPECT_EQ(stopped["entry"]["end"], paris_at("2026-05-12 09:40"));
  EXPECT_EQ(stopped["duration"], 2400);
  EXPECT_EQ(ok("snapshot")["status"], json({{"state", "idle"}}));
}

// Extending or clearing needs a countdown, so after a start without "until" both give no_timer.
TEST_F(LotCommandsTest, TimerExtendAndClear) {
  ok("start", named("Relecture"));
  EXPECT_EQ(err_code("timer_extend", {{"minutes", 15}}), "no_timer");
  EXPECT_EQ(err_code("timer_clear"), "no_timer");
  set_now("2026-05-12 09:05");
  ok("stop");
  ok("start", {{"request", {{"name", "Relecture"}, {"until", paris_at("2026-05-12 09:30")}}}});

  // An extension must be from 1 to 1440 minutes; 0, -5 and 1441 each fall outside, and the message
  // echoes the value received.
  for (std::int64_t minutes : {0, -5, 1441}) {
    json rejection = err("timer_extend", {{"minutes", minutes}});
    EXPECT_EQ(rejection["code"], "invalid_timer");
    EXPECT_EQ(rejection["message"],
              "Fin de minuterie invalide : la prolongation vaut de 1 à 1440 minutes (reçu " + std::to_string(minutes) + ").");
  }
  set_now("2026-05-12 09:25");  // 5 minutes left: pushed back from the old end
  EXPECT_EQ(ok("timer_extend", {{"minutes", 15}}), json(paris_at("2026-05-12 09:45")));
  set_now("2026-05-12 09:55");  // ended 10 minutes ago: counted from now
  EXPECT_EQ(ok("timer_extend", {{"minutes", 15}}), json(paris_at("2026-05-12 10:10")));
  // Clearing answers null and removes the end from the status.
  EXPECT_TRUE(ok("timer_clear").is_null());
  EXPECT_TRUE(ok("snapshot")["status"]["until"].is_null());
}

// HOME feeds the snapshot's home member; once it is unset, the member is an empty string rather
// than missing.
TEST_F(LotCommandsTest, SnapshotWhenIdleWithNothingToday) {
  ::setenv("HOME", "/home/marie", 1);
  json snapshot = ok("snapshot");
  EXPECT_EQ(snapshot["status"], json({{"state", "idle"}}));
  EXPECT_EQ(snapshot["today"]["date"], "2026-05-12");
  EXPECT_TRUE(snapshot["today"]["start"].is_null());
  EXPECT_TRUE(snapshot["today"]["end"].is_null());
  EXPECT_EQ(snapshot["today"]["total"], 0);
  EXPECT_EQ(snapshot["today"]["entries"], json::array());
  EXPECT_EQ(snapshot["choices"]["own"], json::array());
  // server_time equals the fixture's current clock.
  EXPECT_EQ(snapshot["server_time"], now_.load());
  EXPECT_EQ(snapshot["home"], "/home/marie");
  ::unsetenv("HOME");
  EXPECT_EQ(ok("snapshot")["home"], "");
  // Parsed as ordered_json so the keys come out in the order the answer writes them, which plain
  // json would sort.
  auto ordered = nlohmann::ordered_json::parse(call("snapshot").json);
  std::vector<std::string> keys;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "today", "recent", "choices", "pinned", "server_time", "home"}));
  keys.clear();
  for (auto it = ordered["today"].begin(); it != ordered["today"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"date", "status", "entries", "start", "end", "pauses", "pause_spans",
                                            "planned_pauses", "total"}));
}

// Each of the ten rounds sends two starts at once through the dispatcher. Each callback fills its
// own promise, and the test waits on both futures before checking.
TEST_F(LotCommandsTest, TwoWritersRacingBothAnswerAndNothingIsCorrupted) {
  for (int round = 0; round < 10; ++round) {
    std::promise<Answer> a, b;
    dispatcher_.invoke("start", named("A"), [&](Answer x) { a.set_value(x); });
    dispatcher_.invoke("start", named("B"), [&](Answer x) { b.set_value(x); });
    Answer first = a.get_future().get();
    Answer second = b.get_future().get();
    // Exactly one starts; the other finds it running (or, at worst, the database busy).
    EXPECT_NE(first.ok, second.ok) << first.json << " / " << second.json;
    // The loser is whichever answer failed; its code says either that the other start got there
    // first or that the database stayed locked.
    const Answer& loser = first.ok ? second : first;
    std::string code = loser.value()["code"];
    EXPECT_TRUE(code == "already_running" || code == "db_unavailable") << loser.json;
    // One entry is open whatever the order. The clock then moves a minute and the winner is
    // stopped, so the next round begins idle.
    EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), 1);
    set_now(now_ + 60);
    ok("stop");
  }
  // No command is left pending in the dispatcher, and SQLite's integrity check still reports ok
  // after all the rounds.
  EXPECT_EQ(inflight(), 0u);
  Db db = open();
  EXPECT_EQ(db.query_opt_text("PRAGMA integrity_check"), "ok");
}

// A second connection takes the write lock with BEGIN IMMEDIATE and holds it through the start,
// which waits past its busy timeout and fails with db_unavailable; after the rollback the same
// start succeeds.
TEST_F(LotCommandsTest, WriterBlockedBeyondTheBusyTimeoutGetsDbUnavailable) {
  Db holder = open();
  holder.exec("BEGIN IMMEDIATE");
  json rejection = err("start", named("Relecture"));
  holder.exec("ROLLBACK");
  EXPECT_EQ(rejection["code"], "db_unavailable");
  EXPECT_EQ(inflight(), 0u);
  ok("start", named("Relecture"));
}

// A snapshot only reads, yet the midnight split it settles is stored: there are two rows
// afterwards, and the closed one ends at 00:00 on 13 May.
TEST_F(LotCommandsTest, AReadCommandCommitsTheMidnightSplitItSettled) {
  set_now("2026-05-12 23:00");
  ok("start", named("Relecture"));
  set_now("2026-05-13 08:00");
  json status = ok("snapshot")["status"];
  EXPECT_EQ(status["since"], paris_at("2026-05-13 00:00"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries"), 2);
  Db db = open();
  EXPECT_EQ(db.query_int("SELECT end_at FROM entries WHERE end_at IS NOT NULL"), paris_at("2026-05-13 00:00"));
}

// The lots as the start form, the switch form and the add-entry dialog send them, with the subtask
// the page promises for each: none for a free name with nothing picked, the picked chip, and the
// main subtask for a task ID with nothing typed. Snapshot and day report must show just that.
TEST_F(LotCommandsTest, ALotGetsTheSubtaskThePagePromises) {
  // The main subtask name is read from subtask_choices rather than written into the test.
  const std::string main = ok("subtask_choices", {{"parent", nullptr}})["main"].get<std::string>();
  const auto free = [](const json& subtask) {
    return json{{"parent_monday_id", nullptr}, {"parent_label", nullptr}, {"name", "Réunion client"}, {"subtask", subtask}};
  };
  const json by_id = {{"parent_monday_id", "4821909999"}, {"parent_label", nullptr}, {"name", nullptr}, {"subtask", nullptr}};
  // Each case pairs a request with the subtask its lot should get: none for a bare name, the
  // picked chip, and the main subtask for a task ID alone.
  const std::vector<std::pair<json, json>> cases = {{free(nullptr), nullptr}, {free("Back"), "Back"}, {by_id, main}};
  const auto expect_lot = [](const json& lot, const json& request, const json& subtask) {
    EXPECT_EQ(lot["parent_monday_id"], request["parent_monday_id"]) << lot;
    EXPECT_EQ(lot["name"], request["name"]) << lot;
    EXPECT_EQ(lot["subtask"], subtask) << lot;
  };

  set_now("2026-05-12 09:00");
  // Each case goes through start, then switch, then add_entry, each piece lasting 600 seconds, so
  // every path is held to the same expected lot.
  for (const auto& [request, subtask] : cases) {
    ok("start", {{"request", request}});
    expect_lot(ok("snapshot")["status"]["lot"], request, subtask);
    set_now(now_ + 600);
    ok("stop");
  }
  ok("start", named("Relecture"));
  for (const auto& [request, subtask] : cases) {
    set_now(now_ + 600);
    ok("switch", {{"request", request}});
    expect_lot(ok("snapshot")["status"]["lot"], request, subtask);
  }
  set_now(now_ + 600);
  ok("stop");

  set_now("2026-05-12 18:00");
  // Added entries run from 06:00 in 600-second steps, so they end by 06:30 and stay clear of the
  // work that began at 09:00.
  std::int64_t from = paris_at("2026-05-12 06:00");
  for (const auto& [request, subtask] : cases) {
    json entry = request;
    entry["from"] = from;
    entry["to"] = from + 600;
    // add_entry answers the new entry's ID, which is used to find it among today's entries.
    std::int64_t id = ok("add_entry", {{"request", entry}}).get<std::int64_t>();
    from += 600;
    const json entries = ok("snapshot")["today"]["entries"];
    auto added = std::find_if(entries.begin(), entries.end(), [&](const json& e) { return e["id"] == id; });
    ASSERT_NE(added, entries.end()) << entries;
    expect_lot((*added)["lot"], request, subtask);
  }
  json report = ok("day_report");
  EXPECT_EQ(report["lines"][0]["monday_id"], "4821909999");
  // The task ID was booked three times, by start, switch and add_entry, at 600 seconds each, so
  // the report has one line with the main subtask at 1800 seconds.
  EXPECT_EQ(report["lines"][0]["subtasks"], json::array({json::array({main, 1800})})) << report["lines"];
  // The free name has no task ID, so it is listed under no_id.
  EXPECT_EQ(report["no_id"][0]["name"], "Réunion client") << report["no_id"];
}

// With no parent, the own choices are empty while main is a string and base is not empty; a number
// as the parent is refused with an error that is a plain string.
TEST_F(LotCommandsTest, SubtaskChoicesForNoParent) {
  json choices = ok("subtask_choices", {{"parent", nullptr}});
  EXPECT_TRUE(choices["main"].is_string());
  EXPECT_FALSE(choices["base"].empty());
  EXPECT_EQ(choices["own"], json::array());
  EXPECT_TRUE(err("subtask_choices", {{"parent", 12}}).is_string());
}

}  // namespace
}  // namespace pendro::testing
