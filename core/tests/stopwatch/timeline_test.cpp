/*
 * Tests the commands that start, stop, check and join time entries, mostly through the French
 * message of the CoreError each refusal throws. refusal turns a call into that message, or an
 * empty string when the call succeeds, so one table of cases can hold accepted and refused inputs
 * alike. Each test fixes now through ctx and builds rows with the shared helpers; start_lot is
 * seen to cut a start before past midnights at once and to clear the paused lot.
 */
#include <gtest/gtest.h>

#include <functional>

#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/settle.h"
#include "store_rows.h"
#include "test_db.h"
#include "stopwatch/timeline.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::count_rows;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;

// Runs `f` and returns the French message of the CoreError it throws ("" when it throws none).
std::string refusal(const std::function<void()>& f) {
  // Any exception other than CoreError passes through to the test.
  try {
    f();
  } catch (const CoreError& error) {
    return error.message();
  }
  return "";
}

// Builds a start request that names its lot by name only; every other field keeps its default.
StartLotRequest named(const std::string& name) {
  StartLotRequest request;
  request.lot.name = name;
  return request;
}

class TimelineTest : public DbTest {};

// A start may go back at most 172800 s (2 days) before now, one second more being refused, and may
// not lie in the future; a countdown end must be after now and at most 86400 s (24 h) ahead.
TEST_F(TimelineTest, StartRefusesInstantsAndCountdownsOutOfRange) {
  const std::int64_t now = paris_at("2026-06-11 10:00");
  struct Case {
    std::optional<std::int64_t> at;
    std::optional<std::int64_t> until;
    std::string message;
  };
  const Case cases[] = {
      {now - 172800, std::nullopt, ""},
      {now - 172801, std::nullopt,
       "Un lancement ne peut pas remonter à plus de 2 jours (2026-06-09 9 h 59) : utilise `pendro add` pour un temps "
       "plus ancien."},
      {now + 60, std::nullopt, "10 h 01 est dans le futur (il est 10 h 00)."},
      {std::nullopt, now, "Fin de minuterie invalide : la fin (10 h 00) doit être dans le futur (il est 10 h 00)."},
      {std::nullopt, now + 86400, ""},
      {std::nullopt, now + 86401, "Fin de minuterie invalide : la fin (10 h 00) est à plus de 24 h."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Accepted cases leave a running entry, which would make the next case's start refuse as
    // already running.
    db().exec("DELETE FROM entries");
    StartLotRequest request = named("Relecture");
    request.at = c.at;
    request.until = c.until;
    EXPECT_EQ(refusal([&] { start_lot(ctx(now), request); }), c.message);
  }
  // A request holding only a subtask, with neither id nor name, is refused.
  StartLotRequest nothing;
  nothing.lot.subtask = "Front";
  db().exec("DELETE FROM entries");
  EXPECT_EQ(refusal([&] { start_lot(ctx(now), nothing); }), "Il faut un ID ou un nom de tâche.");
}

// Starting the very same request again while it runs is refused, the message names the running
// lot, and no second row is added.
TEST_F(TimelineTest, StartWhileRunningNamesTheRunningLotEvenForTheSameLot) {
  StartLotRequest request;
  request.lot.parent_monday_id = "T-1";
  start_lot(ctx(paris_at("2026-06-11 09:00")), request);
  EXPECT_EQ(refusal([&] { start_lot(ctx(paris_at("2026-06-11 09:30")), request); }),
            "Un lot est déjà en cours : Front sur T-1 depuis 9 h 00. `pendro switch` l'arrête et lance le suivant.");
  EXPECT_EQ(count_rows(db()), 1);
}

// A start at 09:00 overlaps both closed spans, 09:30 to 09:45 and 10:30 to 10:45, and the one with
// the earliest start is named; a start at 10:45, exactly at the last end, is accepted.
TEST_F(TimelineTest, StartBeforeTheEndOfClosedTimeIsAnOverlap) {
  std::int64_t lot = named_lot(db(), "Relecture");
  add_row(db(), lot, paris_at("2026-06-11 09:30"), paris_at("2026-06-11 09:45"));
  add_row(db(), lot, paris_at("2026-06-11 10:30"), paris_at("2026-06-11 10:45"));
  StartLotRequest request = named("Autre");
  request.at = paris_at("2026-06-11 09:00");  // before both: the first by start is named
  EXPECT_EQ(refusal([&] { start_lot(ctx(paris_at("2026-06-11 11:00")), request); }),
            "Chevauche 9 h 30 – 9 h 45 sur Relecture : raccourcis cette entrée ou l'autre.");
  request.at = paris_at("2026-06-11 10:45");
  EXPECT_EQ(refusal([&] { start_lot(ctx(paris_at("2026-06-11 11:00")), request); }), "");
}

// Started at 23:50 two evenings back and sent at 00:30: the start is split at each midnight at
// once, giving three rows, and the returned entry is the running piece from the last midnight. The
// workdir comes back trimmed, the source is stored on the lot as well, and the paused lot is
// cleared.
TEST_F(TimelineTest, StartBeforeMidnightsIsCutAtOnceAndClearsThePausedLot) {
  std::int64_t paused = named_lot(db(), "En pause");
  db().run("UPDATE state SET paused_lot_id = ?1", paused);
  StartLotRequest request = named("Relecture");
  request.at = paris_at("2026-06-09 23:50");
  request.workdir = "  /home/ana/code  ";
  request.source = EntrySource::claude_desktop;

  StartedLot started = start_lot(ctx(paris_at("2026-06-11 00:30")), request);

  EXPECT_EQ(count_rows(db()), 3);
  EXPECT_EQ(started.entry.start, paris_at("2026-06-11 00:00"));
  EXPECT_EQ(started.entry.end, std::nullopt);
  EXPECT_EQ(started.entry.workdir, "/home/ana/code");
  EXPECT_EQ(started.entry.source, EntrySource::claude_desktop);
  EXPECT_EQ(open_entry(db())->id, started.entry.id);
  EXPECT_EQ(started.lot.name, "Relecture");
  EXPECT_EQ(read_paused_lot(db()), std::nullopt);
  EXPECT_EQ(db().query_opt_text("SELECT source FROM lots WHERE id = ?1", started.lot.id), "claude-desktop");
}

// With no open entry the stop is refused. Stopping at the very instant of the start makes a
// zero-length entry, which is deleted and answered with only its id, lot, end and removed flag; a
// now behind the start or an explicit end in the future is refused.
TEST_F(TimelineTest, StopAtNowEndsDeletesOrRefuses) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t start = paris_at("2026-06-11 09:00");

  EXPECT_EQ(refusal([&] { stop_open_entry(ctx(start)); }), "Aucun lot en cours.");

  std::int64_t id = add_row(db(), lot, start, std::nullopt, "relu");
  db().run("UPDATE entries SET source = 'manual', workdir = '/w' WHERE id = ?1", id);
  StoppedLot same = stop_open_entry(ctx(start));
  EXPECT_EQ(same.duration, 0);
  EXPECT_EQ(same.entry.end, start);
  EXPECT_EQ(same.entry.id, id);
  EXPECT_EQ(same.entry.lot_id, lot);
  // The deleted entry is answered without what it held.
  EXPECT_EQ(same.entry.source, std::nullopt);
  EXPECT_EQ(same.entry.workdir, std::nullopt);
  EXPECT_EQ(same.entry.note, std::nullopt);
  EXPECT_FALSE(same.entry.removed);
  EXPECT_EQ(count_rows(db()), 0);

  add_row(db(), lot, start, std::nullopt);
  EXPECT_EQ(refusal([&] { stop_open_entry(ctx(start - 60)); }),
            "L'horloge est en retard sur le début du lot (9 h 00) : corrige l'heure ou utilise --at.");
  EXPECT_EQ(refusal([&] { stop_open_entry(ctx(start + 60), start + 120); }),
            "9 h 02 est dans le futur (il est 9 h 01).");
  StoppedLot stopped = stop_open_entry(ctx(start + 3600));
  EXPECT_EQ(stopped.duration, 3600);
  EXPECT_EQ(stopped.entry.end, start + 3600);
  EXPECT_EQ(stopped.lot.name, "Relecture");
}

