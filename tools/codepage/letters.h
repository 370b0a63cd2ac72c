// How much of a decoded text reads as letters: the check a guessed code page must pass, since
// the letters of every page stand in each other's letters' places but hardly ever in places of
// punctuation, symbols or lines.
#pragma once

#include <string_view>

namespace wkscat {

// Whether a character is a letter (or a combining mark) of a script a code page writes:
// Latin, Greek, Cyrillic, Hebrew, Arabic, Thai, the Vietnamese marks, kana, Hangul and the
// CJK ideographs. Punctuation, symbols, digits, box drawing and U+FFFD are not.
bool IsLetter(char32_t c);

// The share of the characters beyond ASCII in utf8 that are letters, from 0 to 1; 0 when
// there are none.
double LetterShare(std::string_view utf8);

} // namespace wkscat
