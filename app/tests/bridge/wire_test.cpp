// The rejection record, its debug line, the shared member writers and the autostart entry.
#include <gtest/gtest.h>

#include <fstream>

#include "services/autostart.h"
#include "bridge/bridge_error.h"
#include "bridge/json_writers.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

TEST(BridgeErrorTest, FromCoreAndToJson) {
  BridgeError busy = bridge_error_from_core(CoreError(ErrorKind::db_unavailable));
  EXPECT_EQ(bridge_error_to_json(busy).dump(),
            R"({"code":"db_unavailable","message":"La base est verrouillée par un autre processus depuis plus de 5 secondes : réessaie dans un instant."})");
  EXPECT_EQ(bridge_error_to_json(bridge_error_from_core(date_out_of_range())).dump(),
            R"({"code":"internal","message":"Erreur interne : date hors limites."})");
  EXPECT_EQ(bridge_error_debug(BridgeError("cli_failed", "dit \"non\"\\\n")),
            R"(BridgeError { code: "cli_failed", message: "dit \"non\"\\\n" })");
  // Every control character is escaped, C1 ones included, so the record stays on one line; a
  // broken byte goes through as it is.
  EXPECT_EQ(bridge_error_debug(BridgeError("x", "a\u0085b\u2028c\x01\xFF")),
            "BridgeError { code: \"x\", message: \"a\\u{85}b\u2028c\\u{1}\xFF\" }");
}

TEST(BridgeErrorTest, AbsenceKindIsReadExactly) {
  EXPECT_EQ(parse_absence_kind("leave"), AbsenceKind::leave);
  EXPECT_EQ(parse_absence_kind("worked"), AbsenceKind::worked);
  EXPECT_EQ(parse_absence_kind("recovery"), AbsenceKind::recovery);
  try {
    parse_absence_kind("Leave");
    FAIL();
  } catch (const BridgeError& e) {
    EXPECT_EQ(e.code(), "invalid_absence");
    EXPECT_EQ(e.message(), "Absence invalide : le motif vaut leave, worked ou recovery ; reçu « Leave ».");
  }
}

TEST(JsonWriters, MembersInTheirOrderAndEmptyListsAsArrays) {
  WireJson object = WireJson::object();
  json_field_off(object, DayKind{});
  EXPECT_EQ(object.dump(), R"({"off":null})");
  json_field_off(object, DayKind{OffDay{OffKind::holiday, "Ascension", std::nullopt}});
  EXPECT_EQ(object.dump(), R"({"off":{"kind":"holiday","name":"Ascension","minutes":null}})");
  json_field_off(object, DayKind{OffDay{OffKind::leave, std::nullopt, 120}});
  EXPECT_EQ(object.dump(), R"({"off":{"kind":"leave","name":null,"minutes":120}})");

  WireJson lines = WireJson::object();
  json_field_lines(lines, {ReportLine{"1234", std::nullopt, {{"Front", 900}}, 900}});
  EXPECT_EQ(lines.dump(), R"({"lines":[{"monday_id":"1234","label":null,"subtasks":[["Front",900]],"total":900}]})");

  WireJson empty = WireJson::object();
  json_field_strings(empty, "folders", {});
  json_field_pairs(empty, "subtasks", {});
  json_field_lines(empty, {});
  EXPECT_EQ(empty.dump(), R"({"folders":[],"subtasks":[],"lines":[]})");

  WireJson lot = WireJson::object();
  json_field_lot(lot, LotDetails{7, "1234", "Refonte \"v2\"", "Back", std::nullopt, std::nullopt, 3});
  EXPECT_EQ(lot.dump(),
            R"({"lot":{"id":7,"parent_monday_id":"1234","parent_label":"Refonte \"v2\"","subtask":"Back","subtask_monday_id":null,"name":null,"parent_color":3}})");

  Entry entry{.id = 1, .lot_id = 7, .start = 100, .end = std::nullopt, .removed = false, .note = std::nullopt,
              .source = std::nullopt, .workdir = "/src"};
  EXPECT_EQ(entry_json(entry).dump(),
            R"({"id":1,"lot_id":7,"start":100,"end":null,"removed":false,"note":null,"source":null,"workdir":"/src"})");
  entry.source = EntrySource::claude_code;
  EXPECT_EQ(entry_json(entry)["source"], "claude-code");
}

