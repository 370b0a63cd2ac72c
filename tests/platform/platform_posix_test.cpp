// The POSIX platform layer: the intl keys answered from the process's locale, the month
// names from the compiled-in table. Locales other than "C" come from LOCPATH, made by the
// test fixture; a case whose locale is absent skips.
#include <gtest/gtest.h>

#include <locale.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/locale_cp1252.h"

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

// Each locale shows one rule: values arrive as Windows-1252 bytes; the narrow no-break space
// becomes the no-break space; a value whose first character has no byte counts as absent,
// as does a designator with any such character; a currency string loses its position
// character.
TEST_F(PosixPlatformTest, LocaleValuesInWindows1252AndTheOnesThatCountAsAbsent) {
    struct Case {
        const char* locale;
        Expected expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {"\x80", ".", ",", "AM", "PM"}},
        {"fr_FR.UTF-8", {"\x80", "\xA0", ",", "AM", "PM"}}, // thousands U+202F
        {"ru_RU.UTF-8", {"$", "\xA0", ",", "AM", "PM"}},    // currency U+20BD
        {"de_CH.UTF-8", {"CHF", "\x92", ".", "AM", "PM"}},  // thousands U+2019
        {"el_GR.UTF-8", {"\x80", ".", ",", "AM", "PM"}},    // designators Greek letters
        {"pt_PT.UTF-8", {"\x80", ",", ",", "AM", "PM"}},    // no thousands separator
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

// The conversion on its own, over character sets a locale may name.
TEST(LocaleValueToWindows1252, EachCharacterItsByteOrTheValueAbsent) {
    struct Case {
        const char* value;
        const char* codeset;
        bool whole;
        const char* expected; // "" when the value counts as absent
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", "UTF-8", false, "\x80"},          // euro sign
        {"\xC2\xA0", "UTF-8", false, "\xA0"},              // no-break space
        {"\xE2\x80\xAF", "UTF-8", false, "\xA0"},          // narrow no-break space
        {"\xE2\x80\x89", "UTF-8", false, "\xA0"},          // thin space
        {"\xE2\x80\x99", "UTF-8", false, "\x92"},          // right single quotation mark
        {"\xC3\xA9", "UTF-8", false, "\xE9"},              // e acute
        {"\xE2\x82\xBD", "UTF-8", false, ""},              // rouble sign: no byte
        {"\xD1\x80\xD1\x83\xD0\xB1.", "UTF-8", false, ""}, // Cyrillic first character
        {"\xC2\x81", "UTF-8", false, ""},                  // U+0081, unassigned in 1252
        {"Kr\xC4\x8D", "UTF-8", false, "Kr"},              // cut before c caron
        {"\xE5\x8D\x88\xE5\x89\x8D", "UTF-8", true, ""},   // designator of CJK
        {"a.m.\xE2\x82\xAC", "UTF-8", true, "a.m.\x80"},
        {"\xCF\x80\xCE\xBC", "UTF-8", true, ""}, // Greek designator
        {"vorm\xCE\xBC", "UTF-8", true, ""},     // one character too many
        {"", "UTF-8", false, ""},
        {"", "UTF-8", true, ""},
        {"\xFF,", "UTF-8", false, ""},          // not UTF-8 at all
        {"\xA4", "ISO-8859-15", false, "\x80"}, // the euro sign there
        {"\xA0", "ISO-8859-1", false, "\xA0"},
        {"\xDE", "KOI8-R", false, ""},           // Cyrillic
        {",", "ANSI_X3.4-1968", false, ","},     // the C locale's
        {"AM\xE9", "NO-SUCH-CHARSET", true, ""}, // unknown: 7-bit only
        {"AM", "NO-SUCH-CHARSET", true, "AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + (c.whole ? "whole " : "") + c.value);
        char buffer[128];
        std::memset(buffer, 0x5A, sizeof(buffer));
        const uint32_t length =
            wks::LocaleValueToWindows1252(c.value, c.codeset, c.whole, buffer, sizeof(buffer));
        EXPECT_EQ(std::string(buffer, std::strlen(buffer)), c.expected);
        EXPECT_EQ(length, std::strlen(c.expected));
    }
    // Cut to the buffer with its NUL, a byte per character.
    char small[3];
    EXPECT_EQ(wks::LocaleValueToWindows1252("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "UTF-8", true,
                                            small, sizeof(small)),
              2u);
    EXPECT_STREQ(small, "\x80\x80");
}

// A host that reads under a locale of its own sets it on its thread alone: the answers follow
// that thread's locale, and another thread, on the process's, keeps the defaults.
TEST_F(PosixPlatformTest, AThreadLocaleGovernsItsThreadOnly) {
    // Made from the process's locale rather than by newlocale, which leaks its search path
    // when LOCPATH is set (glibc), and the sanitizer build would report it.
    if (!use("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed (LOCPATH)";
    const locale_t german = duplocale(LC_GLOBAL_LOCALE);
    ASSERT_TRUE(use("C"));
    ASSERT_NE(german, static_cast<locale_t>(0));
    const locale_t previous = uselocale(german);
    ExpectValues({"\x80", ".", ",", "AM", "PM"});
    std::thread other([] { ExpectValues({"$", ",", ".", "AM", "PM"}); });
    other.join();
    uselocale(previous);
    freelocale(german);
    ExpectValues({"$", ",", ".", "AM", "PM"});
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
