/*
 * Indexes decoded copies, so style and font must be complete before the call.
 */
#include "settings/style_index.h"

namespace wks {

void StyleIndexAdd(StyleIndexState* index, const WksHostServices* host, const StyleEntry* style) {
    if (CellStyle* slot = DenseIndexAppend(index, host, style->number)) CellStyleOf(style, slot);
}

} // namespace wks
