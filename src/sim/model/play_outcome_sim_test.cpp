/*
 * Plays single plate appearances through CPlayOutcomeSim and checks the outcome weights, the drawn
 * outcome, the pitch text and the returned result bits. The fixture loads the lottery tables once.
 * Before each test it reseeds the shared random source, resets the shared tunables and standing
 * orders, and builds new teams and a new model. A test then changes tunables or orders, calls
 * remake() if season limits changed, sets the batter and pitcher lines, and plays. Exact weights
 * are compared with hand-worked numbers, while drawn outcomes are counted over many plays and
 * compared with expected shares. Because that state is global, a loop over cases calls SetUp()
 * itself so that one case does not leak into the next.
 */
#include "sim/model/play_outcome_sim.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "sim/model/ball_park.h"
#include "sim/model/count_tables.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/outcome_tables.h"
#include "sim/model/shipped_model_support.h"
#include "sim/types/tests/game_team_test_support.h"
#include "sim/types/manager_orders.h"

namespace {

namespace sim = corvane::sim;
using sim::CPlayOutcomeSim;
using sim::CRatedPlayer;
using sim::Fixed4;
using sim::tyAtBatOrders;

constexpr std::int32_t kRight = 2;
// The test teams bat their pitcher ninth. The weights test asserts this through the primary
// position, so a changed lineup stops it at once instead of giving puzzling weights.
constexpr std::int32_t kPitcherSlot = 9;

// The numbers are counts per 600 plate appearances, so 95 singles mean 95 / 600, about 15.8%. What
// the six counts leave over is outs in play. Pitcher lines have to pass typPitcher, since the type
// also affects behaviour such as the 3-0 rule.
CRatedPlayer line(std::int32_t singles, std::int32_t doubles, std::int32_t triples, std::int32_t hr, std::int32_t bb,
                  std::int32_t k, sim::PlayerTypes type = sim::PlayerTypes::typBatter) {
    return sim::testing::ratingLine(singles, doubles, triples, hr, bb, k, type);
}

// Every adjustment and era multiplier 1, limits out of the way.
void neutralTunables(sim::EngineTunables& t) {
    const Fixed4 one = Fixed4::fromReal(1);
    // Equal weights make a hit rate the plain mean of the two lines. The weights test raises the
    // pitcher's to 3 to tell the two lines apart.
    t.pitcherAvgWeight = 1;
    t.batterAvgWeight = 1;
    t.adjustHitIntoOut = t.adjustHitIntoOutReal = 1;
    for (Fixed4* f : {&t.adjustBB, &t.adjustK, &t.adjustSingles, &t.adjustDoubles, &t.adjustTriples, &t.adjustHR,
                      &t.pitchAroundAdjustBB, &t.pitchAroundAdjustK, &t.pitchAroundAdjustHitIntoOut, &t.mult_out,
                      &t.mult_singles, &t.mult_doubles, &t.mult_triples, &t.mult_hr, &t.mult_bb, &t.mult_k}) {
        *f = one;
    }
    t.fieldingErrorBaseAdj = 0;
    t.windAdjustment = 1;
    t.altitudeAdjustment = 1;
    for (std::int32_t s = sim::kFirstSeason; s <= sim::kLastSeason; ++s) {
        // A line describes 600 plate appearances, so a limit of 1000 is never reached. The
        // home-run share of 2, twice all hits, cannot be reached either. The kind-of-hit draw
        // still holds home runs to a quarter of the hits, as KindOfHitFollowsTheBattersLine shows.
        t.singleThrottles.set(s, 1000);
        t.doubleThrottles.set(s, 1000);
        t.hrThrottles.set(s, 1000);
        t.hrThrottleMaxPct.set(s, Fixed4::fromReal(2));
    }
}

// Limits the singles, doubles and home runs of a line. There is no such limit for triples. Seasons
// from first to last get the same values, so the result does not depend on which one the model
// reads. Call remake() afterwards, because a model reads its limits when it is made.
void setThrottles(sim::EngineTunables& t, std::int32_t singles, std::int32_t doubles, std::int32_t hr) {
    for (std::int32_t s = sim::kFirstSeason; s <= sim::kLastSeason; ++s) {
        t.singleThrottles.set(s, singles);
        t.doubleThrottles.set(s, doubles);
        t.hrThrottles.set(s, hr);
    }
}

// Makes the season's home-run share cap read as `wanted`.
void setMaxPct(sim::EngineTunables& t, double wanted) {
    const Fixed4 target = Fixed4::fromReal(wanted);
    for (std::int64_t raw = target.raw(); raw < 2 * target.raw() + 2; ++raw) {
        for (std::int32_t s = sim::kFirstSeason; s <= sim::kLastSeason; ++s) {
            t.hrThrottleMaxPct.set(s, Fixed4::fromRaw(raw));
        }
        if (corvane::sim::getHRThrottleMaxPct() == target) return;
    }
    // FAIL only leaves this helper. The caller runs on with the last value tried, so its own
    // weight checks may fail too.
    FAIL() << "no table value gives the cap " << wanted;
}

// A host that records what it is told.
class RecordingHost : public sim::ISimHost {
public:
    // The flag is what isLivePage() answers for the life of the host, which lets one class stand
    // for both a live page and any other host.
    explicit RecordingHost(bool live) : live_(live) {}
    struct PitchCall {
        std::int32_t balls, strikes;
        bool resPitch;
    };
    struct LocationCall {
        bool hit;
        std::int32_t hitType;
        std::string location, resultCode;
        std::int32_t distance;
    };
    std::vector<PitchCall> pitches;
    std::vector<LocationCall> locations;

