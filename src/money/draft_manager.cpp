#include "money/draft_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/app_title.h"
#include "core/assoc_cache.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "league/player_pool.h"
#include "money/contract_offer.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/roster_targets.h"
#include "records/view_targets.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "season/schedule.h"

namespace corvane::money {

using corvane::Variant;
using namespace corvane::roster::detail;
namespace core = corvane::core;

namespace {

// The draft ratings a ranking names, as the picking club's scout's.
std::string scoutsDraftRatings(const std::string& orderBy) {
    static const std::regex names(R"((^|[^.\w])((Hitter|Pitcher)DraftRating(Youth)?)\b)", std::regex::icase);
    return std::regex_replace(orderBy, names, "$1ScoutEvals.$2");
}

// The pick kinds under names of their own: the pick routines share theirs.
constexpr std::int32_t kHitterKind = pickBatter;
constexpr std::int32_t kPitcherKind = pickPitcher;
constexpr std::int32_t kGameStyleHistorical = 2;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kAAA = 1;
constexpr std::int32_t kDraftAIRows = 25;
constexpr std::int32_t kLateHitterRound = 28;  // the major roster size plus 3
constexpr std::int32_t kExpansionGiveUpPasses = 100;
constexpr std::int32_t kExpansionLossLimit = 5;
// The players each existing club has lost in the expansion draft under way,
// one row a club, written with the loss: a resumed draft holds to the limit.
constexpr const char* kExpansionLostKey = "mdExpansionLost";
// Outside the expansion draft the passes have no bound of their own; every
// fall-back adds money or players, so a pick is found long before this.
constexpr std::int32_t kPassLimit = 200;
constexpr std::int32_t kSingleSigningRound = -2;
constexpr std::int32_t kCandidatePage = 60;
constexpr std::int32_t kReleasedType = 3;
// The salary-rank limits of the pick conditions 1 to 7 (0: none).
constexpr std::array<std::int32_t, 8> kSalaryRankLimits{0, 100, 80, 70, 50, 40, 30, 20};

std::int32_t wholeOf(const Variant& v) { return v.isEmpty() || v.isNull() ? 0 : v.toLong(); }
double numberOf(const Variant& v) { return v.isEmpty() || v.isNull() ? 0.0 : v.toDouble(); }

core::CWorldInfo& world() { return core::worldInfo(); }

std::int32_t gameStyle() { return world().getLong(core::winGameStyle); }

double freeMoneyOf(std::int32_t teamID) {
    CTeamFinancialState f;
    f.init(teamID, 0);
    return f.FreeMoney();
}

// Slot 1 counts hitters, 2 pitchers, 3-5 the pitcher classes, 6-14 the
// positions 2 to 10.
bool tallySlot(std::int32_t index) { return index >= 1 && index < static_cast<std::int32_t>(DraftTally{}.size()); }
std::int32_t& tallyAt(DraftTeamRecord& t, bool minor, std::int32_t index) {
    CORVANE_ASSERT(tallySlot(index), "draft tally slot " + std::to_string(index));
    return (minor ? t.minorTally : t.majorTally)[static_cast<std::size_t>(index)];
}
std::int32_t tallyAt(const DraftTeamRecord& t, bool minor, std::int32_t index) {
    CORVANE_ASSERT(tallySlot(index), "draft tally slot " + std::to_string(index));
    return (minor ? t.minorTally : t.majorTally)[static_cast<std::size_t>(index)];
}

std::string requestColumn(std::int32_t years) { return "SalaryRequest" + std::to_string(std::clamp(years, 1, 7)); }

void countHitter(DraftTeamRecord& t, bool minor, std::int32_t pos) {
    ++tallyAt(t, minor, 1);
    if (pos >= 2 && pos <= 10) ++tallyAt(t, minor, pos + 4);
}

// A pitcher of class 0 counts as a spot starter (class 2).
void countPitcher(DraftTeamRecord& t, bool minor, std::int32_t pitcherClass) {
    ++tallyAt(t, minor, 2);
    const std::int32_t cls = pitcherClass == 0 ? 2 : pitcherClass;
    if (cls >= 1 && cls <= 3) ++tallyAt(t, minor, cls + 2);
}

// A strategy ranks pitchers by its own measure (trade value, salary, age) or
// takes one kind only, blind to the staff it builds; the user's club, too,
// drafts among the men the computer clubs' ratings left. Such a pick takes
// a starter while its level lacks a rotation, then a reliever while it lacks
// as many relievers: the condition on the class, empty once the staff has both.
std::string staffNeed(const DraftTeamRecord& t, bool minor) {
    if (tallyAt(t, minor, 3) < t.rotation) return "(PitcherClass = 1)";
    if (tallyAt(t, minor, 4) + tallyAt(t, minor, 5) < t.rotation) return "(PitcherClass <> 1)";
    return "";
}

// A bargain pick the club's draft money does not cover: the owner adds the rest.
void coverShortfall(DraftTeamRecord& t, std::int32_t salary) {
    if (t.freeMoney - salary >= 0) return;
    const std::int32_t shortfall = salary - t.freeMoney;
    exec("UPDATE Team SET FranchisePoints = FranchisePoints + ? WHERE TeamID = ?", {shortfall, t.teamID});
    t.freeMoney += shortfall;
}

}  // namespace

struct CDraftManager::Candidate {
    std::int32_t playerID = 0;
    std::int32_t primaryPos = 0;
    std::int32_t secondaryPos = 0;
    std::int32_t pitcherClass = 0;
    std::int32_t playLevel = 0;
    std::int32_t salary1 = 0;
    std::int32_t salary3 = 0;
    std::string lahmanTeam;
    std::int32_t clubID = 0;  // his TeamPlayer row's club; 0 none
    std::optional<double> salaryRank;  // read for the kept rankings only
};

// A club's whole ranking of the pool for one order and kind, kept through
// the picks: a signing takes its man out, any other write to the tables it
// was read from drops them all. The salary-rank limit of a pick is applied
// to it, as the query would.
struct CDraftManager::Rankings {
    std::unordered_map<std::string, std::vector<Candidate>> lists;
    std::unordered_set<std::int32_t> signedSince;
    bool requestsRead = false;
    std::optional<std::map<std::int32_t, std::int64_t>> requests;
    std::int64_t requestSum = 0;
};

namespace {
std::array<std::uint64_t, 3> rankingVersions() {
    dao::Database& d = db();
    return {d.tableVersion("Player"), d.tableVersion("ScoutEvals"), d.tableVersion("TeamPlayer")};
}
}  // namespace

CDraftManager::CDraftManager() : rankings_(std::make_unique<core::KeptRows<Rankings>>()) {}
CDraftManager::~CDraftManager() = default;

std::int32_t CDraftManager::numTeamsInLeague() const { return world().getLong(core::winNumTeamsInLeague); }

std::int32_t& CDraftManager::fiscalProb(std::int32_t level, std::int32_t range, std::int32_t condition) {
    if (fiscal_.empty()) fiscal_.assign(5 * 9 * 7, 0);
    return fiscal_.at(static_cast<std::size_t>(((level - 1) * 9 + (range - 1)) * 7 + (condition - 1)));
}

// ---------------------------------------------------------------- set-up --

std::int32_t CDraftManager::init(IDraftEngineCallback* callback, bool singleSigning, bool expansion,
                                 std::int32_t teamID, bool silent, core::Answerer* owner) {
    // The caller's choices and the clubs' fiscal tables.
    callback_ = callback;
    singleSigning_ = singleSigning;
    expansion_ = expansion;
    silent_ = silent;
    loadFiscalTables();
    // The kind of draft and its rounds: one for a single signing, a full roster for a new association or an expansion,
    // ten for the amateurs.
    if (singleSigning) {
        rounds_ = 1;
        mode_ = 0;
    } else if (expansion || world().getLong(core::winNumSeasonsCompleted) == 0) {
        mode_ = dmInitialDraft;
        rounds_ = roster::getRosterSize();
    } else {
        mode_ = dmAmmyDraft;
        rounds_ = 10;
    }
    // An expansion drafts for its new clubs only.
    if (expansion) {
        auto& G = core::session();
        if (G.expansionTeamCount == 0) {
            std::int32_t added = 0;
            bool realign = false;
            season::getExpansionConfiguration(added, realign);
        }
        teamCount_ = G.expansionTeamCount;
        G.expansionTeamCount = 0;
    } else {
        teamCount_ = numTeamsInLeague();
    }
    // The clubs and the computer's draft tables.
    loadTeams();
    loadDraftAI();
    // The amateur mode, which no caller runs, gets an order as well.
    order_.clear();
    for (std::int32_t i = 1; i <= teamCount_; ++i) order_.push_back(i);
    core::shuffleArray(order_);
    // The clubs' rosters as they stand.
    countRosters(singleSigning ? teamID : 0);
    // In a new association the whole unsigned pool is there to be drafted.
    if (mode_ == dmInitialDraft && !expansion && world().getLong(core::winNumSeasonsCompleted) == 0) {
        exec("UPDATE Player SET Available = True WHERE Retired = False AND Available = False AND PlayerID NOT IN "
             "(SELECT PlayerID FROM TeamPlayer)");
    }
    // A draft saved part-way resumes at its round; its signings there are undone first.
    const std::int32_t saved = wholeOf(scalar("SELECT DraftRound FROM World"));
    if (saved == 0) return 1;
    (owner ? *owner : core::defaultAnswers()).tellFirst(core::appTitle() +
                                                        " is now resuming the draft at the last save point.");
    const std::int32_t year = world().getLong(core::winCurrentYear);
    auto& ledger = transactions();
    {
        // Only this draft's own signings of the round: an expansion draft
        // shares its rounds and year with the initial and amateur drafts.
        std::string clubs;
        for (const DraftTeamRecord& t : teams_) clubs += (clubs.empty() ? "" : ",") + std::to_string(t.teamID);
        const std::string mine = " FROM Transactions WHERE RoundDrafted = ? AND YearNumber = ? AND TransactionType = ? "
                                 "AND SourceTeamID IN (" + clubs + ")";
        const std::vector<Variant> keys{saved, year, recordedSigningType(tran_SignedPlayer)};
        dao::Transaction tx(db());
        auto rows = query("SELECT PlayerID, SourceTeamID" + mine, keys);
        std::vector<std::pair<std::int32_t, std::int32_t>> undo;
        for (; !rows->IsEOF(); rows->MoveNext()) undo.emplace_back(wholeOf(rows->getValue(0)), wholeOf(rows->getValue(1)));
        rows->Close();
        for (const auto& [player, team] : undo) ledger.removePlayerFromTeam(player, team);
        ledger.closeTables();
        exec("DELETE" + mine, keys);
        tx.commit();
    }
    ledger.openTables();
    return saved > 0 ? saved : 1;
}

void CDraftManager::loadTeams() {
    teams_.clear();
    auto rs = expansion_ ? query("SELECT * FROM Team ORDER BY TeamID DESC LIMIT ?", {teamCount_})
                         : query("SELECT * FROM Team ORDER BY TeamID");
    const bool unattended = core::simulation().unattendedAutoPlay;
    const bool firstRealSeason =
        world().getLong(core::winNumSeasonsCompleted) == 0 && gameStyle() == kGameStyleHistorical;
    for (; !rs->IsEOF() && static_cast<std::int32_t>(teams_.size()) < teamCount_; rs->MoveNext()) {
        DraftTeamRecord t;
        t.teamID = wholeOf(rs->get("TeamID"));
        t.isHuman = rs->get("HumanOwned").toBool() && !unattended;
        t.freeMoney = corvane::whole(freeMoneyOf(t.teamID));
        t.scoutID = wholeOf(rs->get("ScoutID"));
        t.teamName = rs->get("TeamName").toText();
        if (const std::int32_t rotation = wholeOf(rs->get("RotationType")); rotation > 0) t.rotation = rotation;
        if (gameStyle() == kGameStyleHistorical) {
            const Variant lahman = rs->get("ForceLahman");
            t.forceLahman = lahman.isNull() || lahman.isEmpty() ? std::string() : lahman.toText();
        }
        t.computerPicksTheRest = !roster::isHumanOwned(t.teamID) || firstRealSeason;
        teams_.push_back(std::move(t));
    }
    teamCount_ = static_cast<std::int32_t>(teams_.size());
}

void CDraftManager::loadDraftAI() {
    draftAI_ = {};
    auto& tables = core::session().tablesDb;
    if (!tables) return;
    auto rs = tables->OpenRecordset("SELECT * FROM DraftAI ORDER BY Round ASC", dao::dbOpenSnapshot, dao::dbReadOnly);
    for (std::int32_t r = 1; r <= kDraftAIRows && !rs->IsEOF(); ++r, rs->MoveNext()) {
        draftAI_[static_cast<std::size_t>(r)] = {wholeOf(rs->get("Fielder")), wholeOf(rs->get("Pitcher"))};
    }
}

void CDraftManager::loadFiscalTables() {
    fiscal_.assign(5 * 9 * 7, 0);
    if (auto& tables = core::session().tablesDb) {
        auto rs = tables->OpenRecordset("SELECT * FROM FiscalDraftProbs ORDER BY FiscalLevel, RoundRange",
                                        dao::dbOpenSnapshot, dao::dbReadOnly);
        // The rows are taken in this order; their own level and range are not compared.
        for (std::int32_t level = 1; level <= 5; ++level) {
            for (std::int32_t range = 1; range <= 9 && !rs->IsEOF(); ++range, rs->MoveNext()) {
                for (std::int32_t k = 1; k <= 7; ++k) {
                    fiscalProb(level, range, k) = wholeOf(rs->get("Perc" + std::to_string(k)));
                }
            }
        }
    }
}

// ------------------------------------------------------------ the counts --

void CDraftManager::countRosters(std::int32_t teamID) {
    for (DraftTeamRecord& t : teams_) {
        if (teamID != 0 && t.teamID != teamID) continue;
        auto rs = query(
            "SELECT Player.PlayerID, Player.PrimaryPos, Player.PlayLevel FROM Player INNER JOIN TeamPlayer ON "
            "Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ? ORDER BY PrimaryPos ASC,PlayLevel DESC",
            {t.teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const bool pitcher = wholeOf(rs->getValue(1)) == 1;
            ++(pitcher ? t.pitchers : t.positionPlayers);
            tallyPlayer(t, wholeOf(rs->getValue(0)), wholeOf(rs->getValue(2)) != kMajors);
        }
    }
}

void CDraftManager::tallyPlayer(DraftTeamRecord& team, std::int32_t playerID, bool toMinors) {
    auto rs = query("SELECT Category, PrimaryPos, PitcherClass FROM Player WHERE PlayerID = ?", {playerID});
    if (rs->IsEOF()) return;
    if (wholeOf(rs->getValue(0)) == 1) {
        countHitter(team, toMinors, wholeOf(rs->getValue(1)));
    } else {
        countPitcher(team, toMinors, wholeOf(rs->getValue(2)));
    }
}

bool CDraftManager::isRosterFull(std::int32_t teamID) const {
    const std::int32_t count = wholeOf(scalar("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = ?", {teamID}));
    return count >= (mode_ == dmInitialDraft ? world().getLong(core::winRosterSize) : 100);
}

bool CDraftManager::hasEnoughOfKind(DraftTeamRecord& t, std::int32_t kind, bool toMinors) {
    const bool hitters = kind == kHitterKind;
    const std::int32_t count = wholeOf(scalar(std::string("SELECT COUNT(*) FROM TeamPlayer INNER JOIN Player ON "
                                                          "TeamPLayer.PlayerID = Player.PlayerID WHERE (TeamID = ?) ") +
                                                  (hitters ? "AND (PrimaryPos <> 1)" : "AND (PrimaryPos = 1)"),
                                              {t.teamID}));
    (hitters ? t.positionPlayers : t.pitchers) = count;
    if (count > roster::getMajorRosterSize()) toMinors = true;
    bool enough = hitters ? t.positionPlayers >= records::getTargetPositionPlayers()
                          : t.pitchers >= records::getMaxPitchersDrafted();
    if (!toMinors && !enough) {
        enough = hitters ? t.majorTally[1] >= 15 : t.majorTally[2] >= (t.isHuman ? 12 : 10);
    }
    if (t.isHuman && enough && (hitters ? t.pitchers >= 24 : t.positionPlayers >= 30)) enough = false;
    return enough;
}

bool CDraftManager::allPositionsCovered(std::int32_t slot, std::int32_t kind, bool minorLevel) const {
    if (kind != kHitterKind) return true;
    const DraftTeamRecord& t = teamInSlot(slot);
    for (std::int32_t pos = 2; pos <= 9; ++pos) {
        if (tallyAt(t, minorLevel, pos + 4) < 1) return false;
    }
    return true;
}

std::int32_t CDraftManager::kindFromPhilosophy(std::int32_t slot, std::int32_t round, core::CSimulator& lottery) {
    const DraftTeamRecord& t = teamInSlot(slot);
    std::int32_t kind = 0;
    const std::int32_t p = t.philosophy;
    if (p == dp_Neutral || (p >= dp_Youth && p <= dp_Veterans)) {
        kind = lottery.drawLong();
    } else if (p >= dp_StartingPitchers && p <= dp_ReliefStuffPitchers) {
        kind = kPitcherKind;
    } else if (p >= dp_ContactHitters && p <= dp_OverallHitters) {
        kind = kHitterKind;
    }
    if (kind == kPitcherKind && t.pitchers >= 20 && round <= 50) kind = kHitterKind;
    if (kind == kHitterKind && t.positionPlayers >= 30 && round <= 50) kind = kPitcherKind;
    return kind;
}

bool CDraftManager::isPositionFull(std::int32_t round, bool isHuman, std::int32_t position,
                                   const DraftTeamRecord& team, bool& minorLevel) const {
    const bool late = round > roster::getMajorRosterSize();
    const std::int32_t outfieldLimit = late ? 10 : 6;
    const std::int32_t positionLimit = late ? 4 : 2;
    const auto fullAt = [&](bool minor) {
        if (position >= 7) {
            const std::int32_t outfield =
                tallyAt(team, minor, 11) + tallyAt(team, minor, 12) + tallyAt(team, minor, 13);
            if (outfield >= outfieldLimit) return true;
        }
        return position >= 2 && position <= 10 && tallyAt(team, minor, position + 4) >= positionLimit;
    };
    if (!fullAt(minorLevel)) return false;
    if (isHuman && minorLevel && !fullAt(false)) {
        minorLevel = false;
        return false;
    }
    return true;
}

void CDraftManager::topUpDraftMoney(std::int32_t slot, bool& bargain) {
    DraftTeamRecord& t = teamInSlot(slot);
    if (t.freeMoney > 0 || t.teamID == core::getHumanTeamID()) return;
    const std::int32_t amount = core::randomSource().randomInt(100, 200);
    exec("UPDATE Team SET FranchisePoints = FranchisePoints + ? WHERE TeamID = ?", {amount, t.teamID});
    t.freeMoney += 100;
    bargain = true;
}

// -------------------------------------------------------- fiscal limits --

std::int32_t CDraftManager::getRoundRange(std::int32_t round) {
    if (round < 1) return 0;
    if (round <= 7) return 1;
    if (round <= 12) return 2;
    if (round <= 18) return 3;
    if (round <= 24) return 4;
    if (round <= 30) return 5;
    if (round <= 34) return 6;
    if (round <= 40) return 7;
    if (round <= 46) return 8;
    if (round <= 100) return 9;
    return 0;
}

std::int32_t CDraftManager::chooseSalaryRankLimit(DraftTeamRecord& team, std::int32_t round, std::int32_t teamID) {
    // The round's range, the club's free money and the budget floor.
    const std::int32_t range = getRoundRange(round);
    const double free = freeMoneyOf(teamID);
    const std::int32_t thr = corvane::whole(core::getXMLValue("//AI_BUDGET_MIN_THRESHHOLD").toDouble());
    const double floor = thr * 1.025;
    // What the rest of the roster needs counts after round 10 only; the
    // average request scans the pool, once a pick.
    const auto shortOfNeed = [&] {
        double need = static_cast<double>(averageRequest()) *
                      (roster::getRosterSize() - round + 1);
        if (floor > need) need = corvane::roundHalfEven(floor);
        return free < need;
    };
    // The club's fiscal level falls when the rest of the roster would go short, else rises toward its limit; money
    // below the floor keeps it at the lowest.
    if (round > 10 && shortOfNeed()) {
        --team.fiscalLevel;
    } else if (team.fiscalLevel < team.maxFiscalLevel) {
        team.fiscalLevel = std::clamp(team.fiscalLevel + 1, 1, team.maxFiscalLevel);
    }
    team.fiscalLevel = floor > free ? 1 : std::clamp(team.fiscalLevel, 1, 5);
    // Without a range or a positive percentage there is no limit.
    if (range == 0) return kSalaryRankLimits[1];
    core::CSimulator lottery;
    lottery.setMode(core::CSimulator::kPercentItems);
    for (std::int32_t k = 1; k <= 7; ++k) {
        const std::int32_t p = fiscalProb(team.fiscalLevel, range, k);
        if (p > 0) lottery.addPercentItem(static_cast<double>(p), k);
    }
    if (lottery.itemCount() == 0) return kSalaryRankLimits[1];
    const std::int32_t drawn = lottery.drawLong();
    return kSalaryRankLimits[static_cast<std::size_t>(std::clamp(drawn, 1, 7))];
}

// ----------------------------------------------------------- pool top-up --

void CDraftManager::generateAmateurPool(std::int32_t round, std::int32_t count) {
    league::CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    if (count == 0) count = 5 * (61 - round) * numTeamsInLeague();
    const std::int32_t lastBefore = wholeOf(scalar("SELECT MAX(PlayerID) FROM Player"));
    generator.generatePlayers(count, "1d6+17", 2, false, nullptr, false, 0);
    std::shared_ptr<dao::Recordset> none;
    generator.runScoutEvaluations(none, nullptr, true, 0);
    const double minimum = corvane::whole(core::getXMLValue("//PLAYER_SALARY_MIN").toDouble()) *
                           core::settings().pointsMultiplier;
    dao::Transaction tx(db());
    for (std::int32_t i = 1; i <= std::min(core::settings().maxYearDeal, 7); ++i) {
        const std::string c = requestColumn(i);
        exec("UPDATE Player SET " + c + " = ? WHERE " + c + " = 0", {minimum});
    }
    // The new men are unsigned: in the pool at once.
    exec("UPDATE Player SET Available = True WHERE PlayerID > ?", {lastBefore});
    tx.commit();
}

// ------------------------------------------------------ computer picks --

bool CDraftManager::rankingsCurrent() { return rankings_->holds(&db(), rankingVersions()); }

CDraftManager::Rankings& CDraftManager::currentRankings() { return rankings_->at(&db(), rankingVersions()); }

void CDraftManager::noteSigned(std::int32_t playerID, bool rankingsWereCurrent) {
    // Rankings read before another write drop at their next use.
    if (!rankingsWereCurrent) return;
    Rankings& r = rankings_->rows;
    r.signedSince.insert(playerID);
    if (r.requests) {
        if (const auto it = r.requests->find(playerID); it != r.requests->end()) {
            r.requestSum -= it->second;
            r.requests->erase(it);
        }
    }
    rankings_->stamp(&db(), rankingVersions());
}

std::int32_t CDraftManager::averageRequest() {
    if (expansion_) return getAverageSalaryRequest();
    Rankings& r = currentRankings();
    if (!r.requestsRead) {
        r.requestsRead = true;
        r.requests = wholeSalaryRequests();
        if (r.requests)
            for (const auto& [player, request] : *r.requests) r.requestSum += request;
    }
    if (!r.requests) return getAverageSalaryRequest();
    return averageOfWholeRequests(r.requestSum, r.requests->size());
}

std::vector<CDraftManager::Candidate> CDraftManager::rankedCandidates(const std::string& conditions,
                                                                      std::int32_t salaryRankLimit,
                                                                      const std::string& orderBy,
                                                                      const DraftTeamRecord& team,
                                                                      bool realTeamFilter, std::int32_t offset) {
    Rankings& kept = currentRankings();
    const auto listKey = [&](std::int32_t scoutID, bool filtered) {
        return std::to_string(scoutID) + '\x1f' + conditions + '\x1f' + orderBy + '\x1f' +
               (filtered ? "=" + team.forceLahman : std::string());
    };
    const std::string key = listKey(team.scoutID, realTeamFilter);
    auto it = kept.lists.find(key);
    if (it == kept.lists.end() && !realTeamFilter) {
        // Every club's scout ranks the same pool: one reading serves them all.
        std::vector<std::int32_t> scouts;
        std::vector<Candidate> rows = candidates(conditions, 0, orderBy, team, false, -1, &scouts);
        // Split by runs of one scout: a scout met twice would keep only his first run.
        CORVANE_ASSERT(std::is_sorted(scouts.begin(), scouts.end()), "the pool's rankings not in scout order");
        for (std::size_t from = 0; from < rows.size();) {
            std::size_t to = from;
            while (to < rows.size() && scouts[to] == scouts[from]) ++to;
            const auto begin = rows.begin();
            kept.lists.try_emplace(listKey(scouts[from], false),
                                   std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(from)),
                                   std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(to)));
            from = to;
        }
        it = kept.lists.find(key);
    }
    if (it == kept.lists.end())
        it = kept.lists.emplace(key, candidates(conditions, 0, orderBy, team, realTeamFilter, -1)).first;
    std::vector<Candidate> out;
    std::int32_t skip = offset;
    for (const Candidate& c : it->second) {
        if (kept.signedSince.count(c.playerID)) continue;
        if (salaryRankLimit > 0 && !(c.salaryRank && *c.salaryRank <= salaryRankLimit)) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        out.push_back(c);
        if (static_cast<std::int32_t>(out.size()) == kCandidatePage) break;
    }
    return out;
}

