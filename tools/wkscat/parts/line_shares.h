// JSON Lines in parts: each part hands on its lines a block at a time, and the calling thread
// writes them out in block order while the parts read on.
#pragma once

#include <cstdint>
#include <string>

#include "parts/part.h"
#include "writers/output_buffer.h"

namespace wkscat {

// Hands on the lines of the part's block (made, flushed from lines first), every block
// below next being made; waits while the part has kSharesAhead blocks waiting.
void HandOnShare(Reading& reading, Part& part, OutputBuffer& lines, std::string& made,
                 uint64_t block, uint64_t next);

// Takes the parts' shares in block order into out until every part is done; false when out
// failed (the parts are then abandoned).
bool PutSharesTogether(Reading& reading, OutputBuffer& out);

} // namespace wkscat
