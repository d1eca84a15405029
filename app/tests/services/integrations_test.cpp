// The hooks commands against a fake companion program beside a chosen executable path, the
// installed-copy test, the status probes and the process-list test.
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "background/end_signals.h"
#include "background/menu_actions.h"
#include "bridge/bridge_error.h"
#include "bridge_fixture.h"
#include "platform/child_process.h"
#include "services/desktop_mark.h"
#include "services/install_location.h"
#include "services/integrations.h"

namespace pendro::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A small ELF file whose program headers list one note: by default the mark every Pendro desktop
// program carries, written here byte for byte as other versions read it.
void write_elf_with_note(const fs::path& path, std::string_view owner = "Pendro", std::uint32_t type = 1,
                         std::string_view text = "pendro-desktop", std::size_t cut = 0) {
  std::string note;
  auto word = [&](std::uint32_t value) { note.append(reinterpret_cast<const char*>(&value), sizeof value); };
  auto padded = [&](std::string_view bytes) {
    note.append(bytes);
    note.append((4 - bytes.size() % 4) % 4, '\0');
  };
  const std::string name = std::string(owner) + '\0';
  word(static_cast<std::uint32_t>(name.size()));
  word(static_cast<std::uint32_t>(text.size()));
  word(type);
  padded(name);
  padded(text);
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof header;
  header.e_ehsize = sizeof header;
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = 1;
  Elf64_Phdr notes{};
  notes.p_type = PT_NOTE;
  notes.p_offset = sizeof header + sizeof notes;
  notes.p_filesz = notes.p_memsz = note.size();
  notes.p_align = 4;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(&notes), sizeof notes);
  bytes.append(note);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - cut);
  ::chmod(path.c_str(), 0755);
}

