/*
 * Runs the companion program that sits beside the executable to install, remove and query the
 * assistant's hooks, and works out the desktop assistant's extension state from its extension list
 * and the process list. Every companion run goes through run_companion_cli, which resolves the
 * program, lets companion_refusal veto it, runs it under a time limit without a shell, and turns
 * each kind of failure into a BridgeError cli_failed with its own reason. claude_code_status
 * catches those errors and folds them into a ClaudeCodeStatus. claude_desktop_status reports any
 * unreadable input as unknown, and both statuses reach the page through claude_desktop_text and
 * claude_code_json.
 */
#include "services/integrations.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "bridge/bridge_error.h"
#include "services/companion_file.h"
#include "services/install_location.h"
#include "services/small_file.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// A ps run past ten seconds counts as failed, so a listed extension then reports unknown.
constexpr std::chrono::milliseconds kProcessListLimit = std::chrono::seconds(10);
// The list names a few extensions; a file past this size is not one the assistant wrote.
constexpr std::size_t kExtensionListLimit = 4u << 20;

}  // namespace

// unknown, and any value outside the four named ones, both end at the final "unknown".
std::string_view claude_desktop_text(ClaudeDesktopStatus status) {
  switch (status) {
    case ClaudeDesktopStatus::not_installed: return "not_installed";
    case ClaudeDesktopStatus::installed: return "installed";
    case ClaudeDesktopStatus::connected: return "connected";
    case ClaudeDesktopStatus::unknown: break;
  }
  return "unknown";
}

nlohmann::ordered_json claude_code_json(const ClaudeCodeStatus& status) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["installed"] = status.installed;
  // The key is always written, as null when there is no error; "refusal" appears only when Pendro
  // itself refused.
  out["error"] = status.error ? nlohmann::ordered_json(*status.error) : nlohmann::ordered_json(nullptr);
  if (status.refusal) out["refusal"] = bridge_error_to_json(*status.refusal);
  return out;
}

std::filesystem::path own_exe_path(Platform& platform) {
  std::string error;
  auto path = platform.own_exe_path(error);
  // An empty path is the platform's sign that it could not tell; its error text goes into both the
  // message and the reason.
  if (path.empty()) {
    throw BridgeError("cli_missing", "Le programme pendro est introuvable : l'app ne sait pas où elle est (" + error + ").")
        .with_reason("own_path_unknown", error);
  }
  return path;
}

std::filesystem::path companion_path(const std::filesystem::path& exe) {
  std::filesystem::path folder = exe.parent_path();
  // A bare name such as "app" has no parent, so the companion is looked for as "./pendro".
  if (folder.empty()) folder = ".";
  return folder / "pendro";
}

std::string run_companion_cli(Platform& platform, const std::filesystem::path& exe,
                              const std::vector<std::string>& args, std::chrono::milliseconds limit) {
  std::filesystem::path program = companion_path(exe);
  // The refusal is thrown as companion_refusal built it, before any process starts.
  if (auto refusal = companion_refusal(program, exe)) throw std::move(*refusal);
  // argv[0] is the companion's own path, followed by the caller's arguments unchanged.
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildResult result = platform.run_child_bounded(argv, limit);
  // Checked in this order: a run stopped because Pendro is closing is reported as such even if it
  // also never started or ran out of time.
  if (result.stopped) {
    throw BridgeError("cli_failed", "Le programme pendro a été arrêté : Pendro se ferme.").with_reason("program_ending");
  }
  if (!result.started) {
    throw BridgeError("cli_failed", "Le programme pendro n'a pas pu démarrer : " + result.start_error + ".")
        .with_reason("not_started", result.start_error);
  }
  if (result.timed_out) {
    throw BridgeError("cli_failed", "Le programme pendro n'a pas répondu à temps : il a été arrêté.").with_reason("timed_out");
  }
  if (!result.succeeded()) {
    // A message, not a log: it has to fit the alert that shows it.
    std::string message = shorten_chars(trim_white(lossy_utf8(result.err)), kCompanionErrorMaxChars);
    if (message.empty()) throw BridgeError("cli_failed", "Le programme pendro a échoué.").with_reason("silent");
    // No reason here, so claude_code_status passes this text on as the companion's own words,
    // without a refusal.
    throw BridgeError("cli_failed", message);
  }
  return lossy_utf8(result.out);
}

void integration_install_blocking(Platform& platform, const std::filesystem::path& exe,
                                  const std::vector<std::filesystem::path>& temporary_roots) {
  // Only install is refused when running from a build or temporary folder; uninstall runs from
  // anywhere.
  if (!runs_from_installed_copy(exe, temporary_roots)) {
    throw BridgeError("cli_unstable",
                      "Installe Pendro avant d'installer les hooks (l'app ne tourne pas depuis une copie installée : "
                      "elle tourne depuis un dossier de compilation ou un dossier temporaire).");
  }
  run_companion_cli(platform, exe, {"hooks", "install"});
}

