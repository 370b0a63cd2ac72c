// The styles by number, each slot a copy of the decoded style with its font's fields, so
// that a cell finds all it needs in one contiguous entry. Styles are numbered densely from 0
// in the order they are stored and a number is never given twice, so slot n matches what a
// walk of the list finds for n. The slots are one block in the host heap; when it cannot
// grow the index is given up for good and every lookup walks the list instead, which gives
// the same fields.
#pragma once

#include <cstdint>

#include "settings/cell_style.h"
#include "settings/dense_index.h"
#include "wksreader.h"

namespace wks {

// The plain state kept in the sheet; all zero is an empty, usable index.
using StyleIndexState = DenseIndex<CellStyle>;

// Copies the decoded style, whose number must be the next one, with its font's fields into
// the index; once the index has been given up this does nothing.
void StyleIndexAdd(StyleIndexState* index, const WksHostServices* host, const StyleEntry* style);
// Returns the slots to the host heap; the state is left empty.
inline void StyleIndexRelease(StyleIndexState* index, const WksHostServices* host) {
    DenseIndexRelease(index, host);
}

} // namespace wks
