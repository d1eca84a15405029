// The report commands as the page calls them: stats, week_report and export_period.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "book_command_fixture.h"
#include "bridge/bridge_error.h"
#include "commands/reports.h"

namespace pendro {
namespace {

using testing::paris_at;
using testing::refusal;

// Walks the object with ordered_json's iterator, which keeps members in the order they were read,
// so the result is the text's order. It is used on a whole answer and on one nested day.
std::vector<std::string> keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

// Member order as the page receives it (nlohmann::json sorts, so read the raw answer's text).
std::vector<std::string> ordered_keys(const std::string& json) {
  return keys(nlohmann::ordered_json::parse(json));
}

// Adds parent 4 (monday_id T-4, color 3) with subtask 40 under project 1, which is not inserted
// here. It also adds two lots: 400 has no name and hangs on that parent and subtask; 401 has no
// parent, and its name holds a comma and double quotes, so CSV, JSON and summary quoting are
// exercised.
class ReportsCommandsTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    Db d = db();
    d.run("INSERT INTO parents (id, project_id, monday_id, label, color) VALUES (4, 1, 'T-4', 'Refonte', 3)");
    d.run("INSERT INTO subtasks (id, project_id, parent_id, name) VALUES (40, 1, 4, 'Front')");
    d.run("INSERT INTO lots (id, project_id, parent_id, subtask_id, name) VALUES (400, 1, 4, 40, NULL), "
          "(401, 1, NULL, NULL, 'Veille, \"tech\"')");
  }
  // Times are Paris wall-clock text, turned by paris_at into the stored instants, so each case
  // reads in local time.
  void entry(std::int64_t lot, const std::string& from, const std::string& to) {
    db().run("INSERT INTO entries (lot_id, start_at, end_at) VALUES (?1, ?2, ?3)", lot, paris_at(from), paris_at(to));
  }
};

TEST_F(ReportsCommandsTest, StatsAnswersEveryMemberInOrder) {
  // Two hours on Monday 9 March give the 7200-second total, project total, task total and best day
  // checked below.
  entry(400, "2026-03-09 09:00", "2026-03-09 11:00");
  // 105 minutes of leave on 2 March is expected to read as 0.25 days; that matches a 420-minute
  // day, the 25200-second goal the export writes per day.
  db().run("INSERT INTO absences (date, kind, minutes) VALUES ('2026-03-02', 'leave', 105)");
  Answer answer = call("stats", {{"range", "7d"}});
  ASSERT_TRUE(answer.ok) << answer.json;
  // Order is checked on the raw text, because the parsed value from answer.value() would sort the
  // members.
  EXPECT_EQ(ordered_keys(answer.json),
            (std::vector<std::string>{"range", "start", "end", "total", "previous_total", "days_worked", "work_days",
                                      "average", "goal_minutes", "goal_days", "days", "weeks", "projects", "tasks",
                                      "weekdays", "hours", "avg_start", "avg_end", "avg_pauses", "best_day",
                                      "longest_streak", "leave_days", "recovery_balance", "recovery_negative"}));
  nlohmann::json s = answer.value();
  EXPECT_EQ(s["range"], "7d");
  EXPECT_EQ(s["start"], "2026-03-04");
  EXPECT_EQ(s["total"], 7200);
  EXPECT_EQ(s["leave_days"], 0.25);
  // 4 March is a Wednesday, weekday 3 counting Monday as 1. It is a work day with nothing logged:
  // worked is true, total is 0 and off is null.
  EXPECT_EQ(s["days"][0], (nlohmann::json{{"date", "2026-03-04"}, {"weekday", 3}, {"worked", true}, {"off", nullptr},
                                          {"total", 0}}));
  // days[3] is Saturday 7 March, off as "rest", with null name and minutes.
  EXPECT_EQ(s["days"][3]["off"], (nlohmann::json{{"kind", "rest"}, {"name", nullptr}, {"minutes", nullptr}}));
  EXPECT_EQ(s["projects"][0], (nlohmann::json{{"id", 1}, {"name", "Mon projet"}, {"color", nullptr},
                                              {"archived", false}, {"total", 7200}}));
  // Lot 400 has no name, so the task line carries null for it. Its label, monday id and color come
  // from parent 4, and its subtask from subtask 40.
  EXPECT_EQ(s["tasks"][0], (nlohmann::json{{"project_id", 1}, {"parent_monday_id", "T-4"}, {"label", "Refonte"},
                                           {"subtask", "Front"}, {"name", nullptr}, {"color", 3}, {"total", 7200}}));
  EXPECT_EQ(s["best_day"], (nlohmann::json{{"date", "2026-03-09"}, {"total", 7200}}));
  EXPECT_EQ(s["hours"].size(), 24u);

  db().run("DELETE FROM absences");
  // Once the absences are gone, zero leave must be written as the integer 0, not 0.0, hence the
  // check on dump().
  EXPECT_EQ(ok("stats", {{"range", "year"}})["leave_days"].dump(), "0");
}

