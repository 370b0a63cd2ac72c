// Writes the reader fuzzer's seed files into the folder it is given: the sweeps' fixture
// and a few sheets that reach the record buffer's edges. Each ends with the one trailer
// byte that asks for a well-behaved host.
#include <cstdio>
#include <string>
#include <vector>

#include "sweep_fixture.h"
#include "wks_writer.h"

namespace {

using wkstest::WksWriter;
using Bytes = std::vector<uint8_t>;

// The record buffer's size, header included.
constexpr size_t kRecordBuffer = 20480;

bool Write(const std::string& dir, const std::string& name, Bytes file) {
    file.push_back(0); // no faults
    const std::string path = dir + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const wkstest::SweepFixture fixture = wkstest::MakeSweepFixture();
    bool ok = Write(dir, "sweep-fixture", fixture.bytes);

    // The fixture's cells again and again, so records straddle the buffer's end.
    const auto records = wkstest::SplitRecords(fixture.bytes);
    Bytes longSheet;
    size_t firstCell = 0;
    while (firstCell < records.size() &&
           (records[firstCell][0] | records[firstCell][1] << 8) != 0x0C) {
        ++firstCell;
    }
    longSheet = wkstest::JoinRecords(records, firstCell);
    while (longSheet.size() < 3 * kRecordBuffer) {
        for (size_t i = firstCell; i + 2 < records.size(); ++i) {
            longSheet.insert(longSheet.end(), records[i].begin(), records[i].end());
        }
    }
    ok = Write(dir, "long-sheet", longSheet) && ok;

    // A text record filling the buffer exactly, then one a byte too long.
    WksWriter edge;
    edge.version(4).text(0, 0, 0, std::string(kRecordBuffer - 4 - 7, 'x')).number(1, 0, 0, 2.5);
    ok = Write(dir, "buffer-exact", edge.build()) && ok;
    WksWriter over;
    over.version(4).text(0, 0, 0, std::string(kRecordBuffer - 4 - 6, 'y')).number(1, 0, 0, 2.5);
    ok = Write(dir, "buffer-over", over.build()) && ok;

    // One of each cell with no settings at all.
    WksWriter bare;
    bare.blank(0, 0, 0)
        .number(1, 0, 0, -0.5)
        .text(2, 0, 0, "t")
        .continuation(2, 0, "u")
        .formula(3, 0, 0, 1e10)
        .compact(4, 0, 0, 7u << 2 | 3u)
        .endOfFile();
    ok = Write(dir, "bare-cells", bare.build()) && ok;

    if (!ok) std::fprintf(stderr, "could not write the seeds into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
