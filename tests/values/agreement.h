// What "libwks and the module agree" means, for any bytes: the same sheet description, the
// same widths and heights in the same order, and the same cells one to one (position, text
// bytes, style), each typed cell consistent with its own text; the statuses libwks gives
// where the module refuses the file or the file is cut.
#pragma once

#include "library_reader.h"
#include "module_reader.h"

namespace wksvalues {

// The status that must end libwks's cells of an opened file, from the file's records alone:
// WKS_CUT_STREAM when the data end inside a record before any end-of-file record.
wks_status ExpectedEnd(const Bytes& bytes);

// The bytes up to the first end-of-file record after the first record: what the module
// opens in place of a sheet with no cell, which it refuses.
Bytes CutBeforeEndRecord(const Bytes& bytes);

void ExpectSameInfo(const ModuleSheet& module, const LibrarySheet& library);
void ExpectSameCell(const ModuleCell& module, const LibraryCell& library);
// Each cell's type, error, text and calendar fields hang together.
void ExpectConsistentCell(const LibraryCell& cell);

// Reads the bytes through both faces and expects them to agree; returns the library's view.
LibrarySheet ExpectAgreement(const Bytes& bytes);

} // namespace wksvalues
