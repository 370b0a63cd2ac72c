/*
 * Builds repeatable in-memory sheets for benchmarks: a mixed one, a text-heavy one and one per
 * family of number formats. Each generator makes a SheetBuilder, adds its column widths and
 * styles, then writes cells row by row with values drawn from a Random of fixed seed. The builder
 * sends a numeric cell two ways, as a record to the WksWriter and as a case of format code,
 * decimals, value and width, and the two must agree. Widths and styles come before the cells that
 * use them, since a case copies them when its cell is added.
 */
#include "sheet_generators.h"

#include <cmath>

#include "format/render_value.h"
#include "settings/style_tables.h"
#include "wks_writer.h"

namespace wksbench {

namespace {

using wkstest::WksWriter;

// Cells a generated row holds; the mixed sheet's rows hold more.
constexpr uint32_t kRowCells = 10;
// Must match the switch in MixedSheet: columns 0 to 10 have their own case and column 11 takes the
// default, so a larger count would only add more measurements.
constexpr uint32_t kMixedRowCells = 12;
// Of the mixed sheet's rows, these many in kSearchedRowsPer show a searched fraction: with
// ten numeric cells a row, one numeric cell in eighteen.
constexpr uint32_t kSearchedRows = 5;
constexpr uint32_t kSearchedRowsPer = 9;
// One measurement in kExtremeEvery is a tiny or huge magnitude, 10^15 to 10^300 either way.
constexpr uint32_t kExtremeEvery = 6;
constexpr int32_t kSmallestExtreme = 15;
// With a factor below 10 in front, magnitudes stay between 1e-300 and 1e301, inside the range of
// normal doubles, so none becomes infinite, zero or subnormal.
constexpr int32_t kLargestExtreme = 300;
// The width unit of one character of column width, and the stored width of a column that
// has no width record.
constexpr int32_t kUnitsPerCharacter = 96;
constexpr int32_t kDefaultColumnWidth = 960;
// Style numbers no style record takes: cells that fall back to the defaults.
constexpr uint32_t kNoStyle = 0x7FFF;

// Format types of the style record (the low five bits of its first byte).
enum FormatType : uint32_t {
    kFixed = 0,
    kScientific = 1,
    kCurrency = 2,
    kPercent = 3,
    kThousands = 4,
    // The decimals field picks the meaning: NumberSheet uses 1 for true/false and 2 to 5 for
    // times.
    kTimeOrTrueFalse = 5,
    kDate = 6,
    kDayOrYear = 7,
    kGeneral = 8,
    kLeadingZeros = 10,
    kFractionKept = 11,
    kFractionReduced = 12,
    kCurrencyRed = 13,
    kThousandsRed = 14,
};

// A fixed sequence, so every run reads the same bytes.
class Random {
  public:
    // The seed must not be zero: shifts and exclusive-ors of zero give zero, so the sequence would
    // never leave it.
    explicit Random(uint32_t seed) : state_(seed) {}
    // A 32-bit xorshift step. From state 1 the first shift gives 8193, the second changes nothing
    // and the third gives 270369. A nonzero state never becomes zero.
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Gives 0 to n - 1; n must not be zero.
    uint32_t below(uint32_t n) { return next() % n; }
    // Divides by 2^32, so the result stays below 1; as next() does not return 0, it is also above
    // 0.
    double unit() { return next() / 4294967296.0; }
    bool chance(uint32_t percent) { return below(100) < percent; }

  private:
    uint32_t state_;
};

// Writes a sheet and keeps, beside its bytes, what the floor and the formatter benchmarks
// need to know about every cell.
class SheetBuilder {
  public:
    explicit SheetBuilder(std::string name) {
        sheet_.name = std::move(name);
        // Every column needs a starting width, because addCase reads a stored 0 as a width of its
        // own and not as "not set".
        for (int32_t& width : widths_) width = kDefaultColumnWidth;
        writer_.version(3).extent(255, 65535).font(0x00, "Arial", 0x22, 20);
    }

    void columnWidthChars(uint32_t column, uint8_t chars) {
        writer_.columnWidthChars(column, chars);
        // Kept in step with the record just written: 18 characters become 1728 units. The column
        // must be below 256.
        widths_[column] = chars * kUnitsPerCharacter;
    }

