// The draw's random generator: the srand/rand interface with a fixed rule,
// so a seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

namespace rng {

constexpr int RAND_MAXIMUM = 0x7FFF;

void srand(uint32_t seed);

// 0 to RAND_MAXIMUM.
int rand();

}  // namespace rng
