/*
 * Scores players from the association's database for three decisions and writes the results back.
 * The Hall of Fame pass rates retired careers, first as batters and then as pitchers. The all-star
 * pass fills slot arrays per league from ranked queries, gives each pick a vote total on a shared
 * ballot list and then records the slots; hitters and starting pitchers must be picked before the
 * relievers and closers, who are checked against that list. The retirement code turns age, career
 * and contract into a chance and rolls against it, and separately counts down the retirements
 * already pending.
 */
#include "season_end/honours.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/dice.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "money/transactions.h"
#include "platform/dao/dao.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "season/daily_internal.h"
#include "season/league_calendar.h"
#include "season_end/awards.h"
#include "season_end/season_end_services.h"

namespace corvane::season {

using namespace corvane::season::detail;
using corvane::Variant;
using namespace corvane::core;

namespace {

std::int32_t randomInt(std::int32_t low, std::int32_t high) {
    return corvane::core::randomSource().randomInt(low, high);
}

// Under the default rounding mode a half goes to the even neighbour: 4.5 gives 4 and 5.5 gives 6.
// The floor search in selectHitters depends on where this rounding stops falling.
std::int32_t roundEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// Counts over all years, so a player who won the award three times has its weight added three
// times to his Hall of Fame score.
std::int32_t awardCount(std::int32_t playerID, std::int32_t awardID) {
    return wholeOrZero(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND AwardID = ?", {playerID, awardID}));
}

}  // namespace

// --- Hall of Fame ---

bool CHallOfFameCalc::init() {
    core::showBusyText("Hall of Fame Balloting in Progress...");
    // Scales the career marks to the length of the season: 162 games give 1, while 81 games give
    // 0.5 and so halve the home runs, hits or wins needed for the same points.
    const double r = worldLong(winNumGamesPerSeason) / 162.0;
    // Without a schedule there is no season length to scale careers by.
    if (r <= 0) return false;
    // One number serves as the floor of both passes: plate appearances for batters, outs for
    // pitchers. At 162 games it is 3000, which for a pitcher means 1000 innings.
    const std::int32_t t = roundEven(3000 * r);
    const auto year = worldLong(winCurrentYear);
    bool elected = false;
    const auto elect = [&](std::int32_t id) {
        execute("INSERT INTO HallOfFame (PlayerID, YearElected) VALUES (?, ?)", {id, year});
        elected = true;
    };
    // Ids are collected while the recordset is open and elected after it has closed, so HallOfFame
    // is not written to while a query that reads it is still being stepped through.
    std::vector<std::int32_t> chosen;
    {
        Rs rs(
            query("SELECT CareerTotals.PlayerID, CareerTotals.B_HR, CareerTotals.B_Hits, CareerTotals.RBI, "
                  "CareerTotals.B_AVG FROM CareerTotals INNER JOIN Player ON CareerTotals.PlayerID = Player.PlayerID "
                  "WHERE CareerTotals.B_PA >= ? AND Player.Retired = True AND CareerTotals.PlayLevel = 2 AND "
                  "CareerTotals.PlayerID NOT IN (SELECT PlayerID FROM HallOfFame)",
                  {t}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto id = wholeOrZero(rs->getValue(0));
            const double hr = realOrZero(rs->getValue(1)), hits = realOrZero(rs->getValue(2)),
                         rbi = realOrZero(rs->getValue(3)), avg = 1000 * realOrZero(rs->getValue(4));
            // With r = 1, 300 home runs give 3, 2000 hits 4 plus a step of 1, 1000 RBI 2, and a
            // .285 average 1 plus a step of 1. That makes 12, one short of election; a single
            // batting title adds 1.25 and gets him in.
            double score = 0;
            if (hr > 0) score += hr / (100 * r);
            if (hits > 0) score += hits / (500 * r);
            if (rbi > 0) score += rbi / (500 * r);
            // The steps come on top of the linear points and compare strictly: at r = 1 exactly
            // 3000 hits earn 2 here, and the 3001st raises that to 5.
            score += hits > 3000 * r ? 5 : hits > 2000 * r ? 2 : hits > 1500 * r ? 1 : 0;
            score += avg / 285;
            score += avg >= 340 ? 5 : avg >= 320 ? 3 : avg >= 300 ? 2 : avg >= 280 ? 1 : 0;
            score +=
                2.5 * awardCount(id, kv_MVP) + 1.25 * awardCount(id, kv_BattingTitle) + awardCount(id, kv_HomeRunKing);
            if (score >= 13) chosen.push_back(id);
        }
    }
    for (const auto id : chosen) elect(id);
    chosen.clear();
    {
        // This query runs after the elected batters were inserted. Its NOT IN clause therefore
        // leaves out a player who got in a moment ago, and nobody is given two rows.
        Rs rs(
            query("SELECT CareerTotals.PlayerID, CareerTotals.Wins, CareerTotals.P_K, CareerTotals.OutsPitched, "
                  "CareerTotals.P_ERA FROM CareerTotals INNER JOIN Player ON CareerTotals.PlayerID = Player.PlayerID "
                  "WHERE CareerTotals.OutsPitched >= ? AND CareerTotals.PlayLevel = 2 AND Player.Retired = True AND "
                  "CareerTotals.PlayerID NOT IN (SELECT PlayerID FROM HallOfFame)",
                  {t}));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto id = wholeOrZero(rs->getValue(0));
            const double wins = realOrZero(rs->getValue(1)), k = realOrZero(rs->getValue(2)),
                         outs = realOrZero(rs->getValue(3)), era = realOrZero(rs->getValue(4));
            double score = 0;
            if (wins > 0) score += wins / (50 * r);
            if (k > 0) score += k / (750 * r);
            score += (outs / (3000 * r)) / (1000 * r);
            // An ERA above 5 takes points away: 3.00 adds 2, while 5.50 costs half a point.
            score += 5 - era;
            score += 2.5 * awardCount(id, kv_Vorn) + 1.5 * awardCount(id, kv_ERA) + awardCount(id, kv_K);
            // With r = 1, 200 wins give 4, 2250 strikeouts 3 and an ERA of 3.00 another 2. At
            // about 9 he still needs some 3 points from awards, for example one kv_Vorn (2.5) and
            // one kv_K (1).
            if (score >= 12) chosen.push_back(id);
        }
    }
    for (const auto id : chosen) elect(id);
    return elected;
}

// --- All-star selection ---

std::int32_t CAllStarProcessing::getVotes(std::int32_t playerID) const {
    for (const auto& b : ballots_)
        if (b.playerID == playerID) return b.votes;
    return 0;
}

// The relievers and closers ask this before taking a pitcher, so that one picked in an earlier
// group does not get a second slot and a second vote total.
bool CAllStarProcessing::isOnBallot(std::int32_t playerID) const {
    return std::any_of(ballots_.begin(), ballots_.end(), [&](const Ballot& b) { return b.playerID == playerID; });
}

// Returns 0 for a player without a team or in a league outside 1 to leagues_. Callers must skip 0:
// the result indexes the slot arrays, whose row 0 is unused.
std::int32_t CAllStarProcessing::leagueOf(std::int32_t playerID) const {
    const auto team = records::getTeamIDOfPlayer(playerID);
    if (team == 0) return 0;
    const auto league = wholeOrZero(scalar("SELECT LeagueID FROM Team WHERE TeamID = ?", {team}));
    return league >= 1 && league <= leagues_ ? league : 0;
}

// The role on the pitching staff takes precedence; the player's own class stands in when the
// lookup comes back empty.
std::int32_t CAllStarProcessing::roleOf(std::int32_t playerID, std::int32_t pitcherClass) const {
    const auto role = scalar("SELECT Role FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    return role.isEmpty() ? pitcherClass : wholeOrZero(role);
}

// counts is indexed by league number from 1, so it needs leagues_ + 1 entries; entry 0 is ignored.
bool CAllStarProcessing::leaguesFull(const std::int32_t* counts, std::int32_t limit) const {
    for (std::int32_t l = 1; l <= leagues_; ++l)
        if (counts[l] < limit) return false;
    return true;
}

void CAllStarProcessing::init() {
    // The clamp keeps league numbers inside the arrays, which have room for leagues 1 and 2. Slots
    // and ballots are not reset here, so each selection needs a fresh object.
    leagues_ = std::clamp(worldLong(winNumLeagues), 1, 2);
    core::showBusyText("Counting All Star Ballots.  Please Wait...");
    if (!core::simulation().unattendedAutoPlay) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    selectHitters();
    selectStartingPitchers();
    selectMiddleRelievers();
    selectClosers();
    recordSelections();
    if (const auto& post = seasonEndServices().postAllStarSelections) post();
    if (auto news = core::session().newsGenerator) {
        news->setSpecialReport(true);
        news->setSpecialReportTitle("Special KVSN All Star Issue now available! ");
    }
    core::hideBusyText();
}

void CAllStarProcessing::selectHitters() {
    // The games played by team 1 stand for the whole association's progress when the playing-time
    // floor is set.
    const std::int32_t games = records::getTeamGamesPlayed(1);
    std::int32_t floor = roundEven(games * 3.1);
    // Before any game has been played there is nothing to rank, and all hitter slots stay empty.
    if (floor == 0) return;
    struct Hitter {
        std::int32_t id, primary, secondary;
    };
    std::vector<Hitter> rows;
    for (;;) {
        rows.clear();
        Rs rs(query("SELECT PlayerID, PrimaryPos, SecondaryPos FROM Player WHERE B_PA >= ? ORDER BY B_OPS DESC",
                    {floor}));
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.push_back({wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)), wholeOrZero(rs->getValue(2))});
        // At 81 games the floor starts at 251 plate appearances and drops to 226, 203 and so on
        // until 15 hitters qualify. Rounding makes 4 a resting point (3.6 rounds back to 4), so
        // without the second test a thin association would loop forever.
        const std::int32_t lowered = roundEven(floor * 0.9);
        // A floor that no longer falls ends the search with the rows there are.
        if (rows.size() >= 15 || lowered == floor) break;
        floor = lowered;
    }
    // Judged on the hitters of all leagues together: with 20 or fewer the group and position
    // quotas for reserves are dropped, as they could leave bench slots empty.
    const bool waived = rows.size() <= 20;
    // One counter runs down through starters and then reserves, so votes follow the order of
    // picking and a reserve polls fewer than any starter. At most 30 hitters are picked, each
    // lowering it by up to 10000, so it stays well above zero.
    std::int32_t votes = randomInt(650000, 750000);
    std::int32_t starters[3] = {};
    std::vector<Hitter> reserves;
    for (const auto& [id, primary, secondary] : rows) {
        if (leaguesFull(starters, 8)) break;
        const auto league = leagueOf(id);
        if (league == 0 || starters[league] >= 8) continue;
        // Hitters arrive best OPS first, so the first one to claim a position keeps it. A second
        // baseman who finds his place taken may still start at his secondary position; failing
        // that, he waits for the bench.
        std::int32_t slot = 0;
        if (primary >= 2 && primary <= 9 && hitterSlots_[league][primary] == 0) {
            slot = primary;
        } else if (secondary >= 2 && secondary <= 9 && hitterSlots_[league][secondary] == 0) {
            slot = secondary;
        }
        if (slot != 0) {
            hitterSlots_[league][slot] = id;
            ++starters[league];
            addBallot(id, votes);
            votes -= randomInt(2000, 10000);
        } else {
            reserves.push_back({id, primary, secondary});
        }
    }
    std::int32_t groupCount[3][3] = {};
    std::int32_t positionCount[3][10] = {};
    std::int32_t taken[3] = {};
    for (const auto& [id, primary, secondary] : reserves) {
        if (leaguesFull(taken, 7)) break;
        const auto league = leagueOf(id);
        if (league == 0 || primary < 2 || primary > 9) continue;
        // Primary positions 2 to 6 may take four bench places and 7 to 9 three, which adds up to
        // the seven there are, with no more than two players from one position.
        const int group = primary < 7 ? 1 : 2;
        const bool eligible =
            waived || (groupCount[league][group] < (group == 1 ? 4 : 3) && positionCount[league][primary] < 2);
        if (!eligible || taken[league] >= 7) continue;
        // Reserves use slots 10 to 16, behind the starters' 2 to 9. The limit of seven tested
        // above is what keeps this index inside the array, also when the quotas are waived.
        hitterSlots_[league][10 + taken[league]] = id;
        ++taken[league];
        ++groupCount[league][group];
        ++positionCount[league][primary];
        addBallot(id, votes);
        votes -= randomInt(2000, 10000);
    }
}

void CAllStarProcessing::selectStartingPitchers() {
    const std::int32_t games = records::getTeamGamesPlayed(1);
    std::int32_t votes = randomInt(650000, 750000);
    double factor = 1.25;
    std::vector<std::int32_t> rows;
    for (;;) {
        rows.clear();
        Rs rs(
            query("SELECT PlayerID FROM Player WHERE PrimaryPos = 1 AND (OutsPitched / 3.0) >= ? ORDER BY "
                  "(CAST(OutsPitched / 3 AS INTEGER) + (Wins * 30) + ((5 - P_ERA) * 65)) DESC",
                  {games * factor}));
        for (; !rs->IsEOF(); rs->MoveNext()) rows.push_back(wholeOrZero(rs->getValue(0)));
        // The factor is lowered after the query, so the test below looks at the floor the next
        // pass would use. At 81 games the passes ask for 101.25 innings, then 91.125, and so on.
        factor *= 0.9;
        // Below one out the floor admits nobody new: the search has reached its end.
        if (rows.size() >= 5 || games * factor < 1.0 / 3 || games == 0) break;
    }
    std::int32_t counts[3] = {};
    for (const auto id : rows) {
        if (leaguesFull(counts, 5)) break;
        const auto league = leagueOf(id);
        if (league == 0) continue;
        // Unlike roleOf, this does not fall back on the pitcher's class: without a staff row of
        // role 1 he is passed over.
        const auto role = scalar("SELECT Role FROM PitchingStaffRoles WHERE PlayerID = ?", {id});
        if (role.isEmpty() || wholeOrZero(role) != 1 || counts[league] >= 5) continue;
        // Slots count from 1 in order of rank. The pitcher in slot 1 is the one recordSelections
        // marks as the starter.
        startingPitcherSlots_[league][++counts[league]] = id;
        addBallot(id, votes);
        votes -= randomInt(2000, 10000);
    }
}

void CAllStarProcessing::selectMiddleRelievers() {
    // Held as a double so that the division by 3 below keeps its fraction. At 81 games the floor
    // is 33.75 innings; it is not lowered, so fewer than four per league may be found.
    const double games = records::getTeamGamesPlayed(1);
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    {
        Rs rs(
            query("SELECT PlayerID, PitcherClass FROM Player WHERE PrimaryPos = 1 AND (OutsPitched / 3.0) >= ? "
                  "ORDER BY (CAST(OutsPitched / 3 AS INTEGER) + ((5 - P_ERA) * 75)) DESC",
                  {(games / 3) * 1.25}));
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.emplace_back(wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)));
    }
    std::int32_t votes = randomInt(550000, 650000);
    std::int32_t counts[3] = {};
    for (const auto& [id, cls] : rows) {
        if (leaguesFull(counts, 4)) break;
        if (isOnBallot(id)) continue;
        const auto league = leagueOf(id);
        if (league == 0 || roleOf(id, cls) != 2 || counts[league] >= 4) continue;
        middleRelieverSlots_[league][++counts[league]] = id;
        addBallot(id, votes);
        votes -= randomInt(2000, 50000);
    }
}

