// The frames a C++ host of ours wraps around the records it lends the module. The module
// hands each callback an address inside the record: the heap word's address for the heap,
// the stream's own address for the stream. The callback steps back from that address to
// the frame, and so to the object that owns it. The heap word itself is never read.
//
// An owner of a HeapFrame provides `void* allocate(size_t bytes, bool zeroed)` and
// `void release(void* block)`, and may provide `void refused()`, told of a request the frame
// itself answers with null (a count times a size beyond the address space), so that an owner
// that keeps count of its refusals sees every one; an owner of a StreamFrame provides `int32_t
// open()`, `int32_t read(void* dest, uint32_t count)` and `int32_t close()`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wksreader.h"

namespace wkshost {

// What our hosts leave in the heap word: the module has no business with it, and an address
// in the first page faults at once, on Linux and on Windows, if it were ever used as a heap.
inline constexpr uintptr_t kHeapWordMarker = 0xDEAD;

template <class Owner> class HeapFrame {
  public:
    explicit HeapFrame(Owner* owner) {
        record_.services.heap = reinterpret_cast<void*>(kHeapWordMarker);
        record_.services.Allocate = &Allocate;
        record_.services.Free = &Free;
        record_.services.AllocateZeroed = &AllocateZeroed;
        record_.owner = owner;
    }
    HeapFrame(const HeapFrame&) = delete;
    HeapFrame& operator=(const HeapFrame&) = delete;

    WksHostServices* services() { return &record_.services; }

  private:
    // The services stand first, so the record's address is theirs.
    struct Record {
        WksHostServices services;
        Owner* owner;
    };

    static Owner* OwnerOf(void* heapWord) {
        auto* services = reinterpret_cast<WksHostServices*>(static_cast<unsigned char*>(heapWord) -
                                                            offsetof(WksHostServices, heap));
        return reinterpret_cast<Record*>(services)->owner;
    }
    static void* WKS_CALL Allocate(void* heapWord, uint32_t size) {
        return OwnerOf(heapWord)->allocate(size, false);
    }
    static void* WKS_CALL AllocateZeroed(void* heapWord, uint32_t count, uint32_t size) {
        const uint64_t total = static_cast<uint64_t>(count) * size;
        if (total > SIZE_MAX) {
            if constexpr (requires(Owner & owner) { owner.refused(); })
                OwnerOf(heapWord)->refused();
            return nullptr;
        }
        return OwnerOf(heapWord)->allocate(static_cast<size_t>(total), true);
    }
    static void WKS_CALL Free(void* heapWord, void* block) { OwnerOf(heapWord)->release(block); }

    Record record_{};
};

template <class Owner> class StreamFrame {
  public:
    explicit StreamFrame(Owner* owner) {
        record_.stream.Open = &Open;
        record_.stream.Read = &Read;
        record_.stream.Close = &Close;
        record_.owner = owner;
    }
    StreamFrame(const StreamFrame&) = delete;
    StreamFrame& operator=(const StreamFrame&) = delete;

    WksInputStream* stream() { return &record_.stream; }

  private:
    // The stream stands first, so the record's address is the stream's own.
    struct Record {
        WksInputStream stream;
        Owner* owner;
    };

    static Owner* OwnerOf(WksInputStream* stream) {
        return reinterpret_cast<Record*>(stream)->owner;
    }
    static int32_t WKS_CALL Open(WksInputStream* stream) { return OwnerOf(stream)->open(); }
    static int32_t WKS_CALL Read(WksInputStream* stream, void* dest, uint32_t count) {
        return OwnerOf(stream)->read(dest, count);
    }
    static int32_t WKS_CALL Close(WksInputStream* stream) { return OwnerOf(stream)->close(); }

    Record record_{};
};

} // namespace wkshost
