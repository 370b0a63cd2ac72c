#pragma once

#include <cstdint>

namespace wks {

enum class DoubleOrder { Little, Big, Unknown };

// How this machine stores doubles, found by comparing a known value's bytes with its
// little- and big-endian images.
DoubleOrder ProbeDoubleOrder();

} // namespace wks
