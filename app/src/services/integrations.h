// The companion program `pendro` beside the executable (the assistant's hooks), and the desktop
// assistant's extension. Child processes always get an argument vector, never a shell.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/bridge_error.h"
#include "platform/platform.h"

namespace pendro {

struct ClaudeCodeStatus {
  bool installed = false;
  // The text shown for the status: the companion's own, or Pendro's French words for its refusal.
  std::optional<std::string> error;
  // Pendro's own refusal to run the companion or read its answer, with the facts the page words
  // it from; none when the error is the companion's text.
  std::optional<BridgeError> refusal;
  bool operator==(const ClaudeCodeStatus&) const = default;
};

enum class ClaudeDesktopStatus { not_installed, installed, connected, unknown };
std::string_view claude_desktop_text(ClaudeDesktopStatus status);
// {"installed":…,"error":…}, and "refusal" (a rejection's record) when Pendro itself refused.
nlohmann::ordered_json claude_code_json(const ClaudeCodeStatus& status);

inline constexpr std::string_view kExtensionId = "local.mcpb.orvan-teskel.pendro";
// Where the desktop assistant lists its extensions, below the home folder.
inline constexpr std::string_view kExtensionListPath = ".config/Claude/extensions-installations.json";

// The running executable's path; BridgeError cli_missing when the system cannot tell.
std::filesystem::path own_exe_path(Platform& platform);
// The folder of the executable joined with "pendro".
std::filesystem::path companion_path(const std::filesystem::path& exe);
// A run that never ends would hold its pool thread, its command and the in-flight count.
inline constexpr std::chrono::milliseconds kCompanionLimit = std::chrono::seconds(60);
// The companion's error output shown as a failure's message is cut to this many characters.
inline constexpr std::size_t kCompanionErrorMaxChars = 400;

// Its standard output, or BridgeError cli_missing / cli_failed (a run past `limit` is ended, with
// everything it started, and fails).
std::string run_companion_cli(Platform& platform, const std::filesystem::path& exe,
                              const std::vector<std::string>& args,
                              std::chrono::milliseconds limit = kCompanionLimit);

// Throw BridgeError on failure.
void integration_install_blocking(Platform& platform, const std::filesystem::path& exe,
                                  const std::vector<std::filesystem::path>& temporary_roots);
void integration_uninstall_blocking(Platform& platform, const std::filesystem::path& exe);

// Never fail: every failure becomes a status.
ClaudeCodeStatus claude_code_status(Platform& platform);
ClaudeDesktopStatus claude_desktop_status(Platform& platform, const std::string& home);
// Whether one line of the process list is the extension's server.
bool is_extension_process(std::string_view line);

}  // namespace pendro
