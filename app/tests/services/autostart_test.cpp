// The login entry: how it is written, removed and followed to a new copy, whether it reads on as the
// session reads it, and that it is never written for a program the session could not start (checked
// against GLib's own desktop-entry loader).
#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "services/autostart.h"
#include "services/install_location.h"
#include "test_db.h"
#include "update_fixture.h"

namespace pendro::testing {
namespace {

namespace fs = std::filesystem;

// Whether GLib, which the desktop's session and menus start programs with, can load the entry.
bool glib_loads(const fs::path& entry) {
  std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> info(g_desktop_app_info_new_from_filename(entry.c_str()),
                                                                  g_object_unref);
  return info != nullptr;
}

// Why an entry reads as it does: each row differs from an entry the desktop starts by the one thing
// its reason names, and the reason is held against GLib's own loader as well as against the switch.
enum class Reads {
  on,
  hidden,          // Hidden true: removed from the session's list
  switched_off,    // X-GNOME-Autostart-enabled false, or a value that is not a boolean
  not_loaded,      // GLib refuses the entry: the desktop starts nothing from it
  nothing_to_run,  // loaded, but with no command to run
};

TEST(AutostartEntry, TheEntryReadsOnOnlyWhenTheDesktopWouldStartIt) {
  TempDir dir;
  const fs::path program = dir.path() / "Pendro 2" / "bin" / "pendro-desktop";
  write_text(program, "#!/bin/sh\n", 0755);
  const fs::path gone = dir.path() / "Pendro 1" / "bin" / "pendro-desktop";  // an earlier copy, removed
  const fs::path not_a_program = dir.path() / "notes.txt";
  write_text(not_a_program, "notes\n", 0644);
  auto exec = [](const fs::path& path) { return "Exec=" + desktop_exec_quote(path.string()) + "\n"; };
  const std::string starts = "[Desktop Entry]\nType=Application\n" + exec(program);

  struct Case {
    std::string text;
    Reads reads;
  };
  const Case cases[] = {
      {starts, Reads::on},
      {starts + "X-GNOME-Autostart-enabled=true\nHidden=false\n", Reads::on},
      {starts + "Hidden=true\n", Reads::hidden},
      {starts + "Hidden=1\n", Reads::hidden},
      {starts + "Hidden = true\n", Reads::hidden},
      {starts + "Hidden=0\n", Reads::on},
      {starts + "X-GNOME-Autostart-enabled=false\n", Reads::switched_off},
      {starts + "X-GNOME-Autostart-enabled = false\n", Reads::switched_off},
      {starts + "X-GNOME-Autostart-enabled=0\n", Reads::switched_off},
      {starts + "X-GNOME-Autostart-enabled=no\n", Reads::switched_off},
      {starts + "X-GNOME-Autostart-enabled=1\n", Reads::on},
      // A later key wins over an earlier one.
      {starts + "Hidden=true\nHidden=false\n", Reads::on},
      {starts + "X-GNOME-Autostart-enabled=true\nX-GNOME-Autostart-enabled=false\n", Reads::switched_off},
      // Comments, later groups and translations of the key do not count.
      {"# Hidden=true\n" + starts + "#X-GNOME-Autostart-enabled=false\n", Reads::on},
      {starts + "[Desktop Action quit]\nHidden=true\n", Reads::on},
      {starts + "Hidden[fr]=true\n", Reads::on},
      // The entry must be the file's first group, and an application's.
      {"Hidden=false\n" + starts, Reads::not_loaded},
      {"[Other Group]\n" + exec(program), Reads::not_loaded},
      {"[Other Group]\nName=x\n" + starts, Reads::not_loaded},
      {"[Desktop Entry]\n" + exec(program), Reads::not_loaded},
      {"[Desktop Entry]\nType=Link\nURL=file:///\n" + exec(program), Reads::not_loaded},
      {"[Desktop Entry]\nType=application\n" + exec(program), Reads::not_loaded},
      // The program to try must be there: by its path, or in PATH by its name; an empty one is none.
      {starts + "TryExec=" + program.string() + "\n", Reads::on},
      {starts + "TryExec=sh\n", Reads::on},
      {starts + "TryExec=\n", Reads::on},
      {starts + "TryExec=" + gone.string() + "\n", Reads::not_loaded},
      {starts + "TryExec=" + not_a_program.string() + "\n", Reads::not_loaded},
      {starts + "TryExec=pendro-desktop-in-no-path\n", Reads::not_loaded},
      // So must the program to run, and its command line must read as one.
      {"[Desktop Entry]\nType=Application\nExec=sh -c true\n", Reads::on},
      {"[Desktop Entry]\nType=Application\n" + exec(gone), Reads::not_loaded},
      {"[Desktop Entry]\nType=Application\n" + exec(not_a_program), Reads::not_loaded},
      {"[Desktop Entry]\nType=Application\n" + exec(dir.path()), Reads::not_loaded},
      {"[Desktop Entry]\nType=Application\nExec=pendro-desktop-in-no-path\n", Reads::not_loaded},
      {"[Desktop Entry]\nType=Application\nExec=\"" + program.string() + "\n", Reads::not_loaded},
      {"[Desktop Entry]\nType=Application\n", Reads::nothing_to_run},
      {"[Desktop Entry]\nType=Application\nExec=\n", Reads::nothing_to_run},
  };
  const XdgAutostart autostart(dir.path(), program);
  EXPECT_FALSE(autostart.enabled()) << "no entry";
  for (const auto& c : cases) {
    write_text(autostart.entry_path(), c.text);
    EXPECT_EQ(autostart.enabled(), c.reads == Reads::on) << c.text;
    EXPECT_EQ(glib_loads(autostart.entry_path()), c.reads != Reads::not_loaded) << c.text;
  }
}

TEST(AutostartEntry, AnEntryGLibCannotStartIsNeverWritten) {
  TempDir dir;
  const fs::path folder = dir.path() / "autostart";
  // An entry as written for a folder with spaces and quotes: GLib loads it.
  const fs::path plain = dir.path() / "My \"Apps\"" / "bin" / "pendro-desktop";
  write_text(plain, "#!/bin/sh\n", 0755);
  ASSERT_EQ(XdgAutostart(folder, plain).set_enabled(true), std::nullopt);
  EXPECT_TRUE(glib_loads(folder / "com.brovi.pendro.desktop"));
  const std::string working = read_text(folder / "com.brovi.pendro.desktop");

  // From a folder whose path holds '%', the entry GLib would be given names the program with '%%',
  // under which GLib finds nothing.
  const fs::path percent = dir.path() / "50%off" / "bin" / "pendro-desktop";
  write_text(percent, "#!/bin/sh\n", 0755);
  write_text(dir.path() / "as-written.desktop",
             "[Desktop Entry]\nType=Application\nName=Pendro\nExec=" + desktop_exec_quote(percent.string()) + "\n");
  EXPECT_FALSE(glib_loads(dir.path() / "as-written.desktop"));
  // So switching it on is refused, and neither that nor following this copy at start replaces the
  // working entry that names another copy.
  const XdgAutostart from_percent(folder, percent);
  const auto refusal = from_percent.set_enabled(true);
  EXPECT_EQ(refusal, "Pendro tourne depuis " + percent.string() +
                         ", un chemin qui contient « % », avec lequel le bureau ne peut pas le lancer à la connexion");
  EXPECT_EQ(autostart_unlaunchable(percent), refusal);
  EXPECT_TRUE(from_percent.follow_program());
  EXPECT_EQ(read_text(folder / "com.brovi.pendro.desktop"), working);
  EXPECT_TRUE(from_percent.enabled());
  // Nor from a path that is not UTF-8 text.
  const fs::path latin1 = dir.path() / "caf\xe9" / "bin" / "pendro-desktop";
  EXPECT_TRUE(XdgAutostart(folder, latin1).set_enabled(true));
  EXPECT_EQ(read_text(folder / "com.brovi.pendro.desktop"), working);
  EXPECT_EQ(autostart_unlaunchable(plain), std::nullopt);
  // Switching it off still works from anywhere.
  EXPECT_EQ(from_percent.set_enabled(false), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "com.brovi.pendro.desktop"));
}

TEST(Autostart, EntryIsWrittenReadAndRemoved) {
  TempDir dir;
  const fs::path program = dir.path() / "Pendro $1" / "pendro";
  write_text(program, "#!/bin/sh\n", 0755);
  XdgAutostart autostart(dir.path() / "autostart", program);
  EXPECT_FALSE(autostart.enabled());
  EXPECT_EQ(autostart.set_enabled(false), std::nullopt);  // already off
  EXPECT_EQ(autostart.set_enabled(true), std::nullopt);
  EXPECT_TRUE(autostart.enabled());
  std::ifstream file(autostart.entry_path());
  std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=\"" + dir.path().string() + "/Pendro \\\\$1/pendro\"\n"), std::string::npos) << text;
  // Described in English, translated as desktop entries translate a key, and valid as the desktop's
  // own checker reads it.
  EXPECT_NE(text.find("\nComment=Work-time stopwatch\nComment[fr]=Chronomètre du temps de travail\n"), std::string::npos) << text;
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    const std::string validate = "desktop-file-validate '" + autostart.entry_path().string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << text;
  }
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