    void Pitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
               std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch, std::int32_t lTotPitches,
               const std::string& sSeq) override {
        // Only the count and the bResPitch flag carry information in this call; the texts are
        // expected to be empty and the pitch numbers zero. A host must not rely on them.
        EXPECT_TRUE(sPitch.empty() && sAdditionalInfo.empty() && sSeq.empty());
        EXPECT_EQ(lThisPitch, 0);
        EXPECT_EQ(lTotPitches, 0);
        pitches.push_back({lBalls, lStrikes, bResPitch});
    }
    void setHitOrOutLocation(bool bHit, std::int32_t lHitType, const std::string& sLoc,
                             const std::string& sResultCode, std::int32_t lDistance) override {
        locations.push_back({bHit, lHitType, sLoc, sResultCode, lDistance});
    }
    void DefReplacement(const std::string&, const std::string&) override {}
    void statusMessage(const std::string&, std::int32_t) override {}
    bool isLivePage() const override { return live_; }

private:
    bool live_;
};

// The batted-ball lotteries of the shipped reference database are loaded
// once; each test starts from neutral tunables, a fixed seed, blank orders
// and two ready teams.
class OutcomeModelTest : public ::testing::Test {
protected:
    // The load functions take no arguments, so the database has to be in the session before they
    // are called, and the resets have to come before that. Opening it read-only keeps the shipped
    // file unchanged by the tests.
    static void SetUpTestSuite() {
        corvane::core::resetGlobals();
        sim::resetSimModel();
        dao::OpenOptions ro;
        ro.readOnly = true;
        corvane::core::session().tablesDb =
            dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
        corvane::sim::loadPlayOutcomeTables();
        corvane::sim::loadCountTables();
    }
    static void TearDownTestSuite() {
        sim::resetSimModel();
        corvane::core::resetGlobals();
    }

    // Also called by hand inside the case loops, because gtest runs it only once per test.
    // Anything set on the tunables, orders, teams or model before the call is gone after it. The
    // loaded tables are left alone.
    void SetUp() override {
        corvane::core::randomSource().seed(20240607);
        sim::simModel().tunables = sim::EngineTunables{};
        neutralTunables(sim::simModel().tunables);
        sim::gameOrders().blank();
        home = std::make_unique<sim::testing::TestGameTeam>(1, 1, false);
        visitors = std::make_unique<sim::testing::TestGameTeam>(2, 2, false);
        remake();
    }
    // The standing orders are global and outlive the fixture, so an order set by a test is wiped
    // here as well.
    void TearDown() override { sim::gameOrders().blank(); }

    // This is the shared object, not a copy. A multiplier such as mult_k takes effect on the next
    // play of an existing model, while season limits need remake().
    sim::EngineTunables& tunables() { return sim::simModel().tunables; }
    // A new model, reading the season limits as they now stand.
    void remake() {
        // Ratings, host, neutral-park flag and count belong to the old model and go with it, so
        // they have to be set after this call.
        model = std::make_unique<CPlayOutcomeSim>();
        model->BallPark(std::make_shared<sim::CBallPark>(sim::CBallPark::defaultPark()));
    }
    // The visitors bat against the home team.
    std::int32_t play(std::string& pitches, tyAtBatOrders& orders, sim::IGameSimulator* engine = nullptr,
                      std::int32_t sacBunt = 0, std::int32_t steal = 0) {
        // The pitch text goes in and out: it brings the pitches already thrown and, outside
        // neutral play, comes back with the new ones appended. A caller that wants a fresh count
        // has to pass a new string.
        return model->resolvePlateAppearance(engine, pitches, visitors.get(), home.get(), orders, kRight, sacBunt, 1,
                                             steal);
    }
    std::int32_t play() {
        // Starts from an empty count with blank at-bat orders. The standing orders in gameOrders()
        // still apply.
        std::string pitches;
        tyAtBatOrders orders;
        return play(pitches, orders);
    }
    sim::CPlayerState& currentBatter() { return *visitors->currentBatter(); }

    std::unique_ptr<sim::testing::TestGameTeam> home, visitors;
    std::unique_ptr<CPlayOutcomeSim> model;
};

