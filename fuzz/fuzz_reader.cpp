// Drives the whole interface on one input: the file is the input's front, and its last bytes
// say how the host misbehaves (short reads, a failing heap, text allocator or stream). The
// host checks every rule a module must keep with it, and any breach stops the run.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake_platform.h"
#include "test_host.h"
#include "wksreader.h"

extern "C" void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);

namespace {

using namespace wkstest;

// The trailer's first byte: which faults the host shows. 0, the last byte of any file that
// ends with an end-of-file record, is a well-behaved host.
enum Fault : uint8_t {
    kReadPattern = 1 << 0,
    kFailAllocation = 1 << 1,
    kFailText = 1 << 2,
    kNegativeRead = 1 << 3,
    kFailOpen = 1 << 4,
    kReaderInfo = 1 << 5,
    kSecondOpen = 1 << 6,
    kLocale = 1 << 7,
};

// Read sizes a pattern may hold: up to the record buffer and a little past it.
constexpr uint32_t kMaxPatternRead = 24 * 1024;
constexpr size_t kMaxPatternLength = 8;

[[noreturn]] void Breach(const char* what) {
    std::fprintf(stderr, "host rule broken: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Breach(what);
}

// Reads one opened sheet to its end, checking each element.
void ReadSheet(const WksReaderInterface& api, WksSheet* sheet, const TextRecorder& texts,
               size_t fileSize) {
    // Each element after the column widths stands for at least one 4-byte record.
    const size_t limit = 1 + 256 + fileSize / 4 + 1;
    size_t delivered = 0;
    for (;;) {
        WksOutputElement element;
        std::memset(&element, 0xCC, sizeof(element));
        if (api.ReadElement(sheet, &element) != 0) break;
        Check(++delivered <= limit, "more elements than the file can hold");
        switch (element.kind) {
        case WKS_ELEMENT_SHEET_INFO: Check(delivered == 1, "sheet description not first"); break;
        case WKS_ELEMENT_COLUMN_WIDTH:
            Check(element.column.index >= 1 && element.column.index <= 256, "column index");
            break;
        case WKS_ELEMENT_ROW_HEIGHT: break;
        case WKS_ELEMENT_CELL:
            Check(element.cell.column >= 1 && element.cell.column <= 256, "cell column");
            Check(element.cell.zero124 == 0 && element.cell.zero132 == 0, "cell zero fields");
            if (element.cell.text != nullptr) {
                Check(texts.gave(element.cell.text), "cell text not from the text allocator");
                Check(std::strlen(element.cell.text) < fileSize + 512, "cell text length");
            }
            break;
        default: Breach("unknown element kind");
        }
    }
    WksOutputElement after;
    Check(api.ReadElement(sheet, &after) == 1, "the end is not final");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint8_t faults = input.ConsumeIntegral<uint8_t>();

    std::vector<uint32_t> pattern;
    if (faults & kReadPattern) {
        const size_t length = input.ConsumeIntegralInRange<size_t>(1, kMaxPatternLength);
        for (size_t i = 0; i < length; ++i) {
            pattern.push_back(input.ConsumeIntegralInRange<uint32_t>(0, kMaxPatternRead));
        }
    }
    const uint32_t failAllocation =
        faults & kFailAllocation ? input.ConsumeIntegralInRange<uint32_t>(1, 300) : 0;
    const uint32_t failText =
        faults & kFailText ? input.ConsumeIntegralInRange<uint32_t>(1, 300) : 0;
    const uint32_t negativeRead =
        faults & kNegativeRead ? input.ConsumeIntegralInRange<uint32_t>(1, 8) : 0;
    FakePlatform::reset();
    if (faults & kLocale) {
        const char keys[3][10] = {"sCurrency", "sThousand", "sDecimal"};
        // Each a one-character setting; never NUL, which no profile text can start with.
        for (const char* key : keys) {
            const int character = input.ConsumeIntegralInRange<int>(1, 255);
            FakePlatform::setProfile(key, std::string(1, static_cast<char>(character)));
        }
    }
    const std::vector<uint8_t> file = input.ConsumeRemainingBytes<uint8_t>();

    WksReaderInterface api{};
    tprGetSSReaderInterface(&api);
    TestHeap heap;
    MemoryStream stream(file);
    TextRecorder texts;
    if (!pattern.empty()) stream.setReadPattern(pattern);
    heap.failAllocationAt(failAllocation);
    texts.failAt(failText);
    stream.negativeReadAt(negativeRead);
    stream.failOpen((faults & kFailOpen) != 0);

    WksReaderInstance* instance = api.CreateInstance(0, 0, stream.stream(), heap.services(), 0, 0);
    if (instance != nullptr) {
        WksReaderInfo info{};
        if (faults & kReaderInfo) api.InitReaderInfo(instance, &info, nullptr);
        const int opens = faults & kSecondOpen ? 2 : 1;
        for (int i = 0; i < opens; ++i) {
            WksSheet* sheet = api.OpenSheet(instance, texts.user(), 0, texts.function(), 0);
            if (sheet == nullptr) continue;
            ReadSheet(api, sheet, texts, file.size());
            Check(api.CloseSheet(sheet) == 0, "CloseSheet result");
        }
        api.DestroyInstance(instance);
    }
    Check(heap.liveBlocks() == 0, "a heap block was lost");
    Check(heap.badFrees() == 0, "a block freed that the heap never gave (a text among them)");
    Check(texts.badCalls() == 0, "text allocator called against its rules");
    Check(stream.opens() == stream.closes(), "stream opened and closed unevenly");
    return 0;
}
