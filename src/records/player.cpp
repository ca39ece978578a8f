/*
 * Holds the parts of CPlayer that need a range check or a sum: 1-based indexes are checked and
 * shifted before they reach an array, and two split lines are combined into an average.
 */
#include "records/player.h"

#include <string>

#include "platform/base/error.h"

namespace corvane::records {

namespace {

// Plate appearances of two split lines together.
constexpr std::int32_t kTwoLinesPA = 1200;

// Turns 1..last into 0..last-1; 0 or last + 1 throws instead of reaching outside the array.
int checkedIndex(int i, int last) {
    if (i < 1 || i > last) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             "Subscript out of range: index " + std::to_string(i) + " of 1 to " + std::to_string(last));
    }
    return i - 1;
}

}  // namespace

int CPlayer::lineIndex(int line) { return checkedIndex(line, kSplitLines); }

std::int32_t CPlayer::MinorPlayingTime(int level) const { return minorPlayingTime_[checkedIndex(level, kMinorLevels)]; }

void CPlayer::setMinorPlayingTime(int level, std::int32_t v) { minorPlayingTime_[checkedIndex(level, kMinorLevels)] = v; }

std::int32_t CPlayer::PosReduction(int pos) const { return posReduction_[checkedIndex(pos, kPositions)]; }

void CPlayer::setPosReduction(int pos, std::int32_t v) { posReduction_[checkedIndex(pos, kPositions)] = v; }

double CPlayer::lineAverage(int firstLine) const {
    std::int32_t hits = 0;
    std::int32_t notAtBat = 0;
    for (int i = firstLine; i <= firstLine + 1; ++i) {
        hits += Hits(i) + Doubles(i) + Triples(i) + HR(i);
        notAtBat += BB(i) + SH(i) + SF(i);
    }
    // With 120 walks and sacrifices, 1080 at-bats remain, and 270 hits make .250.
    const std::int32_t atBats = kTwoLinesPA - notAtBat;
    if (atBats <= 0) return 0.0;
    return static_cast<double>(hits) / atBats;
}

}  // namespace corvane::records
