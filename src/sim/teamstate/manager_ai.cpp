/*
 * Fills a computer manager's settings and puts the questions asked around a plate appearance to
 * the user's orders or to the manager. Loading copies the team's style columns from its Team row,
 * then uses each tuning-related style as an attribute name in the engine settings, so style 4
 * reads attribute v4. The values pass through two caches: one lives with the association cache,
 * the other is dropped when the settings document changes. The fielding questions must be asked
 * before the batting ones, because both share one orders record and a walk decided in the first
 * cuts the second short. User orders and some computer answers travel through the shared record
 * behind gameOrders.
 */
#include "sim/teamstate/manager_ai.h"

#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/random2.h"
#include "core/locale_number.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "sim/model/walk_steal_tables.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/locked_roles.h"
#include "sim/teamstate/manager_internal.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"

namespace corvane::sim {

namespace {

using corvane::Variant;

constexpr int kText = core::xmlText;
constexpr int kNumber = core::xmlDouble;

// The Team columns copied into the settings, by slot.
struct StyleColumn {
    mgrTendencies slot;
    const char* column;
};
// The order of the rows is free, since each carries its own slot. The mgr_DefensiveSubs entry is a
// style only until loadTuning replaces it with the value that style selects.
constexpr StyleColumn kStyleColumns[] = {
    {mgr_autoRest, "mgr_autoRest"},
    {mgr_autoInjury, "mgr_autoInjury"},
    {mgr_autoRosterMoves, "mgr_autoRosterMoves"},
    {mgr_autoPinchHit, "mgr_autoPinchHit"},
    {mgr_autoPinchRun, "mgr_autoPinchRun"},
    {mgr_autoHook, "mgr_autoHook"},
    {mgr_autoSteal, "mgr_autoSteal"},
    {mgr_autoDisable, "mgr_autoDisable"},
    {mgr_autoHitAndRun, "mgr_autoHitAndRun"},
    {mgr_autoShuffle, "mgr_autoShuffle"},
    {mgr_autoSacrafice, "mgr_autoSacrafice"},
    {mgr_DefensiveSubs, "mgr_DefensiveSubs"},
    {mgr_autoIBB, "mgr_autoIBB"},
    {mgr_AutoPitchAround, "mgr_AutoPitchAround"},
};

// Having no settings document gives the same empty node that callers must already cope with, so
// they need no check of their own.
corvane::xml::Node settingsElement(const std::string& xpath) {
    const auto& doc = core::settings().engineSettings;
    return doc ? doc->selectSingleNode(xpath) : corvane::xml::Node();
}

// "v" followed by the style written as a decimal number.
std::string styleAttribute(std::int32_t style) { return "v" + std::to_string(style); }

Variant readSetting(const std::string& xpath, const std::string& attribute, int kind) {
    return core::getXMLAttribute(settingsElement(xpath), attribute, kind, "");
}

// A number setting stored as a whole number (empty reads 0).
std::int32_t wholeSetting(const std::string& xpath, const std::string& attribute) {
    // Halves go to the even neighbour: a stored 12.5 becomes 12 and -7.5 becomes -8.
    return static_cast<std::int32_t>(corvane::roundHalfEvenInt(readSetting(xpath, attribute, kNumber).toDouble()));
}

corvane::core::CAssocCache& assocCache() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *g.assocCache;
}

// Upper bounds of bands 1 to 4; anything above is band 5.
std::int32_t bandOf(std::int32_t rating, const std::int32_t (&upper)[4]) {
    // The bounds must ascend, because the first one that is not exceeded wins. With {20, 40, 65,
    // 85} a rating of 41 passes 20 and 40, stops at 65 with b = 2 and returns 3. Ratings below
    // zero stop at the first bound and return 1.
    for (std::int32_t b = 0; b < 4; ++b) {
        if (rating <= upper[b]) return b + 1;
    }
    return 5;
}

}  // namespace

namespace detail {

// Seek moves the persistent Team recordset itself, so the reference stands for this team only
// until something seeks that recordset again. Read the columns needed before making a call that
// may do so. An absent recordset and an unknown team both throw, so a caller has a current row
// whenever this returns.
dao::Recordset& teamRow(std::int32_t teamID) {
    auto rs = core::persistentRecordset(corvane::core::kRsTeam);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: no association is open.");
    rs->Seek("=", Variant(teamID));
    if (rs->NoMatch()) {
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record: team " + std::to_string(teamID));
    }
    return *rs;
}

std::int32_t teamStyle(std::int32_t teamID, const char* column) { return teamRow(teamID).get(column).toLong(); }

}  // namespace detail