// Checks the weights before any draw matters. They are scaled to ten times a 600-appearance line,
// so walks, strikeouts, hits and outs together make 6000 unless an order or multiplier changes a
// part after the outs were worked out.
TEST_F(OutcomeModelTest, WeightsFollowCountOrdersAndLines) {
    struct Expected {
        double walk, strikeout, single, dbl, triple, homeRun, hit, out;
    };
    struct Case {
        // The set-up gets the at-bat orders, the standing orders, the batter's line and the
        // tunables by reference, so one case can change any mix of them.
        const char* name;
        const char* incoming;
        std::function<void(tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer& batter, sim::EngineTunables&)> setUp;
        bool pitcherBats;
        Expected w;
    };
    const auto none = [](tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer&, sim::EngineTunables&) {};
    // The pitcher's line weighs three times the batter's in the hit weights.
    // Pitcher 90/30/6/18, 60 walks, 120 strikeouts; batter 120/24/3/12, 45, 90.
    const Expected base{550, 1125, 975, 285, 52.5, 165, 1477.5, 2847.5};
    // A count scales only the batter's hits. At 0-2 they fall to 65%, so 120 singles become 78 and
    // the weight is 10 * (270 + 78) / 4 = 870, while strikeouts rise by 5%. With no strikes or at
    // 3-1 a hitter's count lifts his hits and his walks. Hit and run leaves a fifth of the walks,
    // adds a tenth to strikeouts and cuts the hit total to 85%, but the outs are 6000 - 110 -
    // 1237.5 - 1477.5 = 3175, taken from the uncut hits.
    const Case cases[] = {
        {"no count", "", none, false, base},
        {"1-1 changes nothing", "BS", none, false, base},
        {"2-1 changes nothing", "BBS", none, false, base},
        {"an impossible count changes nothing", "BBBBB", none, false, base},
        {"0-2", "LS", none, false, {550, 1181.25, 870, 264, 49.875, 154.5, 1338.375, 2930.375}},
        {"1-2", "BSL", none, false, {550, 1181.25, 885, 267, 50.25, 156, 1358.25, 2910.5}},
        {"2-2", "BSBS", none, false, {550, 1181.25, 915, 273, 51, 159, 1398, 2870.75}},
        {"2-0", "BB", none, false, {587.5, 1125, 1005, 291, 53.25, 168, 1517.25, 2770.25}},
        {"3-0", "BBB", none, false, {587.5, 1125, 1035, 297, 54, 171, 1557, 2730.5}},
        {"3-1", "BBBS", none, false, {587.5, 1125, 1050, 300, 54.375, 172.5, 1576.875, 2710.625}},
        {"hit and run", "",
         [](tyAtBatOrders& o, sim::tyManagerOrders&, CRatedPlayer&, sim::EngineTunables&) { o.HitAndRun = true; },
         false, {110, 1237.5, 975, 285, 52.5, 165, 1255.875, 3175}},
        {"pitch around", "",
         [](tyAtBatOrders& o, sim::tyManagerOrders&, CRatedPlayer&, sim::EngineTunables& t) {
             // These three factors come after the outs are worked out: 2847.5 * 0.8 = 2278. The
             // doubled walks and halved strikeouts therefore do not move the outs, and the weights
             // no longer add up to 6000.
             o.PitchAround = true;
             t.pitchAroundAdjustBB = Fixed4::fromReal(2);
             t.pitchAroundAdjustK = Fixed4::fromReal(0.5);
             t.pitchAroundAdjustHitIntoOut = Fixed4::fromReal(0.8);
         },
         false, {1100, 562.5, 975, 285, 52.5, 165, 1477.5, 2278}},
        {"standing pitch out", "",
         [](tyAtBatOrders&, sim::tyManagerOrders& g, CRatedPlayer&, sim::EngineTunables&) { g.PitchOut = true; },
         false, {660, 1125, 975, 285, 52.5, 165, 1477.5, 2847.5}},
        {"pitch out on the pitch of a steal", "",
         [](tyAtBatOrders&, sim::tyManagerOrders& g, CRatedPlayer&, sim::EngineTunables&) {
             // With PitchOutOnPitch set as well, the standing order gives no extra walks, so the
             // weights stay at the base.
             g.PitchOut = g.PitchOutOnPitch = true;
         },
         false, base},
        {"bunt for a hit", "",
         [](tyAtBatOrders& o, sim::tyManagerOrders& g, CRatedPlayer&, sim::EngineTunables&) {
             // Only singles keep a weight. What doubles, triples and home runs lose goes to the
             // outs: 6000 - 550 - 1125 - 975 = 3350.
             o.BuntForHit = g.BuntForHit = true;
         },
         false, {550, 1125, 975, 0, 0, 0, 975, 3350}},
        {"bunt for a hit against a drawn-in infield", "",
         [](tyAtBatOrders& o, sim::tyManagerOrders& g, CRatedPlayer&, sim::EngineTunables&) {
             // The drawn-in infield halves the bunt singles, 975 to 487.5, and the outs gain the
             // other half. The case after this one shows that the depth alone changes nothing.
             o.BuntForHit = g.BuntForHit = true;
             g.InfieldDepth = sim::if_In;
         },
         false, {550, 1125, 487.5, 0, 0, 0, 487.5, 3837.5}},
        {"drawn-in infield without a bunt", "",
         [](tyAtBatOrders&, sim::tyManagerOrders& g, CRatedPlayer&, sim::EngineTunables&) {
             g.InfieldDepth = sim::if_In;
         },
         false, base},
        {"pitcher at the plate", "", none, true, {550, 1125, 900, 270, 50.625, 157.5, 1378.125, 2946.875}},
        {"era and adjustments", "",
         [](tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer&, sim::EngineTunables& t) {
             // The walk and strikeout factors apply before the outs are taken, unlike the
             // pitch-around ones: 550 * 1.2 * 0.9 = 594 and 1125 * 0.8 * 1.1 = 990. The outs are
             // (6000 - 594 - 990 - 1477.5) * 0.9 * 1.05 = 2776.8825.
             t.adjustBB = Fixed4::fromReal(1.2);
             t.mult_bb = Fixed4::fromReal(0.9);
             t.adjustK = Fixed4::fromReal(0.8);
             t.mult_k = Fixed4::fromReal(1.1);
             t.mult_out = Fixed4::fromReal(1.05);
             t.adjustHitIntoOut = 0.9;
         },
         false, {594, 990, 975, 285, 52.5, 165, 1477.5, 2776.8825}},
        {"season throttles", "",
         [](tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer&, sim::EngineTunables& t) {
             // The limits apply to each line before averaging. The batter's 120 singles become
             // 100, giving 10 * (270 + 100) / 4 = 925. The pitcher's 18 home runs become 15,
             // giving 10 * (45 + 12) / 4 = 142.5.
             setThrottles(t, 100, 1000, 15);
         },
         false, {550, 1125, 925, 285, 52.5, 142.5, 1405, 2920}},
        {"home runs over the season's share become singles", "",
         [](tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer& b, sim::EngineTunables& t) {
             // A fifth of 25 hits allows 5 home runs, and the other 5 turn into singles, so the
             // batter counts as 15/5/0/5. Singles are then 10 * (270 + 15) / 4 = 712.5. The
             // pitcher's 18 of 144 hits stay under the cap.
             b = line(10, 5, 0, 10, 45, 90);
             setMaxPct(t, 0.2);
         },
         false, {550, 1125, 712.5, 237.5, 45, 147.5, 1142.5, 3182.5}},
        {"the surplus is rounded; a missing double counts as one", "",
         [](tyAtBatOrders&, sim::tyManagerOrders&, CRatedPlayer& b, sim::EngineTunables& t) {
             // With the double counted as one there are 21 hits, so 4.2 home runs are allowed. The
             // surplus of 5.8 is added to the singles as 6, making 16, while the home runs stay at
             // 4.2: 10 * (54 + 4.2) / 4 = 145.5.
             b = line(10, 0, 0, 10, 45, 90);
             setMaxPct(t, 0.2);
         },
         false, {550, 1125, 715, 227.5, 45, 145.5, 1133, 3192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order below matters: SetUp() wipes the tunables and teams, the case then changes the
        // tunables, remake() reads the limits, and the ratings go on the model that remake() made.
        SetUp();
        tunables().pitcherAvgWeight = 3;
        tyAtBatOrders orders;
        CRatedPlayer batter = line(120, 24, 3, 12, 45, 90);
        c.setUp(orders, sim::gameOrders(), batter, tunables());
        remake();
        visitors->setBattingOrderPos(c.pitcherBats ? kPitcherSlot : 1);
        ASSERT_EQ(currentBatter().getLong(sim::psd_PrimaryPosition) == 1, c.pitcherBats);
        model->setBatterRatings(batter);
        model->setPitcherRatings(line(90, 30, 6, 18, 60, 120, sim::PlayerTypes::typPitcher));
        std::string pitches = c.incoming;
        play(pitches, orders);
        const sim::OutcomeWeights& w = model->LastWeights();
        constexpr double kTol = 1e-3;
        EXPECT_NEAR(w.walk, c.w.walk, kTol);
        EXPECT_NEAR(w.strikeout, c.w.strikeout, kTol);
        EXPECT_NEAR(w.single, c.w.single, kTol);
        EXPECT_NEAR(w.dbl, c.w.dbl, kTol);
        EXPECT_NEAR(w.triple, c.w.triple, kTol);
        EXPECT_NEAR(w.homeRun, c.w.homeRun, kTol);
        EXPECT_NEAR(w.hit, c.w.hit, kTol);
        EXPECT_NEAR(w.out, c.w.out, kTol);
        // The sum of the two averaging weights, 3 + 1.
        EXPECT_DOUBLE_EQ(w.averaging, 4);
        EXPECT_GE(model->LastOutcome(), sim::roll1B);
        EXPECT_LE(model->LastOutcome(), sim::rollBB);
    }
}

// A model keeps the outcome lotteries of the lines it met: they draw as
// lotteries laid anew, and a tunable, a standing order or a line changed
// since is seen.
TEST_F(OutcomeModelTest, KeptOutcomeLotteriesDrawAsNewAndSeeChanges) {
    const CRatedPlayer pitcher = line(90, 30, 6, 18, 60, 120, sim::PlayerTypes::typPitcher);
    const std::array<CRatedPlayer, 2> batters = {line(120, 24, 3, 12, 45, 90), line(80, 30, 1, 30, 70, 140)};
    auto playAll = [&](bool anew) {
        corvane::core::randomSource().seed(7);
        std::vector<std::int32_t> outcomes;
        for (std::size_t i = 0; i < 200; ++i) {
            if (anew) remake();
            model->setBatterRatings(batters[i % 2]);
            model->setPitcherRatings(pitcher);
            outcomes.push_back(play());
            outcomes.push_back(model->LastOutcome());
        }
        return outcomes;
    };
    EXPECT_EQ(playAll(false), playAll(true));

    remake();
    model->setBatterRatings(batters[0]);
    model->setPitcherRatings(pitcher);
    play();
    const sim::OutcomeWeights first = model->LastWeights();
    // No remake() from here on: the changes have to reach the model that already holds lotteries
    // for these lines.
    tunables().mult_k = Fixed4::fromReal(1.1);
    play();
    EXPECT_NEAR(model->LastWeights().strikeout, first.strikeout * 1.1, 1e-9);
    tunables().mult_k = Fixed4::fromReal(1);
    sim::gameOrders().PitchOut = true;
    play();
    EXPECT_NEAR(model->LastWeights().walk, first.walk * 1.2, 1e-9);
    sim::gameOrders().PitchOut = false;
    CRatedPlayer tired = pitcher;
    // Three more walks add 3 * 10 * 2 / 3 = 20 to the weight, because the pitcher counts for two
    // thirds of it.
    tired.BB += 3;
    model->setPitcherRatings(tired);
    play();
    EXPECT_NEAR(model->LastWeights().walk, first.walk + 20, 1e-9);
    model->setPitcherRatings(pitcher);
    play();
    // Going back to the first line has to give exactly the first weights, hence equality without a
    // tolerance.
    EXPECT_EQ(model->LastWeights().walk, first.walk);
    EXPECT_EQ(model->LastWeights().strikeout, first.strikeout);
}

// With every multiplier at 1, two average lines play to their own rates.
TEST_F(OutcomeModelTest, AverageLinesReproduceTheirRates) {
    const CRatedPlayer avg = line(95, 29, 3, 17, 52, 110);
    CRatedPlayer pitcher = avg;
    pitcher.PlayerType = sim::PlayerTypes::typPitcher;
    // Neutral play is what allows the null teams and null engine passed below, and it keeps the
    // home park out of the rates.
    model->NeutralPark(true);
    model->setBatterRatings(avg);
    model->setPitcherRatings(pitcher);
    constexpr int kPlateAppearances = 1000000;
    // Indexed directly by the outcome code.
    std::array<int, sim::rollLast> drawn{};
    tyAtBatOrders orders;
    for (int i = 0; i < kPlateAppearances; ++i) {
        std::string pitches;
        const std::int32_t bits = model->resolvePlateAppearance(nullptr, pitches, nullptr, nullptr, orders, kRight, 0,
                                                                1, 0);
        const std::int32_t outcome = model->LastOutcome();
        ++drawn[static_cast<std::size_t>(outcome)];
        // Strikeouts and walks are exactly their bit.
        if ((outcome == sim::rollK) != (bits == sim::simResult_K) ||
            (outcome == sim::rollBB) != (bits == sim::simResult_BB)) {
            FAIL() << "outcome " << outcome << " gave bits " << bits;
        }
    }
    const std::array<std::pair<std::int32_t, double>, 7> expected = {{
        {sim::roll1B, 95}, {sim::roll2B, 29}, {sim::roll3B, 3}, {sim::rollHr, 17},
        {sim::rollBB, 52}, {sim::rollK, 110}, {sim::rollOutInPlay, 600 - 95 - 29 - 3 - 17 - 52 - 110},
    }};
    for (const auto& [outcome, per600] : expected) {
        // Shares are in percent, with 0.2 points allowed. A million draws give a standard error of
        // at most 0.05 points, so the margin is about four of them or more.
        EXPECT_NEAR(100.0 * drawn[static_cast<std::size_t>(outcome)] / kPlateAppearances, 100.0 * per600 / 600, 0.2)
            << "outcome " << outcome;
    }
}

// The pitcher's line affects how often a hit falls, but the kind of hit is drawn from the batter's
// line alone, so the expected shares are his limited and adjusted counts over their sum. With
// 60/20/4/10 and the factors of the second case that is 30/20/10/12 of 72.
TEST_F(OutcomeModelTest, KindOfHitFollowsTheBattersLine) {
    struct Case {
        const char* name;
        CRatedPlayer batter;
        std::function<void(sim::EngineTunables&)> setUp;
        std::array<double, 4> shares;  // single, double, triple, home run
    };
    // For the quarter limit, the other kinds make 40 hits: 13 home runs are 13 / 53 = 24.5%, while
    // 14 would be 14 / 54 = 25.9%.
    const Case cases[] = {
        // 40 home runs come down to 13, a quarter at most of 53.
        {"home runs at most a quarter", line(30, 10, 0, 40, 0, 0), [](sim::EngineTunables&) {},
         {30.0 / 53, 10.0 / 53, 0, 13.0 / 53}},
        {"adjustments and era", line(60, 20, 4, 10, 0, 0),
         [](sim::EngineTunables& t) {
             t.adjustSingles = Fixed4::fromReal(0.5);
             t.mult_triples = Fixed4::fromReal(2.5);
             t.adjustHR = Fixed4::fromReal(1.2);
         },
         {30.0 / 72, 20.0 / 72, 10.0 / 72, 12.0 / 72}},
        {"throttles", line(300, 80, 10, 60, 0, 0), [](sim::EngineTunables& t) { setThrottles(t, 100, 40, 30); },
         {100.0 / 180, 40.0 / 180, 10.0 / 180, 30.0 / 180}},
        // The lines met before, under other tunables and limits: the kinds'
        // lotteries kept for the lines follow them.
        {"a line met before, neutral", line(60, 20, 4, 10, 0, 0), [](sim::EngineTunables&) {},
         {60.0 / 94, 20.0 / 94, 4.0 / 94, 10.0 / 94}},
        {"a line met before, other throttles", line(300, 80, 10, 60, 0, 0),
         [](sim::EngineTunables& t) { setThrottles(t, 200, 80, 50); },
         {200.0 / 340, 80.0 / 340, 10.0 / 340, 50.0 / 340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp(tunables());
        remake();
        model->NeutralPark(true);
        model->setBatterRatings(c.batter);
        // A line this rich in hits makes the samples large enough to compare shares. The tightest
        // limits, 100/40/30, still leave (180 + 200) / 2 = 190 hits per 600, about 31,700 of
        // 100,000 plays, which is above the floor asserted below.
        model->setPitcherRatings(line(400, 120, 30, 40, 0, 0, sim::PlayerTypes::typPitcher));
        std::array<double, 4> counts{};
        double hits = 0;
        tyAtBatOrders orders;
        for (int i = 0; i < 100000; ++i) {
            std::string pitches;
            model->resolvePlateAppearance(nullptr, pitches, nullptr, nullptr, orders, kRight, 0, 1, 0);
            const std::int32_t o = model->LastOutcome();
            if (o >= sim::roll1B && o <= sim::rollHr) {
                counts[static_cast<std::size_t>(o - sim::roll1B)] += 1;
                hits += 1;
            }
        }
        ASSERT_GT(hits, 25000);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(counts[k] / hits, c.shares[k], 0.006) << "kind " << k;
    }
}

TEST_F(OutcomeModelTest, BuntForHitOnlySingles) {
    tyAtBatOrders orders;
    orders.BuntForHit = true;
    // The order is given both for the at-bat and as a standing order, as in the weights test.
    sim::gameOrders().BuntForHit = true;
    model->setBatterRatings(line(95, 29, 3, 17, 52, 110));
    model->setPitcherRatings(line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typPitcher));
    int singles = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string pitches;
        const std::int32_t bits = play(pitches, orders);
        const std::int32_t o = model->LastOutcome();
        ASSERT_TRUE(o == sim::roll1B || o == sim::rollOutInPlay || o == sim::rollK || o == sim::rollBB) << o;
        if (o == sim::roll1B) {
            ++singles;
            EXPECT_EQ(model->BattedBallType(), "G") << "a bunt is on the ground";
        }
        EXPECT_EQ(bits & (sim::simResult_2B | sim::simResult_3B | sim::simResult_HR), 0);
    }
    // 95 singles per 600 make about 3,170 in 20,000 plays, so the floor only shows that bunts do
    // succeed.
    EXPECT_GT(singles, 1000);
}

// The whole text of a plate appearance ends on its outcome, whatever had
// been thrown before, and the count of a ball in play is the text's.
TEST_F(OutcomeModelTest, PitchTextEndsOnTheOutcome) {
    model->setBatterRatings(line(95, 29, 3, 17, 80, 150));
    model->setPitcherRatings(line(95, 29, 3, 17, 80, 150, sim::PlayerTypes::typPitcher));
    // Covers an empty text, two strikes, three balls, a full count and fouls alone. Fouls stop at
    // two strikes, so FFF is still 0-2 and the batter is not out.
    const char* incoming[] = {"", "LS", "BBB", "BSB", "BBBSF", "FFF"};
    for (int i = 0; i < 60000; ++i) {
        const std::string before = incoming[i % 6];
        std::string pitches = before;
        tyAtBatOrders orders;
        const std::int32_t bits = play(pitches, orders);
        // Pitches already thrown have to stay as an unchanged prefix; new ones may only be
        // appended.
        ASSERT_EQ(pitches.compare(0, before.size(), before), 0) << before << " -> " << pitches;
        std::int32_t b = 0, s = 0, p = 0;
        corvane::sim::parsePitchCount(pitches, true, b, s, p);
        const std::int32_t o = model->LastOutcome();
        if (o == sim::rollK) {
            ASSERT_EQ(s, 3) << before << " -> " << pitches;
            // Trimming changes nothing only if no pitch follows the third strike. The walk branch
            // checks the same for the fourth ball.
            ASSERT_EQ(CPlayOutcomeSim::trimToThirdStrike(pitches), pitches);
            ASSERT_LE(b, 3);
            ASSERT_EQ(bits, sim::simResult_K);
        } else if (o == sim::rollBB) {
            ASSERT_EQ(b, 4) << before << " -> " << pitches;
            ASSERT_EQ(CPlayOutcomeSim::trimToFourthBall(pitches), pitches);
            ASSERT_LE(s, 2);
            ASSERT_EQ(bits, sim::simResult_BB);
        } else {
            ASSERT_LE(s, 2) << before << " -> " << pitches;
            ASSERT_LE(b, 3) << before << " -> " << pitches;
            ASSERT_EQ(model->Balls(), b) << before << " -> " << pitches;
            ASSERT_EQ(model->Strikes(), s) << before << " -> " << pitches;
        }
    }
}

TEST_F(OutcomeModelTest, StrikeoutsAndWalksLeaveNoBattedBall) {
    auto host = std::make_unique<RecordingHost>(true);
    model->setSimHost(host.get());
    // Only 10 of 600 plate appearances put the ball in play, so nearly all the plays are walks and
    // strikeouts, with a few balls in play between them to leave values that must be cleared.
    model->setBatterRatings(line(1, 1, 0, 1, 300, 290));
    model->setPitcherRatings(line(1, 1, 0, 1, 300, 290, sim::PlayerTypes::typPitcher));
    // A ball in play first, so that the last-play results have values to clear.
    int inPlay = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t bits = play();
        const std::int32_t o = model->LastOutcome();
        if (o == sim::rollK || o == sim::rollBB) {
            ASSERT_EQ(bits, o == sim::rollK ? sim::simResult_K : sim::simResult_BB);
            ASSERT_EQ(model->LocationCode(), "");
            ASSERT_EQ(model->BattedBallType(), "");
            ASSERT_EQ(model->FieldedBy(), 0);
            ASSERT_EQ(model->SpecialPlay(), 0);
            ASSERT_EQ(model->HitDepth(), 0);
            ASSERT_FALSE(model->ErrorOnPlay());
            ASSERT_EQ(model->ErrorBases(), 0);
        } else {
            ++inPlay;
        }
    }
    ASSERT_GT(inPlay, 0);
    // The live page hears of balls in play only.
    EXPECT_EQ(host->pitches.size(), static_cast<std::size_t>(inPlay));
    EXPECT_EQ(host->locations.size(), static_cast<std::size_t>(inPlay));
}

TEST_F(OutcomeModelTest, OnlyALivePageIsToldWhereTheBallWent) {
    // With no walks or strikeouts every plate appearance is a ball in play, so the host must hear
    // exactly one pitch per play.
    model->setBatterRatings(line(95, 29, 3, 17, 0, 0));
    model->setPitcherRatings(line(95, 29, 3, 17, 0, 0, sim::PlayerTypes::typPitcher));
    RecordingHost live(true);
    RecordingHost other(false);

    // The host is passed as a bare pointer, so it has to outlive the plays made while it is set.
    model->setSimHost(&live);
    for (int i = 0; i < 200; ++i) {
        play();
        ASSERT_EQ(live.pitches.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(live.pitches.back().balls, model->Balls());
        EXPECT_EQ(live.pitches.back().strikes, model->Strikes());
        EXPECT_TRUE(live.pitches.back().resPitch);
        EXPECT_EQ(live.locations.back().location, model->LocationCode());
    }
    model->releaseSimHost();
    play();
    EXPECT_EQ(live.pitches.size(), 200u) << "a released host hears nothing";

    model->setSimHost(&other);
    for (int i = 0; i < 50; ++i) play();
    EXPECT_TRUE(other.pitches.empty());
    EXPECT_TRUE(other.locations.empty());
}

TEST_F(OutcomeModelTest, ThreeNothingSwingRule) {
    struct Case {
        const char* name;
        // Contact and power are read from the team's current batter, but the type comes from the
        // line given to the model. The last case therefore uses the 90/80 batter with a pitcher's
        // line and expects no 3-0 swing.
        double contact, power;
        sim::PlayerTypes type;
        double keep;  // share of drawn 3-0 counts that stay
    };
    const Case cases[] = {
        {"contact 20 never swings", 20, 74, sim::PlayerTypes::typBatter, 0},
        {"contact 20 with power", 20, 90, sim::PlayerTypes::typBatter, 0.10},
        {"contact 40", 40, 50, sim::PlayerTypes::typBatter, 0.05},
        {"contact 60 with power", 60, 75, sim::PlayerTypes::typBatter, 0.25},
        {"contact 90 with power", 90, 80, sim::PlayerTypes::typBatter, 0.35},
        {"a pitcher's line never swings", 90, 80, sim::PlayerTypes::typPitcher, 0},
    };
    const auto& counts = corvane::sim::countTables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        currentBatter().setValue(sim::psd_Contact_REAL, c.contact);
        currentBatter().setValue(sim::psd_Power_REAL, c.power);
        model->setBatterRatings(line(95, 29, 3, 17, 0, 0, c.type));
        model->setPitcherRatings(line(95, 29, 3, 17, 0, 0, sim::PlayerTypes::typPitcher));
        constexpr int kPlays = 150000;
        // A double, because it sums probabilities rather than counting events.
        double drawnThreeNothing = 0;  // expected 3-0 draws
        int endedThreeNothing = 0;
        for (int i = 0; i < kPlays; ++i) {
            play();
            const std::int32_t o = model->LastOutcome();
            double total = 0;
            // Twelve counts are possible before a pitch, 0 to 3 balls with 0 to 2 strikes.
            // Dividing the 3-0 chance by their sum gives the chance that this outcome draws 3-0.
            // Added over the plays, it is the number of 3-0 counts to expect before the rule
            // removes any.
            for (std::int32_t n = 1; n <= 12; ++n) total += counts.countChance(o, n);
            drawnThreeNothing += counts.countChance(o, sim::count_3and0) / total;
            if (model->Balls() == 3 && model->Strikes() == 0) ++endedThreeNothing;
        }
        if (c.keep == 0) {
            EXPECT_EQ(endedThreeNothing, 0);
        } else {
            // Plays that ended at 3-0 over the 3-0 counts expected to be drawn give the share that
            // the rule kept.
            EXPECT_NEAR(endedThreeNothing / drawnThreeNothing, c.keep, 0.03);
        }
    }
}

// A ball the pitcher puts in play must come with fewer than three balls. Walks need four, so they
// are exempt, and the final check shows that they still happen.
TEST_F(OutcomeModelTest, PitcherAtThePlateAvoidsThreeBallCounts) {
    visitors->setBattingOrderPos(kPitcherSlot);
    model->setBatterRatings(line(40, 8, 1, 2, 20, 200));
    model->setPitcherRatings(line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typPitcher));
    int walks = 0;
    for (int i = 0; i < 50000; ++i) {
        play();
        const std::int32_t o = model->LastOutcome();
        if (o == sim::rollBB) {
            ++walks;
        } else if (o != sim::rollK) {
            ASSERT_LT(model->Balls(), 3);
        }
    }
    EXPECT_GT(walks, 0);
}