class IntegrationsTest : public BridgeTest {
 protected:
  void SetUp() override {
    app_dir_ = dir_.path() / "opt" / "pendro";
    fs::create_directories(app_dir_);
    platform_.set_exe_path(app_dir_ / "pendro-app");
    // The temporary folder that holds the test counts as installed here; the real roots are
    // checked on their own below.
    dispatcher_.state().temporary_roots.clear();
  }
  // A companion program: a shell script that logs its arguments, prints and exits as told.
  void companion(const std::string& body) {
    fs::path path = app_dir_ / "pendro";
    std::ofstream(path) << "#!/bin/sh\necho \"$@\" >> \"" << (dir_.path() / "calls").string() << "\"\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }
  std::string calls() {
    std::ifstream file(dir_.path() / "calls");
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  fs::path app_dir_;
};

// The page words the refusal from its path, in its own language.
TEST_F(IntegrationsTest, MissingCompanionIsCliMissingNamingItsPath) {
  std::string path = (app_dir_ / "pendro").string();
  EXPECT_EQ(err("integration_install"),
            json({{"code", "cli_missing"}, {"message", "Le programme pendro est introuvable (" + path + "). Pendro ne le fournit pas : mets à cet endroit le programme ou un lien vers lui."},
                  {"path", path}, {"reason", "not_found"}}));
  EXPECT_EQ(err_code("integration_uninstall"), "cli_missing");
  fs::create_directories(app_dir_ / "pendro");  // a folder is not a program either
  EXPECT_EQ(err_code("integration_uninstall"), "cli_missing");
  EXPECT_EQ(inflight(), 0u);

  // Followed as told: a link to the program, put at the path the refusal names, is run.
  fs::remove(app_dir_ / "pendro");
  fs::path elsewhere = dir_.path() / "companion" / "pendro";
  fs::create_directories(elsewhere.parent_path());
  std::ofstream(elsewhere) << "#!/bin/sh\nexit 0\n";
  ::chmod(elsewhere.c_str(), 0755);
  fs::create_symlink(elsewhere, path);
  EXPECT_EQ(ok("integration_uninstall"), nullptr);
  EXPECT_EQ(platform_.inspect()["children"].back(), json({path, "hooks", "uninstall"}));
}

TEST_F(IntegrationsTest, CompanionThatIsTheProgramItselfIsCliMissing) {
  companion("exit 0");
  platform_.set_exe_path(app_dir_ / "pendro");  // the program is named like its companion
  EXPECT_EQ(err_code("integration_uninstall"), "cli_missing");
  fs::rename(app_dir_ / "pendro", app_dir_ / "pendro-desktop");
  fs::create_symlink("pendro-desktop", app_dir_ / "pendro");  // a link back to the program
  platform_.set_exe_path(app_dir_ / "pendro-desktop");
  EXPECT_EQ(err_code("integration_install"), "cli_missing");
  EXPECT_EQ(calls(), "");
}

// Something at the companion's path that Pendro would not run is named, with why, for the status
// card and the hooks buttons alike; nothing is run.
TEST_F(IntegrationsTest, WhatStandsAtTheCompanionsPathAndWhyItIsNotRun) {
  const fs::path path = app_dir_ / "pendro";
  const fs::path desktop = app_dir_ / "pendro-desktop";
  const std::string p = path.string();
  const std::string put = " Pendro ne le fournit pas : mets à cet endroit le programme ou un lien vers lui.";
  const fs::path other = fs::canonical(dir_.path()) / "other" / "bin";
  const fs::path older = fs::canonical(dir_.path()) / "older" / "bin";
  write_elf_with_note(other / "pendro-desktop");
  write_elf_with_note(other / "pendro-1.1.0");
  fs::create_symlink("pendro-1.1.0", other / "latest");
  fs::create_directories(older);
  std::ofstream(older / "pendro-desktop") << "#!/bin/sh\nexit 0\n";
  ::chmod((older / "pendro-desktop").c_str(), 0755);
  struct Case {
    std::string what;
    std::function<void()> make;
    std::string reason;
    std::optional<std::string> detail;
    std::string message;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directories(path); }, "folder", std::nullopt,
       "Le programme pendro n'est pas à " + p + " : c'est un dossier." + put},
      {"a link to a folder", [&] { fs::create_directories(dir_.path() / "bin"); fs::create_directory_symlink(dir_.path() / "bin", path); },
       "folder", std::nullopt, "Le programme pendro n'est pas à " + p + " : c'est un dossier." + put},
      {"a link leading nowhere", [&] { fs::create_symlink("gone/pendro", path); }, "dangling", "gone/pendro",
       "Le programme pendro n'est pas à " + p + " : c'est un lien vers gone/pendro, où il n'y a rien. Mets à cet endroit le programme, ou un lien vers lui."},
      {"a link to itself", [&] { fs::create_symlink("pendro", path); }, "dangling", "pendro",
       "Le programme pendro n'est pas à " + p + " : c'est un lien vers pendro, où il n'y a rien. Mets à cet endroit le programme, ou un lien vers lui."},
      {"a link to Pendro's desktop program", [&] { fs::create_symlink("pendro-desktop", path); }, "self", desktop.string(),
       "Le programme pendro n'est pas à " + p + " : ce qui s'y trouve mène à " + desktop.string() +
           ", le programme de bureau de Pendro lui-même." + put},
      // Another copy of Pendro, of any version: it would only hand over to the Pendro running.
      {"a link to another copy's desktop program", [&] { fs::create_symlink(other / "pendro-desktop", path); }, "desktop",
       (other / "pendro-desktop").string(),
       "Le programme pendro n'est pas à " + p + " : ce qui s'y trouve mène à " + (other / "pendro-desktop").string() +
           ", un programme de bureau de Pendro, et non au programme pendro." + put},
      {"a link through a link to a renamed copy", [&] { fs::create_symlink(other / "latest", path); }, "desktop",
       (other / "pendro-1.1.0").string(),
       "Le programme pendro n'est pas à " + p + " : ce qui s'y trouve mène à " + (other / "pendro-1.1.0").string() +
           ", un programme de bureau de Pendro, et non au programme pendro." + put},
      {"a link to an older build's desktop program, made before the mark", [&] { fs::create_symlink(older / "pendro-desktop", path); },
       "desktop", (older / "pendro-desktop").string(),
       "Le programme pendro n'est pas à " + p + " : ce qui s'y trouve mène à " + (older / "pendro-desktop").string() +
           ", un programme de bureau de Pendro, et non au programme pendro." + put},
      {"a copy of another build's desktop program", [&] { fs::copy_file(other / "pendro-desktop", path); }, "desktop_copy",
       std::nullopt,
       "Le programme pendro n'est pas à " + p +
           " : c'est un programme de bureau de Pendro (une copie de pendro-desktop), et non le programme pendro." + put},
      {"a file without the right to run", [&] { std::ofstream(path) << "#!/bin/sh\nexit 0\n"; ::chmod(path.c_str(), 0644); },
       "not_executable", std::nullopt,
       "Pendro ne peut pas lancer " + p + " : ce fichier n'a pas le droit d'exécution. Donne-le-lui, ou mets à cet endroit le programme ou un lien vers lui."},
      {"a named pipe", [&] { ::mkfifo(path.c_str(), 0755); }, "not_a_file", std::nullopt,
       "Le programme pendro n'est pas à " + p + " : ce n'est pas un fichier ordinaire." + put},
  };
  std::ofstream(desktop) << "#!/bin/sh\nexit 0\n";
  ::chmod(desktop.c_str(), 0755);
  platform_.set_exe_path(desktop);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    c.make();
    json refusal = {{"code", "cli_missing"}, {"message", c.message}, {"path", p}, {"reason", c.reason}};
    if (c.detail) refusal["detail"] = *c.detail;
    EXPECT_EQ(err("integration_install"), refusal);
    EXPECT_EQ(err("integration_uninstall"), refusal);
    EXPECT_EQ(ok("settings_snapshot")["claude_code"], json({{"installed", false}, {"error", c.message}, {"refusal", refusal}}));
  }
  // Held by name: a range over a member of the temporary would outlive it.
  const json seen = platform_.inspect();
  for (const auto& child : seen["children"]) EXPECT_NE(child[0], p);
  EXPECT_EQ(inflight(), 0u);

  // Followed as told: the companion put in its place is run.
  fs::remove_all(path);
  companion("exit 0");
  EXPECT_EQ(ok("integration_uninstall"), nullptr);
  EXPECT_EQ(platform_.inspect()["children"].back(), json({p, "hooks", "uninstall"}));
}

