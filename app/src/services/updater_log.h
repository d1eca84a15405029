// The updater's log: "updater.log" in the program's log folder ($XDG_STATE_HOME, by default
// ~/.local/state, then "com.brovi.pendro"), one line per message, with one backup
// "updater.log.1" taken when the log grew past 256 KiB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "services/feedback_config.h"

namespace pendro {

class BridgeError;

inline constexpr std::uintmax_t kLogRotateBytes = 262'144;
inline constexpr std::size_t kLogMessageMaxChars = 600;
inline constexpr std::string_view kLogFileName = "updater.log";
inline constexpr std::string_view kLogBackupName = "updater.log.1";

// The log folder. Throws BridgeError log_unavailable "Dossier des journaux introuvable : {}."
// when neither XDG_STATE_HOME (an absolute path) nor HOME says where it is.
std::filesystem::path log_dir(const EnvReader& env = [](const char* name) { return std::getenv(name); });

// 2026-03-01T08:05:09Z; an instant before 1970 counts as 1970-01-01T00:00:00Z.
std::string utc_timestamp(std::int64_t seconds);
// The message as logged: every control character (U+0000-U+001F, U+007F-U+009F) blanked, then
// trimmed, then cut to its first 600 characters followed by "…" when it had more.
std::string log_message_text(std::string_view message);
// The whole line, its line feed included.
std::string log_line(std::string_view message, std::int64_t now);

// Appends one line to the log in `folder`, creating the folder and the file as needed and moving
// a log larger than 256 KiB to the backup first; the line is on permanent storage when this
// returns. Throws BridgeError log_unavailable "Écriture du journal impossible : {}.".
void append_log_line(const std::filesystem::path& folder, std::string_view line);

// Creates the folder and an empty log when missing, and returns the log's path. Throws
// BridgeError log_unavailable ("Création du dossier des journaux impossible : {}.",
// "Ouverture du journal impossible : {}.").
std::filesystem::path ensure_log_file(const std::filesystem::path& folder);

// "{context} : {description}." with code log_unavailable.
BridgeError log_unavailable_error(std::string_view context, std::string_view description);

}  // namespace pendro
