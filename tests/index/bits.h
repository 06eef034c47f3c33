// Doubles in tests compare bit for bit.
#pragma once

#include <bit>
#include <cstdint>

namespace quillrank {

inline uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

}  // namespace quillrank

#define EXPECT_SAME_DOUBLE(actual, expected) EXPECT_EQ(::quillrank::bitsOf(actual), ::quillrank::bitsOf(expected))
