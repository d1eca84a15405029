/*
 * Tests the export path: csv_field quoting, export_csv and export_json over ExportDay values,
 * export_day_goal, load_export_days over a period in the test database with its bounds and
 * messages, and write_export_file. The writing tests check four things: the file takes the first
 * free name of the form Pendro_<from>_<to>[-n].<ext>, never over an existing file or through a
 * link; a failed write leaves nothing aside; ExportNaming lets the hard-link and no-replace rename
 * steps fail with chosen errors; and hidden part files of ended exports are cleared. Tests that
 * limit a file's size do so in a child process through EXPECT_EXIT and report the outcome as an
 * exit code. xdg_download_dir is tested on the user dirs file text.
 */
#include "reports/export.h"
#include "reports/export_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "test_db.h"

namespace pendro {
namespace {

using testing::paris_at;

// Only a comma, double quote, LF or CR makes a field quoted, with inner quotes doubled;
// semicolons, apostrophes, accents and the empty string stay as they are.
TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{{"2026-01-05", "2026-01-05"},
                                         {"", ""},
                                         {"Revue, relecture", "\"Revue, relecture\""},
                                         {"dit \"oui\"", "\"dit \"\"oui\"\"\""},
                                         {"ligne\nsuivante", "\"ligne\nsuivante\""},
                                         {"retour\r", "\"retour\r\""},
                                         {"É; ok 'x'", "É; ok 'x'"}}) {
    EXPECT_EQ(csv_field(c.in), c.out) << c.in;
  }
}

// ExportDay fields in order are date, total, goal, off, pauses and entries, and entry fields are
// start, end, parent, subtask, name and seconds, as the JSON below names them; 25200 is a
// 420-minute goal in seconds.
std::vector<ExportDay> two_days() {
  ExportDay work{"2026-01-05", 5400, 25200, std::nullopt, 600, {}};
  work.entries.push_back({100, 3700, "T-1", "Front", std::nullopt, 3600});
  // This entry has no end, parent or subtask, and its name holds quotes and a comma.
  work.entries.push_back({4300, std::nullopt, std::nullopt, std::nullopt, "Revue \"à\", voir", 1800});
  ExportDay rest{"2026-01-10", 0, 0, "rest", 0, {}};
  return {work, rest};
}

// Entries get no columns in the CSV; an absent off is an empty field, and the last line also ends
// in LF.
TEST(ExportText, CsvHasOneLinePerDayEachEndingInLf) {
  EXPECT_EQ(export_csv(two_days()),
            "date,total_seconds,goal_seconds,off,pauses_seconds\n"
            "2026-01-05,5400,25200,,600\n"
            "2026-01-10,0,0,rest,0\n");
}

TEST(ExportText, JsonIsIndentedByTwoWithoutFinalLineBreak) {
  EXPECT_EQ(export_json({}), "[]");
  // A tab and a byte that is not valid UTF-8: the tab round-trips through JSON escaping, and the
  // bad byte comes back as the replacement character U+FFFD.
  ExportDay odd{"2026-01-06", 0, 0, std::nullopt, 0, {{1, 2, std::nullopt, "tab\there", "bad \xFF byte", 1}}};
  EXPECT_EQ(nlohmann::json::parse(export_json({odd}))[0]["entries"][0]["subtask"], "tab\there");
  EXPECT_EQ(nlohmann::json::parse(export_json({odd}))[0]["entries"][0]["name"], "bad \xEF\xBF\xBD byte");
  // Keys keep the order date, total, goal, off, pauses, entries rather than being sorted, and
  // absent values are null.
  EXPECT_EQ(export_json(two_days()), R"([
  {
    "date": "2026-01-05",
    "total": 5400,
    "goal": 25200,
    "off": null,
    "pauses": 600,
    "entries": [
      {
        "start": 100,
        "end": 3700,
        "parent": "T-1",
        "subtask": "Front",
        "name": null,
        "seconds": 3600
      },
      {
        "start": 4300,
        "end": null,
        "parent": null,
        "subtask": null,
        "name": "Revue \"à\", voir",
        "seconds": 1800
      }
    ]
  },
  {
    "date": "2026-01-10",
    "total": 0,
    "goal": 0,
    "off": "rest",
    "pauses": 0,
    "entries": []
  }
])");
}

