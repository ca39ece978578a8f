// Balls in play: location table, fence clearance, distances, special plays,
// errors, bunts and fielder bits. Every case runs on a fixed seed; where a
// rule hangs on one roll, a twin generator on the same seed predicts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "platform/base/error.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/outcome_tables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/weather.h"
#include "sim/types/tests/game_team_test_support.h"
#include "sim/types/manager_orders.h"

namespace corvane::sim {

// Drives the batted-ball steps of the model one at a time.
class BattedBallProbe {
public:
    explicit BattedBallProbe(CPlayOutcomeSim& m) : m_(m) {}

    // The team is held by pointer and stays with the caller, so it must live for as long as plays
    // are run against it.
    void fieldingTeam(IGameTeam* team) { m_.fieldingTeam_ = team; }
    // Sets by hand the ball type, location and fielder that hit() and out() would otherwise draw,
    // so that a single step can be run alone. Call it before distance(), fieldingError() and the
    // other single steps.
    void play(const std::string& type, const std::string& location, std::int32_t fielder) {
        m_.battedBallType_ = type;
        m_.locationCode_ = location;
        m_.fieldedBy_ = fielder;
    }
    void batterHR(std::int32_t hr) { m_.batter_.HR = hr; }

    // Wipes the traces of the last play and returns the result bits of this one. The default side
    // equals kSide, the only side that hitsGo() and codes() based tables are filled for in these
    // tests.
    std::int32_t hit(std::int32_t kind, tyAtBatOrders& orders, std::int32_t side = 2) {
        clearLastPlay();
        std::int32_t bits = 0;
        m_.resolveHit(kind, bits, orders, side);
        return bits;
    }
    // Works like hit() for outs. A null engine means that the play is resolved without a game
    // situation; cases that depend on the number of outs pass a FakeGameSimulator.
    std::int32_t out(tyAtBatOrders& orders, IGameSimulator* engine = nullptr, std::int32_t side = 2) {
        clearLastPlay();
        std::int32_t bits = 0;
        m_.resolveOutInPlay(bits, orders, side, engine);
        return bits;
    }
    // Quadrant and depth are passed by reference and written back. The depth going in matters too,
    // since a ball that arrives deep stays deep. With homeRun set, the stored location may gain a
    // "D".
    void parkLocation(const std::string& location, std::int32_t& quadrant, std::int32_t& depth, bool homeRun) {
        m_.resolveParkLocation(location, quadrant, depth, homeRun);
    }
    // Reads the fielder stored by play() and writes back the quadrant and depth it settled on, so
    // callers can sort the distances by them.
    std::int32_t distance(std::int32_t& quadrant, bool homeRun, std::int32_t& depth) {
        return m_.computeDistance(m_.fieldedBy_, quadrant, homeRun, depth);
    }
    bool fieldingError(std::int32_t position) { return m_.rollFieldingError(position); }
    bool throwingError(std::int32_t position) { return m_.rollThrowingError(position); }
    std::int32_t throwingErrorBases() { return m_.rollThrowingErrorBases(); }
    std::string bunt() { return m_.randomBuntLocation(); }
    std::int32_t depthFromLocation() { return m_.depthFromLocation(); }
    std::int32_t misplayedKind() { return m_.drawMisplayedHitType(); }
    const std::string& location() const { return m_.locationCode_; }

private:
    // Run by hit() and out() only. The single steps skip it because they need what play() has just
    // stored, and a play() followed by hit() or out() is therefore lost. Without it, a special
    // play or error from one play could be read as the result of the next.
    void clearLastPlay() {
        m_.errorOnPlay_ = false;
        m_.errorBases_ = 0;
        m_.locationCode_.clear();
        m_.battedBallType_.clear();
        m_.fieldedBy_ = 0;
        m_.hitDepth_ = 0;
        m_.specialPlay_ = 0;
    }
    // A reference, not a copy: the model has to outlive the probe, which is why TearDown drops the
    // probe first.
    CPlayOutcomeSim& m_;
};

namespace {

using corvane::core::CRandom2;
using corvane::core::CSimulator;
using testing::FakeGameSimulator;
using testing::TestGameTeam;

// Seeds both the model's source and the twin. Equal seeds give equal sequences, so the twin
// predicts each roll as long as it draws the same ranges in the same order.
constexpr std::int32_t kSeed = 424242;
constexpr std::int32_t kTeam = 1;
constexpr std::int32_t kSide = 2;
constexpr std::int32_t kScale = CSimulator::kScale;  // one lottery draw rolls 1..kScale

// Relies on the fielder bits lying side by side in position order: position 1 is simResult_To1
// itself and position 6 is that bit moved up five places. Valid positions run from 1 to 9.
std::int32_t fielderBit(std::int32_t position) { return simResult_To1 << (position - 1); }

// Records what a live game page is told about each ball in play.
class LivePage : public ISimHost {
public:
    struct Told {
        bool hit;
        std::int32_t hitType;
        std::string location;
        std::string resultCode;
        std::int32_t distance;
    };
    // Kept in the order of the calls, so the index of an entry is the number of the ball in play.
    std::vector<Told> told;

    void Pitch(const std::string&, const std::string&, std::int32_t, std::int32_t, bool, std::int32_t,
               std::int32_t, const std::string&) override {}
    void setHitOrOutLocation(bool bHit, std::int32_t lHitType, const std::string& sLoc,
                             const std::string& sResultCode, std::int32_t lDistance) override {
        told.push_back({bHit, lHitType, sLoc, sResultCode, lDistance});
    }
    void DefReplacement(const std::string&, const std::string&) override {}
    void statusMessage(const std::string&, std::int32_t) override {}
    bool isLivePage() const override { return true; }
};

// Fixture for all the cases. It wires a model to a seeded random source and to outcome tables that
// start without lotteries; a test then fixes what is drawn with hitsGo() or outsGo(), the ratings
// with fielder() and the fences with park(), and runs plays through the probe. Play is neutral
// until fielder() or the test itself turns that off. Tests that compare roll by roll must draw
// from twin_ exactly when the model draws.
class BattedBallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resets come before any setting below, so that nothing from an earlier test remains
        // and nothing set here is wiped again.
        core::resetGlobals();
        resetSimModel();
        gameOrders().blank();
        core::simulation().random = std::make_shared<CRandom2>(kSeed);
        // The feet expected in the wind and altitude cases hold with both adjustments at 1.
        simModel().tunables.windAdjustment = 1;
        simModel().tunables.altitudeAdjustment = 1;
        tables_ = std::make_shared<PlayOutcomeTables>();
        // The global model and tables_ share one object, so lotteries that a test adds later
        // through tables_ are the ones the plays draw from.
        simModel().playOutcomeTables = tables_;
        model_ = std::make_unique<CPlayOutcomeSim>();
        probe_ = std::make_unique<BattedBallProbe>(*model_);
        model_->NeutralPark(true);
        // At 75 degrees the expected distances contain no temperature term; the fence test moves
        // away from it on purpose.
        model_->Temperature(75);
        team_ = std::make_unique<TestGameTeam>(kTeam, 1, false);
    }
    void TearDown() override {
        gameOrders().blank();
        // The probe refers to the model, and the model was handed the team's pointer, so they go
        // in the order probe, model, team.
        probe_.reset();
        model_.reset();
        team_.reset();
        resetSimModel();
        core::resetGlobals();
    }

