#include "reading/sheet_session.h"

#include <cstring>

#include "module_session.h"
#include "reading/read_failures.h"

namespace wkscat {

namespace {

constexpr char kRefusal[] =
    "the reader cannot open it: not a Works spreadsheet of version 3 or later, or a sheet "
    "without cells";

// The module always ends a sheet itself; this bound only keeps a misbehaving module from
// running for ever. After the sheet description and at most 256 column widths, every element
// comes from a record of the input, and a record takes at least its 4-byte header.
constexpr uint64_t kMaxElements = 1 + 256 + wkshost::kMaxInputBytes / 4;

// The module goes on without a block it was refused, so a sheet read while one was refused
// lacks part of the file.
bool MemoryRanOut(const wkshost::Heap& heap, const wkshost::TextArena& texts, std::string& error) {
    const uint64_t refusals = heap.refusals() + texts.refusals();
    if (refusals == 0) return false;
    error = OutOfMemoryMessage(refusals);
    return true;
}

} // namespace

Outcome ReadSheet(const wkshost::ReaderModule& module, const std::string& path, uint64_t heapLimit,
                  const std::function<void(const Element&)>& sink, std::string& error) {
    InputFile file;
    if (!file.open(path, error)) return Outcome::Unreadable;
    const WksReaderInterface& api = module.api();
    wkshost::Heap heap(heapLimit);
    // Outlives the session: the module's texts stay valid until CloseSheet.
    wkshost::TextArena texts;
    wkshost::ModuleSession session(api);

    if (!session.create(file.stream(), heap.services())) {
        error = "out of memory";
        return Outcome::OutOfMemory;
    }
    WksReaderInfo info{};
    if (api.InitReaderInfo(session.instance(), &info, nullptr) != 1) {
        error = "out of memory";
        return Outcome::OutOfMemory;
    }
    if (!session.open(texts.user(), texts.function())) {
        if (StreamFailed(file, error)) return Outcome::Unreadable;
        if (MemoryRanOut(heap, texts, error)) return Outcome::OutOfMemory;
        error = file.gaveBytes() ? kRefusal : EmptyInputMessage(file);
        return Outcome::Refused;
    }
    texts.keepAll(); // the designators and month names

    Element element;
    const auto deliver = [&](const WksOutputElement& raw) {
        element.hasText = raw.kind == WKS_ELEMENT_CELL && raw.cell.text != nullptr &&
                          texts.textOf(raw.cell.text, element.text);
        if (!element.hasText) element.text = std::string_view();
        sink(element);
        texts.releaseSinceKept();
    };
    // Fields of a kind not delivered keep what the buffer held; zero keeps them defined.
    if (session.read(element.raw, deliver, kMaxElements, 0) ==
        wkshost::ModuleSession::ReadEnd::Limit) {
        error = "the reader did not end the sheet";
        return Outcome::Refused;
    }
    if (StreamFailed(file, error)) return Outcome::Unreadable;
    if (MemoryRanOut(heap, texts, error)) return Outcome::OutOfMemory;
    return Outcome::Converted;
}

} // namespace wkscat