TEST_F(ReportsCommandsTest, StatsRefusesAnUnknownRange) {
  // The range is compared exactly: a capital letter, a leading space, an unknown word and the
  // empty string are all refused. Each is quoted back between guillemets in the invalid_date
  // message.
  for (const char* range : {"7D", " 7d", "week", ""}) {
    EXPECT_EQ(err("stats", {{"range", range}}),
              refusal("invalid_date", std::string("« ") + range +
                                          " » n'est pas une date valide : écris-la AAAA-MM-JJ, par exemple 2026-10-23."));
  }
  // Without a range member the refusal is a bare string, not a code-and-message object.
  EXPECT_TRUE(err("stats").is_string());  // no range at all: the shell's plain text
}

// With 15-minute rounding, each day's time per parent is rounded up. Tuesday's 40 minutes on T-4
// become 2700 s, and the 25 minutes without a parent become 1800 s. Wednesday's 5 minutes become
// 900 s. T-4 totals 3600 + 2700 = 6300, lot 401 totals 1800 + 900 = 2700, and the week is 9000 s,
// or 2 h 30.
TEST_F(ReportsCommandsTest, WeekReportWithDeclaredToRedeclareAndOpenDays) {
  entry(400, "2026-03-09 09:00", "2026-03-09 10:00");  // Monday, declared
  entry(400, "2026-03-10 09:00", "2026-03-10 09:40");  // Tuesday, to redeclare
  entry(401, "2026-03-10 10:00", "2026-03-10 10:25");
  entry(401, "2026-03-11 10:00", "2026-03-11 10:05");  // Wednesday, open
  db().run("UPDATE settings SET value = '15' WHERE key = 'rounding_minutes'");
  db().run("INSERT INTO days (date, status) VALUES ('2026-03-09', 'declared'), ('2026-03-10', 'to_redeclare')");
  // "Today" is Wednesday 11 March at noon. The date asked for is Thursday 12, which still falls in
  // the week of Monday 9 to Sunday 15.
  set_now("2026-03-11 12:00");

  Answer answer = call("week_report", {{"date", "2026-03-12"}});
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(ordered_keys(answer.json),
            (std::vector<std::string>{"start", "end", "today", "days", "goal_minutes", "goal_total", "total", "lines",
                                      "no_id", "no_id_total", "lines_total", "rounding_minutes", "declared",
                                      "to_declare", "summary"}));
  // The answer is parsed again as ordered_json so that the member order of a nested day can be
  // checked too.
  nlohmann::ordered_json w = nlohmann::ordered_json::parse(answer.json);
  EXPECT_EQ(keys(w["days"][1]), (std::vector<std::string>{"date", "weekday", "worked", "off", "status", "total",
                                                           "lines_total", "has_entries", "parents", "lines",
                                                           "no_id", "entries"}));
  EXPECT_EQ(w["days"][1]["status"], "to_redeclare");
  EXPECT_EQ(w["days"][1]["parents"].dump(), R"([{"monday_id":"T-4","seconds":2700},{"monday_id":null,"seconds":1800}])");
  EXPECT_EQ(w["days"][1]["entries"][0]["lot"]["parent_monday_id"], "T-4");
  // Only the parent-backed lot is listed in lines; lot 401 is absent from it but still appears in
  // the summary under its own name.
  EXPECT_EQ(w["lines"].dump(),
            R"([{"monday_id":"T-4","label":"Refonte","color":3,"subtasks":[["Front",6300]],"total":6300}])");
  EXPECT_EQ(w["declared"].dump(), R"(["2026-03-09"])");
  EXPECT_EQ(w["to_declare"].dump(), R"(["2026-03-10","2026-03-11"])");
  EXPECT_EQ(w["summary"],
            "Semaine du lundi 9 au dimanche 15 mars 2026\n\n"
            "T-4 · Refonte : 1 h 45\n  Front 1 h 45\n"
            "Veille, \"tech\" : 0 h 45\n\n"
            "Total : 2 h 30 (arrondi à 15 min)\n"
            "Saisis : lun. 9 · À saisir : mar. 10, mer. 11");
  // A null date falls back to the week of the set "now", which starts Monday 9 March.
  EXPECT_EQ(ok("week_report", {{"date", nullptr}})["start"], "2026-03-09");
  EXPECT_EQ(err("week_report", {{"date", "12/03/2026"}})["code"], "invalid_date");
}

