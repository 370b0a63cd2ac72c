#include <string>
#include <string_view>

#include "file_name.h"
#include "xlsx_writer.h"

namespace wksxlsx {

namespace {

constexpr char kDefaultName[] = "Sheet1";
// Spreadsheet programs count a name's length in UTF-16 units, a character beyond the Basic
// Multilingual Plane (four bytes of UTF-8) as two.
constexpr uint32_t kMostUnits = 31;
constexpr char kRefused[] = "[]:*?/\\";

uint32_t Utf16Units(unsigned char first) { return first >= 0xF0 ? 2 : 1; }

} // namespace

std::string SheetNameFor(std::string_view path) {
    std::string name = wkscat::DisplayName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    // Nor may a name start or end with an apostrophe, the quote of sheet references.
    const size_t first = name.find_first_not_of('\'');
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && name.back() == '\'') name.pop_back();
    std::string cleaned;
    uint32_t units = 0;
    for (size_t i = 0; i < name.size();) {
        size_t length = wkscat::Utf8SequenceAt(name, i);
        if (length == 0) length = 1; // DisplayName leaves none, but never loop on one
        const uint32_t more = Utf16Units(static_cast<unsigned char>(name[i]));
        if (units + more > kMostUnits) break;
        const unsigned char first = static_cast<unsigned char>(name[i]);
        // Control characters, which no XML name holds either, are refused as the others.
        if (length == 1 && (std::string_view(kRefused).find(name[i]) != std::string_view::npos ||
                            first < 0x20 || first == 0x7F)) {
            cleaned += '_';
        } else {
            cleaned.append(name, i, length);
        }
        units += more;
        i += length;
    }
    // The cut may have left one at the end.
    while (!cleaned.empty() && cleaned.back() == '\'') cleaned.pop_back();
    return cleaned.empty() ? kDefaultName : cleaned;
}

} // namespace wksxlsx
