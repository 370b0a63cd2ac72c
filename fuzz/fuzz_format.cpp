// Drives the number formatter directly: the value, format code, decimals, column width and
// locale come from the input, within what a sheet can hand it. The text must fit its buffer,
// be terminated, and say how long it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/render_value.h"

namespace {

// What the cell path can hand the formatter: decimals 0 to 15 from a style (2 without
// one); a stored width up to a default column of 65535 characters of 96 units, 32 for a
// column of width 0.
constexpr uint32_t kMaxDecimals = 15;
constexpr int32_t kMaxWidth = 65535 * 96;
// Format codes name forms 1 to 27; a few on each side exercise the general form.
constexpr int32_t kLowestCode = -3;
constexpr int32_t kHighestCode = 30;
// Locale texts are read into 128-byte buffers.
constexpr size_t kMaxLocaleText = 127;
constexpr uint32_t kMonthSlots = 13;

[[noreturn]] void Breach(const char* what) {
    std::fprintf(stderr, "formatter rule broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint64_t bits = input.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    const int32_t code = input.ConsumeIntegralInRange<int32_t>(kLowestCode, kHighestCode);
    const uint32_t decimals = input.ConsumeIntegralInRange<uint32_t>(0, kMaxDecimals);
    const int32_t width = input.ConsumeIntegralInRange<int32_t>(1, kMaxWidth);
    // A locale character is the first of a setting's non-empty text, so never NUL.
    const char currency = static_cast<char>(input.ConsumeIntegralInRange<int>(1, 255));
    const char thousands = static_cast<char>(input.ConsumeIntegralInRange<int>(1, 255));
    const char decimal = static_cast<char>(input.ConsumeIntegralInRange<int>(1, 255));
    const uint8_t nulls = input.ConsumeIntegral<uint8_t>(); // which locale texts are missing
    std::string texts[2 + kMonthSlots];
    for (std::string& text : texts) text = input.ConsumeRandomLengthString(kMaxLocaleText);
    const char* months[kMonthSlots];
    months[0] = "";
    for (uint32_t m = 1; m < kMonthSlots; ++m) {
        months[m] = (nulls & 4) && (m % 2 == 1) ? nullptr : texts[1 + m].c_str();
    }
    const wks::FormatLocale locale{currency,
                                   thousands,
                                   decimal,
                                   nulls & 1 ? nullptr : texts[0].c_str(),
                                   nulls & 2 ? nullptr : texts[1].c_str(),
                                   months};

    // Exactly the buffer's size, so a write past it is caught.
    std::unique_ptr<char[]> out(new char[wks::kFormatBufferSize]);
    const wks::RenderedValue rendered =
        wks::RenderCellValue(locale, code, decimals, value, width, out.get());
    if (rendered.length >= wks::kFormatBufferSize) Breach("text longer than its buffer");
    if (out[rendered.length] != '\0') Breach("text not terminated at its length");
    if (std::strlen(out.get()) != rendered.length) Breach("length disagrees with the text");
    return 0;
}
