// The locale and month steps of OpenSheet, driven through the fake platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"
#include "sheet/sheet_context.h"
#include "sheet_session.h"
#include "wks_writer.h"

using namespace wkstest;

namespace {

const char* const kEnglishMonths[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

// One number cell is enough here, because these tests look at what open stores in the sheet and
// not at the cells.
std::vector<uint8_t> SmallSheet() { return WksWriter().version(4).number(0, 0, 0, 1).build(); }

class LocaleStepTest : public ::testing::Test {
  protected:
    // The fake's settings and call logs are static and outlive a test, so they are cleared on both
    // sides.
    void SetUp() override { FakePlatform::reset(); }
    void TearDown() override { FakePlatform::reset(); }
};

// Building a std::string from a null pointer is undefined, so a missing text becomes a visible
// marker and fails as a plain mismatch.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

} // namespace

TEST_F(LocaleStepTest, AsksForTheFiveKeysInOrderThenTheTwelveMonths) {
    SheetSession s(SmallSheet());
    ASSERT_TRUE(s.open());
    // The vectors are compared whole, so an extra, missing or reordered request fails too.
    EXPECT_EQ(FakePlatform::profileKeys(),
              (std::vector<std::string>{"intl/sCurrency", "intl/sThousand", "intl/sDecimal",
                                        "intl/s1159", "intl/s2359"}));
    EXPECT_EQ(FakePlatform::profileBufferSizes(), std::vector<uint32_t>(5, 128));
    EXPECT_EQ(FakePlatform::monthIds(),
              (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // With nothing in the profile the defaults apply.
    EXPECT_EQ(s.sheet->currencyChar, '$');
    EXPECT_EQ(s.sheet->thousandsChar, ',');
    EXPECT_EQ(s.sheet->decimalChar, '.');
    EXPECT_EQ(Text(s.sheet->amText), "AM");
    EXPECT_EQ(Text(s.sheet->pmText), "PM");
    for (uint32_t i = 1; i <= 12; ++i)
        EXPECT_EQ(Text(s.sheet->monthNames[i]), kEnglishMonths[i - 1]);
    // Every text is its length plus one from the host's allocator, the empty slot 0 aside.
    std::vector<uint32_t> sizes{3, 3};
    for (const char* month : kEnglishMonths)
        sizes.push_back(static_cast<uint32_t>(std::strlen(month) + 1));
    EXPECT_EQ(s.texts.sizes(), sizes);
    // Slot 0 lets a month number from 1 to 12 index the array directly. Its empty text does not
    // come from the host's allocator.
    EXPECT_EQ(Text(s.sheet->monthNames[0]), "");
    EXPECT_FALSE(s.texts.gave(s.sheet->monthNames[0]));
}

TEST_F(LocaleStepTest, ProfileValuesAndTheirFallbacks) {
    // Separators and currency are single characters, so "EUR" yields 'E'. An empty value counts as
    // a missing one. The thousands fallback depends on the decimal character: ',' normally, but
    // '.' when the decimal is ','.
    struct Case {
        std::vector<std::pair<const char*, std::string>> profile;
        char currency, thousands, decimal;
        const char* am;
        const char* pm;
    };
    const std::string longDesignator(200, 'x');
    const Case cases[] = {
        {{{"sCurrency", "EUR"}}, 'E', ',', '.', "AM", "PM"},
        {{{"sCurrency", ""}}, '$', ',', '.', "AM", "PM"},
        {{{"sCurrency", "\x80"}}, '\x80', ',', '.', "AM", "PM"},
        {{{"sThousand", "."}}, '$', '.', '.', "AM", "PM"},
        {{{"sThousand", ""}}, '$', ',', '.', "AM", "PM"},
        {{{"sThousand", "\xA0"}, {"sDecimal", ","}}, '$', '\xA0', ',', "AM", "PM"},
        // The default ',' would equal the decimal ',': the point stands in for it.
        {{{"sDecimal", ","}}, '$', '.', ',', "AM", "PM"},
        {{{"sThousand", ""}, {"sDecimal", ","}}, '$', '.', ',', "AM", "PM"},
        // Given by the system, equal separators stand as they are.
        {{{"sThousand", ","}, {"sDecimal", ","}}, '$', ',', ',', "AM", "PM"},
        {{{"sThousand", "."}, {"sDecimal", "."}}, '$', '.', '.', "AM", "PM"},
        {{{"sDecimal", ""}}, '$', ',', '.', "AM", "PM"},
        {{{"s1159", "vorm."}}, '$', ',', '.', "vorm.", "PM"},
        {{{"s1159", ""}}, '$', ',', '.', "AM", "PM"},
        {{{"s2359", "nachm."}}, '$', ',', '.', "AM", "nachm."},
        {{{"s2359", ""}}, '$', ',', '.', "AM", "PM"},
    };
    for (const Case& c : cases) {
        std::string trace;
        // Without this, values from the previous case would still be in the profile.
        FakePlatform::reset();
        for (const auto& [key, value] : c.profile) {
            trace += std::string(key) + "=\"" + value + "\" ";
            FakePlatform::setProfile(key, value);
        }
        SCOPED_TRACE(trace);
        // The session is opened after the profile is filled, because open is when the values are
        // read.
        SheetSession s(SmallSheet());
        ASSERT_TRUE(s.open());
        EXPECT_EQ(s.sheet->currencyChar, c.currency);
        EXPECT_EQ(s.sheet->thousandsChar, c.thousands);
        EXPECT_EQ(s.sheet->decimalChar, c.decimal);
        EXPECT_EQ(Text(s.sheet->amText), c.am);
        EXPECT_EQ(Text(s.sheet->pmText), c.pm);
    }
    // A value as long as the buffer arrives cut to 127 bytes.
    FakePlatform::reset();
    // The 200 characters meet a 128-byte buffer, which leaves 127 once the terminator has its
    // place.
    FakePlatform::setProfile("s1159", longDesignator);
    SheetSession s(SmallSheet());
    ASSERT_TRUE(s.open());
    EXPECT_EQ(Text(s.sheet->amText), longDesignator.substr(0, 127));
}

TEST_F(LocaleStepTest, AMissingMonthTakesTheBuiltInName) {
    // These names differ from the built-in ones, so each result shows where it came from. Only
    // month 5, removed below, may fall back to "May".
    for (uint32_t i = 1; i <= 12; ++i) FakePlatform::setMonth(i, "table-" + std::to_string(i));
    FakePlatform::removeMonth(5);
    SheetSession s(SmallSheet());
    ASSERT_TRUE(s.open());
    for (uint32_t i = 1; i <= 12; ++i) {
        EXPECT_EQ(Text(s.sheet->monthNames[i]), i == 5 ? "May" : "table-" + std::to_string(i));
    }
}

TEST_F(LocaleStepTest, TheEmptyMonthSlotIsOneTextSharedByEverySheet) {
    SheetSession a(SmallSheet()), b(SmallSheet());
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    // Pointers are compared, not contents: two equal but separate empty texts would fail. Both
    // sheets are open at the time.
    EXPECT_EQ(a.sheet->monthNames[0], b.sheet->monthNames[0]);
}

// The allocator failing on any one text leaves that field null; the open still succeeds
// and the other texts are made.
TEST_F(LocaleStepTest, AFailedTextLeavesOnlyItsFieldNull) {
    // Fourteen texts are made: AM, PM and twelve months. Each round makes one of them fail,
    // counted from 1 in the order they are requested.
    for (uint32_t k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        SheetSession s(SmallSheet());
        s.texts.failAt(k);
        ASSERT_TRUE(s.open());
        // Laid out in request order, so request k belongs to fields[k - 1]. Month i goes to index
        // i + 1: for k = 5 that is fields[4], March.
        const char* fields[14] = {s.sheet->amText, s.sheet->pmText};
        for (uint32_t i = 1; i <= 12; ++i) fields[i + 1] = s.sheet->monthNames[i];
        for (uint32_t i = 0; i < 14; ++i) {
            if (i + 1 == k) {
                EXPECT_EQ(fields[i], nullptr);
            } else {
                EXPECT_NE(fields[i], nullptr);
            }
        }
        // One failure must neither cut the run short nor cause a second try.
        EXPECT_EQ(s.texts.calls(), 14u);
        // Reading and closing must also cope with the null field, and closing must still release
        // every heap block.
        s.readAll();
        s.close();
        EXPECT_EQ(s.heap.liveBlocks(), 0u);
    }
}