// Defined here and not in the header, which only forward-declares CLockedRoleManager: destroying
// the unique_ptr to it needs the complete type that locked_roles.h supplies.
CManagerAI::CManagerAI() = default;
CManagerAI::~CManagerAI() = default;

// The styles must be in settings_ before loadTuning runs, since it builds its attribute names from
// them. The row is read out completely before that call, so nothing depends on where the recordset
// stands afterwards.
void CManagerAI::init(std::int32_t teamID, std::shared_ptr<CGameLog> gameLog, bool useDH) {
    teamID_ = teamID;
    gameLog_ = std::move(gameLog);
    useDH_ = useDH;
    dao::Recordset& team = detail::teamRow(teamID);
    for (const auto& c : kStyleColumns) settings_[c.slot] = team.get(c.column);
    loadTuning();
}

namespace {

// The tuning a manager of these styles reads from the settings, kept while
// the document is unwritten: every game reads it for both managers.
struct ManagerTuning {
    // Variants because the kinds differ: steal keeps dice text, ibb and the pinch-run values may
    // hold fractions, and the rest are whole numbers.
    corvane::Variant basePinchRun, cancelPinchRun, steal, ibb, sac, hitAndRun, defensiveSubs;
    std::array<std::int32_t, CManagerAI::kInnings + 1> pinchHitChanceByInning{};
};
using TuningStyles = std::array<std::int32_t, 6>;  // pinch run, steal, IBB, sacrifice, hit and run, defensive subs

// The positions in style must match the order noted at TuningStyles, as nothing else ties a number
// to its element. The pinch-hit chances by inning use the same "v" naming with the inning in place
// of a style, so they are equal for all managers.
ManagerTuning readTuning(const TuningStyles& style) {
    ManagerTuning t;
    const std::string pinchRun = styleAttribute(style[0]);
    t.basePinchRun = readSetting("//BASE_PINCH_RUN_MOD", pinchRun, kNumber);
    t.cancelPinchRun = readSetting("//CANCEL_PINCH_RUN_IF_AHEAD_BY", pinchRun, kNumber);
    for (std::int32_t i = 1; i <= CManagerAI::kInnings; ++i) {
        t.pinchHitChanceByInning[static_cast<std::size_t>(i)] =
            wholeSetting("//BASE_PINCH_HIT_CHANCE_BY_INNING", "v" + std::to_string(i));
    }
    t.steal = readSetting("//BASE_STEAL_ADJ", styleAttribute(style[1]), kText).toText();
    // Read as text and parsed here so that a fraction survives: 0.75 stays 0.75, where
    // wholeSetting would make it 1. Empty text leaves the adjustment at 0, while text that is not
    // a number stops the load with an error.
    const std::string ibb = readSetting("//IBB_ADJ", styleAttribute(style[2]), kText).toText();
    double ibbAdjust = 0;
    if (!ibb.empty()) {
        const auto parsed = core::parseLocaleNumber(ibb);
        if (!parsed) {
            throw corvane::Error(corvane::err::kTypeMismatch,
                                 "Type mismatch: engine setting //IBB_ADJ is not a number: " + ibb);
        }
        ibbAdjust = *parsed;
    }
    t.ibb = ibbAdjust;
    t.sac = wholeSetting("//BASE_SAC_ADJ", styleAttribute(style[3]));
    t.hitAndRun = wholeSetting("//HIT_AND_RUN_ADJ", styleAttribute(style[4]));
    t.defensiveSubs = wholeSetting("//DEFENSIVE_SUBS_ADJ", styleAttribute(style[5]));
    return t;
}

// Keeps one ManagerTuning per combination of styles and drops them all when the document object or
// its revision differs from the last call. The returned reference points into the map, whose nodes
// stay put on insertion, but a later call that clears the map ends it; loadTuning therefore copies
// the values out at once. If readTuning throws, nothing is stored and the next call reads again.
const ManagerTuning& tuningFor(const TuningStyles& style) {
    struct Kept {
        const corvane::xml::Document* doc = nullptr;
        std::pair<std::uint64_t, std::uint64_t> revision;
        std::map<TuningStyles, ManagerTuning> byStyle;
    };
    auto& kept = corvane::core::perContext<Kept>();
    const auto& doc = core::settings().engineSettings;
    const auto revision = doc ? doc->revision() : std::pair<std::uint64_t, std::uint64_t>{};
    if (kept.doc != doc.get() || kept.revision != revision) {
        kept.doc = doc.get();
        kept.revision = revision;
        kept.byStyle.clear();
    }
    if (auto it = kept.byStyle.find(style); it != kept.byStyle.end()) return it->second;
    return kept.byStyle.emplace(style, readTuning(style)).first->second;
}

// The pinch-hit keys and the earliest pinch-run inning of each style, as
// first read while the association cache lives.
struct PinchKeys : corvane::Object {
    // Keyed by setting slot and style together, because three slots share the pinch-hit style.
    // Unlike the tuning in tuningFor, these rows are not compared with the document's revision, so
    // a setting changed later does not reach a style already read.
    std::map<std::pair<mgrTendencies, std::int32_t>, corvane::Variant> rows;
};
constexpr const char* kPinchKeysKey = "CManagerAI::pinchKeys";

}  // namespace

