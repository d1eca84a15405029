/*
 * Decodes and encodes UTF-8 by hand so that text can be trimmed, counted and repaired by
 * characters. The walking functions step with utf8_decode_at, whose one-byte step on an ill-formed
 * byte keeps each loop moving.
 */
#include "services/utf8_text.h"

namespace pendro {

Utf8Char utf8_decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // at must be below text.size(), because the lead byte is read unchecked.
  unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  // Leads 0x80–0xC1 (continuation bytes, and leads of overlong two-byte forms) and leads 0xF5 and
  // above fall to the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {0xFFFD, 1, false};
  }
  // A sequence cut off by the text's end, or broken by a non-continuation byte, rejects only its
  // lead, so the next byte is decoded afresh.
  if (at + length > text.size()) return {0xFFFD, 1, false};
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1, false};
    // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0xFFFD, 1, false};
  // E0 80 80 gives 0, below 0x800, and is rejected above as overlong.
  return {code, length, true};
}

void utf8_append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_unicode_white(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trim_unicode(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Utf8Char c = utf8_decode_at(text, begin);
    if (!c.valid || !is_unicode_white(c.code)) break;
    begin += c.length;
  }
  std::size_t end = begin;
  // end follows the end of the last non-white character, so trailing white drops. An ill-formed
  // byte counts as content, and an all-white text gives an empty string.
  for (std::size_t at = begin; at < text.size();) {
    Utf8Char c = utf8_decode_at(text, at);
    at += c.length;
    if (!c.valid || !is_unicode_white(c.code)) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += utf8_decode_at(text, at).length) ++count;
  return count;
}

std::string lossy_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    Utf8Char c = utf8_decode_at(text, at);
    if (c.valid) {
      out.append(text.substr(at, c.length));
    } else {
      // Each ill-formed byte becomes the three bytes EF BF BD, so the output can outgrow the
      // reservation.
      utf8_append(out, 0xFFFD);
    }
    at += c.length;
  }
  return out;
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace pendro
