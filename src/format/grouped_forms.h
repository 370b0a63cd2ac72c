// The forms with thousands separators (codes 3, 5, 26, 27), with and without the currency
// symbol.
#pragma once

#include <cstdint>

#include "format/forms.h"

namespace wks {

char* CurrencyForm(const FormInput& input, char* out);
char* ThousandsForm(const FormInput& input, char* out);
// Puts thousandsChar between groups of three integer digits of the decimal text [text, end)
// (a leading minus sign is not a digit) and makes its point decimalChar; returns the new end.
// The caller's buffer must hold one more character per separator.
char* GroupThousands(char thousandsChar, char decimalChar, char* text, char* end);

} // namespace wks