void CAllStarProcessing::selectClosers() {
    std::int32_t votes = randomInt(600000, 700000);
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    {
        // There is no innings floor here. A save weighs as much as a full run of ERA: 20 saves
        // with an ERA of 2.50 rank at 1000 + 125 = 1125.
        Rs rs(
            query("SELECT PlayerID, PitcherClass FROM Player WHERE PrimaryPos = 1 ORDER BY "
                  "(((5 - P_ERA) * 50) + (Saves * 50)) DESC"));
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.emplace_back(wholeOrZero(rs->getValue(0)), wholeOrZero(rs->getValue(1)));
    }
    std::int32_t counts[3] = {};
    for (const auto& [id, cls] : rows) {
        if (leaguesFull(counts, 1)) break;
        if (isOnBallot(id)) continue;
        const auto league = leagueOf(id);
        if (league == 0 || roleOf(id, cls) != 3 || counts[league] >= 1) continue;
        closerSlots_[league] = id;
        ++counts[league];
        addBallot(id, votes);
        votes -= randomInt(2000, 50000);
    }
}

void CAllStarProcessing::recordSelections() {
    const auto year = season::getCurrentDate(true).year;
    dao::Transaction tx(assocDb());
    // Empty slots hold 0 and are skipped. Each other slot gets an award row and a history row, all
    // under the one transaction committed at the end.
    const auto write = [&](std::int32_t id, bool starter, std::int32_t pos, std::int32_t league, Variant pitcherClass) {
        if (id == 0) return;
        const auto votes = getVotes(id);
        addAwardRow(id, starter ? kv_AllStarTeamStarter : kv_AllStarTeam, year, votes, league);
        execute(
            "INSERT INTO AllStarHistory (PlayerID, Starter, YearNumber, Pos, LeagueID, Votes, PitcherClass) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, starter, year, pos, league, votes, pitcherClass});
    };
    for (std::int32_t l = 1; l <= leagues_; ++l) {
        for (std::int32_t slot = 2; slot <= 16; ++slot) {
            const auto id = hitterSlots_[l][slot];
            if (id == 0) continue;
            // A starter is recorded at the position he was chosen for, which may be his secondary
            // one; a reserve's slot number says nothing about position, so his primary one is
            // looked up.
            const auto pos =
                slot <= 9 ? slot : wholeOrZero(scalar("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {id}));
            write(id, slot <= 9, pos, l, Variant());
        }
    }
    for (std::int32_t l = 1; l <= leagues_; ++l)
        for (std::int32_t s = 1; s <= 5; ++s) write(startingPitcherSlots_[l][s], s == 1, 1, l, Variant(1));
    for (std::int32_t l = 1; l <= leagues_; ++l)
        for (std::int32_t s = 1; s <= 4; ++s) write(middleRelieverSlots_[l][s], false, 1, l, Variant(2));
    for (std::int32_t l = 1; l <= leagues_; ++l) write(closerSlots_[l], false, 1, l, Variant(3));
    tx.commit();
}

// --- Retirements ---

std::int32_t CRetirementProcessor::ageRetirementChance(std::int32_t age) {
    // The table covers ages 25 to 47, one entry a year, and the two age tests keep the index
    // inside it. Age 36 reads entry 11, 3d6+10, a chance of 13 to 28; from 48 on the roll exceeds
    // 100 and is capped.
    if (age < 25) return 0;
    static const char* kDice[] = {"1d1",    "1d2",    "1d3",    "1d5",    "1d5",    "1d5+2",  "1d5+2",  "1d6+3",
                                  "1d6+3",  "1d7+4",  "2d6+5",  "3d6+10", "4d6+15", "5d6+20", "6d6+40", "7d6+50",
                                  "8d6+52", "8d6+62", "8d6+67", "8d6+74", "8d6+74", "8d6+80", "8d6+90"};
    const char* dice = age >= 48 ? "1d2+110" : kDice[age - 25];
    return std::min(100, core::rollDice(dice));
}

std::int32_t CRetirementProcessor::careerAdjustment(std::int32_t p, std::int32_t rank, bool regular, bool unsigned_,
                                                    std::int32_t age) {
    // The result is added to the age chance p and may be negative. With p = 40 and rank 80, 12
    // comes off for the rank and another 60 for a regular; an unsigned player gains 30, and at age
    // 38 also 2d5+3.
    std::int32_t sum = 0;
    if (rank > 50) sum -= roundEven(p * (rank - 50) / 100.0);
    if (rank < 30) sum += roundEven(rank * (30 - rank) / 100.0);
    if (regular) sum -= roundEven(rank * 0.75);
    if (unsigned_) sum += roundEven(p * 0.75);
    if (unsigned_ && age >= 35) sum += core::rollDice("2d5+" + std::to_string(age - 35));
    return sum;
}

bool CRetirementProcessor::shouldRetire(std::int32_t playerID, std::int32_t yearNumber) {
    Rs p(
        query("SELECT SpareField2, PlayLevel, Category, PrimaryPos, Age, CliffAge, DeclineAge, ContractYears, "
              "ContractYearsRemaining, SalaryPercentRank, ArbitratorRank FROM Player WHERE PlayerID = ?",
              {playerID}));
    if (p->IsEOF()) return false;
    const auto filler = wholeOrZero(p->get("SpareField2"));
    const auto level = wholeOrZero(p->get("PlayLevel"));
    // This exit comes before the protections below and needs no roll. The order of the tests
    // matters: each of the later returns spares the player whatever his age.
    if (filler != 0 && level == 0) return true;
    const auto year = season::getCurrentDate(true).year;
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM Transactions WHERE PlayerID = ? AND TransactionType = 5 AND "
                           "YearNumber = ?",
                           {playerID, year})) > 0)
        return false;
    // Awards are keyed by calendar year but PlayerAccum by season number: with a start year of
    // 2000, season 3 is 2002.
    const auto seasonYear = worldLong(winStartYear) + yearNumber - 1;
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND AwardID <= 31 AND YearNumber = ?",
                           {playerID, seasonYear})) > 0)
        return false;
    const auto age = wholeOrZero(p->get("Age"));
    const double g = worldLong(winNumGamesPerSeason);
    std::int32_t term = 0;
    {
        Rs a(
            query("SELECT OutsPitched, P_ERA, Wins, Saves, B_PA, B_AVG, B_OPS FROM PlayerAccum WHERE PlayerID = ? AND "
                  "YearNumber = ?",
                  {playerID, yearNumber}));
        if (!a->IsEOF()) {
            // A good season rules retirement out. Over 162 games that means 17 wins, 41 saves, or
            // about an inning per game at an ERA of 3.00 or less; for a hitter with 503 plate
            // appearances, a .275 average or an OPS of .800.
            if (wholeOrZero(p->get("PrimaryPos")) == 1) {
                if (realOrZero(a->getValue(0)) * 0.3333 >= g && realOrZero(a->getValue(1)) <= 3.0) return false;
                if (realOrZero(a->getValue(2)) >= 0.1 * g) return false;
                if (realOrZero(a->getValue(3)) >= 0.25 * g) return false;
            } else if (realOrZero(a->getValue(4)) >= 3.1 * g) {
                const double avg = realOrZero(a->getValue(5));
                if (avg >= 0.275) return false;
                if (realOrZero(a->getValue(6)) >= 0.800) return false;
                if (age >= 33) {
                    if (avg < 0.222)
                        term = 15;
                    else if (avg >= 0.2221 && avg <= 0.24)
                        term = 10;
                    else if (avg >= 0.2601 && avg < 0.275)
                        term = -10;
                }
            }
        }
    }
    const bool regular =
        level == 2 && (wholeOrZero(p->get("Category")) != 1 ||
                       wholeOrZero(scalar("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID = ?", {playerID})) > 0);
    std::int32_t chance = ageRetirementChance(age);
    chance += careerAdjustment(chance, wholeOrZero(p->get("ArbitratorRank")), regular, level == 0, age) + term;
    // Traced: a chance of 40 past the cliff age, with few contract years left and a draw of 200,
    // becomes 80; a salary rank above 85 makes it 52, and a one-year contract 13. The tests for a
    // positive chance leave a negative sum unscaled.
    if (chance > 0 && age >= wholeOrZero(p->get("CliffAge"))) {
        const auto r = randomInt(2, 4);
        if (wholeOrZero(p->get("ContractYearsRemaining")) <= r)
            chance = roundEven(chance * randomInt(175, 300) / 100.0);
    }
    if (chance > 0 && age <= wholeOrZero(p->get("DeclineAge"))) chance = roundEven(chance * randomInt(45, 90) / 100.0);
    if (realOrZero(p->get("SalaryPercentRank")) > 85) chance = roundEven(chance * 0.65);
    if (chance > 0 && wholeOrZero(p->get("ContractYears")) == 1) chance = roundEven(chance * 0.25);
    // The comparison is strict, so a chance of 1 or less never retires anybody, and one above 100
    // does for certain.
    return randomInt(1, 100) < chance;
}

