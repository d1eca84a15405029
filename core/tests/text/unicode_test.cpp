#include <gtest/gtest.h>

#include <set>

#include "text/unicode.h"

namespace pendro {
namespace {

const std::string kFffd = "\uFFFD";

std::string times(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// What each layer function makes of the inputs that hand-written decoders get wrong. An ill-formed
// byte is one U+FFFD and one character, never white space, never a control character.
TEST(Unicode, TrickyInputs) {
  struct Row {
    const char* what;
    std::string text;
    bool valid;
    std::size_t chars;
    std::string lossy;    // lossy_utf8
    std::string trimmed;  // trim_white
    bool control;         // has_control: breaks a one-line text
  } rows[] = {
      {"overlong NUL", "a\xC0\x80", false, 3, "a" + kFffd + kFffd, "a\xC0\x80", false},
      {"overlong slash, 3 bytes", "\xE0\x80\xAF", false, 3, times(kFffd, 3), "\xE0\x80\xAF", false},
      {"overlong euro sign, 4 bytes", "\xF0\x82\x82\xAC", false, 4, times(kFffd, 4), "\xF0\x82\x82\xAC", false},
      {"high surrogate U+D800", "\xED\xA0\x80", false, 3, times(kFffd, 3), "\xED\xA0\x80", false},
      {"surrogate pair in CESU form", "\xED\xA0\xBD\xED\xB8\x80", false, 6, times(kFffd, 6),
       "\xED\xA0\xBD\xED\xB8\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, 4, times(kFffd, 4), "\xF4\x90\x80\x80", false},
      {"lone continuation bytes", "\x80x\xBF", false, 3, kFffd + "x" + kFffd, "\x80x\xBF", false},
      // 0x85 alone is not U+0085: a stray byte neither trims nor breaks the line.
      {"lone 0x85 byte", " \x85 ", false, 3, " " + kFffd + " ", "\x85", false},
      {"cut sequence at the end", "ab\xE2\x82", false, 4, "ab" + kFffd + kFffd, "ab\xE2\x82", false},
      {"Latin-1 byte", "caf\xE9", false, 4, "caf" + kFffd, "caf\xE9", false},
      {"U+0085 next line", "\u0085a\u0085b\u0085", true, 5, "\u0085a\u0085b\u0085", "a\u0085b", true},
      {"U+2028 line separator", "\u2028a\u2028b\u2028", true, 5, "\u2028a\u2028b\u2028", "a\u2028b", false},
      {"U+2029 paragraph separator", "\u2029a\u2029", true, 3, "\u2029a\u2029", "a", false},
      {"NBSP", "\u00A0a\u00A0b\u00A0", true, 5, "\u00A0a\u00A0b\u00A0", "a\u00A0b", false},
      {"U+3000 ideographic space", "\u3000\u65E5\u3000", true, 3, "\u3000\u65E5\u3000", "\u65E5", false},
      {"U+202F narrow NBSP and U+205F", "\u202F\u205Fa", true, 3, "\u202F\u205Fa", "a", false},
      {"ASCII blanks and controls", "\t\n\v\f\r a \r\n", true, 10, "\t\n\v\f\r a \r\n", "a", true},
      {"DEL and C1 controls", "a\x7F\u0080\u009F", true, 4, "a\x7F\u0080\u009F", "a\x7F\u0080\u009F", true},
      // Not white space: format characters and the separator Unicode 6.3 took out of the set.
      {"zero-width space U+200B", "\u200Ba\u200B", true, 3, "\u200Ba\u200B", "\u200Ba\u200B", false},
      {"byte order mark U+FEFF", "\uFEFFa", true, 2, "\uFEFFa", "\uFEFFa", false},
      {"U+180E Mongolian vowel separator", "\u180Ea", true, 2, "\u180Ea", "\u180Ea", false},
      // A combining mark is a character of its own and is never trimmed.
      {"combining acute", " e\u0301 ", true, 4, " e\u0301 ", "e\u0301", false},
      {"combining mark alone", "\u0301", true, 1, "\u0301", "\u0301", false},
      {"four-byte emoji", "\U0001F600", true, 1, "\U0001F600", "\U0001F600", false},
      {"NUL inside", std::string("a\0b", 3), true, 3, std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"only white space", " \u00A0\u2003\u3000\n", true, 5, " \u00A0\u2003\u3000\n", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(valid_utf8(row.text), row.valid);
    EXPECT_EQ(count_chars(row.text), row.chars);
    EXPECT_EQ(lossy_utf8(row.text), row.lossy);
    EXPECT_TRUE(valid_utf8(lossy_utf8(row.text)));
    EXPECT_EQ(trim_white(row.text), row.trimmed);
    EXPECT_EQ(is_blank(row.text), row.trimmed.empty());
    EXPECT_EQ(has_control(row.text), row.control);
  }
}

TEST(Unicode, CutsByCharactersNeverInsideOne) {
  EXPECT_EQ(truncate_chars("\u00E9t\u00E9", 2), "\u00E9t");
  EXPECT_EQ(truncate_chars("abc", 10), "abc");
  EXPECT_EQ(truncate_chars("abc", 0), "");
  // A combining mark counts on its own, as in the length limits.
  EXPECT_EQ(truncate_chars("e\u0301t\u00E9", 1), "e");
  EXPECT_EQ(truncate_chars("\U0001F600\U0001F600", 1), "\U0001F600");
  // An ill-formed byte is one character and is kept as it is.
  EXPECT_EQ(truncate_chars("\xFF\xFEz", 2), "\xFF\xFE");
  EXPECT_EQ(truncate_chars("\xE2\x82\xACx", 1), "\xE2\x82\xAC");
  // Shortened: the cut is marked, a text that fits is left alone.
  EXPECT_EQ(shorten_chars("\u00E9t\u00E9", 2), "\u00E9t\u2026");
  EXPECT_EQ(shorten_chars("\u00E9t\u00E9", 3), "\u00E9t\u00E9");
  EXPECT_EQ(shorten_chars("", 0), "");
}

// Names are the same when their lower case (full Unicode lower-casing, canonically composed) is:
// lower-casing, not case folding, so ß and "ss" stay apart.
TEST(Unicode, NamesThatDifferOnlyInCase) {
  struct Row {
    const char* what;
    std::string a;
    std::string b;
    bool same;
  } rows[] = {
      {"ASCII", "Projet", "PROJET", true},
      {"accents", "\u00C9T\u00C9", "\u00E9t\u00E9", true},
      {"accents, one side decomposed", "\u00C9T\u00C9", "e\u0301te\u0301", true},
      {"accent against no accent", "\u00C9t\u00E9", "ete", false},
      {"sharp s against SS", "Stra\u00DFe", "STRASSE", false},
      {"capital sharp s", "STRA\u1E9EE", "stra\u00DFe", true},
      {"Turkish dotted I against plain i", "\u0130stanbul", "istanbul", false},
      {"Turkish dotted I against i and a combining dot", "\u0130STANBUL", "i\u0307stanbul", true},
      {"plain I against dotless i", "ISPARTA", "\u0131sparta", false},
      {"Kelvin sign", "\u212A", "k", true},
      {"Greek", "\u0391\u0398\u0397\u039D\u0391", "\u03B1\u03B8\u03B7\u03BD\u03B1", true},
      {"Cyrillic", "\u041C\u041E\u0421\u041A\u0412\u0410", "\u043C\u043E\u0441\u043A\u0432\u0430", true},
      {"blanks count", "Projet ", "projet", false},
      {"broken bytes compare as they are", "caf\xC9", "caf\xE9", false},
      {"same broken bytes", "CAF\xE9", "caf\xE9", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lower_case_key(row.a) == lower_case_key(row.b), row.same);
  }
}

// The capital sigma lower-cases by its neighbours (Unicode's Final_Sigma): "ς" after a cased
// character (case-ignorable ones between are skipped) when no cased character follows in the same
// way, "σ" otherwise. Cased includes Other_Lowercase and Other_Uppercase (ª, ʰ, Roman numerals);
// case-ignorable includes apostrophes, the full stop, combining marks, modifier letters and
// format characters. A character that is both (ʰ, the combining ypogegrammeni) counts as the cased
// letter on either side, as the standard's definition reads (ICU and Python skip it as ignorable).
TEST(Unicode, LowerCasesTheCapitalSigmaByItsContext) {
  struct Row {
    const char* what;
    std::string text;
    std::string lower;
  } rows[] = {
      {"word", "\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2"},
      {"two words", "\u03A3\u0391\u03A3 \u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2 \u03C3\u03B1\u03C2"},
      {"inside a word", "\u0391\u03A3\u0391", "\u03B1\u03C3\u03B1"},
      {"a lone sigma", "\u03A3", "\u03C3"},
      {"a lone sigma between words", "\u0391 \u03A3 \u0391", "\u03B1 \u03C3 \u03B1"},
      {"after a digit", "1\u03A3", "1\u03C3"},
      {"before a digit", "\u0391\u03A31", "\u03B1\u03C21"},
      {"after a Latin letter", "A\u03A3", "a\u03C2"},
      {"small sigmas stay as typed", "\u03C3\u03B1\u03C3", "\u03C3\u03B1\u03C3"},
      {"before an apostrophe at the end", "\u0391\u03A3'", "\u03B1\u03C2'"},
      {"apostrophe then a letter", "\u0391\u03A3'\u0391", "\u03B1\u03C3'\u03B1"},
      {"typographic apostrophe then a letter", "\u0391\u03A3\u2019\u0391", "\u03B1\u03C3\u2019\u03B1"},
      {"letter, apostrophe, sigma", "\u0391'\u03A3", "\u03B1'\u03C2"},
      {"full stop then a letter", "\u0391\u03A3.\u0391", "\u03B1\u03C3.\u03B1"},
      {"full stop at the end", "\u039F\u0394\u039F\u03A3.", "\u03BF\u03B4\u03BF\u03C2."},
      {"a hyphen is no letter", "\u0391\u03A3-\u0391", "\u03B1\u03C2-\u03B1"},
      {"combining mark after", "\u0391\u03A3\u0301", "\u03B1\u03C2\u0301"},
      {"combining mark then a letter", "\u0391\u03A3\u0301\u0391", "\u03B1\u03C3\u0301\u03B1"},
      {"combining mark before, composed", "\u0391\u0301\u03A3", "\u03AC\u03C2"},
      {"soft hyphen then a letter", "\u0391\u03A3\u00AD\u0391", "\u03B1\u03C3\u00AD\u03B1"},
      {"feminine ordinal is cased", "\u0391\u03A3\u00AA", "\u03B1\u03C3\u00AA"},
      {"modifier letter h is cased", "\u02B0\u03A3", "\u02B0\u03C2"},
      {"followed by a modifier letter h", "\u0391\u03A3\u02B0", "\u03B1\u03C3\u02B0"},
      {"followed by a combining ypogegrammeni", "\u0391\u03A3\u0345", "\u03B1\u03C3\u0345"},
      {"Roman numeral is cased", "\u2160\u03A3", "\u2170\u03C2"},
      {"after a dotted capital I", "\u0130\u03A3", "i\u0307\u03C2"},
      {"dotted capital I alone", "\u0130", "i\u0307"},
      {"after a broken byte", "\xFF\u03A3", "\xFF\u03C3"},
      {"before a broken byte", "\u0391\u03A3\xFF", "\u03B1\u03C2\xFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lower_case_key(row.text), row.lower);
  }
}

// The sets the checks rely on, over every code point: white space is exactly Unicode's list, and
// control characters are exactly U+0000-U+001F and U+007F-U+009F.
TEST(Unicode, WhiteSpaceAndControlSetsAreExact) {
  const std::set<char32_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                                    0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                    0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(is_white_space(c), white.count(c) == 1) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(is_control(c), c <= 0x1F || (c >= 0x7F && c <= 0x9F)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(Unicode, EncodesEveryScalarValueBackToWhatWasRead) {
  for (char32_t c : {U'\0', U'a', U'\u00E9', U'\u20AC', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    append_utf8(text, c);
    Utf8Char read = utf8_char_at(text, 0);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.code, c);
    EXPECT_EQ(read.length, text.size());
  }
}

}  // namespace
}  // namespace pendro
