// Fault sweeps: every allocation and every text buffer of a run failed in turn, short reads
// of every size, and files cut at every byte. Each run must end with the heap empty and
// with the one outcome its failure calls for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "sheet/sheet_context.h"
#include "sheet_session.h"
#include "sweep_fixture.h"

namespace {

using namespace wkstest;

// Everything a run delivers, in a form two runs can be compared by: each element's bytes
// with its text pointer replaced by the text itself.
struct Transcript {
    bool opened = false;
    std::vector<std::string> elements;
    // Per element, the text allocator's call count before and after the ReadElement call
    // that delivered it.
    std::vector<std::pair<uint32_t, uint32_t>> textCalls;
    uint32_t textCallsAtOpen = 0;
    std::vector<uint32_t> textSizes; // every text call's size, in order
    uint32_t heapCalls = 0;
    uint32_t nullLocaleTexts = 0; // AM/PM texts and month names the open left null
    bool operator==(const Transcript& o) const {
        return opened == o.opened && elements == o.elements;
    }
};

std::string Describe(const WksOutputElement& element) {
    WksOutputElement copy = element;
    std::string text = "|no text";
    if (copy.kind == WKS_ELEMENT_CELL) {
        if (copy.cell.text != nullptr) text = std::string("|text ") + copy.cell.text;
        copy.cell.text = nullptr;
        // What a flag marks as meaningless may hold what a cell dropped earlier in the same
        // call left there.
        if (copy.cell.hasFont == 0)
            std::memset(&copy.cell.fontBlock, 0, sizeof(copy.cell.fontBlock));
        if (copy.cell.hasBorder == 0) std::memset(copy.cell.borders, 0, sizeof(copy.cell.borders));
    }
    return std::string(reinterpret_cast<const char*>(copy.bytes), sizeof(copy.bytes)) + text;
}

// Opens the file on a fresh test host, reads it to the end and closes it, after setUp
// has made the host misbehave as it wants. The heap must be empty afterwards, the
// module must never have freed a block it did not take (a text among them), and the
// text allocator must have been called by its rules.
Transcript RunSheet(const std::vector<uint8_t>& file,
                    const std::function<void(SheetSession&)>& setUp = nullptr) {
    Transcript t;
    SheetSession s(file);
    if (setUp) setUp(s);
    t.opened = s.open();
    if (t.opened) {
        t.textCallsAtOpen = s.texts.calls();
        t.nullLocaleTexts = (s.sheet->amText == nullptr) + (s.sheet->pmText == nullptr);
        for (uint32_t m = 1; m < wks::kMonthSlots; ++m) {
            t.nullLocaleTexts += s.sheet->monthNames[m] == nullptr;
        }
        // Bounded, so a reader that never ends fails the test instead of hanging it.
        const size_t limit = 4 + 256 + file.size() / 4;
        for (size_t i = 0; i < limit; ++i) {
            WksOutputElement element;
            std::memset(&element, 0, sizeof(element));
            const uint32_t before = s.texts.calls();
            if (s.api.ReadElement(s.sheet, &element) != 0) break;
            t.elements.push_back(Describe(element));
            t.textCalls.emplace_back(before, s.texts.calls());
        }
        WksOutputElement after;
        EXPECT_EQ(s.api.ReadElement(s.sheet, &after), 1) << "the end is final";
    }
    s.close();
    t.textSizes = s.texts.sizes();
    t.heapCalls = s.heap.allocationCalls();
    EXPECT_EQ(s.heap.liveBlocks(), 0u) << "blocks lost";
    EXPECT_EQ(s.heap.badFrees(), 0u) << "a block freed that the heap did not give";
    EXPECT_EQ(s.texts.badCalls(), 0u);
    EXPECT_EQ(s.stream.opens(), s.stream.closes());
    return t;
}

constexpr uint32_t kRowHeightType = 0x5465;
constexpr uint32_t kFontType = 0x5456;
constexpr uint32_t kStyleType = 0x545A;

uint32_t TypeOf(const std::vector<uint8_t>& record) { return record[0] | record[1] << 8; }
uint32_t BodyOf(const std::vector<uint8_t>& record) { return record[2] | record[3] << 8; }

bool IsCell(uint32_t type) {
    return type == 12 || type == 14 || type == 15 || type == 16 || type == 0x5434 || type == 0x545B;
}

// The settings records the open allocates an entry for: those before the first cell that
// are long enough to be read.
std::vector<size_t> AllocatedSettings(const std::vector<std::vector<uint8_t>>& records) {
    const std::map<uint32_t, uint32_t> minBody = {
        {kRowHeightType, 4}, {kFontType, 38}, {kStyleType, 10}};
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
        const Transcript t =
            RunSheet(fixture.bytes, [k](SheetSession& s) { s.heap.failAllocationAt(k); });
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
        const Transcript t = RunSheet(fixture.bytes, [k](SheetSession& s) { s.texts.failAt(k); });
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
    for (size_t r = 0; r <= records.size(); ++r)
        prefixes.push_back(RunSheet(JoinRecords(records, r)));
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
