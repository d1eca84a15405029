/*
 * Drives the day-book commands through the dispatcher as JSON, the way the page sends them: manual
 * entries, edits and deletions, closing and declaring a day, past and planned pauses, absences,
 * undo and copying the summary. Each test builds its state with commands, or writes a running
 * entry straight into the database through its own connection to the same file. It moves the
 * fixture clock with set_now, then checks each answer against a refusal object or reads rows back
 * with count, span and day_report. The DayBook helpers read "HH:MM" as a Paris time on 2026-03-10,
 * so most spans fall on that one day. UndoWayOut adds start and switch helpers and builds the
 * entry facts that an undo refusal carries.
 */
#include <gtest/gtest.h>

#include <optional>

#include "book_command_fixture.h"

namespace pendro::testing {
namespace {

using nlohmann::json;

// Times given to these helpers are five-character "HH:MM" strings on 2026-03-10, or full "date
// time" strings when a test needs another day or seconds; see `at`.
class DayBook : public CommandTest {
 protected:
  // A manual entry on a free name, between two Paris times of 2026-03-10.
  std::int64_t add(const std::string& from, const std::string& to, const std::string& name = "Réunion") {
    // The add_entry answer is the new entry's id itself, not an object. An entry on a free name
    // gets a lot of that name, which day_report lists under "sans ID".
    return ok("add_entry", {{"request", {{"name", name}, {"from", at(from)}, {"to", at(to)}}}}).get<std::int64_t>();
  }
  // Entry on a task ID and subtask: the report groups it under the task ID, with one line per
  // subtask.
  std::int64_t add_task(const std::string& from, const std::string& to, const std::string& task,
                        const std::string& subtask) {
    // Same as `add`: the answer is the entry id.
    return ok("add_entry", {{"request",
                             {{"parent_monday_id", task}, {"subtask", subtask}, {"from", at(from)}, {"to", at(to)}}}})
        .get<std::int64_t>();
  }
  // An entry left running since `from`, as a start would leave it.
  std::int64_t run_since(const std::string& from, const std::string& name = "Dev") {
    // Bypasses the commands, so nothing reaches undo_log and no planned pause is settled; tests
    // rely on this to count only the rows that commands write.
    Db conn = db();
    // The conflict clause lets a second call with the same name reuse the existing lot instead of
    // failing.
    conn.run("INSERT INTO lots (project_id, name, source) VALUES (1, ?1, 'manual') ON CONFLICT DO NOTHING", name);
    // The lot is looked up by name only, so each name must be used by at most one lot in the file.
    std::int64_t lot = conn.query_int("SELECT id FROM lots WHERE name = ?1", name);
    // Leaving end_at NULL is what makes the entry running; every reader then counts it up to the
    // clock's time.
    conn.run("INSERT INTO entries (lot_id, start_at, source) VALUES (?1, ?2, 'manual')", lot, at(from));
    return conn.last_insert_rowid();
  }
  // "09:30" becomes 2026-03-10 09:30 in Paris. Any other length is passed whole to paris_at, e.g.
  // "2026-03-09 23:30" or "2026-03-10 00:00:01".
  static std::int64_t at(const std::string& hhmm) {
    return hhmm.size() == 5 ? paris_at("2026-03-10 " + hhmm) : paris_at(hhmm);
  }
  // [start, end or null] of an entry, or null when it is gone.
  json span(std::int64_t id) {
    // Opens a fresh connection each time, so it sees only what the dispatcher has committed.
    Db conn = db();
    Stmt row = conn.prepare("SELECT start_at, end_at FROM entries WHERE id = ?1");
    row.bind_all(id);
    // Gives null when the entry was deleted or merged away, e.g. swallowed whole by a pause.
    if (!row.step()) return nullptr;
    // A running entry gives [start, null].
    return json{row.int64(0), row.is_null(1) ? json(nullptr) : json(row.int64(1))};
  }
  // day_report also settles due planned pauses, so reading the status can change rows.
  std::string status() { return ok("day_report")["status"].get<std::string>(); }
};

// --- Manual entries ------------------------------------------------------------------------------

TEST_F(DayBook, ManualEntryRefusalsChangeNothing) {
  // Closed 09:00–10:00 on the lot Réunion: the first overlap case hits it.
  std::int64_t meeting = add("09:00", "10:00");
  // Running since 17:00. With the clock at 18:00, which is the "now" the in_future refusal
  // expects, it covers 17:00–18:00.
  std::int64_t running = run_since("17:00");
  // A missing span and a zero-length span give the same refusal, with these facts.
  const json reversed = {{"rule", "reversed"}};
  struct Case {
    json request;
    json refusal;
  } cases[] = {
      {{{"name", "X"}},
       refusal("empty_entry", "Une entrée doit durer au moins une seconde : la fin doit venir après le début.", reversed)},
      {{{"name", "X"}, {"from", at("11:00")}, {"to", at("11:00")}},
       refusal("empty_entry", "Une entrée doit durer au moins une seconde : la fin doit venir après le début.", reversed)},
      {{{"name", "X"}, {"from", at("17:30")}, {"to", at("18:30")}},
       refusal("in_future", "18 h 30 est dans le futur (il est 18 h 00).", {{"at", at("18:30")}, {"now", at("18:00")}})},
      // Past 2100 is brought back to 2100-01-01 and then is in the future.
      {{{"name", "X"}, {"from", at("11:00")}, {"to", 9999999999}},
       refusal("in_future", "1 h 00 est dans le futur (il est 18 h 00).", {{"at", 4102444800}, {"now", at("18:00")}})},
      {{{"name", "X"}, {"from", at("2026-03-09 23:30")}, {"to", at("2026-03-10 00:00:01")}},
       refusal("crosses_midnight", "Cette entrée traverse minuit : scinde-la en deux, une par jour.")},
      {{{"name", "X"}, {"from", at("09:30")}, {"to", at("10:30")}},
       refusal("overlap", "Chevauche 9 h 00 – 10 h 00 sur Réunion : raccourcis cette entrée ou l'autre.",
               {{"rule", "span"},
                {"entry", {{"id", meeting}, {"lot", "Réunion"}, {"start", at("09:00")}, {"end", at("10:00")}, {"open", false}}}})},
      // The running entry counts up to now.
      {{{"name", "X"}, {"from", at("16:00")}, {"to", at("17:01")}},
       refusal("overlap", "Chevauche 17 h 00 – 18 h 00 sur Dev : raccourcis cette entrée ou l'autre.",
               {{"rule", "span"},
                {"entry", {{"id", running}, {"lot", "Dev"}, {"start", at("17:00")}, {"end", at("18:00")}, {"open", true}}}})},
      {{{"from", at("11:00")}, {"to", at("12:00")}}, refusal("reference_missing", "Il faut un ID ou un nom de tâche.")},
      {{{"parent_monday_id", "T 1"}, {"from", at("11:00")}, {"to", at("12:00")}},
       refusal("invalid_monday_id",
               "L'ID s'écrit sans espace, avec des lettres, des chiffres ou . _ # : / - (40 caractères au plus) : « T 1 » "
               "n'est pas valide.")},
  };
  // Each refusal must leave the database as it was; the counts below check that.
  for (const auto& c : cases) {
    EXPECT_EQ(err("add_entry", {{"request", c.request}}), c.refusal) << c.request.dump();
  }
  // Two entries: the meeting and the running one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries"), 2);
  // Two lots, Réunion and Dev: no refused request left a lot behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM lots"), 2);
  // One undo row, for the meeting's add_entry. run_since writes none, and refused commands write
  // none.
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 1);
  // A span that ends exactly at the next midnight stays within its day.
  add("2026-03-09 23:30", "2026-03-10 00:00");
}

// Editing moves an entry's task ID and span but keeps its subtask; a move across days updates the
// stored totals of both days.
TEST_F(DayBook, EditingAnEntryKeepsItsLotProjectAndTouchesBothDays) {
  // An entry on T-1/Front; the edit below moves it to T-2 and keeps the subtask Front.
  std::int64_t id = add_task("09:00", "10:00", "T-1", "Front");
  // A Réunion entry on the previous day, for the cross-day overlap and closed-totals checks.
  std::int64_t other = add("2026-03-09 09:00", "2026-03-09 10:00");
  // The note is trimmed; only the task ID changes, so the subtask stays Front.
  ok("edit_entry", {{"id", id}, {"request", {{"parent_monday_id", "T-2"}, {"note", "  relu  "}}}});
  // The report text for 2026-03-10 now shows the entry under T-2.
  EXPECT_EQ(ok("day_report")["text"], "T-2 : Front 1 h 00");
  // An empty request checks the span and logs, and changes nothing.
  ok("edit_entry", {{"id", id}, {"request", json::object()}});
  // Two adds, the T-2 edit and the empty edit: the empty edit is logged too.
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 4);
  // Moving the entry to 09:30–10:30 on 2026-03-09 hits `other` on that day. The facts name `other`
  // with its own day's times.
  EXPECT_EQ(err("edit_entry", {{"id", id}, {"request", {{"from", at("2026-03-09 09:30")}, {"to", at("2026-03-09 10:30")}}}}),
            refusal("overlap", "Chevauche 9 h 00 – 10 h 00 sur Réunion : raccourcis cette entrée ou l'autre.",
                    {{"rule", "span"},
                     {"entry",
                      {{"id", other}, {"lot", "Réunion"}, {"start", at("2026-03-09 09:00")}, {"end", at("2026-03-09 10:00")},
                       {"open", false}}}}));
  // An unknown id is refused before the request is read.
  EXPECT_EQ(err("edit_entry", {{"id", 99}, {"request", json::object()}}),
            refusal("entry_not_found", "Aucune entrée n°99 : `pendro today` liste les numéros."));
  // A note of the wrong JSON type is rejected as a plain string, not as a {code, message} object.
  EXPECT_EQ(err("edit_entry", {{"id", id}, {"request", {{"note", 5}}}}).type(), json::value_t::string);
  // The no-break space and the ideographic space around the note are trimmed as well, so the
  // stored note is exactly 'relu'.
  ok("edit_entry", {{"id", id}, {"request", {{"note", "\u00a0relu\u3000"}}}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE note = 'relu'"), 1);

  // Moved onto a closed day: both days are touched, the undo row is filed under the old one.
  db().run("INSERT INTO days (date, status, closed_at, closed_totals) VALUES ('2026-03-09', 'closed', 1, '{}')");
  // Moved to 11:00–12:00 on 2026-03-09, which the row inserted just before marks as closed.
  ok("edit_entry", {{"id", id}, {"request", {{"from", at("2026-03-09 11:00")}, {"to", at("2026-03-09 12:00")}}}});
  // The closed day's stored totals are recomputed and now hold both the moved entry (T-2/Front,
  // 3600 s) and `other` (Réunion, 3600 s).
  EXPECT_EQ(db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-03-09'"),
            R"({"T-2":{"Front":3600},"sans ID":{"Réunion":3600}})");
  // The undo row is filed under the day the entry left, not the day it went to.
  EXPECT_EQ(db().query_opt_text("SELECT day FROM undo_log ORDER BY id DESC LIMIT 1"), "2026-03-10");
  // Deleting an entry of a closed day also rewrites that day's totals.
  ok("delete_entry", {{"id", other}});
  EXPECT_EQ(span(other), nullptr);
  // Only the moved entry is left in the totals of 2026-03-09.
  EXPECT_EQ(db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-03-09'"),
            R"({"T-2":{"Front":3600}})");
}

// A declared day goes back to to_redeclare when a span changes, and the report lists the
// per-subtask differences from the declared totals.
TEST_F(DayBook, DeclaredDayEditedThenReportedWithItsDifferences) {
  Db conn = db();
  // Rounding to 5 minutes shows in the summary: Réunion, 14:00–15:08 = 68 min, reads 1 h 10.
  conn.run("UPDATE settings SET value = '5' WHERE key = 'rounding_minutes'");
  // Front 09:00–11:14 = 8040 s, the value declared below.
  std::int64_t front = add_task("09:00", "11:14", "T-42", "Front");
  // Back 11:35–12:20 = 2700 s.
  add_task("11:35", "12:20", "T-42", "Back");
  add("14:00", "15:08", "Réunion de cadrage");
  // The day must be closed before it can be declared.
  ok("close_day", {{"stop_running", false}});
  json declared = ok("mark_declared");
  EXPECT_EQ(declared["status"], "declared");
  // declared_at is the clock's time when the day is declared.
  EXPECT_EQ(declared["declared_at"], now_.load());
  // Only the note: the day stays declared.
  ok("edit_entry", {{"id", front}, {"request", {{"note", "revue de code"}}}});
  // A note change alone does not reopen the declaration.
  EXPECT_EQ(status(), "declared");

  set_now("2026-03-10 19:00");
  // Front becomes 09:00–11:30 = 9000 s, so the declared 8040 no longer matches.
  ok("edit_entry", {{"id", front}, {"request", {{"to", at("11:30")}}}});
  json report = ok("day_report");
  EXPECT_EQ(report["status"], "to_redeclare");
  // Lines hold only task IDs: 9000 + 2700 = 11700. The free-named Réunion is not a line here.
  EXPECT_EQ(report["lines"], json::parse(R"([{"monday_id":"T-42","label":null,"subtasks":[["Front",9000],["Back",2700]],"total":11700}])"));
  // Only Front changed, so only Front is listed.
  EXPECT_EQ(report["changes"], json::parse(R"([{"monday_id":"T-42","subtask":"Front","from":8040,"to":9000}])"));
  // The total is 9000 + 2700 + 4080 = 15780 s = 263 min, which rounds to 265 min = 4 h 25. The
  // note shows after the subtask it belongs to.
  EXPECT_EQ(report["summary"],
            "Journée du mardi 10 mars 2026\n\nT-42 : 3 h 15\n  Front 2 h 30 — revue de code\n  Back 0 h 45\n"
            "Réunion de cadrage : 1 h 10\n\nTotal : 4 h 25 (arrondi à 5 min)");
  // The gap is the day's span from first start to last end, less its pauses, less the rounded
  // total: 265 min × 60 = 15900 s.
  EXPECT_EQ(report["gap"], at("15:08") - at("09:00") - report["pauses"].get<std::int64_t>() - 15900);
  // Declaring again takes the new totals: no difference left.
  ok("mark_declared");
  EXPECT_EQ(ok("day_report")["changes"], json::array());
}

// --- Closing and declaring ---------------------------------------------------------------------

TEST_F(DayBook, ClosingTodayChecksStatusEntriesAndTheRunningLot) {
  // With no entry the close is refused; the message names the day.
  EXPECT_EQ(err("close_day", {{"stop_running", true}}),
            refusal("day_empty", "Rien à clôturer le 2026-03-10 : aucune entrée."));
  // Declaring needs a closed day.
  EXPECT_EQ(err("mark_declared"),
            refusal("day_not_closed",
                    "La journée 2026-03-10 n'est pas clôturée : clôture-la d'abord (pendro close-day)."));
  // 1 h on T-7/Back, then Dev running since 16:00.
  add_task("09:00", "10:00", "T-7", "Back");
  std::int64_t running = run_since("16:00");
  // Without stop_running, a running lot blocks the close.
  EXPECT_EQ(err("close_day", {{"stop_running", false}}),
            refusal("running_lot_on_close",
                    "Un lot est en cours (Dev) : arrête-le d'abord, ou ajoute --stop pour l'arrêter et clôturer."));
  // The refused close left the running entry open.
  EXPECT_EQ(span(running), json({at("16:00"), nullptr}));
  // 18:30–18:45 is still ahead of the 18:00 clock, so this only plans a pause.
  ok("add_pause", {{"from", at("18:30")}, {"to", at("18:45")}});
  // Closing with stop ends Dev at the clock's 18:00: 16:00–18:00 = 7200 s in the totals.
  json info = ok("close_day", {{"stop_running", true}});
  EXPECT_EQ(info, json::parse(R"({"date":"2026-03-10","status":"closed","closed_at":)" + std::to_string(now_.load()) +
                              R"(,"declared_at":null,"totals":{"T-7":{"Back":3600},"sans ID":{"Dev":7200}}})"));
  EXPECT_EQ(span(running), json({at("16:00"), at("18:00")}));
  // Closing drops the planned pause that was still to come.
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 0);
  // A closed day cannot be closed again.
  EXPECT_EQ(err("close_day", {{"stop_running", false}}),
            refusal("day_not_open", "La journée 2026-03-10 est déjà clôturée."));
  // A missing stop_running is rejected as a plain string.
  EXPECT_EQ(err("close_day", json::object()).type(), json::value_t::string);
  // Declaring twice answers the same day, declared_at unchanged.
  json first = ok("mark_declared");
  set_now("2026-03-10 18:30");
  EXPECT_EQ(ok("mark_declared"), first);
}

// The closing pane's path: close with the running lot stopped while a planned break is under way,
// then read the day back. The half hour of break so far is not work.
TEST_F(DayBook, ClosingDuringAPlannedPauseStopsTheLotWhereTheBreakBegan) {
  // At 11:00, Dev runs since 09:00 and a break is planned for 12:00–13:00.
  set_now("2026-03-10 11:00");
  std::int64_t running = run_since("09:00");
  ok("add_pause", {{"from", at("12:00")}, {"to", at("13:00")}});
  // 12:30 falls inside the break.
  set_now("2026-03-10 12:30");
  // Dev ends at 12:00, where the break began: 09:00–12:00 = 10800 s, not 12600.
  json info = ok("close_day", {{"stop_running", true}});
  EXPECT_EQ(info["totals"], json::parse(R"({"sans ID":{"Dev":10800}})"));
  EXPECT_EQ(span(running), json({at("09:00"), at("12:00")}));
  // The plan is removed rather than applied.
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 0);
  json report = ok("day_report");
  EXPECT_EQ(report["status"], "closed");
  EXPECT_EQ(report["total"], 10800);
  EXPECT_EQ(report["summary"], "Journée du mardi 10 mars 2026\n\nDev : 3 h 00\n\nTotal : 3 h 00");
  set_now("2026-03-10 13:30");
  // Once closed, the total no longer follows the clock.
  EXPECT_EQ(ok("day_report")["total"], 10800);
}

