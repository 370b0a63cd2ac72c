#include "reading/sheet_session.h"

#include <cstring>

#include "reading/host_services.h"
#include "reading/read_failures.h"

namespace wkscat {

namespace {

constexpr char kRefusal[] =
    "the reader cannot open it: not a Works spreadsheet of version 3 or later, or a sheet "
    "without cells";

// The module always ends a sheet itself; this bound only keeps a misbehaving module from
// running for ever. After the sheet description and at most 256 column widths, every element
// comes from a record of the input, and a record takes at least its 4-byte header.
constexpr uint64_t kMaxElements = 1 + 256 + kMaxInputBytes / 4;

// The module goes on without a block it was refused, so a sheet read while one was refused
// lacks part of the file.
bool MemoryRanOut(const Heap& heap, const TextArena& texts, std::string& error) {
    const uint64_t refusals = heap.refusals() + texts.refusals();
    if (refusals == 0) return false;
    error = OutOfMemoryMessage(refusals);
    return true;
}

// Ends the sheet and the instance however the reading ends.
class Session {
  public:
    explicit Session(const WksReaderInterface& api) : api_(api) {}
    ~Session() {
        if (sheet_ != nullptr) api_.CloseSheet(sheet_);
        if (instance_ != nullptr) api_.DestroyInstance(instance_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    WksReaderInstance*& instance() { return instance_; }
    WksSheet*& sheet() { return sheet_; }

  private:
    const WksReaderInterface& api_;
    WksReaderInstance* instance_ = nullptr;
    WksSheet* sheet_ = nullptr;
};

} // namespace

SessionResult ReadSheet(const ReaderModule& module, const std::string& path, uint64_t heapLimit,
                        const std::function<void(const Element&)>& sink, std::string& error) {
    FileStream file;
    if (!file.open(path, error)) return SessionResult::Unreadable;
    return ReadSheet(module, file, heapLimit, sink, error);
}

SessionResult ReadSheet(const ReaderModule& module, FileStream& file, uint64_t heapLimit,
                        const std::function<void(const Element&)>& sink, std::string& error) {
    const WksReaderInterface& api = module.api();
    Heap heap(heapLimit);
    TextArena texts; // outlives the session: the module's texts stay valid until CloseSheet
    Session session(api);

    session.instance() = api.CreateInstance(0, 0, file.stream(), heap.services(), 0, 0);
    if (session.instance() == nullptr) {
        error = "out of memory";
        return SessionResult::OutOfMemory;
    }
    WksReaderInfo info{};
    if (api.InitReaderInfo(session.instance(), &info, nullptr) != 1) {
        error = "out of memory";
        return SessionResult::OutOfMemory;
    }
    session.sheet() = api.OpenSheet(session.instance(), texts.user(), 0, texts.function(), 0);
    if (session.sheet() == nullptr) {
        if (StreamFailed(file, error)) return SessionResult::Unreadable;
        if (MemoryRanOut(heap, texts, error)) return SessionResult::OutOfMemory;
        error = file.gaveBytes() ? kRefusal : EmptyInputMessage(file);
        return SessionResult::Refused;
    }
    texts.keepAll(); // the designators and month names

    Element element;
    for (uint64_t count = 0;; ++count) {
        if (count == kMaxElements) {
            error = "the reader did not end the sheet";
            return SessionResult::Refused;
        }
        // Fields of a kind not delivered keep what the buffer held; zero keeps them defined.
        std::memset(&element.raw, 0, sizeof element.raw);
        if (api.ReadElement(session.sheet(), &element.raw) != 0) break;
        element.hasText = element.raw.kind == WKS_ELEMENT_CELL &&
                          element.raw.cell.text != nullptr &&
                          texts.textOf(element.raw.cell.text, element.text);
        if (!element.hasText) element.text = std::string_view();
        sink(element);
        texts.releaseSinceKept();
    }
    if (StreamFailed(file, error)) return SessionResult::Unreadable;
    if (MemoryRanOut(heap, texts, error)) return SessionResult::OutOfMemory;
    return SessionResult::Converted;
}

} // namespace wkscat
