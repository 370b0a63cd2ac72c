/*
 * Finds a locale tag by comparing twelve month names with a fixed table of languages. Empty names
 * are first filled in from the table's English row, the others are folded to lower case, and the
 * first row that equals all twelve gives its tag. The folding and the table have to agree, since
 * the comparison is byte for byte.
 */
#include "month_locale.h"

#include <iterator>
#include <string_view>

namespace wksxlsx {

namespace {

// The first row must stay the English one, as MonthLocaleTag takes its names for those left empty.
struct Language {
    const char* tag;
    // A name has to be spelled as Lower would return it, or it never matches. Where a letter from
    // a to f follows a \x escape, the literal is split, because the escape would take that letter
    // in as another hex digit.
    const char* names[kMonths]; // lower case, UTF-8
};

// clang-format off
const Language kLanguages[] = {
    {"", {"january", "february", "march", "april", "may", "june", "july", "august", "september",
          "october", "november", "december"}},
    {"[$-407]", {"januar", "februar", "m\xC3\xA4rz", "april", "mai", "juni", "juli", "august",
                 "september", "oktober", "november", "dezember"}},
    {"[$-40C]", {"janvier", "f\xC3\xA9vrier", "mars", "avril", "mai", "juin", "juillet",
                 "ao\xC3\xBBt", "septembre", "octobre", "novembre", "d\xC3\xA9" "cembre"}},
    {"[$-C0A]", {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                 "septiembre", "octubre", "noviembre", "diciembre"}},
    {"[$-410]", {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
                 "settembre", "ottobre", "novembre", "dicembre"}},
    {"[$-816]", {"janeiro", "fevereiro", "mar\xC3\xA7o", "abril", "maio", "junho", "julho",
                 "agosto", "setembro", "outubro", "novembro", "dezembro"}},
    {"[$-413]", {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus",
                 "september", "oktober", "november", "december"}},
    {"[$-41D]", {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti",
                 "september", "oktober", "november", "december"}},
    {"[$-406]", {"januar", "februar", "marts", "april", "maj", "juni", "juli", "august",
                 "september", "oktober", "november", "december"}},
    {"[$-414]", {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august",
                 "september", "oktober", "november", "desember"}},
    {"[$-40B]", {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu",
                 "kes\xC3\xA4kuu", "hein\xC3\xA4kuu", "elokuu", "syyskuu", "lokakuu",
                 "marraskuu", "joulukuu"}},
};
// clang-format on

// Lower case for ASCII and for the capitals of Latin-1 (U+00C0 to U+00DE but U+00D7), as
// UTF-8: enough for the names of the table, which is all it is compared with.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (size_t i = 0; i < lower.size(); ++i) {
        const auto c = static_cast<unsigned char>(lower[i]);
        if (c >= 'A' && c <= 'Z') {
            lower[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < lower.size()) {
            const auto next = static_cast<unsigned char>(lower[i + 1]);
            // These capitals lie 0x20 below their small letters in the second byte: C3 84 (Ä)
            // becomes C3 A4 (ä). 0x97 is the multiplication sign, which has no lower case.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                lower[i + 1] = static_cast<char>(next + 0x20);
            }
            // The second byte is dealt with here, so the loop steps over it.
            ++i;
        }
    }
    return lower;
}

} // namespace

std::string MonthLocaleTag(const std::array<std::string, kMonths>& utf8Names) {
    // A name not given is the module's built-in one, which is English.
    std::array<std::string, kMonths> names;
    for (size_t month = 0; month < kMonths; ++month) {
        names[month] =
            utf8Names[month].empty() ? kLanguages[0].names[month] : Lower(utf8Names[month]);
    }
    for (const Language& language : kLanguages) {
        bool same = true;
        for (size_t month = 0; month < kMonths && same; ++month) {
            // One differing month rules a language out: "januar" and "februar" fit German, Danish
            // and Norwegian alike, and only the third name parts them.
            same = names[month] == language.names[month];
        }
        if (same) return language.tag;
    }
    return {};
}

} // namespace wksxlsx