    // A lottery with one entry has a certain result, but drawing from it still uses up a roll of
    // 1..kScale. The twin has to make that roll as well.
    std::shared_ptr<CSimulator> single(const corvane::Variant& value) {
        auto lottery = std::make_shared<CSimulator>(core::simulation().random);
        lottery->addWeightedItem(1, value);
        return lottery;
    }
    // A code lottery of the codes, each of weight 1.
    BattedBallLottery codes(std::initializer_list<const char*> all) {
        BattedBallLottery lottery;
        lottery.lottery = std::make_shared<CSimulator>(core::simulation().random);
        for (const char* code : all) lottery.add(1, code);
        return lottery;
    }
    // Every hit of the kind to the side goes as the code.
    void hitsGo(std::int32_t kind, const std::string& code) {
        // Replaces the lottery of this one kind and side; kinds count from 1 while the array
        // starts at 0. Other kinds keep what they had, so one test can set several.
        tables_->hitLotteries[kind - 1][kSide] = codes({code.c_str()});
    }
    // Every out goes as the code and is fielded by the position.
    void outsGo(const std::string& code, std::int32_t fielder) {
        // The out lottery is replaced on each call, while fielder lotteries of earlier codes stay
        // in their map. Linking comes last because it needs both the code and its fielder to be in
        // place.
        tables_->outLotteries[kSide] = codes({code.c_str()});
        tables_->fielderLotteries[code] = single(fielder);
        tables_->linkFielders();
    }
    // Play with the fielding team: the player at the position gets the ratings.
    CPlayerState& fielder(std::int32_t position, double range, double hands, double factor = 1) {
        // Switches neutral play off, since neutral play ignores the team's ratings. It stays off
        // until the test turns it on again.
        model_->NeutralPark(false);
        probe().fieldingTeam(team_.get());
        CPlayerState& p = *team_->playerAtPosition(position);
        p.setValue(psd_Range_REAL, range);
        p.setValue(psd_Hands_REAL, hands);
        // The reduction factors are stored one after another by position, so position 6 is five
        // places after the first. The factor scales the ratings: 50 at 0.5 plays as 25.
        p.setValue(static_cast<playerStateData>(psd_PosReductionRating1 + position - 1), factor);
        return p;
    }
    void park(std::int32_t quadrant, std::int32_t fence, std::int32_t height) {
        // Starts again from the default park on each call, so only the quadrant named here differs
        // from it and changes do not add up from case to case.
        auto p = std::make_shared<CBallPark>(CBallPark::defaultPark());
        p->FenceDistance(quadrant, fence);
        p->FenceHeight(quadrant, height);
        model_->BallPark(p);
    }
    BattedBallProbe& probe() { return *probe_; }
    // True when the model's source and the twin are still in step.
    bool inStep() { return core::simulation().random->randomInt(1, 1000000) == twin_.randomInt(1, 1000000); }

    // Built anew with the fixture for each test, so it starts at the same point as the source that
    // SetUp seeds.
    CRandom2 twin_{kSeed};
    std::shared_ptr<PlayOutcomeTables> tables_;
    std::unique_ptr<CPlayOutcomeSim> model_;
    std::unique_ptr<BattedBallProbe> probe_;
    std::unique_ptr<TestGameTeam> team_;
    tyAtBatOrders orders_;
};


// ---- Location table ----

enum class Depth { Shallow, Medium, MediumOrDeep, Deep };

// One row of the location table. The percents map a quadrant to its share of the draws, and a
// quadrant missing from the map must not come up at all.
struct LocationCase {
    const char* code;
    std::map<std::int32_t, double> percents;
    Depth depth;
};

// Shares by quadrant, adding up to 100 in each map. Quadrants are numbered from the left field
// line (1) across to the right field line (9).
const std::map<std::int32_t, double> kLine7 = {{1, 80}, {2, 20}};
const std::map<std::int32_t, double> kField7 = {{1, 10}, {2, 80}, {3, 10}};
const std::map<std::int32_t, double> kGap78 = {{2, 10}, {3, 40}, {4, 50}};
const std::map<std::int32_t, double> kField8 = {{4, 10}, {5, 80}, {6, 10}};
// Not a mirror image of kGap78: in both gaps the largest share, 50, goes to the higher of the
// three quadrants, here 7.
const std::map<std::int32_t, double> kGap89 = {{5, 10}, {6, 40}, {7, 50}};
const std::map<std::int32_t, double> kField9 = {{7, 10}, {8, 80}, {9, 10}};
const std::map<std::int32_t, double> kLine9 = {{8, 20}, {9, 80}};

// Infield codes with a "D" such as "5D" or "56D" land in the outfield quadrants behind that
// infielder and count as shallow. An "X" before the "D" makes the depth certain; a plain "D"
// leaves it to a roll.
const LocationCase kLocationCases[] = {
    {"7LS", kLine7, Depth::Shallow},        {"7LSF", kLine7, Depth::Shallow},
    {"5DF", kLine7, Depth::Shallow},        {"5D", kLine7, Depth::Shallow},
    {"7L", kLine7, Depth::Medium},          {"7LF", kLine7, Depth::Medium},
    {"7LD", kLine7, Depth::MediumOrDeep},   {"7LDF", kLine7, Depth::MediumOrDeep},
    {"7S", kField7, Depth::Shallow},        {"56D", kField7, Depth::Shallow},
    {"7", kField7, Depth::Medium},          {"7D", kField7, Depth::MediumOrDeep},
    {"78S", kGap78, Depth::Shallow},        {"6D", kGap78, Depth::Shallow},
    {"78", kGap78, Depth::Medium},          {"78D", kGap78, Depth::MediumOrDeep},
    {"78XD", kGap78, Depth::Deep},          {"78XDW", kGap78, Depth::Deep},
    {"8S", kField8, Depth::Shallow},        {"6MD", kField8, Depth::Shallow},
    {"4MD", kField8, Depth::Shallow},       {"8", kField8, Depth::Medium},
    {"8D", kField8, Depth::MediumOrDeep},   {"8XD", kField8, Depth::Deep},
    {"89S", kGap89, Depth::Shallow},        {"4D", kGap89, Depth::Shallow},
    {"89", kGap89, Depth::Medium},          {"89D", kGap89, Depth::MediumOrDeep},
    {"89XD", kGap89, Depth::Deep},          {"9S", kField9, Depth::Shallow},
    {"34D", kField9, Depth::Shallow},       {"9", kField9, Depth::Medium},
    {"9D", kField9, Depth::MediumOrDeep},   {"9DW", kField9, Depth::MediumOrDeep},
    {"9LS", kLine9, Depth::Shallow},        {"3D", kLine9, Depth::Shallow},
    {"3DF", kLine9, Depth::Shallow},        {"9LSF", kLine9, Depth::Shallow},
    {"9L", kLine9, Depth::Medium},          {"9LF", kLine9, Depth::Medium},
    {"9LD", kLine9, Depth::MediumOrDeep},   {"9LDF", kLine9, Depth::MediumOrDeep},
};

TEST_F(BattedBallTest, LocationCodesDrawTheirQuadrantsAndDepths) {
    // With 3000 draws a share of 50 percent has a standard deviation of about 0.9 points, so the
    // margin of 3 points below is more than three deviations.
    constexpr int kDraws = 3000;
    for (const LocationCase& c : kLocationCases) {
        SCOPED_TRACE(c.code);
        std::map<std::int32_t, int> quadrants;
        std::map<std::int32_t, int> depths;
        for (int i = 0; i < kDraws; ++i) {
            // Stores the code afresh before each draw, so the check on the location at the end of
            // the loop sees only what this draw did to it.
            probe().play("F", c.code, 8);
            std::int32_t quadrant = 0;
            std::int32_t depth = hitShallow;
            probe().parkLocation(c.code, quadrant, depth, false);
            ++quadrants[quadrant];
            ++depths[depth];
            ASSERT_EQ(probe().location(), c.code);  // nothing appended without a home run
        }
        for (const auto& [q, n] : quadrants) {
            ASSERT_TRUE(c.percents.count(q)) << "quadrant " << q;
            EXPECT_NEAR(100.0 * n / kDraws, c.percents.at(q), 3.0) << "quadrant " << q;
        }
        switch (c.depth) {
            case Depth::Shallow: EXPECT_EQ(depths[hitShallow], kDraws); break;
            case Depth::Medium: EXPECT_EQ(depths[hitMed], kDraws); break;
            case Depth::Deep: EXPECT_EQ(depths[hitDeep], kDraws); break;
            case Depth::MediumOrDeep:
                // Medium on a roll above 49 of 1..100.
                EXPECT_EQ(depths[hitMed] + depths[hitDeep], kDraws);
                // Rolls 50 to 100 are medium, which is 51 of the 100 values.
                EXPECT_NEAR(100.0 * depths[hitMed] / kDraws, 51, 3.0);
                break;
        }
        // A ball already deep stays deep on every row.
        for (int i = 0; i < 50; ++i) {
            // Starts deep instead of shallow and runs each row again, including rows whose own
            // depth is shallow.
            std::int32_t quadrant = 0;
            std::int32_t depth = hitDeep;
            probe().parkLocation(c.code, quadrant, depth, false);
            ASSERT_EQ(depth, hitDeep);
        }
    }
}

