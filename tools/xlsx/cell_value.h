// What a cell becomes in the xlsx file: a number, a text, the =NA() formula or a blank, and
// the format code whose number format it takes.
#pragma once

#include <cstdint>
#include <string>

#include "codepage.h"
#include "wks.h"

namespace wksxlsx {

enum class Put : uint8_t {
    Number,       // number and formula cells: the file's double (a date moved to the xlsx day)
    Text,         // texts; ERR; what has no xlsx number (NaN, infinities, dates xlsx lacks)
    NotAvailable, // N/A: the formula =NA() with its cached #N/A
    Blank,
};

struct CellValue {
    Put put = Put::Blank;
    double number = 0.0;
    std::string text;       // UTF-8
    int32_t formatCode = 0; // the code of the number format (WKS_FORMAT_GENERAL: general)
};

// The longest text an xlsx cell holds, in characters; the rest of a longer one is left out.
constexpr uint32_t kMostTextCharacters = 32767;

// cell's value, its texts decoded from codePage.
CellValue ValueOf(const wks_cell& cell, const wkscat::CodePage& codePage);

} // namespace wksxlsx