// The mark is read from the file, whatever the file; only Pendro's own note is the mark.
TEST(DesktopMark, ReadFromTheFileAlone) {
  TempDir dir;
  const fs::path file = dir.path() / "program";
  struct Case {
    std::string what;
    std::function<void()> make;
    bool marked;
  };
  const Case cases[] = {
      {"the mark", [&] { write_elf_with_note(file); }, true},
      {"another text", [&] { write_elf_with_note(file, "Pendro", 1, "pendro"); }, false},
      {"another owner", [&] { write_elf_with_note(file, "GNU"); }, false},
      {"another type", [&] { write_elf_with_note(file, "Pendro", 2); }, false},
      {"notes cut short", [&] { write_elf_with_note(file, "Pendro", 1, "pendro-desktop", 4); }, false},
      {"a script", [&] { std::ofstream(file) << "#!/bin/sh\n# pendro-desktop Pendro\n"; }, false},
      {"an empty file", [&] { std::ofstream{file}; }, false},
      // A program built without it: this test program.
      {"a program without it", [&] { fs::copy_file("/proc/self/exe", file); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    c.make();
    EXPECT_EQ(carries_desktop_mark(file), c.marked);
  }
  EXPECT_FALSE(carries_desktop_mark(dir.path() / "gone"));
}

#ifdef PENDRO_DESKTOP_PROGRAM
// The build writes the mark into the desktop program; a copy of it from another install, linked to
// or copied where the companion goes, is named and never run.
TEST_F(IntegrationsTest, AnotherInstallsDesktopProgramIsNeverRun) {
  const fs::path path = app_dir_ / "pendro";
  const fs::path other = fs::canonical(dir_.path()) / "other" / "bin" / "pendro-desktop";
  fs::create_directories(other.parent_path());
  fs::copy_file(PENDRO_DESKTOP_PROGRAM, other);
  ASSERT_TRUE(carries_desktop_mark(other));
  fs::create_symlink(other, path);
  json refusal = err("integration_install");
  EXPECT_EQ(refusal["reason"], "desktop");
  EXPECT_EQ(refusal["detail"], other.string());
  fs::remove(path);
  fs::copy_file(other, path);
  EXPECT_EQ(ok("settings_snapshot")["claude_code"]["refusal"]["reason"], "desktop_copy");
  EXPECT_EQ(err("integration_uninstall")["reason"], "desktop_copy");
  const json seen = platform_.inspect();
  for (const auto& child : seen["children"]) EXPECT_NE(child[0], path.string());
}
#endif

TEST_F(IntegrationsTest, UnknownExecutablePathIsCliMissing) {
  platform_.set_exe_path(std::nullopt);
  json rejection = err("integration_uninstall");
  EXPECT_EQ(rejection["code"], "cli_missing");
  EXPECT_EQ(rejection["message"],
            "Le programme pendro est introuvable : l'app ne sait pas où elle est (No such file or directory (os error 2)).");
  EXPECT_EQ(rejection["reason"], "own_path_unknown");
  EXPECT_EQ(rejection["detail"], "No such file or directory (os error 2)");
}

TEST_F(IntegrationsTest, FailingCompanionIsCliFailedWithItsTrimmedErrorText) {
  companion("exit 1");
  // Pendro's own words, told by a reason the page words; the companion's words as they stand.
  EXPECT_EQ(err("integration_install"), json({{"code", "cli_failed"}, {"message", "Le programme pendro a échoué."}, {"reason", "silent"}}));
  companion("printf ' refusé \\n' >&2; exit 3");
  EXPECT_EQ(err("integration_uninstall"), json({{"code", "cli_failed"}, {"message", "refusé"}}));
  companion("kill -9 $$");
  EXPECT_EQ(err_code("integration_install"), "cli_failed");
  EXPECT_EQ(inflight(), 0u);
}

// The message has to fit the alert that shows it: cut by characters, never inside one, and marked.
TEST_F(IntegrationsTest, ALongErrorTextIsCutOnACharacterWithAMark) {
  const std::string mark = "\u2026";
  companion("head -c 3000000 /dev/zero | tr '\\000' x >&2; exit 1");
  auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(err("integration_uninstall"), json({{"code", "cli_failed"}, {"message", std::string(400, 'x') + mark}}));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  companion("awk 'BEGIN { for (i = 0; i < 401; i++) printf \"\\303\\251\" }' >&2; exit 1");
  std::string e400;
  for (int i = 0; i < 400; ++i) e400 += "\u00e9";
  EXPECT_EQ(err("integration_uninstall")["message"], e400 + mark);
  companion("awk 'BEGIN { for (i = 0; i < 400; i++) printf \"\\303\\251\" }' >&2; exit 1");
  EXPECT_EQ(err("integration_uninstall")["message"], e400) << "a text that fits is not marked";
}

// A process that is still running, as opposed to gone or a zombie waiting for its parent.
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool ends_within(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (running(pid) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !running(pid);
}

pid_t pid_in(const fs::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

TEST_F(IntegrationsTest, ACompanionPastItsLimitIsEndedWithWhatItStartedAndSaysSo) {
  fs::path child = dir_.path() / "child";
  companion("sleep 30 & echo $! > \"" + child.string() + "\"; sleep 30");
  try {
    run_companion_cli(platform_, app_dir_ / "pendro-app", {"hooks", "install"}, std::chrono::milliseconds(300));
    ADD_FAILURE() << "no failure";
  } catch (const BridgeError& e) {
    EXPECT_EQ(e, BridgeError("cli_failed", "Le programme pendro n'a pas répondu à temps : il a été arrêté.").with_reason("timed_out"));
  }
  pid_t pid = pid_in(child);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(ends_within(pid, std::chrono::seconds(2))) << "its child is left running";
}

// The status is read once the companion has ended: a child it left behind holding its output does
// not hold the settings.
TEST_F(IntegrationsTest, AStrayChildOfTheCompanionDoesNotHoldTheStatus) {
  fs::path child = dir_.path() / "child";
  companion("(sleep 30 & echo $! > \"" + child.string() + "\"); echo '{\"installed\":true}'; exit 0");
  auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(ok("settings_snapshot")["claude_code"], json({{"installed", true}, {"error", nullptr}}));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  pid_t pid = pid_in(child);
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGKILL);
}

bool appears(const fs::path& file, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(file) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file);
}

// Every road out of the program while a companion hangs (it would answer after 30 s, its limit is
// 60 s): the program's end waits for every command, so it must not wait on the companion.
enum class Road { end_signal, menu_quit, page_quit };
struct HangingCompanion {
  const char* name;
  const char* command;  // what waits on the companion
  Road road;
  bool lot_running;     // kept running by the quit (the menu's Quit would ask the page instead)
  std::chrono::seconds within;
};

void PrintTo(const HangingCompanion& c, std::ostream* out) { *out << c.name; }

class QuitWhileACompanionHangs : public IntegrationsTest, public ::testing::WithParamInterface<HangingCompanion> {};

TEST_P(QuitWhileACompanionHangs, EndsItAndEndsPromptly) {
  const HangingCompanion& c = GetParam();
  const std::string self = (dir_.path() / "self").string(), child = (dir_.path() / "child").string();
  companion("echo $$ > '" + self + "'; sleep 30 & echo $! > '" + child + ".part'; mv '" + child + ".part' '" + child +
            "'; wait");
  if (c.lot_running) ok("start", named("Relecture"));
  std::promise<Answer> answered;
  dispatcher_.invoke(c.command, json::object(), [&](Answer a) { answered.set_value(std::move(a)); });
  ASSERT_TRUE(appears(child, std::chrono::seconds(10)));
  if (c.command == std::string_view("settings_snapshot")) {
    // The read holds no transaction meanwhile: a write goes through.
    EXPECT_TRUE(ok("settings_set", {{"key", "timer_ring"}, {"value", "false"}}).is_null());
  }

  auto before = std::chrono::steady_clock::now();
  std::thread quitting;
  switch (c.road) {
    case Road::end_signal:
      install_end_signal_handler(dispatcher_.state(), [&](std::function<void()> work) { quitting = std::thread(std::move(work)); });
      platform_.deliver_end_signal(SIGTERM);
      break;
    case Road::menu_quit:  // the tray's Quit and Ctrl+Q
      quitting = std::thread([&] { quit_app(dispatcher_.state()); });
      break;
    case Road::page_quit:  // "Quit, keep the timer"
      dispatcher_.invoke("quit", {{"stop_lot", false}}, [](Answer) {});
      break;
  }
  EXPECT_TRUE(platform_.wait_for_exit(40));
  dispatcher_.wait_all();  // what the program's end waits for
  auto took = std::chrono::steady_clock::now() - before;
  if (quitting.joinable()) quitting.join();

  EXPECT_LT(took, c.within);
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_NE(answered.get_future().get().json.find("program_ending"), std::string::npos) << "the companion was not ended";
  EXPECT_TRUE(ends_within(pid_in(self), std::chrono::seconds(2))) << "the companion is left running";
  EXPECT_TRUE(ends_within(pid_in(child), std::chrono::seconds(2))) << "what it started is left running";
  if (c.lot_running) {
    EXPECT_EQ(open_db(db_path_).query_int("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), 1);
  }
}

// The status read is no write: nothing waits for it. The hooks' install is one: the quit gives it
// its 3 s, as any running write, then ends it.
INSTANTIATE_TEST_SUITE_P(
    Roads, QuitWhileACompanionHangs,
    ::testing::Values(
        HangingCompanion{"StatusReadEndSignal", "settings_snapshot", Road::end_signal, true, std::chrono::seconds(5)},
        HangingCompanion{"StatusReadMenuQuit", "settings_snapshot", Road::menu_quit, false, std::chrono::seconds(5)},
        HangingCompanion{"StatusReadPageQuit", "settings_snapshot", Road::page_quit, true, std::chrono::seconds(5)},
        HangingCompanion{"HooksInstallEndSignal", "integration_install", Road::end_signal, true, std::chrono::seconds(10)}),
    [](const ::testing::TestParamInfo<HangingCompanion>& info) { return std::string(info.param.name); });

TEST_F(IntegrationsTest, InstallAndUninstallRunTheCompanionWithAnArgumentVector) {
  companion("exit 0");
  EXPECT_TRUE(ok("integration_install").is_null());
  EXPECT_TRUE(ok("integration_uninstall").is_null());
  EXPECT_EQ(calls(), "hooks install\nhooks uninstall\n");
  json children = platform_.inspect()["children"];
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0], json({(app_dir_ / "pendro").string(), "hooks", "install"}));
}

TEST_F(IntegrationsTest, InstallFromATemporaryOrBuildFolderIsRefusedWithoutRunningTheCompanion) {
  companion("exit 0");
  dispatcher_.state().temporary_roots = {dir_.path()};
  json rejection = err("integration_install");
  EXPECT_EQ(rejection["code"], "cli_unstable");
  EXPECT_EQ(calls(), "");
  // Removing the hooks needs no installed copy.
  ok("integration_uninstall");
  EXPECT_EQ(calls(), "hooks uninstall\n");

  dispatcher_.state().temporary_roots.clear();
  std::ofstream(dir_.path() / "opt" / "CMakeCache.txt") << "";
  EXPECT_EQ(err_code("integration_install"), "cli_unstable");
}

TEST(InstalledCopy, TemporaryFoldersAndBuildTreesAreNotInstalled) {
  TempDir dir;
  fs::create_directories(dir.path() / "usr" / "bin");
  fs::create_directories(dir.path() / "build" / "bin");
  std::ofstream(dir.path() / "build" / "CMakeCache.txt") << "";
  fs::create_directories(dir.path() / "tmpX" / "bin");
  std::vector<fs::path> roots{dir.path() / "tmp"};
  EXPECT_TRUE(runs_from_installed_copy(dir.path() / "usr" / "bin" / "pendro-app", roots));
  EXPECT_FALSE(runs_from_installed_copy(dir.path() / "build" / "bin" / "pendro-app", roots));
  EXPECT_FALSE(runs_from_installed_copy(dir.path() / "tmp" / "pendro-app", roots));
  EXPECT_FALSE(runs_from_installed_copy(dir.path() / "tmp", roots));
  // A folder whose name only begins like a temporary root is not inside it.
  EXPECT_TRUE(runs_from_installed_copy(dir.path() / "tmpX" / "bin" / "pendro-app", roots));
  // A link into a temporary folder counts where it leads.
  fs::create_directories(dir.path() / "tmp");
  std::ofstream(dir.path() / "tmp" / "pendro-app") << "";
  fs::create_symlink(dir.path() / "tmp" / "pendro-app", dir.path() / "usr" / "bin" / "link");
  EXPECT_FALSE(runs_from_installed_copy(dir.path() / "usr" / "bin" / "link", roots));

  auto defaults = default_temporary_roots();
  EXPECT_NE(std::find(defaults.begin(), defaults.end(), fs::path("/tmp")), defaults.end());
  EXPECT_FALSE(runs_from_installed_copy("/tmp/.mount_pendro/usr/bin/pendro-app", defaults));
  EXPECT_TRUE(runs_from_installed_copy("/usr/bin/pendro-app", defaults));
}

TEST_F(IntegrationsTest, ClaudeCodeStatusFromTheCompanionsOutput) {
  struct Case {
    const char* script;
    json expected;
  };
  const Case cases[] = {
      {"echo '{\"installed\":true,\"error\":\"hooks anciens\",\"other\":1}'", {{"installed", true}, {"error", "hooks anciens"}}},
      {"echo '  {\"installed\":\"yes\"}  '", {{"installed", false}, {"error", nullptr}}},
      {"echo '[true]'", {{"installed", false}, {"error", nullptr}}},
      // Pendro's own refusal carries its record beside the French text, for the page to word.
      {"echo 'pas du json'",
       {{"installed", false},
        {"error", "La réponse du programme pendro est illisible."},
        {"refusal", {{"code", "cli_failed"}, {"message", "La réponse du programme pendro est illisible."}, {"reason", "unreadable"}}}}},
      {"exit 2",
       {{"installed", false},
        {"error", "Le programme pendro a échoué."},
        {"refusal", {{"code", "cli_failed"}, {"message", "Le programme pendro a échoué."}, {"reason", "silent"}}}}},
      // The companion's own words stay as it wrote them, with no record of Pendro's.
      {"echo boom >&2; exit 2", {{"installed", false}, {"error", "boom"}}},
  };
  for (const auto& c : cases) {
    companion(c.script);
    EXPECT_EQ(ok("settings_snapshot")["claude_code"], c.expected) << c.script;
  }
  json children = platform_.inspect()["children"];
  EXPECT_EQ(children[0], json({(app_dir_ / "pendro").string(), "hooks", "status", "--json"}));
}

TEST_F(IntegrationsTest, ClaudeCodeStatusWithoutTheCompanionNamesItsPathForThePage) {
  std::string path = (app_dir_ / "pendro").string();
  std::string message = "Le programme pendro est introuvable (" + path + "). Pendro ne le fournit pas : mets à cet endroit le programme ou un lien vers lui.";
  EXPECT_EQ(ok("settings_snapshot")["claude_code"],
            json({{"installed", false}, {"error", message}, {"refusal", {{"code", "cli_missing"}, {"message", message}, {"path", path}, {"reason", "not_found"}}}}));
}

TEST_F(IntegrationsTest, ClaudeDesktopStatusFromTheExtensionListAndTheProcesses) {
  fs::path home = dir_.path() / "home";
  fs::path list = home / std::string(kExtensionListPath);
  fs::create_directories(list.parent_path());
  ChildResult ps_ok{.started = true, .exit_code = 0};
  ps_ok.out = "/usr/bin/bash\n" + home.string() +
              "/.config/Claude/Claude Extensions/local.mcpb.orvan-teskel.pendro/server/pendro mcp\r\n";
  ChildResult ps_without{.started = true, .exit_code = 0, .out = "/usr/bin/bash\n"};
  ChildResult ps_failed{.started = true, .exit_code = 1};

  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::not_installed);
  platform_.set_child_result("ps", ps_failed);
  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::not_installed);

  struct Case {
    const char* list;
    ChildResult ps;
    ClaudeDesktopStatus expected;
  };
  const std::string listed = R"({"extensions":{"local.mcpb.orvan-teskel.pendro":{}}})";
  const Case cases[] = {
      {R"({"extensions":{}})", ps_ok, ClaudeDesktopStatus::not_installed},
      {"{}", ps_ok, ClaudeDesktopStatus::unknown},
      {R"({"extensions":[]})", ps_ok, ClaudeDesktopStatus::unknown},
      {"pas du json", ps_ok, ClaudeDesktopStatus::unknown},
      {"\xff\xfe", ps_ok, ClaudeDesktopStatus::unknown},
      {listed.c_str(), ps_ok, ClaudeDesktopStatus::connected},
      {listed.c_str(), ps_without, ClaudeDesktopStatus::installed},
      {listed.c_str(), ps_failed, ClaudeDesktopStatus::unknown},
  };
  for (const auto& c : cases) {
    std::ofstream(list, std::ios::trunc) << c.list;
    platform_.set_child_result("ps", c.ps);
    EXPECT_EQ(claude_desktop_status(platform_, home.string()), c.expected) << c.list;
  }
  json children = platform_.inspect()["children"];
  EXPECT_EQ(children.back(), json({"ps", "-axww", "-o", "command="}));
}

