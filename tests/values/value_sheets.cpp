#include "value_sheets.h"

#include <cfloat>
#include <cstring>
#include <limits>

namespace wksvalues {

namespace {

using wkstest::WksWriter;
using wkstest::operator+;

constexpr uint32_t kNumberType = 0x000E;
constexpr uint32_t kFormulaType = 0x0010;
constexpr uint32_t kLateFormulaType = 0x5434;
constexpr uint32_t kLateTextType = 0x0033;
constexpr uint32_t kLateContinuationType = 57;
// Style numbers: 0xFFFF and one past every style record both name no style.
constexpr uint32_t kNoStyle = 0xFFFF;
constexpr uint32_t kUnknownStyle = 999;
constexpr uint32_t kGeneralType = 8;
constexpr int32_t kUnstyledDecimals = WKS_UNSTYLED_DECIMALS;
// Decimals for the forms that take any: none, a few, the most the four bits hold.
constexpr uint32_t kDecimals[] = {0, 3, 15};

// Format types whose code does not hang on the decimals, with their codes.
constexpr struct {
    uint32_t type;
    int32_t code;
} kDecimalForms[] = {{1, 1},   {0, 2},   {2, 3},   {3, 4},   {4, 5},
                     {10, 23}, {11, 24}, {12, 25}, {13, 26}, {14, 27}};
// Types 5 (true/false and the times), 6 (dates) and 7 (days and years) take their code from
// the sub-form in the decimals' place: first sub-form and its code, and how many follow.
constexpr struct {
    uint32_t type;
    uint32_t firstSub;
    int32_t firstCode;
    int32_t count;
} kSubForms[] = {{5, 1, 6, 5}, {6, 0, 11, 8}, {7, 0, 19, 4}};
constexpr int32_t kFirstCalendarCode = 7;
constexpr int32_t kLastCalendarCode = 22;

constexpr uint64_t kQuietNaN = 0x7FF8000000000000ull;
constexpr uint64_t kNegativeQuietNaN = 0xFFF8000000000000ull;
constexpr uint64_t kNaNWithPayload = 0x7FF800000000BEEFull;
constexpr uint64_t kSignallingNaN = 0x7FF4000000000001ull;
constexpr uint64_t kInfinity = 0x7FF0000000000000ull;
constexpr uint64_t kNegativeInfinity = 0xFFF0000000000000ull;

// Values for number records: signs, fractions that do not end in binary, the extremes of the
// double, the NaNs and infinities; and for the dates and times day 0, 29 February 1900
// (serial 60, which the sheet's calendar has and the Gregorian has not), 29 February 2000,
// 2100 (the sheet's calendar has it: serial 73110), 2200 and 2400, the last day of 9999 and
// the first of 10000, the largest whole part of 32 bits and the first beyond, and times
// that round to the next midnight, to 23:59:59 and across half a second.
std::vector<uint64_t> NumberValueBits() {
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             0.125,
                             0.1,
                             1.0 / 3.0,
                             2.675,
                             1234.5678,
                             -1234.5678,
                             1e-5,
                             123456789.987,
                             1e15,
                             -2.5e20,
                             1e300,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             9007199254740991.0,
                             59.0,
                             60.0,
                             61.0,
                             36526.75,
                             36585.0,
                             73110.0,
                             73111.0,
                             109635.0,
                             182685.0,
                             2958525.0,
                             2958526.0,
                             2147483647.75,
                             2147483648.0,
                             4294967296.25,
                             -0.25,
                             0.999999,
                             0.99999,
                             0.0000057,
                             0.0000058,
                             45000.999994,
                             0.75};
    std::vector<uint64_t> bits;
    for (double value : values) bits.push_back(BitsOf(value));
    for (uint64_t special : {kQuietNaN, kNegativeQuietNaN, kNaNWithPayload, kSignallingNaN,
                             kInfinity, kNegativeInfinity}) {
        bits.push_back(special);
    }
    return bits;
}

// Values for formula records: the finite ones (a NaN or an infinity is a formula's error
// mark or nothing).
const double kFormulaValues[] = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 0.5,
                                 2.675,
                                 -1234.5678,
                                 1e-5,
                                 1e15,
                                 1e300,
                                 DBL_MAX,
                                 -DBL_MAX,
                                 std::numeric_limits<double>::denorm_min(),
                                 60.0,
                                 73110.0,
                                 36526.75,
                                 0.999999,
                                 2147483648.0,
                                 -0.25};