    // Returns the style's number, which is its position in order of creation, starting at 0. Cells
    // name styles by this number, so each call must write exactly one style record and add one
    // entry to styles_.
    uint32_t style(uint32_t formatType, uint32_t decimals) {
        writer_.formatStyle(formatType, decimals, 0);
        const int32_t code = wks::FormatCodeFor(formatType, decimals);
        const bool hasDecimals = (code >= 1 && code <= 5) || code == 26 || code == 27;
        // Formats whose code is not 1 to 5, 26 or 27 get 2 here whatever was asked for, while
        // styles_ keeps the decimals field as given.
        sheet_.floorDecimals.push_back(static_cast<uint8_t>(hasDecimals ? decimals : 2));
        sheet_.floorScientific.push_back(code == 1 ? 1 : 0);
        styles_.push_back({code, decimals});
        return static_cast<uint32_t>(styles_.size() - 1);
    }

    void number(uint32_t column, uint32_t row, uint32_t style, double value) {
        writer_.number(column, row, style, value);
        addCase(column, style, value);
    }
    void formula(uint32_t column, uint32_t row, uint32_t style, double value) {
        writer_.formula(column, row, style, value);
        addCase(column, style, value);
    }
    // A whole number n, or n hundredths, in the compact encoding.
    void compact(uint32_t column, uint32_t row, uint32_t style, int32_t n, bool hundredths) {
        // The number sits above two flag bits: bit 1 is always set and bit 0 means hundredths.
        // 1234 hundredths gives 1234 * 4 + 3 = 4939, for the value 12.34. Only 30 bits are left
        // for n, so it must lie in -2^29 to 2^29 - 1. The cast comes before the shift so that a
        // negative n is shifted as unsigned bits.
        const uint32_t encoded = static_cast<uint32_t>(n) << 2 | 2u | (hundredths ? 1u : 0u);
        writer_.compact(column, row, style, encoded);
        const double value = hundredths ? n / 100.0 : static_cast<double>(n);
        addCase(column, style, value);
    }
    // Texts count as cells but add no case, so cases can be shorter than the cell count.
    void text(uint32_t column, uint32_t row, uint32_t style, const std::string& text) {
        writer_.text(column, row, style, text);
        ++sheet_.cells;
        ++sheet_.textCells;
    }
    // Adds to no count, since it extends a text cell already counted; TextSheet writes it straight
    // after that cell.
    void continuation(uint32_t column, uint32_t row, const std::string& text) {
        writer_.continuation(column, row, text);
    }

    // Moves the sheet out, so this is the builder's last call.
    GeneratedSheet finish() {
        writer_.endOfFile();
        sheet_.bytes = writer_.build();
        return std::move(sheet_);
    }

  private:
    struct StyleFormat {
        int32_t code;
        uint32_t decimals;
    };

    void addCase(uint32_t column, uint32_t style, double value) {
        ++sheet_.cells;
        StyleFormat format{wks::kFormatGeneral, 2};
        // A style number with no entry, such as kNoStyle, keeps the general format with 2
        // decimals. This needs fewer than 0x7FFF + 1 styles in a sheet.
        if (style < styles_.size()) format = styles_[style];
        // A column stored with width 0 is formatted as 32 units wide, a third of a character.
        const int32_t width = widths_[column] == 0 ? 32 : widths_[column];
        sheet_.cases.push_back({format.code, format.decimals, value, width});
    }

