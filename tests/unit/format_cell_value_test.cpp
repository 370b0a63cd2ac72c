// The formatter as a cell handler uses it: the current style, the sheet's locale, the text
// colour and the one copy of the text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elements/cell_value_text.h"
#include "fake_platform.h"
#include "format_cases.h"
#include "sheet_session.h"
#include "test_host.h"
#include "wks_writer.h"

using namespace wkstest;

namespace {

// Red is in the low byte, as in a Windows COLORREF.
constexpr uint32_t kRed = 0x0000FF;
// Differs from kRed and from zero, so a colour the formatter left alone can be told from one it
// wrote.
constexpr uint32_t kFontColour = 0x00123456;

// A sheet context with the default locale and a text allocator, and nothing else.
struct FormatterSheet {
    // Declared before the sheet, which keeps this recorder's function and user pointer, so it is
    // destroyed after the sheet.
    TextRecorder texts;
    std::unique_ptr<WksSheet> sheet = std::make_unique<WksSheet>();
    wks::CellStyle style{};
    WksCell cell{};

    FormatterSheet() {
        sheet->textAlloc = texts.function();
        sheet->textAllocUser = texts.user();
        sheet->currencyChar = '$';
        sheet->thousandsChar = ',';
        sheet->decimalChar = '.';
        sheet->amText = "AM";
        sheet->pmText = "PM";
        for (uint32_t i = 0; i < wks::kMonthSlots; ++i) sheet->monthNames[i] = kEnglishMonths[i];
    }
    // Formats value under code and decimals, the cell's colour preset to kFontColour.
    void format(int32_t code, uint32_t decimals, double value, int32_t width = 32) {
        style.formatCode = code;
        style.decimals = static_cast<uint8_t>(decimals);
        sheet->currentStyle = &style;
        // Preset on each call, because one fixture formats many values and a red left by the last
        // case would pass for a new one.
        cell.textColour = kFontColour;
        // Cleared so that a call that stores no text can't show the previous one.
        cell.text = nullptr;
        wks::SetCellValueText(sheet.get(), &cell, value, width);
    }
    std::string text() const { return cell.text != nullptr ? cell.text : "(null)"; }
};

} // namespace

// Codes 3 and 5 give the same parentheses as 26 and 27 but keep the font colour. Negative zero
// counts as not negative: no parentheses, no red.
TEST(FormatCellValue, RedOnlyForNegativesUnderCodes26And27) {
    const struct {
        int32_t code;
        double value;
        const char* text;
        uint32_t colour;
    } cases[] = {
        {26, -1234.5, "($1,234.50)", kRed},
        {26, 1234.5, "$1,234.50 ", kFontColour},
        {26, -0.0, "$0.00 ", kFontColour},
        {27, -1234.5, "(1,234.50)", kRed},
        {27, 0.0, "0.00 ", kFontColour},
        {3, -1234.5, "($1,234.50)", kFontColour},
        {5, -1234.5, "(1,234.50)", kFontColour},
        {2, -1, "-1.00 ", kFontColour},
        {11, -1, "********************", kFontColour},
    };
    FormatterSheet f;
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        f.format(c.code, 2, c.value, 10);
        EXPECT_EQ(f.text(), c.text);
        EXPECT_EQ(f.cell.textColour, c.colour);
    }
}

TEST(FormatCellValue, OneCopyPerCellAndNoneWhenTheAllocatorFails) {
    FormatterSheet f;
    f.format(3, 2, 1234.5);
    EXPECT_EQ(f.text(), "$1,234.50 ");
    EXPECT_TRUE(f.texts.gave(f.cell.text));
    // Fatal on mismatch, since the next line reads the first recorded size.
    ASSERT_EQ(f.texts.calls(), 1u);
    // Ten characters, counting the trailing space, plus the terminator.
    EXPECT_EQ(f.texts.sizes()[0], 11u);

    // Calls count from the recorder's creation: the format above was the first, so the next one
    // fails.
    f.texts.failAt(2);
    f.format(3, 2, 1234.5);
    EXPECT_EQ(f.cell.text, nullptr);
    // Exactly one more call, so a failed allocation is not retried.
    EXPECT_EQ(f.texts.calls(), 2u);
    EXPECT_EQ(f.texts.badCalls(), 0u);
}

TEST(FormatCellValue, NoStyleIsGeneralWithTwoDecimals) {
    FormatterSheet f;
    // Calls SetCellValueText directly below, because format() would set a style again.
    f.sheet->currentStyle = nullptr;
    f.sheet->decimalChar = ',';
    for (const auto& [value, text] :
         {std::pair{42.0, "42 "}, std::pair{2.5, "2,5 "}, std::pair{0.000001, "1,00E-006 "}}) {
        // The two decimals show only in the exponent form; 42 and 2.5 print just the digits they
        // need. The sheet's decimal character applies without a style too.
        SCOPED_TRACE(value);
        f.cell.text = nullptr;
        wks::SetCellValueText(f.sheet.get(), &f.cell, value, 7);
        EXPECT_EQ(f.text(), text);
    }
}

// The locale characters reach the texts from the platform's settings when the sheet opens.
TEST(FormatCellValue, SheetLocaleFromThePlatform) {
    // The fake's settings are static and outlive a test, so they are reset before and after.
    FakePlatform::reset();
    FakePlatform::setProfile("sCurrency", "L");
    FakePlatform::setProfile("sThousand", ".");
    FakePlatform::setProfile("sDecimal", ",");
    // s1159 and s2359 are the Windows profile keys for the morning and afternoon markers.
    FakePlatform::setProfile("s1159", "vm");
    FakePlatform::setProfile("s2359", "nm");
    FakePlatform::setMonth(10, "oktober");
    WksWriter w;
    w.version(3)
        .formatStyle(2, 2) // currency
        .formatStyle(4, 1) // thousands separators
        .formatStyle(5, 2) // 12-hour time
        .formatStyle(6, 1) // month name, day and year
        .formatStyle(0, 3) // fixed
        .number(0, 0, 0, -1234567.5)
        .number(0, 1, 1, 1234567.3)
        .number(0, 2, 2, 0.75)
        .number(0, 3, 3, 35000)
        .number(0, 4, 4, 2.5)
        .endOfFile();
    SheetSession s(w.build());
    ASSERT_TRUE(s.open());
    const std::vector<Delivered> cells = CellsOf(s.readAll());
    s.close();
    // Done before the assertions below, since a fatal one returns from the test and would skip it.
    FakePlatform::reset();
    // 0.75 of a day is 18:00, hence 6:00 with the afternoon marker; day 35000 falls on 28 October
    // 1995, which picks the month name set above.
    const char* expected[] = {"(L1.234.567,50)", "1.234.567,3 ", "6:00 nm ", "oktober 28, 1995 ",
                              "2,500 "};
    // Fatal on mismatch, so the loop can't index past the five expected texts.
    ASSERT_EQ(cells.size(), 5u);
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cells[i].hasText);
        EXPECT_EQ(cells[i].text, expected[i]);
    }
    // After close, every block taken from the session's heap must have been given back.
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
}
