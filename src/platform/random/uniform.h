// Uniform random numbers for the whole program: a seeded integer source that
// draws over closed ranges, and a fixed-start [0, 1) source for deviates that
// must repeat from run to run.
#pragma once

#include <array>
#include <cstdint>

namespace corvane::random {

// xoshiro256** (Blackman and Vigna): small, fast, 256 bits of state.
class Xoshiro256 {
public:
    explicit Xoshiro256(std::uint64_t seed = 0) { reseed(seed); }

    // Expands the seed into the state with splitmix64, so every seed
    // (including 0) gives a valid, well-mixed state.
    void reseed(std::uint64_t seed);

    // The whole state, to carry a sequence on where it stopped (another
    // process resuming saved work); an all-zero state is refused.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    bool setState(const State& state);

    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

// The integer source: the same seed repeats the same sequence.
class UniformInt {
public:
    explicit UniformInt(std::int32_t seed = 1) { init(seed); }

    void init(std::int32_t seed) { gen_.reseed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed))); }
    Xoshiro256& generator() { return gen_; }
    const Xoshiro256& generator() const { return gen_; }

    // Uniform over lo..hi inclusive; requires lo <= hi. Lemire's multiply and
    // reject, so there is no modulo bias and almost never a division.
    std::int32_t between(std::int32_t lo, std::int32_t hi) {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;  // 1..2^32
        unsigned __int128 m = static_cast<unsigned __int128>(gen_.next()) * span;
        auto low = static_cast<std::uint64_t>(m);
        if (low < span) {
            const std::uint64_t threshold = (0 - span) % span;
            while (low < threshold) {
                m = static_cast<unsigned __int128>(gen_.next()) * span;
                low = static_cast<std::uint64_t>(m);
            }
        }
        return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(m >> 64));
    }

private:
    Xoshiro256 gen_;
};

// Uniform doubles on [0, 1). Never seeded from outside: it starts from the
// same state in every run.
class UnitUniform {
public:
    UnitUniform() : gen_(kFixedSeed) {}
    double next() { return static_cast<double>(gen_.next() >> 11) * 0x1.0p-53; }
    Xoshiro256& generator() { return gen_; }
    const Xoshiro256& generator() const { return gen_; }

private:
    static constexpr std::uint64_t kFixedSeed = 0x5DEECE66DULL;
    Xoshiro256 gen_;
};

}  // namespace corvane::random
