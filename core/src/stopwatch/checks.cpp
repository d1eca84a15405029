/*
 * Validates and normalizes user text before it is stored: labels, subtask names, task IDs and
 * working folders. Each function trims white space first and treats an empty result as none.
 * check_subtask_name and require_task_id turn that none into a refusal, while clean_workdir also
 * answers none for text it cannot keep.
 */
#include "stopwatch/checks.h"

#include "store/error.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// Every allowed character is ASCII, so a byte outside the set (any byte of a non-ASCII character
// included) is enough to refuse the ID.
bool is_task_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '-' ||
         c == '.' || c == '/' || c == ':' || c == '_';
}

}  // namespace

std::optional<std::string> check_label(const std::optional<std::string>& text, std::string_view field) {
  if (!text) return std::nullopt;
  std::string trimmed = trim_white(*text);
  // A blank label counts as absent, not as an error.
  if (trimmed.empty()) return std::nullopt;
  if (has_control(trimmed))
    throw CoreError(ErrorKind::invalid_name, std::string(field) + " doit tenir sur une seule ligne");
  // Characters are counted, not bytes, so 120 accented letters still pass.
  if (count_chars(trimmed) > kLabelMaxChars)
    throw CoreError(ErrorKind::invalid_name,
                    std::string(field) + " : " + std::to_string(kLabelMaxChars) + " caractères au plus");
  return trimmed;
}

std::string check_subtask_name(std::string_view text) {
  auto name = check_label(std::string(text), "La sous-tâche");
  if (!name) throw CoreError(ErrorKind::invalid_name, "la sous-tâche est vide");
  return std::move(*name);
}

std::optional<std::string> normalize_task_id(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = trim_white(*text);
  if (trimmed.empty()) return std::nullopt;
  // The length check comes first, so 41 allowed characters are refused as well.
  if (count_chars(trimmed) > kTaskIdMaxChars) throw CoreError(ErrorKind::invalid_monday_id, trimmed);
  for (char c : trimmed) {
    if (!is_task_id_char(c)) throw CoreError(ErrorKind::invalid_monday_id, trimmed);
  }
  return trimmed;
}

std::string require_task_id(std::string_view text) {
  auto id = normalize_task_id(std::string(text));
  // The refusal carries the text as received, before trimming.
  if (!id) throw CoreError(ErrorKind::invalid_monday_id, std::string(text));
  return std::move(*id);
}

std::optional<std::string> clean_workdir(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = trim_white(*text);
  // Unlike check_label, a control character gives none instead of an error.
  if (trimmed.empty() || has_control(trimmed)) return std::nullopt;
  return truncate_chars(trimmed, kWorkdirMaxChars);
}

}  // namespace pendro
