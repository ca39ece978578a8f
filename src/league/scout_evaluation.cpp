// The teams' scouts evaluate the pool: each scout's rows of ScoutEvals get
// the scouted ratings, the draft ratings and the starting in-season values,
// ranked within each position; the salary requests are ranked by position;
// scouts 2 to NumTeams then hold scout 1's rows.
#include <array>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/record_types.h"
#include "stats/gm_ai_ratings.h"

namespace corvane::league {

namespace {

using corvane::Variant;

using corvane::core::kRsScoutEvals;
constexpr std::int32_t kFirstScout = 1;
constexpr std::int32_t kRatingTop = 100;
// Progress is posted at most ten times a scout.
constexpr std::int32_t kProgressSteps = 10;
// A scrub is seen as these rolls.
constexpr std::int32_t kScrubPotentialTop = 20;
constexpr std::int32_t kScrubRatingTop = 10;
// Draft ratings count the years to 40.
constexpr std::int32_t kYouthAge = 40;
constexpr double kLowestPercentRank = 0.01;

const char* positionGroupName(std::int32_t pos) {
    static constexpr const char* kNames[] = {"",
                                             "Pitchers",
                                             "Catchers",
                                             "First Baseman",
                                             "Second Baseman",
                                             "Third Baseman",
                                             "Shortstops",
                                             "Left Fielders",
                                             "Center Fielders",
                                             "Right Fielders"};
    return pos >= 1 && pos <= records::posRF ? kNames[pos] : "";
}

std::int32_t limited(const Variant& v) { return records::clampLong(v.toLongOrZero(), 1, kRatingTop); }

// Ordinals of the ScoutEvals columns written.
struct EvalColumns {
    explicit EvalColumns(dao::Recordset& rs) {
        auto at = [&](const char* n) { return rs.ordinalOf(n); };
        playerID = at("PlayerID"), scoutID = at("ScoutID"), futurePotential = at("FuturePotential");
        arm = at("Arm"), hands = at("Hands"), range = at("Range"), speed = at("Speed"), stuff = at("Stuff");
        velocity = at("Velocity"), control = at("Control"), endurance = at("Endurance");
        holdRunner = at("HoldRunner"), contact = at("Contact"), power = at("Power"), eye = at("Eye");
        hitterDraft = at("HitterDraftRating"), hitterYouth = at("HitterDraftRatingYouth");
        pitcherDraft = at("PitcherDraftRating"), pitcherYouth = at("PitcherDraftRatingYouth");
        inSeasonContact = at("InSeasonContact"), inSeasonStuff = at("InSeasonStuff");
        inSeasonPower = at("InSeasonPower"), inSeasonYouth = at("InSeasonYouth");
    }
    int playerID, scoutID, futurePotential, arm, hands, range, speed, stuff, velocity, control, endurance, holdRunner,
        contact, power, eye, hitterDraft, hitterYouth, pitcherDraft, pitcherYouth, inSeasonContact, inSeasonStuff,
        inSeasonPower, inSeasonYouth;
};

// The players ranked within each position in one statement, so that
// ranking thousands of rows costs no row-by-row writes.
//
// Salary requests: the highest 100, the j-th of m (m - j + 1) / m x 100.
constexpr const char* kSalaryRanks =
    "UPDATE Player SET SalaryPercentRank = (r.m - r.rn + 1) * 100.0 / r.m FROM (SELECT PlayerID AS pid, "
    "row_number() OVER (PARTITION BY PrimaryPos ORDER BY SalaryRequest1 DESC) AS rn, "
    "Count(*) OVER (PARTITION BY PrimaryPos) AS m FROM Player WHERE Retired = False AND PrimaryPos BETWEEN 1 AND 9) "
    "AS r WHERE Player.PlayerID = r.pid";
// A scout's rows: with n active players at the position the j-th (from 0)
// gets 100 - j x 100 / n, never below 0.01 (rows of retired players can
// make more rows than n); a position without active players is left.
constexpr const char* kPercentRanks =
    "UPDATE ScoutEvals SET PercentRank = IIf(100 - (r.rn - 1) * 100.0 / r.n < 0, ?, 100 - (r.rn - 1) * 100.0 / r.n) "
    "FROM (SELECT e.PlayerID AS pid, a.n AS n, row_number() OVER (PARTITION BY p.PrimaryPos ORDER BY "
    "IIf(p.PrimaryPos = 1, (e.PitcherDraftRatingYouth + 3 * e.PitcherDraftRating) / 4.0, "
    "(e.HitterDraftRatingYouth + 3 * e.HitterDraftRating) / 4.0) DESC) AS rn "
    "FROM (Player AS p INNER JOIN ScoutEvals AS e ON e.PlayerID = p.PlayerID) INNER JOIN "
    "(SELECT PrimaryPos AS pos, Count(*) AS n FROM Player WHERE Retired = False GROUP BY PrimaryPos) AS a "
    "ON a.pos = p.PrimaryPos WHERE e.ScoutID = ? AND p.PrimaryPos BETWEEN 1 AND 9) AS r "
    "WHERE ScoutEvals.PlayerID = r.pid AND ScoutEvals.ScoutID = ?";

}  // namespace

void CPlayerPool::runScoutEvaluations(std::shared_ptr<dao::Recordset>& teams, core::IProgessInfo* oMsg,
                                           bool newPlayersOnly, std::int32_t playerID) {
    dao::Database& db = pool::database();
    dao::Transaction transaction(db);
    auto& world = core::worldInfo();
    const bool revealed = world.getBool(core::winRevealRatings);

    // Team by team; with revealed ratings one evaluation serves all.
    if (!teams) teams = db.OpenRecordset("SELECT * FROM Team ORDER BY TeamID ASC", dao::dbOpenDynaset);
    const auto n = static_cast<std::int32_t>(pool::countRows(*teams));
    std::int32_t k = 0;
    for (; !teams->IsEOF(); teams->MoveNext()) {
        ++k;
        scoutEvaluatePlayers(teams->get("ScoutID").toLongOrZero(), teams->get("TeamName").toText(), oMsg, k, n,
                             newPlayersOnly, playerID);
        if (k == 1 && revealed) break;
    }

    // The salary requests ranked within each position.
    db.Execute(kSalaryRanks);

    // Scouts 2 to NumTeams hold what scout 1 holds, every column.
    core::showBusyText("Processing Players, please wait...");
    const std::int32_t scouts = world.getLong(core::winNumTeamsInLeague);
    // Each copy replaced the other scout's rows of those players: the old
    // rows went and the new ones took the next rowids, scout after scout in
    // the order a walk of scout 1's rows gives. The old rows go at once and
    // the new ones are written with those rowids, which costs no seek of the
    // key for every row. Scout 1's rows are found once and read once for
    // every copy.
    std::vector<std::int64_t> firstRowids;
    std::int64_t lastRowid = 0;
    {
        auto rs = db.OpenRecordset("SELECT rowid FROM ScoutEvals WHERE ScoutID = ?", dao::dbOpenSnapshot,
                                   dao::dbReadOnly | dao::dbForwardOnly, {Variant(kFirstScout)});
        for (; !rs->IsEOF(); rs->MoveNext()) firstRowids.push_back(rs->getValue(0).toInt64());
        auto last = db.OpenRecordset("SELECT Max(rowid) FROM ScoutEvals", dao::dbOpenSnapshot,
                                     dao::dbReadOnly | dao::dbForwardOnly);
        if (!last->getValue(0).isNull()) lastRowid = last->getValue(0).toInt64();
    }
    const auto copyAll = [&] {
        db.Execute("DELETE FROM ScoutEvals WHERE ScoutID > ? AND ScoutID <= ? AND PlayerID IN "
                   "(SELECT PlayerID FROM ScoutEvals WHERE ScoutID = ?)",
                   {Variant(kFirstScout), Variant(scouts), Variant(kFirstScout)});
        std::vector<Variant> others;
        for (std::int32_t s = kFirstScout + 1; s <= scouts; ++s) others.emplace_back(s);
        db.copyRows("ScoutEvals", firstRowids, "ScoutID", others, lastRowid + 1, [&](std::size_t done) {
            const auto s = static_cast<double>(kFirstScout) + static_cast<double>(done);
            core::showBusyText("Scouts are Evaluating Talent.  " +
                                     std::to_string(corvane::whole(100.0 * s / scouts)) + "% Complete...");
        });
    };
    if (const auto& follow = core::lifecycleHooks().copyFirstScout) {
        follow(copyAll, firstRowids, lastRowid + 1, scouts);
    } else {
        copyAll();
    }
    core::hideBusyText();
    transaction.commit();
}

void CPlayerPool::scoutEvaluatePlayers(std::int32_t scoutID, const std::string& teamName,
                                            core::IProgessInfo* oMsg, std::int32_t team, std::int32_t teams,
                                            bool newPlayersOnly, std::int32_t playerID) {
    // The scout's rows are keyed by him: a club without one would write rows nobody reads.
    CORVANE_ASSERT(scoutID > 0, teamName + " evaluated by scout " + std::to_string(scoutID));
    dao::Database& db = pool::database();
    const bool revealed = core::worldInfo().getBool(core::winRevealRatings);

    // The players this scout looks at.
    std::string sql;
    std::vector<Variant> params;
    // The columns the scout reads.
    const std::string select =
        "SELECT PlayerID, Retired, SpareField2, PrimaryPos, ImprovementSeed, Arm, Hands, Range, Speed, "
        "ContactRating, PowerRating, EyeRating, StuffRating, VelocityRating, ControlRating, EnduranceRating, "
        "HoldRating, Age FROM Player WHERE ";
    if (playerID != 0) {
        sql = select + "PlayerID = ?";
        params.emplace_back(playerID);
    } else if (newPlayersOnly) {
        sql = select + "(Retired = False) AND PlayerID NOT IN (SELECT PlayerID FROM ScoutEvals WHERE ScoutID = ?)";
        params.emplace_back(scoutID);
    } else {
        sql = select + "(Retired = False)";
    }
    auto players = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    if (players->IsEOF()) {
        players->Close();
        return;
    }

    // Progress steps over the players selected.
    const std::int64_t selected = pool::countRows(*players);
    const std::int64_t textStep = corvane::whole(static_cast<double>(selected) / kProgressSteps);
    if (oMsg) oMsg->Clear();
    postStatus(oMsg,
               revealed ? std::string("Rating Players")
                        : teamName + " Scouting Staff is Evaluating Talent... ( Team " + std::to_string(team) +
                              " of " + std::to_string(teams) + " )",
               false);
    const std::string progressHead = revealed ? std::string() : teamName;

    // The scout's evaluations, one row per player.
    dao::Recordset& evals = core::requirePersistentRecordset(kRsScoutEvals);
    const EvalColumns ec(evals);
    auto at = [&](const char* name) { return players->ordinalOf(name); };
    const int oID = at("PlayerID"), oRetired = at("Retired"), oScrub = at("SpareField2"), oPos = at("PrimaryPos"),
              oSeed = at("ImprovementSeed"), oArm = at("Arm"), oHands = at("Hands"), oRange = at("Range"),
              oSpeed = at("Speed"), oContact = at("ContactRating"), oPower = at("PowerRating"),
              oEye = at("EyeRating"), oStuff = at("StuffRating"), oVelocity = at("VelocityRating"),
              oControl = at("ControlRating"), oEndurance = at("EnduranceRating"), oHold = at("HoldRating"),
              oAge = at("Age");
    std::int64_t counted = 0;
    std::int32_t percent = 0;
    for (; !players->IsEOF(); players->MoveNext()) {
        if (players->getValue(oRetired).toBool()) continue;
        // Progress.
        ++counted;
        if (textStep > 0 && counted % textStep == 0) {
            percent = percent + kProgressSteps > 100 ? 100 : percent + kProgressSteps;
            postStatus(oMsg, progressHead + " evaluating talent.  " + std::to_string(percent) + "% Complete...", true);
        }
        // His row of this scout.
        const Variant id = players->getValue(oID);
        const std::array<Variant, 2> key{id, Variant(scoutID)};
        evals.SeekKeys("=", key.data(), key.size());
        if (evals.NoMatch()) {
            evals.AddNew();
            evals.setValue(ec.scoutID, Variant(scoutID));
            evals.setValue(ec.playerID, id);
        } else {
            evals.Edit();
        }
        // What the scout sees, in the order the rolls are drawn.
        const bool scrub = players->getValue(oScrub).toLongOrZero() != pool::kRegular;
        const bool pitcher = players->getValue(oPos).toLongOrZero() == records::posP;
        auto set = [&](int column, const Variant& v) { evals.setValue(column, v); };
        auto roll = [](std::int32_t top) { return Variant(pool::randomInt(1, top)); };
        auto field = [&](int o) { return Variant(players->getValue(o).toLongOrZero()); };
        if (scrub) {
            set(ec.futurePotential, roll(kScrubPotentialTop));
            set(ec.arm, roll(kScrubRatingTop));
            set(ec.hands, roll(kScrubRatingTop));
            set(ec.range, roll(kScrubRatingTop));
            set(ec.speed, field(oSpeed));
            if (pitcher) {
                for (int c : {ec.stuff, ec.velocity, ec.control, ec.endurance, ec.holdRunner}) set(c, roll(kScrubRatingTop));
            }
            for (int c : {ec.contact, ec.power, ec.eye}) set(c, roll(kScrubRatingTop));
        } else {
            set(ec.futurePotential, field(oSeed));
            set(ec.arm, field(oArm));
            set(ec.hands, field(oHands));
            set(ec.range, field(oRange));
            set(ec.speed, field(oSpeed));
            if (pitcher) {
                set(ec.stuff, field(oStuff));
                set(ec.velocity, Variant(limited(players->getValue(oVelocity))));
                set(ec.control, Variant(limited(players->getValue(oControl))));
                set(ec.endurance, Variant(limited(players->getValue(oEndurance))));
                set(ec.holdRunner, field(oHold));
                // A pitcher's batting is always a fresh look.
                for (int c : {ec.contact, ec.power, ec.eye}) set(c, roll(kScrubRatingTop));
            } else {
                set(ec.contact, Variant(limited(players->getValue(oContact))));
                set(ec.power, Variant(limited(players->getValue(oPower))));
                set(ec.eye, Variant(limited(players->getValue(oEye))));
            }
        }
        // Draft ratings from the values just set.
        auto value = [&](int column) { return evals.getValue(column).isNull() ? 0.0 : evals.getValue(column).toDouble(); };
        const double age = players->getValue(oAge).toLongOrZero();
        const double fielding = (value(ec.hands) + value(ec.arm) + value(ec.range)) / 3;
        const double youth = 10 * (kYouthAge - age) + 4 * value(ec.futurePotential);
        set(ec.hitterDraft, Variant(4 * value(ec.contact) + 3 * value(ec.power) + value(ec.eye) + fielding));
        set(ec.hitterYouth, Variant(3 * value(ec.contact) + 2 * value(ec.power) + fielding + youth));
        if (pitcher) {
            const double arms = 2 * value(ec.velocity) + 2 * value(ec.endurance);
            set(ec.pitcherDraft, Variant(6 * value(ec.stuff) + 3 * value(ec.control) + arms));
            set(ec.pitcherYouth, Variant(4 * value(ec.stuff) + 2 * value(ec.control) + arms + youth));
        }
        // The in-season view starts from here.
        set(ec.inSeasonContact, evals.getValue(ec.contact));
        set(ec.inSeasonStuff, evals.getValue(ec.stuff));
        set(ec.inSeasonYouth,
            stats::ratingAgeFactor(players->getValue(oAge).toLongOrZero(), players->getValue(oSeed).toLongOrZero()));
        set(ec.inSeasonPower, evals.getValue(ec.power));
        evals.Update();
    }
    players->Close();

    // The pass is complete.
    if (!revealed) postStatus(oMsg, teamName + " evaluating talent.  100% Complete...", true);

    // The scout's players ranked within each position, best 100.
    if (!revealed) {
        for (std::int32_t pos = records::posP; pos <= records::posRF; ++pos) {
            postStatus(oMsg, teamName + " Scouting Staff is Rating " + positionGroupName(pos), false);
        }
    }
    db.Execute(kPercentRanks, {Variant(kLowestPercentRank), Variant(scoutID), Variant(scoutID)});
}

void CPlayerPool::createScouts(std::int32_t count, core::IProgessInfo* /*oMsg*/, bool rememberLast) {
    if (count <= 0) return;
    auto& assoc = pool::database();
    dao::Transaction tx(assoc);
    for (std::int32_t i = 0; i < count; ++i) {
        assoc.Execute(
            "INSERT INTO Scouts (LastName, FirstName, Age, PitcherEval, HitterEval, PotentialEval, DefenseEval) "
            "VALUES ('Scout', 'Perfect', 1, 5, 5, 5, 5)");
        if (rememberLast) lastScoutID_ = pool::scalar("SELECT MAX(ScoutsID) FROM Scouts").toLongOrZero();
    }
    tx.commit();
}

std::int32_t CPlayerPool::createScout() {
    createScouts(1, nullptr, true);
    return lastScoutID_;
}

}  // namespace corvane::league
