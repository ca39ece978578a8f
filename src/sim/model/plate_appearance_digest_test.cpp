// Every result of many scripted plate appearances, folded into one digest:
// outcomes, batted balls, pitch texts, the last-play properties, the live
// page's messages and the random source afterwards. The model's speed work
// must leave each draw and its order as they are; any change in what a
// plate appearance computes changes the digest, and so does retuning the
// shipped engine settings it plays with (then the digest is taken anew).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "core/app_context.h"
#include "core/random2.h"
#include "platform/dao/tests/digest_test_support.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/shipped_model_support.h"
#include "sim/model/weather.h"
#include "sim/types/tests/game_team_test_support.h"
#include "sim/types/manager_orders.h"

namespace {

namespace sim = corvane::sim;
using sim::CRatedPlayer;

using dao::testing::Digest;

// The live page's side of the plate appearance.
class DigestingHost : public sim::ISimHost {
public:
    // Keeps a reference, so the digest has to outlive the host.
    explicit DigestingHost(Digest& d) : d_(d) {}
    void Pitch(const std::string&, const std::string&, std::int32_t balls, std::int32_t strikes, bool resPitch,
               std::int32_t, std::int32_t, const std::string&) override {
        // The cast to int64 settles which overload of add is taken, for the flags as well as the
        // numbers.
        d_.add(std::int64_t{balls});
        d_.add(std::int64_t{strikes});
        d_.add(std::int64_t{resPitch});
    }
    void setHitOrOutLocation(bool hit, std::int32_t hitType, const std::string& location,
                             const std::string& resultCode, std::int32_t distance) override {
        d_.add(std::int64_t{hit});
        d_.add(std::int64_t{hitType});
        d_.add(location);
        d_.add(resultCode);
        d_.add(std::int64_t{distance});
    }
    // Replacements and status messages stay out of the digest; folding them in could change its
    // value.
    void DefReplacement(const std::string&, const std::string&) override {}
    void statusMessage(const std::string&, std::int32_t) override {}
    // setSimHost asks this once and keeps the answer. With false, notifyLivePage would return
    // early and no message would reach the digest.
    bool isLivePage() const override { return true; }

private:
    Digest& d_;
};

CRatedPlayer line(std::int32_t singles, std::int32_t doubles, std::int32_t triples, std::int32_t hr, std::int32_t bb,
                  std::int32_t k, sim::PlayerTypes type) {
    return sim::testing::ratingLine(singles, doubles, triples, hr, bb, k, type);
}

// Batters from the pitcher at the plate to the slugger whose home runs pass
// the season's share, and one without hits; pitchers from poor to ace.
const CRatedPlayer kBatters[] = {
    line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typBatter),
    line(120, 35, 8, 5, 40, 60, sim::PlayerTypes::typBatter),
    line(70, 30, 1, 48, 90, 170, sim::PlayerTypes::typBatter),
    line(60, 10, 0, 60, 70, 150, sim::PlayerTypes::typBatter),
    line(40, 6, 0, 1, 12, 220, sim::PlayerTypes::typPitcher),
    line(0, 0, 0, 0, 30, 200, sim::PlayerTypes::typBatter),
    line(150, 45, 12, 30, 100, 40, sim::PlayerTypes::typBatter),
};
const CRatedPlayer kPitchers[] = {
    line(95, 29, 3, 17, 52, 110, sim::PlayerTypes::typPitcher),
    line(80, 22, 2, 12, 35, 180, sim::PlayerTypes::typPitcher),
    line(115, 36, 4, 25, 75, 70, sim::PlayerTypes::typPitcher),
};
// BBBBB has too many balls, so its code is 0 and drawOutcome weighs it as if no count had been
// reached. The script picks by index from this array and its neighbours, so adding, removing or
// reordering an entry changes the digest.
const char* const kIncoming[] = {"B", "S", "F", "BS", "LS", "BB", "BBB", "BBS", "BSL", "BBBS", "BFF", "LSFF",
                                 "BBBLS", "BBSF", "W", "BP2", "BBBBB"};
const sim::windDir kWinds[] = {sim::windInFromLeft, sim::windInFromCenter, sim::windInFromRight,
                               sim::windOutToLeft,  sim::windOutToCenter,  sim::windOutToRight,
                               sim::windSwirling,   sim::windCalm};

class PlateAppearanceDigest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::core::resetGlobals();
        sim::resetSimModel();
        sim::testing::loadShippedModel(CORVANE_TEST_APP_DIR, 2004);
        // Seeded last, so the draws start from a known state whatever the loading did.
        corvane::core::randomSource().seed(19970401);
    }
    void TearDown() override {
        // The test writes to the shared standing orders, which would otherwise reach the next test
        // in the process.
        sim::gameOrders().blank();
        sim::resetSimModel();
        corvane::core::resetGlobals();
    }
};

