// The in-memory record of one player: identity, positions, hands, ratings,
// stamina, the four split lines and last season's minor-league time. A plain
// value holder; loading and saving are in player_io.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace corvane::records {

// Each field stands alone: a setter changes its own value and adjusts no other, so related fields,
// such as the minors flag and the last season's level, have to be kept in step by the caller.
// Setters come in two kinds. Counts and most ratings are raised to at least 1, while codes, ids,
// ages and playing time are stored exactly as given. Totals and averages have no field of their
// own but are worked out from the split lines. An indexed accessor throws for an index outside its
// range.
class CPlayer {
public:
    // Index ranges of the indexed fields (1-based).
    static constexpr int kSplitLines = 4;
    // This and the other two constants are both the array size and the highest index accepted, so
    // changing one moves the two together.
    static constexpr int kMinorLevels = 3;
    static constexpr int kPositions = 9;

    bool PlayedMostlyInMinors() const { return playedMostlyInMinors_; }
    // Does not touch LastSeasonLevel; the two are set separately.
    void setPlayedMostlyInMinors(bool v) { playedMostlyInMinors_ = v; }
    // 1, -2 or -3 when he played mostly in the minors, 2 otherwise; 0 when not computed.
    std::int32_t LastSeasonLevel() const { return lastSeasonLevel_; }
    // Stored unchecked: keeping to the codes above is up to the caller.
    void setLastSeasonLevel(std::int32_t v) { lastSeasonLevel_ = v; }
    bool IsRealPlayer() const { return isRealPlayer_; }
    void setIsRealPlayer(bool v) { isRealPlayer_ = v; }
    bool Disabled() const { return disabled_; }
    void setDisabled(bool v) { disabled_ = v; }
    std::int32_t PlayLevel() const { return playLevel_; }
    void setPlayLevel(std::int32_t v) { playLevel_ = v; }
    std::int32_t YoungActiveMarker() const { return youngActiveMarker_; }
    void setYoungActiveMarker(std::int32_t v) { youngActiveMarker_ = v; }
    // Set by the loader only: a generated player gets his id from the database.
    std::int32_t PlayerID() const { return playerID_; }
    // Stays 0 until it is set.
    void setPlayerID(std::int32_t v) { playerID_ = v; }

    const std::string& LastName() const { return lastName_; }
    // Taken by value and moved in, so passing a temporary costs no copy. A reference obtained
    // earlier from LastName() shows the new name afterwards.
    void setLastName(std::string v) { lastName_ = std::move(v); }
    const std::string& FirstName() const { return firstName_; }
    void setFirstName(std::string v) { firstName_ = std::move(v); }
    const std::string& NickName() const { return nickName_; }
    void setNickName(std::string v) { nickName_ = std::move(v); }
    // First name, one blank, last name; the nickname is not used.
    std::string FullName() const { return firstName_ + " " + lastName_; }

    std::int32_t PrimaryPos() const { return primaryPos_; }
    void setPrimaryPos(std::int32_t v) { primaryPos_ = v; }
    std::int32_t SecondaryPos() const { return secondaryPos_; }
    void setSecondaryPos(std::int32_t v) { secondaryPos_ = v; }
    std::int32_t HomeRegion() const { return homeRegion_; }
    void setHomeRegion(std::int32_t v) { homeRegion_ = v; }
    // Feet, an apostrophe and inches.
    const std::string& Height() const { return height_; }
    // Kept as text and not checked for its form.
    void setHeight(std::string v) { height_ = std::move(v); }
    std::int32_t Weight() const { return weight_; }
    void setWeight(std::int32_t v) { weight_ = v; }
    std::int32_t G() const { return g_; }
    void setG(std::int32_t v) { g_ = v; }
    // Index 1 = AAA, 2 = AA, 3 = A: outs pitched for pitchers, plate appearances for the others.
    std::int32_t MinorPlayingTime(int level) const;
    // Stored as given, so 0 remains 0 for a level he did not play at; a level outside 1-3 throws.
    void setMinorPlayingTime(int level, std::int32_t v);
    const std::string& SpareTextField1() const { return spareTextField1_; }
    void setSpareTextField1(std::string v) { spareTextField1_ = std::move(v); }
    std::int32_t Age() const { return age_; }
    void setAge(std::int32_t v) { age_ = v; }

