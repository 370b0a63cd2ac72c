// The typed value of a cell as the outputs write it: the shortest decimal that reads back as
// the file's double, the calendar fields as ISO dates and times, the two error marks. ASCII
// only, whatever the locale: these forms are for programs, the texts for people.
#pragma once

#include <cstddef>
#include <string_view>

#include "wks.h"
#include "writers/shortest_decimal.h"

namespace wkscat {

// The most any form below writes: a double's shortest form (PutShortestDecimal) is at most
// 24 characters, a date or a time 10.
constexpr size_t kValueTextRoom = 32;
static_assert(kValueTextRoom >= kShortestDecimalRoom);

// The special doubles, which have no decimal form.
enum class SpecialDouble { None, NaN, Infinity, NegativeInfinity };
SpecialDouble SpecialOf(double value);
// "NaN", "Infinity", "-Infinity"; empty for SpecialDouble::None.
std::string_view SpecialName(SpecialDouble special);

// Each writes at p, which has kValueTextRoom bytes, and returns the position after.
// YYYY-MM-DD and HH:MM:SS of the cell's calendar fields.
char* PutDate(char* p, const wks_cell& cell);
char* PutTime(char* p, const wks_cell& cell);

// The name of a cell's type as JSON Lines and the Python package give it ("number", ...).
std::string_view TypeName(int32_t type);
// "N/A" or "ERR"; empty for WKS_ERROR_NONE.
std::string_view ErrorName(int32_t error);

// Whether the cell's format shows a number as TRUE or FALSE.
constexpr int32_t kTrueFalseFormat = 6;

// Whether CSV --values writes the cell as a value's form rather than its text.
bool HasCsvValueForm(const wks_cell& cell);

// The cell as CSV --values writes it, at p with kValueTextRoom bytes: the value's form, or
// false when the cell keeps its text (a text, a blank, a value with no such form).
bool PutCsvValue(char*& p, const wks_cell& cell);

} // namespace wkscat
