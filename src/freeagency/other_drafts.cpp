/*
 * Runs a signing period, the amateur draft in rounds or free agency in weeks, as a chain of
 * transactions that can stop and be taken up again. runSigningPhase sets the club order and salary
 * thresholds, then runWeeks counts roster needs, has offers made and lets amateurRound or
 * decisionPass turn offers in FreeAgentAI into contracts through attemptSigning. The clubs'
 * running counts live in teams_, their money in a cache that forgetMoney must empty after a
 * change. saveProgress is written in the transaction of the work it describes, and an open
 * transaction is committed before an owner is asked anything.
 */
#include "freeagency/other_drafts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/app_context.h"
#include "core/app_title.h"
#include "core/assoc_cache.h"
#include "core/association_state.h"
#include "core/date.h"
#include "core/engine_settings.h"
#include "core/kept_table_rows.h"
#include "core/league_caches.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "freeagency/fa_internal.h"
#include "league/player_pool.h"
#include "league/salary_requests.h"
#include "money/draft_strategies.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/roster_targets.h"
#include "records/schedule_facts.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "season/daily_internal.h"
#include "season/league_calendar.h"

namespace corvane::freeagency {

using corvane::Variant;
using namespace corvane::roster::detail;
using corvane::season::detail::sqlDiffers;
using corvane::season::detail::sqlEquals;
namespace core = corvane::core;

namespace {

// A NULL or empty value counts as 0, so a region without points adds nothing to a sum.
double detail_number(const Variant& v) { return v.isEmpty() || v.isNull() ? 0.0 : v.toDouble(); }

// The mode numbers are stored in SigningPhase.Mode and compared by loadProgress. With another
// number here, a period stopped halfway in an existing file would be taken for none and started
// afresh.
constexpr std::int32_t kAmateurMode = 4;
constexpr std::int32_t kFreeAgentMode = 5;
// decideForPlayer raises the chance of signing to 100 from this week on, and runWeeks sets
// finalWeek_ in it, so the factors there and this length belong together.
constexpr std::int32_t kFreeAgentWeeks = 16;
// Compared with amateursSigned, which computeRosterNeeds leaves alone when it refills the quota.
// The limit therefore runs over the rounds together and does not start again with each one.
constexpr std::int32_t kQuota = 5;
constexpr std::int32_t kVeteranAge = 28;
constexpr std::int32_t kComputerSalaryCeiling = 99999999;
constexpr std::int32_t kAmateurSigningType = 11;
constexpr std::int32_t kFreeAgentSigningType = 4;
constexpr std::int32_t kFreeAgentRound = -2;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kMinors = 1;
// Counts weeks in a row without a signing. Weeks with 0, 0, 2, 0, 0, 0 signings bring dryWeeks_ to
// 1, 2, 0, 1, 2, 3, and the sixth ends the period.
constexpr std::int32_t kDryWeeksToEnd = 3;
// The longer wait applies where several owners share one copy, that is, multi-player without an
// online association.
constexpr std::int32_t kDryWeeksToEndLocalOwners = 9;
// A club exactly at the roster limit with at least this percentage of its money free keeps the
// market from counting as saturated in decideForPlayer.
constexpr std::int32_t kSaturatedFreePercent = 7;
// A fill of a rescued club that signs nobody in a whole pass over its
// candidates has nothing left it can afford: it stops there.
constexpr std::int32_t kRescueRounds = 3;

std::string teamName(std::int32_t teamID) { return records::team_getTeamNameByID(teamID); }
std::string playerName(std::int32_t playerID) { return records::player_getPlayerNameByID(playerID); }
// The same in a message's markup.
std::string teamHtml(std::int32_t teamID) { return records::escapeHtml(teamName(teamID)); }
std::string playerHtml(std::int32_t playerID) { return records::escapeHtml(playerName(playerID)); }
std::string moneyText(std::int32_t amount) { return records::formatMoney(Variant(amount)); }
std::string linkOf(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "font-size:11pt;text-decoration:underline", false, false, false, 0, false);
}


bool unattendedRun() { return core::simulation().unattendedAutoPlay; }

// The index into a club's need and have arrays. attemptSigning asserts that it lies inside them
// before it changes a count.
std::int32_t slotOf(const detail::PlayerFacts& p) { return records::getPositionNeedIndex(p.primaryPos); }

// The run of a signing phase: whether one runs, its screens (none
// headless), and the transaction of the round or week in progress. The
// browser's events wait while the association is being written, so nothing
// waits for the owner inside it: a notice is shown once it commits, and a
// question or a screen for the owner comes between two transactions
// (pauseForOwner).
struct PhaseRun {
    bool running = false;
    ISigningScreens* screens = nullptr;
    // Two levels on purpose: the pointer is null outside a week's work, and the optional it points
    // to is empty while an owner has the screen. pauseForOwner and goOnAfterOwner test both before
    // they commit or open anything.
    std::optional<dao::Transaction>* weekTx = nullptr;
};
PhaseRun& phaseRun() { return corvane::core::perContext<PhaseRun>(); }

void busy(const std::string& text) {
    if (auto* screens = phaseRun().screens) screens->busy(text);
}
void hideBusy() {
    if (auto* screens = phaseRun().screens) screens->hideBusy();
}

// The regions' base values come from the reference database, the one the
// association's copy was made from.
double regionFranchisePoints(std::int32_t regionID) {
    // Without a reference database a region counts as 0 points. franchiseGrowthFactor then comes
    // to 1, and referenceRegions is empty, so chooseRelocationRegion keeps the club where it is.
    auto& ref = core::session().customDb;
    if (!ref) return 0;
    auto rs = ref->OpenRecordset("SELECT FranchisePoints FROM Regions WHERE RegionsID = ?", dao::dbOpenSnapshot, 0, {regionID});
    return rs->IsEOF() ? 0.0 : detail_number(rs->getValue(0));
}

// The stages of SigningPhase: a round or week decided, its owners' pages
// still to come; done; stopped in its pass or round for its owner.
constexpr std::int32_t kStageDecided = 1;
// Tells runWeeks to start with the week after the stored one. It is also saved with week 0 once
// the goals are signed, so a restart from there begins at week 1 and does not import or sign goals
// again.
constexpr std::int32_t kStageDone = 2;
// Stopped inside decisionPass. The stored position is an index into the saved list of offer rows,
// and the walk goes on with the row after it once the question has been asked again.
constexpr std::int32_t kStageInPass = 3;
// Stopped inside amateurRound. The stored position is an index into teamOrder_, and that club's
// turn is played again, since nothing of it was written before the stop.
constexpr std::int32_t kStageInRound = 4;

// The text may hold the markup of linkOf, so a name put into it has to be escaped by the caller,
// as teamHtml and playerHtml do.
void tell(const std::string& text, const std::string& bold = "") {
    // Unattended, nothing is shown.
    if (unattendedRun()) return;
    core::leaveNotice({text, false, {}, bold});
}

// The richest regions come first, and chooseRelocationRegion relies on that order: it accepts each
// fitting region on an even draw, so the earlier ones are the likelier ones.
std::vector<std::pair<std::int32_t, double>> referenceRegions() {
    std::vector<std::pair<std::int32_t, double>> out;
    auto& ref = core::session().customDb;
    if (!ref) return out;
    auto rs = ref->OpenRecordset("SELECT RegionsID, FranchisePoints FROM Regions ORDER BY FranchisePoints DESC", dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext())
        out.emplace_back(static_cast<std::int32_t>(detail_number(rs->getValue(0))), detail_number(rs->getValue(1)));
    return out;
}

std::string nickNameOf(std::int32_t teamID) {
    const Variant v = scalar("SELECT NickName FROM Team WHERE TeamID = ?", {teamID});
    return v.isEmpty() || v.isNull() ? std::string() : v.toText();
}

}  // namespace

// ---------------------------------------------------------------- helpers

namespace detail {

// NULL becomes 0, and 0 stands for no club and no player throughout the phase. The lookups that
// return wholeOf of a query therefore answer 0 when no row was found.
std::int32_t wholeOf(const Variant& v) { return v.isEmpty() || v.isNull() ? 0 : v.toLong(); }
double numberOf(const Variant& v) { return v.isEmpty() || v.isNull() ? 0.0 : v.toDouble(); }

// Hands out a copy, not a reference into the kept rows. A caller such as signAfterQuestion may
// write the player's row and still go on with the facts as they were before the write.
std::optional<PlayerFacts> loadPlayer(std::int32_t playerID) {
    // The columns whose writes make the kept facts out of date. A column added to the query below
    // must be added here as well, or a change to it would go unnoticed and the old value would be
    // used.
    static const std::vector<std::string> kColumns{
        "Age",           "SpareField2",    "PrimaryPos",     "SecondaryPos",   "PitcherClass",   "Greed",
        "HomeRegion",    "WhatHeWants",    "ImprovementSeed", "SalaryRequest1", "SalaryRequest2", "SalaryRequest3",
        "SalaryRequest4", "SalaryRequest5", "SalaryRequest6", "SalaryRequest7"};
    // Read again and again by the phase: kept while no write changes them.
    auto& kept = core::keptRows<std::unordered_map<std::int32_t, PlayerFacts>>(
        core::assocCache(), "fa_player_facts", db(), "Player", kColumns, core::KeptBy::Rowid);
    if (const auto it = kept.find(playerID); it != kept.end()) return it->second;
    auto rs = query(
        "SELECT PlayerID, Age, SpareField2, PrimaryPos, SecondaryPos, PitcherClass, Greed, HomeRegion, WhatHeWants, "
        "ImprovementSeed, SalaryRequest1, SalaryRequest2, SalaryRequest3, SalaryRequest4, SalaryRequest5, "
        "SalaryRequest6, SalaryRequest7 FROM Player WHERE PlayerID = ?",
        {playerID});
    // A missing player is not remembered, so the next call asks the database again.
    if (rs->IsEOF()) return std::nullopt;
    PlayerFacts p;
    p.id = playerID;
    p.age = wholeOf(rs->getValue(1));
    p.spare2 = wholeOf(rs->getValue(2));
    p.primaryPos = wholeOf(rs->getValue(3));
    p.secondaryPos = wholeOf(rs->getValue(4));
    p.pitcherClass = wholeOf(rs->getValue(5));
    p.greed = wholeOf(rs->getValue(6));
    p.homeRegion = wholeOf(rs->getValue(7));
    p.whatHeWants = wholeOf(rs->getValue(8));
    p.improvementSeed = wholeOf(rs->getValue(9));
    // The requests are indexed by contract length, from 1 to 7, and entry 0 is not filled here.
    // SalaryRequest1 is column 10 of the query and SalaryRequest7 column 16, which is 9 + y.
    for (int y = 1; y <= 7; ++y) p.request[static_cast<std::size_t>(y)] = wholeOf(rs->getValue(9 + y));
    return kept[playerID] = p;
}

// The list is built before it is returned, so the caller can change CurrentFavoriteFATeam, the
// very column the kept rows follow, while it walks the fans.
std::vector<std::int32_t> fansOf(std::int32_t teamID) {
    // Player has no key by the favourite, and a scan of every row (the
    // retired players' among them) for each full club was most of the
    // phase: the favourites are kept by player and read again where written.
    const auto& favourites = core::keptTableRows<std::int32_t>(
        "fa_favourite_team", "Player", {"CurrentFavoriteFATeam"}, "SELECT rowid, CurrentFavoriteFATeam FROM Player",
        "typeof(CurrentFavoriteFATeam) = 'integer' AND CurrentFavoriteFATeam <> 0",
        [](dao::Recordset& rs) { return rs.getValue(1).toLong(); });
    std::vector<std::int32_t> fans;
    for (const auto& [player, team] : favourites)
        if (team == teamID) fans.push_back(static_cast<std::int32_t>(player));
    return fans;
}

// The upper bound of 7 matches the last salary request in PlayerFacts, so a larger league setting
// cannot lead past the array.
std::int32_t maxYears() { return std::clamp(core::settings().maxYearDeal, 1, 7); }

// An offer of 0 years, as a closed one has, comes out as 1 year. With a league limit of 5, an
// offer of 7 years comes out as 5.
std::int32_t offerYears(std::int32_t yearOffer) { return std::clamp(yearOffer, 1, maxYears()); }

// The raise is a percentage on the request for that contract length. A request of 2,000,000 with a
// raise of 10 gives 2,200,000. A raise of 0 or less pays the plain request, so an offer cannot
// push a player below what he asks.
std::int32_t offerSalary(const PlayerFacts& p, std::int32_t years, double pctOffer) {
    const std::int32_t base = p.request[static_cast<std::size_t>(offerYears(years))];
    if (pctOffer <= 0) return base;
    return corvane::whole(base + base * pctOffer / 100.0);
}

bool unattended() { return core::simulation().unattendedAutoPlay; }
bool multiPlayer() { return worldBool(core::winMultiPlayer); }

namespace {
// The clubs' money as the phase reads it many times a week: computed once,
// dropped when the club signs somebody or its points change.
struct Money {
    std::int32_t freeMoney = 0, freePercent = 0;
};
std::unordered_map<std::int32_t, Money>& moneyCache() {
    return corvane::core::perAssociation<std::unordered_map<std::int32_t, Money>>();
}
// Works out a club's finances on the first question and answers from the cache after that. The
// reference points into the cache and is valid until forgetMoney removes the entry, which is why
// the two getters below copy a field out at once.
const Money& moneyOf(std::int32_t teamID) {
    auto& cache = moneyCache();
    if (auto it = cache.find(teamID); it != cache.end()) return it->second;
    money::CTeamFinancialState f;
    f.init(teamID, 0);
    return cache[teamID] = Money{corvane::whole(f.FreeMoney()), f.FreePercent()};
}
}  // namespace

// Club 0 drops the money of the whole association. It has to follow a signing or a change of
// franchise points, since freeMoneyOf and freePercentOf would otherwise go on answering with the
// sums from before.
void forgetMoney(std::int32_t teamID) {
    if (teamID == 0) moneyCache().clear();
    else moneyCache().erase(teamID);
}

std::int32_t freeMoneyOf(std::int32_t teamID) { return moneyOf(teamID).freeMoney; }

std::int32_t freePercentOf(std::int32_t teamID) { return moneyOf(teamID).freePercent; }

// A missing setting gives 0. A computer club may then spend until nothing is left, as
// attemptSigning refuses a salary only when what remains falls below this floor.
std::int32_t budgetFloor() {
    const Variant v = core::getXMLValue("//AI_BUDGET_MIN_THRESHHOLD");
    return v.isEmpty() || v.isNull() ? 0 : corvane::whole(v.toDouble());
}

// Called before the tables are written or emptied at a fresh start. loadProgress and clearProgress
// do not create them and test for them instead.
void ensureResumeTables() {
    // Created by the phase where a file made before it lacks them.
    if (!db().tableExists("SigningPhaseResume"))
        exec("CREATE TABLE SigningPhaseResume (RandomState TEXT(255), Thresholds TEXT(255), Teams LONGTEXT, "
             "Position LONG, Signings LONG, Examined LONG, RowLimit LONG, Rows LONGTEXT, Player LONG, Club LONG, "
             "Years LONG, Salary LONG, Percent LONG, OfferRow LONG, CacheMin LONG, CacheMax LONG)");
    if (!db().tableExists("SigningPhaseValues"))
        exec("CREATE TABLE SigningPhaseValues (TeamID LONG, PlayerID LONG, TalentValue LONG)");
}

}  // namespace detail

using namespace detail;

namespace {
// Ties the signing to the dropping of the club's kept money, so the next affordability test counts
// the new contract. year and level are passed by reference, so callers give variables of their
// own.
void signAndForget(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary,
                   std::int32_t round, std::int32_t& year, std::int32_t& level, std::int32_t type,
                   std::int32_t otherTeamID, bool silent, core::Date date) {
    money::CTransactions().signPlayer(teamID, playerID, years, salary, round, year, level, type, otherTeamID, silent,
                                      date);
    forgetMoney(teamID);
}
}  // namespace

