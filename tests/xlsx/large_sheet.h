// A large sheet for timing the xlsx writer against CSV: rows of twenty cells of the kinds a
// business sheet holds.
#pragma once

#include <cstdint>
#include <string>

namespace wksxlsxtest {

// Writes a sheet of about cells cells at path, row by row or, with byColumn, column by column
// (which the writer must gather); false (and why on standard error) when it could not.
bool WriteLargeSheet(const std::string& path, uint32_t cells, bool byColumn);

} // namespace wksxlsxtest
