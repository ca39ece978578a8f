/*
 * Divides a club's players between the major level and three minor levels. assignRoster drives one
 * run: it sets the number of places, counts the locked men, resets the levels, fills the rotation,
 * runs passes over the remaining men in order of value, then spreads the rest over the minors.
 * Work carries the counters and sets these steps share. Within it, ClubRead supplies the evaluated
 * men in sorted order, and Club holds the levels in memory until write() sends the changed ones to
 * the table. The steps depend on their order, since each one passes over men an earlier one has
 * placed.
 */
#include "frontoffice/roster_assigner.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/debug_log.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_internal.h"
#include "roster/roster_moves.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "roster/status_text.h"
#include "sim/teamstate/locked_roles.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;

namespace {

// Level 0 does double duty: the passes read it as still waiting for a place, and assignMinorLevels
// as no quota found yet.
constexpr std::int32_t kMajors = 2, kUnassigned = 0;
constexpr std::int32_t kAAA = 1, kAA = -2, kA = -3;
// Places in Work::tally, which has 16 entries, so 15 is the last valid one. The lower entries
// count men by position.
constexpr std::size_t kCatcher = 2, kRotation = 13, kClosers = 14, kRelievers = 15;
// Bounds the loop in runPasses. Going past it makes runPasses return false, and assignRoster then
// keeps nothing of the run.
constexpr std::int32_t kMaxPasses = 10;

const char* const kInvalidLocksText =
    "Your lineups and rotations have invalid locked role settings.  Please make sure the amount and configuration "
    "of your locked-role players results in valid roster and lineup configurations.";
const char* const kClearLocksText =
    "Would you like to clear all current locked role and player usage settings back to the defaults?";

// The settings' talent factor; 1 when it is missing or not a number.
double talentFactor() {
    const corvane::Variant v = core::getXMLValue("//TALENT_DYNAMIC_CONSIDERATION");
    if (v.isEmpty() || v.isNull()) return 1.0;
    const std::string text = v.toText();
    char* end = nullptr;
    // strtod reads as far as it can, so "1.2x" gives 1.2, while text with no leading number leaves
    // end at the start and yields 1. A stored "0" is a number and gives 0.
    const double f = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 1.0 : f;
}

// ClubRead::of fills this by position from the first seven columns of its query, so fields and
// columns must keep the same order. NULL arrives here as 0.
struct Candidate {
    std::int32_t id = 0, primary = 0, secondary = 0, pitcherClass = 0, spare = 0, pitches = 0, endurance = 0;
};

// The tie-break of a historical real-player association.
bool lahmanTieBreak() {
    return worldBool(corvane::core::winRealPlayers) && worldLong(corvane::core::winGameStyle) == 2;
}

// The read's other tables; its Player columns are watched by row, as the
// levels the assignment writes are none of them.
std::array<std::uint64_t, 3> clubVersions() {
    // ClubRead::of compares these with the versions of its last read; any difference makes it read
    // again.
    return {db().tableVersion("ScoutEvals"), db().tableVersion("TeamPlayer"), db().tableVersion("Team")};
}

// The clubs for which a RosterRepairScope is alive in this context.
struct RepairsUnderWay {
    std::set<std::int32_t> clubs;
};
std::set<std::int32_t>& repairsUnderWay() { return core::perContext<RepairsUnderWay>().clubs; }

// Must name each Player column the query in ClubRead::of uses, its WHERE clause included. A column
// left out here could change without the kept list being read again.
const std::vector<std::string> kReadPlayerColumns{"PlayerID",    "PrimaryPos", "SecondaryPos",    "PitcherClass",
                                                  "SpareField2", "Pitches",    "EnduranceRating", "LahmanTeamID",
                                                  "Age",         "Disabled"};

}  // namespace

// The club's healthy evaluated men with what each list of the assignment
// orders them by, as the database computes it: one read serves the rotation's
// list, the passes' and the minor levels' while no write touched what it read.
struct CRosterAssigner::ClubRead {
    // The variants keep the stored values for sorting, so NULL stays distinct from 0, which the
    // whole numbers in c cannot show.
    struct Man {
        Candidate c;
        bool pitcher = false;  // PrimaryPos = 1
        corvane::Variant primary, pitcherClass, value, pitcherValue, lahman, age, minorsValue;
    };
    // What the kept men were read for. A call with another club, scout or factor cannot use them.
    std::int32_t teamID = 0, scoutID = 0;
    double factor = 0;
    std::array<std::uint64_t, 3> versions{};
    std::shared_ptr<dao::RowWatch> players;
    std::vector<Man> men;