std::vector<std::int32_t> CRetirementProcessor::decideRetirements(std::int32_t yearNumber) {
    // The candidates are listed before the first decision, because retirePlayer changes player
    // data that an open query would still be reading.
    std::vector<std::int32_t> candidates, retirees;
    {
        Rs rs(query("SELECT PlayerID FROM Player WHERE Retired = False AND Yrs > 0"));
        for (; !rs->IsEOF(); rs->MoveNext()) candidates.push_back(wholeOrZero(rs->getValue(0)));
    }
    for (const auto id : candidates) {
        if (!shouldRetire(id, yearNumber)) continue;
        retirees.push_back(id);
        corvane::money::transactions().retirePlayer(id);
    }
    if (!retirees.empty() && !core::simulation().unattendedAutoPlay) {
        // The pop-up waits for the write's end (the rollover's step).
        if (const auto& show = seasonEndServices().showRetirements)
            corvane::core::afterWrite([show, retirees] { show(retirees); });
    }
    // Runs even when nobody retired this time. Callers should not count on each returned id still
    // having a Player row.
    execute(
        "DELETE FROM Player WHERE Retired = True AND SpareField2 <> 0 AND PlayerID NOT IN (SELECT PlayerID FROM "
        "PlayerAccum) AND PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)");
    return retirees;
}