// These codes have no row in the table, so the fielder decides: 7, 8 and 9 give the middle
// quadrants 2, 5 and 8, and the infielders here give their own number. A "W" at the end makes the
// ball deep; otherwise it becomes shallow, even if it came in medium, unless it was already deep.
TEST_F(BattedBallTest, UnlistedCodesTakeTheFieldersQuadrantWithoutARoll) {
    struct Case {
        const char* code;
        std::int32_t fielder;
        std::int32_t depthIn;
        std::int32_t quadrant;
        std::int32_t depth;
    };
    const Case cases[] = {
        {"5", 5, hitShallow, 5, hitShallow},  {"1", 1, hitMed, 1, hitShallow},
        {"56S", 6, hitMed, 6, hitShallow},    {"7Z", 7, hitShallow, 2, hitShallow},
        {"8W", 8, hitShallow, 5, hitDeep},    {"9ZW", 9, hitMed, 8, hitDeep},
        {"78xd", 7, hitShallow, 2, hitShallow},  // codes compare exactly
        {"8Z", 8, hitDeep, 5, hitDeep},       // a deep ball stays deep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        probe().play("F", c.code, c.fielder);
        std::int32_t quadrant = 0;
        std::int32_t depth = c.depthIn;
        // The home run flag is set on purpose: codes outside the table are not marked with a "D"
        // even then.
        probe().parkLocation(c.code, quadrant, depth, true);
        EXPECT_EQ(quadrant, c.quadrant);
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(probe().location(), c.code);  // nothing appended either
        // The twin has made no roll of its own in this test, so staying in step shows that the
        // model made none either.
        EXPECT_TRUE(inStep());
    }
}

TEST_F(BattedBallTest, ARolledHomeRunMarksItsLocationDeep) {
    // The "D" is added unless the code already ends in one. "7LDF" contains a "D" but ends in "F",
    // so it becomes "7LDFD", while "1" has no row in the table and stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"78", "78D"}, {"9L", "9LD"}, {"7LD", "7LD"}, {"8XD", "8XD"}, {"7LDF", "7LDFD"}, {"1", "1"}};
    for (const auto& [code, reported] : cases) {
        probe().play("F", code, 8);
        std::int32_t quadrant = 0;
        std::int32_t depth = hitDeep;
        probe().parkLocation(code, quadrant, depth, true);
        EXPECT_EQ(probe().location(), reported) << code;
    }
}

// ---- Home runs against the fence ----

enum class Fate { HomeRun, OffTheWall, Caught };

TEST_F(BattedBallTest, RolledHomeRunClearsFenceAndQuarterOfTheWall) {
    // "F_1" lies in quadrant 1 (base 330); a batter without power adds 1: 331.
    struct Case {
        std::int32_t fence, height, wind, mph, temperature, altitude;
        Fate fate;
        std::int32_t distance;
    };
    // A ball at or short of the fence is caught; one past the fence plus a quarter of the wall is
    // a home run; in between it is a double off the wall. With 330 and 8 the limits are 330 and
    // 332, so 332 hits the wall and 333 clears it. With 300 and 124 the upper limit is 300 + 31 =
    // 331, which a ball of 331 does not pass. The temperature rows fit half a foot per degree
    // above 85 or below 65: 89 adds 2 feet and 63 takes 1.
    const Case cases[] = {
        {330, 8, windCalm, 0, 75, 0, Fate::OffTheWall, 331},
        {330, 8, windCalm, 0, 87, 0, Fate::OffTheWall, 332},
        {330, 8, windCalm, 0, 89, 0, Fate::HomeRun, 333},
        {330, 8, windCalm, 0, 63, 0, Fate::Caught, 330},
        {330, 8, windCalm, 0, 0, 0, Fate::Caught, 298},  // 331 - 32.5, halves to even
        {330, 8, windOutToLeft, 2, 75, 0, Fate::HomeRun, 334},
        {330, 8, windOutToCenter, 2, 75, 0, Fate::HomeRun, 333},
        {330, 8, windOutToRight, 1, 75, 0, Fate::OffTheWall, 332},
        {330, 8, windInFromLeft, 1, 75, 0, Fate::Caught, 330},  // 329.5 to even
        {330, 8, windInFromRight, 1, 75, 0, Fate::Caught, 330},
        {330, 8, windSwirling, 20, 75, 0, Fate::OffTheWall, 331},
        {330, 0, windCalm, 0, 75, 0, Fate::HomeRun, 331},
        {300, 124, windCalm, 0, 75, 0, Fate::OffTheWall, 331},
        {330, 8, windCalm, 0, 75, 5280, Fate::HomeRun, 360},
        {360, 0, windCalm, 0, 75, 5280, Fate::Caught, 360},
        {355, 20, windCalm, 0, 75, 5280, Fate::OffTheWall, 360},
    };
    hitsGo(rollHr, "F_1");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fence << "/" << c.height << " wind " << c.wind << "@" << c.mph
                                          << " t" << c.temperature << " alt " << c.altitude);
        park(quad_LF1, c.fence, c.height);
        model_->setWind(c.wind, c.mph);
        model_->Temperature(c.temperature);
        model_->Altitude(c.altitude);
        // Cleared for each case so that a fly distance left by an earlier catch cannot be read as
        // this one's.
        orders_ = {};
        const std::int32_t bits = probe().hit(rollHr, orders_);
        EXPECT_EQ(model_->FenceQuadrant(), quad_LF1);
        // The code names the pitcher's spot, so the ball carries his fielder bit in all three
        // outcomes.
        const std::int32_t ball = simResult_FB | fielderBit(1);
        switch (c.fate) {
            case Fate::HomeRun:
                EXPECT_EQ(bits, ball | simResult_Hit | simResult_HR);
                EXPECT_EQ(model_->HitDistance(), c.distance + 1);  // down the line: at least 1 more
                EXPECT_EQ(model_->SpecialPlay(), 0);
                break;
            case Fate::OffTheWall:
                // The kind asked for was a home run; falling short of the top of the wall turns it
                // into a double and drops the home run bit.
                EXPECT_EQ(bits, ball | simResult_Hit | simResult_2B | simResult_Wall_Ball);
                EXPECT_EQ(model_->SpecialPlay(), 0);
                break;
            case Fate::Caught:
                EXPECT_EQ(bits, ball | simResult_SpecialResult | simResult_PossibleOut);
                EXPECT_EQ(model_->SpecialPlay(), speHRTurnsIntoFly);
                // A caught ball reports no hit distance. Its real distance goes to the at-bat
                // orders, together with the fence it fell short of.
                EXPECT_EQ(model_->HitDistance(), -1);
                EXPECT_EQ(model_->HitDepth(), hitDeep);
                EXPECT_EQ(orders_.FlyDistance, c.distance);
                EXPECT_EQ(orders_.FlyFenceDistance, c.fence);
                break;
        }
    }
}