// Stopping at 23:00 the evening before walks back over the midnight split: the piece after
// midnight is deleted, the original row ends at 23:00, 3600 s after its 22:00 start, and the
// already declared earlier day becomes to_redeclare.
TEST_F(TimelineTest, StopAtAnEarlierInstantWalksBackOverTheRun) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t yesterday = add_row(db(), lot, paris_at("2026-06-10 22:00"), std::nullopt);
  split_at_midnights(ctx(paris_at("2026-06-11 01:00")));
  testing::set_day_status(db(), "2026-06-10", "declared");
  ASSERT_EQ(count_rows(db()), 2);

  StoppedLot stopped = stop_open_entry(ctx(paris_at("2026-06-11 01:00")), paris_at("2026-06-10 23:00"));

  EXPECT_EQ(count_rows(db()), 1);
  EXPECT_EQ(stopped.entry.id, yesterday);
  EXPECT_EQ(stopped.entry.end, paris_at("2026-06-10 23:00"));
  EXPECT_EQ(stopped.duration, 3600);
  EXPECT_EQ(day_status(db(), "2026-06-10"), DayStatus::to_redeclare);
}

// Stopping exactly at the open piece's start deletes that piece and returns the earlier piece
// ending there, which keeps its full hour; nothing is left running.
TEST_F(TimelineTest, StopAtTheOpenEntrysStartKeepsTheEarlierPieceWhole) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t earlier = add_row(db(), lot, paris_at("2026-06-11 09:00"), paris_at("2026-06-11 10:00"));
  add_row(db(), lot, paris_at("2026-06-11 10:00"), std::nullopt);
  StoppedLot stopped = stop_open_entry(ctx(paris_at("2026-06-11 11:00")), paris_at("2026-06-11 10:00"));
  EXPECT_EQ(stopped.entry.id, earlier);
  EXPECT_EQ(stopped.entry.end, paris_at("2026-06-11 10:00"));
  EXPECT_EQ(stopped.duration, 3600);
  EXPECT_EQ(open_entry(db()), std::nullopt);
}