TEST_F(PlateAppearanceDigest, ScriptedPlateAppearancesKeepTheirResults) {
    // The script has its own generator: the model's draws are the only ones
    // taken from the program's source.
    std::mt19937 script(4242);
    // The output of std::mt19937 is fixed by the standard while that of the library's
    // distributions is not, hence the plain remainder. Each call takes one number, so an added,
    // dropped or moved call shifts the whole script after it.
    const auto chance = [&script](std::uint32_t percent) { return script() % 100 < percent; };
    const auto pick = [&script](std::size_t n) { return static_cast<std::size_t>(script() % n); };

    auto home = std::make_unique<sim::testing::TestGameTeam>(1, 1, false);
    auto visitors = std::make_unique<sim::testing::TestGameTeam>(2, 2, false);
    // Fielders from poor to superb, some out of position; batters of every
    // contact and power for the 3-0 rule.
    for (sim::CPlayerState* p : home->Players()) {
        p->setValue(sim::psd_Range_REAL, 15 + static_cast<std::int32_t>(pick(85)));
        // Hands run from 15.5 to 99.5, always halfway between whole numbers, so any rounding to a
        // whole number meets its tie case.
        p->setValue(sim::psd_Hands_REAL, 15.5 + static_cast<double>(pick(85)));
        for (std::int32_t pos = 0; pos < 9; ++pos) {
            // The nine position ratings are reached by offset from the first, so their enum values
            // have to stay consecutive. The factors run from 0.70 to 1.00.
            p->setValue(static_cast<sim::playerStateData>(sim::psd_PosReductionRating1 + pos),
                        0.7 + 0.01 * static_cast<double>(pick(31)));
        }
    }
    for (sim::CPlayerState* p : visitors->Players()) {
        // Values of 10 to 99 reach each step of threeNothingSwingChance: contact 85 with power 80
        // gives 25 + 10 = 35 percent, contact 20 with power 50 gives 0.
        p->setValue(sim::psd_Contact_REAL, 10 + static_cast<std::int32_t>(pick(90)));
        p->setValue(sim::psd_Power_REAL, 10 + static_cast<std::int32_t>(pick(90)));
    }

    Digest digest;
    DigestingHost host(digest);
    sim::testing::FakeGameSimulator engine;
    sim::CPlayOutcomeSim model;
    // The model stores the bare pointer. The host is declared before the model and so is destroyed
    // after it.
    model.setSimHost(&host);

    constexpr int kPlateAppearances = 60000;
    constexpr int kPerGame = 70;
    bool neutral = false;
    std::int64_t hits = 0, homeRuns = 0, strikeouts = 0, walks = 0, errors = 0, specials = 0;
    for (int n = 0; n < kPlateAppearances; ++n) {
        if (n % kPerGame == 0) {
            // A new game: a park of its own and its weather; one in ten is
            // spring training in the neutral park.
            neutral = chance(10);
            if (neutral) {
                // Installs the default park and sets the flag that skips building pitches.
                // Switching the flag off leaves the park in place, so the other branch has to
                // supply its own.
                model.NeutralPark(true);
            } else {
                model.NeutralPark(false);
                auto park = std::make_shared<sim::CBallPark>(sim::CBallPark::defaultPark());
                for (std::int32_t q = 1; q <= 9; ++q) {
                    // Moves each fence by -25 to +25 from its default distance.
                    park->FenceDistance(q, park->FenceDistance(q) - 25 + static_cast<std::int32_t>(pick(51)));
                    park->FenceHeight(q, 3 + static_cast<std::int32_t>(pick(35)));
                }
                model.BallPark(park);
                model.setWind(kWinds[pick(std::size(kWinds))], static_cast<std::int32_t>(pick(25)));
                model.Temperature(40 + static_cast<std::int32_t>(pick(65)));
                model.Altitude(static_cast<std::int32_t>(pick(6000)));
            }
        }
        // The flag stays set once an error with two outs has raised it, since
        // resolvePlateAppearance does not clear it. Clearing it at intervals lets the script see
        // appearances with and without it.
        if (n % 6 == 0) model.InningExtendedByError(false);

        const CRatedPlayer& batter = kBatters[pick(std::size(kBatters))];
        model.setBatterRatings(batter);
        model.setPitcherRatings(kPitchers[pick(std::size(kPitchers))]);
        // The batter's record moves on separately from the rating line picked above. The record
        // decides whether a pitcher is batting and gives contact and power; the line gives the
        // rates.
        visitors->nextBatter();
        engine.situation.lOuts = static_cast<std::int32_t>(pick(3));

        sim::tyAtBatOrders orders;
        // A reference to the shared orders, which the model reads beside the ones passed in. They
        // are blanked each time so that no order carries over from the previous batter.
        sim::tyManagerOrders& standing = sim::gameOrders();
        standing.blank();
        orders.HitAndRun = chance(8);
        orders.PitchAround = chance(5);
        orders.BuntForHit = standing.BuntForHit = chance(4);
        if (chance(10)) orders.InfieldDepth = standing.InfieldDepth = sim::if_In;
        // The second chance is drawn only when the first fails, so deep comes up in about 9
        // percent of cases and normal in 81.
        standing.OutfieldDepth = chance(10) ? sim::of_Shallow : chance(10) ? sim::of_Deep : sim::of_Normal;
        orders.PitchOut = standing.PitchOut = chance(5);
        // The two forms act differently: on the steal's pitch the model avoids three-ball counts,
        // otherwise it raises the walk weight by 1.2.
        standing.PitchOutOnPitch = standing.PitchOut && chance(50);

        std::string pitches = !neutral && chance(30) ? kIncoming[pick(std::size(kIncoming))] : "";
        // Code 1 is a bunt not laid down, which adds a foul or a miss to a pitch text without a
        // strike.
        const std::int32_t sacBunt = chance(3) ? 1 : 0;
        const std::int32_t steal = chance(5) ? 1 : 0;
        const std::int32_t side = chance(40) ? 1 : 2;
        // The neutral call passes no engine and no teams. The pitch text stays empty there, as the
        // model builds no sequence in a neutral park.
        const std::int32_t bits =
            neutral ? model.resolvePlateAppearance(nullptr, pitches, nullptr, nullptr, orders, side, 0, 1, 0)
                    : model.resolvePlateAppearance(&engine, pitches, visitors.get(), home.get(), orders, side, sacBunt,
                                                   1, steal);
        digest.add(std::int64_t{bits});
        digest.add(std::int64_t{model.LastOutcome()});
        // Passed by reference, so this is now the joined and trimmed text and no longer the
        // incoming one.
        digest.add(pitches);
        digest.add(model.LocationCode());
        digest.add(model.BattedBallType());
        for (std::int32_t v : {model.FieldedBy(), model.HitDepth(), model.HitDistance(), model.SpecialPlay(),
                               model.ErrorBases(), model.Balls(), model.Strikes(), model.FenceQuadrant(),
                               orders.FlyDistance, orders.FlyFenceDistance, engine.runnersMarkedOnError}) {
            digest.add(std::int64_t{v});
        }
        digest.add(std::int64_t{model.ErrorOnPlay()});
        digest.add(std::int64_t{model.InningExtendedByError()});
        // When drawOutcome finds a kept lottery it restores the weights stored with it, so this
        // also checks that a found lottery reports what a newly laid one would.
        const sim::OutcomeWeights& w = model.LastWeights();
        for (double v : {w.walk, w.strikeout, w.single, w.dbl, w.triple, w.homeRun, w.hit, w.out, w.averaging}) {
            digest.add(v);
        }

        // The engine's own sequences: before a wild pitch, before a sacrifice.
        if (!neutral && n % 9 == 0) {
            const bool sacrifice = chance(50);
            // These calls draw from the program's source too, so they shift the appearances that
            // follow. They also replace the model's count, which is why it is added again.
            digest.add(model.buildPitchSequence(sim::rollOutInPlay, orders, sacrifice, true, steal));
            digest.add(std::int64_t{model.Balls()});
            digest.add(std::int64_t{model.Strikes()});
        }

        // The tallies stay out of the digest; they serve the checks and the failure message at the
        // end.
        hits += (bits & sim::simResult_Hit) != 0;
        homeRuns += (bits & sim::simResult_HR) != 0;
        strikeouts += (bits & sim::simResult_K) != 0;
        walks += (bits & sim::simResult_BB) != 0;
        errors += (bits & sim::simResult_Error) != 0;
        specials += model.SpecialPlay() != 0;
    }
    for (const sim::CPlayerState* p : home->Players()) digest.add(std::int64_t{p->getLong(sim::psd_ErrorsCommitted)});
    // One last draw shows where the source stands, so an extra or missing draw is noticed even if
    // no result above changed.
    digest.add(std::int64_t{corvane::core::randomSource().randomInt(1, 1000000000)});
    model.releaseSimHost();

    // The script reaches every kind of play.
    EXPECT_GT(homeRuns, 500);
    EXPECT_GT(errors, 200);
    EXPECT_GT(specials, 1000);
    // The tallies in the message hint at which kind of play moved when the value differs.
    EXPECT_EQ(digest.value(), 819004257411678511u) << "hits " << hits << ", home runs " << homeRuns << ", strikeouts " << strikeouts
                                  << ", walks " << walks << ", errors " << errors << ", special plays " << specials;
}

}  // namespace