// The goal is the daily goal in minutes times 60, less any partial leave: 420 gives 25200, and 420
// with 120 minutes of leave gives (420-120)*60 = 18000. A negative goal, off minutes reaching the
// goal, a zero goal, a leave with no minutes or a holiday all give 0.
TEST(ExportDayGoal, FromTheDayKindAndTheDailyGoal) {
  auto off = [](OffKind kind, std::optional<std::int64_t> minutes) { return DayKind{OffDay{kind, std::nullopt, minutes}}; };
  EXPECT_EQ(export_day_goal(DayKind{}, 420), 25200);
  EXPECT_EQ(export_day_goal(DayKind{}, -5), 0);
  EXPECT_EQ(export_day_goal(off(OffKind::leave, 120), 420), 18000);
  EXPECT_EQ(export_day_goal(off(OffKind::recovery, 420), 420), 0);
  EXPECT_EQ(export_day_goal(off(OffKind::leave, 120), 0), 0);
  EXPECT_EQ(export_day_goal(off(OffKind::leave, std::nullopt), 420), 0);
  EXPECT_EQ(export_day_goal(off(OffKind::holiday, std::nullopt), 420), 0);
}

class LoadExportTest : public testing::DbTest {};

TEST_F(LoadExportTest, ReadsEachDayOfThePeriod) {
  db().run("INSERT INTO parents (id, project_id, monday_id) VALUES (3, 1, 'T-1')");
  // Lot 30 has no name but a parent whose monday id is T-1; lot 31 has a name and no parent.
  db().run("INSERT INTO lots (id, project_id, parent_id, name) VALUES (30, 1, 3, NULL), (31, 1, NULL, 'Lecture')");
  // Thursday 30 April has 9:00-10:00 in lot 30, a removed 10:00-10:30 and 11:00-11:15 in lot 31;
  // on Monday 4 May an entry runs from 14:00.
  db().run("INSERT INTO entries (lot_id, start_at, end_at, removed) VALUES (30, ?1, ?2, 0), (31, ?3, ?4, 1), "
           "(31, ?5, ?6, 0), (30, ?7, NULL, 0)",
           paris_at("2026-04-30 09:00"), paris_at("2026-04-30 10:00"),  // Thursday
           paris_at("2026-04-30 10:00"), paris_at("2026-04-30 10:30"),  // removed
           paris_at("2026-04-30 11:00"), paris_at("2026-04-30 11:15"),
           paris_at("2026-05-04 14:00"));                                // running on Monday
  // Just outside the period, on either side: counted nowhere.
  db().run("INSERT INTO entries (lot_id, start_at, end_at, removed) VALUES (30, ?1, ?2, 0), (30, ?3, ?4, 0)",
           paris_at("2026-04-29 23:30"), paris_at("2026-04-29 23:59:59"), paris_at("2026-05-07 00:00"),
           paris_at("2026-05-07 00:10"));
  db().run("INSERT INTO absences (date, kind, minutes) VALUES ('2026-05-05', 'leave', 120)");
  const std::int64_t now = paris_at("2026-05-04 14:10");

  // The period is seven days, 30 April to 6 May inclusive, with now at 14:10 on the Monday.
  auto days = load_export_days(ctx(now), "2026-04-30", "2026-05-06");
  ASSERT_EQ(days.size(), 7u);
  // The removed entry counts for nothing, and the 10:00-11:00 gap between the two kept entries is
  // 3600 s of pauses.
  EXPECT_EQ(days[0].total, 3600 + 900);
  EXPECT_EQ(days[0].pauses, 3600);
  ASSERT_EQ(days[0].entries.size(), 2u);
  // Entries are in start order; the first carries its parent's id, the second its lot name.
  EXPECT_EQ(days[0].entries[0].parent, "T-1");
  EXPECT_EQ(days[0].entries[1].name, "Lecture");
  EXPECT_EQ(days[0].goal, 25200);
  // days[1] is Friday 1 May, a holiday with no goal; days[2], Saturday, is rest.
  EXPECT_EQ(days[1].off, "holiday");  // 1 May
  EXPECT_EQ(days[1].goal, 0);
  EXPECT_EQ(days[2].off, "rest");
  // The running entry has no end and counts from 14:00 to now, 600 s.
  EXPECT_FALSE(days[4].entries[0].end.has_value());
  EXPECT_EQ(days[4].total, 600);
  EXPECT_EQ(days[4].pauses, 0);  // a pause never reaches back to an earlier day
  // Tuesday's 120 minutes of leave leave 300 of the 420-minute goal, 18000 s.
  EXPECT_EQ(days[5].off, "leave");
  EXPECT_EQ(days[5].goal, 18000);
  EXPECT_EQ(days[6].total, 0);  // the future: no time, its goal
  EXPECT_TRUE(days[6].entries.empty());
  EXPECT_EQ(days[6].goal, 25200);
}