std::vector<CDraftManager::Candidate> CDraftManager::candidates(const std::string& conditions,
                                                                std::int32_t salaryRankLimit,
                                                                const std::string& orderBy,
                                                                const DraftTeamRecord& team, bool realTeamFilter,
                                                                std::int32_t offset,
                                                                std::vector<std::int32_t>* scoutOfRow) {
    // Outside the expansion draft a club's rankings are kept (offset -1:
    // the whole ranking, read for them).
    if (!expansion_ && offset >= 0)
        return rankedCandidates(conditions, salaryRankLimit, orderBy, team, realTeamFilter, offset);
    const bool whole = offset < 0;
    // The scout's evaluations under their table's name. The rankings name
    // the draft ratings that both tables hold: the scout's are meant (only
    // his evaluation computes them; the player's columns stay 0), so they
    // are named by his table. The pool's
    // players are read first and each seeks his one row of the scout's:
    // the other way round every pick walked every club's evaluations. The
    // pool is read in the table's order (not through the name index, which
    // costs a second seek for every player).
    std::string sql =
        "SELECT Player.PlayerID, PrimaryPos, SecondaryPos, PitcherClass, PlayLevel, SalaryRequest1, SalaryRequest3, "
        "LahmanTeamID, Player.SalaryPercentRank, " +
        std::string(expansion_ ? "(SELECT TeamID FROM TeamPlayer WHERE TeamPlayer.PlayerID = Player.PlayerID)" : "0") +
        " AS Club, ScoutEvals.ScoutID FROM Player NOT INDEXED CROSS JOIN (SELECT PlayerID, ScoutID, CurrentTradeValue, "
        "Velocity, Control, Stuff, Contact, Power, Speed, Hands, HitterDraftRating, HitterDraftRatingYouth, "
        "PitcherDraftRating, PitcherDraftRatingYouth FROM ScoutEvals" +
        std::string(scoutOfRow ? " WHERE ScoutID IS NOT NULL" : " WHERE ScoutID = ?") +
        ") AS ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID "
        "WHERE Player.Retired = False AND Player.Available = True";
    std::vector<Variant> params;
    if (!scoutOfRow) params.emplace_back(team.scoutID);
    if (realTeamFilter) {
        sql += " AND LahmanTeamID = ?";
        params.emplace_back(team.forceLahman);
    }
    // Outside the expansion draft only a man on no roster can be taken:
    // the others are left out here rather than one by one.
    if (!expansion_) sql += " AND NOT EXISTS (SELECT 1 FROM TeamPlayer WHERE TeamPlayer.PlayerID = Player.PlayerID)";
    // A page of the ranking at a time: nearly every pick is among its first rows.
    sql += conditions;
    if (salaryRankLimit > 0) sql += " AND (SalaryPercentRank <= " + std::to_string(salaryRankLimit) + ")";
    sql += std::string(" ORDER BY") + (scoutOfRow ? " ScoutEvals.ScoutID," : "") + scoutsDraftRatings(orderBy) +
           ", Player.PlayerID";
    if (!whole) {
        sql += " LIMIT ? OFFSET ?";
        params.emplace_back(kCandidatePage);
        params.emplace_back(offset);
    }
    std::vector<Candidate> out;
    auto rs = query(sql, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Candidate c;
        c.playerID = wholeOf(rs->getValue(0));
        c.primaryPos = wholeOf(rs->getValue(1));
        c.secondaryPos = wholeOf(rs->getValue(2));
        c.pitcherClass = wholeOf(rs->getValue(3));
        c.playLevel = wholeOf(rs->getValue(4));
        c.salary1 = corvane::whole(numberOf(rs->getValue(5)));
        c.salary3 = corvane::whole(numberOf(rs->getValue(6)));
        const Variant lahman = rs->getValue(7);
        c.lahmanTeam = lahman.isNull() || lahman.isEmpty() ? std::string() : lahman.toText();
        const Variant rank = rs->getValue(8);
        if (!rank.isNull() && !rank.isEmpty()) c.salaryRank = rank.toDouble();
        c.clubID = wholeOf(rs->getValue(9));
        if (scoutOfRow) scoutOfRow->push_back(wholeOf(rs->getValue(10)));
        out.push_back(std::move(c));
    }
    return out;
}