// The list is read only as a small regular file: a FIFO nobody writes to, a folder or a file past
// the cap gives unknown at once rather than holding the command or filling the memory.
TEST_F(IntegrationsTest, AnExtensionListThatIsNoSmallRegularFileIsUnknown) {
  fs::path home = dir_.path() / "home";
  fs::path list = home / std::string(kExtensionListPath);
  fs::create_directories(list.parent_path());
  platform_.set_child_result("ps", ChildResult{.started = true, .exit_code = 0, .out = "/usr/bin/bash\n"});

  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::unknown);
  fs::remove(list);

  fs::create_directory(list);
  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::unknown);
  fs::remove(list);

  const std::string listed = R"({"extensions":{"local.mcpb.orvan-teskel.pendro":{}}})";
  {
    std::ofstream file(list);
    file << listed;
    file << std::string((4u << 20) - listed.size(), ' ');
  }
  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::installed) << "at the cap";
  std::ofstream(list, std::ios::app) << ' ';
  EXPECT_EQ(claude_desktop_status(platform_, home.string()), ClaudeDesktopStatus::unknown) << "one byte past";
}

TEST(ExtensionProcess, OnlyThePlainServerPathIsTheServer) {
  const std::string server = "/home/marie/.config/Claude/Claude Extensions/local.mcpb.orvan-teskel.pendro/server/pendro";
  struct Case {
    std::string line;
    bool expected;
  };
  const Case cases[] = {
      {server + " mcp", true},
      {server + " mcp --verbose", true},
      {server + " mcpx", false},
      {server + " mcp\t", false},
      {"node " + server + " mcp", false},
      {"/usr/bin/node " + server + " mcp", false},
      {"/home/\"x\"/.config/Claude/Claude Extensions/p/pendro mcp", false},
      {"/bin/sh -c '/home/x/.config/Claude/Claude Extensions/p/pendro mcp", false},
      {"/opt/pendro mcp", false},
      {"/pendro mcp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_extension_process(c.line), c.expected) << c.line;
}

}  // namespace
}  // namespace pendro::testing