// The closing pane reads, before closing, what closing will store: the lot ends where the break
// under way began. Reading it changes nothing and tells no other connection of a change.
TEST_F(DayBook, ClosingReportDuringAPlannedPauseShowsWhatClosingStores) {
  // Same set-up as the test above: Dev since 09:00, break 12:00–13:00, clock at 12:30.
  set_now("2026-03-10 11:00");
  std::int64_t running = run_since("09:00");
  ok("add_pause", {{"from", at("12:00")}, {"to", at("13:00")}});
  set_now("2026-03-10 12:30");
  // A second connection: SQLite's data_version changes for it only when another connection commits
  // a change.
  Db watcher = db();
  std::int64_t version = watcher.query_int("PRAGMA data_version");
  json closing = ok("closing_report");
  // An unchanged value shows closing_report committed nothing.
  EXPECT_EQ(watcher.query_int("PRAGMA data_version"), version);
  // The running entry is still open, and the plan below is still pending.
  EXPECT_EQ(span(running), json({at("09:00"), nullptr}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 1);
  // 09:00–12:30 = 12600 s: day_report keeps counting through the break under way.
  EXPECT_EQ(ok("day_report")["total"], 12600) << "outside the closing pane the day still counts up to now";
  EXPECT_EQ(closing["status"], "open");
  // The closing report ends the day where the break began, as closing will.
  EXPECT_EQ(closing["end"], at("12:00"));
  EXPECT_EQ(closing["total"], 10800);
  // The goal comes from the same source as in the day report.
  EXPECT_EQ(closing["goal_minutes"], ok("day_report")["goal_minutes"]);
  // Actually closing now must store exactly what closing_report showed.
  ok("close_day", {{"stop_running", true}});
  json stored = ok("day_report");
  // Each key the closing pane shows must match the closed day's report.
  for (const char* key : {"start", "end", "pauses", "total", "lines", "no_id", "lines_total", "gap", "summary"}) {
    EXPECT_EQ(closing[key], stored[key]) << key;
  }
}

// Without a break under way the closing report is the day report; a break still to come changes
// nothing, and a closed day is reported as it stands.
TEST_F(DayBook, ClosingReportWithoutABreakUnderWayIsTheDayReport) {
  // At 11:00 the break at 12:00 is still to come, so the two reports must be equal.
  set_now("2026-03-10 11:00");
  add("08:00", "08:40");
  run_since("09:00");
  ok("add_pause", {{"from", at("12:00")}, {"to", at("13:00")}});
  EXPECT_EQ(ok("closing_report"), ok("day_report"));
  // The close stops Dev at 11:00.
  ok("close_day", {{"stop_running", true}});
  // An entry started after the close: the closed day is reported as it stands, and both reports
  // agree.
  run_since("11:00", "Support");
  set_now("2026-03-10 11:30");
  EXPECT_EQ(ok("closing_report"), ok("day_report"));
}

// --- Pauses ------------------------------------------------------------------------------------

TEST_F(DayBook, PastPauseCutOutOfTheRunningEntryAndUndone) {
  // Dev runs since 14:00; the past pause below falls inside it.
  std::int64_t running = run_since("14:00");
  Db conn = db();
  // A note and an `until` time are set directly, to check what the cut keeps.
  conn.run("UPDATE entries SET note = 'suivi', until = ?1 WHERE id = ?2", at("19:00"), running);
  // 15:00–15:20 is before the 18:00 clock, so the pause is cut out at once instead of being
  // planned.
  ok("add_pause", {{"from", at("15:00")}, {"to", at("15:20")}});
  // The part before the pause is a new closed entry without note; the running one keeps its id.
  EXPECT_EQ(span(running), json({at("15:20"), nullptr}));
  // The part before the pause is a new closed entry, with no note and source 'manual'.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE start_at = " + std::to_string(at("14:00")) +
                  " AND end_at = " + std::to_string(at("15:00")) + " AND note IS NULL AND source = 'manual'"),
            1);
  // The running entry keeps its `until`.
  EXPECT_EQ(count("SELECT until FROM entries WHERE id = " + std::to_string(running)), at("19:00"));
  // can_undo names the kind of the newest undo row.
  EXPECT_EQ(ok("can_undo"), "add_pause");
  // The undo answer gives the kind and the day it was filed under.
  EXPECT_EQ(ok("undo"), json::parse(R"({"kind":"add_pause","day":"2026-03-10"})"));
  // Undo restores the start and removes the split-off part: one entry is left.
  EXPECT_EQ(span(running), json({at("14:00"), nullptr}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries"), 1);
}

TEST_F(DayBook, PastPauseAcrossTwoEntriesAndItsRefusals) {
  // Three entries: 09:00–10:30, Café 10:35–10:50 and Dev 10:55–12:00.
  std::int64_t a = add("09:00", "10:30");
  std::int64_t whole = add("10:35", "10:50", "Café");
  std::int64_t b = add("10:55", "12:00", "Dev");
  // The pause 10:00–11:00 trims the first, deletes Café, which lies wholly inside it, and starts
  // Dev at 11:00.
  ok("add_pause", {{"from", at("10:00")}, {"to", at("11:00")}});
  EXPECT_EQ(span(a), json({at("09:00"), at("10:00")}));
  EXPECT_EQ(span(whole), nullptr);
  EXPECT_EQ(span(b), json({at("11:00"), at("12:00")}));

  // Refusals are checked after the cut, so 10:10–10:50 now covers no tracked time.
  struct Case {
    json args;
    json refusal;
  } cases[] = {
      {{{"from", at("11:00")}, {"to", at("11:00")}},
       refusal("invalid_pause", "Pause invalide : la pause finit avant son début.", {{"rule", "reversed"}})},
      {{{"from", at("10:10")}, {"to", at("10:50")}},
       refusal("invalid_pause", "Pause invalide : il n'y a aucune entrée à ces heures : rien à retirer.",
               {{"rule", "untracked"}})},
      {{{"from", at("2026-03-09 23:30")}, {"to", at("00:01")}},
       refusal("crosses_midnight", "Cette entrée traverse minuit : scinde-la en deux, une par jour.")},
      {{{"from", at("19:00")}, {"to", at("18:30")}},
       refusal("invalid_pause", "Pause invalide : la pause finit avant son début.", {{"rule", "reversed"}})},
  };
  // Each refusal leaves undo_log unchanged.
  for (const auto& c : cases) EXPECT_EQ(err("add_pause", c.args), c.refusal) << c.args.dump();
  // The three adds and the one pause.
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 4);
}

