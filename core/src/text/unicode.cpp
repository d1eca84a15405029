#include "text/unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "text/case_properties.h"

namespace pendro {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCapitalIWithDotAbove = 0x0130;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

const utf8proc_uint8_t* bytes(std::string_view text) { return reinterpret_cast<const utf8proc_uint8_t*>(text.data()); }

// The one letter whose full lower case is longer than its simple lower case (utf8proc_tolower
// gives the simple one): U+0130 becomes "i" and U+0307, as the Unicode special casing says. The
// capital sigma, whose lower case depends on its neighbours, is lower_case_key's.
void append_lower(std::string& out, char32_t code) {
  if (code == kCapitalIWithDotAbove) {
    out += "i\u0307";
    return;
  }
  append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code))));
}

// NFC of a valid UTF-8 text; the text unchanged when utf8proc cannot map it.
std::string composed(const std::string& text) {
  utf8proc_uint8_t* mapped = nullptr;
  utf8proc_ssize_t length = utf8proc_map(bytes(text), static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                                         static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
  if (length < 0 || !owned) return text;
  return std::string(reinterpret_cast<const char*>(owned.get()), static_cast<std::size_t>(length));
}

}  // namespace

Utf8Char utf8_char_at(std::string_view text, std::size_t at) {
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length =
      utf8proc_iterate(bytes(text) + at, static_cast<utf8proc_ssize_t>(text.size() - at), &code);
  if (length <= 0) return {kReplacement, 1, false};
  return {static_cast<char32_t>(code), static_cast<std::size_t>(length), true};
}

void append_utf8(std::string& out, char32_t code) {
  utf8proc_uint8_t buffer[4];
  utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), buffer);
  if (length <= 0) length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(kReplacement), buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

bool valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    if (!c.valid) return false;
    at += c.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    if (c.valid) {
      out.append(text.substr(at, c.length));
    } else {
      append_utf8(out, kReplacement);
    }
    at += c.length;
  }
  return out;
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += utf8_char_at(text, at).length) ++count;
  return count;
}

std::string truncate_chars(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t chars = 0; at < text.size() && chars < n; ++chars) at += utf8_char_at(text, at).length;
  return std::string(text.substr(0, at));
}

std::string shorten_chars(std::string_view text, std::size_t n) {
  std::string cut = truncate_chars(text, n);
  return cut.size() == text.size() ? cut : cut + "\u2026";
}

bool is_white_space(char32_t code) {
  // Unicode's White_Space: the separators (Zs, Zl, Zp) and five of the controls.
  if ((code >= 0x09 && code <= 0x0D) || code == 0x85) return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      return false;
  }
}

bool is_control(char32_t code) { return utf8proc_category(static_cast<utf8proc_int32_t>(code)) == UTF8PROC_CATEGORY_CC; }

bool has_control(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    if (is_control(c.code)) return true;
    at += c.length;
  }
  return false;
}

std::string trim_white(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Utf8Char c = utf8_char_at(text, begin);
    if (!c.valid || !is_white_space(c.code)) break;
    begin += c.length;
  }
  // Walk forward over the rest, remembering where the last character that is not white space ends.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    at += c.length;
    if (!c.valid || !is_white_space(c.code)) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

bool is_blank(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_char_at(text, at);
    if (!c.valid || !is_white_space(c.code)) return false;
    at += c.length;
  }
  return true;
}

namespace {

// Unicode's Final_Sigma context for the character at `at`: a cased character comes before it, with
// only case-ignorable ones between, and no cased character follows it in the same way. So the
// capital sigma that ends a word lower-cases to "ς" and any other to "σ". An ill-formed byte is
// neither cased nor ignorable.
bool ends_a_word(const std::vector<Utf8Char>& chars, std::size_t at) {
  auto cased = [](const Utf8Char& c) { return c.valid && is_cased(c.code); };
  auto ignorable = [](const Utf8Char& c) { return c.valid && is_case_ignorable(c.code); };
  bool after_cased = false;
  for (std::size_t i = at; i-- > 0;) {
    if (cased(chars[i])) {
      after_cased = true;
      break;
    }
    if (!ignorable(chars[i])) break;
  }
  if (!after_cased) return false;
  for (std::size_t i = at + 1; i < chars.size(); ++i) {
    if (cased(chars[i])) return false;
    if (!ignorable(chars[i])) break;
  }
  return true;
}

}  // namespace

std::string lower_case_key(std::string_view text) {
  std::vector<Utf8Char> chars;
  chars.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); at += chars.back().length) chars.push_back(utf8_char_at(text, at));

  std::string lower;
  lower.reserve(text.size());
  bool valid = true;
  std::size_t at = 0;
  for (std::size_t i = 0; i < chars.size(); at += chars[i].length, ++i) {
    const Utf8Char& c = chars[i];
    if (!c.valid) {
      lower += text[at];
      valid = false;
    } else if (c.code == kCapitalSigma && ends_a_word(chars, i)) {
      append_utf8(lower, kFinalSigma);
    } else {
      append_lower(lower, c.code);
    }
  }
  // utf8proc composes only valid UTF-8; a broken name is compared as lower-cased, byte for byte.
  return valid ? composed(lower) : lower;
}

}  // namespace pendro
