// The login entry: whether it reads on as the session reads it, and that it is never written for a
// program the session could not start (checked against GLib's own desktop-entry loader).
#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>

#include <memory>

#include "services/autostart.h"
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

TEST(AutostartEntry, TheEntryReadsOnOrOffAsGLibsKeyFileReadsIt) {
  struct Case {
    const char* text;
    bool on;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=pendro-desktop\n", true},
      {"[Desktop Entry]\nExec=pendro-desktop\nX-GNOME-Autostart-enabled=true\nHidden=false\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden=1\n", false},
      {"[Desktop Entry]\nHidden = true\n", false},
      {"[Desktop Entry]\nHidden=0\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=0\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=1\n", true},
      // A later key wins over an earlier one.
      {"[Desktop Entry]\nHidden=true\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nX-GNOME-Autostart-enabled=false\n", false},
      // Comments, other groups and translations of the key do not count.
      {"# Hidden=true\n[Desktop Entry]\nExec=pendro-desktop\n#X-GNOME-Autostart-enabled=false\n", true},
      {"[Desktop Entry]\nExec=pendro-desktop\n[Desktop Action quit]\nHidden=true\n", true},
      {"[Desktop Entry]\nHidden[fr]=true\n", true},
      // What the session cannot read as an entry starts nothing.
      {"Hidden=false\nExec=pendro-desktop\n", false},
      {"[Other Group]\nExec=pendro-desktop\n", false},
  };
  TempDir dir;
  const XdgAutostart autostart(dir.path(), "/opt/pendro/bin/pendro-desktop");
  EXPECT_FALSE(autostart.enabled()) << "no entry";
  for (const auto& c : cases) {
    write_text(autostart.entry_path(), c.text);
    EXPECT_EQ(autostart.enabled(), c.on) << c.text;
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

}  // namespace
}  // namespace pendro::testing