// Moving the gap between two adjacent entries, then closing a gap, and undoing both newest first.
TEST_F(DayBook, GapBetweenTwoEntriesMovedAndClosed) {
  // Gaps: 10:00–10:30 between a and b, and 11:00–11:30 between b and c.
  std::int64_t a = add("09:00", "10:00");
  std::int64_t b = add("10:30", "11:00", "Dev");
  std::int64_t c = add("11:30", "12:00", "Doc");
  // The gap becomes 09:45–10:15: a ends at `from` and b starts at `to`.
  ok("edit_pause", {{"before", a}, {"after", b}, {"from", at("09:45")}, {"to", at("10:15")}});
  EXPECT_EQ(span(a), json({at("09:00"), at("09:45")}));
  EXPECT_EQ(span(b), json({at("10:15"), at("11:00")}));
  // from 09:00 would leave a with no length; the facts name a and the bound that was hit.
  EXPECT_EQ(err("edit_pause", {{"before", a}, {"after", b}, {"from", at("09:00")}, {"to", at("10:15")}}),
            refusal("empty_entry", "Une entrée doit durer au moins une seconde : la fin doit venir après le début.",
                    {{"rule", "entry_before"},
                     {"entry", {{"id", a}, {"lot", "Réunion"}, {"start", at("09:00")}, {"end", at("09:45")}, {"open", false}}},
                     {"bound", at("09:00")}}));
  // A gap that ends before it starts is refused before either entry is checked.
  EXPECT_EQ(err("edit_pause", {{"before", a}, {"after", b}, {"from", at("10:00")}, {"to", at("09:50")}}),
            refusal("invalid_pause", "Pause invalide : la pause finit avant son début.", {{"rule", "reversed"}}));
  // a and c have b between them, so they do not follow each other.
  EXPECT_EQ(err("delete_pause", {{"before", a}, {"after", c}}),
            refusal("invalid_pause", "Pause invalide : ces deux entrées ne se suivent pas dans la même journée.",
                    {{"rule", "not_adjacent"}}));
  // An unknown id is refused as entry_not_found, not as not_adjacent.
  EXPECT_EQ(err("delete_pause", {{"before", 77}, {"after", c}}),
            refusal("entry_not_found", "Aucune entrée n°77 : `pendro today` liste les numéros."));
  // Closing the gap stretches b to c's start: 10:15–11:30.
  ok("delete_pause", {{"before", b}, {"after", c}});
  EXPECT_EQ(span(b), json({at("10:15"), at("11:30")}));

  // Each undo takes back the newest change.
  EXPECT_EQ(ok("undo")["kind"], "delete_pause");
  EXPECT_EQ(span(b), json({at("10:15"), at("11:00")}));
  // Undoing the gap move restores both a and b.
  EXPECT_EQ(ok("undo")["kind"], "edit_pause");
  EXPECT_EQ(span(a), json({at("09:00"), at("10:00")}));
  EXPECT_EQ(span(b), json({at("10:30"), at("11:00")}));
}