bool signingPhaseRunning() { return phaseRun().running; }

// ------------------------------------------------------------ the object

struct COtherDrafts::Progress {};

COtherDrafts::COtherDrafts(core::Answerer& owner, IFreeAgencyCalls& calls) : owner_(owner), calls_(calls) {}
COtherDrafts::~COtherDrafts() = default;

void COtherDrafts::tellProgress(core::IProgessInfo* progress, std::string text) const {
    if (progress) progress->statusMessage(text);
}

// Sets up the state by club that the rest of the phase indexes, and starts it from zero. It must
// therefore run before loadProgress, which fills saved values into these records. Amateur rounds
// go by last season's wins, fewest first, and free agency by club number.
void COtherDrafts::buildTeamOrder() {
    numTeams_ = worldLong(core::winNumTeamsInLeague);
    teamOrder_.clear();
    auto rs = mode_ == kAmateurMode
                  ? query("SELECT TeamID FROM SeasonResults WHERE YearNumber = ? ORDER BY Wins ASC",
                          {worldLong(core::winCurrentYear) - 1})
                  : query("SELECT TeamID FROM Team ORDER BY TeamID ASC");
    for (; !rs->IsEOF() && static_cast<std::int32_t>(teamOrder_.size()) < numTeams_; rs->MoveNext())
        teamOrder_.push_back(wholeOf(rs->getValue(0)));
    rs->Close();
    // A club without last season's results (a new association's first
    // rollover has them all) still takes its turn, after the others.
    if (static_cast<std::int32_t>(teamOrder_.size()) < numTeams_) {
        auto all = query("SELECT TeamID FROM Team ORDER BY TeamID ASC");
        for (; !all->IsEOF(); all->MoveNext()) {
            const std::int32_t id = wholeOf(all->getValue(0));
            // A club already in the order is passed over, since a second entry would give it two
            // turns in a round.
            if (std::find(teamOrder_.begin(), teamOrder_.end(), id) == teamOrder_.end()) teamOrder_.push_back(id);
        }
    }
    // From here on the count is that of the clubs found, not the one the world settings name. The
    // age percentiles and the salary thresholds are worked out from it.
    numTeams_ = static_cast<std::int32_t>(teamOrder_.size());
    teams_.assign(teamOrder_.size(), TeamSigningState{});
    std::int32_t maxID = 0;
    for (std::size_t i = 0; i < teamOrder_.size(); ++i) {
        teams_[i].teamID = teamOrder_[i];
        maxID = std::max(maxID, teamOrder_[i]);
    }
    // These flags are indexed by club number, not by place in the order, and so they need one
    // entry more than the highest number. Clubs numbered up to 30 need 31 entries, and entry 0
    // stays unused.
    offersStale_.assign(static_cast<std::size_t>(maxID + 1), false);
    skipToEnd_.assign(static_cast<std::size_t>(maxID + 1), false);
    skipRest_.assign(static_cast<std::size_t>(maxID + 1), false);
}

// Places count from 1, so that 0 can mean a club outside this phase. A caller has to test for 0
// before it passes the result to team().
std::int32_t COtherDrafts::teamIndexOf(std::int32_t teamID) const {
    for (std::size_t i = 0; i < teams_.size(); ++i)
        if (teams_[i].teamID == teamID) return static_cast<std::int32_t>(i + 1);
    return 0;
}

// ----------------------------------------------------------- roster needs

namespace {
// The infield number holds for each of the positions 3 to 6 and the outfield number for each of 7
// to 9. With a roster of 50 the needs by position come to 4 + 4 * 3 + 3 * 2 = 22. The limit of 29
// position players leaves room beyond them, which isSlotFilled watches over.
struct Targets {
    std::int32_t catcher, infield, outfield, pitchers, positionPlayers;
};
Targets targetsFor(std::int32_t rosterSize) {
    switch (rosterSize) {
    case 35: return {3, 2, 2, 15, 20};
    case 50: return {4, 3, 2, 21, 29};
    case 55: return {4, 3, 2, 23, 32};
    case 60: return {4, 3, 2, 25, 35};
    case 70: return {4, 3, 2, 35, 42};
    default: return {4, 3, 2, 15, 20};
    }
}
}  // namespace

std::int32_t COtherDrafts::pitcherTarget() const { return targetsFor(roster::getRosterSize()).pitchers; }
std::int32_t COtherDrafts::positionPlayerTarget() const {
    return targetsFor(roster::getRosterSize()).positionPlayers;
}

// Puts the needs back to their targets with nobody counted yet. pitcherNeed is not reset here and
// carries over from week to week, so a resumed run depends on the values saved in
// SigningPhaseTeam.
void COtherDrafts::initRosterNeeds() {
    const Targets t = targetsFor(roster::getRosterSize());
    for (auto& r : teams_) {
        r.rosterCount = 0;
        r.need[2] = t.catcher;
        for (int s = 3; s <= 6; ++s) r.need[static_cast<std::size_t>(s)] = t.infield;
        for (int s = 7; s <= 9; ++s) r.need[static_cast<std::size_t>(s)] = t.outfield;
        r.need[kPitcherSlot] = t.pitchers;
        r.have.fill(0);
    }
}

// Recounts the clubs from the rosters in the database. During a week attemptSigning and its
// callers keep the counts moving by hand, and this call at the week's start and end replaces those
// running figures. It is left out when a week resumes at an owner's question, because the saved
// records already stand at that point.
void COtherDrafts::computeRosterNeeds() {
    initRosterNeeds();
    const std::int32_t rosterSize = roster::getRosterSize();
    if (mode_ == kAmateurMode) {
        auto rs = query("SELECT * FROM AvgAgeByTeam WHERE TeamID <> 0 ORDER BY 1 ASC");
        std::int32_t k = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The rank comes from the row's place in the view, ordered by its first column. With
            // 30 clubs the third row gives 100 * 3 / 30 = 10. A row of a club outside the phase
            // still takes up a rank.
            ++k;
            const std::int32_t i = teamSlot(wholeOf(rs->get("TeamID")));
            if (i == 0) continue;
            team(i).averageAge = numberOf(rs->getValue(0));
            team(i).agePercentile = corvane::whole(100.0 * k / std::max(numTeams_, 1));
        }
    }
    const bool online = multiPlayer() && roster::isOnlineAssociation();
    // One query for every club's players in place of one per club. A man on
    // the disabled list fills no slot, though he counts against a full
    // organisation.
    struct Row {
        std::int32_t pos, cls;
        bool disabled;
    };
    // One list for each possible club number, sized like the flags from buildTeamOrder, so the
    // number serves directly as the index.
    std::vector<std::vector<Row>> players(offersStale_.size());
    {
        auto rs = query(
            "SELECT TeamPlayer.TeamID, Player.PrimaryPos, Player.PitcherClass, Player.Disabled FROM TeamPlayer INNER "
            "JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t id = wholeOf(rs->getValue(0));
            if (id > 0 && id < static_cast<std::int32_t>(players.size()))
                players[static_cast<std::size_t>(id)].push_back(
                    {wholeOf(rs->getValue(1)), wholeOf(rs->getValue(2)), wholeOf(rs->getValue(3)) != 0});
        }
    }
    for (auto& r : teams_) {
        r.positionPlayers = r.pitchers = r.starters = 0;
        r.needFlag.fill(false);
        if (mode_ == kAmateurMode) {
            r.spendingLevel = 5;
        } else {
            const std::int32_t free = freePercentOf(r.teamID);
            // With 5 percent of the money free the level is 3, with 10 percent it is 4, and from
            // 11 percent on it is 5, the level an amateur round gives to every club.
            r.spendingLevel = free <= 5 ? 3 : free <= 10 ? 4 : 5;
        }
        // The flags by club are sized by the highest club id.
        CORVANE_ASSERT(r.teamID > 0 && static_cast<std::size_t>(r.teamID) < players.size(),
                       "club " + std::to_string(r.teamID) + " beyond the clubs' flags");
        const auto& list = players[static_cast<std::size_t>(r.teamID)];
        // The list includes disabled men, so this asks whether the organisation is full. The men
        // are not gone through one by one in this case: need keeps its full targets and have stays
        // 0, and the totals fetched here are what limits the club.
        if (static_cast<std::int32_t>(list.size()) >= rosterSize) {
            roster::RosterCount count;
            r.rosterCount = roster::countRoster(r.teamID, count);
            r.positionPlayers = money::countTeamPositionPlayers(r.teamID);
            r.pitchers = money::countTeamPitchers(r.teamID);
        } else {
            for (const Row& p : list) {
                if (p.disabled) continue;
                if (p.pos == 1) {
                    if (p.cls == 1) ++r.starters;
                    // The pitchers' need may fall below 0 here, while a fielding position stops at
                    // 0. The loop further down passes over anything that is not above 0, so both
                    // read as no need.
                    --r.need[kPitcherSlot];
                    ++r.have[kPitcherSlot];
                    ++r.pitchers;
                } else if (p.pos >= 2 && p.pos <= 9) {
                    auto& n = r.need[static_cast<std::size_t>(p.pos)];
                    n = std::max(n - 1, 0);
                    ++r.have[static_cast<std::size_t>(p.pos)];
                    ++r.positionPlayers;
                } else {
                    // A man whose position lies outside 1 to 9 counts towards the position players
                    // and the roster, but he fills no slot.
                    ++r.positionPlayers;
                }
                ++r.rosterCount;
            }
        }
        r.totalNeed = 0;
        // For amateurs a full club stops here, with a total need of 0 and without a new quota. In
        // free agency the needs of a full club are worked out too.
        if (!(r.rosterCount < rosterSize || mode_ == kFreeAgentMode)) continue;
        if (mode_ == kAmateurMode) {
            if (online) {
                if (roster::isHumanOwned(r.teamID)) {
                    r.amateurQuota = kQuota;
                } else if (r.amateurQuota == 0 || unattended()) {
                    r.amateurQuota = kQuota;
                }
            } else if ((!roster::isHumanOwned(r.teamID) || unattended()) && r.amateurQuota == 0) {
                // amateurRound sets the quota to 0 after a round without a signing, and this
                // refills it. An owner who picks for himself on a local copy gets none, because
                // his turn goes through the screen and does not look at the quota.
                r.amateurQuota = kQuota;
            }
        }
        for (int s = 2; s <= kPitcherSlot; ++s) {
            const std::int32_t n = r.need[static_cast<std::size_t>(s)];
            if (n <= 0) continue;
            if (s < kPitcherSlot) {
                r.totalNeed += n;
                r.needFlag[static_cast<std::size_t>(s)] = true;
            } else if (r.pitchers < pitcherTarget()) {
                r.totalNeed += n;
                r.needFlag[kPitcherSlot] = true;
                // Splits the open pitcher places into starters up to ten, in [1], and the rest, in
                // [2]. With 21 wanted, 9 on the roster and 4 of those starters, 12 are open: [1]
                // becomes 10 - 4 = 6 and [2] becomes 12 - 6 = 6. With ten starters or more, the
                // whole need goes to [2].
                if (r.starters >= 10) {
                    r.pitcherNeed[2] = n;
                } else {
                    r.pitcherNeed[1] = 10 - r.starters;
                    if (n - r.pitcherNeed[1] > 0) r.pitcherNeed[2] = n - r.pitcherNeed[1];
                }
            }
        }
    }
}

// -------------------------------------------------------- the small tests

bool COtherDrafts::isSlotFilled(std::int32_t teamID, std::int32_t slot) const {
    const std::int32_t i = teamSlot(teamID);
    // A club outside the phase counts as filled, so no player is steered to it.
    if (i == 0) return true;
    const TeamSigningState& r = teams_[static_cast<std::size_t>(i - 1)];
    if (slot >= 2 && slot <= 9) {
        if (r.positionPlayers >= positionPlayerTarget()) return true;
        // Four men at one position close it while another position is still short, which keeps
        // places free for the gaps. Once no position is short, the club may take a fifth there
        // until the limit of position players is reached.
        if (r.have[static_cast<std::size_t>(slot)] >= 4) {
            for (int s = 2; s <= 9; ++s)
                if (r.need[static_cast<std::size_t>(s)] > 0) return true;
        }
        return false;
    }
    if (slot == kPitcherSlot) return r.pitchers >= pitcherTarget();
    return false;
}

// Tells whether any club can still sign somebody. A computer club with room that has not run out
// of money keeps the period open, and when the loop finds nothing, firstTeamStillSigning has the
// last word.
bool COtherDrafts::isContentionOver() const {
    const std::int32_t rosterSize = worldLong(core::winRosterSize);
    for (const auto& r : teams_) {
        const bool human = roster::isHumanOwned(r.teamID);
        if (!human && r.rosterCount < roster::getRosterSize() && !r.outOfMoney) return false;
        if (!human || unattended()) {
            const std::int32_t free = freePercentOf(r.teamID);
            if ((free > 10 || mode_ == kFreeAgentMode) && r.rosterCount < rosterSize) {
                // In free agency a computer-run club below the roster size is enough to go on,
                // whatever its outOfMoney flag says. The percentage of free money plays no part in
                // this mode.
                if (mode_ == kFreeAgentMode) return false;
                if (!r.signedScrub && !hasNoOpenOffers(r.teamID) && free >= 20) return false;
            }
        }
    }
    return firstTeamStillSigning() == 0;
}

// Counts the owners' clubs as well as the computer's, so one owner with an empty place keeps this
// false.
bool COtherDrafts::allRostersFull() const {
    const std::int32_t rosterSize = worldLong(core::winRosterSize);
    for (const auto& r : teams_)
        if (r.rosterCount < rosterSize) return false;
    return true;
}

// Returns the number of the first club that has money and room, or 0 for none. Owners' clubs count
// only where several owners share one copy, or when the run is unattended.
std::int32_t COtherDrafts::firstTeamStillSigning() const {
    const std::int32_t threshold = budgetFloor();
    const double points = core::settings().pointsMultiplier;
    const bool localOwners = multiPlayer() && !roster::isOnlineAssociation();
    for (const auto& r : teams_) {
        const double free = freeMoneyOf(r.teamID);
        // The 25 points are slack below the budget floor. With a floor of 100 and a multiplier of
        // 2, a club with 51 free still counts, as 51 + 50 is above 100, and one with 50 does not.
        if (!(free + 25 * points > threshold)) continue;
        if (!(r.rosterCount < roster::getRosterSize())) continue;
        if (localOwners || !roster::isHumanOwned(r.teamID) || unattended()) return r.teamID;
    }
    return 0;
}

bool COtherDrafts::hasNoOpenOffers(std::int32_t teamID) const {
    auto rs = query("SELECT PlayerID FROM FreeAgentAI WHERE Scrub = False AND Signed = False AND TeamID = ?", {teamID});
    return rs->IsEOF();
}

