// Unicode for the whole program, in one place and on utf8proc: reading UTF-8 (with U+FFFD for what
// is not), counting and cutting by characters, white space and control characters, and the
// lower case that names are compared in. A character here is a Unicode scalar value, never a byte.
//
// Everything that trims, counts, cuts or compares text without regard to case comes here rather
// than decoding bytes itself. Pure functions; no locale, no state; utf8proc and nothing else. A new
// Unicode need becomes one more function here, with its rows in core/tests/text/unicode_test.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pendro {

// One character read from UTF-8 and how many bytes it took. An ill-formed byte (a stray
// continuation byte, an overlong form, a surrogate, a cut sequence, a value past U+10FFFF) reads
// as U+FFFD, is not valid and takes one byte, so every walk over a text moves forward.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = true;
};
Utf8Char utf8_char_at(std::string_view text, std::size_t at);
void append_utf8(std::string& out, char32_t code);

bool valid_utf8(std::string_view text);
// The text with every ill-formed byte replaced by U+FFFD: what may go onto the wire or into a log.
std::string lossy_utf8(std::string_view text);

std::size_t count_chars(std::string_view text);
// The first n characters (not bytes) of a text.
std::string truncate_chars(std::string_view text, std::size_t n);
// The first n characters followed by "…" when the text is longer; else the text as it is.
std::string shorten_chars(std::string_view text, std::size_t n);

// Unicode white space: the ASCII blanks U+0009 to U+000D and U+0020, U+0085, and the space, line
// and paragraph separators (U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000). An ill-formed byte is never white space.
bool is_white_space(char32_t code);
// U+0000 to U+001F and U+007F to U+009F: what breaks a one-line text.
bool is_control(char32_t code);
bool has_control(std::string_view text);
// The text without white space at either end.
std::string trim_white(std::string_view text);
// Empty, or nothing but white space.
bool is_blank(std::string_view text);

// The form in which two names are equal when they differ only in case: full Unicode lower case
// (İ becomes i and a combining dot above, ß stays ß, a capital sigma that ends a word becomes "ς"
// and any other "σ", so "ΣΑΣ" is "σας"), then canonically composed, so that "é" typed
// as one character or as "e" and a combining accent are the same name. Ill-formed bytes are kept
// as they are, so two different broken names stay different.
std::string lower_case_key(std::string_view text);

}  // namespace pendro
