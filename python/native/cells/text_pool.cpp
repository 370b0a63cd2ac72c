/*
 * Appends texts to the last block of a growing list and gives out references made of a block's
 * number and an offset, which hold until clear().
 */
#include "cells/text_pool.h"

#include <cstring>

namespace wkspy {

uint64_t TextPool::keep(const char* text, uint32_t length) {
    const size_t need = static_cast<size_t>(length) + 1;
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
        const size_t size = need > kBlockBytes ? need : kBlockBytes;
        blocks_.push_back(Block{std::unique_ptr<char[]>(new char[size]), size, 0});
    }
    Block& block = blocks_.back();
    // The block's number takes the high 32 bits and the offset the low ones: a text at byte 10 of
    // the third block is 2 << 32 | 10, or 8589934602.
    const uint64_t reference =
        static_cast<uint64_t>(blocks_.size() - 1) << kOffsetBits | block.used;
    std::memcpy(block.bytes.get() + block.used, text, length);
    block.bytes[block.used + length] = '\0';
    block.used += need;
    return reference;
}

std::string_view TextPool::text(uint64_t reference) const {
    const Block& block = blocks_[reference >> kOffsetBits];
    return std::string_view(block.bytes.get() + (reference & UINT32_MAX));
}

void TextPool::clear() {
    if (blocks_.size() > 1) blocks_.resize(1);
    if (!blocks_.empty()) blocks_.front().used = 0;
}

} // namespace wkspy
