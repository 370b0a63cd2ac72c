#include "letters.h"

#include <cstddef>

namespace wkscat {

namespace {

struct Range {
    char32_t first, last;
};

// The letters of the scripts of the code pages a guess may name, by block, as few ranges as
// the blocks allow; the signs inside them that are no letters are taken out below.
constexpr Range kLetters[] = {
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x024F}, // Latin
    {0x0250, 0x02AF},                                                       // IPA
    {0x0300, 0x036F},                                                       // combining marks
    {0x0386, 0x0386}, {0x0388, 0x03FF},                                     // Greek
    {0x0400, 0x0481}, {0x048A, 0x052F},                                     // Cyrillic
    {0x05B0, 0x05C7}, {0x05D0, 0x05F2},                                     // Hebrew
    {0x0620, 0x065F}, {0x0671, 0x06D3},                                     // Arabic
    {0x0E01, 0x0E3A}, {0x0E40, 0x0E4E},                                     // Thai
    {0x1E00, 0x1EFF},                                                       // Latin, Vietnamese
    {0x3040, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},                   // kana, CJK
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},                                     // Hangul, CJK
    {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFF9F},                   // full and half width
};

constexpr char32_t kNotLetters[] = {0x00D7, 0x00F7, 0x0387, 0x03F6};

// The code point of the UTF-8 sequence at text[at], moving at past it; a broken sequence is
// one byte of U+FFFD.
char32_t NextCharacter(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

} // namespace

bool IsLetter(char32_t c) {
    for (const char32_t sign : kNotLetters) {
        if (c == sign) return false;
    }
    for (const Range& range : kLetters) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

double LetterShare(std::string_view utf8) {
    size_t beyondAscii = 0, letters = 0;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCharacter(utf8, at);
        if (c < 0x80) continue;
        ++beyondAscii;
        if (IsLetter(c)) ++letters;
    }
    return beyondAscii == 0 ? 0.0 : static_cast<double>(letters) / static_cast<double>(beyondAscii);
}

} // namespace wkscat
