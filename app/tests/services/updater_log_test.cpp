// The updater's log: line format, cleaning and cutting of messages, rotation, the folder, and the
// commands update_log, update_log_reveal and database_reveal as the page calls them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "bridge/bridge_error.h"
#include "feedback_fixture.h"
#include "services/updater_log.h"

namespace pendro {
namespace {

using testing::refusal;
using testing::TempDir;

// Reads the whole file as raw bytes, so multibyte characters and line ends compare exactly; a file
// that cannot be opened yields an empty string.
std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so a test can place a file where no folder exists yet; the
// temporary stream is flushed and closed at the end of the statement.
void write_all(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Counts by pieces, not bytes: repeat("é", 600) is 600 characters but 1200 bytes.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The BridgeError an action throws, or none.
template <class F>
std::optional<BridgeError> thrown(F&& action) {
  // Only a BridgeError is caught and returned; any other exception still escapes and fails the
  // test.
  try {
    action();
  } catch (const BridgeError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(UpdaterLogLine, MessagesAreBlankedTrimmedAndCutByCharacters) {
  // The cases fix a limit of 600 characters: 600 are kept as they are, and 601 become the first
  // 600 followed by "…".
  const std::string a600 = repeat("a", 600);
  const std::string e600 = repeat("é", 600);  // two bytes each: the cut counts characters
  struct Case {
    std::string message;
    std::string logged;
  } cases[] = {
      {"  vérification\tdu flux\nterminée  ", "vérification du flux terminée"},
      {"   \t\n ", ""},
      {"\r\nligne\x7f" "fin\x1b", "ligne fin"},
      {"a\xc2\x85" "b\xc2\x9f" "c\xc2\xa0" "d", "a b c\xc2\xa0" "d"},  // C1 controls blanked, no-break space kept
      {a600, a600},
      {a600 + "b", a600 + "…"},
      {"   " + a600 + "   ", a600},  // trimmed before it is measured
      {e600, e600},
      {e600 + "é", e600 + "…"},
      {"\xe2\x80\x83" "espace\xe3\x80\x80", "espace"},  // Unicode white space at both ends
  };
  // Each message is cleaned independently: control characters become spaces, the ends are trimmed,
  // and the trimmed text is measured against the limit.
  for (const auto& c : cases) EXPECT_EQ(log_message_text(c.message), c.logged) << c.message.substr(0, 40);
}

TEST(UpdaterLogLine, TimeIsUtcWithSecondsAndNeverBefore1970) {
  EXPECT_EQ(utc_timestamp(1772352309), "2026-03-01T08:05:09Z");
  EXPECT_EQ(utc_timestamp(0), "1970-01-01T00:00:00Z");
  // A time before the epoch is clamped to the epoch rather than printed as a negative year.
  EXPECT_EQ(utc_timestamp(-86400), "1970-01-01T00:00:00Z");
  EXPECT_EQ(log_line("  téléchargement  ", 1772352309), "2026-03-01T08:05:09Z téléchargement\n");
  // A message that is blank once cleaned still yields a full line: the timestamp, one space and
  // the newline.
  EXPECT_EQ(log_line(" \n ", 1772352309), "2026-03-01T08:05:09Z \n");
}

TEST(UpdaterLogFolder, StateHomeThenHome) {
  // Builds a lookup shaped like getenv. The returned pointer points into the lambda's own copy of
  // the map, so it stays valid while log_dir runs.
  auto env = [](std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  };
  // An absolute XDG_STATE_HOME wins over HOME, and the application's folder name is appended to
  // whichever one is chosen.
  EXPECT_EQ(log_dir(env({{"XDG_STATE_HOME", "/var/st"}, {"HOME", "/home/u"}})), "/var/st/com.brovi.pendro");
  // A relative state folder is not valid and is ignored.
  EXPECT_EQ(log_dir(env({{"XDG_STATE_HOME", "st"}, {"HOME", "/home/u"}})), "/home/u/.local/state/com.brovi.pendro");
  // Neither variable is set, so no folder can be derived, and log_dir throws instead of returning
  // a path.
  auto error = thrown([&] { log_dir(env({})); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "log_unavailable");
  EXPECT_TRUE(error->message().starts_with("Dossier des journaux introuvable : ")) << error->message();
  EXPECT_TRUE(error->message().ends_with(".")) << error->message();
}

TEST(UpdaterLogFile, RotatesOnlyAboveTheLimit) {
  TempDir dir;
  const auto folder = dir.path() / "logs";
  const auto log = folder / "updater.log";
  const auto backup = folder / "updater.log.1";

  // Exactly at the limit: the line is appended.
  write_all(log, std::string(kLogRotateBytes, 'x'));
  write_all(backup, "ancienne sauvegarde\n");
  append_log_line(folder, "ligne 1\n");
  // "ligne 1\n" is 8 bytes. The size is checked before writing, so a log of exactly
  // kLogRotateBytes is appended to, not rotated.
  EXPECT_EQ(std::filesystem::file_size(log), kLogRotateBytes + 8);
  EXPECT_EQ(read_all(backup), "ancienne sauvegarde\n");

  // Above it: the log becomes the backup (replacing the old one) and the line starts a new log.
  const std::string full = read_all(log);
  // The log is now kLogRotateBytes + 8 bytes, which is above the limit, so it is rotated before
  // this line is written.
  append_log_line(folder, "ligne 2\n");
  EXPECT_EQ(read_all(log), "ligne 2\n");
  EXPECT_EQ(read_all(backup), full);
}

TEST(UpdaterLogFile, CreatesMissingFoldersAndAppendsInOrder) {
  TempDir dir;
  const auto folder = dir.path() / "a" / "b" / "com.brovi.pendro";
  append_log_line(folder, "un\n");
  append_log_line(folder, "deux\n");
  EXPECT_EQ(read_all(folder / "updater.log"), "un\ndeux\n");
  // No rotation happened, so no backup is created.
  EXPECT_FALSE(std::filesystem::exists(folder / "updater.log.1"));
}

TEST(UpdaterLogFile, FailuresAreLogUnavailable) {
  TempDir dir;
  write_all(dir.path() / "fichier", "pas un dossier");
  // "fichier" is a regular file, so the folders beneath it cannot be created, and the append
  // reports log_unavailable.
  auto error = thrown([&] { append_log_line(dir.path() / "fichier" / "logs", "x\n"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "log_unavailable");
  EXPECT_TRUE(error->message().starts_with("Écriture du journal impossible : ")) << error->message();

  // The log itself is a folder: it cannot be opened for appending.
  std::filesystem::create_directories(dir.path() / "logs" / "updater.log");
  error = thrown([&] { append_log_line(dir.path() / "logs", "x\n"); });
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->message().starts_with("Écriture du journal impossible : ")) << error->message();
}

TEST(UpdaterLogFile, ConcurrentWritersAcrossARotationLoseNoLine) {
  TempDir dir;
  const auto folder = dir.path() / "logs";
  constexpr int kThreads = 4;
  // Every message is longer than 600 characters, so each line is 20 bytes of timestamp, a space,
  // 600 characters, a 3-byte "…" and a newline: 625 bytes. 600 lines make 375,000 bytes.
  constexpr int kLines = 150;  // about 370 KB in all: exactly one rotation
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) {
        std::string message = "w";
        message.append(std::to_string(t)).append(" ").append(std::to_string(i)).append(" ").append(600, 'z');
        // All four threads append to the same folder at once. Interleaving is allowed, but every
        // line must stay whole.
        append_log_line(folder, log_line(message, 1772352309));
      }
    });
  }
  for (auto& writer : writers) writer.join();

  // The backup is read before the live log, so together they hold every line. This count holds
  // only if no second rotation replaced the backup.
  std::istringstream lines(read_all(folder / "updater.log.1") + read_all(folder / "updater.log"));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_TRUE(line.starts_with("2026-03-01T08:05:09Z w")) << line.substr(0, 40);
    // Each message was cut, so every intact line ends in the last kept 'z' followed by the
    // ellipsis.
    EXPECT_TRUE(line.ends_with("z…")) << line.substr(0, 40);
  }
  EXPECT_EQ(count, kThreads * kLines);
  // The 700-byte margin lets the live log exceed the limit by at most one 625-byte line.
  EXPECT_LE(std::filesystem::file_size(folder / "updater.log"), kLogRotateBytes + 700);
}

class UpdaterLogCommands : public testing::FeedbackCommandTest {};

TEST_F(UpdaterLogCommands, UpdateLogAppendsOneLinePerCall) {
  EXPECT_EQ(ok("update_log", {{"message", "Recherche de mise à jour\n"}}), nullptr);
  // The clock moves by 61 seconds between the calls, and the second line's timestamp shows that
  // gap.
  now_ += 61;
  EXPECT_EQ(ok("update_log", {{"message", "\tAucune mise à jour "}}), nullptr);
  EXPECT_EQ(read_all(log_folder() / "updater.log"),
            "2026-03-01T08:05:09Z Recherche de mise à jour\n2026-03-01T08:06:10Z Aucune mise à jour\n");

  now_ = -10;  // a clock set before 1970
  ok("update_log", {{"message", "x"}});
  EXPECT_TRUE(read_all(log_folder() / "updater.log").ends_with("1970-01-01T00:00:00Z x\n"));

  // A message that is not a string, or no message at all, is rejected with a string error rather
  // than being logged.
  EXPECT_TRUE(err("update_log", {{"message", 12}}).is_string());
  EXPECT_TRUE(err("update_log").is_string());
}

TEST_F(UpdaterLogCommands, UpdateLogReportsAnUnwritableFolder) {
  // A file stands where the state folder should be, so the commands can neither write the log nor
  // create its folder.
  write_all(dir_.path() / "state", "un fichier à la place du dossier");
  nlohmann::json rejection = err("update_log", {{"message", "x"}});
  EXPECT_EQ(rejection["code"], "log_unavailable");
  EXPECT_TRUE(rejection["message"].get<std::string>().starts_with("Écriture du journal impossible : ")) << rejection;

  rejection = err("update_log_reveal");
  EXPECT_EQ(rejection["code"], "log_unavailable");
  EXPECT_TRUE(rejection["message"].get<std::string>().starts_with("Création du dossier des journaux impossible : "))
      << rejection;
  // A reveal that fails before the log exists asks the platform to show nothing.
  EXPECT_TRUE(platform_.inspect()["revealed"].empty());
}

TEST_F(UpdaterLogCommands, RevealCreatesAnEmptyLogAndShowsIt) {
  const std::string path = (log_folder() / "updater.log").string();
  // The reveal returns the log's path and creates the log empty when it is missing.
  EXPECT_EQ(ok("update_log_reveal"), path);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_EQ(platform_.inspect()["revealed"], nlohmann::json::array({path}));

  // An existing log is shown as it is, never emptied.
  ok("update_log", {{"message", "gardé"}});
  ok("update_log_reveal");
  EXPECT_EQ(read_all(path), "2026-03-01T08:05:09Z gardé\n");

  // From here on, the platform's open fails with this text. The refusal then carries it as the
  // detail, together with the log's path.
  platform_.fail_open("aucun gestionnaire de fichiers");
  nlohmann::json unopened = refusal("open_failed", "Le gestionnaire de fichiers n'a pas pu s'ouvrir : aucun gestionnaire de fichiers.");
  unopened["reason"] = "folder_failed";
  unopened["detail"] = "aucun gestionnaire de fichiers";
  // The log is written though nothing showed it: the refusal names it, for the user to open it.
  unopened["path"] = path;
  EXPECT_EQ(err("update_log_reveal"), unopened);

  std::filesystem::remove(path);
  std::filesystem::create_directories(path);  // the log is a folder: it cannot be opened
  nlohmann::json rejection = err("update_log_reveal");
  EXPECT_EQ(rejection["code"], "log_unavailable");
  // A folder in the log's place cannot be opened for appending, so this is a log error, not a
  // refusal to show it.
  EXPECT_TRUE(rejection["message"].get<std::string>().starts_with("Ouverture du journal impossible : ")) << rejection;
}

TEST_F(UpdaterLogCommands, DatabaseRevealNeedsTheFile) {
  // With no database file yet, the refusal has the reason no_database and names no path, and
  // nothing is revealed.
  nlohmann::json missing = refusal("open_failed", "La base de Pendro n'existe pas encore.");
  missing["reason"] = "no_database";
  EXPECT_EQ(err("database_reveal"), missing);
  EXPECT_TRUE(platform_.inspect()["revealed"].empty());

  // The fixture's data folder is where database_reveal looks for the file. An empty file is enough
  // for the reveal to succeed.
  const std::string path = dir_.file("data/pendro.db");
  write_all(path, "");
  EXPECT_EQ(ok("database_reveal"), path);
  EXPECT_EQ(platform_.inspect()["revealed"], nlohmann::json::array({path}));

  platform_.fail_open("dbus indisponible");
  nlohmann::json unopened = refusal("open_failed", "Le gestionnaire de fichiers n'a pas pu s'ouvrir : dbus indisponible.");
  unopened["reason"] = "folder_failed";
  unopened["detail"] = "dbus indisponible";
  unopened["path"] = path;
  EXPECT_EQ(err("database_reveal"), unopened);
  // No application for folders: Pendro's own words, told by their reason alone.
  platform_.fail_open(std::string(kNoFolderApp));
  EXPECT_EQ(err("database_reveal")["reason"], "no_folder_app");
  // A refusal with the no_folder_app reason carries no detail; the page tells it by its reason.
  EXPECT_FALSE(err("database_reveal").contains("detail"));
}

}  // namespace
}  // namespace pendro