bool CDraftManager::keepsAfterMoneyCheck(const Candidate& c, const DraftTeamRecord& team, bool bargain,
                                         std::int32_t phase) const {
    if (team.teamID == core::getHumanTeamID() && !team.computerPicksTheRest) return true;
    if (bargain) {
        return c.salary3 <= freeMoneyOf(team.teamID) ||
               canComputerTeamAffordSigning(mode_, team.teamID, c.salary3, c.playerID);
    }
    return canComputerTeamAffordSigning(phase, team.teamID, c.salary3, c.playerID);
}

bool CDraftManager::isInPool(std::int32_t playerID) const {
    return wholeOf(scalar("SELECT COUNT(*) FROM Player WHERE PlayerID = ? AND Retired = False AND Available = True "
                          "AND NOT EXISTS (SELECT 1 FROM TeamPlayer WHERE TeamPlayer.PlayerID = Player.PlayerID)",
                          {playerID})) != 0;
}

bool CDraftManager::releasedByUser(std::int32_t playerID) const {
    return wholeOf(scalar("SELECT COUNT(*) FROM Transactions WHERE PlayerID = ? AND SourceTeamID = ? AND "
                          "TransactionType = ?",
                          {playerID, core::getHumanTeamID(), kReleasedType})) != 0;
}

