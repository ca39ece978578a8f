// Batch generation: new fictional players written to the association with
// their split lines, career ages, college, service years, an occasional
// nickname and a face photo, after the age-keyed influences and the era's
// strikeout and home-run levels are applied.
#include <array>
#include <functional>
#include <string>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "league/name_generator.h"
#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "league/pool_services.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "players/player_ager.h"
#include "players/player_gen.h"
#include "records/formatting.h"
#include "records/pictures.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"

namespace corvane::league {

namespace {

using corvane::Variant;
using records::CPlayer;

// Influence tables 1 to 14, in the order their factors are looked up.
enum Influence : int {
    infPower = 1,
    infContact,
    infEye,
    infSpeed,
    infHands,
    infRange,
    infArm,
    infPotentialHitters,
    infStuff,
    infControl,
    infVelocity,
    infEndurance,
    infPotentialPitchers,
    infDurability,
};
constexpr const char* kInfluenceNodes[pool::kInfluenceTables + 1] = {
    "",
    "INFLUENCE_POWER",
    "INFLUENCE_CONTACT",
    "INFLUENCE_EYE",
    "INFLUENCE_SPEED",
    "INFLUENCE_HANDS",
    "INFLUENCE_RANGE",
    "INFLUENCE_ARM",
    "INFLUENCE_POTENTIAL_HITTERS",
    "INFLUENCE_STUFF",
    "INFLUENCE_CONTROL",
    "INFLUENCE_VELOCITY",
    "INFLUENCE_ENDURANCE",
    "INFLUENCE_POTENTIAL_PITCHERS",
    "INFLUENCE_DURABILITY",
};
constexpr const char* kCollegeNodes = "//COLLEGES/COLLEGE";
constexpr const char* kVeteranTag = "VETERAN_STATUS";
constexpr const char* kAgeAdjustTag = "AGE_ADJUST";
constexpr const char* kNoCollege = "None";
constexpr std::int32_t kLinePlateAppearances = 600;
constexpr std::int32_t kProgressEvery = 100;
constexpr std::int32_t kNicknameChance = 3;
// A college for four in five players of 21 or more, one in four younger.
constexpr std::int32_t kCollegeAge = 21;
constexpr std::int32_t kCollegeChanceGrown = 80;
constexpr std::int32_t kCollegeChanceYoung = 25;
constexpr std::int32_t kOldestCareerAge = 99;
// The era's home runs are held to this range.
constexpr double kEraHRLowest = 0.75;
constexpr double kEraHRHighest = 1;
// Fixed factors of the batch writer; the generation tables are made with
// them taken out (tools/data/make_player_generation.py).
constexpr double kHitterSingles = 0.88;
constexpr double kHitterDoubles = 0.82;
constexpr double kHitterTriples = 0.9;
constexpr double kHitterHomeRuns = 0.7;
constexpr double kHitterWalks = 0.93;
constexpr double kStrikeouts = 0.8;
constexpr double kPitcherWalks = 0.87;

std::string influenceTag(int n) { return std::string("PLAYER_GENERATION/ADJUSTMENTS/") + kInfluenceNodes[n]; }

// Strikeouts of the association's year against the era the tables stand
// for; a negative year leaves them as written.
double eraStrikeoutFactor(std::int32_t year) {
    if (year < 0) return 1;
    if (year <= 1916) return 0.85;
    if (year <= 1946) return 0.55;
    if (year <= 1961) return 0.85;
    if (year <= 1969) return 1;
    if (year <= 1985) return 0.85;
    return 1;
}

// First letter of each word upper case; a word written all in capitals has
// the rest lowered. Other letters stay as the name table writes them
// (McCarthy, DeJesus, O'Neill).
std::string properCase(const std::string& name) {
    std::string out = name;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find(' ', start);
        if (end == std::string::npos) end = out.size();
        bool hasLower = false;
        for (std::size_t i = start; i < end; ++i) hasLower |= out[i] >= 'a' && out[i] <= 'z';
        for (std::size_t i = start; i < end; ++i) {
            if (i == start) {
                out[i] = corvane::upperAsciiChar(out[i]);
            } else if (!hasLower) {
                out[i] = corvane::lowerAsciiChar(out[i]);
            }
        }
        start = end + 1;
    }
    return out;
}

// The one-player generator's services: unique names from the batch's
// name generator, regions from the region draw.
class BatchServices : public players::IPlayerGenServices {
public:
    BatchServices(CNameGenerator& names, std::function<std::int32_t()> regions)
        : names_(names), regions_(std::move(regions)) {}
    void generateUniqueName(std::int32_t kind, std::string& firstName, std::string& lastName) override {
        names_.generateUniqueName(kind, firstName, lastName);
    }
    std::int32_t getRandomRegionID() override { return regions_(); }

private:
    CNameGenerator& names_;
    std::function<std::int32_t()> regions_;
};

// Ordinals of the columns written, found once per batch.
struct PlayerColumns {
    explicit PlayerColumns(dao::Recordset& rs) {
        auto at = [&](const char* name) { return rs.ordinalOf(name); };
        amateur = at("Amateur"), lastName = at("LastName"), firstName = at("FirstName");
        peakAge = at("PeakAge"), declineAge = at("DeclineAge"), cliffAge = at("CliffAge");
        nickName = at("NickName"), ht = at("ht"), wt = at("Wt"), homeRegion = at("HomeRegion");
        bats = at("Bats"), throws_ = at("Throws"), age = at("Age"), college = at("College");
        veteran = at("Veteran"), mlYears = at("mlYears"), yrs = at("YRS"), scrub = at("SpareField2");
        category = at("Category"), pitches = at("Pitches"), availPitches = at("AvailPitches");
        holdRating = at("HoldRating"), arm = at("arm"), range = at("range"), durability = at("Durability");
        hands = at("Hands"), speed = at("speed"), primaryPos = at("PrimaryPos"), secondaryPos = at("SecondaryPos");
        improvementSeed = at("ImprovementSeed"), pitcherClass = at("PitcherClass"), greed = at("Greed");
        rest = at("Rest"), playerPicID = at("PlayerPicID"), playerID = at("PlayerID");
        for (int pos = 1; pos <= CPlayer::kPositions; ++pos) {
            posReduction[pos] = at(("Pos" + std::to_string(pos) + "Reduction").c_str());
        }
    }
    int amateur, lastName, firstName, peakAge, declineAge, cliffAge, nickName, ht, wt, homeRegion, bats, throws_,
        age, college, veteran, mlYears, yrs, scrub, category, pitches, availPitches, holdRating, arm, range,
        durability, hands, speed, primaryPos, secondaryPos, improvementSeed, pitcherClass, greed, rest, playerPicID,
        playerID;
    std::array<int, CPlayer::kPositions + 1> posReduction{};
};

struct SplitColumns {
    explicit SplitColumns(dao::Recordset& rs) {
        auto at = [&](const char* name) { return rs.ordinalOf(name); };
        playerID = at("PlayerID"), type = at("Type"), split = at("Split"), pa = at("PA"), hits = at("Hits");
        doubles = at("Doubles"), triples = at("Triples"), hr = at("hr"), bb = at("BB"), k = at("K"), sh = at("SH");
        sf = at("SF");
    }
    int playerID, type, split, pa, hits, doubles, triples, hr, bb, k, sh, sf;
};

}  // namespace