TEST_F(LoadExportTest, PeriodBoundsAndTheirMessages) {
  const std::int64_t now = paris_at("2026-05-04 14:10");
  // Both ends are included: one date gives one day, and 2026-01-01 to 2027-02-04 gives 365 + 31 +
  // 4 = 400, the most allowed; one day more is refused below.
  EXPECT_EQ(load_export_days(ctx(now), "2026-01-01", "2026-01-01").size(), 1u);
  EXPECT_EQ(load_export_days(ctx(now), "2026-01-01", "2027-02-04").size(), 400u);
  struct Case {
    const char* from;
    const char* to;
    const char* code;
    const char* message;
  };
  for (const Case& c : {Case{"2026-01-01", "2027-02-05", "invalid_export",
                             "Export impossible : une période dure au plus 400 jours."},
                        Case{"2026-01-02", "2026-01-01", "invalid_export",
                             "Export impossible : la période finit avant son début."},
                        Case{"2026-1-01", "2026-01-01", "invalid_date",
                             "« 2026-1-01 » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23."},
                        Case{"2026-01-01", "hier", "invalid_date",
                             "« hier » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23."}}) {
    try {
      load_export_days(ctx(now), c.from, c.to);
      ADD_FAILURE() << c.from << " " << c.to;
    } catch (const CoreError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // Format names are matched as written, so uppercase JSON is refused.
  EXPECT_EQ(bad_export_format("JSON").message(), "Export impossible : le format vaut csv ou json ; reçu « JSON ».");
  EXPECT_FALSE(parse_export_format("JSON").has_value());
}

std::string read_all(const std::filesystem::path& path) {
  // Reads in binary, so the bytes compare exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WriteExportFile, NeverReplacesAFileOrFollowsALink) {
  testing::TempDir dir;
  const auto folder = dir.path() / "a" / "Téléchargements";
  // Neither the folder nor its parent exists yet; the first write creates them.
  auto first = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "un");
  auto second = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "deux");
  // A dangling link takes the -3 name, so the next csv goes to -4 and the link's target is never
  // created.
  std::filesystem::create_symlink(dir.path() / "nowhere", folder / "Pendro_2026-01-01_2026-01-31-3.csv");
  auto fourth = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "quatre");
  // The json file starts its own count because its name differs by extension.
  auto json = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::json, "[]");
  EXPECT_EQ(first.filename(), "Pendro_2026-01-01_2026-01-31.csv");
  EXPECT_EQ(second.filename(), "Pendro_2026-01-01_2026-01-31-2.csv");
  EXPECT_EQ(fourth.filename(), "Pendro_2026-01-01_2026-01-31-4.csv");
  EXPECT_EQ(json.filename(), "Pendro_2026-01-01_2026-01-31.json");
  EXPECT_EQ(read_all(first), "un");
  EXPECT_EQ(read_all(second), "deux");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));

  std::filesystem::create_directories(dir.path() / "blocked");
  std::filesystem::permissions(dir.path() / "blocked", std::filesystem::perms::owner_read);
  // Root passes the owner_read permission, so the refusal is checked only for other users.
  if (::geteuid() != 0) {
    EXPECT_THROW(write_export_file(dir.path() / "blocked", "a", "b", ExportFormat::csv, "x"),
                 std::filesystem::filesystem_error);
  }
  // A path under a regular file cannot be a folder, so the write throws.
  EXPECT_THROW(write_export_file(first / "sub", "a", "b", ExportFormat::csv, "x"), std::filesystem::filesystem_error);
}