// What no retry moves is named: a folder at the entry's place (left as it is when switching off, with
// nothing in it of ours), or a file where the entry's folder must be.
TEST(Autostart, WhatStandsWhereTheEntryGoesIsNamed) {
  TempDir dir;
  XdgAutostart clear(dir.path() / "config" / "autostart", "/usr/bin/pendro");
  EXPECT_EQ(clear.in_the_way(), std::nullopt);
  ASSERT_EQ(clear.set_enabled(true), std::nullopt);
  EXPECT_EQ(clear.in_the_way(), std::nullopt);  // the entry itself is not in its way

  const fs::path folder_entry = dir.path() / "folder" / "autostart" / "com.brovi.pendro.desktop";
  fs::create_directories(folder_entry / "notes");
  XdgAutostart folder(dir.path() / "folder" / "autostart", "/usr/bin/pendro");
  EXPECT_EQ(folder.in_the_way(), folder_entry);
  EXPECT_TRUE(folder.set_enabled(true).has_value());
  EXPECT_FALSE(folder.enabled());
  EXPECT_EQ(folder.set_enabled(false), std::nullopt);
  EXPECT_TRUE(fs::is_directory(folder_entry / "notes"));

  write_text(dir.path() / "file", "");
  EXPECT_EQ(XdgAutostart(dir.path() / "file" / "autostart", "/usr/bin/pendro").in_the_way(), dir.path() / "file");
  EXPECT_EQ(XdgAutostart(dir.path() / "file" / "a" / "autostart", "/usr/bin/pendro").in_the_way(), dir.path() / "file");
}

