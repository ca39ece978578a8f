/*
 * Fills the generator's four state words, either mixed from one 64-bit seed or copied from a saved
 * state.
 */
#include "platform/random/uniform.h"

namespace corvane::random {

void Xoshiro256::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& word : s_) {
        // splitmix64
        x += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = z ^ (z >> 31);
    }
}

bool Xoshiro256::setState(const State& state) {
    // From four zero words the xors and rotations of next only give zeros again.
    if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0) return false;
    for (std::size_t i = 0; i < 4; ++i) s_[i] = state[i];
    return true;
}

}  // namespace corvane::random
