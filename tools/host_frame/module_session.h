// One sheet through a module build, as every host of ours drives it: the instance over the
// host's stream and heap, the sheet with its text allocator, every element, then the close and
// the destroy, whichever way the reading ends (an exception out of a sink included). The host
// lends its own services, so one that misbehaves on purpose misbehaves through this too, and
// it may take each step itself to look between them.
#pragma once

#include <cstdint>
#include <cstring>

#include "wksreader.h"

namespace wkshost {

class ModuleSession {
  public:
    // No bound on the elements read; no fill of the element before each call.
    static constexpr uint64_t kNoLimit = UINT64_MAX;
    static constexpr int kNoFill = -1;

    // How a read of the elements ended.
    enum class ReadEnd { Ended, Limit };

    explicit ModuleSession(const WksReaderInterface& api) : api_(api) {}
    ~ModuleSession() {
        close();
        destroy();
    }
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    // CreateInstance over the stream and heap: false when it gave null.
    bool create(WksInputStream* stream, WksHostServices* heap) {
        instance_ = api_.CreateInstance(0, 0, stream, heap, 0, 0);
        return instance_ != nullptr;
    }
    // OpenSheet with the host's text allocator: false when it gave null.
    bool open(WksHostWord textUser, WksTextAllocFn textAlloc) {
        sheet_ = api_.OpenSheet(instance_, textUser, 0, textAlloc, 0);
        return sheet_ != nullptr;
    }
    // Hands every element of the open sheet to sink (void sink(WksOutputElement&)) in delivery
    // order, each read into element, which fill (a byte) overwrites before each call unless it
    // is kNoFill. Ended when the module ends the sheet; Limit once limit elements have come
    // without the end, the sheet still open where the next element would be read.
    template <typename Sink>
    ReadEnd read(WksOutputElement& element, Sink&& sink, uint64_t limit = kNoLimit,
                 int fill = kNoFill) {
        for (uint64_t count = 0; count < limit; ++count) {
            if (fill != kNoFill) std::memset(&element, fill, sizeof element);
            if (api_.ReadElement(sheet_, &element) != 0) return ReadEnd::Ended;
            sink(element);
        }
        return ReadEnd::Limit;
    }
    // CloseSheet's result; 0 when no sheet is open.
    int32_t close() {
        if (sheet_ == nullptr) return 0;
        const int32_t result = api_.CloseSheet(sheet_);
        sheet_ = nullptr;
        return result;
    }
    // Closes the sheet if it is open and destroys the instance.
    void destroy() {
        close();
        if (instance_ != nullptr) api_.DestroyInstance(instance_);
        instance_ = nullptr;
    }

    const WksReaderInterface& api() const { return api_; }
    // Null before create, after destroy, or where the module gave null; a host that takes a
    // step itself sets them.
    WksReaderInstance*& instance() { return instance_; }
    WksSheet*& sheet() { return sheet_; }

  private:
    const WksReaderInterface& api_;
    WksReaderInstance* instance_ = nullptr;
    WksSheet* sheet_ = nullptr;
};

} // namespace wkshost