void CRetirementProcessor::processPendingRetirements() {
    if (wholeOrZero(scalar("SELECT COUNT(*) FROM PendingRetirements")) == 0) return;
    std::vector<std::int32_t> rows;
    {
        Rs rs(query("SELECT PlayerID FROM PendingRetirements ORDER BY PlayerID"));
        for (; !rs->IsEOF(); rs->MoveNext()) rows.push_back(wholeOrZero(rs->getValue(0)));
    }
    for (const auto id : rows) {
        // The count is lowered first and then read back, so a player with one day left retires on
        // this call.
        execute("UPDATE PendingRetirements SET DaysUntilRetirement = DaysUntilRetirement - 1 WHERE PlayerID = ?", {id});
        if (wholeOrZero(scalar("SELECT DaysUntilRetirement FROM PendingRetirements WHERE PlayerID = ?", {id})) > 0)
            continue;
        // Team, owner and linked name are read before retirePlayer runs, since retiring him may
        // change what these lookups find.
        const auto team = records::getTeamIDOfPlayer(id);
        const bool human = team != 0 && scalar("SELECT HumanOwned FROM Team WHERE TeamID = ?", {team}).toBool();
        const auto name = records::buildLinkablePlayerName(id, "font-size:11pt", false, false, false, 0, false);
        corvane::money::transactions().retirePlayer(id);
        execute("DELETE FROM ScoutEvals WHERE PlayerID = ?", {id});
        if (human && !core::simulation().unattendedAutoPlay) {
            corvane::core::leaveNotice(
                name + " has decided to retire.  You will need to adjust your roster in order to continue.", false);
            // Stops automatic play so that the owner can fill the gap. Leaving the loop means the
            // players after this one are not counted down on this call; they keep their days for
            // the next.
            core::simulation().stopAutoPlay = true;
            break;
        }
    }
    // Placed after the loop so that it also clears the retired player's row when the loop was left
    // early; otherwise he would be retired again next time.
    execute("DELETE FROM PendingRetirements WHERE DaysUntilRetirement <= 0");
}

}  // namespace corvane::season
