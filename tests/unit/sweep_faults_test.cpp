// Fault sweeps: every allocation and every text buffer of a run failed in turn, short reads
// of every size, and files cut at every byte. Each run must end with the heap empty and
// with the one outcome its failure calls for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "sweep_fixture.h"

namespace {

using namespace wkstest;

constexpr uint32_t kRowHeightType = 0x5465;
constexpr uint32_t kFontType = 0x5456;
constexpr uint32_t kStyleType = 0x545A;

uint32_t TypeOf(const std::vector<uint8_t>& record) { return record[0] | record[1] << 8; }
uint32_t BodyOf(const std::vector<uint8_t>& record) { return record[2] | record[3] << 8; }

bool IsCell(uint32_t type) {
    return type == 12 || type == 14 || type == 15 || type == 16 || type == 0x5434 ||
           type == 0x545B;
}

// The settings records the open allocates an entry for: those before the first cell that
// are long enough to be read.
std::vector<size_t> AllocatedSettings(const std::vector<std::vector<uint8_t>>& records) {
    const std::map<uint32_t, uint32_t> minBody = {{kRowHeightType, 4}, {kFontType, 38},
                                                  {kStyleType, 10}};
    std::vector<size_t> found;
    for (size_t i = 1; i < records.size() && !IsCell(TypeOf(records[i])); ++i) {
        auto it = minBody.find(TypeOf(records[i]));
        if (it != minBody.end() && BodyOf(records[i]) >= it->second) found.push_back(i);
    }
    return found;
}

std::string WithoutText(const std::string& described) {
    return described.substr(0, sizeof(WksOutputElement)) + "|no text";
}

std::string WithText(const std::string& described, const std::string& text) {
    return described.substr(0, sizeof(WksOutputElement)) + "|text " + text;
}

TEST(AllocationSweep, EachFailureDropsItsEntryOrChangesNothing) {
    const SweepFixture fixture = MakeSweepFixture();
    const Transcript clean = RunSheet(fixture.bytes);
    ASSERT_TRUE(clean.opened);
    const auto records = SplitRecords(fixture.bytes);
    // A failed entry allocation loses that record and nothing else: the sheet reads as the
    // file without it.
    std::map<size_t, Transcript> without;
    for (size_t i : AllocatedSettings(records)) {
        without[i] = RunSheet(JoinRecords(records, records.size(), i));
        ASSERT_FALSE(without[i] == clean) << "record " << i << " leaves no trace";
    }
    ASSERT_EQ(without.size(), 2 + (kSweepFonts + 1) + (kSweepStyles + 3));

    std::set<size_t> dropped;
    uint32_t unchanged = 0;
    for (uint32_t k = 1; k <= clean.heapCalls; ++k) {
        const Transcript t = RunSheet(fixture.bytes, [k](SheetSession& s) {
            s.heap.failAllocationAt(k);
        });
        if (k <= 2) { // the instance, then the sheet
            EXPECT_FALSE(t.opened) << "allocation " << k;
            continue;
        }
        if (t == clean) {
            ++unchanged;
            continue;
        }
        // Some records leave the same output when dropped (a font no style names shifts the
        // later ones just as its neighbour would), so every match counts.
        bool matched = false;
        for (const auto& [record, expected] : without) {
            if (t == expected) {
                dropped.insert(record);
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << "allocation " << k << " gave an output of its own";
    }
    EXPECT_EQ(dropped.size(), without.size());
    // What is left are the lookup indexes' blocks, whose failure must change nothing: two
    // blocks each for the fonts and the styles, as both outgrow the first.
    EXPECT_EQ(unchanged, clean.heapCalls - 2 - without.size());
    EXPECT_EQ(unchanged, 4u);
}

TEST(TextSweep, EachFailureHasItsOutcome) {
    const SweepFixture fixture = MakeSweepFixture();
    const Transcript clean = RunSheet(fixture.bytes);
    ASSERT_TRUE(clean.opened);
    ASSERT_EQ(clean.nullLocaleTexts, 0u);
    // The cells among the elements, in order, with what each is.
    std::map<size_t, CellKind> kindOf;
    size_t cell = 0;
    for (size_t e = 0; e < clean.elements.size(); ++e) {
        if (clean.elements[e].compare(0, 1, std::string(1, char(WKS_ELEMENT_CELL))) == 0) {
            ASSERT_LT(cell, fixture.cells.size());
            kindOf[e] = fixture.cells[cell++];
        }
    }
    ASSERT_EQ(cell, fixture.cells.size());

    const uint32_t calls = static_cast<uint32_t>(clean.textSizes.size());
    std::set<CellKind> seen;
    for (uint32_t k = 1; k <= calls; ++k) {
        const Transcript t =
            RunSheet(fixture.bytes, [k](SheetSession& s) { s.texts.failAt(k); });
        ASSERT_TRUE(t.opened) << "text " << k;
        if (k <= clean.textCallsAtOpen) {
            // A locale text or month name: that one stays empty, the sheet reads as before.
            EXPECT_EQ(t.nullLocaleTexts, 1u) << "text " << k;
            EXPECT_TRUE(t.elements == clean.elements) << "text " << k;
            continue;
        }
        EXPECT_EQ(t.nullLocaleTexts, 0u);
        size_t e = 0;
        while (e < clean.textCalls.size() &&
               !(clean.textCalls[e].first < k && k <= clean.textCalls[e].second)) {
            ++e;
        }
        ASSERT_LT(e, clean.textCalls.size()) << "text " << k << " made outside any element";
        const CellKind kind = kindOf.at(e);
        seen.insert(kind);
        std::vector<std::string> expected = clean.elements;
        const bool firstCall = k == clean.textCalls[e].first + 1;
        switch (kind) {
        case CellKind::Numeric:
        case CellKind::Mark: expected[e] = WithoutText(expected[e]); break;
        case CellKind::Text: expected.erase(expected.begin() + e); break;
        case CellKind::Joined:
            if (firstCall) {
                expected.erase(expected.begin() + e);
            } else {
                const std::string full = expected[e].substr(sizeof(WksOutputElement) + 6);
                const uint32_t firstLength = clean.textSizes[k - 2] - 1;
                expected[e] = WithText(expected[e], full.substr(0, firstLength));
            }
            break;
        case CellKind::Blank: ADD_FAILURE() << "a blank cell asked for text " << k; break;
        }
        EXPECT_TRUE(t.elements == expected) << "text " << k;
    }
    EXPECT_EQ(seen, (std::set<CellKind>{CellKind::Numeric, CellKind::Mark, CellKind::Text,
                                        CellKind::Joined}));
}

// Runs of a file cut after each whole record: every damaged read must give one of them.
std::vector<Transcript> RecordPrefixes(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<Transcript> prefixes;
    for (size_t r = 0; r <= records.size(); ++r) prefixes.push_back(RunSheet(JoinRecords(records, r)));
    return prefixes;
}

TEST(InputSweep, ShortReadsDeliverWholeRecordsOnly) {
    const SweepFixture fixture = MakeSweepFixture();
    const auto records = SplitRecords(fixture.bytes);
    const std::vector<Transcript> prefixes = RecordPrefixes(records);
    const Transcript clean = RunSheet(fixture.bytes);
    for (uint32_t size = 1; size <= fixture.bytes.size() + 1; ++size) {
        const Transcript t =
            RunSheet(fixture.bytes, [size](SheetSession& s) { s.stream.setMaxRead(size); });
        bool found = false;
        for (const Transcript& prefix : prefixes) found = found || t == prefix;
        EXPECT_TRUE(found) << "reads of " << size << " bytes";
        if (size >= fixture.bytes.size()) {
            EXPECT_TRUE(t == clean);
        }
    }
    // A failed read anywhere, among reads short enough that there are many.
    constexpr uint32_t kShortRead = 100;
    uint32_t reads = 0;
    {
        SheetSession s(fixture.bytes);
        s.stream.setMaxRead(kShortRead);
        ASSERT_TRUE(s.open());
        s.readAll();
        reads = s.stream.reads();
    }
    for (uint32_t k = 1; k <= reads + 1; ++k) {
        const Transcript t = RunSheet(fixture.bytes, [k](SheetSession& s) {
            s.stream.setMaxRead(kShortRead);
            s.stream.negativeReadAt(k);
        });
        bool found = false;
        for (const Transcript& prefix : prefixes) found = found || t == prefix;
        EXPECT_TRUE(found) << "read " << k << " failing";
    }
}

// A file cut at byte c reads exactly as the file of the whole records before c.
void ExpectCutsReadAsWholeRecords(const std::vector<uint8_t>& file) {
    const auto records = SplitRecords(file);
    const std::vector<Transcript> prefixes = RecordPrefixes(records);
    size_t whole = 0, end = 0;
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        while (whole < records.size() && end + records[whole].size() <= cut) {
            end += records[whole++].size();
        }
        const Transcript t =
            RunSheet(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(cut)));
        EXPECT_TRUE(t == prefixes[whole]) << "cut at " << cut;
    }
}

TEST(InputSweep, CutFilesReadAsTheirWholeRecords) {
    ExpectCutsReadAsWholeRecords(MakeSweepFixture().bytes);
}

TEST(InputSweep, CutCorpusFilesReadAsTheirWholeRecords) {
    const std::filesystem::path dir = WKS_CORPUS_DIR;
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wks") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        ExpectCutsReadAsWholeRecords(file);
        ++files;
    }
    EXPECT_GT(files, 0u);
}

} // namespace