// Asks how many better men the club already has at his position, judged by its own scout's trade
// values, and calls him needed while that number is below the position's quota. An owner's club in
// an attended run always gets yes, since the choice is his.
bool COtherDrafts::isPlayerNeeded(std::int32_t teamID, std::int32_t playerID, std::int32_t primaryPos,
                                  std::int32_t secondaryPos, std::int32_t tradeValue) const {
    if (roster::isHumanOwned(teamID) && !unattended()) return true;
    const std::int32_t scout = records::getScoutIDByTeam(teamID);
    const auto p = loadPlayer(playerID);
    const std::int32_t cls = p ? p->pitcherClass : 0;
    std::int32_t quota = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && secondaryPos == 0) break;
        std::int32_t slot = 0;
        if (primaryPos == 1) {
            slot = 1;
            // For a starter the quota is 6: with five better starters he is needed, with six he is
            // not. A position other than those named keeps a quota of 0, and then no count lies
            // below it.
            if (cls == 1) quota = 6;
            else if (cls == 2) quota = 5;
            else if (cls == 3) quota = 1;
        } else {
            slot = pass == 0 ? primaryPos : secondaryPos;
            if (slot == 2) quota = 3;
            else if (slot >= 3 && slot <= 9) quota = 2;
        }
        // The inner join on ScoutEvals leaves out men this scout has no value for, so they do not
        // count as competition. A man who plays the position as his second one does count.
        std::string sql =
            "SELECT Count(*) FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID "
            "INNER JOIN ScoutEvals ON ScoutEvals.PlayerID = Player.PlayerID AND ScoutEvals.ScoutID = ? "
            "WHERE ((Player.PrimaryPos = ?) OR (Player.SecondaryPos = ?)) AND TeamPlayer.TeamID = ? "
            "AND ScoutEvals.CurrentTradeValue > ?";
        std::vector<Variant> params{scout, slot, slot, teamID, tradeValue};
        if (slot == 1) {
            sql += " AND Player.PitcherClass = ?";
            params.emplace_back(cls);
        }
        // One of his two positions with room is enough, and the second is looked at only when the
        // first has none.
        if (wholeOf(scalar(sql, params)) < quota) return true;
    }
    return false;
}

// -------------------------------------------------- preferences and choice

void COtherDrafts::computeSalaryThresholds() {
    // A third of the clubs is the number of men skipped at each position. With 30 clubs that is
    // 10, so the eleventh highest one-year request sets the threshold for a star.
    const std::int32_t n = corvane::whole(numTeams_ / 3.0);
    for (int pos = 1; pos <= 9; ++pos) {
        auto rs = query(
            "SELECT SalaryRequest1 FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID WHERE "
            "PrimaryPos = ? AND Retired = False ORDER BY SalaryRequest1 DESC LIMIT 1 OFFSET ?",
            {pos, n});
        // With too few men at a position no row comes back, and the threshold keeps the value it
        // had.
        if (!rs->IsEOF()) positionSalaryThreshold_[static_cast<std::size_t>(pos)] = wholeOf(rs->getValue(0));
    }
}

// Draws for every unsigned player what decides his choice this week, in the numbers
// decideForPlayer acts on: 1 the best salary, 2 the highest magic number, 3 his club of the given
// season, 4 the longest contract, 5 a club from his home region. An added or removed draw shifts
// the random sequence for everything that follows in the period.
void COtherDrafts::assignWhatHeWants(std::int32_t season, std::int32_t) {
    auto& rnd = core::randomSource();
    std::vector<std::int32_t> ids;
    {
        auto rs = query(
            "SELECT PlayerID FROM Player WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) AND Retired = False");
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(wholeOf(rs->getValue(0)));
    }
    // The best offer of every player at once: the star test reads it.
    std::vector<std::pair<std::int32_t, double>> best;
    {
        auto rs = query("SELECT PlayerID, MAX(SalaryOffer) FROM FreeAgentAI GROUP BY PlayerID ORDER BY PlayerID");
        for (; !rs->IsEOF(); rs->MoveNext()) best.emplace_back(wholeOf(rs->getValue(0)), numberOf(rs->getValue(1)));
    }
    // bestOf searches by halves.
    CORVANE_ASSERT(std::adjacent_find(best.begin(), best.end(),
                                      [](const auto& x, const auto& y) { return x.first >= y.first; }) == best.end(),
                   "the best offers out of player order");
    auto bestOf = [&](std::int32_t id) -> std::optional<double> {
        // The very low second value sorts before any real offer, so the search lands on the
        // player's own entry if he has one. A player without an offer gives no value at all, not
        // 0.
        auto it = std::lower_bound(best.begin(), best.end(), std::make_pair(id, -1e300));
        if (it == best.end() || it->first != id) return std::nullopt;
        return it->second;
    };
    auto facts = query(
        "SELECT PlayerID, Age, Greed, PrimaryPos, SalaryRequest1, WhatHeWants FROM Player WHERE PlayerID NOT IN "
        "(SELECT PlayerID FROM TeamPlayer) AND Retired = False");
    struct F {
        std::int32_t id, age, greed, pos, req;
        Variant had;
    };
    std::vector<F> list;
    for (; !facts->IsEOF(); facts->MoveNext())
        list.push_back({wholeOf(facts->getValue(0)), wholeOf(facts->getValue(1)), wholeOf(facts->getValue(2)),
                        wholeOf(facts->getValue(3)), wholeOf(facts->getValue(4)), facts->getValue(5)});
    facts->Close();
    // The first number is the chance in percent that he goes for money. At age 21 with a greed of
    // 60 it is 90, so in ten draws of a hundred he wants the other thing. From 100 on no number is
    // drawn.
    auto pickMoneyOr = [&](std::int32_t s, std::int32_t other) {
        return (s >= 100 || rnd.randomInt(1, 100) <= s) ? 1 : other;
    };
    for (const F& f : list) {
        std::int32_t wants = 0;
        const auto b = bestOf(f.id);
        // Compares his one-year request plus the best raise offered with the threshold of his
        // position. A request of 3,000,000 and a best raise of 20 give 3,600,000. Without any
        // offer he is no star, however high his request.
        const bool star = b && f.pos >= 1 && f.pos <= 9 &&
                          f.req + f.req * *b / 100.0 >= positionSalaryThreshold_[static_cast<std::size_t>(f.pos)];
        if (star) {
            wants = 1;
        } else if (f.age <= 22) {
            wants = pickMoneyOr(f.greed + 30, 2);
        } else if (f.age <= 27) {
            if (f.greed >= 70) {
                wants = 1;
            } else {
                // The draw comes first, so the club of that season is looked up only for the
                // players whose draw came out right.
                if (rnd.randomInt(1, 100) <= 20 && lastSeasonTeam(f.id, season) != 0) wants = 3;
                if (wants == 0) wants = pickMoneyOr(f.greed + 30, 2);
            }
        } else if (f.age <= 33) {
            if (f.greed >= 70) {
                wants = 1;
            } else {
                // The home region is tried before the old club, and money or the magic number is
                // drawn only when both have failed. Swapping the tests would change the odds of
                // each wish.
                if (rnd.randomInt(1, 100) <= 40 && homeRegionTeam(f.id) != 0) wants = 5;
                if (wants == 0 && rnd.randomInt(1, 98) <= 30 && lastSeasonTeam(f.id, season) != 0) wants = 3;
                if (wants == 0) wants = pickMoneyOr(f.greed + 10, 2);
            }
        } else {
            if (f.greed >= 80) {
                wants = 1;
            } else {
                if (rnd.randomInt(1, 100) <= 50 && homeRegionTeam(f.id) != 0) wants = 5;
                if (wants == 0 && rnd.randomInt(1, 98) <= 30 && lastSeasonTeam(f.id, season) != 0) wants = 3;
                // From age 34 on the alternative to money is the longest contract, and greed
                // stands without an added amount. A greed of 50 gives an even chance between the
                // two.
                if (wants == 0) wants = pickMoneyOr(f.greed, 4);
            }
        }
        // A man who wants what he wanted last week keeps his row: each write
        // of the wide row costs as much as a change and is read again.
        if (f.had.isEmpty() || f.had.isNull() || f.had.toLong() != wants)
            exec("UPDATE Player SET WhatHeWants = ? WHERE PlayerID = ?", {wants, f.id});
    }
    (void)ids;
}

namespace {
// The work table's offers by row and by player, kept while the row watch
// names the rows written: the decisions ask for a player's offers again and
// again, and each ask was a query of the table.
struct OfferRow {
    // Kept as database values and not as numbers, so that NULL stays different from 0 and the sql
    // comparisons give the same answer as a query would.
    Variant player, team, salary, isSigned, years, magic, human;
};
constexpr const char* kOfferRowsKey = "fa_offer_rows";
// An index over the kept offers, marked with the version of the rows it was built from. playerOf
// remembers under which player a row is filed, so that the row can be taken out again after it was
// deleted or given to another player.
struct OffersByPlayer : corvane::Object {
    std::uint64_t builtOn = 0;
    std::unordered_map<std::int32_t, std::vector<std::int64_t>> rows;  // rowid order
    std::unordered_map<std::int64_t, std::int32_t> playerOf;
};
// Brings the kept rows and the index by player up to date when it is built, and costs little when
// nothing was written. Code that writes offers should therefore build a new one for its next
// question. The row pointers it returns point into the shared kept rows, so callers copy what they
// need before they write offers again.
class OfferBook {
public:
    OfferBook() {
        static const std::vector<std::string> kColumns{"PlayerID",  "TeamID",      "SalaryOffer", "Signed",
                                                       "YearOffer", "MagicNumber", "HumanOffer"};
        static const std::string kSelect =
            "SELECT rowid, PlayerID, TeamID, SalaryOffer, Signed, YearOffer, MagicNumber, HumanOffer FROM FreeAgentAI";
        static const std::string kEvery;
        const auto& kept = core::keptTableRowsCopy<OfferRow>(
            kOfferRowsKey, "FreeAgentAI", kColumns, kSelect, kEvery, [](dao::Recordset& rs) {
                return OfferRow{rs.getValue(1), rs.getValue(2), rs.getValue(3), rs.getValue(4),
                                rs.getValue(5), rs.getValue(6), rs.getValue(7)};
            });
        rows_ = &kept.rows;
        byPlayer_ = core::cachedObject<OffersByPlayer>(core::assocCache(), "fa_offers_by_player");
        OffersByPlayer& b = *byPlayer_;
        if (b.builtOn == kept.version) return;
        // A week's new offers change most rows: built again whole.
        const std::vector<std::int64_t>* changed = kept.changesSince(b.builtOn);
        // Beyond one changed row in eight, or when the changes are not known, the index is built
        // anew. With 800 rows, 100 changed ones are refiled one at a time, and 101 lead to a new
        // build.
        if (!changed || changed->size() * 8 > kept.rows.size()) {
            b.rows.clear();
            b.playerOf.clear();
            for (const auto& [id, row] : kept.rows) add(id, row);
        } else {
            for (const std::int64_t id : *changed) {
                // The old entry goes before the row is filed again, because its player may have
                // changed. The lists are sorted by row id, so the search finds exactly this entry.
                if (const auto at = b.playerOf.find(id); at != b.playerOf.end()) {
                    auto& list = b.rows[at->second];
                    list.erase(std::lower_bound(list.begin(), list.end(), id));
                    b.playerOf.erase(at);
                }
                if (const auto row = kept.rows.find(id); row != kept.rows.end()) add(id, row->second);
            }
        }
        b.builtOn = kept.version;
    }
    // Null means that the row is no longer in the table, which decisionPass passes over.
    const OfferRow* row(std::int64_t id) const {
        const auto at = rows_->find(id);
        return at == rows_->end() ? nullptr : &at->second;
    }
    // The player's rows that pass, as a query by his key orders them: by
    // `before`, equal rows in rowid order.
    template <class Pass, class Before>
    std::vector<const OfferRow*> sortedOf(std::int32_t playerID, Pass pass, Before before) const {
        std::vector<const OfferRow*> out;
        if (const auto at = byPlayer_->rows.find(playerID); at != byPlayer_->rows.end())
            for (const std::int64_t id : at->second)
                if (const OfferRow& o = rows_->at(id); pass(o)) out.push_back(&o);
        std::stable_sort(out.begin(), out.end(), [&](const OfferRow* a, const OfferRow* b) { return before(*a, *b); });
        return out;
    }
    // The first of the player's rows that pass, in rowid order.
    template <class Pass>
    const OfferRow* firstOf(std::int32_t playerID, Pass pass) const {
        if (const auto at = byPlayer_->rows.find(playerID); at != byPlayer_->rows.end())
            for (const std::int64_t id : at->second)
                if (const OfferRow& o = rows_->at(id); pass(o)) return &o;
        return nullptr;
    }
    // The club of the first of them (LIMIT 1), 0 for none.
    template <class Pass, class Before>
    std::int32_t firstTeamOf(std::int32_t playerID, Pass pass, Before before) const {
        // The first of the least rows in rowid order, as a stable sort puts it.
        const OfferRow* best = nullptr;
        // Only a row that comes strictly before the best one replaces it, so among equal offers
        // the lowest row id wins, as in the sorted list.
        if (const auto at = byPlayer_->rows.find(playerID); at != byPlayer_->rows.end())
            for (const std::int64_t id : at->second)
                if (const OfferRow& o = rows_->at(id); pass(o) && (!best || before(o, *best))) best = &o;
        return best ? wholeOf(best->team) : 0;
    }

private:
    void add(std::int64_t id, const OfferRow& row) {
        // A row without a player is filed under nobody, though row() still finds it by its id.
        if (row.player.isEmpty() || row.player.isNull()) return;
        const std::int32_t p = row.player.toLong();
        auto& list = byPlayer_->rows[p];
        list.insert(std::lower_bound(list.begin(), list.end(), id), id);
        byPlayer_->playerOf[id] = p;
    }
    const std::map<std::int64_t, OfferRow>* rows_ = nullptr;
    std::shared_ptr<OffersByPlayer> byPlayer_;
};

// ORDER BY ... DESC of a column: whether a comes first.
bool higher(const Variant& a, const Variant& b) { return orderOf(a, b) > 0; }

// Offers by salary, the highest first.
bool higherSalary(const OfferRow& a, const OfferRow& b) { return higher(a.salary, b.salary); }
bool anyRow(const OfferRow&) { return true; }
// The club's offer to the player not signed yet: the first of his rows.
const OfferRow* openOffer(std::int32_t playerID, std::int32_t teamID) {
    return OfferBook().firstOf(playerID, [&](const OfferRow& o) {
        return sqlEquals(o.team, teamID) && sqlEquals(o.isSigned, 0);
    });
}
constexpr double kTrue = -1;  // TRUE in the program's SQL

// Each club's region by its key, read again when the clubs are written.
const std::map<double, Variant>& teamRegions() {
    // The key is a double because the offers' club values are compared as doubles. A region may be
    // NULL here and then equals no region.
    dao::Database& d = db();
    auto& kept = core::keptRows<std::optional<std::map<double, Variant>>>(core::assocCache(), "fa_team_regions",
                                                                          &d, {d.tableVersion("Team")});
    if (!kept) {
        kept.emplace();
        for (auto rs = query("SELECT TeamID, RegionID FROM Team WHERE TeamID IS NOT NULL"); !rs->IsEOF(); rs->MoveNext())
            kept->emplace(rs->getValue(0).toDouble(), rs->getValue(1));
    }
    return *kept;
}

// The clubs whose offers a close left all closed, forgotten at any write of
// the offers' clubs, salaries or years.
struct ClosedClubs : corvane::Object {
    // Which database the watch belongs to. When another one is open, the list of closed clubs is
    // worthless and starts again.
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
    std::unordered_set<std::int32_t> clubs;
};
}  // namespace

void detail::forgetOfferRows() {
    if (const auto kept = core::assocCache().getObjectAs<core::KeptTableRows<OfferRow>>(kOfferRowsKey))
        kept->watch.reset();
}

// Rows closed already are left alone: a full club is picked again and
// again, and each rewrite would be read again by the decision pass. A club
// closed since its rows were last written is not walked again: nearly every
// close of a phase finds nothing to close.
void detail::closeOffersOf(std::int32_t teamID) {
    dao::Database& d = db();
    const auto closed = core::cachedObject<ClosedClubs>(core::assocCache(), "fa_closed_clubs");
    if (closed->db != &d || !closed->watch) {
        closed->db = &d;
        // Writes of the Signed column are not watched, so marking a player's offers as signed does
        // not throw the list away.
        closed->watch = d.watchRows("FreeAgentAI", {"TeamID", "SalaryOffer", "YearOffer"});
        closed->clubs.clear();
    } else if (const auto changed = closed->watch->take(); changed.all || !changed.rows.empty()) {
        // The changed rows are not traced back to their clubs. Any write from elsewhere may have
        // opened an offer of a closed club, so the whole list is forgotten.
        closed->clubs.clear();
    }
    if (closed->clubs.contains(teamID)) return;
    // IS NOT also finds NULL, which a plain comparison with 0 would pass over.
    exec("UPDATE FreeAgentAI SET SalaryOffer = 0, YearOffer = 0 WHERE TeamID = ? AND (SalaryOffer IS NOT 0 OR "
         "YearOffer IS NOT 0)",
         {teamID});
    // Takes the changes just made off the watch. Left there, the next call would see them as
    // somebody else's write and forget the clubs it has just learned.
    closed->watch->take();  // this close's own rows
    closed->clubs.insert(teamID);
}

