// A formatter that follows the format strings literally, one snprintf per text, as the
// yardstick the module's own formatter is measured against. It takes the same arguments
// and gives the same bytes.
#pragma once

#include <cstdint>

#include "format/render_value.h"

namespace wksbench {

wks::RenderedValue BaselineRender(const wks::FormatLocale& locale, int32_t code, uint32_t decimals,
                                  double value, int32_t width, char* out);

} // namespace wksbench