// An entry that ends before, rather than at, the open entry's start is not part of its run, so
// stopping at 08:30 finds no piece to end, is refused as empty, and both rows stay.
TEST_F(TimelineTest, StopBeforeTheStartWithNoEarlierPieceIsEmpty) {
  std::int64_t lot = named_lot(db(), "Relecture");
  add_row(db(), lot, paris_at("2026-06-11 08:00"), paris_at("2026-06-11 09:00"));  // ends before, not at, the start
  add_row(db(), lot, paris_at("2026-06-11 10:00"), std::nullopt);
  EXPECT_EQ(refusal([&] { stop_open_entry(ctx(paris_at("2026-06-11 11:00")), paris_at("2026-06-11 08:30")); }),
            "Une entrée doit durer au moins une seconde : la fin doit venir après le début.");
  EXPECT_EQ(count_rows(db()), 2);
}

// At 10:00, against a closed hour 11:00 to 12:00 the day before and an entry running since 09:00:
// touching ends are accepted and one more minute overlaps, zero length is refused, ending exactly
// at midnight is accepted but 00:01 crosses it, the running entry counts as taking time up to now,
// and an end after now is in the future.
TEST_F(TimelineTest, ManualSpansAreCheckedForLengthFutureMidnightAndOverlap) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t other = add_row(db(), lot, paris_at("2026-06-10 11:00"), paris_at("2026-06-10 12:00"));
  add_row(db(), named_lot(db(), "Ouvert"), paris_at("2026-06-11 09:00"), std::nullopt);
  const std::int64_t now = paris_at("2026-06-11 10:00");
  struct Case {
    const char* from;
    const char* to;
    std::string message;
  };
  const Case cases[] = {
      {"2026-06-10 10:00", "2026-06-10 11:00", ""},
      {"2026-06-10 10:00", "2026-06-10 11:01", "Chevauche 11 h 00 – 12 h 00 sur Relecture : raccourcis cette entrée ou l'autre."},
      {"2026-06-10 10:00", "2026-06-10 10:00", "Une entrée doit durer au moins une seconde : la fin doit venir après le début."},
      {"2026-06-10 23:00", "2026-06-11 00:00", ""},
      {"2026-06-10 23:00", "2026-06-11 00:01", "Cette entrée traverse minuit : scinde-la en deux, une par jour."},
      {"2026-06-11 08:00", "2026-06-11 09:30", "Chevauche 9 h 00 – 10 h 00 sur Ouvert : raccourcis cette entrée ou l'autre."},
      {"2026-06-11 09:30", "2026-06-11 10:30", "10 h 30 est dans le futur (il est 10 h 00)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    EXPECT_EQ(refusal([&] { check_entry_span(ctx(now), paris_at(c.from), paris_at(c.to)); }), c.message);
  }
  // The edited entry does not clash with itself.
  EXPECT_EQ(refusal([&] {
              check_entry_span(ctx(now), paris_at("2026-06-10 11:30"), paris_at("2026-06-10 12:30"), other);
            }),
            "");
}

// join_adjacent_entries accepts a and b although a removed entry lies between them, but refuses a
// pair that skips a live entry (a and c), a reversed pair, a pair on two days, and an unknown id,
// whose message gives that id.
TEST_F(TimelineTest, JoinAcceptsOnlyNeighboursOfOneDay) {
  std::int64_t lot = named_lot(db(), "Relecture");
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  std::int64_t a = add_row(db(), lot, at("09:00"), at("10:00"));
  std::int64_t removed = add_row(db(), lot, at("10:10"), at("10:20"));
  db().run("UPDATE entries SET removed = 1 WHERE id = ?1", removed);
  std::int64_t b = add_row(db(), lot, at("10:30"), at("11:00"));
  std::int64_t c = add_row(db(), lot, at("11:30"), std::nullopt);
  std::int64_t next_day = add_row(db(), lot, paris_at("2026-06-12 09:00"), paris_at("2026-06-12 10:00"));
  const std::int64_t now = paris_at("2026-06-11 12:00");

  auto joined = join_adjacent_entries(ctx(now), a, b);
  EXPECT_EQ(joined.first.id, a);
  EXPECT_EQ(joined.second.id, b);
  const std::string refused = "Pause invalide : ces deux entrées ne se suivent pas dans la même journée.";
  EXPECT_EQ(refusal([&] { join_adjacent_entries(ctx(now), a, c); }), refused);
  EXPECT_EQ(refusal([&] { join_adjacent_entries(ctx(now), b, a); }), refused);
  EXPECT_EQ(refusal([&] { join_adjacent_entries(ctx(now), c, next_day); }), refused);
  EXPECT_EQ(refusal([&] { join_adjacent_entries(ctx(now), a, 999); }),
            "Aucune entrée n°999 : `pendro today` liste les numéros.");
}

}  // namespace
}  // namespace pendro
