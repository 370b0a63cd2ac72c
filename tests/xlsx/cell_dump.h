// libwks's view of a sheet as JSON lines, for the python test to hold the xlsx file against:
// one line of sheet information, then one per cell.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "codepage.h"
#include "wks.h"

namespace wksxlsxtest {

// text as a JSON string, quotes included.
std::string JsonText(std::string_view text);

// Reads every cell of sheet; returns the status the cells ended with.
wks_status DumpSheet(wks_sheet* sheet, const wkscat::CodePage& codePage, std::FILE* out);

} // namespace wksxlsxtest
