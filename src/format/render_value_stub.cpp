// Placeholder until the formatter lands: the general integer form only.
#include <cstdio>

#include "format/render_value.h"

namespace wks {
RenderedValue RenderCellValue(const FormatLocale&, int32_t, uint32_t, double value, int32_t,
                              char* out) {
    int n = std::snprintf(out, kFormatBufferSize, "%g ", value);
    return {static_cast<uint32_t>(n), false};
}
} // namespace wks