    // The factor goes in as a bound value: the settings' text never becomes SQL.
    const std::vector<Man>& of(std::int32_t team, std::int32_t scout, double f) {
        // Taken before the query, so a table write that comes later leaves the kept versions
        // behind and the next call reads afresh.
        const auto now = clubVersions();
        if (players && team == teamID && scout == scoutID && f == factor && now == versions) {
            // Matching versions are not enough: an edit to a watched Player column also forces a
            // new read.
            const dao::RowWatch::Changes changed = players->take();
            if (!changed.all && changed.rows.empty()) return men;
        }
        men.clear();
        // The watch starts before the query runs, so no edit can fall between the two unnoticed.
        players = db().watchRows("Player", kReadPlayerColumns);
        // The inner joins leave out men this scout has not evaluated, so neither the rotation nor
        // the passes see them. With factor 1, endurance 60 and trade value 50, the pitchers' value
        // is 15 + 50 = 65; at age 20 the minors' value is 60 + 50 = 110.
        auto rs = db().OpenRecordset(
            "SELECT Player.PlayerID, Player.PrimaryPos, Player.SecondaryPos, Player.PitcherClass, Player.SpareField2, "
            "Player.Pitches, Player.EnduranceRating, Player.PrimaryPos = 1, ScoutEvals.CurrentTradeValue * ?, "
            "(Player.EnduranceRating * 0.25) + (ScoutEvals.CurrentTradeValue * ?), Player.LahmanTeamID, Player.Age, "
            "(Player.Age * 3) + ScoutEvals.CurrentTradeValue FROM Team INNER JOIN ((Player INNER JOIN ScoutEvals ON "
            "Player.PlayerID = ScoutEvals.PlayerID) INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID) ON "
            "Team.TeamID = TeamPlayer.TeamID WHERE (Player.Disabled = 0) AND Team.TeamID = ? AND "
            "ScoutEvals.ScoutID = ?",
            dao::dbOpenForwardOnly, dao::dbReadOnly, {f, f, team, scout});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto num = [&](int i) {
                const corvane::Variant v = rs->getValue(i);
                return v.isNull() || v.isEmpty() ? 0 : v.toLong();
            };
            const corvane::Variant pitcher = rs->getValue(7);
            men.push_back({.c = {num(0), num(1), num(2), num(3), num(4), num(5), num(6)},
                           .pitcher = !pitcher.isNull() && pitcher.toDouble() != 0,
                           .primary = rs->getValue(1),
                           .pitcherClass = rs->getValue(3),
                           .value = rs->getValue(8),
                           .pitcherValue = rs->getValue(9),
                           .lahman = rs->getValue(10),
                           .age = rs->getValue(11),
                           .minorsValue = rs->getValue(12)});
        }
        rs->Close();
        teamID = team;
        scoutID = scout;
        factor = f;
        versions = now;
        return men;
    }

    // The men (pitchers only if asked) in the order of the keys (true:
    // descending), then by PlayerID.
    std::vector<const Man*> sorted(bool pitchersOnly,
                                   std::initializer_list<std::pair<corvane::Variant Man::*, bool>> keys) const {
        // The pointers lead into men and last only until of() reads again, as that clears the
        // vector.
        std::vector<const Man*> list;
        for (const Man& m : men) {
            if (!pitchersOnly || m.pitcher) list.push_back(&m);
        }
        std::sort(list.begin(), list.end(), [&](const Man* x, const Man* y) {
            // The first key that differs decides. With values 80 and 60 and a descending key, c is
            // positive for the 80, which goes first. Falling back on the id keeps the order of
            // equal men the same from run to run.
            for (const auto& [key, descending] : keys) {
                const int c = orderOf(x->*key, y->*key, key == &Man::lahman);
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return x->c.id < y->c.id;
        });
        return list;
    }

    // Returns copies, so the list outlives a later read, unlike the pointers from sorted().
    std::vector<Candidate> ordered(bool pitchersOnly,
                                   std::initializer_list<std::pair<corvane::Variant Man::*, bool>> keys) const {
        std::vector<Candidate> out;
        for (const Man* m : sorted(pitchersOnly, keys)) out.push_back(m->c);
        return out;
    }

    // Every healthy man in the order the passes take them; the passes keep
    // those still at level 0. The order ends on PlayerID, so it is the order
    // of any subset too. A historical real-player association breaks ties by
    // LahmanTeamID, descending.
    std::vector<Candidate> byValue() const {
        if (lahmanTieBreak()) {
            return ordered(false, {{&Man::value, true}, {&Man::lahman, true}, {&Man::primary, false}});
        }
        return ordered(false, {{&Man::value, true}, {&Man::primary, false}});
    }

    // Class comes before value: a class 1 pitcher worth 50 stands ahead of a class 2 pitcher worth
    // 90. buildRotation takes from the front, so it reaches class 1 first.
    std::vector<Candidate> pitcherList() const {
        if (lahmanTieBreak()) {
            return ordered(true, {{&Man::pitcherClass, false},
                                  {&Man::pitcherValue, true},
                                  {&Man::lahman, true},
                                  {&Man::primary, false}});
        }
        return ordered(true, {{&Man::pitcherClass, false}, {&Man::pitcherValue, true}, {&Man::primary, false}});
    }
};

