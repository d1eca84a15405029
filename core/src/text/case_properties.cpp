/*
 * Answers whether a code point is Cased or Case_Ignorable by first asking utf8proc for its general
 * category and, when the category alone does not settle it, looking the code up in one of two
 * tables of inclusive ranges. Both tables go through the same binary search, so each must stay
 * sorted by first, with no two ranges overlapping.
 */
#include "text/case_properties.h"

#include <utf8proc.h>

#include <algorithm>
#include <iterator>

namespace pendro {
namespace {

// An inclusive range: first and last both belong, so a single character has first equal to last.
struct Range {
  char32_t first;
  char32_t last;
};

// Other_Lowercase and Other_Uppercase (PropList.txt, Unicode 15.0): cased without being a letter
// of a case category.
constexpr Range kOtherCased[] = {
    {0x00AA, 0x00AA},   {0x00BA, 0x00BA},   {0x02B0, 0x02B8},   {0x02C0, 0x02C1},   {0x02E0, 0x02E4},
    {0x0345, 0x0345},   {0x037A, 0x037A},   {0x10FC, 0x10FC},   {0x1D2C, 0x1D6A},   {0x1D78, 0x1D78},
    {0x1D9B, 0x1DBF},   {0x2071, 0x2071},   {0x207F, 0x207F},   {0x2090, 0x209C},   {0x2160, 0x217F},
    {0x24B6, 0x24E9},   {0x2C7C, 0x2C7D},   {0xA69C, 0xA69D},   {0xA770, 0xA770},   {0xA7F2, 0xA7F4},
    {0xA7F8, 0xA7F9},   {0xAB5C, 0xAB5F},   {0xAB69, 0xAB69},   {0x10780, 0x10780}, {0x10783, 0x10785},
    {0x10787, 0x107B0}, {0x107B2, 0x107BA}, {0x1E030, 0x1E06D}, {0x1F130, 0x1F149}, {0x1F150, 0x1F169},
    {0x1F170, 0x1F189},
};

// Word_Break MidLetter, MidNumLet and Single_Quote (WordBreakProperty.txt, Unicode 15.0).
constexpr Range kWordMiddles[] = {
    {0x0027, 0x0027}, {0x002E, 0x002E}, {0x003A, 0x003A}, {0x00B7, 0x00B7}, {0x0387, 0x0387}, {0x055F, 0x055F},
    {0x05F4, 0x05F4}, {0x2018, 0x2019}, {0x2024, 0x2024}, {0x2027, 0x2027}, {0xFE13, 0xFE13}, {0xFE52, 0xFE52},
    {0xFE55, 0xFE55}, {0xFF07, 0xFF07}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1A},
};

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t code) {
  // upper_bound finds the first range that starts after code, so the range just before it is the
  // only one that can hold code. For 0x1D30, after is {0x1D78, 0x1D78}, the one before it is
  // {0x1D2C, 0x1D6A}, and 0x1D30 <= 0x1D6A gives true.
  const Range* after = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                        [](char32_t c, const Range& r) { return c < r.first; });
  // A code below the first range's start leaves after at begin, so there is no candidate and the
  // answer is false.
  return after != std::begin(ranges) && code <= std::prev(after)->last;
}

}  // namespace

bool is_cased(char32_t code) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
      return true;
    default:
      // A character of any other category is cased only when kOtherCased lists it.
      return in_ranges(kOtherCased, code);
  }
}

bool is_case_ignorable(char32_t code) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_SK:
      return true;
    default:
      return in_ranges(kWordMiddles, code);
  }
}

}  // namespace pendro
