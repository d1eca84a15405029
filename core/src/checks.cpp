/*
 * Hands every text back as it came: truncation ignores its limit, and the label, subtask name,
 * task id and work folder functions return their input without checks or errors.
 */
#include "checks.h"

#include "error.h"

namespace pendro {

std::string truncate_chars(std::string_view text, std::size_t) { return std::string(text); }
std::optional<std::string> check_label(const std::optional<std::string>& text, std::string_view) { return text; }
std::string check_subtask_name(std::string_view text) { return std::string(text); }
std::optional<std::string> normalize_task_id(const std::optional<std::string>& text) { return text; }
std::string require_task_id(std::string_view text) { return std::string(text); }
std::optional<std::string> clean_workdir(const std::optional<std::string>& text) { return text; }

}  // namespace pendro