namespace {
// The cast is needed because team() is not const, and nothing is changed through it. A club
// outside the phase has no room.
bool hasRoom(const COtherDrafts& o, std::int32_t teamID) {
    const std::int32_t i = o.teamSlot(teamID);
    if (i == 0) return false;
    return const_cast<COtherDrafts&>(o).team(i).rosterCount < roster::getRosterSize();
}
}  // namespace

std::int32_t COtherDrafts::bestSalaryTeam(std::int32_t playerID) const {
    const auto p = loadPlayer(playerID);
    if (!p) return 0;
    const auto open = OfferBook().sortedOf(
        playerID, [](const OfferRow& o) { return sqlEquals(o.isSigned, 0); },
        higherSalary);
    for (const OfferRow* o : open) {
        const std::int32_t t = wholeOf(o->team);
        // An owner's club is considered even when it is full, while a computer club needs an open
        // place.
        if (!(roster::isHumanOwned(t) || hasRoom(*this, t))) continue;
        // The test uses the one-year request even when the offer is for more years. A request of
        // 1,000,000 with a raise of 25 needs more than 1,250,000 free, and if the club has less,
        // the next best offer is tried.
        const double offer = p->request[1] + p->request[1] * numberOf(o->salary) * 0.01;
        if (freeMoneyOf(t) > offer) return t;
    }
    return 0;
}

// Looks at his offers whether signed or closed, and at neither room nor money. A club without a
// place is weeded out later in decideForPlayer and attemptSigning.
std::int32_t COtherDrafts::topMagicNumberTeam(std::int32_t playerID) const {
    return OfferBook().firstTeamOf(playerID, anyRow,
                                   [](const OfferRow& a, const OfferRow& b) { return higher(a.magic, b.magic); });
}

// The club named here need not have made him an offer. attemptSigning then finds no open one and
// fails, and afterSigningAttempt turns his wish to money.
std::int32_t COtherDrafts::lastSeasonTeam(std::int32_t playerID, std::int32_t season) const {
    return wholeOf(
        scalar("SELECT TeamID FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ? LIMIT 1", {playerID, season}));
}

// Goes down his offers from the longest and takes the first club with an open place. Money is not
// asked about here, as attemptSigning does that.
std::int32_t COtherDrafts::bestYearsTeam(std::int32_t playerID) const {
    for (const OfferRow* o : OfferBook().sortedOf(
             playerID, anyRow, [](const OfferRow& a, const OfferRow& b) { return higher(a.years, b.years); })) {
        const std::int32_t t = wholeOf(o->team);
        if (hasRoom(*this, t)) return t;
    }
    return 0;
}

std::int32_t COtherDrafts::homeRegionTeam(std::int32_t playerID) const {
    const auto p = loadPlayer(playerID);
    const std::int32_t region = p ? p->homeRegion : 0;
    // The first of his rows (rowid order) with a club of the region.
    const auto& regions = teamRegions();
    const OfferRow* first = OfferBook().firstOf(playerID, [&](const OfferRow& o) {
        if (o.team.isEmpty() || o.team.isNull()) return false;
        const auto at = regions.find(o.team.toDouble());
        return at != regions.end() && sqlEquals(at->second, region);
    });
    // Only the first offer from the region counts. If that club is full the answer is 0, and
    // decideForPlayer falls back on the best salary.
    const std::int32_t t = first ? wholeOf(first->team) : 0;
    return t != 0 && hasRoom(*this, t) ? t : 0;
}

// ------------------------------------------------------- signing attempt

bool COtherDrafts::attemptSigning(std::int32_t playerID, std::int32_t t, std::int32_t week, bool& outOfMoney) {
    // Set to true only by the money test further down, so a caller can tell a club that has run
    // dry from one that has no use for the player.
    outOfMoney = false;
    const std::int32_t i = teamSlot(t);
    if (i == 0) return false;
    TeamSigningState& rec = team(i);
    const std::int32_t rosterSize = roster::getRosterSize();
    const bool full = rec.rosterCount >= rosterSize;
    // A full club drafts no more amateurs; an online owner's goal may win the free agent.
    if (mode_ == kAmateurMode && full) return false;
    const bool goal =
        mode_ == kFreeAgentMode && multiPlayer() && roster::isOnlineAssociation() && goalWinner(playerID) == t;
    // The club's open offer to him.
    const OfferRow* row = openOffer(playerID, t);
    if (!row) return false;
    const std::int32_t yearOffer = wholeOf(row->years);
    const double salaryOffer = numberOf(row->salary);
    const auto player = loadPlayer(playerID);
    if (!player) return false;
    const PlayerFacts& p = *player;
    // The years and salary the offer comes to.
    const std::int32_t years = offerYears(yearOffer);
    const std::int32_t percent = corvane::whole(salaryOffer);
    // An amateur gets his request for those years without a raise, while a free agent gets the
    // request raised by the offer's percentage.
    const std::int32_t salary =
        mode_ == kAmateurMode ? p.request[static_cast<std::size_t>(years)] : offerSalary(p, years, salaryOffer);
    // The money: a user must be able to fill his roster after; a computer club keeps within its share and floor.
    const bool human = roster::isHumanOwned(t);
    const std::int32_t free = freeMoneyOf(t);
    const std::int32_t floor = budgetFloor();
    // Closes the offers of a full club whose money failed, so that its rows stop leading players
    // back to it.
    auto withdrawIfFull = [&] {
        if (full) closeOffersOf(t);
    };
    if (human && !unattended()) {
        // Nothing may be used up entirely: with 500,000 free, a salary of 500,000 is refused and
        // one of 499,999 goes through.
        if (free - salary <= 0) {
            tell("Sorry, " + playerHtml(playerID) +
                 " was ready to sign, but you don't have enough financial resources to sign him and then fill out "
                 "the rest of your roster!");
            return false;
        }
    } else if (p.spare2 == 0) {
        // These tests are left out for a player whose spare2 is not 0. For him the check by
        // canComputerTeamAffordSigning further down is the one that remains.
        bool pass = true;
        const std::int32_t rosterLimit = worldLong(core::winRosterSize);
        // A club more than five men short with at most 5 percent of its money free may pay no man
        // more than an even share. With 500,000 for 10 open places, a salary has to stay below
        // 50,000. max() keeps the divisor at 1 or more.
        if (rec.rosterCount < rosterLimit - 5 && freePercentOf(t) <= 5) {
            const std::int32_t open = std::max(rosterSize - rec.rosterCount, 1);
            if (!(salary < corvane::whole(static_cast<double>(free) / open))) pass = false;
        }
        if (salary > kComputerSalaryCeiling) pass = false;
        if (free - salary < floor) pass = false;
        if (!pass) {
            withdrawIfFull();
            // Separates a player who is too dear from a club that is finished. With 1,000,000 free
            // and a floor of 800,000 the club counts as out of money, and with a floor of 700,000
            // it was only this salary that failed.
            outOfMoney = floor >= free * 0.8;
            return false;
        }
    }
    // Does the club still need him? Its counts are adjusted and undone if the signing fails.
    bool take = false;
    bool raisedHave = false, loweredTotal = false, loweredPitcher2 = false, loweredNeed = false;
    const std::int32_t slot = slotOf(p);
    CORVANE_ASSERT(slot >= 0 && slot < static_cast<std::int32_t>(rec.have.size()), "need slot " + std::to_string(slot));
    if (!goal && !full) {
        // With the needs met, the club may still add a man where isSlotFilled leaves room, and in
        // the final week even where it does not. have is raised so that the next man at the
        // position is measured against him too.
        if (rec.totalNeed <= 0) {
            if (!(isSlotFilled(t, slot) && !finalWeek_)) {
                take = true;
                ++rec.have[static_cast<std::size_t>(slot)];
                raisedHave = true;
            }
        } else {
            // An older free agent has to beat the men on hand in the scout's eyes. A refusal here
            // comes before any count has been changed, so there is nothing to undo.
            if (mode_ == kFreeAgentMode && p.age >= kVeteranAge) {
                const std::int32_t value =
                    wholeOf(scalar("SELECT CurrentTradeValue FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?",
                                   {playerID, records::getScoutIDByTeam(t)}));
                const bool needed = p.primaryPos == 1 ? isPlayerNeeded(t, playerID, 1, 0, value)
                                                      : isPlayerNeeded(t, playerID, p.primaryPos, p.secondaryPos, value);
                if (!needed) return false;
            }
            if (p.primaryPos == 1) {
                if (rec.pitchers >= pitcherTarget()) return false;
                // A starter is taken while the club is below its pitcher target, and pitcherNeed
                // is not touched for him. Any other pitcher uses up one of the places in [2].
                if (p.pitcherClass == 1) {
                    take = true;
                } else if (rec.pitcherNeed[2] > 0) {
                    take = true;
                    --rec.pitcherNeed[2];
                    loweredPitcher2 = true;
                }
            } else if (!(human && !unattended())) {
                if (!(isSlotFilled(t, slot) && !finalWeek_)) {
                    take = true;
                    --rec.need[static_cast<std::size_t>(slot)];
                    loweredNeed = true;
                }
            }
            if (take) {
                --rec.totalNeed;
                loweredTotal = true;
            }
        }
    }
    // An owner's goal or profile picked the man for him.
    if (mode_ == kFreeAgentMode && (human || goal)) take = true;
    if (mode_ == kAmateurMode && human && multiPlayer() && roster::isOnlineAssociation() && hasDraftProfile(t))
        take = true;
    // Each change of a count above also set take, so on this way out the counts are as they were.
    if (!take) return false;
    // The signing must be affordable.
    if (!money::canComputerTeamAffordSigning(mode_, t, salary, playerID)) {
        if (loweredTotal) ++rec.totalNeed;
        if (loweredPitcher2) ++rec.pitcherNeed[2];
        if (loweredNeed) ++rec.need[static_cast<std::size_t>(slot)];
        if (raisedHave) --rec.have[static_cast<std::size_t>(slot)];
        withdrawIfFull();
        return false;
    }
    // A single-player user with an offer out for him is asked whether to match.
    Signing signing{playerID, t, years, salary, percent, 0};
    const std::int32_t h = core::getHumanTeamID();
    // Only a single owner in free agency is asked, and only when another club is about to get a
    // man he has an offer out for.
    if (!multiPlayer() && h != 0 && t != h && mode_ == kFreeAgentMode && !unattended()) {
        auto mine = query("SELECT FreeAgentAIID FROM FreeAgentAI WHERE PlayerID = ? AND TeamID = ?", {playerID, h});
        if (!mine->IsEOF()) {
            signing.offerRow = wholeOf(mine->getValue(0));
            mine->Close();
            // pass_ holds the row list and the place decisionPass has reached. With the signing
            // added, a run resumed elsewhere can put the same question again and go on from there.
            Pause question = pass_;
            question.signing = signing;
            return signAfterQuestion(signing, askForCounterOffer(question), week);
        }
    }
    return signAfterQuestion(signing, CounterAnswer{}, week);
}

// The transaction is closed while the owner thinks, and a new one is open again when this returns.
// An answer left as it was created means that no counter was made, and the deal then goes ahead.
COtherDrafts::CounterAnswer COtherDrafts::askForCounterOffer(const Pause& pause) {
    pauseForOwner(pause);
    const Signing& q = pause.signing;
    CounterAnswer answer;
    const std::int32_t h = core::getHumanTeamID();
    const std::string question = linkOf(q.player) + " is about to accept " + teamHtml(q.club) + "'s  " +
                                 std::to_string(q.years) + " year " + moneyText(q.salary) +
                                 " offer.  Would you like to submit a counter offer?";
    if (owner_.ask(question, core::kConfirmNo) == core::kConfirmYes) {
        answer.asked = true;
        // A counter without years or without a raise is dropped, but asked stays true, so the
        // owner still hears that the deal went on without him.
        if (screens_) {
            if (auto c = screens_->counterOffer(h, q.player, q.years, q.percent, q.salary, q.club, q.salary);
                c && c->years != 0 && c->pctIncrease != 0)
                answer.counter = *c;
        }
    }
    goOnAfterOwner();
    return answer;
}

void COtherDrafts::pauseForOwner(const Pause& pause) {
    // The pause is saved before the commit, so the record and the signings it follows reach the
    // file together. Outside a week's transaction only the busy notice is taken down.
    if (auto* weekTx = phaseRun().weekTx; weekTx && *weekTx) {
        saveProgress(pause.week, pause.stage, &pause);
        (*weekTx)->commit();
        weekTx->reset();
    }
    hideBusy();
}

void COtherDrafts::goOnAfterOwner() {
    // Opens a transaction only where none is open, and does nothing when no week is running. The
    // kept money is dropped as well, since the owner's screen may have changed it.
    if (auto* weekTx = phaseRun().weekTx; weekTx && !*weekTx) weekTx->emplace(db());
    // What a resumed run has not read yet is read again by both.
    forgetMoney(0);
}

