/*
 * Steps one shared state, so reseeding restarts the same sequence.
 */
#include "random.h"

namespace rng {

static uint32_t state;

void srand(uint32_t seed)
{
    state = seed;
}

int rand()
{
    state = state * 214013u + 2531011u;
    return (int)((state >> 16) & 0x7FFF);
}

}  // namespace rng
