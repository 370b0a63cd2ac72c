// Table-driven checks of the value formatter: each case is a value, a format code, decimals,
// a width and the locale, with the text it must render to.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "format/render_value.h"

namespace wkstest {

inline const char* const kEnglishMonths[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

struct TestLocale {
    char currency = '$';
    char thousands = ',';
    char decimal = '.';
    const char* am = "AM";
    const char* pm = "PM";
    const char* const* months = kEnglishMonths;

    wks::FormatLocale get() const { return {currency, thousands, decimal, am, pm, months}; }
};

// Locales the tables use besides the default one.
inline TestLocale EuropeanLocale() {
    TestLocale l;
    l.currency = 'E';
    l.thousands = '.';
    l.decimal = ',';
    return l;
}

struct RenderCase {
    double value;
    int32_t code;
    uint32_t decimals;
    int32_t width;
    std::string expected;
    TestLocale locale = {};
    bool red = false;
};

inline std::string Describe(const RenderCase& c) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "value %.17g, code %d, decimals %u, width %d, currency '%c' thousands '%c' "
                  "decimal '%c' am \"%s\" pm \"%s\"",
                  c.value, c.code, c.decimals, c.width, c.locale.currency, c.locale.thousands,
                  c.locale.decimal, c.locale.am ? c.locale.am : "(null)",
                  c.locale.pm ? c.locale.pm : "(null)");
    return text;
}

struct Rendered {
    std::string text;
    bool red;
};

// Renders into a buffer filled with a marker byte, and checks that the length returned is
// that of the terminated text and that nothing past the buffer's size was touched.
inline Rendered Render(const TestLocale& locale, int32_t code, uint32_t decimals, double value,
                       int32_t width) {
    constexpr char kMarker = '\x7f';
    std::vector<char> buffer(wks::kFormatBufferSize + 16, kMarker);
    const wks::RenderedValue r =
        wks::RenderCellValue(locale.get(), code, decimals, value, width, buffer.data());
    EXPECT_LT(r.length, wks::kFormatBufferSize);
    EXPECT_EQ(std::strlen(buffer.data()), r.length);
    for (size_t i = wks::kFormatBufferSize; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], kMarker) << "byte " << i << " past the buffer was written";
    }
    return {std::string(buffer.data(), r.length), r.turnRed};
}

inline void ExpectRenders(const std::vector<RenderCase>& cases) {
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        const Rendered r = Render(c.locale, c.code, c.decimals, c.value, c.width);
        EXPECT_EQ(r.text, c.expected);
        EXPECT_EQ(r.red, c.red);
    }
}

} // namespace wkstest
