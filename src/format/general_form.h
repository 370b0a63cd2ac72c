// The general form: a plain number when it fits the column, scientific when not.
#pragma once

#include <cstdint>

#include "format/forms.h"

namespace wks {

char* GeneralForm(const FormInput& input, char* out);
// value with five decimals, trailing fraction zeros and then a bare point removed.
char* FormatGeneral(char* buffer, double value);

} // namespace wks
