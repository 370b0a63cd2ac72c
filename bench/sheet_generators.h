// The sheets the benchmarks read, generated in memory, and the numeric values in them with
// the format each is shown in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wksbench {

// One numeric cell as the formatter sees it.
struct FormatCase {
    int32_t code;
    uint32_t decimals;
    double value;
    int32_t width;
};

struct GeneratedSheet {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t cells = 0;     // Cell elements the module must deliver
    uint32_t textCells = 0; // of which texts
    // By style number: the digits after the point the floor converts with, and whether
    // the style's form is scientific.
    std::vector<uint8_t> floorDecimals;
    std::vector<uint8_t> floorScientific;
    // Every numeric value with its format, in file order.
    std::vector<FormatCase> cases;
};

// Rows of twelve cells: labels, quantities, prices, amounts, rates, dates, compact numbers,
// formula totals, categories, unstyled measurements, lengths in fractions (one numeric cell
// in eighteen searched) and scientific measurements, one in six of them 10^15 to 10^300
// either way, as a business sheet has them.
GeneratedSheet MixedSheet(uint32_t cells);
// Mostly texts of every length, a few with a continuation record.
GeneratedSheet TextSheet(uint32_t cells);

// The families of format codes, each with a number-heavy sheet of its own.
enum class Family {
    General,
    Fixed,
    Scientific,
    Percent,
    Currency,
    Thousands,
    TrueFalse,
    LeadingZeros,
    Time,
    Date,
    Fraction,
    SearchedFraction, // every value's denominator searched
};
// clang-format off
constexpr Family kAllFamilies[] = {
    Family::General,  Family::Fixed,     Family::Scientific, Family::Percent,
    Family::Currency, Family::Thousands, Family::TrueFalse,  Family::LeadingZeros,
    Family::Time,     Family::Date,      Family::Fraction,   Family::SearchedFraction,
};
// clang-format on
const char* FamilyName(Family family);
GeneratedSheet NumberSheet(Family family, uint32_t cells);

} // namespace wksbench
