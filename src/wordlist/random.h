// The draw's random generator: the srand/rand interface with a fixed rule,
// so a seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

namespace rng {

void srand(uint32_t seed);

// 0 to 32767.
int rand();

}  // namespace rng