// The download folder is found from HOME, and from user-dirs.dirs under it, once XDG_CONFIG_HOME
// is unset. Both variables are process-wide, so SetUp saves them before changing them and TearDown
// puts them back.
class ExportCommandTest : public ReportsCommandsTest {
 protected:
  void SetUp() override {
    ReportsCommandsTest::SetUp();
    saved_home_ = save("HOME");
    saved_config_ = save("XDG_CONFIG_HOME");
    home_ = dir_.path() / "maison";
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    restore("HOME", saved_home_);
    restore("XDG_CONFIG_HOME", saved_config_);
  }
  // The optional tells an unset variable from one set to an empty string, so restore can unset it
  // again.
  static std::optional<std::string> save(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  static std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // home_ itself is not created here. The first test shows an export making the Downloads folder
  // under it.
  std::filesystem::path home_;
  std::optional<std::string> saved_home_, saved_config_;
};

TEST_F(ExportCommandTest, WritesIntoDownloadsRevealsAndNeverOverwrites) {
  entry(401, "2026-03-09 09:00", "2026-03-09 10:00");
  nlohmann::json args{{"from", "2026-03-09"}, {"to", "2026-03-10"}, {"format", "csv"}};
  nlohmann::json first = ok("export_period", args);
  EXPECT_EQ(first, (home_ / "Downloads" / "Pendro_2026-03-09_2026-03-10.csv").string());
  // There is one CSV row per day of the inclusive period, so 9 and 10 March give two rows after
  // the header.
  EXPECT_EQ(read_all(first),
            "date,total_seconds,goal_seconds,off,pauses_seconds\n2026-03-09,3600,25200,,0\n2026-03-10,0,25200,,0\n");
  EXPECT_EQ(platform_.inspect()["revealed"], nlohmann::json::array({first}));
  // The same period exported again gets a "-2" suffix instead of replacing the first file.
  EXPECT_EQ(ok("export_period", args), (home_ / "Downloads" / "Pendro_2026-03-09_2026-03-10-2.csv").string());

  nlohmann::json json_file = ok("export_period", {{"from", "2026-03-09"}, {"to", "2026-03-09"}, {"format", "json"}});
  nlohmann::json days = nlohmann::json::parse(read_all(json_file));
  EXPECT_EQ(days[0]["entries"][0]["name"], "Veille, \"tech\"");

  // The XDG download folder wins when user-dirs.dirs names one.
  std::filesystem::create_directories(home_ / ".config");
  // The folder named there uses $HOME, which is expanded, and a non-ASCII name, which must come
  // back intact.
  std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n";
  EXPECT_EQ(ok("export_period", args), (home_ / "Téléchargements" / "Pendro_2026-03-09_2026-03-10.csv").string());
}

TEST_F(ExportCommandTest, AcceptsFourHundredDaysAndRefusesMore) {
  // From 1 February 2025 to 7 March 2026 is 365 + 34 = 399 days apart, so 400 days inclusive. That
  // gives 400 rows plus the header, hence 401 newlines; one day more is refused.
  nlohmann::json file = ok("export_period", {{"from", "2025-02-01"}, {"to", "2026-03-07"}, {"format", "csv"}});
  std::string text = read_all(file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 401);
  EXPECT_EQ(err("export_period", {{"from", "2025-02-01"}, {"to", "2026-03-08"}, {"format", "csv"}}),
            refusal("invalid_export", "Export impossible : une période dure au plus 400 jours."));
  EXPECT_EQ(err("export_period", {{"from", "2026-03-02"}, {"to", "2026-03-01"}, {"format", "json"}}),
            refusal("invalid_export", "Export impossible : la période finit avant son début."));
  EXPECT_EQ(err("export_period", {{"from", "2026-03-01"}, {"to", "2026-03-02"}, {"format", "JSON"}}),
            refusal("invalid_export", "Export impossible : le format vaut csv ou json ; reçu « JSON »."));
  // A to-date shaped like a path fails date parsing before any file name is built.
  EXPECT_EQ(err("export_period", {{"from", "2026-03-01"}, {"to", "../x"}, {"format", "csv"}})["code"], "invalid_date");
  // Only the first, accepted export exists: each refusal wrote nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_ / "Downloads"), {}), 1);
}

TEST_F(ExportCommandTest, FailuresOfTheHomeTheFolderAndTheFileManager) {
  nlohmann::json args{{"from", "2026-03-09"}, {"to", "2026-03-09"}, {"format", "csv"}};
  unsetenv("HOME");
  nlohmann::json no_home = refusal("export_failed", "Le dossier personnel est introuvable.");
  no_home["reason"] = "no_home";
  EXPECT_EQ(err("export_period", args), no_home);
  // Set, but not as UTF-8 text: not said to be missing. The native message stays as it is.
  setenv("HOME", (home_.string() + "\xff").c_str(), 1);
  nlohmann::json home_not_utf8 = no_home;
  home_not_utf8["reason"] = "home_not_utf8";
  EXPECT_EQ(err("export_period", args), home_not_utf8);
  setenv("HOME", home_.c_str(), 1);

  // What no retry mends: the refusal names the download folder and why, for the page to say what to
  // mend; once mended as it says, the export is written.
  const std::filesystem::path downloads = home_ / "Downloads";
  std::filesystem::create_directories(home_);
  // A regular file named Downloads stands where the folder should be made; the message carries the
  // system's own text.
  std::ofstream(downloads) << "a file in the way";
  nlohmann::json not_a_folder = refusal("export_failed", "L'export n'a pas pu être écrit : Not a directory.");
  not_a_folder["path"] = downloads.string();
  not_a_folder["reason"] = "not_a_folder";
  EXPECT_EQ(err("export_period", args), not_a_folder);
  EXPECT_EQ(err("export_period", args), not_a_folder) << "a retry fails alike";
  std::filesystem::rename(downloads, home_ / "Downloads.txt");  // the file moved elsewhere
  // Once the file is moved away, the missing folder is made and the export succeeds.
  EXPECT_EQ(ok("export_period", args), nlohmann::json((downloads / "Pendro_2026-03-09_2026-03-09.csv").string()));
  std::filesystem::remove_all(downloads);
  // Root bypasses mode bits, so the read-only folder case runs only for other users.
  if (::geteuid() != 0) {
    std::filesystem::create_directories(downloads);
    std::filesystem::permissions(downloads, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    nlohmann::json denied = err("export_period", args);
    // Rights are given back before checking, so the folder can still be removed whatever the
    // checks find.
    std::filesystem::permissions(downloads, std::filesystem::perms::owner_all);
    EXPECT_EQ(std::make_tuple(denied["path"], denied["reason"], denied.contains("detail")),
              std::make_tuple(nlohmann::json(downloads.string()), nlohmann::json("denied"), false));
    std::filesystem::remove_all(downloads);
  }

  // Written but shown by nothing: the refusal names the file, for the page to say where it is.
  platform_.fail_open("pas de gestionnaire de fichiers");
  nlohmann::json unshown = refusal("open_failed", "Le gestionnaire de fichiers n'a pas pu s'ouvrir : pas de gestionnaire de fichiers.");
  unshown["path"] = (home_ / "Downloads" / "Pendro_2026-03-09_2026-03-09.csv").string();
  unshown["reason"] = "folder_failed";
  unshown["detail"] = "pas de gestionnaire de fichiers";
  EXPECT_EQ(err("export_period", args), unshown);
  EXPECT_TRUE(std::filesystem::exists(unshown["path"].get<std::string>()));
}

// A folder in which nothing can be made: read-only for its owner, or, for root, who ignores the
// modes, immutable where the file system and the process's rights allow it.
class LockedFolder {
 public:
  // When not root, dropping the write bit is enough. Root ignores modes, so the immutable inode
  // flag is used instead, and locked_ stays false if setting it fails.
  explicit LockedFolder(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    if (::geteuid() != 0) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      locked_ = true;
    } else {
      locked_ = set_immutable(true);
    }
  }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  // Unlocking on destruction lets a skipped or failed case leave a folder that remove_all and the
  // temporary directory can delete.
  ~LockedFolder() { unlock(); }
  bool locked() const { return locked_; }
  void unlock() {
    if (!locked_) return;
    if (::geteuid() != 0) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    } else {
      set_immutable(false);
    }
    locked_ = false;
  }