void CManagerAI::loadTuning() {
    auto& pinchKeys = *corvane::core::cachedObject<PinchKeys>(assocCache(), kPinchKeysKey);
    // The pinch-hit keys and the earliest pinch-run inning are shared by
    // every team of the same style through the association cache.
    struct CachedKey {
        mgrTendencies slot;
        const char* xpath;
        mgrTendencies style;
    };
    static constexpr CachedKey kCached[] = {
        {mgr_BasePinchModifier, "//BASE_PINCH_HIT_CHANCE", mgr_autoPinchHit},
        {mgr_EarliestInningPinchHit, "//MIN_PINCH_HIT_INNING", mgr_autoPinchHit},
        {mgr_CancelPinchHitIfAheadBy, "//CANCEL_PINCH_HIT_IF_AHEAD_BY", mgr_autoPinchHit},
        {mgr_EarliestInningPinchRun, "//MIN_PINCH_RUN_INNING", mgr_autoPinchRun},
    };
    for (const auto& k : kCached) {
        const std::int32_t style = settings_[k.style].toLong();
        // try_emplace puts an empty value in place before the setting is read. If the read throws,
        // that entry has to go, or the next manager of this style would find it and take the empty
        // value as the cached one.
        auto [it, added] = pinchKeys.rows.try_emplace({k.slot, style});
        if (added) {
            try {
                it->second = readSetting(k.xpath, styleAttribute(style), kNumber);
            } catch (...) {
                pinchKeys.rows.erase(it);
                throw;
            }
        }
        settings_[k.slot] = it->second;
    }
    // The order of the braces is the order of TuningStyles. mgr_DefensiveSubs is still the team's
    // style at this point.
    const ManagerTuning& t =
        tuningFor({settings_[mgr_autoPinchRun].toLong(), settings_[mgr_autoSteal].toLong(),
                   settings_[mgr_autoIBB].toLong(), settings_[mgr_autoSacrafice].toLong(),
                   settings_[mgr_autoHitAndRun].toLong(), settings_[mgr_DefensiveSubs].toLong()});
    settings_[mgr_BasePinchRunModifier] = t.basePinchRun;
    settings_[mgr_CancelPinchRunIfAheadBy] = t.cancelPinchRun;
    pinchHitChanceByInning_ = t.pinchHitChanceByInning;
    settings_[mgr_StealBaseAdjustment] = t.steal;
    settings_[mgr_IBBBaseAdjustment] = t.ibb;
    settings_[mgr_SacBaseAdjustment] = t.sac;
    settings_[mgr_HitAndRunAdjustment] = t.hitAndRun;
    // From here the slot holds the tuned value and not the style: a column of 2 with v2 set to 4
    // leaves 4. Another load needs the style copied from the Team row first, as init does.
    settings_[mgr_DefensiveSubs] = t.defensiveSubs;
}

std::int32_t CManagerAI::pinchHitChanceByInning(std::int32_t inning) const {
    // Extra innings fall outside the table and give 0, as does slot 0 of the array.
    if (inning < 1 || inning > kInnings) return 0;
    return pinchHitChanceByInning_[static_cast<std::size_t>(inning)];
}

std::int32_t CManagerAI::ratingBand(std::int32_t rating) {
    // Bounds are inclusive: 20 is band 1, 21 is band 2, 85 is band 4 and 86 is band 5.
    static constexpr std::int32_t kUpper[4] = {20, 40, 65, 85};
    return rating <= 0 ? 0 : bandOf(rating, kUpper);
}

std::int32_t CManagerAI::contactBand(std::int32_t rating) {
    static constexpr std::int32_t kUpper[4] = {25, 40, 60, 80};
    return bandOf(rating, kUpper);
}

