// The two character properties that full lower-casing needs for the capital sigma's context, as
// Unicode derives them (DerivedCoreProperties): Cased and Case_Ignorable. utf8proc gives the
// general categories; the few characters that belong by another property are listed here, at the
// Unicode version of Debian's utf8proc 2.8 (15.0). Internal to text/.
#pragma once

namespace pendro {

// Lowercase, Uppercase or titlecase: the letters Lu, Ll and Lt, plus Other_Lowercase and
// Other_Uppercase (ª, modifier letters such as ʰ, Roman numerals, circled and squared letters).
bool is_cased(char32_t code);

// Mn, Me, Cf, Lm and Sk, plus the characters whose Word_Break is MidLetter, MidNumLet or
// Single_Quote (the apostrophes, the full stop, the colon, the middle dot and their kin).
bool is_case_ignorable(char32_t code);

}  // namespace pendro
