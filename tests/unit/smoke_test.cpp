/*
 * Takes a one-number sheet, built in memory, from open to close.
 */
#include <gtest/gtest.h>

#include "sheet_session.h"
#include "wks_writer.h"

using namespace wkstest;

TEST(Smoke, OpensAndReads) {
    WksWriter w;
    w.version(3).number(0, 0, 0, 42.0).endOfFile();
    SheetSession s(w.build());
    ASSERT_TRUE(s.open());
    auto elements = s.readAll();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].text, "42 ");
    // An open sheet holds heap blocks, so close before counting.
    s.close();
    EXPECT_EQ(s.heap.liveBlocks(), 0u);
}
