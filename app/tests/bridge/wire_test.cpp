// The rejection record, its debug line and the shared member writers.
#include <gtest/gtest.h>

#include "bridge/bridge_error.h"
#include "bridge/json_writers.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

TEST(BridgeErrorTest, FromCoreAndToJson) {
  // An error kind with no text of its own gets its fixed French message, naming the 5-second lock
  // wait.
  BridgeError busy = bridge_error_from_core(CoreError(ErrorKind::db_unavailable));
  EXPECT_EQ(bridge_error_to_json(busy).dump(),
            R"({"code":"db_unavailable","message":"La base est verrouillée par un autre processus depuis plus de 5 secondes : réessaie dans un instant."})");
  // An out-of-range date becomes code "internal".
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(date_out_of_range())).dump(),
            R"({"code":"internal","message":"Erreur interne : date hors limites."})");
  // The debug line escapes quotes, backslashes and newlines in the message.
  EXPECT_EQ(bridge_error_debug(BridgeError("cli_failed", "dit \"non\"\\\n")),
            R"(BridgeError { code: "cli_failed", message: "dit \"non\"\\\n" })");
  // Every control character is escaped, C1 ones included, so the record stays on one line; a
  // broken byte goes through as it is.
  EXPECT_EQ(bridge_error_debug(BridgeError("x", "a\u0085b\u2028c\x01\xFF")),
            "BridgeError { code: \"x\", message: \"a\\u{85}b\u2028c\\u{1}\xFF\" }");
}

// The facts follow the message as one member, with only what the raise site knew: the page's
// words come from them, the driver's readers of code and message see nothing change.
TEST(BridgeErrorTest, FactsFollowTheMessageWithOnlyTheMembersKnown) {
  // The facts set only rule, entry and bound, and the JSON below holds only those three members.
  CoreError overlap =
      CoreError(ErrorKind::overlap, "13 h 00 – 14 h 00 sur Delta")
          .with({.rule = "inside", .entry = MetEntry{4, "Delta", 1774526400, 1774530000, false}, .bound = 1774538166});
  // The message is rewritten around the raise-site text, and facts is written after code and
  // message.
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(overlap)).dump(),
            R"({"code":"overlap","message":"Chevauche 13 h 00 – 14 h 00 sur Delta : raccourcis cette entrée ou l'autre.",)"
            R"("facts":{"rule":"inside","entry":{"id":4,"lot":"Delta","start":1774526400,"end":1774530000,"open":false},)"
            R"("bound":1774538166}})");
  CoreError planned = CoreError(ErrorKind::invalid_pause, "elle chevauche une pause déjà prévue")
                          .with({.rule = "planned_overlap", .pause = MetPause{7, 10, 20}});
  // Pause facts are written as id, start and end.
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(planned))["facts"].dump(),
            R"({"rule":"planned_overlap","pause":{"id":7,"start":10,"end":20}})");
  // Numeric facts such as at and now appear alone when nothing else was set.
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(CoreError(ErrorKind::in_future, "a", "b").with({.at = 5, .now = 3})))["facts"]
                .dump(),
            R"({"at":5,"now":3})");
  CoreError undone = CoreError(ErrorKind::overlap, "x").with(
      {.rule = "span", .entry = MetEntry{4, "Delta", 30, 40, true}, .restored = MetEntry{2, "Gamma", 10, 35, false}, .free = FreeSpan{5, 38}});
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(undone))["facts"].dump(),
            R"({"rule":"span","entry":{"id":4,"lot":"Delta","start":30,"end":40,"open":true},)"
            R"("restored":{"id":2,"lot":"Gamma","start":10,"end":35,"open":false},"free":{"start":5,"end":38}})");
  // A message cut for its length keeps its facts.
  CoreError long_one = CoreError(ErrorKind::invalid_pause, std::string(2000, 'x')).with({.rule = "untracked"});
  // The 2000-byte message is shortened, but its facts are compared whole and are unchanged.
  EXPECT_EQ(bridge_error_from_core(long_one).facts(), (RefusalFacts{.rule = "untracked"}));
}

TEST(BridgeErrorTest, AbsenceKindIsReadExactly) {
  // Exactly three lowercase words are accepted.
  EXPECT_EQ(parse_absence_kind("leave"), AbsenceKind::leave);
  EXPECT_EQ(parse_absence_kind("worked"), AbsenceKind::worked);
  EXPECT_EQ(parse_absence_kind("recovery"), AbsenceKind::recovery);
  try {
    // Any other spelling, case included, throws BridgeError invalid_absence, and the message
    // quotes what was received.
    parse_absence_kind("Leave");
    FAIL();
  } catch (const BridgeError& e) {
    EXPECT_EQ(e.code(), "invalid_absence");
    EXPECT_EQ(e.message(), "Absence invalide : le motif vaut leave, worked ou recovery ; reçu « Leave ».");
  }
}

TEST(JsonWriters, MembersInTheirOrderAndEmptyListsAsArrays) {
  WireJson object = WireJson::object();
  // An empty DayKind writes off as null. Each later call overwrites the same member instead of
  // adding one.
  json_field_off(object, DayKind{});
  EXPECT_EQ(object.dump(), R"({"off":null})");
  // Absent name or minutes are written as null, not left out.
  json_field_off(object, DayKind{OffDay{OffKind::holiday, "Ascension", std::nullopt}});
  EXPECT_EQ(object.dump(), R"({"off":{"kind":"holiday","name":"Ascension","minutes":null}})");
  json_field_off(object, DayKind{OffDay{OffKind::leave, std::nullopt, 120}});
  EXPECT_EQ(object.dump(), R"({"off":{"kind":"leave","name":null,"minutes":120}})");

  WireJson lines = WireJson::object();
  // Subtask pairs are written as two-element arrays.
  json_field_lines(lines, {ReportLine{"1234", std::nullopt, {{"Front", 900}}, 900}});
  EXPECT_EQ(lines.dump(), R"({"lines":[{"monday_id":"1234","label":null,"subtasks":[["Front",900]],"total":900}]})");

  WireJson empty = WireJson::object();
  // Empty lists are still written as [] and never as null.
  json_field_strings(empty, "folders", {});
  json_field_pairs(empty, "subtasks", {});
  json_field_lines(empty, {});
  EXPECT_EQ(empty.dump(), R"({"folders":[],"subtasks":[],"lines":[]})");

  WireJson lot = WireJson::object();
  // Quotes in the label are escaped, and the two absent fields are null.
  json_field_lot(lot, LotDetails{7, "1234", "Refonte \"v2\"", "Back", std::nullopt, std::nullopt, 3});
  EXPECT_EQ(lot.dump(),
            R"({"lot":{"id":7,"parent_monday_id":"1234","parent_label":"Refonte \"v2\"","subtask":"Back","subtask_monday_id":null,"name":null,"parent_color":3}})");

  Entry entry{.id = 1, .lot_id = 7, .start = 100, .end = std::nullopt, .removed = false, .note = std::nullopt,
              .source = std::nullopt, .workdir = "/src"};
  EXPECT_EQ(entry_json(entry).dump(),
            R"({"id":1,"lot_id":7,"start":100,"end":null,"removed":false,"note":null,"source":null,"workdir":"/src"})");
  // The claude_code source is written with a hyphen.
  entry.source = EntrySource::claude_code;
  EXPECT_EQ(entry_json(entry)["source"], "claude-code");
}

}  // namespace
}  // namespace pendro::testing
