// Signed fixed-point numbers with four decimals (a count of ten-thousandths),
// as the tunables and year tables hold them.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/base/error.h"
#include "platform/base/rounding.h"

namespace corvane::sim {

class Fixed4 {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Fixed4() = default;
    // Rounds to four decimals, halves to even. A value within binary noise of
    // a half (0.00015 is stored as 0.000149999...) counts as the half it means.
    // One that 64 bits of ten-thousandths cannot hold (or no number) is an
    // overflow: converted, it would wrap to a number of the other sign.
    static Fixed4 fromReal(double x) {
        const double y = x * kScale;
        if (!(std::fabs(y) < kLargestScaled)) {
            throw corvane::Error(corvane::err::kOverflow, "Overflow: a value beyond a fixed-point number");
        }
        const double lower = std::floor(y);
        const double tolerance = 1e-9 * (std::fabs(y) > 1 ? std::fabs(y) : 1);
        if (std::fabs(y - (lower + 0.5)) < tolerance) {
            const auto l = static_cast<std::int64_t>(lower);
            return fromRaw(l % 2 == 0 ? l : l + 1);
        }
        return fromRaw(corvane::roundHalfEvenInt(y));
    }
    static constexpr Fixed4 fromRaw(std::int64_t tenThousandths) {
        Fixed4 f;
        f.raw_ = tenThousandths;
        return f;
    }

    constexpr std::int64_t raw() const { return raw_; }
    constexpr double toReal() const { return static_cast<double>(raw_) / kScale; }

    friend constexpr Fixed4 operator+(Fixed4 a, Fixed4 b) { return fromRaw(a.raw_ + b.raw_); }
    friend constexpr Fixed4 operator-(Fixed4 a, Fixed4 b) { return fromRaw(a.raw_ - b.raw_); }
    // Exact product rounded back to four decimals, halves to even.
    friend Fixed4 operator*(Fixed4 a, Fixed4 b) {
        // Nearly every product fits 64 bits, whose division is far cheaper.
        if (std::int64_t p; !__builtin_mul_overflow(a.raw_, b.raw_, &p)) return fromRaw(roundedToScale(p));
        return fromRaw(static_cast<std::int64_t>(roundedToScale(static_cast<__int128>(a.raw_) * b.raw_)));
    }
    friend constexpr bool operator==(Fixed4 a, Fixed4 b) { return a.raw_ == b.raw_; }
    friend constexpr auto operator<=>(Fixed4 a, Fixed4 b) { return a.raw_ <=> b.raw_; }

private:
    // p / kScale, halves to even.
    template <class Wide>
    static Wide roundedToScale(Wide p) {
        Wide q = p / kScale;
        const Wide r = p % kScale;
        const Wide twice = (r < 0 ? -r : r) * 2;
        if (twice > kScale || (twice == kScale && (q % 2) != 0)) q += (p < 0 ? -1 : 1);
        return q;
    }

    // Below 2^63, with room for the rounding.
    static constexpr double kLargestScaled = 9.2e18;

    std::int64_t raw_ = 0;
};

}  // namespace corvane::sim
