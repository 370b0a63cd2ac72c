// The guess of --codepage auto and of wkscat's note of another page: which page a sheet's
// texts are taken for, and when the note keeps quiet. The same on Linux and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "code_page_guess.h"

namespace {

using wkscat::TextSample;

TextSample SampleOf(const std::vector<std::string>& texts) {
    TextSample sample;
    for (const std::string& text : texts) sample.add(text);
    return sample;
}

} // namespace

TEST(CodePageGuess, TakesTextsForThePageTheyWereWrittenIn) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::optional<std::string> guess, hint;
    };
    // "Привет, мир! Итого за месяц" in the page of each case but the Western ones.
    const Case cases[] = {
        {"DOS Cyrillic",
         {"\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! \x88\xE2\xAE\xA3\xAE \xA7\xA0 "
          "\xAC\xA5\xE1\xEF\xE6"},
         "cp866",
         "cp866"},
        {"UTF-8, as a converted file holds it",
         {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
          "\xD0\x98\xD1\x82\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xB7\xD0\xB0 "
          "\xD0\xBC\xD0\xB5\xD1\x81\xD1\x8F\xD1\x86"},
         "utf-8",
         "utf-8"},
        // Neither Windows nor DOS wrote it: no page a Works file holds.
        {"KOI8-R",
         {"\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2! \xE9\xD4\xCF\xC7\xCF \xDA\xC1 "
          "\xCD\xC5\xD3\xD1\xC3"},
         std::nullopt,
         std::nullopt},
        // "“Größe” – “Café” … 5 €, “Müller” – “Straße”": the punctuation Windows-1252 keeps
        // where DOS has its letters.
        {"Western, with quotes, dashes and a euro",
         {"\x93Gr\xF6\xDF\x65\x94 \x96 \x93\x43\x61\x66\xE9\x94 \x85 5 \x80",
          "\x93M\xFCller\x94 \x96 \x93Stra\xDF\x65\x94"},
         "cp1252",
         std::nullopt},
        // "Итого: Иванов": enough for a guess asked for, too little for a note unasked.
        {"Cyrillic, short",
         {"\xC8\xF2\xEE\xE3\xEE:", "\xC8\xE2\xE0\xED\xEE\xE2"},
         "cp1251",
         std::nullopt},
        {"one accented name", {"Caf\xE9", "Total"}, std::nullopt, std::nullopt},
        {"ASCII", {"Budget", "Rent, power and phone"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TextSample sample = SampleOf(c.texts);
        EXPECT_EQ(wkscat::GuessCodePage(sample), c.guess) << c.what;
        EXPECT_EQ(wkscat::HintCodePage(sample), c.hint) << c.what;
    }
}

TEST(CodePageGuess, TheSampleHoldsTextsBeyondAsciiUpToItsBound) {
    TextSample sample;
    sample.add("Total");
    EXPECT_TRUE(sample.bytes().empty());
    // "Итого за месяц" until the sample is full, and past it.
    const std::string text = "\xC8\xF2\xEE\xE3\xEE \xE7\xE0 \xEC\xE5\xF1\xFF\xF6";
    while (!sample.full()) sample.add(text);
    sample.add(text);
    const std::string_view bytes = sample.bytes();
    EXPECT_EQ(bytes.size(), TextSample::kSampleBytes);
    EXPECT_EQ(sample.beyondAscii(),
              static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
                  return static_cast<unsigned char>(c) >= 0x80;
              })));
    EXPECT_EQ(wkscat::GuessCodePage(sample), "cp1251");
}
