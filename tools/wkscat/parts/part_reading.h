// A part's thread: the sheet read in its part, each element taken into the part's share of
// the output (JSON Lines lines, or a table of CSV's or the page's cells), and its sample of
// the texts kept by block.
#pragma once

#include "parts/part.h"

namespace wkscat {

// Reads part's blocks of the file and makes its share; its outcome and error say how the
// reading ended. Run on the part's own thread.
void ReadPart(Reading& reading, Part& part);

} // namespace wkscat