    WksWriter writer_;
    GeneratedSheet sheet_;
    std::vector<StyleFormat> styles_;
    int32_t widths_[256];
};

const char* const kWords[] = {"North",   "South",          "East",        "West",
                              "Central", "Overseas",       "Retail",      "Wholesale",
                              "Online",  "Returns",        "Spare parts", "Office supplies",
                              "Travel",  "Consulting fees"};
constexpr uint32_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

std::string Label(Random& random, uint32_t row) {
    std::string label = kWords[random.below(kWordCount)];
    label += ' ';
    label += std::to_string(row + 1);
    return label;
}

// A text of 1 to 60 characters, most of them short, as sheets of notes have them.
std::string Phrase(Random& random) {
    // Four phrases in five have 1 to 3 words, the others 1 to 8.
    const uint32_t words = 1 + random.below(random.chance(20) ? 8 : 3);
    std::string phrase;
    for (uint32_t i = 0; i < words; ++i) {
        if (i != 0) phrase += ' ';
        phrase += kWords[random.below(kWordCount)];
    }
    // Eight of the longest words with their spaces make 127 characters, so the cut is needed and
    // can fall inside a word.
    return phrase.substr(0, 60);
}

double Cents(double value) { return std::round(value * 100.0) / 100.0; }

} // namespace

GeneratedSheet MixedSheet(uint32_t cells) {
    SheetBuilder b("mixed");
    b.columnWidthChars(0, 18);
    b.columnWidthChars(8, 12);
    const uint32_t general = b.style(kGeneral, 0);
    const uint32_t price = b.style(kFixed, 2);
    const uint32_t amount = b.style(kCurrency, 2);
    const uint32_t rate = b.style(kPercent, 1);
    const uint32_t date = b.style(kDate, 0);
    const uint32_t total = b.style(kThousands, 0);
    const uint32_t searchedReduced = b.style(kFractionReduced, 0);
    const uint32_t searchedKept = b.style(kFractionKept, 8);
    const uint32_t eighths = b.style(kFractionReduced, 3);
    const uint32_t measurement = b.style(kScientific, 3);
    Random random(12345);
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t row = i / kMixedRowCells;
        const uint32_t column = i % kMixedRowCells;
        switch (column) {
        case 0: b.text(column, row, general, Label(random, row)); break;
        case 1: b.number(column, row, general, 1 + random.below(999)); break;
        case 2: b.number(column, row, price, Cents(0.5 + random.unit() * 999)); break;
        case 3: {
            const double value = Cents(random.unit() * 25000);
            b.number(column, row, amount, random.chance(10) ? -value : value);
            break;
        }
        // Steps of 0.001 up to 0.35, so one decimal of percent shows the value in full: 0.123 is
        // 12.3%.
        case 4: b.number(column, row, rate, std::round(random.unit() * 350) / 1000.0); break;
        case 5: b.number(column, row, date, 33000 + random.below(7000)); break;
        case 6: {
            const bool hundredths = (row & 1) != 0;
            // The draw becomes signed before the subtraction, or small draws would wrap around.
            // Values run from -10000 to 189999, which odd rows store as hundredths: -100.00 to
            // 1899.99.
            b.compact(column, row, hundredths ? price : general,
                      static_cast<int32_t>(random.below(200000)) - 10000, hundredths);
            break;
        }
        case 7: b.formula(column, row, total, Cents(random.unit() * 2.5e6)); break;
        // Only the first eight words, at most 9 characters long, which fit this column's 12.
        case 8: b.text(column, row, general, kWords[random.below(8)]); break;
        case 9: b.number(column, row, kNoStyle, std::round(random.unit() * 1e6) / 1000.0); break;
        case 10: {
            // A length in inches: the closest fraction, or the nearest eighth.
            const double inches = random.below(48) + random.unit();
            // Rows 0 to 4 of every nine are searched, rows 5 to 8 show eighths. As nine is odd,
            // the parity flips from one group to the next: rows 0, 2 and 4 are reduced, then 9, 11
            // and 13 are kept, so both styles get five rows in eighteen.
            const uint32_t style = row % kSearchedRowsPer >= kSearchedRows ? eighths
                                   : (row & 1) != 0                        ? searchedKept
                                                                           : searchedReduced;
            b.number(column, row, style, inches);
            break;
        }
        default: {
            // Ordinary measurements run from about 0.0005 to just under 150000.
            double value = (0.5 + random.unit()) * std::pow(10.0, random.below(9)) / 1000;
            if (random.below(kExtremeEvery) == 0) {
                const int32_t power =
                    kSmallestExtreme +
                    static_cast<int32_t>(random.below(kLargestExtreme - kSmallestExtreme + 1));
                value =
                    (1 + random.unit() * 9) * std::pow(10.0, random.chance(50) ? power : -power);
            }
            b.number(column, row, measurement, random.chance(20) ? -value : value);
            break;
        }
        }
    }
    return b.finish();
}

GeneratedSheet TextSheet(uint32_t cells) {
    SheetBuilder b("text-heavy");
    const uint32_t general = b.style(kGeneral, 0);
    Random random(777);
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t row = i / kRowCells;
        const uint32_t column = i % kRowCells;
        // The last column of each row is a number, so one cell in ten adds a case.
        if (column == 9) {
            b.number(column, row, general, random.below(10000));
            continue;
        }
        b.text(column, row, general, Phrase(random));
        if (random.chance(2)) b.continuation(column, row, " (continued) " + Phrase(random));
    }
    return b.finish();
}

