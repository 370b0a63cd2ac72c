// Writes values.wks, the cells whose values no other fixture holds, for the tests of
// wks_values: both errors, the two kinds of compact number, a formula's result, and doubles
// at the edges of what %.17g writes (the nearest to 0.1, minus zero, the smallest subnormal,
// the largest finite, the infinities, a NaN).
//   wks_values_fixture DIRECTORY
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "wks_writer.h"

using wkstest::WksWriter;
using wkstest::WriteSheetFile;

namespace {

constexpr uint32_t kUnstyled = 0xFFFF;
constexpr uint32_t kDateStyle = 0; // the first style record below
constexpr uint32_t kDateFormat = 6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A formula's value bytes that mark N/A and ERR rather than a double.
const WksWriter::Bytes kNotAvailable{0, 0, 0, 0, 0, 0, 0xF0, 0xFF};
const WksWriter::Bytes kError{0, 0, 0, 0, 0, 0, 0xF0, 0x7F};

// A compact number's word: a whole number shifted up two with bit 1 set, or the upper half
// of a double whose lower half is zero, with bit 1 clear.
uint32_t CompactWhole(int32_t value) { return static_cast<uint32_t>(value) << 2 | 2u; }
constexpr uint32_t kCompactOneAndHalf = 0x3FF80000; // 1.5

WksWriter Values() {
    WksWriter w;
    w.version(4).formatStyle(kDateFormat, 1);
    w.text(0, 0, kUnstyled, "label").blank(1, 0, kUnstyled);
    const double numbers[] = {0.1,
                              -0.0,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              kInfinity,
                              -kInfinity,
                              std::numeric_limits<double>::quiet_NaN()};
    uint32_t row = 1;
    for (double value : numbers) w.number(0, row++, kUnstyled, value);
    w.compact(0, row++, kUnstyled, CompactWhole(-7));
    w.compact(0, row++, kUnstyled, kCompactOneAndHalf);
    w.formula(0, row++, kUnstyled, 2.0 / 3.0);
    w.formulaBytes(0, row++, kUnstyled, kNotAvailable);
    w.formulaBytes(0, row++, kUnstyled, kError);
    w.number(0, row++, kDateStyle, 36526.25); // a date keeps its serial number
    return w.endOfFile();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wks_values_fixture DIRECTORY\n");
        return EXIT_FAILURE;
    }
    return WriteSheetFile(std::string(argv[1]) + "/values.wks", Values()) ? EXIT_SUCCESS
                                                                          : EXIT_FAILURE;
}