// A sacrifice bunt that is not laid down leaves at least a strike: the same
// plate appearance with and without the code differs by that one pitch.
TEST_F(OutcomeModelTest, FailedSacrificeBuntAddsAStrike) {
    model->setBatterRatings(line(95, 29, 3, 17, 52, 110));
    model->setPitcherRatings(line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typPitcher));
    constexpr std::int32_t kUnableToLayDown = 1;
    int added = 0, fouls = 0;
    for (int i = 1; i <= 30000; ++i) {
        // One ball already thrown keeps the 3-0 rule out of the comparison.
        std::string plain = "B";
        std::string bunted = "B";
        tyAtBatOrders orders;
        // Both runs start from the same seed, so they draw the same outcome and pitches, and any
        // difference comes from the bunt code alone.
        corvane::core::randomSource().seed(i);
        play(plain, orders);
        corvane::core::randomSource().seed(i);
        play(bunted, orders, nullptr, kUnableToLayDown);
        if (CPlayOutcomeSim::hasStrike(plain)) {
            // A text that already holds a strike needs no extra one, so the failed bunt must leave
            // it unchanged.
            ASSERT_EQ(bunted, plain);
            continue;
        }
        ASSERT_EQ(bunted.size(), plain.size() + 1) << plain << " / " << bunted;
        ASSERT_EQ(bunted.compare(0, plain.size(), plain), 0) << plain << " / " << bunted;
        ASSERT_TRUE(bunted.back() == 'F' || bunted.back() == 'S') << bunted;
        ++added;
        if (bunted.back() == 'F') ++fouls;
    }
    ASSERT_GT(added, 3000);
    // About three added strikes in four are fouls, the rest are swings.
    EXPECT_NEAR(static_cast<double>(fouls) / added, 0.75, 0.025);
}