TEST_F(BattedBallTest, HomeRunDownTheLineIsMeasuredFarther) {
    // Power 10 adds 10 plus a roll of 1 to half the power, here 1..5. Quadrant 8 thus gives
    // 361..365, and quadrant 1 gives 341..345 before the extra for the line, so 342..365 in the
    // end.
    probe().batterHR(10);
    // Quadrant 1 (base 330) gains 1..20 more; "9Z" lies in quadrant 8 (base 350) and does not.
    for (const auto& [code, base, line] : {std::tuple{"F_1", 330, true}, std::tuple{"F_9Z", 350, false}}) {
        hitsGo(rollHr, code);
        for (int i = 0; i < 200; ++i) {
            const std::int32_t bits = probe().hit(rollHr, orders_);
            // The twin follows the model's order: lottery, power, then the line. Neither code has
            // a row in the location table, so no roll is spent on a quadrant.
            twin_.randomInt(1, kScale);  // the hit lottery
            std::int32_t expected = base + 10 + twin_.randomInt(1, 5);
            if (line) expected += twin_.randomInt(1, 20);
            ASSERT_TRUE(bits & simResult_HR) << code;
            ASSERT_EQ(model_->HitDistance(), expected) << code;
        }
    }
}

TEST_F(BattedBallTest, FlyOutPastTheFenceIsAHomeRunWhateverTheWall) {
    // "9F": quadrant 8, shallow, lifted to 315..325 feet; "F" rules out errors.
    outsGo("F_9F", 9);
    // The flies travel 315 to 325 feet, so fences of 314 and 326 are the nearest that all clear
    // and none clears. The wall of 50 would ask for more than 310 + 12.5 feet under the rule for
    // rolled home runs, yet flies of 315 still count: only the fence matters here.
    for (const auto& [fence, height, carries] : {std::tuple{310, 50, true}, std::tuple{314, 0, true},
                                                 std::tuple{326, 0, false}, std::tuple{350, 8, false}}) {
        park(quad_RF2, fence, height);
        for (int i = 0; i < 100; ++i) {
            orders_ = {};
            const std::int32_t bits = probe().out(orders_);
            ASSERT_GE(orders_.FlyDistance, 315);
            ASSERT_LE(orders_.FlyDistance, 325);
            ASSERT_EQ(orders_.FlyFenceDistance, fence);
            // A fly that was lifted to this distance is reported as medium, although its location
            // came out shallow.
            ASSERT_EQ(model_->HitDepth(), hitMed);
            if (carries) {
                ASSERT_EQ(bits, simResult_Hit | simResult_HR | simResult_FB | fielderBit(9) | simResult_SpecialResult);
                ASSERT_EQ(model_->SpecialPlay(), speBallFlyTurnsIntoHR);
                // No extra for the line is added here; the distance reported is the one compared
                // with the fence.
                ASSERT_EQ(model_->HitDistance(), orders_.FlyDistance);
            } else {
                ASSERT_EQ(bits, simResult_FB | fielderBit(9) | simResult_PossibleOut);
                ASSERT_EQ(model_->SpecialPlay(), 0);
            }
        }
    }
}

// ---- Distances ----

TEST_F(BattedBallTest, DistanceFollowsDepthPowerAndLocationLetters) {
    struct Case {
        const char* code;
        std::int32_t fielder;
        std::int32_t batterHR;
        std::int32_t onlyDepth;  // 0: every depth
        std::int32_t lowest, highest;
    };
    // Quadrant 5 (base 340): shallow 272..289, medium 292..323, deep 343..357.
    const Case cases[] = {
        {"8W", 8, 0, 0, 344, 358},         // deep
        {"8DZ", 8, 0, 0, 273, 290},        // shallow
        {"8Z", 8, 0, 0, 315, 325},         // shallow, no depth letters: lifted past 300
        {"8XW", 8, 0, 0, 359, 383},        // deep with "X": 15..25 more
        {"8SW", 8, 0, 0, 294, 333},        // "S" above 300: 25..50 less
        {"8D", 8, 0, hitMed, 293, 324},    // a listed row, medium
        {"8D", 8, 0, hitDeep, 344, 358},   // the same row, deep
        {"8W", 8, 40, 0, 384, 417},        // power 40 adds 40 + 1..20
        {"8W", 8, 5, 0, 349, 364},         // power 5 adds 5 + 1..2 (2.5 to even)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " power " << c.batterHR << " depth " << c.onlyDepth);
        probe().batterHR(c.batterHR);
        // Starting values no distance can reach, so the first ball counted replaces both, and a
        // case in which no ball counts fails.
        std::int32_t lowest = 100000;
        std::int32_t highest = -100000;
        for (int i = 0; i < 4000; ++i) {
            probe().play("F", c.code, c.fielder);
            std::int32_t quadrant = 0;
            std::int32_t depth = hitShallow;
            const std::int32_t d = probe().distance(quadrant, false, depth);
            // "8D" has a row in the table, so it also lands in quadrants 4 and 6 and may be medium
            // or deep. Only balls in quadrant 5 at the wanted depth are measured, because the
            // ranges hold for base 340 alone.
            if (quadrant != quad_CF2 || (c.onlyDepth != 0 && depth != c.onlyDepth)) continue;
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_EQ(highest, c.highest);
    }
}

TEST_F(BattedBallTest, MediumOrDeepRowsAreMediumAboveFortyNine) {
    for (const char* code : {"7LD", "78D", "9D"}) {
        for (int i = 0; i < 2000; ++i) {
            probe().play("F", code, 8);
            std::int32_t quadrant = 0;
            std::int32_t depth = hitShallow;
            probe().parkLocation(code, quadrant, depth, false);
            // The depth is rolled before the quadrant. Swapping these two draws would compare the
            // depth with the wrong roll.
            const std::int32_t r = twin_.randomInt(1, 100);
            twin_.randomInt(1, kScale);  // the quadrant
            ASSERT_EQ(depth, r > 49 ? hitMed : hitDeep) << code << " roll " << r;
        }
    }
}

TEST_F(BattedBallTest, WindCarriesByDirectionAndQuadrant) {
    // Rolled home runs from the fielder's quadrant: distance without wind is
    // the base + 1. A 10 mph wind gives 15 feet in its own third, 10 elsewhere.
    const std::pair<const char*, std::int32_t> balls[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
                                                          {"5", 5}, {"6", 6}, {"9Z", 8}};
    struct Case {
        std::int32_t direction;
        // Slot 0 is a filler, so that the quadrant number can serve as the index.
        std::array<std::int32_t, 10> feet;  // by quadrant
    };
    const Case cases[] = {
        {windInFromLeft, {0, -15, -15, -15, -10, -10, -10, -10, -10, -10}},
        {windInFromCenter, {0, -10, -10, -10, -15, -15, -15, -10, -10, -10}},
        {windInFromRight, {0, -10, -10, -10, -10, -10, -10, -15, -15, -15}},
        {windOutToLeft, {0, 15, 15, 15, 10, 10, 10, 10, 10, 10}},
        {windOutToCenter, {0, 10, 10, 10, 15, 15, 15, 10, 10, 10}},
        {windOutToRight, {0, 10, 10, 10, 10, 10, 10, 15, 15, 15}},
        {windSwirling, {}},
        {windCalm, {}},
    };
    for (const Case& c : cases) {
        for (const auto& [location, quadrant] : balls) {
            // The first digit of the location names the fielder, and his quadrant is where the
            // ball goes: "5" lies in 5, while "9Z" with fielder 9 lies in 8.
            const std::int32_t fielder = location[0] - '0';
            // The same ball without wind is the yardstick. Neither distance contains a varying
            // part, because a batter without power adds exactly 1, so the difference is the wind
            // alone.
            model_->setWind(c.direction, 0);
            probe().play("F", location, fielder);
            std::int32_t q = 0;
            std::int32_t depth = hitDeep;
            const std::int32_t still = probe().distance(q, true, depth);
            model_->setWind(c.direction, 10);
            probe().play("F", location, fielder);
            const std::int32_t windy = probe().distance(q, true, depth);
            ASSERT_EQ(q, quadrant);
            EXPECT_EQ(windy - still, c.feet[static_cast<std::size_t>(quadrant)])
                << "wind " << c.direction << " quadrant " << quadrant;
        }
    }
}

// ---- Errors ----

TEST_F(BattedBallTest, FieldingErrorThresholds) {
    struct Case {
        std::int32_t position;
        double hands, factor;
        double baseAdjPerThousand;
        std::int32_t threshold;
    };
    // Between floor and ceiling the threshold is 900 plus hands times factor: 80 x 0.5 gives 940,
    // and 73 x 0.75 = 54.75 gives 955 after rounding. The corner outfielders' result is scaled up,
    // 960 x 1.025 = 984. Hands of 10 would give 910 but stop at the floor of 925, and a shortstop
    // with hands of 100 stops at 986.
    const Case cases[] = {
        {5, 60, 1, 0, 960},   {7, 60, 1, 0, 984},   {8, 60, 1, 0, 985},     // centre field's floor
        {9, 60, 1, 0, 984},   {4, 10, 1, 0, 925},   {6, 100, 1, 0, 986},    // floor and ceiling
        {3, 80, 0.5, 0, 940}, {2, 73, 0.75, 0, 955}, {1, 62.5, 1, 0, 962},  // 962.5 to even
        {5, 60, 1, 35, 973},  {4, 60, 1, 20, 979},  {7, 60, 1, 10, 994},    // 970 x 1.025
        {8, 100, 1, 0, 997},  {1, 0, 1, 0, 925},    {2, 100, 1, 0, 996},
    };
    constexpr int kRolls = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " hands " << c.hands << " x" << c.factor
                                          << " adj " << c.baseAdjPerThousand);
        simModel().tunables.fieldingErrorBaseAdj = c.baseAdjPerThousand / 1000;
        fielder(c.position, 50, c.hands, c.factor);
        probe().play("G", std::to_string(c.position), c.position);
        // Both the last roll that is no error and the first that is one must have come up, or a
        // threshold off by one would go unnoticed. In 5000 rolls of 1..1000 each value is expected
        // about five times.
        bool sawBelow = false;
        bool sawAt = false;
        for (int i = 0; i < kRolls; ++i) {
            // The model rolls once per call here, and the setup of a case rolls nothing, so the
            // twin stays aligned from case to case.
            const std::int32_t r = twin_.randomInt(1, 1000);
            sawBelow |= r == c.threshold - 1;
            sawAt |= r == c.threshold;
            ASSERT_EQ(probe().fieldingError(c.position), r >= c.threshold) << "roll " << r;
        }
        EXPECT_TRUE(sawBelow || c.threshold == 1);
        EXPECT_TRUE(sawAt);
    }
}