namespace pendro::testing {
namespace {

TEST(ChildProcess, CapturesOutputStatusAndStartFailures) {
  ChildResult done = run_child_process({"sh", "-c", "printf out; printf err >&2; exit 4"});
  EXPECT_TRUE(done.started);
  EXPECT_EQ(done.exit_code, 4);
  EXPECT_EQ(done.out, "out");
  EXPECT_EQ(done.err, "err");
  // Arguments reach the program as they are, never through a shell.
  ChildResult echoed = run_child_process({"printf", "%s|", "a b", "$HOME", "'x'; rm -rf /"});
  EXPECT_EQ(echoed.out, "a b|$HOME|'x'; rm -rf /|");
  ChildResult missing = run_child_process({"/nonexistent/pendro", "hooks"});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.start_error.empty());
}

TEST(ChildProcess, AProgramThatDoesNotEndIsStoppedAtItsLimit) {
  // Still writing, and with its outputs closed (nothing left to read would tell of its end).
  for (const char* script : {"sleep 30", "exec >&- 2>&-; sleep 30", "trap '' TERM; sleep 30"}) {
    auto before = std::chrono::steady_clock::now();
    ChildResult slow = run_child_process({"sh", "-c", script}, std::chrono::milliseconds(200));
    EXPECT_TRUE(slow.timed_out) << script;
    EXPECT_FALSE(slow.succeeded()) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3)) << script;
  }
}