void CPlayerPool::generatePlayers(std::int32_t lNumToGen, const std::string& sAgeRoll, std::int32_t lScrubLevel,
                                       bool bAmateur, core::IProgessInfo* oMsg, bool /*bForceVeteran*/,
                                       std::int32_t lForcePos) {
    // The era of the association's year.
    sim::loadEraAdjustments();
    const double eraHR =
        pool::fourPlaces(records::clampDouble(sim::tunables().mult_hr.toReal(), kEraHRLowest, kEraHRHighest));
    // Nothing to make.
    if (lNumToGen < 1) return;

    // The photo source, the influence tables and the lotteries
    // of this generator; every setting they need must be there.
    PoolState& st = pool();
    pool::RequiredSettings required;
    for (int n = 1; n <= pool::kInfluenceTables; ++n) {
        st.influence[n] = pool::rangeTable(influenceTag(n));
        required.table(*st.influence[n]);
    }
    if (!st.veteranStatus) st.veteranStatus = pool::rangeTable(kVeteranTag);
    required.table(*st.veteranStatus);
    if (!st.colleges) {
        st.colleges = std::make_unique<core::CSimulator>();
        st.colleges->setMode(core::CSimulator::kUnitTable);
        if (const auto& doc = core::settings().engineSettings) {
            for (const auto& node : doc->selectNodes(kCollegeNodes)) {
                const auto weight = node.attribute("weight");
                st.colleges->addItem(pool::settingsNumber(Variant(weight.value_or("")), "//COLLEGES/COLLEGE@weight"),
                                     Variant(node.text()));
            }
        }
    }
    if (st.colleges->itemCount() == 0) required.missing(kCollegeNodes);
    const auto& regions = poolServices().randomRegionID;
    if (!regions) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "Players cannot be generated: no region draw is set.");
    }
    required.check();
    auto influence = [&](int n, std::int32_t age) {
        return pool::settingsNumber(st.influence[n]->LookupValue(age), "//" + influenceTag(n));
    };

    core::setWaitCursor(true);

    // The tables every player is written through.
    dao::Transaction transaction(pool::database());
    dao::Database& db = pool::database();
    auto players = db.OpenRecordset("Player", dao::dbOpenTable);
    auto splits = db.OpenRecordset("SplitControlStats", dao::dbOpenTable);
    const PlayerColumns pc(*players);
    const SplitColumns sc(*splits);
    players::CPlayerGen playerGen;
    CNameGenerator names;
    st.nicknames = pool::referenceTables().OpenRecordset("Nicknames", dao::dbOpenTable, dao::dbReadOnly);
    st.nicknameCount = pool::countRows(*st.nicknames);
    if (st.nicknameCount < 2) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The table Nicknames of tables.dat needs two rows.");
    }
    players::CPlayerAger ager;
    ager.loadAgingRangeTables();
    BatchServices services(names, regions);

    auto& world = core::worldInfo();
    const bool firstSeason = world.getLong(core::winNumSeasonsCompleted) == 0;
    const double eraK = eraStrikeoutFactor(world.getLong(core::winCurrentYear));
    const bool fictional = usesFictionalPlayers();
    const auto& facePicture = poolServices().facePicture;

    for (std::int32_t i = 0; i < lNumToGen; ++i) {
        // One new player.
        const CPlayer p = playerGen.generatePlayer(services, sAgeRoll, lForcePos, lScrubLevel);
        const std::int32_t age = p.Age();
        const bool pitcher = p.PrimaryPos() == records::posP;

        // The Player row, in the writing order of its columns.
        players->AddNew();
        players->setValue(pc.amateur, Variant(bAmateur));
        const std::string lastName = properCase(p.LastName());
        const std::string firstName = properCase(p.FirstName());
        players->setValue(pc.lastName, Variant(lastName));
        players->setValue(pc.firstName, Variant(firstName));
        const std::int32_t peak = ager.rollPeakAge();
        const std::int32_t decline = records::clampLong(ager.rollDeclineAge(), peak + 1, kOldestCareerAge);
        const std::int32_t cliff = records::clampLong(ager.rollCliffAge(), decline + 1, kOldestCareerAge);
        // The ager walks a career through these in this order.
        CORVANE_ASSERT(peak < decline && decline < cliff, "peak " + std::to_string(peak) + ", decline " +
                                                              std::to_string(decline) + ", cliff " + std::to_string(cliff));
        players->setValue(pc.peakAge, Variant(peak));
        players->setValue(pc.declineAge, Variant(decline));
        players->setValue(pc.cliffAge, Variant(cliff));
        std::string photo;
        if (lScrubLevel <= pool::kScrub && facePicture) photo = facePicture(firstName, lastName, 0, true, false);
        const bool nicknameRoll = pool::randomInt(1, 100) <= kNicknameChance;
        if (fictional && nicknameRoll) {
            // The first row is never picked.
            st.nicknames->MoveFirst();
            for (std::int32_t r = pool::randomInt(1, static_cast<std::int32_t>(st.nicknameCount - 1)); r > 0; --r) {
                st.nicknames->MoveNext();
            }
            CORVANE_ASSERT(!st.nicknames->IsEOF(), "the nickname drawn lies past the table's rows");
            players->setValue(pc.nickName, st.nicknames->get("NickName"));
        }
        players->setValue(pc.ht, Variant(p.Height()));
        players->setValue(pc.wt, Variant(p.Weight()));
        players->setValue(pc.homeRegion, Variant(p.HomeRegion()));
        players->setValue(pc.bats, Variant(p.Bats()));
        players->setValue(pc.throws_, Variant(p.Throws()));
        players->setValue(pc.age, Variant(age));
        const std::int32_t collegeRoll = pool::randomInt(1, 100);
        const bool college = collegeRoll <= (age >= kCollegeAge ? kCollegeChanceGrown : kCollegeChanceYoung);
        players->setValue(pc.college, college ? st.colleges->draw() : Variant(kNoCollege));
        players->setValue(pc.veteran, Variant(false));
        std::int32_t serviceYears = 0;
        if (firstSeason) {
            serviceYears = core::rollDice(st.veteranStatus->LookupAttribute(age, "serviceRoll", 1).toText());
        }
        players->setValue(pc.mlYears, Variant(serviceYears));
        players->setValue(pc.yrs, Variant(serviceYears));
        players->setValue(pc.scrub, Variant(lScrubLevel));
        players->setValue(pc.category, Variant(pitcher ? 2 : 1));
        if (pitcher) {
            const double pitches = p.Pitches() * influence(infEndurance, age);
            players->setValue(pc.pitches, Variant(pitches));
            players->setValue(pc.availPitches, players->getValue(pc.pitches));
            players->setValue(pc.holdRating, Variant(p.HoldRating()));
        }
        for (int pos = 1; pos <= CPlayer::kPositions; ++pos) {
            players->setValue(pc.posReduction[pos], Variant(p.PosReduction(pos)));
        }
        players->setValue(pc.arm, Variant(p.Arm() * influence(infArm, age)));
        players->setValue(pc.range, Variant(p.Range() * influence(infRange, age)));
        players->setValue(pc.durability, Variant(p.Durability() * influence(infDurability, age)));
        players->setValue(pc.hands, Variant(p.Hands() * influence(infHands, age)));
        players->setValue(pc.speed, Variant(p.Speed() * influence(infSpeed, age)));
        players->setValue(pc.primaryPos, Variant(p.PrimaryPos()));
        players->setValue(pc.secondaryPos, Variant(p.SecondaryPos()));
        const int potential = pitcher ? infPotentialPitchers : infPotentialHitters;
        players->setValue(pc.improvementSeed, Variant(p.ImprovementSeed() * influence(potential, age)));
        players->setValue(pc.pitcherClass, Variant(p.PitcherClass()));
        players->setValue(pc.greed, Variant(p.Greed()));
        players->setValue(pc.rest, players->getValue(pc.durability));

        // The new row's id, then its picture.
        players->Update();
        players->setBookmark(players->LastModified());
        const std::int32_t playerID = players->getValue(pc.playerID).toLong();
        CORVANE_ASSERT(playerID > 0, "a new player's row got id " + std::to_string(playerID));
        if (!photo.empty()) {
            const std::int32_t picture = records::importPlayerPicture(playerID, photo);
            players->Edit();
            players->setValue(pc.playerPicID, Variant(picture));
            players->Update();
        }

        // The split lines: batting, then for a pitcher what he allows.
        const int lines = pitcher ? CPlayer::kSplitLines : 2;
        for (int j = 1; j <= lines; ++j) {
            double hits = p.Hits(j), doubles = p.Doubles(j), triples = p.Triples(j), hr = p.HR(j), bb = p.BB(j),
                   k = p.K(j);
            if (!pitcher) {
                const double contact = influence(infContact, age);
                hits *= contact * kHitterSingles;
                doubles *= contact * kHitterDoubles;
                triples *= contact * kHitterTriples;
                hr *= influence(infPower, age) * kHitterHomeRuns;
                // Home runs the era takes away become singles.
                const std::int32_t moved = corvane::whole(hr - hr * eraHR);
                if (moved != 0) hits += moved;
                hr *= eraHR;
                bb *= influence(infEye, age) * kHitterWalks;
                k *= contact * kStrikeouts * eraK;
            } else if (j > 2) {
                // A stuff or control factor above 1 lowers what he allows.
                const double stuff = 1 - influence(infStuff, age);
                hits += hits * stuff;
                doubles += doubles * stuff;
                triples += triples * stuff;
                hr += hr * stuff;
                bb = (bb + bb * (1 - influence(infControl, age))) * kPitcherWalks;
                k *= influence(infVelocity, age) * kStrikeouts * eraK;
            }
            splits->AddNew();
            splits->setValue(sc.playerID, Variant(playerID));
            splits->setValue(sc.type, Variant(j <= 2 ? 1 : 2));
            splits->setValue(sc.split, Variant(j % 2 == 1 ? 1 : 2));
            splits->setValue(sc.pa, Variant(kLinePlateAppearances));
            splits->setValue(sc.hits, Variant(hits));
            splits->setValue(sc.doubles, Variant(doubles));
            splits->setValue(sc.triples, Variant(triples));
            splits->setValue(sc.hr, Variant(hr));
            splits->setValue(sc.bb, Variant(bb));
            splits->setValue(sc.k, Variant(k));
            splits->setValue(sc.sh, Variant(p.SH(j)));
            splits->setValue(sc.sf, Variant(p.SF(j)));
            splits->Update();
        }

        // Progress every so many players.
        if (++generatedCount_ % kProgressEvery == 0) {
            postStatus(oMsg, "Generating Players.  " + std::to_string(generatedCount_) + " Generated...", true);
        }
    }
    players->Close();
    splits->Close();
    transaction.commit();
}

}  // namespace corvane::league
