#include "stopwatch/checks.h"

#include <vector>

#include "store/error.h"

namespace pendro {
namespace {

struct Char {
  std::size_t offset;
  std::size_t length;
  char32_t code;
};

// The characters of a UTF-8 text; a byte that starts no valid sequence counts as one character.
std::vector<Char> decode(std::string_view text) {
  std::vector<Char> chars;
  chars.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t code = byte;
    if (byte >= 0xC2 && byte <= 0xF4) {
      length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      code = byte & (0x3F >> (length - 1));
      bool ok = i + length <= text.size();
      for (std::size_t k = 1; ok && k < length; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        ok = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not characters.
      if (ok) ok = !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                   !(code >= 0xD800 && code <= 0xDFFF);
      if (!ok) {
        length = 1;
        code = 0xFFFD;
      }
    } else if (byte >= 0x80) {
      code = 0xFFFD;
    }
    chars.push_back({i, length, code});
    i += length;
  }
  return chars;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_task_id_char(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '-' ||
         c == '.' || c == '/' || c == ':' || c == '_';
}

// The text without Unicode white space at either end, with its characters.
struct Trimmed {
  std::string text;
  std::vector<Char> chars;
};

Trimmed trim(std::string_view text) {
  auto chars = decode(text);
  std::size_t first = 0;
  std::size_t last = chars.size();
  while (first < last && is_white_space(chars[first].code)) ++first;
  while (last > first && is_white_space(chars[last - 1].code)) --last;
  if (first == last) return {};
  std::size_t from = chars[first].offset;
  std::size_t to = chars[last - 1].offset + chars[last - 1].length;
  std::vector<Char> kept(chars.begin() + static_cast<std::ptrdiff_t>(first),
                         chars.begin() + static_cast<std::ptrdiff_t>(last));
  return {std::string(text.substr(from, to - from)), std::move(kept)};
}

}  // namespace

std::string truncate_chars(std::string_view text, std::size_t n) {
  auto chars = decode(text);
  if (chars.size() <= n) return std::string(text);
  return std::string(text.substr(0, chars[n].offset));
}

std::optional<std::string> check_label(const std::optional<std::string>& text, std::string_view field) {
  if (!text) return std::nullopt;
  Trimmed trimmed = trim(*text);
  if (trimmed.chars.empty()) return std::nullopt;
  for (const Char& c : trimmed.chars) {
    if (is_control(c.code))
      throw CoreError(ErrorKind::invalid_name, std::string(field) + " doit tenir sur une seule ligne");
  }
  if (trimmed.chars.size() > kLabelMaxChars)
    throw CoreError(ErrorKind::invalid_name,
                    std::string(field) + " : " + std::to_string(kLabelMaxChars) + " caractères au plus");
  return std::move(trimmed.text);
}

std::string check_subtask_name(std::string_view text) {
  auto name = check_label(std::string(text), "La sous-tâche");
  if (!name) throw CoreError(ErrorKind::invalid_name, "la sous-tâche est vide");
  return std::move(*name);
}

std::optional<std::string> normalize_task_id(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Trimmed trimmed = trim(*text);
  if (trimmed.chars.empty()) return std::nullopt;
  if (trimmed.chars.size() > kTaskIdMaxChars) throw CoreError(ErrorKind::invalid_monday_id, trimmed.text);
  for (const Char& c : trimmed.chars) {
    if (!is_task_id_char(c.code)) throw CoreError(ErrorKind::invalid_monday_id, trimmed.text);
  }
  return std::move(trimmed.text);
}

std::string require_task_id(std::string_view text) {
  auto id = normalize_task_id(std::string(text));
  if (!id) throw CoreError(ErrorKind::invalid_monday_id, std::string(text));
  return std::move(*id);
}

std::optional<std::string> clean_workdir(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Trimmed trimmed = trim(*text);
  if (trimmed.chars.empty()) return std::nullopt;
  for (const Char& c : trimmed.chars) {
    if (is_control(c.code)) return std::nullopt;
  }
  if (trimmed.chars.size() <= kWorkdirMaxChars) return std::move(trimmed.text);
  return trimmed.text.substr(0, trimmed.chars[kWorkdirMaxChars].offset);
}

}  // namespace pendro
