// Exact decimal rounding of a double in 64-bit integer arithmetic, for the values whose
// scaled magnitude fits: most cell values at the usual precisions. It spares the general
// conversion, which on the 32-bit targets costs several times as much.
#pragma once

#include <cstdint>

namespace wks {

struct ScaledValue {
    uint64_t truncated; // floor(|value| x 10^power)
    uint64_t rounded;   // |value| x 10^power to the nearest integer, ties to even
    bool inexact;       // truncated is below |value| x 10^power
};

// |value| x 10^power for a finite value and a power from 0; false when its whole part does
// not fit 63 bits or the power is too large, and then nothing is written.
bool ScaleByPowerOfTen(double value, uint32_t power, ScaledValue* scaled);

// floor(log2 |value|) for a finite value that is not zero.
int32_t BinaryExponent(double value);

} // namespace wks