// A write the system stops halfway (here at the size a file may have, as a full disk would stop it)
// leaves nothing in the folder, and the next export takes the name. Run in a child process, which
// alone has the limit.
TEST(WriteExportFile, AWriteStoppedHalfwayLeavesNothingAndTheNameFree) {
  testing::TempDir dir;
  const auto folder = dir.path() / "Downloads";
  std::filesystem::create_directories(folder);
  // 64 KiB of text against a 16 KiB size limit.
  const std::string text(64 << 10, 'x');
  auto write_with_a_limit = [&] {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 << 10, 16 << 10};
    // Exit codes are 5 if the limit cannot be set, 3 for a file_too_large error, 4 for another
    // filesystem error and 0 if the write went through; only 3 passes.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(5);
    try {
      write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::json, text);
    } catch (const std::filesystem::filesystem_error& e) {
      std::_Exit(e.code() == std::errc::file_too_large ? 3 : 4);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(write_with_a_limit(), ::testing::ExitedWithCode(3), "");
  // The folder is empty: the partial file was removed.
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // The parent, without the limit, takes the base name and leaves exactly one file.
  auto path = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::json, text);
  EXPECT_EQ(path.filename(), "Pendro_2026-01-01_2026-01-31.json");
  EXPECT_EQ(read_all(path), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "nothing left aside";
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // Sorted, so comparisons do not depend on directory order.
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The real calls, but for those a file system without hard links (a FUSE mount, sshfs without its
// extension) answers with an error: 0 stands for the real call.
ExportNaming naming_failing(int link_error, int rename_error) {
  // Each step returns the given errno when it is non-zero and otherwise calls the system's step.
  const ExportNaming& real = system_export_naming();
  return {[=](const std::filesystem::path& from, const std::filesystem::path& to) {
            return link_error != 0 ? link_error : real.link(from, to);
          },
          [=](const std::filesystem::path& from, const std::filesystem::path& to) {
            return rename_error != 0 ? rename_error : real.rename_noreplace(from, to);
          }};
}

// Without hard links the file is moved under its name, and without a rename that keeps what stands
// there it is made under its name: never over a file or through a link, and nothing left aside.
TEST(WriteExportFile, WithoutHardLinksTheFileStillTakesAFreeName) {
  const std::string first = "Pendro_2026-01-01_2026-01-31.csv";
  // First link fails while rename works, then both fail with various errors. The base name holds a
  // file and -2 a dangling link, so the writes land at -3 and -4.
  for (auto [link_error, rename_error] : {std::pair{ENOSYS, 0}, std::pair{EPERM, EINVAL}, std::pair{ENOSYS, EINVAL},
                                          std::pair{EOPNOTSUPP, ENOSYS}}) {
    SCOPED_TRACE(std::to_string(link_error) + " then " + std::to_string(rename_error));
    testing::TempDir dir;
    const auto folder = dir.path() / "Downloads";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / first) << "déjà là";
    std::filesystem::create_symlink(dir.path() / "nowhere", folder / "Pendro_2026-01-01_2026-01-31-2.csv");
    const ExportNaming naming = naming_failing(link_error, rename_error);
    auto third = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "trois", naming);
    auto fourth = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "quatre", naming);
    EXPECT_EQ(third.filename(), "Pendro_2026-01-01_2026-01-31-3.csv");
    EXPECT_EQ(fourth.filename(), "Pendro_2026-01-01_2026-01-31-4.csv");
    EXPECT_EQ(read_all(third), "trois");
    EXPECT_EQ(read_all(fourth), "quatre");
    EXPECT_EQ(read_all(folder / first), "déjà là");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
    // The four names are the old file, the link and the two new files.
    EXPECT_EQ(names_in(folder).size(), 4u) << "nothing left aside";
  }
}

// Made under its name, a file whose write fails is removed, and it alone: the file that held the
// name before stays. Run in a child process, which alone has the limit on a file's size, set once
// the text is written aside.
TEST(WriteExportFile, WithoutHardLinksAFailedWriteRemovesOnlyItsOwnFile) {
  testing::TempDir dir;
  const auto folder = dir.path() / "Downloads";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Pendro_2026-01-01_2026-01-31.json") << "déjà là";
  const std::string text(64 << 10, 'x');
  auto write_with_a_limit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    ExportNaming naming = naming_failing(ENOSYS, EINVAL);
    // The replaced link step sets the limit only when reached, once the text is written aside
    // whole, then reports ENOSYS. The rename still fails with EINVAL, so the file is made under
    // its name and that write hits the limit.
    naming.link = [](const std::filesystem::path&, const std::filesystem::path&) {
      const rlimit limit{16 << 10, 16 << 10};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(5);
      return ENOSYS;
    };
    try {
      write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::json, text, naming);
    } catch (const std::filesystem::filesystem_error& e) {
      std::_Exit(e.code() == std::errc::file_too_large ? 3 : 4);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(write_with_a_limit(), ::testing::ExitedWithCode(3), "");
  // Only the file that held the name before is left, with its text.
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"Pendro_2026-01-01_2026-01-31.json"});
  EXPECT_EQ(read_all(folder / "Pendro_2026-01-01_2026-01-31.json"), "déjà là");
}