bool CDraftManager::addLowestSalary(DraftTeamRecord& team, bool bargain) {
    const double lowest = numberOf(scalar("SELECT MIN(SalaryRequest1) FROM Player"));
    const double free = freeMoneyOf(team.teamID);
    if (free < lowest || bargain) {
        exec("UPDATE Team SET franchisePoints = franchisePoints + ?  WHERE TeamID = ?", {lowest, team.teamID});
        team.freeMoney = corvane::whole(free + lowest);
        return true;
    }
    return false;
}

std::int32_t CDraftManager::pickHitter(std::int32_t round, std::int32_t slot, bool toMinors, DraftTeamRecord& team,
                                       bool followPhilosophy) {
    return pick(true, round, slot, toMinors, team, followPhilosophy);
}

std::int32_t CDraftManager::pickPitcher(std::int32_t round, std::int32_t slot, bool toMinors, DraftTeamRecord& team,
                                        bool followPhilosophy) {
    return pick(false, round, slot, toMinors, team, followPhilosophy);
}

// The hitter and pitcher routines share their passes; where they differ
// the branch names the kind.
std::int32_t CDraftManager::pick(bool hitter, std::int32_t round, std::int32_t slot, bool toMinors,
                                 DraftTeamRecord& t, bool followPhilosophy) {
    // Each pass widens the search: a failed one turns to bargains.
    bool bargain = false;
    std::int32_t passes = 0, failedScans = 0;
    const std::int32_t style = gameStyle();
    const bool replay = style == kGameStyleHistorical;
    bool realTeamFilter = world().getLong(core::winState) == 1 && replay;
    const std::int32_t newPlayers = 5 * numTeamsInLeague();
    // New men for the pick. A single signing makes them once: a club that
    // can pay none of one batch, each man asking at least the minimum, is
    // not helped by thousands more, made in the file for nothing.
    bool madeForSigning = false;
    const auto makeMen = [&](std::int32_t fromRound, std::int32_t count) {
        if (singleSigning_ && std::exchange(madeForSigning, true)) return;
        generateAmateurPool(fromRound, count);
    };
    for (;;) {
        // Too many passes give up; an expansion first makes new players.
        ++passes;
        if (expansion_ && passes > kExpansionGiveUpPasses) {
            makeMen(0, newPlayers);
            return 0;
        }
        if (passes > kPassLimit) return 0;
        bool minorLevel = toMinors;
        if (!hitter) topUpDraftMoney(slot, bargain);
        // The candidates' order and salary limit, by the club's philosophy, a bargain hunt or the plain ratings.
        std::string conditions, orderBy;
        // The pick's own conditions while a staff need narrows them.
        std::string strategyConditions;
        std::int32_t salaryRankLimit = 0;
        if ((followPhilosophy && !bargain) || replay) {
            if (hitter) {
                orderBy = getHitterDraftOrderBy(t.philosophy);
            } else {
                std::string filter;
                orderBy = getPitcherDraftOrderBy(filter, t.philosophy);
                conditions = " AND (PrimaryPos = 1)";
                if (!filter.empty()) conditions += " AND " + filter;
            }
            // A replay's clubs take their own real players first, whatever
            // their salary rank.
            if (!realTeamFilter) salaryRankLimit = chooseSalaryRankLimit(t, round, t.teamID);
        } else if (bargain) {
            conditions = hitter ? " AND (PrimaryPos <> 1)" : " AND (PrimaryPos = 1)";
            if (!hitter) salaryRankLimit = chooseSalaryRankLimit(t, round, t.teamID);
            orderBy = " SalaryRequest1 ASC";
        } else if (hitter) {
            conditions = " AND (PrimaryPos <> 1)";
            salaryRankLimit = chooseSalaryRankLimit(t, round, t.teamID);
            orderBy = round > kLateHitterRound ? " (((HitterDraftRatingYouth * 3) + HitterDraftRating)/4) DESC"
                                               : " HitterDraftRating DESC";
        } else {
            conditions = " AND (PrimaryPos = 1)";
            salaryRankLimit = chooseSalaryRankLimit(t, round, t.teamID);
            orderBy = round >= kLateHitterRound ? " (((PitcherDraftRatingYouth *3)+ PitcherDraftRating) /4) DESC"
                                                : " PitcherDraftRating DESC";
        }
        // The user's club and a club drafting by strategy fill their staffs
        // first (a replay drafts its real teams, a single signing fills a
        // roster as it stands, a bargain hunt takes whom it can).
        if (!hitter && !bargain && !replay && !singleSigning_ && (followPhilosophy || t.isHuman)) {
            if (const std::string need = staffNeed(t, minorLevel); !need.empty()) {
                strategyConditions = conditions;
                conditions = " AND (PrimaryPos = 1) AND " + need;
            }
        }
        std::vector<Candidate> rows = candidates(conditions, salaryRankLimit, orderBy, t, realTeamFilter, 0);
        // None of the kind the staff lacks: the pick's own choice.
        if (rows.empty() && !strategyConditions.empty()) {
            conditions = strategyConditions;
            rows = candidates(conditions, salaryRankLimit, orderBy, t, realTeamFilter, 0);
        }
        // Nobody left: new amateurs are made, or the filters are dropped.
        if (rows.empty()) {
            if (hitter) {
                if (!realTeamFilter) makeMen(0, newPlayers);
                realTeamFilter = false;
            } else {
                ++failedScans;
                if (singleSigning_) {
                    makeMen(60, 0);
                } else {
                    realTeamFilter = false;
                    if (failedScans > 1) makeMen(0, newPlayers);
                    bargain = true;
                }
            }
            continue;
        }
        // The first acceptable candidate, a page of them at a time.
        std::int32_t offset = 0;
        std::int32_t found = 0;
        for (std::size_t next = 0; found == 0; ++next) {
            if (next == rows.size()) {
                if (static_cast<std::int32_t>(rows.size()) < kCandidatePage) break;
                offset += kCandidatePage;
                rows = candidates(conditions, salaryRankLimit, orderBy, t, realTeamFilter, offset);
                next = 0;
                if (rows.empty()) break;
            }
            const Candidate& c = rows[next];
            // A free player, or in an expansion one another club may still lose; a player taken from a club is counted
            // against it.
            bool available = c.clubID == 0;
            if (expansion_ && !available && c.playLevel != kMajors) {
                const std::int32_t club = c.clubID;
                if (club >= 1 && club < static_cast<std::int32_t>(expansionTaken_.size()) &&
                    expansionTaken_[static_cast<std::size_t>(club)] < kExpansionLossLimit) {
                    available = true;
                }
            }
            if (!available) continue;
            if (expansion_ && c.playLevel != kMajors) {
                if (c.clubID != 0) {
                    const std::int32_t lost = ++expansionTaken_[static_cast<std::size_t>(c.clubID)];
                    sourceTeamID_ = c.clubID;
                    const std::string key = kExpansionLostKey + std::to_string(c.clubID);
                    exec("DELETE FROM MiscData WHERE UniqueKey = ?", {key});
                    exec("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES (?, ?)", {key, lost});
                }
                exec("DELETE FROM TeamPlayer WHERE PlayerID = ?", {c.playerID});
            }
            // A replay takes only the club's own real players.
            if (hitter) topUpDraftMoney(slot, bargain);
            const bool acceptable = !replay || c.lahmanTeam.empty() || c.lahmanTeam == t.forceLahman;
            // A hitter fits an open position, a pitcher the money left.
            bool taken = false;
            if (acceptable && hitter && c.primaryPos != 1) {
                if (allPositionsCovered(slot, kHitterKind, toMinors) || bargain || replay) {
                    const bool full = isPositionFull(round, t.isHuman, c.primaryPos, t, minorLevel);
                    const bool money = bargain || t.freeMoney - c.salary1 > 0;
                    if ((!full || bargain || replay) && money) {
                        taken = true;
                        if (bargain) coverShortfall(t, c.salary1);
                        countHitter(t, minorLevel, c.primaryPos);
                    }
                } else if (t.freeMoney - c.salary1 > 0) {
                    const bool primaryOpen = c.primaryPos >= 2 && c.primaryPos <= 10 &&
                                             tallyAt(t, minorLevel, c.primaryPos + 4) == 0;
                    const bool secondaryOpen = c.secondaryPos >= 2 && c.secondaryPos <= 10 &&
                                               tallyAt(t, minorLevel, c.secondaryPos + 4) == 0;
                    if (primaryOpen || secondaryOpen) {
                        taken = true;
                        if (!isPositionFull(round, t.isHuman, c.primaryPos, t, minorLevel)) {
                            countHitter(t, minorLevel, c.primaryPos);
                        }
                    }
                }
            } else if (acceptable && !hitter) {
                if ((bargain && !singleSigning_) || t.freeMoney - c.salary1 > 0) {
                    taken = true;
                    if (bargain) coverShortfall(t, c.salary1);
                    countPitcher(t, minorLevel, c.pitcherClass);
                }
            }
            // The money check, and never a player the user released.
            if (taken && !keepsAfterMoneyCheck(c, t, bargain, hitter ? dmInitialDraft : mode_)) taken = false;
            if (taken && singleSigning_ && releasedByUser(c.playerID)) taken = false;
            if (taken) found = c.playerID;
        }
        if (found != 0) return found;
        // Nobody fitted: the lowest salary is allowed, or new amateurs are made, and the next pass hunts bargains.
        const bool added = addLowestSalary(t, bargain);
        if (hitter) {
            ++failedScans;
            if (!singleSigning_) {
                realTeamFilter = false;
                if (failedScans > 1 && replay) makeMen(0, newPlayers);
            } else if (!added) {
                makeMen(60, 0);
            }
        } else if (bargain) {
            makeMen(60, 0);
        }
        bargain = true;
    }
}