TEST_F(OutcomeModelTest, ErrorWithTwoOutsExtendsTheInning) {
    sim::testing::FakeGameSimulator engine;
    engine.situation.lOuts = 2;
    // Weak hands make errors common.
    for (std::int32_t pos = 1; pos <= 9; ++pos) {
        // A position without a player is skipped.
        if (sim::CPlayerState* p = home->playerAtPosition(pos)) {
            p->setValue(sim::psd_Hands_REAL, 1);
            for (std::int32_t n = 0; n < 9; ++n) {
                // The nine position ratings are consecutive enum values, so they can be reached by
                // offset from the first.
                p->setValue(static_cast<sim::playerStateData>(sim::psd_PosReductionRating1 + n), 1);
            }
        }
    }
    model->setBatterRatings(line(1, 1, 0, 1, 0, 0));
    model->setPitcherRatings(line(1, 1, 0, 1, 0, 0, sim::PlayerTypes::typPitcher));

    // With one out an error changes nothing about the inning.
    engine.situation.lOuts = 1;
    int errors = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string pitches;
        tyAtBatOrders orders;
        if (play(pitches, orders, &engine) & sim::simResult_Error) ++errors;
    }
    // Also guards the loop further down, which runs until an error happens and has no limit of its
    // own: if errors never came up, the test stops here.
    ASSERT_GT(errors, 0);
    EXPECT_FALSE(model->InningExtendedByError());
    EXPECT_EQ(engine.runnersMarkedOnError, 0);

    engine.situation.lOuts = 2;
    std::int32_t bits = 0;
    while (!(bits & sim::simResult_Error)) {
        std::string pitches;
        tyAtBatOrders orders;
        bits = play(pitches, orders, &engine);
        if (!(bits & sim::simResult_Error)) {
            ASSERT_EQ(engine.runnersMarkedOnError, 0);
        }
    }
    // The flag stays set after the plate appearance, and from then on the model marks the runners
    // by itself.
    EXPECT_TRUE(model->InningExtendedByError());
    EXPECT_EQ(engine.runnersMarkedOnError, 2) << "at the error and at the end of its plate appearance";

    // Every later plate appearance of the half-inning marks the runners
    // again, a strikeout too; until the engine clears the flag.
    model->setBatterRatings(line(1, 1, 0, 1, 0, 590));
    model->setPitcherRatings(line(1, 1, 0, 1, 0, 590, sim::PlayerTypes::typPitcher));
    for (int i = 1; i <= 3; ++i) {
        std::string pitches;
        tyAtBatOrders orders;
        play(pitches, orders, &engine);
        // At least, not exactly: a rare ball in play may bring another error and with it a further
        // mark.
        EXPECT_GE(engine.runnersMarkedOnError, 2 + i);
    }
    // The engine clears the flag with the new half-inning: nobody is marked.
    model->InningExtendedByError(false);
    // The outs have to go back as well, since a new error with two outs would set the flag again.
    engine.situation.lOuts = 0;
    const std::int32_t marked = engine.runnersMarkedOnError;
    for (int i = 0; i < 20; ++i) {
        std::string pitches;
        tyAtBatOrders orders;
        play(pitches, orders, &engine);
    }
    EXPECT_EQ(engine.runnersMarkedOnError, marked);
}