 private:
  // The flags are read first and changed one bit at a time, so that setting or clearing
  // immutability keeps the folder's other inode flags.
  bool set_immutable(bool on) {
    int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  std::filesystem::path path_;
  bool locked_ = false;
};

// A small disk of its own at `at`, to be filled up; not mounted where the process may not mount.
class SmallDisk {
 public:
  // A tmpfs capped at the given number of bytes. mount fails without the right to mount, and
  // mounted_ then stays false so the test can skip.
  SmallDisk(std::filesystem::path at, std::size_t bytes) : at_(std::move(at)) {
    std::filesystem::create_directories(at_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    // MNT_DETACH detaches even while files inside are still open.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// Sorted so that comparisons do not depend on the directory's listing order.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A disk that fills up halfway through the file: no file is left under the export's name (nor
// aside), and once there is room the next export takes that name.
TEST_F(ExportCommandTest, AFullDiskLeavesNoFileAndTheNextExportTakesTheName) {
  const std::filesystem::path downloads = home_ / "Downloads";
  // A 64 KiB disk holding a 40 KiB filler leaves about 24 KiB, less than the roughly 50 kB export,
  // so the write runs out of space partway.
  SmallDisk disk(downloads, 64 << 10);
  if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here";
  { std::ofstream(downloads / "filler", std::ios::binary) << std::string(40 << 10, 'x'); }
  ASSERT_EQ(std::filesystem::file_size(downloads / "filler"), 40u << 10);
  nlohmann::json args{{"from", "2025-02-01"}, {"to", "2026-03-07"}, {"format", "json"}};  // some 50 kB

  nlohmann::json full = refusal("export_failed", "L'export n'a pas pu être écrit : No space left on device.");
  full["path"] = downloads.string();
  full["reason"] = "full";
  EXPECT_EQ(err("export_period", args), full);
  // Only the filler remains: no partial file under the export's name and no file beside it.
  EXPECT_EQ(names_in(downloads), std::vector<std::string>{"filler"});

  // Freeing the 40 KiB filler leaves room for the whole export, which then takes the plain name,
  // with no suffix.
  std::filesystem::remove(downloads / "filler");  // some space freed, as the refusal says
  nlohmann::json path = ok("export_period", args);
  EXPECT_EQ(path, (downloads / "Pendro_2025-02-01_2026-03-07.json").string());
  EXPECT_EQ(names_in(downloads), std::vector<std::string>{"Pendro_2025-02-01_2026-03-07.json"});
  EXPECT_EQ(nlohmann::json::parse(read_all(path)).size(), 400u);
}

// The folder that refused is the one named: the download folder itself when it stands, else the
// nearest one above it, in which it could not be made. Giving the right to write there mends it.
TEST_F(ExportCommandTest, AFolderThatRefusesIsNamed) {
  struct Case {
    std::filesystem::path locked;
    const char* reason;
    std::optional<std::string> detail;
  };
  // A download folder three levels under home, named through user-dirs.dirs, so a refusal can be
  // pinned on a folder above it.
  const std::filesystem::path downloads = home_ / "partage" / "ana" / "Downloads";
  nlohmann::json args{{"from", "2026-03-09"}, {"to", "2026-03-09"}, {"format", "csv"}};
  std::filesystem::create_directories(home_ / ".config");
  std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/partage/ana/Downloads\"\n";

  // Whatever the rights of the process running the tests: the same walk over the folders.
  std::filesystem::create_directories(home_ / "partage");
  // Only partage exists below home here, so a permission error on the missing Downloads is put on
  // partage, the nearest standing folder. The refusal builder is called directly, without locking
  // anything.
  EXPECT_EQ(bridge_error_to_json(export_write_refusal(downloads, std::make_error_code(std::errc::permission_denied))),
            (nlohmann::ordered_json{{"code", "export_failed"},
                                    {"message", "L'export n'a pas pu être écrit : Permission denied."},
                                    {"path", downloads.string()},
                                    {"reason", "denied_above"},
                                    {"detail", (home_ / "partage").string()}}));

  // In the first case LockedFolder creates the whole path and locks Downloads itself, which gives
  // "denied" with no detail. In the second only partage is created and locked, so ana and
  // Downloads cannot be made under it.
  for (const Case& c : {Case{downloads, "denied", std::nullopt},
                        Case{home_ / "partage", "denied_above", (home_ / "partage").string()}}) {
    // Each case starts from nothing under partage, so the second case has no Downloads left over
    // from the first.
    std::filesystem::remove_all(home_ / "partage");
    LockedFolder lock(c.locked);
    if (!lock.locked()) GTEST_SKIP() << "no folder can be locked here";
    nlohmann::json refused = err("export_period", args);
    EXPECT_EQ(refused["code"], "export_failed");
    EXPECT_EQ(refused["path"], downloads.string());
    EXPECT_EQ(refused["reason"], c.reason);
    EXPECT_EQ(refused.contains("detail") ? std::optional<std::string>(refused["detail"].get<std::string>()) : std::nullopt, c.detail);
    // After unlocking, the export makes any missing folders and writes the plain file name.
    lock.unlock();
    EXPECT_EQ(ok("export_period", args), (downloads / "Pendro_2026-03-09_2026-03-09.csv").string()) << c.reason;
  }
}

// The rights a folder's mode gives its owner bind the process running the tests, root included:
// the test's thread, and the command threads it starts meanwhile, give up overriding them. False
// where that cannot be done.
class OwnerRightsBind {
 public:
  // When not root, the mode bits already bind the process. For root, CAP_DAC_OVERRIDE and
  // CAP_DAC_READ_SEARCH are dropped from the effective set of the calling thread; threads created
  // afterwards inherit that set.
  OwnerRightsBind() {
    if (::geteuid() != 0) {
      bound_ = true;  // bound already
      return;
    }
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
    // Both capabilities are numbered below 32, so only the first of the two 32-bit data words
    // needs changing.
    bound[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = bound_ = ::syscall(SYS_capset, &header_, bound) == 0;
  }
  OwnerRightsBind(const OwnerRightsBind&) = delete;
  OwnerRightsBind& operator=(const OwnerRightsBind&) = delete;
  ~OwnerRightsBind() {
    // The saved sets are put back only if they were actually changed, so a failed capget or capset
    // restores nothing.
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  bool bound() const { return bound_; }

 private:
  // Version 3 of the capability interface uses two data words. A pid of 0 names the calling
  // thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool bound_ = false;
  bool changed_ = false;
};

// A folder that stands but cannot be opened (no right to open it: mode 600), on the way to the
// download folder or that folder itself, is named for that, and not as a folder to be made; once it
// can be opened, as the refusal says, the export is written beside the earlier one.
TEST_F(ExportCommandTest, AFolderThatCannotBeOpenedIsNamed) {
  OwnerRightsBind bind;
  if (!bind.bound()) GTEST_SKIP() << "the rights of a folder bind no one here";
  const std::filesystem::path downloads = home_ / "Downloads";
  nlohmann::json args{{"from", "2026-03-09"}, {"to", "2026-03-09"}, {"format", "csv"}};
  std::filesystem::create_directories(downloads);
  std::ofstream(downloads / "Pendro_2026-03-09_2026-03-09.csv") << "an earlier export";
  // Mode 600 keeps read and write but not search, so paths through the folder cannot be reached.
  const auto closed_rights = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  // The plain name is taken by the earlier file, so the successful exports get "-2" and then "-3".
  int counter = 2;
  for (const std::filesystem::path& closed : {home_, downloads}) {
    std::filesystem::permissions(closed, closed_rights);
    nlohmann::json refused = err("export_period", args);
    // Rights are given back before the check, so a failed expectation still leaves the tree open
    // for the next step.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    EXPECT_EQ(refused, (nlohmann::json{{"code", "export_failed"},
                                       {"message", "L'export n'a pas pu être écrit : Permission denied."},
                                       {"path", downloads.string()},
                                       {"reason", "cannot_open"},
                                       {"detail", closed.string()}}));
    EXPECT_EQ(ok("export_period", args),
              (downloads / ("Pendro_2026-03-09_2026-03-09-" + std::to_string(counter++) + ".csv")).string());
  }
  std::filesystem::remove_all(downloads);
  // With Downloads gone and home closed, the refusal must name home as unopenable, not report a
  // folder that could not be made.
  std::filesystem::permissions(home_, closed_rights);
  nlohmann::json refused = err("export_period", args);
  std::filesystem::permissions(home_, std::filesystem::perms::owner_all);
  EXPECT_EQ(std::make_tuple(refused["reason"], refused["detail"]), std::make_tuple(nlohmann::json("cannot_open"), nlohmann::json(home_.string())))
      << "the folder to be made is not reached";
}

}  // namespace
}  // namespace pendro
