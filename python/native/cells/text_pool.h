// Texts kept in blocks, each NUL-terminated (libwks's texts hold no NUL), so that a large
// sheet's texts never need one block of all of them nor a copy as they grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace wkspy {

constexpr uint64_t kNoText = UINT64_MAX;

class TextPool {
  public:
    // A reference to the kept copy of length bytes at text.
    uint64_t keep(const char* text, uint32_t length);
    std::string_view text(uint64_t reference) const;
    // Drops every text, keeping the room of the first block.
    void clear();

  private:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    static constexpr unsigned kOffsetBits = 32;

    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
        size_t used;
    };
    std::vector<Block> blocks_;
};

} // namespace wkspy