TEST_F(OutcomeModelTest, NeutralParkTouchesNoTeamAndKeepsThePitches) {
    model->setBatterRatings(line(95, 29, 3, 17, 52, 110));
    model->setPitcherRatings(line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typPitcher));
    // A game plate appearance sets a count; neutral play leaves it.
    while (model->Balls() == 0 && model->Strikes() == 0) play();
    const std::int32_t balls = model->Balls(), strikes = model->Strikes();

    auto park = std::make_shared<sim::CBallPark>(sim::CBallPark::defaultPark());
    // Centre field at 450 differs from the neutral 410, so a park that was kept would show in the
    // fence check as well as in the pointer check.
    park->FenceDistance(5, 450);
    model->BallPark(park);
    model->NeutralPark(true);
    ASSERT_NE(model->BallPark(), park.get()) << "neutral play replaces the park";
    const std::array<std::int32_t, 9> fences = {330, 350, 375, 390, 410, 390, 375, 350, 330};
    for (std::int32_t q = 1; q <= 9; ++q) {
        EXPECT_EQ(model->BallPark()->FenceDistance(q), fences[q - 1]);
        EXPECT_EQ(model->BallPark()->FenceHeight(q), 8);
    }
    for (const char* given : {"", "BS", "LLB"}) {
        for (int i = 0; i < 2000; ++i) {
            std::string pitches = given;
            tyAtBatOrders orders;
            // Null teams and a null engine show that neutral play uses neither.
            model->resolvePlateAppearance(nullptr, pitches, nullptr, nullptr, orders, kRight, 0, 1, 0);
            ASSERT_EQ(pitches, given);
            ASSERT_EQ(model->Balls(), balls);
            ASSERT_EQ(model->Strikes(), strikes);
        }
    }
    const sim::CBallPark* neutral = model->BallPark();
    model->NeutralPark(false);
    // Turning neutral play off does not bring the earlier park back; a caller who wants it has to
    // set it again.
    EXPECT_EQ(model->BallPark(), neutral) << "leaving neutral play keeps the park";
    EXPECT_FALSE(model->NeutralPark());
}