TEST_F(BattedBallTest, NeutralSureHandsAndPlaysThatCannotBeErrors) {
    // Neutral play: hands 60 everywhere, whatever the team says.
    probe().fieldingTeam(team_.get());
    // These are the thresholds for hands of 60 from the test above, reached although a team with
    // its own ratings is in the field.
    for (const auto& [position, threshold] : {std::pair{5, 960}, std::pair{7, 984}}) {
        probe().play("G", "5", position);
        for (int i = 0; i < 3000; ++i) {
            const std::int32_t r = twin_.randomInt(1, 1000);
            ASSERT_EQ(probe().fieldingError(position), r >= threshold);
        }
    }
    // A location with "F", and a position nobody plays: no error and no roll.
    probe().play("G", "6F", 6);
    // The twin is not drawn in this loop nor in the one with the empty team. The check for step at
    // the end depends on that.
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(probe().fieldingError(6));
    TestGameTeam empty;
    model_->NeutralPark(false);
    probe().fieldingTeam(&empty);
    probe().play("G", "6", 6);
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(probe().fieldingError(6));
    EXPECT_TRUE(inStep());
}

TEST_F(BattedBallTest, ThrowingErrorsOnlyOnInfieldGroundBalls) {
    for (std::int32_t position = 1; position <= 6; ++position) {
        probe().play("G", "6", position);
        // Each side of the comparison uses its own generator, so the order in which they are
        // evaluated makes no difference.
        for (int i = 0; i < 300; ++i) ASSERT_EQ(probe().throwingError(position), twin_.randomInt(1, 100) <= 20);
    }
    // An outfielder's ground ball and an infielder's fly, liner or pop-up fail one of the two
    // conditions, and they return before any roll is made.
    for (const auto& [type, position] : {std::pair{"G", 7}, std::pair{"F", 6}, std::pair{"L", 4}, std::pair{"P", 2}}) {
        probe().play(type, "6", position);
        for (int i = 0; i < 20; ++i) ASSERT_FALSE(probe().throwingError(position));
    }
    EXPECT_TRUE(inStep());
    // Rolls 1 to 33 give two bases, the rest one.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(probe().throwingErrorBases(), twin_.randomInt(1, 100) <= 33 ? 2 : 1);
}

// One scripted out after another to a shortstop of range 50, hands 50 at a
// factor of 0.5 (25 and 25): a misplay on 1..12, else an error on 925 and up.
TEST_F(BattedBallTest, GroundOutToAPoorShortstopRollByRoll) {
    outsGo("G_6", 6);
    // The factor applies to range and hands alike. Hands of 25 give 900 + 25 = 925, which is also
    // the floor.
    CPlayerState& ss = fielder(6, 50, 50, 0.5);
    FakeGameSimulator engine;
    // With one out, an error cannot stand for the third one, so the checks after the loop expect
    // no extended inning and no marked runners.
    engine.situation.lOuts = 1;
    int misplays = 0, errors = 0, throwing = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t bits = probe().out(orders_, &engine);
        twin_.randomInt(1, kScale);  // the out code
        twin_.randomInt(1, kScale);  // its fielder
        const std::int32_t ball = simResult_GB | fielderBit(6);
        if (twin_.randomInt(1, 100) <= 12) {  // round((50 - 25) * 0.5) = 12, halves to even
            ++misplays;
            ASSERT_EQ(bits, ball | simResult_Hit | simResult_1B | simResult_SpecialResult);
            ASSERT_EQ(model_->SpecialPlay(), speOutTurnsToHitDueToBadRange);
            // A misplayed grounder ends here: it is a single without a roll for the kind of hit
            // and without an error roll. Drawing anything more for it would put the twin out of
            // step for all later plays.
            continue;
        }
        ASSERT_EQ(model_->SpecialPlay(), 0);
        if (twin_.randomInt(1, 1000) < 925) {
            ASSERT_EQ(bits, ball | simResult_PossibleOut);
            ASSERT_FALSE(model_->ErrorOnPlay());
            ASSERT_EQ(model_->ErrorBases(), 0);
            continue;
        }
        ++errors;
        ASSERT_EQ(bits, ball | simResult_PossibleOut | simResult_Error);
        const bool throwError = twin_.randomInt(1, 100) <= 20;
        // The flag stands for throwing errors only. A fielding error leaves it false and shows in
        // the error bit and in one error base.
        ASSERT_EQ(model_->ErrorOnPlay(), throwError);
        if (throwError) {
            ++throwing;
            ASSERT_EQ(model_->ErrorBases(), twin_.randomInt(1, 100) <= 33 ? 2 : 1);
        } else {
            ASSERT_EQ(model_->ErrorBases(), 1);
        }
    }
    EXPECT_GT(misplays, 0);
    EXPECT_GT(throwing, 0);
    // The player keeps his count over all the plays, while the model's own error fields are
    // cleared before each one.
    EXPECT_EQ(ss.getLong(psd_ErrorsCommitted), errors);
    EXPECT_FALSE(model_->InningExtendedByError());  // one out: the inning goes on as it would
    EXPECT_EQ(engine.runnersMarkedOnError, 0);
}

