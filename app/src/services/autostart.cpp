#include "services/autostart.h"

#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "services/small_file.h"

namespace pendro {

XdgAutostart::XdgAutostart(std::filesystem::path folder, std::filesystem::path exe)
    : folder_(std::move(folder)), exe_(std::move(exe)) {}

std::filesystem::path XdgAutostart::default_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::filesystem::path(config) / "autostart";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".config" / "autostart";
  return {};
}

std::string desktop_exec_quote(const std::string& path) {
  // Inside double quotes the Exec rules escape " ` $ and \ with a backslash; the file format then
  // escapes every backslash once more, and writes the control characters that would end the line
  // or the value as escapes.
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$') {
      out += "\\\\";
      out += c;
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

bool autostart_entry_switched_on(const std::string& text) {
  // Loaded by GLib's own desktop-entry loader, which the session starts it with: it refuses an
  // entry whose first group is not [Desktop Entry], one that is not an application's, and one whose
  // TryExec or Exec names a program it cannot find (by path, or by name in PATH, ours standing for
  // the session's), so that an entry left naming a removed copy reads off. It is given the text,
  // the same loader as from the file's path, because from a path GLib would open a FIFO and wait.
  g_autoptr(GKeyFile) file = g_key_file_new();
  if (!g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) return false;
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(file);
  if (!info) return false;
  // An entry with no command loads, yet starts nothing.
  const char* command = g_app_info_get_commandline(G_APP_INFO(info));
  if (!command || command[0] == '\0') return false;
  // A Hidden GLib cannot read is not hidden; an enabled flag it cannot read is off.
  if (g_desktop_app_info_get_is_hidden(info)) return false;
  constexpr const char* kEnabled = "X-GNOME-Autostart-enabled";
  return !g_desktop_app_info_has_key(info, kEnabled) || g_desktop_app_info_get_boolean(info, kEnabled);
}

std::optional<std::string> autostart_unlaunchable(const std::filesystem::path& exe) {
  // GLib looks for the program under the name as the entry writes it, '%' doubled, and finds
  // nothing; and an entry's values must be UTF-8 text.
  const std::string& path = exe.native();
  if (path.find('%') != std::string::npos) {
    return "Pendro tourne depuis " + path +
           ", un chemin qui contient « % », avec lequel le bureau ne peut pas le lancer à la connexion";
  }
  if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
    return "Pendro tourne depuis un chemin qui n'est pas du texte UTF-8, avec lequel le bureau ne peut pas le "
           "lancer à la connexion";
  }
  return std::nullopt;
}

namespace {

// The entry's description, in English with its French translation as desktop entries give them.
constexpr std::string_view kComments = "Comment=Work-time stopwatch\nComment[fr]=Chronomètre du temps de travail\n";
// As earlier versions wrote it, in French only: their entries are Pendro's all the same.
constexpr std::string_view kEarlierComments = "Comment=Chronomètre du temps de travail\n";

std::string entry_text(const std::string& exec, std::string_view comments = kComments) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pendro\n" + std::string(comments) +
         "Exec=" + exec + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// The program path that `desktop_exec_quote` wrote as `exec`, with no argument; nothing for any
// other value.
std::optional<std::filesystem::path> quoted_program(const std::string& exec) {
  if (exec.size() < 2 || exec.front() != '"' || exec.back() != '"') return std::nullopt;
  const std::string_view inner = std::string_view(exec).substr(1, exec.size() - 2);
  std::string path;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const std::string_view rest = inner.substr(i);
    if (rest.starts_with("\\\\\\\\")) {
      path += '\\';
      i += 3;
    } else if (rest.starts_with("\\\\") && rest.size() > 2) {
      path += rest[2];
      i += 2;
    } else if (rest.starts_with("%%")) {
      path += '%';
      i += 1;
    } else if (rest.starts_with("\\") && rest.size() > 1) {
      path += rest[1] == 'n' ? '\n' : rest[1] == 't' ? '\t' : rest[1] == 'r' ? '\r' : '\\';
      i += 1;
    } else {
      path += rest[0];
    }
  }
  // Whatever the reading let through that the writer would not have written is refused here.
  if (desktop_exec_quote(path) != exec) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace

bool XdgAutostart::enabled() const {
  if (folder_.empty()) return false;
  std::optional<std::string> text = read_small_file(entry_path(), 64u << 10);
  if (!text) return false;
  // The entry as the switch writes it for this program reads on even while the program is away:
  // a copy run from an update's staging folder writes it for its install folder, empty until the
  // copy is put back there.
  const bool as_written = !exe_.empty() && !autostart_unlaunchable(exe_) &&
                          *text == entry_text(desktop_exec_quote(exe_.string()));
  return as_written || autostart_entry_switched_on(*text);
}

PlatformError XdgAutostart::follow_program() const {
  if (folder_.empty() || exe_.empty()) return std::nullopt;
  std::optional<std::string> text = read_small_file(entry_path(), 64u << 10);
  if (!text) return std::nullopt;
  const std::string key = "\nExec=";
  std::size_t start = text->find(key);
  if (start == std::string::npos) return std::nullopt;
  start += key.size();
  std::string exec = text->substr(start, text->find('\n', start) - start);
  const bool ours = *text == entry_text(exec) || *text == entry_text(exec, kEarlierComments);
  if (!ours || exec == desktop_exec_quote(exe_.string())) return std::nullopt;
  // Only another copy of the program is followed, wherever it was or whether it is still there;
  // an entry the user pointed at a wrapper or another program is theirs.
  const std::optional<std::filesystem::path> program = quoted_program(exec);
  if (!program || !program->is_absolute() || program->filename() != exe_.filename()) return std::nullopt;
  return set_enabled(true);
}

std::optional<std::filesystem::path> XdgAutostart::in_the_way() const {
  if (folder_.empty()) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::symlink_status(entry_path(), ec).type() == std::filesystem::file_type::directory) {
    return entry_path();
  }
  // The nearest of the folder and the folders above it that exists must be a folder (or a link to
  // one) for the entry's folder to be made.
  for (std::filesystem::path place = folder_; !place.empty(); place = place.parent_path()) {
    const std::filesystem::file_status status = std::filesystem::status(place, ec);
    if (status.type() == std::filesystem::file_type::not_found) continue;
    if (ec || std::filesystem::is_directory(status)) break;
    return place;
  }
  return std::nullopt;
}

PlatformError XdgAutostart::set_enabled(bool enabled) const {
  if (folder_.empty()) return "dossier de démarrage introuvable (ni XDG_CONFIG_HOME ni HOME)";
  std::error_code ec;
  if (!enabled) {
    // A folder or a file where the entry or its folder should be: there is no entry to remove.
    if (in_the_way()) return std::nullopt;
    std::filesystem::remove(entry_path(), ec);
    if (ec) return ec.message();
    return std::nullopt;
  }
  // Never an entry the session cannot start: the one in place, if any, stays.
  if (auto reason = autostart_unlaunchable(exe_)) return reason;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return ec.message();
  std::filesystem::path partial = folder_ / ".com.brovi.pendro.desktop.partial";
  {
    std::ofstream file(partial, std::ios::trunc);
    if (!file) return "impossible d'écrire " + partial.string();
    file << entry_text(desktop_exec_quote(exe_.string()));
    file.flush();
    if (!file) return "impossible d'écrire " + partial.string();
  }
  std::filesystem::rename(partial, entry_path(), ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return "impossible d'écrire " + entry_path().string();
  }
  return std::nullopt;
}

}  // namespace pendro
