// The POSIX platform layer: the intl keys answered from the process's locale, the month
// names from the compiled-in table. Locales other than "C" come from LOCPATH, made by the
// test fixture; a case whose locale is absent skips.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

struct Answer {
    uint32_t length;
    std::string text;
};

Answer Ask(const char* key, const char* fallback, uint32_t size = 128) {
    char buffer[256];
    std::memset(buffer, 0x5A, sizeof(buffer));
    const uint32_t length = wks::PlatformGetProfileString("intl", key, fallback, buffer, size);
    return {length, std::string(buffer)};
}

class PosixPlatformTest : public ::testing::Test {
  protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
    // false (and the test skips) when the locale is not installed.
    bool use(const char* locale) { return std::setlocale(LC_ALL, locale) != nullptr; }
};

struct Expected {
    const char* currency;
    const char* thousands;
    const char* decimal;
    const char* am;
    const char* pm;
};

void ExpectValues(const Expected& e) {
    const char* keys[] = {"sCurrency", "sThousand", "sDecimal", "s1159", "s2359"};
    const char* fallbacks[] = {"$", ",", ".", "AM", "PM"};
    const char* values[] = {e.currency, e.thousands, e.decimal, e.am, e.pm};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(keys[i]);
        const Answer answer = Ask(keys[i], fallbacks[i]);
        EXPECT_EQ(answer.text, values[i]);
        EXPECT_EQ(answer.length, std::strlen(values[i]));
    }
}

} // namespace

TEST_F(PosixPlatformTest, TheCLocaleGivesTheDefaults) {
    ASSERT_TRUE(use("C"));
    ExpectValues({"$", ",", ".", "AM", "PM"});
}

// Each locale shows one rule: separators follow the locale; a value whose first byte is
// not 7-bit ASCII counts as absent, as does a designator with any such byte; a currency
// string loses its position character and keeps all its characters.
TEST_F(PosixPlatformTest, LocaleValuesAndTheOnesThatCountAsAbsent) {
    struct Case {
        const char* locale;
        Expected expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {"$", ".", ",", "AM", "PM"}},   // currency is the euro sign
        {"de_CH.UTF-8", {"CHF", ",", ".", "AM", "PM"}}, // thousands is a typographic apostrophe
        {"el_GR.UTF-8", {"$", ".", ",", "AM", "PM"}},   // designators are Greek letters
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        if (!use(c.locale)) continue;
        ++ran;
        ExpectValues(c.expected);
    }
    if (ran == 0) GTEST_SKIP() << "none of the test locales is installed (LOCPATH)";
}

TEST_F(PosixPlatformTest, OtherSectionsAndKeysGiveTheFallbackCutToTheBuffer) {
    ASSERT_TRUE(use("C"));
    char buffer[8];
    EXPECT_EQ(wks::PlatformGetProfileString("windows", "sDecimal", "fallback", buffer, 8), 7u);
    EXPECT_STREQ(buffer, "fallbac");
    const std::string longFallback(200, 'y');
    const Answer answer = Ask("sUnknown", longFallback.c_str());
    EXPECT_EQ(answer.length, 127u);
    EXPECT_EQ(answer.text, longFallback.substr(0, 127));
}

TEST_F(PosixPlatformTest, TheStringTableHoldsTheTwelveEnglishMonths) {
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    char buffer[128];
    for (uint32_t id = 1; id <= 12; ++id) {
        EXPECT_EQ(wks::PlatformLoadString(id, buffer, sizeof(buffer)), std::strlen(months[id - 1]));
        EXPECT_STREQ(buffer, months[id - 1]);
    }
    for (uint32_t id : {0u, 13u, 0xFFFFu}) {
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(wks::PlatformLoadString(id, buffer, sizeof(buffer)), 0u);
        EXPECT_EQ(buffer[0], '\0');
    }
    EXPECT_EQ(wks::PlatformLoadString(9, buffer, 5), 4u);
    EXPECT_STREQ(buffer, "Sept");
}