TEST_F(BattedBallTest, ErrorWithTwoOutsExtendsTheInning) {
    outsGo("G_6", 6);
    fielder(6, 50, 0);  // the floor: 76 errors in 1000
    FakeGameSimulator engine;
    engine.situation.lOuts = 2;
    // Stops at the first error. out() clears the error bases before each play, so a value above 0
    // belongs to the play just made, and the runners can have been marked only once. The 2000 is
    // just an upper limit.
    for (int i = 0; i < 2000 && !(model_->ErrorBases() > 0); ++i) probe().out(orders_, &engine);
    ASSERT_GT(model_->ErrorBases(), 0);
    EXPECT_TRUE(model_->InningExtendedByError());
    EXPECT_EQ(engine.runnersMarkedOnError, 1);
}

TEST_F(BattedBallTest, NeutralPlayChargesNoErrorToAnyone) {
    outsGo("G_6", 6);
    probe().fieldingTeam(team_.get());
    int errors = 0;
    for (int i = 0; i < 3000; ++i) errors += (probe().out(orders_) & simResult_Error) != 0;
    // Rolls 960 to 1000 are 41 values in 1000. The margin is a little over three standard
    // deviations for 3000 plays.
    EXPECT_NEAR(errors / 3000.0, 0.041, 0.012);  // hands 60: 960 and up
    for (CPlayerState* p : team_->Players()) EXPECT_EQ(p->getLong(psd_ErrorsCommitted), 0);
}

TEST_F(BattedBallTest, LocationWithFIsNeverAnErrorNorAMisplay) {
    outsGo("G_6F", 6);
    // Hands of 0 elsewhere put the threshold at the floor of 925, or 76 errors in 1000 plays. The
    // "F" in the location has to rule that out completely.
    fielder(6, 0, 0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(probe().out(orders_), simResult_GB | fielderBit(6) | simResult_PossibleOut);
        ASSERT_EQ(model_->SpecialPlay(), 0);
    }
}

// ---- Special plays ----

TEST_F(BattedBallTest, RangeCatchTakesAwayHits) {
    // Range 80 and hands 70: ((70 + 160) / 3 - 50) / 2 = 13.33 percent.
    hitsGo(roll1B, "L_8");
    fielder(8, 80, 70);
    // A chance of 13.33 means that a roll of 13 is caught and 14 is not. Both must come up for the
    // limit to be tested.
    bool saw13 = false, saw14 = false;
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t bits = probe().hit(roll1B, orders_);
        twin_.randomInt(1, kScale);
        const std::int32_t r = twin_.randomInt(1, 100);
        saw13 |= r == 13;
        saw14 |= r == 14;
        const std::int32_t ball = simResult_FB | fielderBit(8);
        if (r <= 13) {
            // The line drive bit appears when the liner is turned into an out. The same ball kept
            // as a hit carries the fly ball bit alone.
            ASSERT_EQ(bits, ball | simResult_LineDrive | simResult_SpecialResult | simResult_PossibleOut);
            ASSERT_EQ(model_->SpecialPlay(), speGreatDefCatch);
        } else {
            ASSERT_EQ(bits, ball | simResult_Hit | simResult_1B);
            ASSERT_EQ(model_->SpecialPlay(), 0);
        }
    }
    EXPECT_TRUE(saw13 && saw14);

    // Neutral ratings (50 and 50) never reach for a catch and roll nothing.
    model_->NeutralPark(true);
    // The catch is tried only when range and hands together pass 100, and 50 + 50 does not. The
    // hit lottery is then the one roll per play.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(probe().hit(roll1B, orders_), simResult_FB | fielderBit(8) | simResult_Hit | simResult_1B);
        twin_.randomInt(1, kScale);
    }
    EXPECT_TRUE(inStep());
}

TEST_F(BattedBallTest, OutfieldAlignmentChangesHits) {
    struct Case {
        std::int32_t depth;
        const char* code;
        std::int32_t kind;
        std::int32_t becomes;  // 0: caught
    };
    // Playing shallow, a deep fly costs one base more, up to a triple, and a ball hit shallow is
    // caught. Playing deep, a deep fly is caught and a shallow ball is held to a single. A ball of
    // neither sort keeps its kind here because the fielder has range 0, and a normal alignment or
    // an infield grounder changes nothing.
    const Case cases[] = {
        {of_Shallow, "F_78XD", roll1B, roll2B}, {of_Shallow, "F_78XD", roll2B, roll3B},
        {of_Shallow, "F_78XD", roll3B, roll3B}, {of_Shallow, "L_7S", roll1B, 0},
        {of_Shallow, "F_8", roll2B, roll2B},    {of_Deep, "F_78XD", roll1B, 0},
        {of_Deep, "F_89XDW", roll3B, 0},        {of_Deep, "G_7S", roll2B, roll1B},
        {of_Deep, "F_9S", roll3B, roll1B},      {of_Deep, "F_9S", roll1B, roll1B},
        {of_Normal, "F_78XD", roll2B, roll2B},  {of_Shallow, "G_6", roll1B, roll1B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " kind " << c.kind << " depth " << c.depth);
        hitsGo(c.kind, c.code);
        // The third character of the code is the first digit of the location, which names the
        // fielder who takes a hit.
        fielder(c.code[2] - '0', 0, 0);  // no range catch, and no range to stop extra bases
        gameOrders().OutfieldDepth = c.depth;
        const std::int32_t bits = probe().hit(c.kind, orders_);
        if (c.becomes == 0) {
            EXPECT_EQ(model_->SpecialPlay(), speGreatDefCatch);
            EXPECT_TRUE(bits & simResult_PossibleOut);
            EXPECT_FALSE(bits & simResult_Hit);
        } else {
            EXPECT_EQ(model_->SpecialPlay(), 0);
            // The hit bits follow the kinds in order, so a kind sits at the bit numbered one above
            // it. The next check makes sure that no second hit bit is left over from the kind that
            // was asked for.
            EXPECT_TRUE(bits & (1 << (c.becomes + 1)));
            EXPECT_EQ(bits & (simResult_1B | simResult_2B | simResult_3B | simResult_HR), 1 << (c.becomes + 1));
        }
    }
    // Neutral play ignores the alignment.
    model_->NeutralPark(true);
    gameOrders().OutfieldDepth = of_Deep;
    hitsGo(roll1B, "F_78XD");
    EXPECT_TRUE(probe().hit(roll1B, orders_) & simResult_1B);

    // Playing deep, an outfielder of range 50 holds a gapper to a single half the time.
    hitsGo(roll2B, "F_8");
    fielder(8, 50, 0);
    int singles = 0;
    // The deep alignment rolls 1..100 against the range of 50. Hands of 0 keep the sum below 100,
    // so no range catch mixes in.
    for (int i = 0; i < 4000; ++i) singles += (probe().hit(roll2B, orders_) & simResult_1B) != 0;
    EXPECT_NEAR(singles / 4000.0, 0.50, 0.025);
}