// Signs the player, or returns false when the owner's counter won him over. A straight run and a
// resumed one both come through here, so the player and the ownership are read again and not
// handed over. The counts of the club are left to the caller.
bool COtherDrafts::signAfterQuestion(const Signing& q, const CounterAnswer& answer, std::int32_t week) {
    const std::int32_t playerID = q.player, t = q.club, years = q.years, salary = q.salary;
    const auto player = loadPlayer(playerID);
    if (!player) return false;
    const PlayerFacts& p = *player;
    const bool human = roster::isHumanOwned(t);
    const std::int32_t h = core::getHumanTeamID();
    const bool asked = answer.asked;
    if (asked) {
        const ISigningScreens::Counter& counter = answer.counter;
        // More years win outright. Otherwise the raise must lie above the rival's by a drawn
        // number from 5 to 15: with 22 against 10 the gap is 12, and the draws 5 to 12 win, 8 of
        // 11. No number is drawn when the years have already decided it.
        const bool swayed =
            counter.years > years ||
            (counter.years != 0 && counter.pctIncrease - q.percent >= core::randomSource().randomInt(5, 15));
        if (swayed) {
            // The counter replaces the owner's own offer and he becomes the favourite, but no
            // contract is made yet. The player stays open and is decided on again later.
            exec("UPDATE FreeAgentAI SET YearOffer = ?, SalaryOffer = ?, HumanOffer = True WHERE "
                 "FreeAgentAIID = ?",
                 {counter.years, counter.pctIncrease, q.offerRow});
            exec("UPDATE Player SET CurrentFavoriteFATeam = ? WHERE PlayerID = ?", {h, playerID});
            return false;
        }
        tell("The counter offer you made was just not enough to sway the deal.  " + playerHtml(playerID) +
             " has decided to go ahead and sign with " + teamHtml(t));
    }
    // The signing itself; the club's offers must be thought over again.
    std::int32_t year = worldLong(core::winCurrentYear);
    std::int32_t level = kMajors;
    // An amateur's signing records the round he went in, and a free agent's the fixed
    // kFreeAgentRound.
    signAndForget(t, playerID, years, salary, mode_ == kAmateurMode ? week : kFreeAgentRound,
                                      year, level,
                                      mode_ == kAmateurMode ? kAmateurSigningType : kFreeAgentSigningType, 0, false,
                                      core::fromDaySerial(signingDateDays_));
    // Marks the club for makeComputerOffers, which runWeeks calls at the start of the next week
    // before it clears these flags.
    if (mode_ == kFreeAgentMode && t < static_cast<std::int32_t>(offersStale_.size()))
        offersStale_[static_cast<std::size_t>(t)] = true;
    exec("UPDATE Player SET Available = False, PlayLevel = ?, ContractSalary = ?, ContractYears = ?, "
         "ContractYearsRemaining = ? WHERE PlayerID = ?",
         {kMajors, salary, years, years, playerID});
    if (mode_ == kFreeAgentMode) {
        // His future requests are worked out again from the salary he has just signed for. At most
        // seven are written, as Player has seven such columns. The improvement seed comes from the
        // copy read before the signing.
        league::CPlayerPool generator;
        league::CPlayerPool::SalaryRequests scale;
        generator.loadSalaryScale(salary, p.improvementSeed, scale);
        for (std::int32_t y = 1; y <= scale.years && y <= 7; ++y)
            exec("UPDATE Player SET SalaryRequest" + std::to_string(y) + " = ? WHERE PlayerID = ?",
                 {scale.amount[static_cast<std::size_t>(y)], playerID});
    }
    // The user hears of the signing.
    if (mode_ == kFreeAgentMode && !unattended()) {
        if (!multiPlayer()) {
            if (t == h) {
                tell("Congratulations! " + linkOf(playerID) + " has accepted your " + std::to_string(years) +
                     " year -- " + moneyText(salary) + " offer!");
            } else if (h != 0 && !query("SELECT PlayerID FROM FreeAgentAI WHERE PlayerID = ? AND TeamID = ?",
                                        {playerID, h})
                                      ->IsEOF()) {
                tell(asked ? playerHtml(playerID) + " signed a " + std::to_string(years) + " year, " +
                                 moneyText(salary) + " deal with "
                           : "Sorry, " + playerHtml(playerID) + " has decided to reject your offer and sign a " +
                                 std::to_string(years) + " year, " + moneyText(salary) + " deal with ",
                     teamHtml(t));
            }
        } else if (human) {
            // Online the commissioner runs the period: the news is the owners'.
            const bool online = roster::isOnlineAssociation();
            if (!online || !core::isCommissionerMode()) {
                tell("Congratulations to " + teamHtml(t) + " -- " + (online ? playerHtml(playerID) : linkOf(playerID)) +
                     " has accepted their " + std::to_string(years) + " year -- " + moneyText(salary) + " offer!");
            }
        } else {
            // A computer club has won him, so the owners with an offer out for him are named in
            // one notice. Those who chose to skip the rest of the period are left out.
            std::string list;
            auto rs = query("SELECT TeamID FROM FreeAgentAI WHERE PlayerID = ?", {playerID});
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const std::int32_t other = wholeOf(rs->getValue(0));
                if (roster::isHumanOwned(other) && !(other < static_cast<std::int32_t>(skipRest_.size()) &&
                                           skipRest_[static_cast<std::size_t>(other)]))
                    list += teamHtml(other) + ", ";
            }
            if (!list.empty() && !core::isCommissionerMode())
                tell(playerHtml(playerID) + " has rejected offers from " + list.substr(0, list.size() - 2) +
                         ".  He has decided to sign a " + std::to_string(years) + " year, " + moneyText(salary) +
                         " deal with ",
                     teamHtml(t));
        }
    }
    // His other offers are closed.
    exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE PlayerID = ?", {playerID});
    return true;
}

// ------------------------------------------------------ end of the period