// --- Planned pauses ----------------------------------------------------------------------------

TEST_F(DayBook, PlannedPauseAppliedOnceItsEndHasPassedOnAnOpenDay) {
  // Pauses planned while their end is ahead of the clock wait in planned_pauses. The next command
  // after their end settles them.
  set_now("2026-03-10 13:00");
  std::int64_t running = run_since("09:00");
  // Begun but not ended: still a planned pause, and nothing is cut yet.
  ok("add_pause", {{"from", at("12:30")}, {"to", at("14:30")}});
  // 14:29 overlaps the planned 12:30–14:30. The facts give the one pending plan, whose id is read
  // back with count.
  EXPECT_EQ(err("add_pause", {{"from", at("14:29")}, {"to", at("15:00")}}),
            refusal("invalid_pause", "Pause invalide : elle chevauche une pause déjà prévue.",
                    {{"rule", "planned_overlap"},
                     {"pause", {{"id", count("SELECT id FROM planned_pauses")}, {"start", at("12:30")}, {"end", at("14:30")}}}}));
  // 14:40–15:00 touches no plan and is accepted.
  ok("add_pause", {{"from", at("14:40")}, {"to", at("15:00")}});
  EXPECT_EQ(err("add_pause", {{"from", at("23:00")}, {"to", at("2026-03-11 00:01")}}),
            refusal("crosses_midnight", "Cette entrée traverse minuit : scinde-la en deux, une par jour."));
  EXPECT_EQ(span(running), json({at("09:00"), nullptr}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 2);

  // 14:31: the first plan has ended and is due.
  set_now("2026-03-10 14:31");
  // A refused command rolls back its settle step too: the due pause waits for the next one.
  EXPECT_EQ(err("add_entry", {{"request", json::object()}})["code"], "reference_missing");
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 2);
  EXPECT_EQ(span(running), json({at("09:00"), nullptr}));
  // A successful command settles the due plan.
  json report = ok("day_report");
  // The running entry now starts at 14:30.
  EXPECT_EQ(span(running), json({at("14:30"), nullptr}));
  // The day still starts at 09:00, since the part before the pause is kept.
  EXPECT_EQ(report["start"], at("09:00"));
  // 12:30–14:30 = 7200 s of pauses.
  EXPECT_EQ(report["pauses"], 7200);
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 1);
  // Once applied it cannot be cancelled, and its plan can no longer be undone.
  std::int64_t applied = 1;
  // An applied plan can no longer be cancelled.
  EXPECT_EQ(err("cancel_planned_pause", {{"id", applied}}),
            refusal("invalid_pause",
                    "Pause invalide : aucune pause prévue n°1 : elle a déjà eu lieu ou été retirée.",
                    {{"rule", "planned_gone"}}));
  // The one plan still pending is 14:40–15:00.
  std::int64_t pending = count("SELECT id FROM planned_pauses");
  ok("cancel_planned_pause", {{"id", pending}});
  // Undoing the cancel brings the plan back under the same id.
  EXPECT_EQ(ok("undo")["kind"], "cancel_planned_pause");
  EXPECT_EQ(count("SELECT id FROM planned_pauses"), pending);
  // Undoing the second plan's creation removes it.
  EXPECT_EQ(ok("undo")["kind"], "plan_pause");
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 0);
  // The next undo row is the applied plan's creation, which has changed since: refused as stale.
  EXPECT_EQ(err("undo"), refusal("undo_stale",
                                 "Cette modification a changé depuis (le chrono, ou une autre modification) : elle ne "
                                 "peut plus être annulée."));
  // The stale row is not offered again, and run_since logged nothing, so nothing is left.
  EXPECT_EQ(err("undo"), refusal("nothing_to_undo", "Rien à annuler."));
}

