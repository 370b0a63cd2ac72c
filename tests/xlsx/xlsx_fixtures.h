// The sheets the xlsx tests read back, made in code.
#pragma once

#include <string>

namespace wksxlsxtest {

// Writes formats.wks, gathered.wks, layout.wks and far.wks into folder; false (and why on standard
// error) when one could not be written.
bool WriteFixtures(const std::string& folder);

} // namespace wksxlsxtest