namespace {

void writeLevel(std::int32_t playerID, std::int32_t level) {
    exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, playerID});
}

// A SQL condition on a NULL column answers NULL, which counts as false here.
bool isTrue(const corvane::Variant& v) { return !(v.isNull() || v.isEmpty()) && v.toLong() != 0; }

}  // namespace

// The club's players as the assignment sees them. Levels move here and reach
// the table once, for the rows whose level differs from what it holds: a
// rewrite of a wide Player row costs much and makes every roster kept from
// it be read again. The conditions are SQLite's own, read with the rows.
struct CRosterAssigner::Club {
    // level means something only once set is true; until then the stored fields answer for the
    // member.
    struct Member {
        std::int32_t id = 0;
        std::int32_t level = 0;  // as the assignment has it, once set
        bool set = false;
        std::int32_t stored = 0;  // what the table holds, when a whole number
        bool storedWhole = false;
        bool storedNotMajors = false;  // PlayLevel <> 2 of the stored value
        bool healthy = false;          // Disabled = 0
        bool majors = false;           // a healthy major leaguer when loaded
        // A healthy pitcher of class 1 or 2; of class 1.
        bool starterCapable = false, classOne = false;
    };
    std::vector<Member> members;  // by id

    // Drops any level set but not yet written, so a caller that wants to keep those must call
    // write() first.
    void load(std::int32_t teamID) {
        members.clear();
        // find() searches by halves and relies on this ORDER BY. A NULL PlayLevel gives false for
        // both the typeof test and the <> 2 test, so until a level is set such a man is neither at
        // any level nor outside the majors.
        auto rs = query(
            "SELECT Player.PlayerID, Player.PlayLevel, typeof(Player.PlayLevel) = 'integer', Player.PlayLevel <> 2, "
            "Player.Disabled = 0, Player.PlayLevel = 2 AND Player.Disabled = 0, Player.PrimaryPos = 1 AND "
            "Player.Disabled = 0 AND Player.PitcherClass IN (1, 2), Player.PrimaryPos = 1 AND Player.Disabled = 0 AND "
            "Player.PitcherClass = 1 FROM TeamPlayer INNER JOIN Player ON TeamPlayer.PlayerID = Player.PlayerID WHERE "
            "TeamPlayer.TeamID = ? ORDER BY Player.PlayerID",
            {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const auto flag = [&rs](int i) { return isTrue(rs->getValue(i)); };
            const bool whole = flag(2);
            members.push_back({.id = rs->getValue(0).toLong(),
                               .stored = whole ? rs->getValue(1).toLong() : 0,
                               .storedWhole = whole,
                               .storedNotMajors = flag(3),
                               .healthy = flag(4),
                               .majors = flag(5),
                               .starterCapable = flag(6),
                               .classOne = flag(7)});
        }
    }

    // Null for a player who is not among the club's rows. The pointer is good until the next
    // load().
    Member* find(std::int32_t id) {
        auto it = std::lower_bound(members.begin(), members.end(), id,
                                   [](const Member& m, std::int32_t key) { return m.id < key; });
        return it != members.end() && it->id == id ? &*it : nullptr;
    }

    // PlayLevel = level, as the table would answer it now.
    bool atLevel(std::int32_t id, std::int32_t level) {
        const Member* m = find(id);
        if (m == nullptr) return false;
        // A level set in memory hides the stored one: after setLevel(id, 0), a man stored at 2
        // answers true for 0 and false for 2.
        return m->set ? m->level == level : m->storedWhole && m->stored == level;
    }

    bool notMajors(std::int32_t id) {
        const Member* m = find(id);
        if (m == nullptr) return false;
        // A member with no level set gets the database's own answer, so a NULL level is not
        // outside the majors and assignMinorLevels leaves that man alone.
        return m->set ? m->level != kMajors : m->storedNotMajors;
    }

    void setLevel(std::int32_t id, std::int32_t level) {
        Member* m = find(id);
        // A locked role can name a player the club's rows do not hold. His level goes straight to
        // the table, since write() covers members only.
        if (m == nullptr) {
            writeLevel(id, level);
            return;
        }
        m->level = level;
        m->set = true;
    }

    // After a move by the ledger, which writes the level itself.
    void reread(std::int32_t id) {
        // Refreshes only what write() compares. The callers set the level right after, so the
        // member's other stored answer is not consulted again.
        Member* m = find(id);
        if (m == nullptr) return;
        auto rs = query("SELECT PlayLevel, typeof(PlayLevel) = 'integer' FROM Player WHERE PlayerID = ?", {id});
        m->storedWhole = !rs->IsEOF() && isTrue(rs->getValue(1));
        m->stored = m->storedWhole ? rs->getValue(0).toLong() : 0;
    }

    void write() {
        for (Member& m : members) {
            // A man stored at 1 and set to 1 costs no update. Nor does one the ledger has already
            // moved, because reread() brought his stored level up to date.
            if (!m.set || (m.storedWhole && m.stored == m.level)) continue;
            writeLevel(m.id, m.level);
            // Recording the written level keeps a second write() from updating the same row again.
            m.stored = m.level;
            m.storedWhole = true;
        }
    }
};

// Lives for one assignRoster call. The slots are the places to fill, and the taken counts are how
// many are filled so far.
struct CRosterAssigner::Work {
    Club club;
    ClubRead read;
    std::vector<Candidate> order;  // by value, read on first use
    bool orderRead = false;
    // runPasses may move a place from one kind to the other, but the sum of pitcher and position
    // slots stays the same.
    std::int32_t pitcherSlots = 0, positionSlots = 0, relieverSlots = 0;
    std::int32_t pitchersTaken = 0, positionTaken = 0, startersTaken = 0, catchers = 0;
    std::array<std::int32_t, 16> tally{};
    // Men counted before the passes begin, through a locked role at the majors or by
    // buildRotation. The passes skip them so that nobody is counted twice.
    std::set<std::int32_t> locked;
    std::set<std::int32_t> placed;
    std::vector<std::pair<std::int32_t, std::int32_t>> lockLevels;  // (player, recorded level)
    bool shortOfStarters = false, includeScrubs = false;
    std::int32_t classOne = 0;
    std::int32_t pass = 0;
    double factor = 1.0;