TEST(Autostart, EntryIsWrittenReadAndRemoved) {
  TempDir dir;
  XdgAutostart autostart(dir.path() / "autostart", "/opt/Pendro $1/pendro");
  EXPECT_FALSE(autostart.enabled());
  EXPECT_EQ(autostart.set_enabled(false), std::nullopt);  // already off
  EXPECT_EQ(autostart.set_enabled(true), std::nullopt);
  EXPECT_TRUE(autostart.enabled());
  std::ifstream file(autostart.entry_path());
  std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=\"/opt/Pendro \\\\$1/pendro\"\n"), std::string::npos) << text;
  EXPECT_EQ(autostart.set_enabled(false), std::nullopt);
  EXPECT_FALSE(autostart.enabled());
  EXPECT_FALSE(std::filesystem::exists(autostart.entry_path()));

  // Whatever a folder's name holds, the line names that program and stays one line, written as
  // the install script writes the menu entry's.
  const std::pair<std::string, std::string> paths[] = {
      {"/opt/R&D \"q\" \\ $x `b` 50%/pendro", R"("/opt/R&D \\"q\\" \\\\ \\$x \\`b\\` 50%%/pendro")"},
      {"/opt/new\nline\ttab\r/pendro", R"("/opt/new\nline\ttab\r/pendro")"},
  };
  for (const auto& [path, exec] : paths) EXPECT_EQ(desktop_exec_quote(path), exec) << path;

  // A folder that cannot be created reports why.
  std::ofstream(dir.path() / "file") << "";
  XdgAutostart blocked(dir.path() / "file" / "autostart", "/usr/bin/pendro");
  EXPECT_TRUE(blocked.set_enabled(true).has_value());
  EXPECT_FALSE(blocked.enabled());
}

// Pendro installed anew in another folder, with launch at login on: once the new copy starts, the
// entry starts it; an entry the user switched off or edited, one that starts another program, or
// none at all, is left as it is.
TEST(Autostart, AnEntryOfOursSwitchedOnFollowsTheCopyThatRuns) {
  TempDir dir;
  const auto folder = dir.path() / "autostart";
  const XdgAutostart old_copy(folder, "/opt/Pendro 1/bin/pendro-desktop");
  const XdgAutostart new_copy(folder, "/home/ana/Apps/Pendro $2/bin/pendro-desktop");
  auto read = [&] {
    std::ifstream file(new_copy.entry_path());
    return std::string((std::istreambuf_iterator<char>(file)), {});
  };
  auto write = [&](const std::string& text) { std::ofstream(new_copy.entry_path(), std::ios::trunc) << text; };

  EXPECT_EQ(new_copy.follow_program(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(new_copy.entry_path())) << "launch at login was off: it stays off";

  ASSERT_EQ(old_copy.set_enabled(true), std::nullopt);
  EXPECT_EQ(new_copy.follow_program(), std::nullopt);
  const std::string followed = read();
  EXPECT_NE(followed.find("Exec=\"/home/ana/Apps/Pendro \\\\$2/bin/pendro-desktop\"\n"), std::string::npos) << followed;
  EXPECT_TRUE(new_copy.enabled());
  ASSERT_EQ(new_copy.set_enabled(true), std::nullopt);
  EXPECT_EQ(read(), followed) << "written as the switch writes it";

  // Another copy of the program, wherever it is and whatever its folder's name holds, is followed.
  const char* other_copies[] = {"/usr/local/bin/pendro-desktop", "/opt/R&D \"q\" \\ $x `b`\ttab/pendro-desktop"};
  for (const char* copy : other_copies) {
    ASSERT_EQ(XdgAutostart(folder, copy).set_enabled(true), std::nullopt);
    EXPECT_EQ(new_copy.follow_program(), std::nullopt);
    EXPECT_EQ(read(), followed) << copy;
  }

  // An entry as ours but for the program it starts, which is not a copy of Pendro: a wrapper of
  // the user's, any other program, or one named as the shell would look it up.
  const char* other_programs[] = {"/home/u/bin/pendro-with-gpu.sh", "/usr/bin/xterm", "/opt/pendro-desktop/run",
                                  "/opt/Pendro/bin/pendro-desktop.sh", "bin/pendro-desktop", "pendro-desktop"};
  for (const char* program : other_programs) {
    ASSERT_EQ(XdgAutostart(folder, program).set_enabled(true), std::nullopt);
    const std::string text = read();
    EXPECT_EQ(new_copy.follow_program(), std::nullopt);
    EXPECT_EQ(read(), text) << program;
  }

  ASSERT_EQ(old_copy.set_enabled(true), std::nullopt);
  const std::string ours = read();
  const std::string left_alone[] = {
      ours + "Hidden=true\n",                                            // switched off in the desktop's settings
      std::string(ours).replace(ours.find("enabled=true"), 12, "enabled=false"),
      std::string(ours).insert(ours.find("\"\n") + 1, " --minimized"),  // an argument of the user's
      std::string(ours).insert(ours.find("\"\n") + 1, " \"--minimized\""),
      "[Desktop Entry]\nType=Application\nName=Pendro\nExec=/opt/old/pendro-desktop\n",
      "",
  };
  for (const std::string& text : left_alone) {
    write(text);
    EXPECT_EQ(new_copy.follow_program(), std::nullopt);
    EXPECT_EQ(read(), text);
  }
}

}  // namespace
}  // namespace pendro::testing