    // Split line i (1-4): counts per 600 plate appearances; Hits are singles.
    // The setters store values below 1 as 1.
    std::int32_t Hits(int line) const { return hits_[lineIndex(line)]; }
    // A 0 is stored as 1, so reading a line back can give more than was put in.
    void setHits(int line, std::int32_t v) { hits_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t Doubles(int line) const { return doubles_[lineIndex(line)]; }
    void setDoubles(int line, std::int32_t v) { doubles_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t Triples(int line) const { return triples_[lineIndex(line)]; }
    void setTriples(int line, std::int32_t v) { triples_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t HR(int line) const { return hr_[lineIndex(line)]; }
    void setHR(int line, std::int32_t v) { hr_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t BB(int line) const { return bb_[lineIndex(line)]; }
    void setBB(int line, std::int32_t v) { bb_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t K(int line) const { return k_[lineIndex(line)]; }
    void setK(int line, std::int32_t v) { k_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t SH(int line) const { return sh_[lineIndex(line)]; }
    void setSH(int line, std::int32_t v) { sh_[lineIndex(line)] = atLeastOne(v); }
    std::int32_t SF(int line) const { return sf_[lineIndex(line)]; }
    // Once walks and both sacrifices are set, each is at least 1, so two lines take at least 6 off
    // the 1200 plate appearances and leave at most 1194 at-bats.
    void setSF(int line, std::int32_t v) { sf_[lineIndex(line)] = atLeastOne(v); }

    // Ratings on the stored 1-100 scale; only the lower bound is enforced.
    std::int32_t ImprovementSeed() const { return improvementSeed_; }
    void setImprovementSeed(std::int32_t v) { improvementSeed_ = atLeastOne(v); }
    // Fielding factor in percent at position code 1-9.
    std::int32_t PosReduction(int pos) const;
    // Not raised to 1 as the ratings around it are: a 0 stays 0. The position must be 1-9.
    void setPosReduction(int pos, std::int32_t v);
    std::int32_t Speed() const { return speed_; }
    // 0 becomes 1, but 130 stays 130; a caller that needs the upper end of the scale has to limit
    // the value itself.
    void setSpeed(std::int32_t v) { speed_ = atLeastOne(v); }
    std::int32_t Arm() const { return arm_; }
    void setArm(std::int32_t v) { arm_ = atLeastOne(v); }
    std::int32_t Range() const { return range_; }
    void setRange(std::int32_t v) { range_ = atLeastOne(v); }
    std::int32_t Durability() const { return durability_; }
    void setDurability(std::int32_t v) { durability_ = atLeastOne(v); }
    std::int32_t Hands() const { return hands_; }
    void setHands(std::int32_t v) { hands_ = atLeastOne(v); }
    std::int32_t Greed() const { return greed_; }
    void setGreed(std::int32_t v) { greed_ = atLeastOne(v); }
    // 1 left, 2 right, 5 both.
    std::int32_t Bats() const { return bats_; }
    // A code and not an amount, so it is stored without the lower bound; 0 is the value before it
    // is set.
    void setBats(std::int32_t v) { bats_ = v; }
    std::int32_t Throws() const { return throws_; }
    void setThrows(std::int32_t v) { throws_ = v; }
    std::int32_t Pitches() const { return pitches_; }
    void setPitches(std::int32_t v) { pitches_ = atLeastOne(v); }
    std::int32_t PitcherClass() const { return pitcherClass_; }
    void setPitcherClass(std::int32_t v) { pitcherClass_ = v; }
    std::int32_t AvailPitches() const { return availPitches_; }
    // The lower bound applies here too: a pitcher with nothing left still reads as 1.
    void setAvailPitches(std::int32_t v) { availPitches_ = atLeastOne(v); }
    std::int32_t DaysSinceLastAppearance() const { return daysSinceLastAppearance_; }
    // No lower bound, so 0 days can be told from 1.
    void setDaysSinceLastAppearance(std::int32_t v) { daysSinceLastAppearance_ = v; }
    std::int32_t HoldRating() const { return holdRating_; }
    void setHoldRating(std::int32_t v) { holdRating_ = atLeastOne(v); }

    // Derived from the split lines on every read.
    std::int32_t BattingDoubles() const { return Doubles(1) + Doubles(2); }
    // A sum of two lines of 600, so it is per 1200 plate appearances. After the setters have run
    // it is at least 2; on a new object it is 0.
    std::int32_t BattingTriples() const { return Triples(1) + Triples(2); }
    std::int32_t BattingHR() const { return HR(1) + HR(2); }
    std::int32_t BattingK() const { return K(1) + K(2); }
    std::int32_t BattingBB() const { return BB(1) + BB(2); }
    std::int32_t PitchingK() const { return K(3) + K(4); }
    std::int32_t PitchingBB() const { return BB(3) + BB(4); }
    // Hits over at-bats of lines 1 and 2 (3 and 4): 1200 plate appearances
    // less walks and sacrifices. 0 when that leaves no at-bats.
    double BattingAverage() const { return lineAverage(1); }
    double OpponentBattingAverage() const { return lineAverage(3); }

private:
    // The floor shared by the count and rating setters: -5 and 0 become 1, 7 stays 7.
    static std::int32_t atLeastOne(std::int32_t v) { return v < 1 ? 1 : v; }
    static int lineIndex(int line);
    double lineAverage(int firstLine) const;

    bool playedMostlyInMinors_ = false;
    std::int32_t lastSeasonLevel_ = 0;
    bool isRealPlayer_ = false;
    bool disabled_ = false;
    std::int32_t playLevel_ = 0;
    std::int32_t youngActiveMarker_ = 0;
    std::int32_t playerID_ = 0;
    std::string lastName_;
    std::string firstName_;
    std::string nickName_;
    std::int32_t primaryPos_ = 0;
    std::int32_t secondaryPos_ = 0;
    std::int32_t homeRegion_ = 0;
    std::string height_;
    std::int32_t weight_ = 0;
    std::int32_t g_ = 0;
    // The braces matter: without them the elements of a std::array of integers start with
    // indeterminate values.
    std::array<std::int32_t, kMinorLevels> minorPlayingTime_{};
    std::string spareTextField1_;
    std::int32_t age_ = 0;
    // The counts start at 0, below the setters' minimum of 1, so a 0 read back means that the line
    // was not set.
    std::array<std::int32_t, kSplitLines> hits_{};
    std::array<std::int32_t, kSplitLines> doubles_{};
    std::array<std::int32_t, kSplitLines> triples_{};
    std::array<std::int32_t, kSplitLines> hr_{};
    std::array<std::int32_t, kSplitLines> bb_{};
    std::array<std::int32_t, kSplitLines> k_{};
    std::array<std::int32_t, kSplitLines> sh_{};
    std::array<std::int32_t, kSplitLines> sf_{};
    // The ratings start at 0 in the same way, outside the 1-100 scale until they are set.
    std::int32_t improvementSeed_ = 0;
    std::array<std::int32_t, kPositions> posReduction_{};
    std::int32_t speed_ = 0;
    std::int32_t arm_ = 0;
    std::int32_t range_ = 0;
    std::int32_t durability_ = 0;
    std::int32_t hands_ = 0;
    std::int32_t greed_ = 0;
    std::int32_t bats_ = 0;
    std::int32_t throws_ = 0;
    std::int32_t pitches_ = 0;
    std::int32_t pitcherClass_ = 0;
    std::int32_t availPitches_ = 0;
    std::int32_t daysSinceLastAppearance_ = 0;
    std::int32_t holdRating_ = 0;
};

}  // namespace corvane::records