const char* FamilyName(Family family) {
    switch (family) {
    case Family::General: return "general";
    case Family::Fixed: return "fixed";
    case Family::Scientific: return "scientific";
    case Family::Percent: return "percent";
    case Family::Currency: return "currency";
    case Family::Thousands: return "thousands";
    case Family::TrueFalse: return "true/false";
    case Family::LeadingZeros: return "leading zeros";
    case Family::Time: return "time";
    case Family::Date: return "date";
    case Family::Fraction: return "fraction";
    case Family::SearchedFraction: return "searched fractions";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// A family needs a branch in both switches: without one in the first, styles stays empty and
// below(0) divides by zero; without one in the second, every value is 0.
GeneratedSheet NumberSheet(Family family, uint32_t cells) {
    SheetBuilder b(FamilyName(family));
    std::vector<uint32_t> styles;
    auto add = [&](uint32_t type, std::initializer_list<uint32_t> decimals) {
        for (uint32_t d : decimals) styles.push_back(b.style(type, d));
    };
    switch (family) {
    // clang-format off
    case Family::General: add(kGeneral, {0}); styles.push_back(kNoStyle); break;
    case Family::Fixed: add(kFixed, {0, 1, 2, 3, 4}); break;
    case Family::Scientific: add(kScientific, {1, 2, 3, 4}); break;
    case Family::Percent: add(kPercent, {0, 1, 2}); break;
    case Family::Currency: add(kCurrency, {0, 2}); add(kCurrencyRed, {0, 2}); break;
    case Family::Thousands: add(kThousands, {0, 2}); add(kThousandsRed, {0, 2}); break;
    // clang-format on
    case Family::TrueFalse: add(kTimeOrTrueFalse, {1}); break;
    case Family::LeadingZeros: add(kLeadingZeros, {0, 2, 4, 7}); break;
    case Family::Time: add(kTimeOrTrueFalse, {2, 3, 4, 5}); break;
    case Family::Date:
        add(kDate, {0, 1, 2, 3, 4, 5, 6, 7});
        add(kDayOrYear, {0, 1, 2, 3});
        break;
    case Family::Fraction:
        // Kept with 8 and reduced with 0 are also searched styles, so about a fifth of these cells
        // are searched too.
        add(kFractionKept, {0, 1, 2, 3, 7, 8});
        add(kFractionReduced, {0, 2, 4, 7});
        break;
    case Family::SearchedFraction:
        add(kFractionKept, {8, 12, 15});
        add(kFractionReduced, {0, 9});
        break;
    }
    // The seed follows the enumerator's value, so reordering Family changes the data of the
    // families that move.
    Random random(1000 + static_cast<uint32_t>(family));
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t row = i / kRowCells;
        const uint32_t column = i % kRowCells;
        const uint32_t style = styles[random.below(static_cast<uint32_t>(styles.size()))];
        // Drawn for every family, even those that ignore it, such as times and dates, whose values
        // stay positive.
        const double sign = random.chance(20) ? -1.0 : 1.0;
        double value = 0;
        switch (family) {
        case Family::General:
            value = random.chance(50) ? std::round(random.unit() * 1e6)
                                      : std::round(random.unit() * 1e8) / 1e4;
            value *= sign;
            break;
        case Family::Fixed: value = sign * random.unit() * 1e6; break;
        case Family::Scientific:
            // The cast to int lets the power go below zero; it runs from -8 to 11.
            value = sign * random.unit() * std::pow(10.0, static_cast<int>(random.below(20)) - 8);
            break;
        case Family::Percent: value = sign * random.unit() * 1.5; break;
        case Family::Currency: value = sign * Cents(random.unit() * 1e7); break;
        case Family::Thousands: value = sign * random.unit() * 1e9; break;
        // Half the values are exactly 0 and the rest are never 0, so both words appear.
        case Family::TrueFalse: value = random.chance(50) ? 0.0 : random.unit(); break;
        case Family::LeadingZeros: value = sign * random.below(100000); break;
        case Family::Time: value = random.below(3) + random.unit(); break;
        case Family::Date: value = 1 + random.below(45000) + random.unit(); break;
        case Family::Fraction:
        case Family::SearchedFraction: value = sign * random.unit() * 100; break;
        }
        b.number(column, row, style, value);
    }
    return b.finish();
}

} // namespace wksbench
