/*
 * Tests the text checks the stopwatch applies before storing input: labels, subtask names, task
 * IDs, truncation and working directories. `refusal` turns a thrown CoreError into "code: carried
 * text", or "" on success, so each case is checked by comparing one string. Lengths are counted in
 * characters rather than UTF-8 bytes throughout.
 */
#include <gtest/gtest.h>

#include "stopwatch/checks.h"
#include "store/error.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// Concatenates `piece` `times` times; a count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The error's kind and carried text, or "" when the call succeeds.
template <class F>
std::string refusal(F&& call) {
  // Only CoreError is caught; any other exception escapes and fails the test.
  try {
    call();
    return "";
  } catch (const CoreError& e) {
    return std::string(e.code()) + ": " + e.first();
  }
}

TEST(CheckLabel, TrimsAndRefusesLinesAndLength) {
  EXPECT_EQ(check_label(std::nullopt, "Le libellé"), std::nullopt);
  // No-break space (U+00A0) and ideographic space (U+3000) count as blank, so this label reads as
  // absent.
  EXPECT_EQ(check_label(std::string(" \t\u00a0\u3000 "), "Le libellé"), std::nullopt);
  EXPECT_EQ(check_label(std::string("  Relecture\u2003"), "Le libellé"), "Relecture");
  // 120 "é" are 240 bytes yet accepted: the limit of 120 applies to characters.
  EXPECT_EQ(check_label(repeat("é", 120), "Le libellé"), repeat("é", 120));

  EXPECT_EQ(refusal([] { check_label(repeat("é", 121), "Le libellé"); }),
            "invalid_name: Le libellé : 120 caractères au plus");
  // A control character is reported before the length.
  EXPECT_EQ(refusal([] { check_label("a\nb" + repeat("x", 200), "La sous-tâche"); }),
            "invalid_name: La sous-tâche doit tenir sur une seule ligne");
  // NEL (U+0085) counts as a line break, just as \n does.
  EXPECT_EQ(refusal([] { check_label(std::string("a\u0085b"), "Le nom du projet"); }),
            "invalid_name: Le nom du projet doit tenir sur une seule ligne");
  try {
    check_label(std::string("a\tb"), "Le libellé");
    FAIL();
  } catch (const CoreError& e) {
    // The full message wraps the carried text as "Nom de tâche invalide : …" followed by a period.
    EXPECT_EQ(e.message(), "Nom de tâche invalide : Le libellé doit tenir sur une seule ligne.");
  }
}

TEST(CheckLabel, SubtaskNameMustNotBeEmpty) {
  EXPECT_EQ(check_subtask_name("  Front "), "Front");
  // Unlike check_label, a name that is blank after trimming is refused.
  EXPECT_EQ(refusal([] { check_subtask_name("   "); }), "invalid_name: la sous-tâche est vide");
  EXPECT_EQ(refusal([] { check_subtask_name("a\rb"); }), "invalid_name: La sous-tâche doit tenir sur une seule ligne");
}

TEST(TaskId, AcceptsTheSmallAsciiSetOnly) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> id;  // none with an empty `refused` means no ID
    std::string refused;
  } cases[] = {
      {std::nullopt, std::nullopt, ""},
      {"   ", std::nullopt, ""},
      {" 1234 ", "1234", ""},
      {"AB-12#x.y/z:w_v", "AB-12#x.y/z:w_v", ""},
      {repeat("a", 40), repeat("a", 40), ""},
      {repeat("a", 41), std::nullopt, "invalid_monday_id: " + repeat("a", 41)},
      {" 12 34 ", std::nullopt, "invalid_monday_id: 12 34"},
      {"tâche", std::nullopt, "invalid_monday_id: tâche"},
      {"a+b", std::nullopt, "invalid_monday_id: a+b"},
  };
  // `got` is compared only when the call succeeds, because a throw leaves it at nullopt.
  for (const auto& c : cases) {
    std::optional<std::string> got;
    EXPECT_EQ(refusal([&] { got = normalize_task_id(c.text); }), c.refused) << c.text.value_or("<none>");
    if (c.refused.empty()) {
      EXPECT_EQ(got, c.id) << c.text.value_or("<none>");
    }
  }
  EXPECT_EQ(normalize_task_id(std::string("Abc")), "Abc");  // case is kept

  EXPECT_EQ(require_task_id(" 42 "), "42");
  // The carried text is the raw input with its spaces, not the trimmed one.
  EXPECT_EQ(refusal([] { require_task_id("  "); }), "invalid_monday_id:   ");
  EXPECT_EQ(refusal([] { require_task_id(""); }), "invalid_monday_id: ");
}

TEST(Text, TruncateCountsCharactersAndWorkdirsAreCleaned) {
  EXPECT_EQ(truncate_chars("éàü", 2), "éà");
  // Two characters of "éàü" take 4 bytes.
  EXPECT_EQ(truncate_chars("éàü", 2).size(), 4u);
  EXPECT_EQ(truncate_chars("abc", 10), "abc");

  EXPECT_EQ(clean_workdir(std::nullopt), std::nullopt);
  EXPECT_EQ(clean_workdir(std::string("   ")), std::nullopt);
  // A path containing a line break is dropped entirely, not trimmed.
  EXPECT_EQ(clean_workdir(std::string("/home/a\nb")), std::nullopt);
  EXPECT_EQ(clean_workdir(std::string(" /home/ana/pendro ")), "/home/ana/pendro");
  // The cleaned path is cut to 500 characters: "/" plus 599 "é" keeps "/" plus 499 "é".
  EXPECT_EQ(clean_workdir(std::string("/").append(repeat("é", 599))), std::string("/").append(repeat("é", 499)));
}

}  // namespace
}  // namespace pendro