// Pendro installed anew in another folder, with launch at login on: once the new copy starts, the
// entry starts it; an entry the user switched off or edited, one that starts another program, or
// none at all, is left as it is.
TEST(Autostart, AnEntryOfOursSwitchedOnFollowsTheCopyThatRuns) {
  TempDir dir;
  const auto folder = dir.path() / "autostart";
  const XdgAutostart old_copy(folder, "/opt/Pendro 1/bin/pendro-desktop");
  const fs::path new_program = dir.path() / "home/ana/Apps/Pendro $2/bin/pendro-desktop";
  write_text(new_program, "#!/bin/sh\n", 0755);
  const XdgAutostart new_copy(folder, new_program);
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
  EXPECT_NE(followed.find("Exec=\"" + dir.path().string() + "/home/ana/Apps/Pendro \\\\$2/bin/pendro-desktop\"\n"),
            std::string::npos)
      << followed;
  EXPECT_TRUE(new_copy.enabled());
  ASSERT_EQ(new_copy.set_enabled(true), std::nullopt);
  EXPECT_EQ(read(), followed) << "written as the switch writes it";

  // An entry an earlier version wrote, described in French only, is followed and written anew.
  write(std::string(followed).replace(followed.find("Comment=Work-time stopwatch\nComment[fr]="), 40, "Comment="));
  ASSERT_EQ(XdgAutostart(folder, "/opt/Pendro 1/bin/pendro-desktop").follow_program(), std::nullopt);
  EXPECT_NE(read().find("Exec=\"/opt/Pendro 1/bin/pendro-desktop\"\n"), std::string::npos) << read();
  EXPECT_EQ(read().find("Comment=Chronomètre"), std::string::npos) << read();
  EXPECT_EQ(new_copy.follow_program(), std::nullopt);
  EXPECT_EQ(read(), followed);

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

// Launch at login switched on from an earlier copy, since removed: a copy run from a build folder,
// which never follows the entry, reads the switch off, as the desktop starts nothing at login; a
// copy that follows the entry at start reads it on, whatever its folder's name holds.
TEST(Autostart, AnEntryOfOursReadsOnOnlyWhileItsProgramIsThere) {
  TempDir dir;
  const fs::path folder = dir.path() / "autostart";
  const fs::path earlier = dir.path() / "opt" / "Pendro 1" / "bin" / "pendro-desktop";
  write_text(earlier, "#!/bin/sh\n", 0755);
  ASSERT_EQ(XdgAutostart(folder, earlier).set_enabled(true), std::nullopt);
  const XdgAutostart built(folder, dir.path() / "src" / "build" / "bin" / "pendro-desktop");
  EXPECT_TRUE(built.enabled());
  fs::remove_all(dir.path() / "opt");
  EXPECT_FALSE(built.enabled());

  for (const char* name : {"Pendro 2", "R&D \"q\" \\ $x `b`\ttab\nline"}) {
    const fs::path installed = dir.path() / "home" / name / "bin" / "pendro-desktop";
    write_text(installed, "#!/bin/sh\n", 0755);
    const XdgAutostart copy(folder, installed);
    ASSERT_EQ(copy.follow_program(), std::nullopt);
    EXPECT_NE(read_text(copy.entry_path()).find(desktop_exec_quote(installed.string())), std::string::npos) << name;
    EXPECT_TRUE(copy.enabled()) << name;
    EXPECT_TRUE(glib_loads(copy.entry_path())) << name;
  }
}

// A copy run from an update's staging folder (a swap that could not put the old folder back) is
// about to go back to its install folder: launch at login names the install folder, at start and
// when switched off and on, and reads on meanwhile, as it is once the copy is back there.
TEST(Autostart, ACopyInAStagingFolderNamesItsInstallFolder) {
  TempDir dir;
  const fs::path folder = dir.path() / "autostart";
  const fs::path opt = fs::canonical(dir.path()) / "opt";
  const fs::path root = opt / "Pendro $1";
  make_install_tree(root, "1.1.1");
  const fs::path installed = root / "bin" / "pendro-desktop";
  EXPECT_EQ(home_program(installed), installed);
  ASSERT_EQ(XdgAutostart(folder, home_program(installed)).set_enabled(true), std::nullopt);
  const std::string entry = read_text(folder / "com.brovi.pendro.desktop");

  const fs::path staging = opt / ".pendro-update-Ab12Cd";
  write_text(staging / "KEPT", root.string());
  fs::rename(root, staging / "old");
  const fs::path copy = staging / "old" / "bin" / "pendro-desktop";
  EXPECT_EQ(home_program(copy), installed);
  const XdgAutostart from_copy(folder, home_program(copy));
  EXPECT_EQ(from_copy.follow_program(), std::nullopt);
  EXPECT_EQ(read_text(from_copy.entry_path()), entry) << "left naming the install folder at start";
  EXPECT_TRUE(from_copy.enabled());
  ASSERT_EQ(from_copy.set_enabled(false), std::nullopt);
  EXPECT_FALSE(from_copy.enabled());
  ASSERT_EQ(from_copy.set_enabled(true), std::nullopt);
  EXPECT_EQ(read_text(from_copy.entry_path()), entry) << "switched on again, for the install folder";
  EXPECT_TRUE(from_copy.enabled());

  // The way back: the program the entry names is there again, and starts at login.
  fs::rename(staging / "old", root);
  EXPECT_TRUE(XdgAutostart(folder, home_program(installed)).enabled());
  EXPECT_TRUE(glib_loads(from_copy.entry_path()));

  // A staging folder whose mark names no install folder gives the copy nowhere else to stand for.
  write_text(staging / "KEPT", "");
  make_install_tree(staging / "old", "1.1.1");
  EXPECT_EQ(home_program(copy), copy);
}

}  // namespace
}  // namespace pendro::testing
