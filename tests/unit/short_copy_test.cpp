// The hand copy of a cell's short texts: every length it splits into moves of its own, and
// the first lengths the library takes, copy exactly their bytes and nothing around them.
#include <gtest/gtest.h>

#include <cstring>

#include "base/short_copy.h"

namespace {

constexpr char kGuard = '#';
constexpr uint32_t kRoom = 64;

TEST(ShortCopy, CopiesEveryLengthExactlyAndNothingBeyond) {
    char from[kRoom];
    for (uint32_t i = 0; i < kRoom; ++i) from[i] = static_cast<char>('a' + i % 26);
    for (uint32_t length = 0; length <= wks::kShortCopyLength + 8; ++length) {
        char to[kRoom + 2];
        std::memset(to, kGuard, sizeof to);
        wks::CopyShort(to + 1, from, length);
        EXPECT_EQ(to[0], kGuard) << "length " << length;
        EXPECT_EQ(std::memcmp(to + 1, from, length), 0) << "length " << length;
        for (uint32_t i = length + 1; i < sizeof to; ++i) {
            ASSERT_EQ(to[i], kGuard) << "length " << length << ", byte " << i - 1;
        }
    }
}

} // namespace
