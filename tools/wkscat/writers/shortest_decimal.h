// A double as the fewest decimal digits that read back as it, in std::to_chars's own form:
// the fixed form or the scientific one, whichever is shorter (the fixed one where they tie).
#pragma once

namespace wkscat {

// The most the form takes: "-2.2250738585072014e-308".
constexpr int kShortestDecimalRoom = 24;

// Writes a finite value at p, which has kShortestDecimalRoom bytes; returns the position after.
char* PutShortestDecimal(char* p, double value);

} // namespace wkscat
