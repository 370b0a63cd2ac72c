/*
 * Carries JSON Lines text from the parts' threads to the calling thread, under each part's own
 * mutex and condition variable. A part queues a block's lines and raises passed; the calling
 * thread walks the block numbers upward, taking block b from part b % count, and gives emptied
 * strings back through spare.
 */
#include "parts/line_shares.h"

#include <utility>
#include <vector>

namespace wkscat {

void HandOnShare(Reading& reading, Part& part, OutputBuffer& lines, std::string& made,
                 uint64_t block, uint64_t next) {
    lines.flush();
    std::unique_lock<std::mutex> lock(part.mutex);
    if (!made.empty()) {
        part.shares.push_back({block, std::move(made)});
        made = std::string();
        if (!part.spare.empty()) {
            made = std::move(part.spare.back());
            part.spare.pop_back();
        }
    }
    // Raised even when the block made no lines, so that the writing side can go past it: with 3
    // parts, part 1 moving from block 4 to 10 sets passed to 10, and block 7 is not waited for.
    part.passed = next;
    part.changed.notify_all();
    part.changed.wait(
        lock, [&] { return part.shares.size() < kSharesAhead || reading.abandoned.load(); });
}

bool PutSharesTogether(Reading& reading, OutputBuffer& out) {
    const uint32_t count = reading.count;
    uint32_t finished = 0;
    std::vector<bool> over(count, false);
    for (uint64_t block = 0; finished < count; ++block) {
        Part& part = *reading.parts[block % count];
        if (over[block % count]) continue;
        std::string share;
        {
            std::unique_lock<std::mutex> lock(part.mutex);
            part.changed.wait(lock, [&] { return part.passed > block || part.done; });
            if (!part.shares.empty() && part.shares.front().block == block) {
                share = std::move(part.shares.front().bytes);
                part.shares.pop_front();
                part.changed.notify_all();
            }
            // A part that is done is still visited until its queue is empty, or its last lines
            // would be lost.
            if (part.done && part.shares.empty()) {
                over[block % count] = true;
                ++finished;
            }
        }
        if (!share.empty()) {
            out.appendWhole(share);
            if (out.failed()) {
                Abandon(reading);
                return false;
            }
            share.clear();
            const std::lock_guard<std::mutex> lock(part.mutex);
            part.spare.push_back(std::move(share));
        }
    }
    return true;
}

} // namespace wkscat
