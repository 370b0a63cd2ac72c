// Sheets made here with known contents: every cell kind, every format code 1 to 27 (several
// decimals where the form has any), the general form and no style at all, over values chosen
// for their edges, with beside the bytes the typed cell each record must give.
#pragma once

#include <cstdint>
#include <vector>

#include "module_reader.h"
#include "wks.h"
#include "wks_writer.h"

namespace wksvalues {

// What libwks must give for one record, in file order.
struct ExpectedCell {
    uint32_t column; // 1-based, as delivered
    uint32_t row;
    int32_t type;
    int32_t error;
    uint64_t valueBits; // the double's bits; 0 for cells without a value
    int32_t formatCode;
    uint32_t decimals;
};

struct ValueSheet {
    Bytes bytes;
    std::vector<ExpectedCell> cells;
};

// One style.
struct FormatStyle {
    uint32_t formatType; // the style record's five bits
    uint32_t decimals;   // its four bits: the decimals, or the sub-form of types 5 to 7
    int32_t code;        // the format code they make
};

// Every format code 1 to 27 and the general type; no style (a style number that names none)
// is added by the sheets themselves.
const std::vector<FormatStyle>& EveryFormatStyle();
// The time and date codes, 7 to 22.
const std::vector<FormatStyle>& CalendarStyles();

uint64_t BitsOf(double value);
double FromBits(uint64_t bits);

// Number cells of every value under every style (and unstyled), formula cells of both record
// types under every style, compact numbers, formula error marks, texts, continuations and
// blanks.
ValueSheet EveryKindSheet();

// The values given in number records under every time and date code, one row a value.
ValueSheet CalendarSheet(const std::vector<double>& values);

// The bits of a compact number word's value, by the record's rule: with bit 1 set, the word
// shifted right by two as a signed integer; else the word with its two low bits cleared as
// the upper half of a double whose lower half is zero; with bit 0 set, that divided by 100.
uint64_t CompactValueBits(uint32_t word);

} // namespace wksvalues