void COtherDrafts::endOfPeriodSignings() {
    // Turns the offers that owners still have open into contracts when the period closes. With
    // several owners the highest raise goes first, across their clubs. A single owner's offers are
    // taken in the order the query returns them.
    std::int32_t year = worldLong(core::winCurrentYear);
    auto signOne = [&](std::int32_t t, const PlayerFacts& p, std::int32_t years, std::int32_t salary,
                       core::Date date) {
        std::int32_t level = kMajors;
        signAndForget(t, p.id, years, salary, kFreeAgentRound, year, level,
                                          kFreeAgentSigningType, 0, false, date);
        exec("UPDATE Player SET Available = False, PlayLevel = ?, ContractSalary = ?, ContractYears = ?, "
             "ContractYearsRemaining = ? WHERE PlayerID = ?",
             {kMajors, salary, years, years, p.id});
    };
    if (multiPlayer()) {
        struct Offer {
            std::int32_t player, team, years;
            double pct;
        };
        std::vector<Offer> offers;
        {
            auto rs = query("SELECT PlayerID, TeamID, YearOffer, SalaryOffer FROM FreeAgentAI WHERE (TeamID <> 0) AND "
                            "(SIGNED = FALSE) ORDER BY SalaryOffer DESC, YearOffer DESC");
            for (; !rs->IsEOF(); rs->MoveNext())
                offers.push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1)), wholeOf(rs->getValue(2)),
                                  numberOf(rs->getValue(3))});
        }
        for (const Offer& o : offers) {
            // The list was read before the first signing, and signing a man marks his rows as
            // signed. Asking again keeps a second owner from getting the same player.
            if (!openOffer(o.player, o.team)) continue;
            if (!roster::isHumanOwned(o.team)) continue;
            const auto p = loadPlayer(o.player);
            if (!p) continue;
            const std::int32_t years = offerYears(o.years);
            const std::int32_t salary = offerSalary(*p, years, o.pct);
            // The money is looked up afresh for each offer, since signAndForget dropped it after
            // the last contract. An owner with 3,000,000 free and two offers of 2,000,000 gets the
            // higher one alone.
            if (!(salary < freeMoneyOf(o.team))) continue;
            if (!core::isCommissionerMode())
                tell(linkOf(o.player) + " has accepted " + teamHtml(o.team) + "'s " + std::to_string(years) +
                     " year -- " + moneyText(salary) + " offer!");
            signOne(o.team, *p, years, salary, money::kNoDate);
            exec("UPDATE FreeAgentAI SET Signed = True WHERE PlayerID = ?", {o.player});
        }
        return;
    }
    const std::int32_t t = core::getHumanTeamID();
    if (t == 0) return;
    struct Offer {
        std::int32_t player, years;
        double pct;
    };
    std::vector<Offer> offers;
    {
        auto rs = query("SELECT PlayerID, YearOffer, SalaryOffer FROM FreeAgentAI WHERE (TeamID = ?) AND (SIGNED = "
                        "FALSE)",
                        {t});
        for (; !rs->IsEOF(); rs->MoveNext())
            offers.push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1)), numberOf(rs->getValue(2))});
    }
    for (const Offer& o : offers) {
        const auto p = loadPlayer(o.player);
        // A player who can no longer be read is passed over, and the offers after him still get
        // their turn.
        if (!p) continue;
        // A player already signed elsewhere this period is no longer his to take.
        if (wholeOf(scalar("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {o.player})) != 0) continue;
        const std::int32_t years = offerYears(o.years);
        const std::int32_t salary = offerSalary(*p, years, o.pct);
        if (!(salary < freeMoneyOf(t))) continue;
        tell("Congratulations! " + linkOf(o.player) + " has accepted your " + std::to_string(years) + " year -- " +
             moneyText(salary) + " offer!");
        signOne(t, *p, years, salary, core::fromDaySerial(signingDateDays_));
    }
}

// Measures how far the clubs' points have outgrown those of their regions, to four places. Clubs
// with 1,200 points in regions worth 1,000 give 1 - 1000 / 1200 = 0.1667. Without any club points
// the answer is 0, which avoids a division by zero.
double COtherDrafts::franchiseGrowthFactor() const {
    double teams = 0, regions = 0;
    auto rs = query("SELECT FranchisePoints, RegionID FROM Team");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        teams += numberOf(rs->getValue(0));
        regions += numberOf(regionFranchisePoints(wholeOf(rs->getValue(1))));
    }
    if (teams == 0) return 0;
    return corvane::roundHalfEven((1 - regions / teams) * 10000) / 10000;
}

// Looks for a free region for a club in trouble and returns its number, with the region's points
// grown by the factor in newPoints. When none is taken, saved becomes true and the club's present
// region comes back.
std::int32_t COtherDrafts::chooseRelocationRegion(std::int32_t budget, double factor, std::int32_t& newPoints,
                                                  std::int32_t currentRegion, bool& saved) const {
    saved = false;
    std::int32_t chosen = 0;
    double points = 0;
    for (const auto& [region, fp] : referenceRegions()) {
        // A region qualifies only if its points, grown by the factor, are above the club's budget.
        // With a factor of 0.1667, a region of 1,000 points counts as 1,166.7.
        if (!(fp + fp * factor > budget)) continue;
        if (wholeOf(scalar("SELECT COUNT(*) FROM Team WHERE RegionID = ?", {region})) != 0) continue;
        // Half the draws accept, so the first fitting region gets the club in one case of two and
        // the second in one of four. The walk may also end without any.
        if (core::randomSource().randomInt(1, 100) > 50) {
            chosen = region;
            points = fp;
            break;
        }
    }
    if (chosen == 0) {
        saved = true;
        chosen = currentRegion;
        points = regionFranchisePoints(currentRegion);
    }
    newPoints = corvane::whole(points + points * factor);
    return chosen;
}

// Rescues computer-run clubs that cannot pay even the cheapest free agent while their roster is
// short. Such a club is sold to a local buyer or moved, gets new franchise points and is filled
// with one-year men. It relies on the rosterCount that computeRosterNeeds set just before.
void COtherDrafts::franchisePass() {
    std::vector<std::int32_t> ids;
    {
        auto rs = query("SELECT TeamID FROM Team ORDER BY TeamID");
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(wholeOf(rs->getValue(0)));
    }
    const std::int32_t rosterSize = roster::getRosterSize();
    for (const std::int32_t t : ids) {
        const std::int32_t i = teamSlot(t);
        if (i == 0) continue;
        for (int rescue = 0; rescue < kRescueRounds; ++rescue) {
            money::CTeamFinancialState fs;
            fs.init(t, 0);
            if (roster::isHumanOwned(t) && !unattended()) break;
            // A club with enough money for the cheapest man, or with no open place, needs no
            // rescue, and the loop ends for it.
            if (!(money::getCheapestFreeAgentSalary(t, false) >= fs.FreeMoney() &&
                  team(i).rosterCount < worldLong(core::winRosterSize)))
                break;
            const double factor = franchiseGrowthFactor();
            // The size of the club's free money, taken without its sign. It is added to the new
            // points below, so a shortfall is covered on top of them.
            const std::int32_t debt = std::abs(corvane::whole(fs.FreeMoney()));
            const std::int32_t oldRegion = teamLong(t, "RegionID");
            const std::int32_t budget = corvane::whole(fs.Budget());
            std::int32_t points = 0;
            bool saved = false;
            const std::int32_t newRegion = chooseRelocationRegion(budget, factor, points, oldRegion, saved);
            const std::string nick = nickNameOf(t);
            // Four draws in five keep the club in its region, and so does a search that found no
            // other. The draw stands first and is made in both cases, so the random sequence does
            // not depend on the search.
            if (core::randomSource().randomInt(1, 100) > 20 || saved) {
                // A new owner brings 110 to 135 percent of the budget: a budget of 1,000 gives
                // 1,100 to 1,350 points. For a club that moves, the points of the new region stand
                // instead.
                points = corvane::whole(budget * core::randomSource().randomInt(110, 135) / 100.0);
                tell("The " + records::escapeHtml(records::getRegionText(oldRegion, true)) + " " +
                     records::escapeHtml(nick) +
                     " have come under new ownership.  A local buyer was found -- saving the team from having to "
                     "move to another region.");
                calls_.postFranchiseSaved(t);
                ++summary_.rescued;
            } else {
                tell("The " + records::escapeHtml(records::getRegionText(oldRegion, true)) + " " +
                     records::escapeHtml(nick) + " have moved to " +
                     records::escapeHtml(records::getRegionText(newRegion, true)) + " for financial reasons.");
                exec("UPDATE Team SET RegionID = ?, TeamName = ? WHERE TeamID = ?",
                     {newRegion, records::getRegionText(newRegion, true), t});
                calls_.postFranchiseRelocation(t, oldRegion, newRegion);
                ++summary_.moved;
            }
            exec("UPDATE Team SET FranchisePoints = ? WHERE TeamID = ?", {points + debt, t});
            // The points were written directly to the table. Both the kept money and the cached
            // team entries would still show the poor club, and the fill below would then find
            // nothing it could pay.
            forgetMoney(t);
            core::assocCache().removeByPrefix("team_", false);
            // The fill with cheap one-year free agents.
            bool broke = false;
            // Each pass signs at most one man and then reads money, roster and candidates again.
            // Only a pass without a signing can reach the limit at the end, so a club that keeps
            // signing goes on until it is full or broke.
            for (int pass = 0;; ++pass) {
                money::CTeamFinancialState f;
                f.init(t, 0);
                const std::int32_t count = wholeOf(scalar("SELECT Count(*) FROM TeamPlayer WHERE TeamID = ?", {t}));
                // Out of money before the roster is full sends the club round for another rescue,
                // up to kRescueRounds.
                if (f.FreeMoney() < 1) {
                    broke = true;
                    break;
                }
                if (count >= rosterSize) break;
                bool signedOne = false, reduced = false, firstChecked = false;
                auto rs = query(
                    "SELECT Player.PlayerID, Player.PrimaryPos, Player.SalaryRequest1 FROM ScoutEvals INNER JOIN "
                    "Player ON ScoutEvals.PlayerID = Player.PlayerID WHERE ScoutID = ? AND Player.Available = TRUE "
                    "AND Player.ContractSalary = 0 AND Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) "
                    "AND Player.Retired = False ORDER BY SalaryRequest1 ASC, PercentRank",
                    {teamLong(t, "ScoutID")});
                const std::int32_t pitchersNow = wholeOf(scalar(
                    "SELECT Count(*) FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID "
                    "WHERE TeamID = ? AND PrimaryPos = 1",
                    {t}));
                const std::int32_t others = count - pitchersNow;
                for (; !rs->IsEOF(); rs->MoveNext()) {
                    const std::int32_t pid = wholeOf(rs->getValue(0));
                    const bool pitcher = wholeOf(rs->getValue(1)) == 1;
                    // Keeps pitchers and other players within their limits while the cheapest men
                    // are taken, so that a fill does not end up with one kind alone.
                    if (pitcher ? !(pitchersNow < records::getMaxPitchersDrafted())
                                : !(others < records::getTargetPositionPlayers()))
                        continue;
                    const std::int32_t request = wholeOf(rs->getValue(2));
                    if (f.FreeMoney() - request > 0) {
                        std::int32_t year = worldLong(core::winCurrentYear);
                        std::int32_t level = kMajors;
                        // The result is closed before the signing writes to the tables it was read
                        // from. The next pass asks for the candidates again.
                        rs->Close();
                        signAndForget(t, pid, 1, request, kFreeAgentRound, year, level,
                                                          kFreeAgentSigningType, 0, false, money::kNoDate);
                        if (t < static_cast<std::int32_t>(offersStale_.size()))
                            offersStale_[static_cast<std::size_t>(t)] = true;
                        ++summary_.signings;
                        signedOne = true;
                        break;
                    }
                    // The first man who is too dear lowers the salary demands, once in a pass. The
                    // requests are asked for anew in the next pass, which is where the lower
                    // demands can count.
                    if (!firstChecked && !reduced) {
                        bool force = true;
                        money::reduceSalaryDemands(mode_, 15, force);
                        reduced = true;
                    }
                    firstChecked = true;
                }
                // A pass without a signing is allowed at first, because the demands may just have
                // been lowered. From pass 3 on it ends the fill.
                if (!signedOne && pass >= kRescueRounds) break;
            }
            // The club kept some money, so the rescue worked and no further round is needed.
            if (!broke) break;
        }
    }
}

// ------------------------------------------------------------ the driver

namespace {

// The resume row's columns: four texts and the cache's bounds, then the
// pause's fields and its signing's, in the order of the lists below.
constexpr const char* kResumeColumns =
    "RandomState, Thresholds, Teams, Rows, CacheMin, CacheMax, Position, Signings, Examined, RowLimit, Player, Club, "
    "Years, Salary, Percent, OfferRow";

std::string joined(const std::vector<std::int64_t>& values) {
    std::string text;
    for (const auto v : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
    return text;
}

// Reads back what joined wrote. NULL or an empty text gives an empty list, and repeated spaces are
// passed over.
std::vector<std::int64_t> numbersOf(const Variant& v) {
    std::vector<std::int64_t> out;
    if (v.isEmpty() || v.isNull()) return out;
    const std::string text = v.toText();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) out.push_back(std::stoll(text.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// A club's whole record, every field in one order (the age exactly).
void addRecord(std::vector<std::int64_t>& out, const TeamSigningState& r) {
    // The order here is the order recordAt reads in, and the two must change together with
    // kRecordFields. The average age travels as its bit pattern, since writing it as a decimal
    // text could lose digits.
    out.insert(out.end(), {r.teamID, r.rosterCount, r.spendingLevel, std::bit_cast<std::int64_t>(r.averageAge),
                           r.agePercentile, r.totalNeed, r.starters, r.amateurQuota, r.amateursSigned, r.pitchers,
                           r.positionPlayers, r.outOfMoney, r.signedScrub});
    for (const bool f : r.needFlag) out.push_back(f);
    for (const auto n : r.need) out.push_back(n);
    for (const auto n : r.have) out.push_back(n);
    for (const auto n : r.pitcherNeed) out.push_back(n);
}
// 49 numbers for a club, so 30 clubs make a list of 1,470. loadProgress steps through the saved
// list by this length, and a wrong total would shift every club after the first.
constexpr std::size_t kRecordFields = 13 + 11 + 11 + 11 + 3;

// Expects kRecordFields numbers from the given place on. The caller checks this, as there is no
// test in here.
TeamSigningState recordAt(const std::vector<std::int64_t>& v, std::size_t at) {
    TeamSigningState r;
    auto next = [&] { return v[at++]; };
    const auto whole = [&] { return static_cast<std::int32_t>(next()); };
    r.teamID = whole();
    r.rosterCount = whole();
    r.spendingLevel = whole();
    r.averageAge = std::bit_cast<double>(next());
    r.agePercentile = whole();
    r.totalNeed = whole();
    r.starters = whole();
    r.amateurQuota = whole();
    r.amateursSigned = whole();
    r.pitchers = whole();
    r.positionPlayers = whole();
    r.outOfMoney = next() != 0;
    r.signedScrub = next() != 0;
    for (auto& f : r.needFlag) f = next() != 0;
    for (auto& n : r.need) n = whole();
    for (auto& n : r.have) n = whole();
    for (auto& n : r.pitcherNeed) n = whole();
    return r;
}

}  // namespace

// Replaces the whole saved state, so it has to run inside the transaction that holds the signings
// it speaks of. Called outside one, a break between the deletes and the inserts could lose the
// place reached.
void COtherDrafts::saveProgress(std::int32_t week, std::int32_t stage, const Pause* pause) const {
    exec("DELETE FROM SigningPhase");
    exec("INSERT INTO SigningPhase (Mode, Week, Stage, SigningDate, DryWeeks, LastWeekSignings, OpenMarket) VALUES "
         "(?, ?, ?, ?, ?, ?, ?)",
         {mode_, week, stage, signingDateDays_, dryWeeks_, lastWeekSignings_, openMarket_});
    exec("DELETE FROM SigningPhaseTeam");
    for (const auto& r : teams_) {
        const auto id = static_cast<std::size_t>(r.teamID);
        exec("INSERT INTO SigningPhaseTeam (TeamID, AmateurQuota, AmateursSigned, OutOfMoney, SignedScrub, "
             "PitcherNeed1, PitcherNeed2, OffersStale, SkipRest, SkipToEnd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {r.teamID, r.amateurQuota, r.amateursSigned, r.outOfMoney, r.signedScrub, r.pitcherNeed[1],
              r.pitcherNeed[2], static_cast<bool>(offersStale_[id]), static_cast<bool>(skipRest_[id]),
              static_cast<bool>(skipToEnd_[id])});
    }
    // What a run resumed by another process needs to draw and decide as
    // this one: the random source, the phase's thresholds and, stopped in
    // a week, the clubs' whole records and the point it stopped at.
    ensureResumeTables();
    exec("DELETE FROM SigningPhaseResume");
    std::vector<std::int64_t> thresholds(positionSalaryThreshold_.begin(), positionSalaryThreshold_.end());
    std::vector<std::int64_t> records, rows;
    // The full records are needed only for a stop within a week. At a week's end
    // computeRosterNeeds rebuilds the counts from the rosters, and the few fields it cannot
    // rebuild are in SigningPhaseTeam.
    if (pause) {
        for (const auto& r : teams_) addRecord(records, r);
        rows.assign(pause->rows.begin(), pause->rows.end());
    }
    const Pause none;
    // Without a pause the fields of an empty one are written, so that the statement always has its
    // 16 values.
    const Pause& at = pause ? *pause : none;
    std::vector<Variant> values{core::randomSource().savedState(), joined(thresholds), joined(records), joined(rows),
                                cacheMinPlayerID_, cacheMaxPlayerID_};
    // Six values stand before these. The fields of the pause and then those of the signing must
    // follow in the order of kResumeColumns, because loadProgress reads them back by position.
    for (const auto field : kPauseFields) values.emplace_back(at.*field);
    for (const auto field : kSigningFields) values.emplace_back(at.signing.*field);
    exec("INSERT INTO SigningPhaseResume (" + std::string(kResumeColumns) + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
         "?, ?, ?, ?, ?)",
         values);
}

// Returns false when nothing is stored or the stored period is of the other mode, and runWeeks
// then begins afresh. Otherwise it fills week, stage and the object's state. buildTeamOrder has to
// come first, since a club that it did not place is passed over here.
bool COtherDrafts::loadProgress(std::int32_t& week, std::int32_t& stage) {
    auto rs = query("SELECT Mode, Week, Stage, SigningDate, DryWeeks, LastWeekSignings, OpenMarket FROM SigningPhase");
    if (rs->IsEOF() || wholeOf(rs->getValue(0)) != mode_) return false;
    week = wholeOf(rs->getValue(1));
    stage = wholeOf(rs->getValue(2));
    signingDateDays_ = wholeOf(rs->getValue(3));
    dryWeeks_ = wholeOf(rs->getValue(4));
    lastWeekSignings_ = wholeOf(rs->getValue(5));
    openMarket_ = wholeOf(rs->getValue(6)) != 0;
    rs->Close();
    auto t = query("SELECT * FROM SigningPhaseTeam");
    for (; !t->IsEOF(); t->MoveNext()) {
        const std::int32_t id = wholeOf(t->get("TeamID"));
        const std::int32_t i = teamSlot(id);
        if (i == 0) continue;
        TeamSigningState& r = team(i);
        r.amateurQuota = wholeOf(t->get("AmateurQuota"));
        r.amateursSigned = wholeOf(t->get("AmateursSigned"));
        r.outOfMoney = wholeOf(t->get("OutOfMoney")) != 0;
        r.signedScrub = wholeOf(t->get("SignedScrub")) != 0;
        r.pitcherNeed[1] = wholeOf(t->get("PitcherNeed1"));
        r.pitcherNeed[2] = wholeOf(t->get("PitcherNeed2"));
        const auto k = static_cast<std::size_t>(id);
        offersStale_[k] = wholeOf(t->get("OffersStale")) != 0;
        skipRest_[k] = wholeOf(t->get("SkipRest")) != 0;
        skipToEnd_[k] = wholeOf(t->get("SkipToEnd")) != 0;
    }
    t->Close();
    resume_ = Pause{};
    if (!db().tableExists("SigningPhaseResume")) return true;
    auto r = query("SELECT " + std::string(kResumeColumns) + " FROM SigningPhaseResume");
    if (r->IsEOF()) return true;
    const Variant random = r->getValue(0);
    // Putting the random source back lets a resumed run draw the numbers that the stopped one
    // would have drawn next.
    if (!random.isEmpty() && !random.isNull()) core::randomSource().restoreState(random.toText());
    const auto thresholds = numbersOf(r->getValue(1));
    // The saved thresholds replace those that runSigningPhase has just worked out. Those came from
    // rosters that already hold the period's signings, and would judge stars by another measure
    // than the weeks before.
    if (thresholds.size() == positionSalaryThreshold_.size())
        for (std::size_t i = 0; i < thresholds.size(); ++i)
            positionSalaryThreshold_[i] = static_cast<std::int32_t>(thresholds[i]);
    // The clubs' values of the free agents as the weeks so far worked them out.
    cacheMinPlayerID_ = wholeOf(r->getValue(4));
    cacheMaxPlayerID_ = wholeOf(r->getValue(5));
    if (cacheMinPlayerID_ != 0 || cacheMaxPlayerID_ != 0) {
        // The cache is one flat block with a row for each club, as wide as the range of player
        // numbers. For the numbers 2000 to 2499 the width is 500, and club 3 with player 2010 sits
        // at 2 * 500 + 10 = 1010.
        const auto span = static_cast<std::size_t>(std::max(cacheMaxPlayerID_ - cacheMinPlayerID_ + 1, 0));
        talentValueCache_.assign(static_cast<std::size_t>(kTalentCacheTeams) * span, 0);
        auto v = query("SELECT TeamID, PlayerID, TalentValue FROM SigningPhaseValues");
        for (; !v->IsEOF(); v->MoveNext()) {
            const std::int32_t team = wholeOf(v->getValue(0)), player = wholeOf(v->getValue(1));
            // A stored value outside the block is dropped, as its index would fall on another
            // club's value or past the end.
            if (team < 1 || team > kTalentCacheTeams || player < cacheMinPlayerID_ || player > cacheMaxPlayerID_)
                continue;
            talentValueCache_[static_cast<std::size_t>(team - 1) * span +
                              static_cast<std::size_t>(player - cacheMinPlayerID_)] = wholeOf(v->getValue(2));
        }
    }
    // After a finished or decided week the counts are taken from the rosters again, so the saved
    // records and the pause matter only for the two stages inside a week.
    if (stage != kStageInPass && stage != kStageInRound) return true;
    const auto records = numbersOf(r->getValue(2));
    // Takes whole records only, so a remainder at the end of the list is not read. A record
    // replaces the club's state completely, including the fields set from SigningPhaseTeam above.
    for (std::size_t at = 0; at + kRecordFields <= records.size(); at += kRecordFields) {
        const TeamSigningState record = recordAt(records, at);
        if (const std::int32_t i = teamSlot(record.teamID); i != 0) team(i) = record;
    }
    resume_.stage = stage;
    resume_.week = week;
    for (const auto row : numbersOf(r->getValue(3))) resume_.rows.push_back(static_cast<std::int32_t>(row));
    // The pause's fields start after the four texts and the two bounds of the cache.
    int column = 6;
    for (const auto field : kPauseFields) resume_.*field = wholeOf(r->getValue(column++));
    for (const auto field : kSigningFields) resume_.signing.*field = wholeOf(r->getValue(column++));
    return true;
}

// Part of the last transaction of the period, so that a finished period leaves nothing for
// loadProgress to find. The offers themselves are emptied when the next period starts afresh.
void COtherDrafts::clearProgress() const {
    exec("DELETE FROM SigningPhase");
    exec("DELETE FROM SigningPhaseTeam");
    if (db().tableExists("SigningPhaseResume")) exec("DELETE FROM SigningPhaseResume");
    if (db().tableExists("SigningPhaseValues")) exec("DELETE FROM SigningPhaseValues");
}

// Sets up what the weeks rely on and then runs them: the club order before everything, then the
// thresholds, which need the number of clubs. This part runs for a resumed period too, and
// loadProgress lays the saved values over it.
void COtherDrafts::runSigningPhase(std::int32_t mode, core::IProgessInfo* progress,
                                   const std::function<void()>& atEnd) {
    mode_ = mode;
    // The expansion draft is over once its free-agent period begins: the
    // period's signings are free-agent signings again.
    if (mode_ == kFreeAgentMode) core::session().expansionDraftRunning = false;
    struct Screens {
        // Set for the length of the run and taken back by the destructor, so that a thrown error
        // does not leave a dead pointer for busy and hideBusy.
        explicit Screens(ISigningScreens* s) { phaseRun().screens = s; }
        ~Screens() { phaseRun().screens = nullptr; }
    } screens(screens_);
    buildTeamOrder();
    tellProgress(progress, "Determining Roster Needs...");
    computeSalaryThresholds();
    const bool online = multiPlayer() && roster::isOnlineAssociation();
    // The profiles live in memory and are not part of the saved progress, so a resumed draft has
    // to fetch them again.
    if (mode_ == kAmateurMode && online) downloadDraftProfiles(kAmateurMode);
    runWeeks(progress, atEnd);
    auto& cache = core::assocCache();
    cache.removeByPrefix("ptBonus_", false);
    cache.removeByPrefix("awardBonus_", false);
    cache.removeByPrefix("allStarBonus_", false);
    // Its watch would otherwise be told of every Player write of the season.
    cache.removeByPrefix("fa_favourite_team", false);
}

// Fetches each club's draft profile and keeps its strategies by club and round. A club counts as
// having a profile only after its file was downloaded, read without a problem and loaded, and
// attemptSigning relies on that flag to take a man for an online owner.
void COtherDrafts::downloadDraftProfiles(std::int32_t draftMode) {
    hasDraftProfile_.fill(false);
    core::showBusyText("Downloading draft profiles...");
    const std::int32_t kind = draftMode == 1 ? money::pdt_Initial : draftMode == kAmateurMode ? money::pdt_Ammy : 0;
    const auto& server = money::draftProfileServer();
    auto rs = query("SELECT TeamID FROM Team ORDER BY TeamID");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = wholeOf(rs->getValue(0));
        const std::string name = money::getDraftProfileFileName(id, kind);
        if (name.empty() || id <= 0 || id >= static_cast<std::int32_t>(hasDraftProfile_.size())) continue;
        // The server functions may be unset. The club then simply has no profile, and the others
        // are still looked at.
        if (!server.fileExists || !server.fileExists(name)) continue;
        const std::string local = core::homePath("\\" + name);
        if (!server.download || !server.download(name, local)) continue;
        money::DraftStrategies read;
        // A file that cannot be read stays beside the program, for a look.
        std::int32_t fileKind = 0;
        std::vector<money::DraftInstruction> lines;
        std::string problem;
        // The file is read here to check it and to get the reason for a refusal, and then loaded
        // for its strategies. It may be removed only after both.
        if (!money::readDraftProfileFile(local, fileKind, lines, &problem)) {
            core::leaveNotice(money::draftProfileRefusal(id, kind, problem));
            continue;
        }
        money::loadDraftProfile(id, kind, read);
        for (const auto& [key, strategy] : read) draftProfileStrategies_[key] = strategy;
        hasDraftProfile_[static_cast<std::size_t>(id)] = true;
        std::error_code ec;
        // The error code form does not throw, so a file that cannot be removed does not stop the
        // remaining clubs.
        std::filesystem::remove(local, ec);
    }
    core::hideBusyText();
}

// 0 means that the club set no strategy for this round.
std::int32_t COtherDrafts::draftProfileStrategy(std::int32_t teamID, std::int32_t round) const {
    const auto it = draftProfileStrategies_.find({teamID, round});
    return it == draftProfileStrategies_.end() ? 0 : it->second;
}

// Runs after the period's last commit, so the owners' files are still on the server if the end of
// the period fails and has to be run again.
void COtherDrafts::removeServerPhaseFiles() {
    auto rs = query("SELECT TeamID FROM Team ORDER BY TeamID");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = wholeOf(rs->getValue(0));
        const std::string name = mode_ == kAmateurMode ? money::getDraftProfileFileName(id, money::pdt_Ammy)
                                                       : std::to_string(id) + "_goal.kvg";
        try {
            calls_.deleteServerFile(name);
        } catch (const std::exception&) {
            // The clean-up ignores every failure: the next publication clears the folder too.
        }
    }
}

// Signs the man an owner picked on his screen, to the minors, where the signings of attemptSigning
// go to the majors. Pitchers and position players are not counted here, as the next
// computeRosterNeeds takes them from the roster. A player number of 0 or less is no pick.
void COtherDrafts::signHumanAmateur(std::int32_t teamID, std::int32_t playerID, std::int32_t years,
                                    std::int32_t salary, std::int32_t round) {
    if (playerID <= 0) return;
    std::int32_t year = worldLong(core::winCurrentYear);
    std::int32_t level = kMinors;
    signAndForget(multiPlayer() ? teamID : core::getHumanTeamID(), playerID, years, salary,
                                      round, year, level, kAmateurSigningType, 0, false,
                                      core::fromDaySerial(signingDateDays_));
    exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE PlayerID = ?", {playerID});
    const std::int32_t i = teamSlot(teamID);
    if (i != 0) {
        ++team(i).rosterCount;
        ++team(i).amateursSigned;
    }
}

// Gives each club one turn in draft order, with at most one signing. An owner on this copy picks
// through his screen, and the other clubs go through their offers in the order of TeamSequence.
void COtherDrafts::amateurRound(std::int32_t w, core::IProgessInfo* progress, std::int32_t& signings,
                                const Pause* resume) {
    const bool online = multiPlayer() && roster::isOnlineAssociation();
    std::size_t first = 0;
    if (resume) {
        // The owner's turn the round stopped at comes again.
        first = static_cast<std::size_t>(resume->position);
        signings = resume->signings;
    }
    for (std::size_t k = first; k < teamOrder_.size(); ++k) {
        const std::int32_t t = teamOrder_[k];
        const std::int32_t i = teamIndexOf(t);
        TeamSigningState& r = team(i);
        const bool notFull = r.rosterCount < roster::getRosterSize();
        const bool human = roster::isHumanOwned(t);
        // A full computer club is passed over, but an owner in an attended run gets his turn even
        // when full.
        if (!((human && !unattended()) || notFull)) continue;
        if (human && !unattended() && !online) {
            if (skipToEnd_[static_cast<std::size_t>(t)] || !screens_) continue;
            Pause turn;
            turn.stage = kStageInRound;
            turn.week = w;
            // This club's own index is saved, not the next one, because its turn has done nothing
            // yet when the pause is written.
            turn.position = static_cast<std::int32_t>(k);
            turn.signings = signings;
            pauseForOwner(turn);
            // The pick is signed once the view has closed, in the round's own write.
            struct Pick {
                std::int32_t player, years, salary;
            };
            std::optional<Pick> pick;
            bool skip = false;
            // The two callbacks only take note of what was chosen. No transaction is open while
            // the screen is up, so the signing waits until goOnAfterOwner has opened one.
            screens_->pickAmateur(
                t, w, [&](std::int32_t player, std::int32_t years, std::int32_t salary) { pick = Pick{player, years, salary}; },
                [&] { skip = true; });
            goOnAfterOwner();
            if (skip) skipToEnd_[static_cast<std::size_t>(t)] = true;
            if (pick) {
                busy("Loading, Please Wait...");
                signHumanAmateur(t, pick->player, pick->years, pick->salary, w);
                ++signings;
                hideBusy();
            }
            continue;
        }
        tellProgress(progress, teamName(t) + " is looking at amateurs...");
        if (!(r.pitchers + r.positionPlayers < worldLong(core::winRosterSize) && r.amateursSigned < r.amateurQuota))
            continue;
        std::vector<std::int32_t> rows;
        {
            // The list is read in full first, as the signings in the loop change the same table.
            auto rs = query("SELECT PlayerID FROM FreeAgentAI WHERE Signed = FALSE AND TeamID = ? ORDER BY "
                            "TeamSequence ASC",
                            {t});
            for (; !rs->IsEOF(); rs->MoveNext()) rows.push_back(wholeOf(rs->getValue(0)));
        }
        bool signedOne = false;
        const double maxPitchers = records::getMaxPitchersDrafted();
        const double targetHitters = records::getTargetPositionPlayers();
        for (const std::int32_t pid : rows) {
            // An offer from the list may have been closed since it was read, and attemptSigning
            // would refuse it anyway. Asking here saves the other tests.
            if (!openOffer(pid, t)) continue;
            const auto p = loadPlayer(pid);
            if (!p) continue;
            if (isSlotFilled(t, slotOf(*p))) continue;
            if (p->primaryPos == 1) {
                // Keeps the two groups in step: pitchers at their maximum wait while position
                // players are short, and the other way round. Once both have reached their
                // numbers, neither rule holds a man back.
                if (r.pitchers >= maxPitchers && r.positionPlayers < targetHitters) continue;
            } else if (r.positionPlayers >= targetHitters && r.pitchers < maxPitchers) {
                continue;
            }
            bool broke = false;
            // attemptSigning does not count the new man, so the club's numbers are raised here
            // straight after it succeeds.
            if (!attemptSigning(pid, t, w, broke)) continue;
            (p->primaryPos == 1 ? r.pitchers : r.positionPlayers) += 1;
            if (p->spare2 != 0) r.signedScrub = true;
            ++signings;
            ++r.rosterCount;
            ++r.amateursSigned;
            exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE PlayerID = ?", {pid});
            signedOne = true;
            busy(teamName(t) + " just signed " + playerName(pid) + " Please wait...");
            break;
        }
        // With no quota left the club sits out until computeRosterNeeds gives it a new one.
        if (!signedOne) r.amateurQuota = 0;
    }
}

// Decides whether a filled slot may turn a player away from his favourite. For an owner's club it
// may not, as the owner knows himself whom he wants.
bool COtherDrafts::isComputerTeamForFavour(std::int32_t teamID) const {
    if (unattended()) return true;
    return multiPlayer() ? !roster::isHumanOwned(teamID) : teamID != core::getHumanTeamID();
}

// Walks the week's open offers once and lets the player behind each one decide. The result says
// why the walk ended, and runWeeks needs to know: a saturated market ends the period, and running
// out of offers skips the owners' pages.
COtherDrafts::PassEnd COtherDrafts::decisionPass(std::int32_t w, std::int32_t nextSeason,
                                                 core::IProgessInfo* progress, std::int32_t& signings,
                                                 const Pause* resume) {
    const bool finances = worldBool(core::winFinances);
    pass_ = Pause{};
    pass_.stage = kStageInPass;
    pass_.week = w;
    std::vector<std::int32_t>& rows = pass_.rows;
    if (resume) {
        // A resumed pass takes the saved list and not a new query. Offers were signed and closed
        // before the stop, so a new list would be shorter and the saved position would point at
        // another row.
        rows = resume->rows;
        pass_.limit = resume->limit;
    } else {
        auto rs = query(finances ? "SELECT FreeAgentAIID FROM FreeAgentAI WHERE Signed = FALSE AND (SalaryOffer <> "
                                   "0) ORDER BY TeamSequence ASC"
                                 : "SELECT FreeAgentAIID FROM FreeAgentAI WHERE Signed = FALSE ORDER BY TeamSequence "
                                   "ASC");
        for (; !rs->IsEOF(); rs->MoveNext()) rows.push_back(wholeOf(rs->getValue(0)));
        rs->Close();
        // In a single-player league a week without offers ends before anything is counted.
        if (!multiPlayer() && rows.empty()) return PassEnd::rowsUsedUp;
        pass_.limit = wholeOf(scalar("SELECT count(*) FROM FreeAgentAI WHERE Signed = False"));
    }
    const std::int32_t limit = pass_.limit;
    const bool localOwners = multiPlayer() && !roster::isOnlineAssociation();
    std::int32_t examined = resume ? resume->examined : 0;
    std::size_t first = 0;
    const std::int32_t h = core::getHumanTeamID();
    // Whether any offer is still open. The row found last is sought first:
    // the walk for the first open row gets longer as the clubs' offers are
    // closed, so it is made again only once that row has closed.
    const std::string openTest = localOwners ? " YearOffer <> 0" : " YearOffer <> 0 AND MagicNumber <> -1";
    const std::string firstOpen = "SELECT FreeAgentAIID FROM FreeAgentAI WHERE" + openTest + " LIMIT 1";
    // The offers' rows are kept; the decisions write few of them, and only
    // the rows written are read again.
    auto current = [](std::int32_t rowID) { return OfferBook().row(rowID); };
    // The open test of the statement above, as the database compares: a
    // NULL is never unequal.
    auto isOpen = [&](const OfferRow& o) {
        return sqlDiffers(o.years, 0) && (localOwners || sqlDiffers(o.magic, -1));
    };
    std::int32_t openRow = 0;
    auto offersLeft = [&] {
        if (openRow != 0) {
            const OfferRow* o = current(openRow);
            if (o && isOpen(*o)) return true;
        }
        auto rs = query(firstOpen);
        if (rs->IsEOF()) return false;
        openRow = wholeOf(rs->getValue(0));
        return true;
    };
    if (resume) {
        // The question the week stopped at, asked again; that player's
        // decision then ends as it would have.
        signings = resume->signings;
        pass_.position = resume->position;
        pass_.examined = examined;
        pass_.signings = signings;
        // The question comes again from the saved signing. The counts in the clubs' records were
        // stored with it, so nothing is tested a second time.
        if (const auto player = loadPlayer(resume->signing.player)) {
            const bool signedHim = signAfterQuestion(resume->signing, askForCounterOffer(*resume), w);
            afterSigningAttempt(*player, resume->signing.club, progress, signings, signedHim, false);
        }
        if (isContentionOver()) return PassEnd::rowsUsedUp;
        first = static_cast<std::size_t>(resume->position) + 1;
    }
    for (std::size_t k = first; k < rows.size(); ++k) {
        const std::int32_t rowID = rows[k];
        const std::size_t processed = k + 1;
        if (processed % 100 == 0)
            busy("Week " + std::to_string(w) + " (" +
                                               std::to_string(corvane::whole(100.0 * processed / rows.size())) +
                                               "% Complete)");
        if (!offersLeft()) return PassEnd::noOffersLeft;
        ++examined;
        // The fields are copied out before the decision, because decideForPlayer can write offers
        // and the pointer need not hold after that.
        const OfferRow* offer = current(rowID);
        if (!offer) continue;
        const std::int32_t playerID = wholeOf(offer->player);
        const std::int32_t rowTeam = wholeOf(offer->team);
        const bool closed = wholeOf(offer->isSigned) != 0 || numberOf(offer->salary) == 0;
        if (!closed) {
            const bool computerRow = roster::isOnlineAssociation() ? !roster::isHumanOwned(rowTeam) : rowTeam != h;
            if (examined > limit && computerRow) return PassEnd::rowsUsedUp;
            bool saturated = false;
            // Noted before the decision, since attemptSigning copies pass_ when it has to stop for
            // the owner.
            pass_.position = static_cast<std::int32_t>(k);
            pass_.examined = examined;
            pass_.signings = signings;
            // A player comes up once for each of his open offers, so several offers give him
            // several draws in a week. With a chance of 30 and three offers, he tries to sign at
            // least once in about 66 weeks of 100.
            decideForPlayer(playerID, w, nextSeason, progress, signings, saturated);
            if (saturated) return PassEnd::saturated;
        }
        if (isContentionOver()) return PassEnd::rowsUsedUp;
    }
    return PassEnd::rowsUsedUp;
}

// Finds the club the player likes best, draws whether he signs this week and passes him to
// attemptSigning. saturated is set when no club has a place for him and the rosters are full, and
// that ends the whole period.
void COtherDrafts::decideForPlayer(std::int32_t playerID, std::int32_t w, std::int32_t nextSeason,
                                   core::IProgessInfo* progress, std::int32_t& signings, bool& saturated) {
    const auto player = loadPlayer(playerID);
    if (!player) return;
    const PlayerFacts& p = *player;
    const std::int32_t slot = slotOf(p);
    // His favourite club, by what he wants most.
    std::int32_t fav = 0;
    // The best salary, asked once: nothing is written between the asks.
    const bool bySalary = p.spare2 != 0 || p.whatHeWants == 1;
    if (bySalary) {
        // A player whose spare2 is not 0 goes by salary, whatever his wish says.
        fav = bestSalaryTeam(playerID);
    } else {
        switch (p.whatHeWants) {
        case 2: fav = topMagicNumberTeam(playerID); break;
        case 3: fav = lastSeasonTeam(playerID, nextSeason); break;
        case 4: fav = bestYearsTeam(playerID); break;
        case 5: fav = homeRegionTeam(playerID); break;
        default: break;
        }
    }
    // A wish that leads to no club falls back on the best salary. For one who already went by
    // salary, a second search would give the same answer.
    if (fav == 0 && !bySalary) fav = bestSalaryTeam(playerID);
    // A computer club whose slot is filled would refuse him, so he looks elsewhere at once instead
    // of losing his turn.
    if (fav != 0 && isComputerTeamForFavour(fav) && isSlotFilled(fav, slot)) fav = 0;
    // Without one, a club with a place for him is drawn; when none has, the market opens.
    bool humanOnly = false;
    if (fav == 0) {
        std::vector<std::int32_t> list;
        for (const auto& r : teams_)
            if (!isSlotFilled(r.teamID, slot)) list.push_back(r.teamID);
        if (list.empty()) {
            // Stays set for the weeks that follow and is saved with the progress. From then on the
            // search below takes offers from any club, not just from those with a place.
            openMarket_ = true;
            bool allFull = true;
            const std::int32_t rosterSize = roster::getRosterSize();
            for (const auto& r : teams_) {
                if (r.rosterCount < rosterSize) {
                    allFull = false;
                    break;
                }
                // A full club that still has money to spend shows that the market is not finished,
                // so its percentage counts as much as an empty place.
                if (r.rosterCount == rosterSize && freePercentOf(r.teamID) >= kSaturatedFreePercent) {
                    allFull = false;
                    break;
                }
            }
            if (allFull) {
                saturated = true;
                return;
            }
            // With no place left anywhere, only an offer an owner made himself can win him.
            // humanOnly then sets the chance to 999, so the draw cannot stop it.
            fav = OfferBook().firstTeamOf(
                playerID, [](const OfferRow& o) { return sqlEquals(o.human, kTrue); },
                higherSalary);
            if (fav != 0) humanOnly = true;
        } else {
            // Of the clubs listed (the open market: of any club), the best salary.
            const bool any = openMarket_;
            fav = OfferBook().firstTeamOf(
                playerID,
                [&](const OfferRow& o) {
                    // In the open market any club but 0 will do, while before that the club has to
                    // be among those listed. A NULL club passes neither test.
                    return any ? sqlDiffers(o.team, 0)
                               : !o.team.isEmpty() && !o.team.isNull() &&
                                     std::find(list.begin(), list.end(), o.team.toDouble()) != list.end();
                },
                higherSalary);
        }
        if (fav == 0) return;
    }
    // He becomes the club's favourite; the chance he signs grows with the weeks, and a greedy one waits longer.
    const std::int32_t t = teamIndexOf(fav);
    if (t == 0) return;
    TeamSigningState& r = team(t);
    // A row that holds the club already is left alone: a write of the wide
    // row costs as much as a change and drops what is kept of the players.
    exec("UPDATE Player SET CurrentFavoriteFATeam = ? WHERE PlayerID = ? AND CurrentFavoriteFATeam IS NOT ?",
         {fav, playerID, fav});
    // Indexed by week, from 1 to 8. A player with a greed of 40 has a chance of 60 * 0.35 = 21 in
    // week 3 and 60 * 0.85 = 51 in week 8. Entry 0 only fills the place.
    static constexpr double kWeekFactor[] = {0, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85};
    std::int32_t chance = 0;
    if (w == 1) {
        // In an attended first week the chance is far below any draw, which gives owners time to
        // make offers. An unattended run has nobody to wait for.
        chance = unattended() ? corvane::whole((100 - p.greed) * kWeekFactor[1]) : -999;
    } else if (w <= 8) {
        chance = corvane::whole((100 - p.greed) * kWeekFactor[w]);
    } else if (w <= 15) {
        chance = corvane::whole((100 - p.greed) * 0.95);
    } else {
        chance = 100;
    }
    const bool online = roster::isOnlineAssociation();
    // Where owners share one copy players decide faster: a chance of 21 becomes about 28. The -999
    // of the first week stays below every draw.
    if (multiPlayer() && !online) chance = corvane::whole(chance * 1.33);
    if (r.rosterCount >= worldLong(core::winRosterSize) && (!roster::isHumanOwned(fav) || unattended())) {
        // A full computer club cannot take him, so its offers are closed and its fans move to
        // their next best open offer, by salary and then by years. One without another offer gets
        // club 0.
        closeOffersOf(fav);
        // The loop writes Player alone: one look at the offers serves every fan.
        const OfferBook book;
        for (const std::int32_t fan : fansOf(fav)) {
            const std::int32_t other = book.firstTeamOf(
                fan, [&](const OfferRow& o) { return sqlDiffers(o.years, 0) && sqlDiffers(o.team, fav); },
                [](const OfferRow& a, const OfferRow& b) {
                    const int salary = orderOf(a.salary, b.salary);
                    return salary != 0 ? salary > 0 : higher(a.years, b.years);
                });
            exec("UPDATE Player SET CurrentFavoriteFATeam = ? WHERE PlayerID = ?", {other, fan});
        }
        // Also the mark for the test below, where -1 holds back online players too. Only an
        // owner's own offer in a full market overrides it.
        chance = -1;
    }
    if (humanOnly) chance = 999;
    const std::int32_t roll = core::randomSource().randomInt(1, 100);
    // Online the draw does not decide, and any chance other than -1 leads to an attempt. The
    // number is drawn all the same, so the random sequence moves on by one either way.
    if (!(roll <= chance || (online && chance != -1))) return;
    // He tries to sign with his favourite.
    bool broke = false;
    const bool signedHim = attemptSigning(playerID, fav, w, broke);
    afterSigningAttempt(p, fav, progress, signings, signedHim, broke);
}

// Settles the counts and the offers after an attempt, for a straight decision and for one resumed
// after a question. The club must be one of this phase, since its place is used without a test.
void COtherDrafts::afterSigningAttempt(const PlayerFacts& p, std::int32_t fav, core::IProgessInfo* progress,
                                       std::int32_t& signings, bool signedHim, bool broke) {
    const std::int32_t playerID = p.id;
    TeamSigningState& r = team(teamIndexOf(fav));
    if (signedHim) {
        ++signings;
        ++r.rosterCount;
        if (p.spare2 != 0) r.signedScrub = true;
        const bool favHuman = roster::isHumanOwned(fav);
        if (p.primaryPos == 1) {
            ++r.pitchers;
            // At the limit of pitchers the club's other offers to pitchers are withdrawn by
            // marking them signed. PlayerSlot 10 and above are the pitchers' slots here, and those
            // below 10 belong to the other players.
            if (r.pitchers >= records::getMaxPitchersDrafted() && !favHuman)
                exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE TeamID = ? AND PlayerSlot >= 10", {fav});
        } else {
            ++r.positionPlayers;
            if (r.positionPlayers >= records::getTargetPositionPlayers() && (!favHuman || unattended()))
                exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE TeamID = ? AND PlayerSlot < 10", {fav});
        }
        tellProgress(progress, teamName(fav) + " Just Signed " + playerName(playerID) + ".  Please wait...");
        exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE PlayerID = ?", {playerID});
    } else if (p.whatHeWants == 3 || p.whatHeWants == 5) {
        // A wish for his old club or his home region is given up after a failed attempt. For the
        // rest of the week he goes by salary, and assignWhatHeWants draws again in the next.
        exec("UPDATE Player SET WhatHeWants = 1 WHERE PlayerID = ?", {playerID});
    }
    // Ends this club's claim on the period in the first test of isContentionOver. The flag is
    // saved with the club and so survives a stop.
    if (broke) r.outOfMoney = true;
}

// Reports the week and tells a listener, if one is set. It is called after the commit, so a
// listener can count on the week being in the file.
void COtherDrafts::weekEnded(std::int32_t week, std::int32_t signings) const {
    core::reportUnattendedProgress((mode_ == kAmateurMode ? "amateur draft round " : "free agency week ") +
                                         std::to_string(week) + ": " + std::to_string(signings) + " signed");
    if (weekCommitted) weekCommitted(week);
}

// Drives the weeks from the first or from the saved point to the period's end. A free-agent week
// has two transactions: the decisions, saved as decided, and the week's end, saved as done, with
// the owners' pages between them. An amateur round has one, apart from the pauses for owners.
void COtherDrafts::runWeeks(core::IProgessInfo* progress, const std::function<void()>& atEnd) {
    phaseRun().running = true;
    struct Reset {
        ~Reset() { phaseRun().running = false; }
    } reset;
    const std::int32_t nextSeason = worldLong(core::winNumSeasonsCompleted) + 1;
    // The amateur draft has five rounds in a league with finances and ten in one without.
    const std::int32_t weeks =
        mode_ == kFreeAgentMode ? kFreeAgentWeeks : (worldBool(core::winFinances) ? 5 : 10);
    std::int32_t firstWeek = 1, stage = kStageDone;
    const bool onlineCommissioner =
        multiPlayer() && roster::isOnlineAssociation() && core::isCommissionerMode();
    if (loadProgress(firstWeek, stage)) {
        // The week in progress when the phase stopped: a decided week still
        // owes its owners' pages and its end; a week stopped for its owner
        // goes on from there.
        if (stage == kStageDone) ++firstWeek;
    } else {
        exec("DELETE FROM FreeAgentAI");
        ensureResumeTables();
        exec("DELETE FROM SigningPhaseValues");
        const core::Date today = season::getCurrentDate();
        // Free agents signed in week 1 are dated 2 November of the year before the current date,
        // and each finished week adds seven days, so week 3 is dated the 16th. The amateur rounds
        // keep 1 November throughout.
        signingDateDays_ =
            core::toDaySerial(core::Date{today.year - 1, 11, mode_ == kFreeAgentMode ? 2 : 1});
        if (mode_ == kFreeAgentMode) std::fill(offersStale_.begin(), offersStale_.end(), true);
        dryWeeks_ = 0;
        // No week has been played yet. A 0 here would read as a week without signings.
        lastWeekSignings_ = -1;
        stage = kStageDone;
        firstWeek = 1;
        if (mode_ == kFreeAgentMode && onlineCommissioner) {
            tellProgress(progress, "Processing free agent goals...");
            importFreeAgentGoals();
            // The goals' signings and the point after them are one change:
            // a phase broken off later never signs a goal twice.
            forgetMoney(0);
            dao::Transaction goals(db());
            summary_.signings += signFreeAgentGoals();
            // Week 0 as done makes a resumed run start with week 1.
            saveProgress(0, kStageDone);
            goals.commit();
            tellProgress(progress, "Signing additional free agents...");
        }
    }
    // While the commissioner runs the period every club is the computer's.
    if (mode_ == kFreeAgentMode && onlineCommissioner) core::setAllTeamFlags(true);
    const bool online = multiPlayer() && roster::isOnlineAssociation();
    const std::int32_t h = core::getHumanTeamID();
    bool ended = false;
    for (std::int32_t w = firstWeek; w <= weeks && !ended; ++w) {
        std::int32_t signings = 0;
        const bool resumedDecided = stage == kStageDecided && w == firstWeek;
        // Stopped for its owner: everything before that point is done, and
        // the clubs' records are the ones it kept.
        const bool resumedPaused = (stage == kStageInPass || stage == kStageInRound) && w == firstWeek;
        const Pause* resume = resumedPaused ? &resume_ : nullptr;
        // The decisions are already in the file. Their number is needed again for the test at the
        // week's end and for the report.
        if (resumedDecided) signings = lastWeekSignings_;
        // The saved stage applies to the first week only, and the weeks after it run in full.
        stage = kStageDone;
        forgetMoney(0);
        std::optional<dao::Transaction> tx;
        tx.emplace(db());
        struct WeekTx {
            // Lets pauseForOwner reach this transaction from deep inside the week. The guard is
            // declared after tx and so is destroyed first, which leaves no moment with a pointer
            // to a dead object.
            explicit WeekTx(std::optional<dao::Transaction>& t) { phaseRun().weekTx = &t; }
            ~WeekTx() { phaseRun().weekTx = nullptr; }
        } weekTx(tx);
        PassEnd end = PassEnd::rowsUsedUp;
        bool skipToWeekEnd = false;
        // Needed for a decided week as well, because the owners' pages ask isContentionOver, which
        // reads these counts.
        if (!resumedPaused) computeRosterNeeds();
        if (!resumedDecided) {
            if (resumedPaused) {
                // Offers made and the players' wishes drawn before the pause.
            } else if (mode_ == kFreeAgentMode) {
                // The last argument is true from week 3 on when the week before brought no
                // signing.
                makeComputerOffers(w, progress, lastWeekSignings_ == 0 && w > 2);
                // Cleared only after the offers are made, so that a flag raised by this week's
                // signings is still there when the next week's offers are due.
                std::fill(offersStale_.begin(), offersStale_.end(), false);
            } else if (online || w == 1) {
                // Amateur offers are made once, in the first round, except online, where each
                // round makes them anew.
                makeComputerOffers(w, progress, false);
            }
            finalWeek_ = mode_ == kFreeAgentMode && w == kFreeAgentWeeks;
            const bool anyRows =
                resumedPaused ||
                wholeOf(scalar(worldBool(core::winFinances)
                                   ? "SELECT COUNT(*) FROM FreeAgentAI WHERE Signed = FALSE AND (SalaryOffer <> 0)"
                                   : "SELECT COUNT(*) FROM FreeAgentAI WHERE Signed = FALSE")) != 0;
            // With nobody left to draft, the remaining rounds of a single-player draft are
            // dropped.
            if (!multiPlayer() && mode_ == kAmateurMode && !anyRows) {
                tx->commit();
                break;
            }
            if (mode_ == kAmateurMode) {
                amateurRound(w, progress, signings, resume);
                summary_.signings += signings;
                summary_.signingsPerWeek.push_back(signings);
                summary_.roundsOrWeeks = w;
                // Saved within the round's own transaction, so a draft broken off later goes on
                // with the next round.
                saveProgress(w, kStageDone);
                tx->commit();
                tx.reset();
                weekEnded(w, signings);
                continue;
            }
            tellProgress(progress, "Players Are Deciding What They Want.  Please Wait... (Week " + std::to_string(w) +
                                       " of 16)");
            // The draws of a stopped week are already stored in the players' rows. Drawing again
            // would change wishes that earlier decisions of the week were based on.
            if (!resumedPaused) assignWhatHeWants(nextSeason, w);
            end = decisionPass(w, nextSeason, progress, signings, resume);
            summary_.signings += signings;
            summary_.signingsPerWeek.push_back(signings);
            summary_.roundsOrWeeks = w;
            if (end == PassEnd::saturated) {
                ended = true;
            } else if (end == PassEnd::noOffersLeft) {
                // With no open offer left the owners' pages are skipped, but the week still gets
                // its end, where the salary demands come down. Such a week does not count as dry.
                skipToWeekEnd = true;
            } else {
                dryWeeks_ = signings > 0 ? 0 : dryWeeks_ + 1;
                if (dryWeeks_ >= (multiPlayer() && !online ? kDryWeeksToEndLocalOwners : kDryWeeksToEnd)) {
                    endOfPeriodSignings();
                    ended = true;
                } else {
                    const bool done = isContentionOver();
                    const bool full = allRostersFull();
                    if (unattended()) {
                        // An unattended run stops only with full rosters, and then as soon as
                        // contention is over or after a week without signings from week 8 on. An
                        // attended one also stops when contention is over with places still empty.
                        if (full && (done || (signings == 0 && w >= 8))) ended = true;
                    } else if (done || (full && signings == 0 && w >= 2)) {
                        if (!multiPlayer() && h != 0) {
                            endOfPeriodSignings();
                            tell(
                                "There are no more teams in contention for free agents, and you have no pending "
                                "offers.  " +
                                core::appTitle() +
                                "  will now move to the \"Finalize Pre-Season Rosters\" stage.  (You will be able "
                                "to sign any players with pending offers normally, via your Team's Modify Roster "
                                "Page.)");
                        }
                        ended = true;
                    }
                }
            }
            lastWeekSignings_ = signings;
            if (ended) {
                saveProgress(w, kStageDone);
                tx->commit();
                tx.reset();
                weekEnded(w, signings);
                break;
            }
            // From here the decisions are stored but the owners' pages and the week's end are
            // still due. A stop during the pages brings back those two steps and no second round
            // of decisions.
            saveProgress(w, kStageDecided);
            tx->commit();
            tx.reset();
        } else {
            tx->commit();
            tx.reset();
        }
        // The owners' pages, outside the week's transaction: each offer
        // there is saved as it is made.
        if (!skipToWeekEnd && !online && !unattended() && screens_) {
            std::vector<std::int32_t> owners;
            if (!multiPlayer()) {
                if (h != 0) owners.push_back(h);
            } else {
                auto rs = query("SELECT TeamID FROM Team WHERE HumanOwned = True ORDER BY TeamID");
                for (; !rs->IsEOF(); rs->MoveNext()) owners.push_back(wholeOf(rs->getValue(0)));
            }
            for (const std::int32_t owner : owners) {
                // Asked again before each owner, since the pages of the one before may have ended
                // the contention.
                if (skipRest_[static_cast<std::size_t>(owner)] || isContentionOver()) continue;
                hideBusy();
                const bool skip = screens_->freeAgentWeek(owner, w);
                skipRest_[static_cast<std::size_t>(owner)] = skip;
                // An owner who skips the rest gives up his open offers. Marked as signed, they
                // drop out of the later passes.
                if (skip) exec("UPDATE FreeAgentAI SET Signed = TRUE WHERE TeamID = ?", {owner});
                busy("Loading, Please Wait...");
            }
        }
        // The week's end.
        forgetMoney(0);
        tx.emplace(db());
        bool force = false;
        money::reduceSalaryDemands(kFreeAgentMode, w, force);
        // The owners' pages may have changed the rosters, so the counts are taken again before the
        // test for full rosters.
        computeRosterNeeds();
        if (allRostersFull() && w >= 4 && signings == 0) ended = true;
        signingDateDays_ += 7;
        // The lowered demands, the new date and this mark are one change. A break before the
        // commit repeats the whole week's end, and one after it does not lower the demands twice.
        saveProgress(w, kStageDone);
        tx->commit();
        tx.reset();
        weekEnded(w, signings);
    }
    // The period's end: the roster needs and the franchise pass, in one transaction.
    std::optional<dao::Transaction> tx;
    tx.emplace(db());
    phaseRun().weekTx = &tx;
    struct Clear {
        ~Clear() { phaseRun().weekTx = nullptr; }
    } clear;
    if (mode_ == kFreeAgentMode) {
        // The last week may have ended early, and franchisePass decides by these counts.
        computeRosterNeeds();
        franchisePass();
    }
    clearProgress();
    // The caller's last step shares the transaction with the franchise pass and the clearing of
    // the progress, so the file cannot hold a finished period without it.
    if (atEnd) atEnd();
    tx->commit();
    // Done after the commit, because deleting files on a server cannot be rolled back. The club
    // flags set before the first week are taken back here as well.
    if (onlineCommissioner) {
        removeServerPhaseFiles();
        if (mode_ == kFreeAgentMode) core::setAllTeamFlags(false);
    }
}

}  // namespace corvane::freeagency
