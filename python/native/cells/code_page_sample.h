// codepage="auto": the code page of a sheet's texts, guessed from a reading of its own, as
// wkscat --codepage auto guesses it.
#pragma once

#include "codepage.h"
#include "source/open_sheet.h"

namespace wkspy {

// Reads sheet's cells until the sample of their texts is full, or, with toEnd, to the end
// (so that a stream's bytes are kept for the readings after it), and gives the page they look
// written in: Windows-1252 when there is no confident guess. The caller lets the GIL go first.
// Throws as a reading does.
wkscat::CodePage GuessedCodePage(OpenSheet& sheet, bool toEnd);

} // namespace wkspy