// Every roll of a hit to an outfielder under the user's alignment, in order,
// predicted by the twin: the code, the deep alignment's range roll (unless
// the ball is a deep fly or shallow), then the range catch whenever range
// and hands pass 100, even after the alignment made the catch.
TEST_F(BattedBallTest, OutfieldAlignmentRollsInOrder) {
    struct Case {
        std::int32_t depth;
        const char* code;
        std::int32_t kind;
        std::int32_t range, hands;
    };
    const Case cases[] = {
        {of_Deep, "F_78XD", roll1B, 80, 70},    // caught by the alignment, the range catch rolled all the same
        {of_Deep, "F_8", roll1B, 80, 70},       // a single rolls against the range too
        {of_Deep, "F_8", roll2B, 80, 70},       //
        {of_Deep, "F_8", roll1B, 40, 30},       // the alignment's roll only
        {of_Deep, "F_9S", roll3B, 80, 70},      // shallow: held to a single without a roll
        {of_Shallow, "L_7S", roll1B, 80, 70},   // caught by the alignment, then the range catch
        {of_Shallow, "F_78XD", roll2B, 80, 70}, // one base more, then the range catch
        {of_Normal, "F_8", roll2B, 80, 70},     //
    };
    const auto kindBit = [](std::int32_t kind) { return simResult_1B << (kind - roll1B); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " kind " << c.kind << " depth " << c.depth << " range "
                                          << c.range << " hands " << c.hands);
        hitsGo(c.kind, c.code);
        fielder(c.code[2] - '0', c.range, c.hands);
        gameOrders().OutfieldDepth = c.depth;
        const std::string code = c.code;
        const std::string location = code.substr(2);
        // The twin asks the same two helpers about the code, one with the ball type and one
        // without, so it knows in advance which branch rolls.
        const bool deepFly = sim::isDeepFlyLocation(code);
        const bool shallow = sim::isShallowLocation(location);
        // For 80 and 70 this is 13.33. For 40 and 30 it is below 0, but then the sum is 70 and the
        // roll is not made at all.
        const double chance = ((c.hands + 2.0 * c.range) / 3 - 50) * 0.5;
        int caught = 0;
        for (int i = 0; i < 400; ++i) {
            const std::int32_t bits = probe().hit(c.kind, orders_);
            twin_.randomInt(1, kScale);
            std::int32_t kind = c.kind;
            bool catchMade = false;
            if (c.depth == of_Shallow) {
                if (deepFly) {
                    kind = std::min(kind + 1, static_cast<std::int32_t>(roll3B));
                } else if (shallow) {
                    catchMade = true;
                }
            } else if (c.depth == of_Deep) {
                if (deepFly) {
                    catchMade = true;
                } else if ((shallow || twin_.randomInt(1, 100) <= c.range) && kind != roll1B) {
                    kind = roll1B;
                }
            }
            // The sum is tested first, so that no roll is drawn at 100 or less. The roll is made
            // even if the alignment has already caught the ball; a failed one does not undo that
            // catch.
            if (c.range + c.hands > 100 && twin_.randomInt(1, 100) <= chance) catchMade = true;
            caught += catchMade;
            if (catchMade) {
                ASSERT_EQ(model_->SpecialPlay(), speGreatDefCatch) << "play " << i;
                ASSERT_TRUE(bits & simResult_PossibleOut) << "play " << i;
                ASSERT_FALSE(bits & simResult_Hit) << "play " << i;
            } else {
                ASSERT_EQ(model_->SpecialPlay(), 0) << "play " << i;
                ASSERT_EQ(bits & (simResult_1B | simResult_2B | simResult_3B | simResult_HR), kindBit(kind))
                    << "play " << i;
            }
        }
        EXPECT_TRUE(inStep());
        if (!deepFly && c.depth == of_Deep && c.range + c.hands <= 100) {
            EXPECT_EQ(caught, 0);
        }
    }
}

TEST_F(BattedBallTest, DrawnInInfieldLetsGroundBallsThrough) {
    struct Case {
        const char* code;
        std::int32_t position;
        double hands;
        std::int32_t infield;
        double chance;
    };
    // Hands of 50 and 51, and of 70 and 71, lie on either side of a step in the chance. Hands of 0
    // never let a ball through by this rule, nor does the shortstop, a liner, or any infield
    // setting other than drawn in.
    const Case cases[] = {
        {"G_5", 5, 25, if_In, 0.75}, {"G_3", 3, 31, if_In, 0.65}, {"G_4", 4, 50, if_In, 0.65},
        {"G_4", 4, 51, if_In, 0.50}, {"G_5", 5, 70, if_In, 0.50}, {"G_3", 3, 71, if_In, 0.25},
        {"G_5", 5, 0, if_In, 0},     {"G_6", 6, 25, if_In, 0},    {"G_5", 5, 25, if_Normal, 0},
        {"G_5", 5, 25, if_GuardLines, 0}, {"L_5", 5, 25, if_In, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " hands " << c.hands << " infield " << c.infield);
        outsGo(c.code, c.position);
        // Range 100 keeps misplays for lack of range out of the count, so a hit here can come only
        // from the drawn-in infield.
        fielder(c.position, 100, c.hands);
        // The infield depth travels with the at-bat orders, unlike the outfield depth, which is
        // read from the global game orders.
        orders_.InfieldDepth = c.infield;
        int through = 0;
        constexpr int kPlays = 4000;
        for (int i = 0; i < kPlays; ++i) {
            const std::int32_t bits = probe().out(orders_);
            if (model_->SpecialPlay() != speHitDrawnInInfield) continue;
            ++through;
            ASSERT_EQ(bits, simResult_GB | fielderBit(c.position) | simResult_Hit | simResult_1B |
                                simResult_SpecialResult);
        }
        EXPECT_NEAR(static_cast<double>(through) / kPlays, c.chance, 0.025);
    }
    // Neutral play counts hands 50.
    model_->NeutralPark(true);
    outsGo("G_4", 4);
    orders_.InfieldDepth = if_In;
    int through = 0;
    for (int i = 0; i < 4000; ++i) {
        probe().out(orders_);
        through += model_->SpecialPlay() == speHitDrawnInInfield;
    }
    // The same 65 percent as the row above with hands of 50.
    EXPECT_NEAR(through / 4000.0, 0.65, 0.025);
}

TEST_F(BattedBallTest, MisplayedHitKindsByLocation) {
    struct Case {
        const char* location;
        double singles, doubles, triples;
    };
    // An "S" outweighs a "D": "7SD" has the shares of "7S". Of these locations, only the one with
    // an "X" can yield a triple.
    const Case cases[] = {
        {"7S", 0.9, 0.1, 0}, {"7SD", 0.9, 0.1, 0}, {"8D", 0.7, 0.3, 0}, {"78X", 0.5, 0.4, 0.1}, {"9", 0.8, 0.2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        probe().play("F", c.location, 8);
        std::map<std::int32_t, int> kinds;
        for (int i = 0; i < 4000; ++i) ++kinds[probe().misplayedKind()];
        EXPECT_EQ(kinds[roll1B] + kinds[roll2B] + kinds[roll3B], 4000);
        EXPECT_NEAR(kinds[roll1B] / 4000.0, c.singles, 0.025);
        EXPECT_NEAR(kinds[roll2B] / 4000.0, c.doubles, 0.025);
        EXPECT_NEAR(kinds[roll3B] / 4000.0, c.triples, 0.015);
    }
    // An outfielder who cannot get there: range 10, hands 10 misplay
    // round((50 - 10) / 2) = 20 percent, by the kinds above.
    outsGo("F_7S", 7);
    fielder(7, 10, 10);
    int misplays = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t bits = probe().out(orders_);
        // Outs and errors are left aside, and only plays lost for lack of range are counted. At
        // "7S" these become singles or doubles, never triples.
        if (model_->SpecialPlay() != speOutTurnsToHitDueToBadRange) continue;
        ++misplays;
        ASSERT_TRUE(bits & (simResult_1B | simResult_2B));
        ASSERT_FALSE(bits & simResult_PossibleOut);
    }
    EXPECT_NEAR(misplays / 4000.0, 0.20, 0.025);
}

// ---- Bunts ----