    // What the query of the healthy men at level 0 would answer now.
    std::vector<Candidate> waiting(std::int32_t teamID, std::int32_t scoutID) {
        // The sorted order is read once and levels are checked afresh on each call, so a man who
        // has left level 0 drops out without another query. Clearing orderRead forces a new read.
        if (!orderRead) {
            read.of(teamID, scoutID, factor);
            order = read.byValue();
            orderRead = true;
        }
        std::vector<Candidate> list;
        for (const Candidate& c : order) {
            if (club.atLevel(c.id, 0)) list.push_back(c);
        }
        return list;
    }
};

bool CRosterAssigner::wasOnMajors(std::int32_t playerID) const {
    if (noPriorMajors_) return false;
    return std::find(priorMajors_.begin(), priorMajors_.end(), playerID) != priorMajors_.end();
}

std::int32_t CRosterAssigner::getMinorLevelCapacity() {
    // The most men each minor level takes by quota. A size of 60 gives 15 and a size of 80 gives
    // 36. Without a size the answer is 0, and assignMinorLevels then goes by age alone.
    const std::int32_t size = worldLong(corvane::core::winRosterSize);
    if (size <= 0) return 0;
    if (size <= 60) return 15;
    return corvane::whole(0.45 * size);
}

void CRosterAssigner::loadCurrentMajors(const Club& club) {
    priorMajors_.clear();
    for (const Club::Member& m : club.members) {
        // The flag dates from load() and setLevel does not touch it, so this list shows who was
        // there before the assignment. A disabled man at the major level is not in it.
        if (m.majors) priorMajors_.push_back(m.id);
    }
    noPriorMajors_ = priorMajors_.empty();
}

void CRosterAssigner::recordPromotion(Club& club, std::int32_t teamID, std::int32_t playerID) {
    // A club that had no healthy major leaguer gets its first roster without ledger moves.
    // Otherwise only men new to the majors are recorded.
    if (!priorMajors_.empty() && !wasOnMajors(playerID)) {
        roster::movePlayerToLevel(playerID, teamID, kMajors, false, false);
        club.reread(playerID);
    }
}

// Counts the locked men against the places and judges whether the locks can stand. The slots must
// be set beforehand, because the team page's test compares against them.
CRosterAssigner::Locks CRosterAssigner::applyLockedRoles(Work& w, std::int32_t teamID, std::int32_t rotationSize) {
    w.locked.clear();
    w.lockLevels.clear();
    corvane::sim::CLockedRoleManager locks;
    locks.load(teamID);
    bool invalid = false;
    w.catchers = 0;
    for (std::int32_t n = 1; n <= locks.LockCount(); ++n) {
        const corvane::sim::tyLockedRole e = locks.lockAt(n);
        // Locks at minor levels are kept too: assignRoster resets every member to 0 and then
        // restores levels from this list.
        w.lockLevels.emplace_back(e.PlayerID, e.PlayLevel);
        if (e.IsPitcher) {
            // A player may hold several locks. The set makes him fill one place, while each of his
            // roles still counts in the tally.
            if (e.PlayLevel == kMajors && !w.locked.contains(e.PlayerID)) {
                ++w.pitchersTaken;
                w.locked.insert(e.PlayerID);
            }
            if (e.Role == 1) {
                ++w.tally[kRotation];
                if (!invalid && w.tally[kRotation] > rotationSize) invalid = true;
            }
        } else if (e.PlayLevel == kMajors) {
            if (!w.locked.contains(e.PlayerID)) {
                ++w.positionTaken;
                w.locked.insert(e.PlayerID);
                if (e.FieldingPos[1] == 2 || e.FieldingPos[2] == 2) ++w.catchers;
            }
            // Uses the first position, or the second when the first is 0. A third lock on one
            // position makes the locks invalid. The catcher's tally starts at -1, so there it
            // takes a fourth: -1 + 4 = 3.
            const std::int32_t pos = e.FieldingPos[1] != 0 ? e.FieldingPos[1] : e.FieldingPos[2];
            if (pos > 0 && pos < static_cast<std::int32_t>(w.tally.size())) {
                ++w.tally[static_cast<std::size_t>(pos)];
                if (!invalid && w.tally[static_cast<std::size_t>(pos)] > 2) invalid = true;
            }
        }
    }
    const bool teamPage = from_ == AssignedFrom::TeamPage;
    // One man over the slots is tolerated: with 14 position slots, 15 locked men pass and 16 do
    // not.
    if (teamPage && (w.positionTaken > w.positionSlots + 1 || w.pitchersTaken > w.pitcherSlots + 1)) invalid = true;
    if (invalid && teamPage) return Locks::Abandon;
    // Outside the team page, a human owner's locks are honoured even when they break these limits.
    // Only a club no human owns has them dropped, and assignRoster then restores none of the
    // recorded levels.
    if (invalid && !roster::isHumanOwned(teamID)) {
        w.locked.clear();
        w.pitchersTaken = 0;
        w.positionTaken = 0;
        return Locks::Dropped;
    }
    return Locks::Honoured;
}

RosterRepairScope::RosterRepairScope(std::int32_t teamID)
    : teamID_(teamID), first_(repairsUnderWay().insert(teamID).second) {}

RosterRepairScope::~RosterRepairScope() {
    // With nested scopes for one club, only the scope that inserted it removes it, so an inner
    // scope's end does not end the repair.
    if (first_) repairsUnderWay().erase(teamID_);
}

bool RosterRepairScope::underWay(std::int32_t teamID) { return repairsUnderWay().contains(teamID); }

// Fills what the locks left open in the rotation, after asking for a repair if the club has no
// evaluated healthy pitcher at all.
void CRosterAssigner::buildRotation(Work& w, std::int32_t teamID, std::int32_t scoutID, std::int32_t rotationSize) {
    w.read.of(teamID, scoutID, w.factor);
    auto list = w.read.pitcherList();
    // One roster repair by the general manager, unless this assignment is
    // one of a repair's own; a club that still has no healthy evaluated
    // pitcher gets its staff from the passes, if any.
    if (list.empty() && !RosterRepairScope::underWay(teamID)) {
        // The service may not be set; the club then goes on without a repair.
        if (const auto& repair = corvane::roster::rosterServices().maintainRoster) {
            RosterRepairScope repairing(teamID);
            // The manager reads and writes the table: it sees the levels so
            // far, and the club is read again after him.
            w.club.write();
            repair(teamID, false);
            w.club.load(teamID);
            // The repair may have changed the club's men, so the order kept for the passes no
            // longer holds.
            w.orderRead = false;
        }
        w.read.of(teamID, scoutID, w.factor);
        list = w.read.pitcherList();
        // Said once, by the assignment that asked for the repair: to the
        // owner, whose club it is to mend; of a computer club, in the log.
        if (list.empty()) {
            const std::string said = " has no healthy pitcher: no rotation or pitching staff can be made of its "
                                     "players until pitchers are signed or traded for.";
            const std::string name = records::team_getTeamNameByID(teamID);
            // The notice gets the name escaped for HTML, while the log takes it as plain text.
            if (roster::isHumanOwned(teamID)) core::leaveNotice(records::escapeHtml(name) + said);
            else core::writeDebugLog("GM: " + name + said, true, false);
        }
    }
    for (const Candidate& c : list) {
        if (w.tally[kRotation] >= rotationSize) break;
        if (c.endurance < 40 || w.locked.contains(c.id)) continue;
        // A class 1 pitcher needs no pitch count; others need more than 75. A class 2 man with
        // endurance 40 and 76 pitches gets in.
        if (!(c.pitches > 75 || c.pitcherClass == 1)) continue;
        ++w.startersTaken;
        ++w.pitchersTaken;
        w.locked.insert(c.id);
        ++w.tally[kRotation];
        recordPromotion(w.club, teamID, c.id);
        w.club.setLevel(c.id, kMajors);
    }
}

// Updates the taken counts, the placed set and the catcher count, but not the tally, which the
// caller must raise itself.
void CRosterAssigner::placeInMajors(Work& w, std::int32_t teamID, std::int32_t playerID, bool pitcher, bool catcher) {
    if (pitcher) {
        ++w.pitchersTaken;
    } else {
        ++w.positionTaken;
    }
    // A man placed twice would fill two of the club's places.
    const bool first = w.placed.insert(playerID).second;
    CORVANE_ASSERT(first, "player " + std::to_string(playerID) + " placed on the majors twice");
    recordPromotion(w.club, teamID, playerID);
    w.club.setLevel(playerID, kMajors);
    if (catcher) ++w.catchers;
}

// The role rules can leave places open while healthy men wait (class-2 arms
// short of a starter's pitch count once the relief places are gone, a second
// closer): the best of those fill them, pitchers for pitchers' places first,
// then anybody, so a club with 25 healthy men never plays short.
void CRosterAssigner::fillOpenPlaces(Work& w, std::int32_t teamID, std::int32_t scoutID) {
    // The limit is the total, so in the second round a position player can fill a pitcher's open
    // place and the other way round.
    const std::int32_t places = w.pitcherSlots + w.positionSlots;
    for (const bool anyKind : {false, true}) {
        // Asked for again in each round, so men placed in the first are gone from the second.
        // Spare men are not held back here.
        for (const Candidate& c : w.waiting(teamID, scoutID)) {
            if (w.pitchersTaken + w.positionTaken >= places) return;
            if (w.locked.contains(c.id) || w.placed.contains(c.id)) continue;
            const bool pitcher = records::getPositionNeedIndex(c.primary) > 9;
            if (!anyKind && (pitcher ? w.pitchersTaken >= w.pitcherSlots : w.positionTaken >= w.positionSlots)) continue;
            placeInMajors(w, teamID, c.id, pitcher, c.primary == 2 || c.secondary == 2);
        }
    }
}

// Goes over the waiting men, best first, until the places are filled, loosening the rules after
// each pass that falls short. Returns false only when the passes run out.
bool CRosterAssigner::runPasses(Work& w, std::int32_t teamID, std::int32_t scoutID, std::int32_t rotationSize) {
    const bool smallOrganisation = worldLong(corvane::core::winRosterSize) == 35;
    for (;;) {
        if (++w.pass > kMaxPasses) return false;
        bool restart = false, full = false;
        for (const Candidate& c : w.waiting(teamID, scoutID)) {
            // The list was made when the pass began, so these sets guard against men who have been
            // counted since.
            if (w.locked.contains(c.id) || w.placed.contains(c.id)) continue;
            // Men with a nonzero spare value wait until a pass has ended with places still open.
            if (c.spare != 0 && !w.includeScrubs) continue;
            std::int32_t need = records::getPositionNeedIndex(c.primary);
            // In the first pass a man whose main position is covered counts for his second one if
            // that is still open. An open catcher's place reads -1 or 0, so two catchers are
            // needed to cover it.
            if (w.pass == 1 && w.tally[static_cast<std::size_t>(need)] > 0 && c.secondary != 0) {
                const std::int32_t second = records::getPositionNeedIndex(c.secondary);
                if (w.tally[static_cast<std::size_t>(second)] <= 0) need = second;
            }
            bool take = false;
            if (need > 9) {
                if (w.pitchersTaken >= w.pitcherSlots) continue;
                // The rotation comes first. When the club is short of starters, any pitcher may
                // fill it whatever his class or pitch count.
                if (w.tally[kRotation] < rotationSize &&
                    (w.shortOfStarters || c.pitches >= 75 || c.pitcherClass == 1)) {
                    take = true;
                    ++w.tally[kRotation];
                    ++w.startersTaken;
                } else if (c.pitcherClass == 1) {
                    // Class 1 arms go to relief only while enough remain. With a rotation of 5, 11
                    // of class 1 and 5 starters taken, 11 - 5 = 6 and 11 - 6 = 5 let two through,
                    // then 11 - 7 = 4 stops the third. A shortage or a small organisation lifts
                    // this limit.
                    if (w.tally[kRelievers] < w.relieverSlots &&
                        (w.shortOfStarters || smallOrganisation || w.classOne - w.startersTaken >= rotationSize)) {
                        take = true;
                        ++w.tally[kRelievers];
                        ++w.startersTaken;
                    }
                } else if (c.pitcherClass == 2) {
                    if (w.tally[kRelievers] != w.relieverSlots) {
                        take = true;
                        ++w.tally[kRelievers];
                    }
                } else if (c.pitcherClass == 3) {
                    // The first closer needs no relief place, and later ones are taken only while
                    // relief places are open. They are tallied apart, so a closer does not use up
                    // a relief place.
                    if (w.tally[kClosers] == 0 || w.tally[kRelievers] < w.relieverSlots) {
                        take = true;
                        ++w.tally[kClosers];
                    }
                }
            } else {
                if (w.positionTaken >= w.positionSlots) continue;
                if (w.pass == 1) {
                    if (w.tally[static_cast<std::size_t>(need)] <= 0) {
                        take = true;
                        // Once positions 2 to 9 are all covered, the first pass has done its work.
                        // The list starts over so that better men passed over earlier get the
                        // remaining places.
                        ++w.tally[static_cast<std::size_t>(need)];
                    } else if (std::all_of(w.tally.begin() + 2, w.tally.begin() + 10,
                                           [](std::int32_t t) { return t >= 1; })) {
                        restart = true;
                        break;
                    }
                } else {
                    // Later passes go by value alone, except that the second skips a man who can
                    // only catch when two catchers are already in.
                    take = !(w.pass == 2 && need == 2 && c.secondary == 0 && w.catchers >= 2);
                }
            }
            if (!take) continue;
            placeInMajors(w, teamID, c.id, need > 9, c.primary == 2 || c.secondary == 2);
            if (w.positionTaken == w.positionSlots && w.pitchersTaken == w.pitcherSlots) {
                full = true;
                break;
            }
        }
        if (restart) continue;
        if (full) return true;
        // Enough pitchers but not all: one place goes to the position players. With a rotation of
        // 5, 11 pitcher slots and 9 taken, 9 > 8 turns 11 and 14 into 10 and 15. One place moves
        // per pass.
        if (w.pitchersTaken < w.pitcherSlots && w.pitchersTaken > rotationSize + 3) {
            --w.pitcherSlots;
            ++w.positionSlots;
            w.includeScrubs = true;
        } else if (w.positionTaken < w.positionSlots && w.positionTaken > 11) {
            --w.positionSlots;
            ++w.pitcherSlots;
            // If relief is already full, the added pitcher's place would stay closed to class 2
            // arms, so the relief limit rises with it.
            if (w.tally[kRelievers] == w.relieverSlots) ++w.relieverSlots;
            w.includeScrubs = true;
        } else if (w.pitchersTaken < w.pitcherSlots || w.positionTaken < w.positionSlots) {
            w.includeScrubs = true;
            // The first two passes only let the spare men in and try again; from the third on, the
            // open places are filled without regard to role.
            if (w.pass > 2) {
                fillOpenPlaces(w, teamID, scoutID);
                return true;
            }
        } else {
            // Neither kind is short, for example because the locks and the rotation had filled
            // every place before the pass began.
            return true;
        }
    }
}

// Returns false, with no level changed, when the locks are abandoned or the passes run out.
bool CRosterAssigner::assignRoster(std::int32_t teamID, std::int32_t) {
    noPriorMajors_ = false;
    priorMajors_.clear();
    const std::int32_t scoutID = records::getScoutIDByTeam(teamID);
    roster::setStatusText(records::team_getTeamNameByID(teamID) + " thinking...", true);
    const std::int32_t rotationSize = teamLong(teamID, "RotationType");

    Work w;
    w.factor = talentFactor();
    w.club.load(teamID);
    std::int32_t starterCapable = 0;
    for (const Club::Member& m : w.club.members) {
        starterCapable += m.starterCapable ? 1 : 0;
        w.classOne += m.classOne ? 1 : 0;
    }
    // Counts healthy pitchers of class 1 or 2: nine is short, ten is enough.
    w.shortOfStarters = starterCapable < 10;

    // Without a rotation its five places come off the staff. If the era gives 11 pitchers, a
    // rotation of 5 leaves 11 - 5 = 6 for relief, and a rotation of 0 gives 6 pitchers, all for
    // relief.
    w.pitcherSlots = roster::getEraPitchers() - (rotationSize == 0 ? 5 : 0);
    w.positionSlots = roster::kMajorRosterSize - w.pitcherSlots;
    w.relieverSlots = w.pitcherSlots - rotationSize;
    // Starting one below zero makes the first pass take two catchers before it holds the position
    // covered.
    w.tally[kCatcher] = -1;

    const Locks locks = applyLockedRoles(w, teamID, rotationSize);
    if (locks == Locks::Abandon) {
        // Said and asked before anything is written: nobody could answer
        // inside the write.
        corvane::core::leaveNotice(kInvalidLocksText);
        // Either answer ends this run; a yes only removes the club's rows, so the assignment has
        // to be started again.
        if (owner_.ask(kClearLocksText, corvane::core::kConfirmNo) == corvane::core::kConfirmYes) {
            exec("DELETE FROM AIHints WHERE TeamID = ?", {teamID});
        }
        return false;
    }
    // Every level and the ledger's rows of the moves across the line are
    // written whole or not at all.
    dao::Transaction tx(db());
    loadCurrentMajors(w.club);
    // Puts everybody in the waiting state, in memory only. Disabled men are reset too, and as no
    // later step places them they end at 0 unless a lock gives them a level.
    for (const Club::Member& m : w.club.members) w.club.setLevel(m.id, 0);
    if (locks == Locks::Honoured) {
        for (const auto& [playerID, level] : w.lockLevels) w.club.setLevel(playerID, level);
    }
    buildRotation(w, teamID, scoutID, rotationSize);
    if (!runPasses(w, teamID, scoutID, rotationSize)) return false;  // the transaction rolls back
    for (const Club::Member& m : w.club.members) {
        // Catches healthy men without an evaluation as well. assignMinorLevels does not see those,
        // so they stay at this level.
        if (m.healthy && w.club.atLevel(m.id, 0)) w.club.setLevel(m.id, kAAA);
    }
    assignMinorLevels(teamID, w.club, w.read, w.factor);
    w.club.write();
    tx.commit();
    // Runs after the commit, so the lineups are built from the levels now in the table.
    roster::rebuildTeamLineups(teamID, records::getScoutIDByTeam(teamID), false, true);
    roster::markRosterChanged(teamID);
    return true;
}

// Leaves the major leaguers where they are. No level is set in memory beforehand, so the stored
// ones decide who is placed, and a healthy major leaguer is not among them.
void CRosterAssigner::autoAssignAllMinorLevels(std::int32_t lTeamID) {
    Club club;
    club.load(lTeamID);
    loadCurrentMajors(club);
    dao::Transaction tx(db());
    ClubRead read;
    assignMinorLevels(lTeamID, club, read, talentFactor());
    club.write();
    tx.commit();
}

// Deals the men out in order of the minors' value, each to the highest level with room for his
// kind, and by age once no level has any.
void CRosterAssigner::assignMinorLevels(std::int32_t teamID, Club& club, ClubRead& read, double factor) {
    const std::int32_t scoutID = teamLong(teamID, "ScoutID");
    struct Man {
        std::int32_t id, primary, age, pitcherClass;
        bool ageKnown;
    };
    std::vector<Man> men;
    read.of(teamID, scoutID, factor);
    // ORDER BY (Player.Age * 3) + ScoutEvals.CurrentTradeValue DESC, Player.PlayerID
    for (const ClubRead::Man* r : read.sorted(false, {{&ClubRead::Man::minorsValue, true}})) {
        // Skips men already placed on the majors and any evaluated man who is not among the loaded
        // members.
        if (!club.notMajors(r->c.id)) continue;
        const bool known = !(r->age.isNull() || r->age.isEmpty());
        men.push_back({r->c.id, r->primary.toLong(), known ? r->age.toLong() : 0,
                       r->pitcherClass.isNull() ? 0 : r->pitcherClass.toLong(), known});
    }

    // Highest level first, so the best men fill it before the lower ones get any.
    constexpr std::array<std::int32_t, 3> kLevels{kAAA, kAA, kA};
    std::array<std::array<std::int32_t, 13>, 3> quota{};
    for (auto& q : quota) {
        // Codes 2 to 9 are positions with two men each, and 10 to 12 are pitchers of class 1 to 3.
        // That makes 16 + 12 = 28 per level, so a capacity of 15 is reached before the quotas run
        // out.
        for (std::size_t code = 2; code <= 9; ++code) q[code] = 2;
        q[10] = 5;
        q[11] = 5;
        q[12] = 2;
    }
    std::array<std::int32_t, 3> placed{};
    const std::int32_t capacity = getMinorLevelCapacity();
    for (const Man& m : men) {
        // A class 3 pitcher becomes 9 + 3 = 12.
        const std::int32_t code = m.primary == 1 ? 9 + m.pitcherClass : m.primary;
        std::int32_t level = kUnassigned;
        for (std::size_t l = 0; l < kLevels.size(); ++l) {
            // The range test must come before quota is indexed. A code outside 2 to 12 finds no
            // level here and is settled by age.
            if (placed[l] >= capacity || code < 2 || code > 12) continue;
            if (quota[l][static_cast<std::size_t>(code)] <= 0) continue;
            --quota[l][static_cast<std::size_t>(code)];
            ++placed[l];
            level = kLevels[l];
            break;
        }
        // Men placed by age count against neither quota nor capacity, so a level can exceed both.
        // Age 21 goes to the lowest level, 22 to 25 to the middle one and 26 to the highest.
        if (level == kUnassigned) {
            // A player of unknown age plays where experience is.
            if (!m.ageKnown || m.age > 25) {
                level = kAAA;
            } else {
                level = m.age <= 21 ? kA : kAA;
            }
        }
        // Records the move down of a man who was on the majors before this run; moves between
        // minor levels go without a ledger entry.
        if (!priorMajors_.empty() && wasOnMajors(m.id)) {
            roster::movePlayerToLevel(m.id, teamID, level, false, false);
            club.reread(m.id);
        }
        club.setLevel(m.id, level);
    }
}

}  // namespace corvane::frontoffice
