// wkscat's code pages: the same names decode the same bytes on Linux and under Wine.
#include <gtest/gtest.h>

#include <string>

#include "codepage.h"

namespace {

std::string Decode(const char* name, const std::string& bytes) {
    std::string error;
    const std::optional<wkscat::CodePage> page = wkscat::CodePage::Open(name, error);
    EXPECT_TRUE(page.has_value()) << name << ": " << error;
    return page ? page->decode(bytes) : std::string();
}

} // namespace

TEST(CodePage, NamesOfBothTargetsDecodeTheirBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        // Windows-1252 keeps its unassigned bytes as the C1 controls of the same number.
        {"cp1252", "\x80\x81\xE9\x9F", "\u20AC\u0081\u00E9\u0178"},
        {"WINDOWS-1252", "\x80", "\u20AC"},
        {"cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2 \x88\xB9",
         "\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC\u2116"},
        {"windows-1251", "\xC8", "\u0418"},
        {"1251", "\xC8", "\u0418"},
        {"cp1250", "\x8A\xB9\xE8", "\u0160\u0105\u010D"},
        {"cp850", "\x80\x82\x9C\xD5", "\u00C7\u00E9\u00A3\u0131"},
        {"ibm850", "\x80", "\u00C7"},
        {"cp437", "\xE1\xC9\x9B", "\u00DF\u2554\u00A2"},
        {"cp866", "\x8F\xE0", "\u041F\u0440"},
        {"koi8-r", "\xF0\xD2\xC9", "\u041F\u0440\u0438"},
        {"iso-8859-15", "\xA4", "\u20AC"},
        {"ISO-8859-1", "\xA4", "\u00A4"},
        // The other Windows pages leave bytes unassigned, where the ISO pages have controls.
        {"cp1251", "\x98\x97", "\uFFFD\u2014"},
        {"cp1250", "\x81\x83\x8A", "\uFFFD\uFFFD\u0160"},
        {"cp874", "\x81\xA1", "\uFFFD\u0E01"},
        {"iso-8859-1", "\x81", "\u0081"},
        {"us-ascii", "caf\xE9", "caf\uFFFD"},
        // Pages whose letters may take a combining mark after them: every letter arrives, in
        // its place.
        {"cp1258", "Vi\xD2t \xC3", "Vi\u0309t \u0102"},
        {"cp1255", "\xF9\xEC\xE5\xED 1", "\u05E9\u05DC\u05D5\u05DD 1"},
        {"utf-8", "caf\xC3\xA9", "caf\u00E9"},
        // Sequences that decode to nothing become U+FFFD, and what follows still decodes.
        {"utf-8",
         "a\xFF"
         "b\xC3",
         "a\uFFFDb\uFFFD"},
        // Beyond U+10FFFF, which some decoders let through: no UTF-8 at all.
        {"utf-8", "\xF4\x90\x80\x80!", "\uFFFD\uFFFD\uFFFD\uFFFD!"},
        {"cp932", "\x82\xA0\x41", "\u3042A"},
        {"cp932", "A\x82", "A\uFFFD"},
        {"cp1251", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.name, c.bytes), c.utf8);
    }
}

TEST(CodePage, AnUnknownNameIsRefusedAndTheOneCallFormAgrees) {
    std::string error;
    EXPECT_FALSE(wkscat::CodePage::Open("no-such-page", error).has_value());
    EXPECT_NE(error.find("no-such-page"), std::string::npos);
    EXPECT_FALSE(wkscat::CodePage::Open("cp99999", error).has_value());

    std::string utf8 = "untouched";
    EXPECT_FALSE(wkscat::DecodeCodePage("no-such-page", "\xC8", utf8));
    EXPECT_EQ(utf8, "untouched");
    ASSERT_TRUE(wkscat::DecodeCodePage("cp1251", "\xC8\xF2\xEE\xE3\xEE", utf8));
    EXPECT_EQ(utf8, "\u0418\u0442\u043E\u0433\u043E");

    EXPECT_TRUE(wkscat::CodePage::Open("cp1252", error)->isWindows1252());
    EXPECT_FALSE(wkscat::CodePage::Open("cp850", error)->isWindows1252());
}