void integration_uninstall_blocking(Platform& platform, const std::filesystem::path& exe) {
  run_companion_cli(platform, exe, {"hooks", "uninstall"});
}

ClaudeCodeStatus claude_code_status(Platform& platform) {
  std::string output;
  try {
    // own_exe_path may throw cli_missing too, and it is caught with the companion's errors.
    output = run_companion_cli(platform, own_exe_path(platform), {"hooks", "status", "--json"});
  } catch (const BridgeError& e) {
    // Pendro's own refusal goes to the page with its facts; the companion's own words as they stand.
    if (e.reason()) return {false, e.message(), e};
    return {false, e.message()};
  }
  // Parsed without exceptions; malformed output comes back as a discarded value.
  nlohmann::json value = nlohmann::json::parse(output, nullptr, false);
  if (value.is_discarded()) {
    std::string message = "La réponse du programme pendro est illisible.";
    return {false, message, BridgeError("cli_failed", message).with_reason("unreadable")};
  }
  ClaudeCodeStatus status;
  // Valid JSON that is not an object, or has missing or mistyped fields, keeps the defaults (not
  // installed, no error) and carries no refusal.
  if (value.is_object()) {
    auto installed = value.find("installed");
    if (installed != value.end() && installed->is_boolean()) status.installed = installed->get<bool>();
    auto error = value.find("error");
    if (error != value.end() && error->is_string()) status.error = error->get<std::string>();
  }
  return status;
}

// True only when the command begins with an absolute path that runs through the extensions folder
// and ends in "/pendro mcp". For "/home/u/.config/Claude/Claude Extensions/x/pendro mcp" it holds;
// for "/bin/sh -c /home/u/.../pendro mcp" the text before the folder holds " /", so it fails. Only
// the first "/pendro mcp" in the line is examined.
bool is_extension_process(std::string_view line) {
  constexpr std::string_view kServer = "/pendro mcp";
  constexpr std::string_view kFolder = "/Claude/Claude Extensions/";
  auto at = line.find(kServer);
  if (at == std::string_view::npos) return false;
  auto after = at + kServer.size();
  // "mcp" must end the line or be followed by a space, so "/pendro mcpx" does not match.
  if (after < line.size() && line[after] != ' ') return false;
  std::string_view prefix = line.substr(0, at);
  if (prefix.empty() || prefix[0] != '/') return false;
  auto folder = prefix.find(kFolder);
  if (folder == std::string_view::npos) return false;
  std::string_view head = prefix.substr(0, folder);
  // A space before a slash or a quote before the folder means the path is an argument of another
  // command, not the command itself.
  return head.find(" /") == std::string_view::npos && head.find('"') == std::string_view::npos &&
         head.find(" '") == std::string_view::npos;
}

ClaudeDesktopStatus claude_desktop_status(Platform& platform, const std::string& home) {
  std::filesystem::path list = std::filesystem::path(home) / kExtensionListPath;
  std::error_code ec;
  // Only a list known to be absent means not installed; when existence cannot be checked, the read
  // below decides.
  if (!std::filesystem::exists(list, ec) && !ec) return ClaudeDesktopStatus::not_installed;

  std::optional<std::vector<std::string>> processes;
  // The process list is taken before the file is read; a failed run leaves processes empty, which
  // matters only once the extension is found listed.
  ChildResult ps = platform.run_child_bounded({"ps", "-axww", "-o", "command="}, kProcessListLimit);
  if (ps.succeeded()) {
    processes.emplace();
    std::istringstream lines(lossy_utf8(ps.out));
    std::string line;
    while (std::getline(lines, line)) {
      // A trailing CR is dropped before trimming so each line compares as plain text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      processes->emplace_back(trim_white(line));
    }
  }

  std::optional<std::string> text = read_small_file(list, kExtensionListLimit);
  // A missing file, one over 4 MiB, or one that is not valid UTF-8 all give unknown.
  if (!text || !valid_utf8(*text)) return ClaudeDesktopStatus::unknown;
  nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return ClaudeDesktopStatus::unknown;
  auto extensions = value.find("extensions");
  if (extensions == value.end() || !extensions->is_object()) return ClaudeDesktopStatus::unknown;
  // The extension id is looked up as a key of the "extensions" object.
  if (!extensions->contains(std::string(kExtensionId))) return ClaudeDesktopStatus::not_installed;
  // Listed, but without a process list it cannot tell installed from connected.
  if (!processes) return ClaudeDesktopStatus::unknown;
  for (const auto& line : *processes) {
    if (is_extension_process(line)) return ClaudeDesktopStatus::connected;
  }
  // Listed, and no process line matches the extension's server.
  return ClaudeDesktopStatus::installed;
}

}  // namespace pendro
