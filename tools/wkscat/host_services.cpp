#include "host_services.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace wkscat {

// ---- Heap -------------------------------------------------------------------------------

Heap::~Heap() {
    for (void* block : live_) std::free(block);
}

void* Heap::allocate(size_t size, bool zero) {
    // malloc(0) may give null, which the module would take for failure.
    void* block = zero ? std::calloc(size == 0 ? 1 : size, 1) : std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    try {
        live_.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void Heap::release(void* block) {
    // A block this heap never gave out is left alone rather than corrupting the C heap.
    if (live_.erase(block) != 0) std::free(block);
}

// ---- FileStream -------------------------------------------------------------------------

FileStream::~FileStream() {
    if (file_ != nullptr) std::fclose(file_);
}

bool FileStream::open(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read it: it is a directory";
        return false;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int32_t FileStream::open() {
    position_ = 0;
    return std::fseek(file_, 0, SEEK_SET) == 0 ? 1 : 0;
}

int32_t FileStream::read(void* dest, uint32_t count) {
    if (count > kMaxInputBytes - position_) {
        count = static_cast<uint32_t>(kMaxInputBytes - position_);
        // Only a byte beyond the bound makes the input too long.
        if (count == 0 && std::fgetc(file_) != EOF) overlong_ = true;
    }
    const size_t got = std::fread(dest, 1, count, file_);
    position_ += got;
    if (got < count && std::ferror(file_) && readError_.empty()) readError_ = std::strerror(errno);
    return static_cast<int32_t>(got);
}

int32_t FileStream::close() {
    // The file stays open for the next sheet; the host closes it when the conversion ends.
    return 0;
}

// ---- TextArena --------------------------------------------------------------------------

uint32_t TextArena::user() const {
    // The user word is as wide as a pointer on the module's 32-bit targets.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
}

void* WKS_CALL TextArena::Allocate(uint32_t user, uint32_t, uint32_t size, uint32_t) {
    TextArena* self = reinterpret_cast<TextArena*>(static_cast<uintptr_t>(user));
    try {
        // One byte more than asked, kept 0, so that even a text the module fails to end
        // stops inside its buffer.
        std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size) + 1]());
        char* block = buffer.get();
        self->buffers_.push_back(std::move(buffer));
        self->sizes_.emplace(block, size);
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool TextArena::textOf(const char* text, std::string& out) const {
    const auto found = sizes_.find(text);
    if (found == sizes_.end()) return false;
    const void* end = std::memchr(text, '\0', found->second);
    out.assign(text, end != nullptr ? static_cast<const char*>(end) - text : found->second);
    return true;
}

} // namespace wkscat