// ------------------------------------------------------------ the draft --

void CDraftManager::showProgress(std::int32_t round) {
    if (gameStyle() == kGameStyleHistorical && world().getLong(core::winNumSeasonsCompleted) == 0) {
        const std::int32_t p = corvane::whole(100.0 * round / std::max(rounds_, 1));
        // The historical season the association was made from is its start year.
        const std::int32_t year = world().getLong(core::winStartYear);
        const std::string text =
            "Populating rosters circa " + std::to_string(year) + ".  Please Wait... (" + std::to_string(p) + "% Complete)";
        core::showBusyText(text);
        progressShown_ = true;
    }
}

void CDraftManager::downloadDraftProfiles(std::int32_t mode) {
    hasProfile_.fill(false);
    if (mode != dmInitialDraft) return;
    core::showBusyText("Downloading draft profiles...");
    const DraftProfileServer& server = draftProfileServer();
    auto rs = query("SELECT TeamID FROM Team ORDER BY TeamID");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = rs->getValue(0).toLong();
        // TeamIDs above 40 have no profile: the flags are the clubs 1 to 40.
        if (id <= 0 || id >= static_cast<std::int32_t>(hasProfile_.size())) continue;
        const std::string name = getDraftProfileFileName(id, pdt_Initial);
        const std::string local = core::homePath("\\" + name);
        // A profile refused is said by its name; its club has no profile.
        const auto load = [&] {
            std::string problem;
            if (loadDraftProfile(id, pdt_Initial, profileStrategies_, &problem)) {
                hasProfile_[static_cast<std::size_t>(id)] = true;
            } else if (!problem.empty()) {
                core::leaveNotice(draftProfileRefusal(id, pdt_Initial, problem));
            }
        };
        if (server.fileExists && server.fileExists(name)) {
            if (!server.download || !server.download(name, local)) continue;
            load();
            std::error_code ec;
            std::filesystem::remove(local, ec);
        } else if (core::isRegularFile(local)) {
            // A profile left in the program folder serves every draft run there.
            load();
        }
    }
    core::hideBusyText();
}

