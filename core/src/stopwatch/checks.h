// The rules every name and identifier passes before it is stored. Pure functions; characters are
// counted, trimmed and cut by text/unicode.h (truncate_chars lives there).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pendro {

inline constexpr std::size_t kLabelMaxChars = 120;
inline constexpr std::size_t kTaskIdMaxChars = 40;
inline constexpr std::size_t kWorkdirMaxChars = 500;

// Trimmed; empty gives none; invalid_name when it spans lines or exceeds 120 characters.
// `field` names the text in the refusal ("Le libellé", "La sous-tâche", ...).
std::optional<std::string> check_label(const std::optional<std::string>& text, std::string_view field);
// check_label as "La sous-tâche", and an empty name is refused too.
std::string check_subtask_name(std::string_view text);
// Trimmed; empty gives none; invalid_monday_id beyond 40 characters or outside [A-Za-z0-9#-./:_].
std::optional<std::string> normalize_task_id(const std::optional<std::string>& text);
// normalize_task_id, and an empty ID is refused carrying the text as received.
std::string require_task_id(std::string_view text);
// Trimmed and cut to 500 characters; none when empty or when it holds a control character.
std::optional<std::string> clean_workdir(const std::optional<std::string>& text);

}  // namespace pendro