// Compact number words: whole numbers (bit 1) and hundredths (bit 0) of both signs and the
// 30-bit extremes; upper halves of doubles (bit 1 clear) with and without the hundredths,
// their two low bits dropped, an infinity, a quiet NaN and a signalling one among them.
const uint32_t kCompactWords[] = {0x00000000, 0x00000002, 0x00000642, 0x00000643, 0xFFFFFF9E,
                                  0xFFFFFFFF, 0x7FFFFFFE, 0x80000002, 0x80000003, 0x3FF00000,
                                  0x3FF00001, 0x3FF00003, 0xC0590000, 0x40E5F3C0, 0x80000000,
                                  0x7FF00000, 0x7FF80000, 0x7FF00004, 0x0000EA61};

struct Placed {
    uint32_t style;
    int32_t code;
    uint32_t decimals;
};

// The columns of a sheet: one per style record, then no style twice over.
std::vector<Placed> Columns(const std::vector<FormatStyle>& styles) {
    std::vector<Placed> columns;
    for (uint32_t i = 0; i < styles.size(); ++i) {
        columns.push_back({i, styles[i].code, styles[i].decimals});
    }
    columns.push_back({kNoStyle, WKS_FORMAT_GENERAL, kUnstyledDecimals});
    columns.push_back({kUnknownStyle, WKS_FORMAT_GENERAL, kUnstyledDecimals});
    return columns;
}

WksWriter::Bytes Le64(uint64_t bits) {
    WksWriter::Bytes bytes(8);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return bytes;
}

class SheetMaker {
  public:
    explicit SheetMaker(const std::vector<FormatStyle>& styles) {
        writer_.version(4).font(0x00, "Arial", 0x22, 20);
        for (const FormatStyle& s : styles) writer_.formatStyle(s.formatType, s.decimals);
    }
    WksWriter& writer() { return writer_; }

    void number(uint32_t column, uint32_t row, const Placed& style, uint64_t bits) {
        writer_.record(kNumberType, WksWriter::head(column, row, style.style) + Le64(bits));
        expect(column, row, style, WKS_CELL_NUMBER, WKS_ERROR_NONE, bits);
    }
    void formula(uint32_t column, uint32_t row, const Placed& style, uint64_t bits, uint32_t type) {
        writer_.formulaBytes(column, row, style.style, Le64(bits) + WksWriter::Bytes{0, 0}, type);
        expect(column, row, style, WKS_CELL_FORMULA, WKS_ERROR_NONE, bits);
    }
    // A formula whose eight bytes are a mark: N/A or ERR, or no cell at all.
    void mark(uint32_t column, uint32_t row, const Placed& style, uint64_t bits, int32_t error) {
        writer_.formulaBytes(column, row, style.style, Le64(bits) + WksWriter::Bytes{0, 0});
        if (error != WKS_ERROR_NONE) expect(column, row, style, WKS_CELL_ERROR, error, 0);
    }
    void compact(uint32_t column, uint32_t row, const Placed& style, uint32_t word) {
        writer_.compact(column, row, style.style, word);
        expect(column, row, style, WKS_CELL_NUMBER, WKS_ERROR_NONE, CompactValueBits(word));
    }
    void text(uint32_t column, uint32_t row, const Placed& style, const std::string& text,
              uint32_t type = 0x000F) {
        writer_.text(column, row, style.style, text, type);
        expect(column, row, style, WKS_CELL_TEXT, WKS_ERROR_NONE, 0);
    }
    void blank(uint32_t column, uint32_t row, const Placed& style) {
        writer_.blank(column, row, style.style);
        expect(column, row, style, WKS_CELL_BLANK, WKS_ERROR_NONE, 0);
    }

    ValueSheet finish() {
        writer_.endOfFile();
        return {writer_.build(), std::move(cells_)};
    }

  private:
    void expect(uint32_t column, uint32_t row, const Placed& style, int32_t type, int32_t error,
                uint64_t bits) {
        cells_.push_back({column + 1, row + 1, type, error, bits, style.code, style.decimals});
    }

    WksWriter writer_;
    std::vector<ExpectedCell> cells_;
};

} // namespace

uint64_t BitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

double FromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint64_t CompactValueBits(uint32_t word) {
    if ((word & 2u) == 0 && (word & 1u) == 0) {
        // Kept as bits: a double returned through the x87 stack of 32-bit x86 would lose a
        // signalling NaN's payload bit.
        return static_cast<uint64_t>(word) << 32 & ~(uint64_t{3} << 32);
    }
    double value = (word & 2u) != 0 ? static_cast<double>(static_cast<int32_t>(word) >> 2)
                                    : FromBits(static_cast<uint64_t>(word & ~3u) << 32);
    if ((word & 1u) != 0) value /= 100.0;
    return BitsOf(value);
}

const std::vector<FormatStyle>& EveryFormatStyle() {
    static const std::vector<FormatStyle> styles = [] {
        std::vector<FormatStyle> all;
        for (const auto& form : kDecimalForms) {
            for (uint32_t decimals : kDecimals) all.push_back({form.type, decimals, form.code});
        }
        for (const auto& form : kSubForms) {
            for (int32_t i = 0; i < form.count; ++i) {
                all.push_back({form.type, form.firstSub + i, form.firstCode + i});
            }
        }
        all.push_back({kGeneralType, 0, WKS_FORMAT_GENERAL});
        return all;
    }();
    return styles;
}

const std::vector<FormatStyle>& CalendarStyles() {
    static const std::vector<FormatStyle> styles = [] {
        std::vector<FormatStyle> calendar;
        for (const FormatStyle& s : EveryFormatStyle()) {
            if (s.code >= kFirstCalendarCode && s.code <= kLastCalendarCode) calendar.push_back(s);
        }
        return calendar;
    }();
    return styles;
}

ValueSheet EveryKindSheet() {
    const std::vector<FormatStyle>& styles = EveryFormatStyle();
    SheetMaker maker(styles);
    const std::vector<Placed> columns = Columns(styles);
    uint32_t row = 0;
    for (uint64_t bits : NumberValueBits()) {
        for (uint32_t c = 0; c < columns.size(); ++c) maker.number(c, row, columns[c], bits);
        ++row;
    }
    bool late = false;
    for (double value : kFormulaValues) {
        for (uint32_t c = 0; c < columns.size(); ++c) {
            maker.formula(c, row, columns[c], BitsOf(value),
                          late ? kLateFormulaType : kFormulaType);
        }
        late = !late;
        ++row;
    }
    for (uint32_t word : kCompactWords) {
        for (uint32_t c = 0; c < columns.size(); ++c) maker.compact(c, row, columns[c], word);
        ++row;
    }
    // The marks: ERR is the positive infinity's bytes exactly; any special value with the
    // sign bit is N/A; any other special value gives no cell.
    const struct {
        uint64_t bits;
        int32_t error;
    } marks[] = {{kInfinity, WKS_ERROR_ERR},
                 {kNegativeInfinity, WKS_ERROR_NA},
                 {kNegativeQuietNaN, WKS_ERROR_NA},
                 {0xFFF0000000000001ull, WKS_ERROR_NA},
                 {kQuietNaN, WKS_ERROR_NONE},
                 {0x7FF0000000000001ull, WKS_ERROR_NONE},
                 {0x7FF1000000000000ull, WKS_ERROR_NONE}};
    for (uint32_t c = 0; c < columns.size(); ++c) {
        const auto& mark = marks[c % std::size(marks)];
        maker.mark(c, row, columns[c], mark.bits, mark.error);
    }
    ++row;
    // Texts and blanks, styled and not.
    const Placed& general = columns[styles.size() - 1];
    const Placed& none = columns[styles.size()];
    maker.text(0, row, general, "plain");
    maker.text(1, row, none, "");
    maker.text(2, row, columns[0], "high \xe9\xfc\xa3 bytes\ttab");
    maker.text(3, row, none, std::string(300, 'L'));
    maker.text(4, row, columns[20], "joined ");
    maker.writer()
        .continuation(4, row, "with more")
        .continuation(4, row, " and more", kLateContinuationType);
    maker.text(5, row, none, "late kind", kLateTextType);
    maker.blank(6, row, general);
    maker.blank(7, row, none);
    maker.blank(8, row, columns[30]);
    return maker.finish();
}

ValueSheet CalendarSheet(const std::vector<double>& values) {
    const std::vector<FormatStyle>& styles = CalendarStyles();
    SheetMaker maker(styles);
    const std::vector<Placed> columns = Columns(styles);
    for (uint32_t row = 0; row < values.size(); ++row) {
        for (uint32_t c = 0; c < styles.size(); ++c) {
            maker.number(c, row, columns[c], BitsOf(values[row]));
        }
    }
    return maker.finish();
}

} // namespace wksvalues