bool CDraftManager::runDraft(std::int32_t startRound, std::int32_t teamID, core::Answerer& owner,
                             const std::function<void()>& atEnd) {
    // Round 0 would read the odds' unused first row.
    CORVANE_ASSERT(startRound >= 1, "a draft started at round " + std::to_string(startRound));
    const bool multi = world().getLong(core::winMultiPlayer) != 0;
    const bool online = roster::isOnlineAssociation();
    // An online draft first fetches the owners' profiles; an expansion knows what each club has lost so far.
    if (multi && online && teamID == 0 && !singleSigning_) downloadDraftProfiles(mode_ == dmInitialDraft ? 1 : 4);
    if (expansion_) {
        expansionTaken_.assign(static_cast<std::size_t>(numTeamsInLeague() + 1), 0);
        auto lost = query("SELECT UniqueKey, DataValueLong FROM MiscData WHERE UniqueKey LIKE ?",
                          {std::string(kExpansionLostKey) + "%"});
        for (; !lost->IsEOF(); lost->MoveNext()) {
            const std::int32_t club = std::atoi(lost->getValue(0).toText().c_str() + std::strlen(kExpansionLostKey));
            if (club >= 1 && club < static_cast<std::int32_t>(expansionTaken_.size()))
                expansionTaken_[static_cast<std::size_t>(club)] = wholeOf(lost->getValue(1));
        }
        lost->Close();
    }
    CContractOffer offer;
    core::CSimulator lottery;
    lottery.setMode(core::CSimulator::kPercentItems);
    if (gameStyle() == kGameStyleHistorical) {
        for (DraftTeamRecord& t : teams_) {
            if (t.isHuman) {
                t.computerPicksTheRest = true;
                break;
            }
        }
    }
    // Round by round from the saved one.
    for (std::int32_t r = startRound; r <= rounds_; ++r) {
        if (!singleSigning_) exec("UPDATE World SET DraftRound = ?", {r});
        // Without anybody to ask, a round's picks are one database transaction:
        // an interrupted round leaves nothing, and the next start redoes it.
        std::optional<dao::Transaction> roundTx;
        if (!callback_ && !singleSigning_) roundTx.emplace(db());
        // The round's odds of a hitter or a pitcher.
        lottery.reset();
        if (r <= 50) {
            const auto& row = draftAI_[static_cast<std::size_t>(r <= kDraftAIRows ? r : r - kDraftAIRows)];
            lottery.addPercentItem(static_cast<double>(row[0]), static_cast<std::int32_t>(kHitterKind));
            lottery.addPercentItem(static_cast<double>(row[1]), static_cast<std::int32_t>(kPitcherKind));
        } else {
            lottery.addPercentItem(75.0, static_cast<std::int32_t>(kHitterKind));
            lottery.addPercentItem(25.0, static_cast<std::int32_t>(kPitcherKind));
        }
        bool cancel = false;
        // The initial draft snakes: even rounds pick in reverse.
        const bool down = mode_ == dmInitialDraft && r % 2 == 0;
        for (std::int32_t i = 1; i <= teamCount_; ++i) {
            const std::int32_t slot = down ? teamCount_ - i + 1 : i;
            DraftTeamRecord& t = teamInSlot(slot);
            if (singleSigning_ && (teamID != 0 ? t.teamID != teamID : !t.isHuman)) continue;
            // One club's pick, until it is settled.
            for (bool settled = false; !settled;) {
                // A pick nobody is asked about is read and written in one
                // transaction outside a round's: each read of it outside a
                // write began a read of the file of its own. It is committed
                // before the pick is told, as a pick on its own was.
                std::optional<dao::Transaction> pickTx;
                const auto pickWritten = [&pickTx] {
                    if (pickTx) pickTx->commit();
                    pickTx.reset();
                };
                std::int32_t pickedID = 0, years = 0;
                bool toMinors = r > roster::getMajorRosterSize() || singleSigning_ ||
                                t.pitchers + t.positionPlayers > roster::getMajorRosterSize();
                if (r == t.stopRound) t.computerPicksTheRest = false;
                if (mode_ == dmInitialDraft && isRosterFull(t.teamID)) break;
                if (mode_ == dmInitialDraft && online) t.computerPicksTheRest = true;
                // A user's club picks itself unless the computer picks the rest.
                bool computer = true, suggest = false, followPhilosophy = false;
                if (t.isHuman && !singleSigning_ && gameStyle() != kGameStyleHistorical && !t.computerPicksTheRest) {
                    bool cancelThis = false;
                    if (callback_) {
                        callback_->getHumanPick(t.teamID, pickedID, years, cancelThis, t.computerPicksTheRest,
                                                suggest, r, mode_, t.stopRound, t.philosophy);
                    } else {
                        // Nobody to ask (an expansion club of a user): the computer picks.
                        t.computerPicksTheRest = true;
                    }
                    cancel = cancelThis;
                    if (!suggest && !t.computerPicksTheRest) {
                        computer = false;
                        // A man signed since the user's list was drawn is asked for again.
                        if (pickedID > 0 && !isInPool(pickedID)) continue;
                        if (pickedID > 0) tallyPlayer(t, pickedID, toMinors);
                    }
                }
                if (computer) {
                    if (!roundTx && !suggest && !singleSigning_) pickTx.emplace(db());
                    // The computer picks a hitter or a pitcher by profile, roster needs and the round's odds.
                    std::int32_t kind = 0;
                    if (multi && mode_ == dmInitialDraft && hasProfile(t.teamID)) {
                        const auto it = profileStrategies_.find({t.teamID, r});
                        if (it != profileStrategies_.end()) t.philosophy = it->second;
                        kind = kindFromPhilosophy(slot, r, lottery);
                        followPhilosophy = true;
                    } else if (t.positionPlayers >= records::getTargetPositionPlayers()) {
                        kind = kPitcherKind;
                        hasEnoughOfKind(t, kHitterKind, toMinors);
                    } else if (t.pitchers >= records::getMaxPitchersDrafted()) {
                        kind = kHitterKind;
                        hasEnoughOfKind(t, kHitterKind, toMinors);
                    } else if (hasEnoughOfKind(t, kHitterKind, toMinors)) {
                        kind = kPitcherKind;
                    } else if (hasEnoughOfKind(t, kPitcherKind, toMinors) && r <= 50) {
                        kind = kHitterKind;
                    } else {
                        if (t.isHuman) {
                            kind = kindFromPhilosophy(slot, r, lottery);
                            followPhilosophy = true;
                        } else {
                            kind = lottery.drawLong();
                        }
                        if (kind == kPitcherKind && t.pitchers >= records::getMaxPitchersDrafted()) kind = kHitterKind;
                        if (kind == 0) kind = lottery.drawLong();
                    }
                    sourceTeamID_ = 0;
                    if (singleSigning_ && teamID != 0) toMinors = false;
                    pickedID = kind == kPitcherKind ? pickPitcher(r, slot, toMinors, t, followPhilosophy)
                                                   : pickHitter(r, slot, toMinors, t, followPhilosophy);
                }
                // No pick ends the club's turn.
                if (pickedID < 1) {
                    pickWritten();
                    break;
                }
                // The player picked and the years he is offered.
                auto player = query("SELECT FirstName, LastName, Age, PrimaryPos, SpareField2, SalaryRequest1, "
                                    "SalaryRequest2, SalaryRequest3, SalaryRequest4, SalaryRequest5, SalaryRequest6, "
                                    "SalaryRequest7 FROM Player WHERE PlayerID = ?",
                                    {pickedID});
                if (player->IsEOF()) {
                    player->Close();
                    pickWritten();
                    break;
                }
                const std::int32_t age = wholeOf(player->get("Age"));
                if (years == 0) {
                    offer.computeOffer(pickedID, age, t.scoutID, false);
                    years = offer.Years();
                }
                // A scrub gets a short deal.
                if (years > 1 && wholeOf(player->get("SpareField2")) != 0) {
                    years = core::randomSource().randomInt(1, 100) < 75 ? 1 : 2;
                }
                years = std::clamp(years, 1, 7);
                const std::int32_t salary = corvane::whole(numberOf(player->get(requestColumn(years))));
                const std::string name = player->get("FirstName").toText() + " " + player->get("LastName").toText();
                const bool isPitcher = wholeOf(player->get("PrimaryPos")) == 1;
                // A suggestion or a single signing is put to the user.
                if ((suggest && t.isHuman) || singleSigning_) {
                    int answer = core::kConfirmYes;
                    if (!(singleSigning_ && silent_)) {
                        const std::int32_t primary = wholeOf(player->get("PrimaryPos"));
                        const std::string position =
                            primary == 1 ? std::string("P ") : records::getPositionAbbrev(primary, false, 0);
                        std::string q = "Suggestion: Sign " + records::escapeHtml(name) + ", a " +
                                        std::to_string(age) + " year old " + position;
                        if (world().getLong(core::winFinances) != 0) {
                            q += " to a " + std::to_string(years) + " year deal at " +
                                 records::formatMoney(Variant(salary)) +
                                 " per season.  Would you like to sign this player?";
                        } else {
                            q += " Would you like to sign this player?";
                        }
                        answer = owner.put({q, core::QuestionLinks::ScoutingReport, pickedID}, core::kConfirmYes);
                    }
                    if (answer != core::kConfirmYes) {
                        if (singleSigning_) return false;
                        if (!isPitcher) {
                            auto pos = query("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {pickedID});
                            const std::int32_t p = wholeOf(pos->getValue(0));
                            --tallyAt(t, toMinors, 1);
                            if (p >= 2 && p <= 10) --tallyAt(t, toMinors, p + 4);
                            CORVANE_ASSERT(tallyAt(t, toMinors, 1) >= 0, "a declined pick uncounted twice by " + t.teamName);
                        }
                        continue;
                    }
                }
                // The signing itself; a single signing must be affordable.
                if (singleSigning_) {
                    if (!canComputerTeamAffordSigning(mode_, t.teamID, salary, pickedID)) {
                        if (!silent_) {
                            corvane::core::leaveNotice(
                                "You do not have enough financial resources available to sign this player.");
                        }
                    } else {
                        std::int32_t year = 0, level = kAAA;
                        transactions().signPlayer(t.teamID, pickedID, years, salary, kSingleSigningRound, year, level,
                                                  tran_SignedPlayer, 0, false, kNoDate);
                    }
                } else {
                    std::int32_t year = 0, level = toMinors ? kAAA : kMajors;
                    const bool current = rankingsCurrent();
                    transactions().signPlayer(t.teamID, pickedID, years, salary, r, year, level, tran_SignedPlayer,
                                              expansion_ ? sourceTeamID_ : 0, false, kNoDate);
                    noteSigned(pickedID, current);
                }
                t.freeMoney -= salary;
                player->Close();
                pickWritten();
                if (callback_) callback_->PlayerPicked(name, t.teamName, t.teamID, singleSigning_ ? 1 : r, pickedID,
                                                       years, salary);
                ++(isPitcher ? t.pitchers : t.positionPlayers);
                settled = true;
            }
            // A single signing ends after its one pick.
            if (singleSigning_) return false;
            showProgress(r);
        }
        const bool reducesDemands =
            r < roster::getRosterSize() && (mode_ == dmFreeAgentPeriod || (mode_ == dmInitialDraft && r % 2 == 0));
        const auto reduceDemands = [&] {
            bool isShort = false;
            reduceSalaryDemands(mode_, r, isShort);
        };
        if (roundTx) {
            // A round written whole is saved as done with all it changes: a
            // resume goes on with the next round and never undoes it (an
            // expansion round's detached players cannot be given back).
            if (reducesDemands) reduceDemands();
            exec("UPDATE World SET DraftRound = ?", {r + 1});
            roundTx->commit();
        }
        // A cancelled round ends the draft; each finished round is told.
        if (cancel) break;
        if (RoundCompleted) RoundCompleted(r);
        if (reducesDemands && !roundTx) reduceDemands();
    }
    // The draft's end clears the saved round.
    callback_ = nullptr;
    dao::Transaction end(db());
    exec("UPDATE World SET DraftRound = 0");
    if (atEnd) atEnd();
    end.commit();
    return true;
}

// ------------------------------------------------------------ callers --

bool runInitialDraft(IDraftEngineCallback* callback, core::Answerer& owner,
                     const std::function<void(std::int32_t)>& roundCompleted) {
    CDraftManager draft;
    const std::int32_t start = draft.init(callback, false, false, 0, false, &owner);
    draft.RoundCompleted = roundCompleted;
    // A draft over but still in its state would be drafted again from its
    // first round on resuming.
    const bool ran = draft.runDraft(start, 0, owner, [] {
        if (const auto& evaluate = core::lifecycleHooks().evaluateAllTeams) evaluate(false);
        world().setAssociationState(core::assnState::kFinalizeRosters, core::lifecycleHooks().mainWindow);
    });
    if (ran) core::killPoint("initial draft end");
    return ran;
}

namespace {

constexpr const char* kExpansionPoolKey = "mdExpansionPoolReady";

bool storedFlag(const char* key) {
    auto rs = query("SELECT DataValueLong FROM MiscData WHERE UniqueKey = ?", {key});
    const bool on = !rs->IsEOF() && wholeOf(rs->getValue(0)) != 0;
    rs->Close();
    return on;
}

void setStoredFlag(const char* key, bool on) {
    exec("DELETE FROM MiscData WHERE UniqueKey = ?", {key});
    if (on) exec("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES (?, 1)", {key});
}

}  // namespace

std::int32_t storedExpansionTeamCount() {
    auto rs = query("SELECT DataValueLong FROM MiscData WHERE UniqueKey = ?", {kExpansionTeamsKey});
    const std::int32_t n = rs->IsEOF() ? 0 : wholeOf(rs->getValue(0));
    rs->Close();
    return n;
}

void runExpansionDraft(core::Answerer& owner) {
    // The expansion draft is running from here.
    core::session().expansionDraftRunning = true;
    // After a restart the new clubs are those the expansion recorded.
    if (core::session().expansionTeamCount == 0) core::session().expansionTeamCount = storedExpansionTeamCount();
    CDraftManager draft;
    league::CPlayerPool generator;
    generator.setDatabase(core::session().assocDb);
    core::showBusyText("Running Expansion Draft, please wait...");
    // One change, made once: a draft resumed after a stop goes on
    // with the pool it had.
    if (!storedFlag(kExpansionPoolKey)) {
        dao::Transaction pool(db());
        generator.generatePlayers(7 * (world().getLong(core::winNumTeamsInLeague) + core::session().expansionTeamCount),
                                  "1d6+17", 1, false, nullptr, false, 0);
        generator.ratePlayers(nullptr, 0);
        std::shared_ptr<dao::Recordset> none;
        generator.runScoutEvaluations(none, nullptr, true, 0);
        exec("UPDATE ScoutEvals SET CurrentTradeValue = 1, OriginalTradeValue = 1 WHERE CurrentTradeValue = 0");
        core::showBusyText("Running Expansion Draft, please wait...");
        exec("UPDATE Player SET Available = True WHERE PlayLevel <> 2 and Retired = False");
        setStoredFlag(kExpansionPoolKey, true);
        pool.commit();
        core::killPoint("expansion draft pool");
    }
    // A draft stopped part-way goes on from its saved round, whose picks the
    // engine has undone, so that no round is drafted twice.
    const std::int32_t start = draft.init(nullptr, false, true, 0, false, &owner);
    draft.RoundCompleted = [](std::int32_t) { core::killPoint("expansion draft round"); };
    core::showBusyText("Running Expansion Draft, please wait...");
    draft.runDraft(start, 0, owner);
    // The move to free agency ends the draft's own marks.
    core::showBusyText("Running Expansion Draft, please wait...");
    {
        dao::Transaction end(db());
        exec("UPDATE Player SET Available = False WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer)");
        setStoredFlag(kExpansionPoolKey, false);
        exec("DELETE FROM MiscData WHERE UniqueKey = ?", {kExpansionTeamsKey});
        exec("DELETE FROM MiscData WHERE UniqueKey LIKE ?", {std::string(kExpansionLostKey) + "%"});
        world().setAssociationState(core::assnState::kFreeAgency, nullptr);
        end.commit();
    }
    core::killPoint("expansion draft end");
    core::hideBusyText();
    // The report once the draft is written, then the new state is told.
    if (!core::simulation().unattendedAutoPlay) {
        if (const auto& make = records::viewTargets().newExpansionDraftReport) {
            if (auto report = make()) {
                report->showReport(0);
                report->releaseDocument();
            }
        }
    }
    if (const auto& listener = core::lifecycleHooks().mainWindow) {
        std::int32_t state = core::assnState::kFreeAgency;
        listener->AssnStateChange(state);
    }
}

}  // namespace corvane::money
