// The plain numeric forms (codes 1, 2, 4, 6, 23), the asterisk fill and the two steps the
// other forms borrow from them.
#pragma once

#include <cstdint>

#include "format/forms.h"

namespace wks {

// value in "%.*E " form: scientific with precision digits after the point and a blank.
char* ScientificWithBlank(char* out, double value, uint32_t precision);

char* ScientificForm(const FormInput& input, char* out);   // code 1
char* FixedForm(const FormInput& input, char* out);        // code 2
char* PercentForm(const FormInput& input, char* out);      // code 4
char* TrueFalseForm(const FormInput& input, char* out);    // code 6
char* LeadingZerosForm(const FormInput& input, char* out); // code 23
// The asterisks that stand for a negative date or time.
char* StarFill(const FormInput& input, char* out);
// Replaces the first '.' in [text, end) by decimalChar.
void PlaceDecimalChar(char decimalChar, char* text, char* end);

} // namespace wks