// Two breaks planned end to end: the first waits for the second, so that the running lot is not
// carried to where the second begins (it would then escape it); ended, the first cannot be withdrawn.
TEST_F(DayBook, TouchingPlannedPausesAreBothTakenOut) {
  // Dev runs since 09:00. Two breaks are planned: 14:00–14:30 and 14:30–15:00.
  set_now("2026-03-10 13:00");
  std::int64_t running = run_since("09:00");
  ok("add_pause", {{"from", at("14:00")}, {"to", at("14:30")}});
  ok("add_pause", {{"from", at("14:30")}, {"to", at("15:00")}});
  // The smaller id is the earlier plan.
  std::int64_t first = count("SELECT MIN(id) FROM planned_pauses");

  // At 14:31 the first plan has ended, but the running entry is still uncut, since the first waits
  // for the second.
  set_now("2026-03-10 14:31");
  EXPECT_EQ(span(running), json({at("09:00"), nullptr}));
  // Yet an ended plan cannot be withdrawn.
  EXPECT_EQ(err("cancel_planned_pause", {{"id", first}}),
            refusal("invalid_pause",
                    "Pause invalide : aucune pause prévue n°" + std::to_string(first) +
                        " : elle a déjà eu lieu ou été retirée.",
                    {{"rule", "planned_gone"}}));

  // At 15:01 both have ended and are taken out together.
  set_now("2026-03-10 15:01");
  json report = ok("day_report");
  // The running entry resumes at 15:00, the end of the second break.
  EXPECT_EQ(span(running), json({at("15:00"), nullptr}));
  // 14:00–15:00 = 3600 s of pauses.
  EXPECT_EQ(report["pauses"], 3600);
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 0);
}