std::int32_t CManagerAI::powerBand(std::int32_t rating) {
    // The last bound is one higher than in ratingBand, so 86 is still band 4 here and 87 is the
    // first rating in band 5.
    static constexpr std::int32_t kUpper[4] = {20, 35, 65, 86};
    return bandOf(rating, kUpper);
}

std::int32_t CManagerAI::stuffBand(std::int32_t rating) {
    static constexpr std::int32_t kUpper[4] = {30, 45, 65, 86};
    return bandOf(rating, kUpper);
}

std::int32_t CManagerAI::inningValue(const tyGameState& state) { return ibbInningKey(state.Inning); }

std::int32_t CManagerAI::gamesPlayed() const {
    // Zero doubles as "not read yet", so until the association has played games the world info is
    // asked at each call, and the first non-zero count then stays for this manager's lifetime.
    if (gamesPlayed_ == 0) {
        gamesPlayed_ = core::worldInfo().getLong(corvane::core::winNumGamesPlayedNorm162);
    }
    return gamesPlayed_;
}

std::int32_t CManagerAI::stealStyle() {
    if (stealStyle_ == 0) stealStyle_ = detail::teamStyle(teamID_, "mgr_autoSteal");
    return stealStyle_;
}

namespace {

// The engine's conditions on the questions.
constexpr std::int32_t kTwoStrikes = 2;
constexpr std::int32_t kTwoOuts = 2;
constexpr std::int32_t kHighestHomeStealChance = 25;
// Half-innings count from 1, so 15 is the top of the eighth.
constexpr std::int32_t kDefensiveSubsFromHalfInning = 15;
constexpr std::int32_t kDefensiveSubsLead = 4;
constexpr std::int32_t kDefensiveSubsDeficit = 6;

bool anyRunner(const tyGameState& r) { return r.bases[1] != nullptr || r.bases[2] != nullptr || r.bases[3] != nullptr; }

}  // namespace

void askFieldingQuestions(const tyGameState& record, CManagerAI& fielding, std::int32_t strikesSoFar,
                          tyAtBatOrders& orders) {
    tyManagerOrders& user = gameOrders();
    const bool userFields = record.oPitTeam->HumanManaged();
    if (userFields) {
        orders.IntentionalWalk = user.IntentionalWalk;
        orders.PitchAround = user.PitchAround;
        user.PitchAround = false;  // used once
    } else {
        const CPlayerState* next = record.oBatTeam->onDeckBatter();
        // With two strikes, nobody on deck or a pitcher on deck, the walk is not considered and
        // both answers stay as the caller passed them in.
        if (strikesSoFar < kTwoStrikes && next != nullptr && next->getLong(psd_PrimaryPosition) != records::posP) {
            // Starts false because the check writes to it only where its rule applies.
            bool pitchAround = false;
            orders.IntentionalWalk = fielding.checkForIntentionalWalk(record, pitchAround);
            orders.PitchAround = pitchAround;
        }
    }
    // These orders belong to the batting side but are copied here, ahead of the return for a walk.
    // The user branch of askBattingQuestions does not copy them, so it relies on this call having
    // come first.
    if (record.oBatTeam->HumanManaged()) {
        orders.HitAndRun = user.HitAndRun;
        orders.HitAndRunKind = user.HitAndRunKind;
        orders.BuntForHit = user.BuntForHit;
    }
    if (orders.IntentionalWalk) return;
    if (userFields) {
        // A drawn-in infield needs a runner on third.
        if (user.infieldDepth() == if_In && record.bases[3] == nullptr) user.InfieldDepth = if_Normal;
        // The correction above was written to the user's shared orders, so an infield once sent
        // back stays at normal depth until it is ordered in again, even if a runner later reaches
        // third.
        orders.InfieldDepth = user.infieldDepth();
        orders.OutfieldDepth = user.outfieldDepth();
        orders.PitchOut = user.PitchOut;
    } else {
        orders.InfieldDepth = fielding.chooseInfieldDepth(record);
        orders.OutfieldDepth = fielding.chooseOutfieldDepth(record);
        orders.PitchOut = fielding.checkForPitchout(record);
        user.PitchOut = orders.PitchOut;  // where the batting side's steal decision finds it
    }
}

