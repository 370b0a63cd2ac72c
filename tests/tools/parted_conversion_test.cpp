// A file converted in parts on several threads against the same file converted whole: the
// same outcome, the same bytes and the same report, for every fixture sheet and a sheet made
// here, under the options that change what the parts must agree on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "system/stop_signal.h"
#include "wks_writer.h"

namespace {

namespace fs = std::filesystem;
using wkscat::Options;

struct Converted {
    wkscat::Outcome outcome;
    std::string bytes;
    wkscat::ConvertReport report;
};

Converted Convert(const Options& options, const std::string& path) {
    Converted result{};
    wkscat::OutputBuffer out([&result](std::string_view bytes, std::string&) {
        result.bytes.append(bytes);
        return true;
    });
    result.outcome = wkscat::ConvertFile(nullptr, options, path, out, result.report);
    return result;
}

// Texts of three lengths, with continuations, Cyrillic bytes for the hint, cells that lie
// beyond the declared extent, a second run over the first one's places, and records too
// short to be cells, so that block edges fall everywhere that the parts must agree.
std::vector<uint8_t> MadeSheet(bool cutAtEnd) {
    wkstest::WksWriter w;
    w.version(4).extent(6, 300).font(1, "Arial", 0x22, 20).formatStyle(2, 2).formatStyle(11, 0);
    // Styles the page draws, first met at rows far apart, so that each is first met in
    // another part than the one that numbered it.
    for (uint32_t i = 0; i < 6; ++i) {
        wkstest::WksWriter::Style style;
        style.layout = static_cast<uint8_t>(i << 2);
        style.shading = 0x0100 * (i + 1);
        style.borders12 = static_cast<uint8_t>(i);
        style.fontNumber = i % 2;
        w.style(style);
    }
    for (uint32_t row = 0; row < 400; ++row) {
        if (row % 60 == 59) w.number(4, row, 2 + (row / 60) % 6, row);
        w.text(0, row, 0,
               row % 7 == 0 ? "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0" : "name, \"quoted\"");
        if (row % 5 == 0) w.continuation(0, row, " and more");
        w.number(1, row, 1, row * 1.25);
        w.number(2, row, 2, 36000 + row);
        if (row % 9 == 0) w.record(0x000E, {0, 0}); // too short for a cell
        w.formula(3, row, 0, -row / 3.0);
        if (row % 11 == 0) w.blank(7, row, 0); // beyond the extent's columns
    }
    for (uint32_t row = 0; row < 50; ++row) w.text(1, row * 3, 0, "again");
    if (cutAtEnd) {
        w.rawHeader(0x000F, 40);
    } else {
        w.endOfFile();
    }
    return w.build();
}

class PartedConversion : public testing::Test {
  protected:
    // A conversion under a stop request stops, read whole or in parts alike.
    void SetUp() override { ASSERT_EQ(wkscat::StopRequest(), 0) << "a stop was requested"; }

    static void SetUpTestSuite() {
        folder_ =
            fs::temp_directory_path() / ("wks-parted-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        for (const bool cut : {false, true}) {
            const fs::path path = folder_ / (cut ? "made-cut.wks" : "made.wks");
            const std::vector<uint8_t> bytes = MadeSheet(cut);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            sheets_.push_back(path.string());
        }
        for (const fs::path& folder :
             {fs::path(WKS_TOOL_TESTS_FIXTURES), fs::path(WKS_TOOL_TESTS_FIXTURES) / "codepages"}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".wks") sheets_.push_back(entry.path().string());
            }
        }
        std::sort(sheets_.begin(), sheets_.end());
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    static inline fs::path folder_;
    static inline std::vector<std::string> sheets_;
};

wkscat::CodePage Page(const char* name) {
    std::string error;
    return *wkscat::CodePage::Open(name, error);
}

TEST_F(PartedConversion, GivesWhatTheWholeReadingGives) {
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
    };
    const Case cases[] = {
        {"csv", [](Options&) {}},
        {"csv --values", [](Options& o) { o.values = true; }},
        {"csv --quote all, LF, raw bytes",
         [](Options& o) {
             o.quoteAll = true;
             o.lineFeedOnly = true;
             o.encoding = wkscat::Encoding::Raw;
         }},
        {"csv --range B2:C200",
         [](Options& o) {
             o.range = wkscat::CellRange{2, 2, 200, 3};
         }},
        {"csv --codepage cp1251 --strict",
         [](Options& o) {
             o.codePage = Page("cp1251");
             o.codePageChoice = wkscat::CodePageChoice::Named;
             o.strict = true;
         }},
        {"jsonl", [](Options& o) { o.format = wkscat::Format::Jsonl; }},
        {"html", [](Options& o) { o.format = wkscat::Format::Html; }},
        {"html --range B3:D120",
         [](Options& o) {
             o.format = wkscat::Format::Html;
             o.range = wkscat::CellRange{3, 2, 120, 4};
         }},
        {"jsonl --range A1:B100 --codepage cp1251",
         [](Options& o) {
             o.format = wkscat::Format::Jsonl;
             o.range = wkscat::CellRange{1, 1, 100, 2};
             o.codePage = Page("cp1251");
             o.codePageChoice = wkscat::CodePageChoice::Named;
         }},
    };
    ASSERT_GE(sheets_.size(), 10u);
    for (const Case& c : cases) {
        Options whole;
        c.set(whole);
        whole.readingParts = 1;
        for (const std::string& sheet : sheets_) {
            const Converted want = Convert(whole, sheet);
            for (const auto& [parts, block] : {std::pair{2u, 1u}, {3u, 2u}, {5u, 7u}}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << sheet << ", " << parts << " parts of " << block);
                Options parted = whole;
                parted.readingParts = parts;
                parted.readingBlock = block;
                const Converted got = Convert(parted, sheet);
                EXPECT_EQ(got.outcome, want.outcome);
                EXPECT_EQ(got.report.error, want.report.error);
                EXPECT_EQ(got.report.warnings, want.report.warnings);
                EXPECT_EQ(got.report.note, want.report.note);
                EXPECT_EQ(got.report.otherCodePage, want.report.otherCodePage);
                EXPECT_TRUE(got.bytes == want.bytes)
                    << got.bytes.size() << " bytes, not " << want.bytes.size();
            }
        }
    }
}

TEST_F(PartedConversion, AFailingOutputFailsTheConversion) {
    Options options;
    options.format = wkscat::Format::Jsonl;
    options.readingParts = 3;
    options.readingBlock = 1;
    size_t taken = 0;
    wkscat::OutputBuffer out([&taken](std::string_view bytes, std::string& error) {
        taken += bytes.size();
        error = "the disk is full";
        return false;
    });
    wkscat::ConvertReport report;
    const std::string sheet = (folder_ / "made.wks").string();
    EXPECT_EQ(wkscat::ConvertFile(nullptr, options, sheet, out, report),
              wkscat::Outcome::WriteFailed);
    EXPECT_EQ(report.error, "the disk is full");
}

} // namespace