// A plan falling on a day that was closed after it was made is dropped when due, with nothing cut.
TEST_F(DayBook, PlannedPauseOnAClosedDayIsDroppedWithoutEffect) {
  // The day is closed at 15:00 with 09:00–12:00 logged.
  set_now("2026-03-10 15:00");
  add("09:00", "12:00");
  ok("close_day", {{"stop_running", false}});
  // A running entry written after the close.
  std::int64_t running = run_since("14:00");
  // The plan 15:30–16:00 falls after the close.
  ok("add_pause", {{"from", at("15:30")}, {"to", at("16:00")}});
  set_now("2026-03-10 16:10");
  // The first command after the plan's end settles it.
  ok("day_report");
  // The running entry is left uncut, and no entry was added.
  EXPECT_EQ(span(running), json({at("14:00"), nullptr}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM planned_pauses"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries"), 2);
}

// --- Absences ----------------------------------------------------------------------------------

TEST_F(DayBook, AbsenceRangeSkipsThePublicHolidayButNotTheWeekend) {
  // The single absence on the 24th; the range below overwrites it.
  ok("set_absence", {{"date", "2026-12-24"}, {"kind", "recovery"}, {"minutes", 120}});
  // December 21–27: the 25th is a public holiday and is skipped; the 26th and 27th, a weekend, are
  // kept.
  ok("set_absence_range", {{"from", "2026-12-21"}, {"to", "2026-12-27"}, {"kind", "leave"}});
  json list = ok("absences", {{"from", "2026-12-20"}, {"to", "2026-12-31"}});
  // 21, 22, 23, 24, 26 and 27.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], json::parse(R"({"date":"2026-12-21","kind":"leave","minutes":null})"));
  EXPECT_EQ(list[3]["date"], "2026-12-24");
  // The 24th now holds the range's leave, with no duration.
  EXPECT_EQ(list[3]["minutes"], nullptr);
  EXPECT_EQ(list[4]["date"], "2026-12-26");
  EXPECT_EQ(list[5]["date"], "2026-12-27");
  // The whole range is one undo row, filed under its first day.
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log WHERE day = '2026-12-21' AND kind = 'absence'"), 1);
  // A range of public holidays only writes and logs nothing.
  ok("set_absence_range", {{"from", "2026-05-01"}, {"to", "2026-05-01"}, {"kind", "leave"}});
  // The set_absence and the range.
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 2);

  // Undo gives each date its previous absence back, or none.
  EXPECT_EQ(ok("undo"), json::parse(R"({"kind":"absence","day":"2026-12-21"})"));
  // The list is queried over a wider span than the range.
  EXPECT_EQ(ok("absences", {{"from", "2026-12-20"}, {"to", "2026-12-31"}}),
            json::parse(R"([{"date":"2026-12-24","kind":"recovery","minutes":120}])"));
  // Clearing the 24th writes an undo row; the undone range's row is gone, so the count stays at 2.
  ok("clear_absence", {{"date", "2026-12-24"}});
  ok("clear_absence", {{"date", "2026-12-25"}});  // nothing there: no undo row
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 2);
  // A reversed range lists nothing rather than being refused.
  EXPECT_EQ(ok("absences", {{"from", "2026-12-31"}, {"to", "2026-12-01"}}), json::array());
}