// The computer's answers depend on one another in sequence: the runner change, the batter change,
// then steal, sacrifice and hit and run, where a yes to one closes those after it. For a
// user-managed side the orders are simply taken over, and a steal and a sacrifice may then stand
// together.
void askBattingQuestions(tyGameState& record, CManagerAI& batting, std::int32_t strikesSoFar,
                         bool resumingAfterPinchHit, tyAtBatOrders& orders, tyBattingDecisions& decisions) {
    tyManagerOrders& user = gameOrders();
    if (record.oBatTeam->HumanManaged()) {
        if (!anyRunner(record)) return;
        // A later order replaces an earlier one; the manager only works out the chance.
        const std::pair<bool, stealCodes> steals[] = {
            {user.Steal2nd, scd_StealSecond}, {user.Steal3rd, scd_StealThird}, {user.StealHome, scd_Steal_Home}};
        for (const auto& [ordered, code] : steals) {
            if (!ordered) continue;
            // The steal codes 1 to 3 double as the mode argument, which tells the manager that the
            // base is already chosen. With second and home both ordered, home comes last in the
            // list and wins.
            batting.checkForSteal(record, decisions.StealChance, code);
            decisions.Steal = code;
            if (code == scd_Steal_Home) {
                decisions.StealChance = corvane::core::randomSource().randomInt(1, kHighestHomeStealChance);
            }
        }
        decisions.SacBunt = user.SacBunt;
        return;
    }
    if (anyRunner(record)) {
        std::int32_t base = 0;
        if (CPlayerState* runner = batting.checkForPinchRunner(record, base)) {
            decisions.PinchRunner = runner;
            decisions.PinchRunnerBase = base;
            CORVANE_ASSERT(base >= 1 && base <= 3, "a pinch runner for base " + std::to_string(base));
            // Done before the remaining questions, so that the pinch-hit, steal and bunt checks
            // see the new runner and not the one he replaced.
            record.bases[static_cast<std::size_t>(base)] = runner;
        }
    }
    if (!resumingAfterPinchHit) {
        std::string name;
        CPlayerState* replaced = nullptr;
        if (batting.checkForPinchHitter(record, name, replaced)) {
            decisions.PinchHitter = batting.LastPinchHitter();
            decisions.ReplacedName = name;
            decisions.ReplacedBatter = replaced;
            // Cleared once the pointer is taken, so that a later plate appearance cannot pick up
            // the same hitter again.
            batting.clearLastPinchHitter();
        }
    }
    // A walk still allows a pinch runner and a pinch hitter, which were settled above, but leaves
    // no pitch to steal or bunt on.
    if (orders.IntentionalWalk) return;
    if (!anyRunner(record)) {
        if (strikesSoFar < kTwoStrikes) {
            orders.BuntForHit = batting.checkForBuntForHit(record);
            user.BuntForHit = orders.BuntForHit;
        }
        return;
    }
    decisions.Steal = batting.checkForSteal(record, decisions.StealChance, 0);
    // The sacrifice is tied to the strikes and the hit and run to the outs: with two strikes and
    // one out the bunt is skipped while the hit and run is still asked.
    if (decisions.Steal == scd_No_Steal && strikesSoFar < kTwoStrikes) {
        decisions.SacBunt = batting.checkForSacrificeBunt(record, decisions.SacBuntChance);
    }
    if (decisions.Steal == scd_No_Steal && !decisions.SacBunt && record.lOuts < kTwoOuts) {
        std::int32_t kind = 0;
        orders.HitAndRun = batting.checkForHitAndRun(record, kind);
        if (orders.HitAndRun) orders.HitAndRunKind = kind;
    }
}

// A player who has appeared in some way keeps his reservation, so he is not offered as a free
// bench player again. The count still drops to 0, because it tells how many reservations were made
// since the last release and not how many flags are set.
void releaseBenchReservations(CManagerAI& manager, CTeamGameState& team) {
    if (manager.SubstitutesAllocated() <= 0) return;
    for (CPlayerState* p : team.Players()) {
        const bool appeared = p->getBool(psd_AppearedInGame) || p->getLong(psd_AppearedAsPitcher) != 0 ||
                              p->getLong(psd_AppearanceType) != 0;
        if (!appeared) p->setValue(psd_HesAllocatedToReplaceSomeoneAlready, false);
    }
    manager.SubstitutesAllocated(0);
}

bool wantsDefensiveSubstitutions(const tyGameState& record, const CTeamGameState& fielding) {
    if (fielding.HumanManaged() || record.Inning < kDefensiveSubsFromHalfInning) return false;
    const std::int32_t other = fielding.SideIndex() == 1 ? record.VisScore : record.HomeScore;
    // The limits are uneven: leading by 4 is enough, but trailing takes 6. At 0-5 the lead is -5
    // and the answer is no, at 0-6 it is yes.
    const std::int32_t lead = fielding.Runs() - other;
    return lead >= kDefensiveSubsLead || lead <= -kDefensiveSubsDeficit;
}

}  // namespace corvane::sim