TEST(ChildProcess, ADescendantKeepingTheOutputOpenDoesNotHoldTheAnswer) {
  TempDir dir;
  fs::path child = dir.path() / "child";
  auto before = std::chrono::steady_clock::now();
  ChildResult held = run_child_process(
      {"sh", "-c", "(sleep 30 & echo $! > \"$0\"); echo started", child.string()}, std::chrono::seconds(20));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_TRUE(held.succeeded());
  EXPECT_FALSE(held.timed_out);
  EXPECT_EQ(held.out, "started\n");
  // Left alone: it was not past any limit.
  pid_t pid = pid_in(child);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(running(pid));
  ::kill(pid, SIGKILL);
}

// The program's end: a run waiting on its child ends it with what it started and says so, and no
// run starts any more.
TEST(ChildProcess, EndingTheRunsEndsTheirChildrenAndStartsNoMore) {
  TempDir dir;
  fs::path child = dir.path() / "child";
  ChildRuns runs;
  ChildResult hung;
  std::thread running_one([&] {
    // Ignoring the request to end: killed after the grace.
    hung = runs.run({"sh", "-c", "trap '' TERM; sleep 30 & echo $! > \"$0\"; wait", child.string()},
                    std::chrono::seconds(60));
  });
  ASSERT_TRUE(appears(child, std::chrono::seconds(10)));
  auto before = std::chrono::steady_clock::now();
  runs.end_all();
  running_one.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_TRUE(hung.stopped);
  EXPECT_FALSE(hung.timed_out);
  EXPECT_FALSE(hung.succeeded());
  EXPECT_TRUE(ends_within(pid_in(child), std::chrono::seconds(2)));

  ChildResult later = runs.run({"sh", "-c", "exit 0"});
  EXPECT_TRUE(later.stopped);
  EXPECT_FALSE(later.started);
}

// A program that ends on the spot takes its children with it: they run in groups of their own,
// which its end signal does not reach, and a shell's background job ignores a Ctrl+C.
TEST(ChildProcess, AnEndAtOnceKillsTheRunningChildren) {
  TempDir dir;
  fs::path child = dir.path() / "child";
  ChildRuns runs;
  ChildResult hung;
  std::thread running_one([&] { hung = runs.run({"sh", "-c", "sleep 30 & echo $! > \"$0\"; wait", child.string()}); });
  ASSERT_TRUE(appears(child, std::chrono::seconds(10)));
  runs.kill_all();
  running_one.join();
  EXPECT_TRUE(hung.signaled);
  EXPECT_TRUE(ends_within(pid_in(child), std::chrono::seconds(2)));
}

TEST(ChildProcess, OnlyTheStartOfALongErrorOutputIsKept) {
  ChildResult noisy = run_child_process({"sh", "-c", "head -c 3000000 /dev/zero >&2; printf done; exit 1"});
  EXPECT_EQ(noisy.exit_code, 1);
  EXPECT_EQ(noisy.err.size(), 64u * 1024u);
  EXPECT_EQ(noisy.out, "done");
}

}  // namespace
}  // namespace pendro::testing