// Each refusal writes no absence and no undo row.
TEST_F(DayBook, AbsenceRefusals) {
  struct Case {
    std::string command;
    json args;
    json refusal;
  } cases[] = {
      {"set_absence", {{"date", "2026-03-10"}, {"kind", "congé"}},
       refusal("invalid_absence", "Absence invalide : le motif vaut leave, worked ou recovery ; reçu « congé ».")},
      {"set_absence", {{"date", "2026-03-10"}, {"kind", "leave"}, {"minutes", 0}},
       refusal("invalid_absence", "Absence invalide : la durée vaut de 1 à 1440 minutes ; reçu 0.")},
      {"set_absence", {{"date", "2026-03-10"}, {"kind", "leave"}, {"minutes", 1441}},
       refusal("invalid_absence", "Absence invalide : la durée vaut de 1 à 1440 minutes ; reçu 1441.")},
      {"set_absence", {{"date", "2026-03-10"}, {"kind", "worked"}, {"minutes", 60}},
       refusal("invalid_absence", "Absence invalide : un férié travaillé n'a pas de durée.")},
      {"set_absence", {{"date", "2026-02-30"}, {"kind", "leave"}},
       refusal("invalid_date",
               "« 2026-02-30 » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23.")},
      {"set_absence_range", {{"from", "2026-03-10"}, {"to", "2026-03-09"}, {"kind", "leave"}},
       refusal("invalid_absence", "Absence invalide : la plage finit avant son début.")},
      {"set_absence_range", {{"from", "2026-01-01"}, {"to", "2027-01-02"}, {"kind", "leave"}},
       refusal("invalid_absence", "Absence invalide : une plage dure au plus 366 jours.")},
  };
  // The reason is checked before anything is written.
  for (const auto& c : cases) EXPECT_EQ(err(c.command, c.args), c.refusal) << c.args.dump();
  EXPECT_EQ(count("SELECT COUNT(*) FROM absences"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM undo_log"), 0);
  // 2026-01-01 to 2027-01-01 inclusive is 366 days, the largest range accepted.
  ok("set_absence_range", {{"from", "2026-01-01"}, {"to", "2027-01-01"}, {"kind", "leave"}});
  // 366 days less the public holidays that fall in the range, counted here as 11 and 1.
  EXPECT_EQ(count("SELECT COUNT(*) FROM absences"), 365 + 1 - 11 - 1);
}

// The day's goal is the default less the absence minutes, down to 0, and 0 on a public holiday.
TEST_F(DayBook, TodaysGoalFollowsTheAbsenceAndTheHoliday) {
  // The default goal for 2026-03-10 is 420 minutes.
  EXPECT_EQ(ok("day_report")["goal_minutes"], 420);
  ok("set_absence", {{"date", "2026-03-10"}, {"kind", "leave"}, {"minutes", 240}});
  json report = ok("day_report");
  // 420 − 240 = 180.
  EXPECT_EQ(report["goal_minutes"], 180);
  EXPECT_EQ(report["off"], json::parse(R"({"kind":"leave","name":null,"minutes":240})"));
  ok("set_absence", {{"date", "2026-03-10"}, {"kind", "recovery"}, {"minutes", 480}});
  // 480 minutes exceed 420: the goal is 0, not negative.
  EXPECT_EQ(ok("day_report")["goal_minutes"], 0);
  // 2026-05-08 is a public holiday.
  set_now("2026-05-08 10:00");
  report = ok("day_report");
  EXPECT_EQ(report["goal_minutes"], 0);
  EXPECT_EQ(report["off"], json::parse(R"({"kind":"holiday","name":"Victoire 1945","minutes":null})"));
  // No entry on that day: no start and an empty summary.
  EXPECT_EQ(report["start"], nullptr);
  EXPECT_EQ(report["summary"], "");
}

// --- Undo --------------------------------------------------------------------------------------

TEST_F(DayBook, UndoOfEntriesNewestFirst) {
  // With no undo row, can_undo answers null.
  EXPECT_EQ(ok("can_undo"), nullptr);
  std::int64_t a = add("09:00", "10:00");
  std::int64_t b = add("10:00", "11:00", "Dev");
  // The edit shortens a and renames it to Doc.
  ok("edit_entry", {{"id", a}, {"request", {{"to", at("09:30")}, {"name", "Doc"}}}});
  ok("delete_entry", {{"id", b}});
  EXPECT_EQ(ok("undo")["kind"], "delete_entry");
  // Undoing the delete brings b back with its span.
  EXPECT_EQ(span(b), json({at("10:00"), at("11:00")}));
  EXPECT_EQ(ok("undo")["kind"], "edit_entry");
  EXPECT_EQ(span(a), json({at("09:00"), at("10:00")}));
  // Undoing the edit restores the span and the free name Réunion.
  EXPECT_EQ(ok("day_report")["text"], "Réunion : 1 h 00 · Dev : 1 h 00");
  EXPECT_EQ(ok("undo")["kind"], "add_entry");
  // Undoing the first add removes the entry; b is gone again.
  EXPECT_EQ(span(b), nullptr);
}

// The newest undo row is refused while its entry has changed, and the one before it is offered.
TEST_F(DayBook, UndoRefusedWhenStaleThenTakesTheChangeBefore) {
  add("09:00", "10:00");
  std::int64_t running = run_since("14:00", "Dev");
  // The pause leaves the running entry restarted at 15:20.
  ok("add_pause", {{"from", at("15:00")}, {"to", at("15:20")}});
  // Stopping the lot changes the entry the pause left running.
  db().run("UPDATE entries SET end_at = ?1 WHERE id = ?2", at("17:00"), running);
  // Undoing the pause is refused as stale.
  EXPECT_EQ(err("undo")["code"], "undo_stale");
  // The stale row is set aside: can_undo now names the add before it.
  EXPECT_EQ(ok("can_undo"), "add_entry");
  EXPECT_EQ(ok("undo")["kind"], "add_entry");
}

// A day closed since the change keeps its undo row but refuses it every time.
TEST_F(DayBook, UndoRefusedOnceTheDayWasClosedSince) {
  add("09:00", "10:00");
  // The absence is the newest undo row.
  ok("set_absence", {{"date", "2026-03-10"}, {"kind", "recovery"}, {"minutes", 30}});
  // The close is not an undoable row, so the absence stays newest.
  ok("close_day", {{"stop_running", false}});
  json closed = refusal("day_closed",
                        "Le 2026-03-10 a été clôturé ou saisi depuis : modifie-le à la main, l'annulation n'est plus "
                        "possible.");
  // It is still offered.
  EXPECT_EQ(ok("can_undo"), "absence");
  EXPECT_EQ(err("undo"), closed);
  // A second try gets the same refusal: the row is kept, unlike a stale one.
  EXPECT_EQ(err("undo"), closed);
  // The absence is untouched.
  EXPECT_EQ(count("SELECT COUNT(*) FROM absences"), 1);
}

// An undo refused over an entry started since: what the page offers from the facts, typed back as
// told, is accepted at the moment it is read.
class UndoWayOut : public DayBook {
 protected:
  // Starts (or switches to) a free name, from `from` when given, at the clock's time.
  std::int64_t begin(const std::string& command, const std::string& name, std::optional<std::string> from = {}) {
    // A free name; "at" sets a start in the past.
    json request = {{"name", name}};
    if (from) request["at"] = at(*from);
    json started = ok(command, {{"request", request}});
    // switch nests the new entry under "started"; start returns it at the top level.
    return (command == "switch" ? started["started"] : started)["entry"]["id"].get<std::int64_t>();
  }
  json met(std::int64_t id, const std::string& lot, const std::string& start, const std::string& end, bool open) {
    // Same shape as the entry facts of an overlap refusal.
    return {{"id", id}, {"lot", lot}, {"start", at(start)}, {"end", at(end)}, {"open", open}};
  }
};

TEST_F(UndoWayOut, ARunningLotLeavingTheMinutesFreeIsToldRunningAndTheEditAloneIsAccepted) {
  // Omega runs from 18:03 until the stop at 18:10:11.
  set_now("2026-03-10 18:03");
  std::int64_t omega = begin("start", "Omega");
  set_now("2026-03-10 18:10:11");
  ok("stop");
  // Trimmed to 18:09; undoing this edit would restore the end 18:10:11.
  ok("edit_entry", {{"id", omega}, {"request", {{"to", at("18:09")}}}});
  set_now("2026-03-10 18:10:20");
  // Iota starts back at 18:10:09, inside the span the undo would restore.
  std::int64_t iota = begin("start", "Iota", "2026-03-10 18:10:09");
  set_now("2026-03-10 18:10:42");
  json refused = err("undo");
  EXPECT_EQ(refused["code"], "overlap");
  // Iota is still running, so its end is the clock's time.
  EXPECT_EQ(refused["facts"]["entry"], met(iota, "Iota", "2026-03-10 18:10:09", "2026-03-10 18:10:42", true));
  // The facts also give Omega as the undo would restore it.
  EXPECT_EQ(refused["facts"]["restored"], met(omega, "Omega", "18:03", "2026-03-10 18:10:11", false));
  // The facts give the free range from the day's start to now.
  EXPECT_EQ(refused["facts"]["free"], json({{"start", at("00:00")}, {"end", at("2026-03-10 18:10:42")}}));
  // The page offers 18:03 → 18:10, which Iota, since 18:10:09, leaves free.
  ok("edit_entry", {{"id", omega}, {"request", {{"to", at("18:10")}}}});
  EXPECT_EQ(span(omega), json({at("18:03"), at("18:10")}));
}

TEST_F(UndoWayOut, OtherEntriesThanTheOneMetLeaveNoTimeFree) {
  // Alpha spans 10:00:20–11:00:40.
  set_now("2026-03-10 11:01");
  std::int64_t alpha = add("2026-03-10 10:00:20", "2026-03-10 11:00:40", "Alpha");
  add("08:00", "08:30");  // keeps Alpha's id from being handed out again, which would leave nothing to undo
  set_now("2026-03-10 11:05");
  // The delete is the undo row that the overlap below refuses.
  ok("delete_entry", {{"id", alpha}});
  // Beta covers 10:30–10:50 once Gamma takes over from 10:50.
  std::int64_t beta = begin("start", "Beta", "10:30");
  set_now("2026-03-10 11:08");
  begin("switch", "Gamma", "10:50");
  set_now("2026-03-10 11:10");
  json refused = err("undo");
  // The overlap met first is Beta, now closed at 10:50.
  EXPECT_EQ(refused["facts"]["entry"], met(beta, "Beta", "10:30", "10:50", false));
  // Gamma also covers Alpha's span, so no free range is offered.
  EXPECT_FALSE(refused["facts"].contains("free")) << refused;
  // Beta out of the way, Gamma still runs over the time Alpha took.
  ok("delete_entry", {{"id", beta}});
  // Even with Beta gone, Gamma blocks Alpha's span.
  EXPECT_EQ(err("add_entry", {{"request", {{"name", "Alpha"}, {"from", at("10:00")}, {"to", at("11:01")}}}})["code"], "overlap");
}

TEST_F(UndoWayOut, TheBreakThenTheEditOfferedAreAccepted) {
  // Rho runs 17:34–17:56 and is then trimmed to 17:40.
  set_now("2026-03-10 17:34");
  std::int64_t rho = begin("start", "Rho");
  set_now("2026-03-10 17:56");
  ok("stop");
  ok("edit_entry", {{"id", rho}, {"request", {{"to", at("17:40")}}}});
  set_now("2026-03-10 17:57");
  // Zeta starts back at 17:51, inside Rho's former span.
  std::int64_t zeta = begin("start", "Zeta", "17:51");
  set_now("2026-03-10 17:58");
  json refused = err("undo");
  // Zeta is running, so the facts end it at the clock's 17:58.
  EXPECT_EQ(refused["facts"]["entry"], met(zeta, "Zeta", "17:51", "17:58", true));
  EXPECT_EQ(refused["facts"]["free"], json({{"start", at("00:00")}, {"end", at("17:58")}}));
  // The page offers a break from 17:51 to 17:56, then Rho edited to 17:34 → 17:56.
  ok("add_pause", {{"from", at("17:51")}, {"to", at("17:56")}});
  // Rho can now be stretched back to 17:56.
  ok("edit_entry", {{"id", rho}, {"request", {{"to", at("17:56")}}}});
  EXPECT_EQ(span(rho), json({at("17:34"), at("17:56")}));
  // Zeta's running entry now starts at 17:56.
  EXPECT_EQ(count("SELECT COUNT(*) FROM entries WHERE end_at IS NULL AND start_at = " + std::to_string(at("17:56"))), 1);
}

// --- Copying a summary -------------------------------------------------------------------------

TEST_F(DayBook, SummaryCopiedToTheClipboard) {
  // 09:00–10:30 on T-42/Front gives a non-empty summary.
  add_task("09:00", "10:30", "T-42", "Front");
  std::string summary = ok("day_report")["summary"].get<std::string>();
  // A copy answers null.
  EXPECT_EQ(ok("copy_text", {{"text", summary}}), nullptr);
  // An empty text is copied too.
  EXPECT_EQ(ok("copy_text", {{"text", ""}}), nullptr);
  // The fake platform records each copied text in order.
  EXPECT_EQ(platform_.inspect()["copied"], json({summary, ""}));
  // Copies fail from here on, with this message.
  platform_.fail_copy("exit status: 1");
  // The platform's error text ends up in the message.
  EXPECT_EQ(err("copy_text", {{"text", "x"}}),
            refusal("copy_failed", "Le résumé n'a pas pu être copié : exit status: 1."));
  // A non-string text is rejected as a plain string.
  EXPECT_EQ(err("copy_text", {{"text", 3}}).type(), json::value_t::string);
}

}  // namespace
}  // namespace pendro::testing
