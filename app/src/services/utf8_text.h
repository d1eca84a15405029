// Unicode-aware text helpers for what the page sends as free text (issue reports, updater log
// lines) and for paths answered to it: counting, trimming and cutting by characters (Unicode
// scalar values), never by bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pendro {

// One decoded character and how many bytes it took. An ill-formed byte decodes as U+FFFD and
// takes one byte, so every walk over a text moves forward.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = true;
};
Utf8Char utf8_decode_at(std::string_view text, std::size_t at);
void utf8_append(std::string& out, char32_t code);

// White space as Unicode defines it (the ASCII blanks, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_unicode_white(char32_t code);
std::string trim_unicode(std::string_view text);
std::size_t count_chars(std::string_view text);
// The text with every ill-formed byte replaced by U+FFFD, so that it can go into wire JSON.
std::string lossy_utf8(std::string_view text);
std::string path_text(const std::filesystem::path& path);

}  // namespace pendro