// A pid that ran and ended: no process has it (for the moment the test lasts).
pid_t ended_pid() {
  // The child exits at once and is reaped, so its pid names no process.
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// What a stopped export (killed, its machine gone down) left aside goes with the next export: the
// hidden part files, by their exact names, of a process that no longer runs, once they are old
// enough that no export anywhere can still be writing them. Nothing else is touched: a running
// process's part file, a link, a folder, a name that only looks alike, a part file in a subfolder.
TEST(WriteExportFile, TheNextExportRemovesWhatAStoppedOneLeftAside) {
  testing::TempDir dir;
  const auto folder = dir.path() / "Downloads";
  std::filesystem::create_directories(folder / "sous-dossier");
  const std::string ended = std::to_string(ended_pid());
  const std::string mine = std::to_string(::getpid());
  // An hour back counts as old enough; kept[0] keeps the current time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  auto leave = [&](const std::filesystem::path& path, bool aged) {
    std::ofstream(path) << "date,total_seconds\n";
    if (aged) std::filesystem::last_write_time(path, old);
  };
  // A part file's name is a dot, the export's name, .part-, a pid, a dash and a counter.
  const std::string csv = ".Pendro_2026-01-01_2026-01-31.csv.part-";
  // Both are removed: exact part names of the ended pid, aged. The json one belongs to another
  // period and is cleared too.
  leave(folder / (csv + ended + "-0"), true);
  leave(folder / (".Pendro_2026-02-01_2026-02-28.json.part-" + ended + "-3"), true);
  const std::vector<std::string> kept = {
      csv + ended + "-1",                       // too recent
      csv + mine + "-0",                        // of a running export
      csv + "1-0",                              // of a running process
      csv + ended + "-0.bak",                   // not a part file's name
      "Pendro_2026-01-01_2026-01-31.csv.part-" + ended + "-0",
      ".Pendro_2026-01-01_2026-01-31.txt.part-" + ended + "-0",
      csv + "-0",
      csv + ended + "-",
  };
  leave(folder / kept[0], false);
  for (std::size_t i = 1; i < kept.size(); ++i) leave(folder / kept[i], true);
  leave(dir.path() / "target", true);
  // A link and a folder under part-file names are left as they are, as is a part file in the
  // subfolder.
  std::filesystem::create_symlink(dir.path() / "target", folder / (csv + ended + "-2"));
  std::filesystem::create_directory(folder / (csv + ended + "-4"));
  leave(folder / "sous-dossier" / (csv + ended + "-0"), true);

  auto path = write_export_file(folder, "2026-01-01", "2026-01-31", ExportFormat::csv, "un");
  std::vector<std::string> expected = kept;
  // Expected are every kept name, the new export, the link, the folder and the subfolder.
  expected.insert(expected.end(), {path.filename().string(), csv + ended + "-2", csv + ended + "-4", "sous-dossier"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder), expected);
  // Leaving the link in place leaves its target untouched too.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "target"));
  EXPECT_TRUE(std::filesystem::exists(folder / "sous-dossier" / (csv + ended + "-0")));
}

TEST(XdgDownloadDir, ReadsTheUserDirsFile) {
  const std::filesystem::path home = "/home/léa";
  // $HOME is replaced by the given home and a CRLF ending is accepted; another key, a relative
  // path or an empty text give nothing.
  EXPECT_EQ(xdg_download_dir("# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", home),
            std::filesystem::path("/home/léa/Téléchargements"));
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"/data/dl\"\r\n", home), std::filesystem::path("/data/dl"));
  EXPECT_EQ(xdg_download_dir("XDG_DESKTOP_DIR=\"$HOME/Bureau\"", home), std::nullopt);
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"relative\"", home), std::nullopt);
  EXPECT_EQ(xdg_download_dir("", home), std::nullopt);
}

}  // namespace
}  // namespace pendro