TEST_F(BattedBallTest, BuntLocations) {
    // Indexed by a roll of 1..15, so repeats act as weights: "2" comes up 3 times in 15 and "1"
    // once. The order matters as well, since the twin picks the entry by its place.
    const std::array<const char*, 15> kBunts = {"5S", "5S", "56S", "15", "1", "13", "34S", "3S",
                                                "25", "23", "2",  "2",  "2",   "25", "23"};
    for (int i = 0; i < 300; ++i) ASSERT_EQ(probe().bunt(), kBunts[twin_.randomInt(1, 15) - 1]);

    // A bunt for a hit is a ground ball to the fielder of its location.
    gameOrders().BuntForHit = true;
    // The lottery says a fly to centre, but a bunt for a hit replaces both type and location, as
    // the checks below show.
    hitsGo(roll1B, "F_8");
    for (int i = 0; i < 100; ++i) {
        const std::int32_t bits = probe().hit(roll1B, orders_);
        const std::int32_t f = model_->FieldedBy();
        ASSERT_EQ(std::to_string(f), model_->LocationCode().substr(0, 1));
        ASSERT_EQ(model_->BattedBallType(), "G");
        ASSERT_EQ(bits, simResult_GB | fielderBit(f) | simResult_Hit | simResult_1B);
    }

    // An out on one needs fielders for "G_" and the location.
    outsGo("F_8", 8);
    // Only "F_8" has a fielder so far. The bunt turns the ball into "G_" plus its location, and an
    // out without a fielder lottery for that code raises an error.
    EXPECT_THROW(probe().out(orders_), corvane::Error);
    // The ten different locations of the bunt table. All must be entered, because any of them can
    // be drawn in the loop that follows.
    for (const char* b : {"5S", "56S", "15", "1", "13", "34S", "3S", "25", "23", "2"}) {
        tables_->fielderLotteries[std::string("G_") + b] = single(b[0] - '0');
    }
    for (int i = 0; i < 100; ++i) {
        const std::int32_t bits = probe().out(orders_);
        ASSERT_EQ(model_->BattedBallType(), "G");
        ASSERT_TRUE(bits & simResult_GB);
        ASSERT_EQ(std::to_string(model_->FieldedBy()), model_->LocationCode().substr(0, 1));
    }
}

// ---- Ball types and fielder bits ----

TEST_F(BattedBallTest, HitBitsComeFromTheCode) {
    struct Case {
        const char* code;
        std::int32_t fielder;
        std::int32_t ballBits;
    };
    // As hits, liners and pop-ups count simply as fly balls. The fielder is the first digit of the
    // location, so "34S" goes to 3.
    const Case cases[] = {{"G_6", 6, simResult_GB},  {"F_8D", 8, simResult_FB}, {"L_9LD", 9, simResult_FB},
                          {"P_2", 2, simResult_FB},  {"G_34S", 3, simResult_GB}};
    for (const Case& c : cases) {
        hitsGo(roll1B, c.code);
        EXPECT_EQ(probe().hit(roll1B, orders_), c.ballBits | fielderBit(c.fielder) | simResult_Hit | simResult_1B)
            << c.code;
        EXPECT_EQ(model_->FieldedBy(), c.fielder);
        EXPECT_EQ(model_->LocationCode(), std::string(c.code).substr(2));
        EXPECT_EQ(model_->BattedBallType(), std::string(1, c.code[0]));
    }
}

TEST_F(BattedBallTest, OutBitsComeFromTheTypeAndTheFielderDrawn) {
    struct Case {
        const char* code;
        std::int32_t fielder;
        std::int32_t ballBits;
    };
    // An out tells liners and pop-ups apart with bits of their own, and its fielder comes from the
    // lottery, not from the digit in the code. The "F" endings rule out errors, so the bits can be
    // compared exactly.
    const Case cases[] = {{"G_6F", 6, simResult_GB},
                          {"L_6F", 6, simResult_FB | simResult_LineDrive},
                          {"P_5F", 2, simResult_FB | simResult_PopUp},  // the catcher takes it
                          {"F_7F", 7, simResult_FB}};
    for (const Case& c : cases) {
        outsGo(c.code, c.fielder);
        EXPECT_EQ(probe().out(orders_), c.ballBits | fielderBit(c.fielder) | simResult_PossibleOut) << c.code;
        EXPECT_EQ(model_->FieldedBy(), c.fielder);
    }
}

TEST_F(BattedBallTest, HitAndRunKeepsHalfTheOutsOnTheGround) {
    tables_->outLotteries[kSide] = codes({"F_8F", "G_6F"});
    tables_->fielderLotteries["F_8F"] = single(8);
    tables_->fielderLotteries["G_6F"] = single(6);
    tables_->linkFielders();
    // The two codes have equal weight, so half the outs are grounders. With the hit and run on,
    // half of the remaining half joins them: 0.5 + 0.5 x 0.5 = 0.75.
    for (const auto& [hitAndRun, share] : {std::pair{false, 0.5}, std::pair{true, 0.75}}) {
        orders_.HitAndRun = hitAndRun;
        int grounders = 0;
        for (int i = 0; i < 4000; ++i) grounders += (probe().out(orders_) & simResult_GB) != 0;
        EXPECT_NEAR(grounders / 4000.0, share, 0.025) << hitAndRun;
    }
}

TEST_F(BattedBallTest, AModelWithoutAParkRefusesLongFlies) {
    // A second model that gets no park. It still draws from the shared tables, so the code comes
    // up as usual and the failure lies in the missing fence, for a rolled home run and for a long
    // out alike.
    CPlayOutcomeSim bare;
    BattedBallProbe p(bare);
    hitsGo(rollHr, "F_8XD");
    EXPECT_THROW(p.hit(rollHr, orders_), corvane::Error);
    outsGo("F_8XD", 8);
    EXPECT_THROW(p.out(orders_), corvane::Error);
}

TEST_F(BattedBallTest, DepthFromLocation) {
    // A pop-up is shallow whatever its location says. In "7SD" the "D" decides and the ball is
    // deep, the reverse of the misplayed hit kinds, where the "S" wins.
    const std::tuple<const char*, const char*, std::int32_t> cases[] = {
        {"P", "8D", hitShallow}, {"F", "78XD", hitDeep}, {"L", "8", hitMed},
        {"F", "8S", hitShallow}, {"G", "7SD", hitDeep}};
    for (const auto& [type, location, depth] : cases) {
        probe().play(type, location, 8);
        EXPECT_EQ(probe().depthFromLocation(), depth) << type << "_" << location;
    }
}

TEST_F(BattedBallTest, LivePageIsToldWhereTheBallWent) {
    LivePage page;
    model_->setSimHost(&page);
    hitsGo(rollHr, "F_1");
    probe().hit(rollHr, orders_);  // 331 against 330 and a wall of 0
    // With no wall, 331 feet is past the fence of 330 and the ball is a home run. The page is told
    // 332 because a home run down the line gains at least one foot more.
    park(quad_LF1, 330, 0);
    probe().hit(rollHr, orders_);
    // Now the fence lies beyond the 331 feet, so the same roll is caught and the page hears of an
    // out with distance 0.
    park(quad_LF1, 340, 0);
    probe().hit(rollHr, orders_);
    outsGo("G_6F", 6);
    probe().out(orders_);
    ASSERT_EQ(page.told.size(), 4u);
    EXPECT_TRUE(page.told[0].hit);  // off the wall: a double
    EXPECT_EQ(page.told[0].hitType, roll2B);
    EXPECT_TRUE(page.told[1].hit);
    EXPECT_EQ(page.told[1].hitType, rollHr);
    EXPECT_EQ(page.told[1].distance, 332);
    EXPECT_EQ(page.told[1].resultCode, "F");
    EXPECT_FALSE(page.told[2].hit);
    EXPECT_EQ(page.told[2].distance, 0);
    EXPECT_EQ(page.told[3].location, "6F");
    EXPECT_EQ(page.told[3].resultCode, "G_6F");  // outs report the whole code
}
}  // namespace
}  // namespace corvane::sim
