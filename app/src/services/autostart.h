// Launch at login on Linux: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/com.brovi.pendro.desktop
// (~/.config/autostart when XDG_CONFIG_HOME is unset), that starts the program without arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pendro {

class XdgAutostart {
 public:
  // `folder` is the autostart folder; `exe` the program the entry starts.
  XdgAutostart(std::filesystem::path folder, std::filesystem::path exe);
  // The folder from XDG_CONFIG_HOME or HOME; empty when neither is set.
  static std::filesystem::path default_folder();

  // The entry exists and the desktop would start it at login (autostart_entry_switched_on), or it is
  // exactly the one `set_enabled` writes for this program, which may be away for a while (a copy
  // run from an update's staging folder names its install folder).
  bool enabled() const;
  // Writes the entry (replacing it whole) or removes it; a missing entry is already disabled, and so
  // is a folder at its place, which is not ours to remove. An entry for a program the session could
  // not start (autostart_unlaunchable) is not written.
  PlatformError set_enabled(bool enabled) const;
  // What stands where the entry must be written, which no retry moves: a folder at the entry's
  // place, or a file where its folder (or a folder above it) must be; none when nothing does.
  std::optional<std::filesystem::path> in_the_way() const;
  // At start: an entry written switched on that starts another copy of the program (Pendro
  // installed anew in another folder: a program of this one's file name, there or gone) is written
  // again for this one. Only an entry exactly as `set_enabled` writes it: one switched off, edited by hand (to
  // start a wrapper or another program, say) or written by someone else is left alone.
  PlatformError follow_program() const;
  std::filesystem::path entry_path() const { return folder_ / "com.brovi.pendro.desktop"; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path exe_;
};

// Whether an entry's text starts a program at login: GLib's desktop-entry loader takes it (its
// first group [Desktop Entry], of type Application, its TryExec and Exec programs found), it has a
// command, and it is neither Hidden true nor X-GNOME-Autostart-enabled false.
bool autostart_entry_switched_on(const std::string& text);
// Why the session could not start a program at `exe` from an entry (a path that holds '%' or is
// not UTF-8), in French; none when it can.
std::optional<std::string> autostart_unlaunchable(const std::filesystem::path& exe);

// The Exec value for one program path: quoted, with the characters the desktop entry format
// reserves escaped.
std::string desktop_exec_quote(const std::string& path);

}  // namespace pendro