TEST_F(OutcomeModelTest, ABallInPlayNeedsAPark) {
    // Built directly, because remake() would give it a park. Without walks or strikeouts in the
    // lines the first plate appearance is sure to put the ball in play, so one call is enough.
    CPlayOutcomeSim parkless;
    parkless.setBatterRatings(line(1, 1, 0, 1, 0, 0));
    parkless.setPitcherRatings(line(1, 1, 0, 1, 0, 0, sim::PlayerTypes::typPitcher));
    std::string pitches;
    tyAtBatOrders orders;
    EXPECT_THROW(parkless.resolvePlateAppearance(nullptr, pitches, visitors.get(), home.get(), orders, kRight, 0, 1, 0),
                 corvane::Error);
}

// Needs no fixture, since the function is static and looks only at the bits. When two fielders are
// named the lower number wins, as with 7 and 3 giving 3, and bits that name no fielder give 0.
TEST(PlayOutcomeSim, FielderFromResult) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},
        {sim::simResult_To1, 1},
        {sim::simResult_To7 | sim::simResult_To3 | sim::simResult_Hit, 3},
        {sim::simResult_To9 | sim::simResult_LineDrive, 9},
        {sim::simResult_GB | sim::simResult_PossibleOut, 0},
    };
    for (const auto& [bits, fielder] : cases) EXPECT_EQ(CPlayOutcomeSim::fielderFromResult(bits), fielder) << bits;
}

}  // namespace
