#include "frontoffice/team_needs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/scout_values.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/lookups.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "sim/model/fixed_point.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;
using corvane::sim::Fixed4;

namespace {

constexpr std::int32_t kFirstSlot = 2, kLastSlot = 12;
constexpr std::int32_t kStartingSlot = 10;
constexpr std::size_t kTextLimit = 50;
// A club row's club for a player without one.
constexpr double kNoClub = std::numeric_limits<double>::quiet_NaN();

// The staff role of the pitcher; 0 without a staff row.
std::int32_t staffRole(std::int32_t playerID) {
    const corvane::Variant v = scalar("SELECT Role FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

// The club's major leaguers fit to play with the scout's values, best
// first: from the kept copies, as the join of the club's rows, the players
// and the scout's rows by player meets them, equal values in that order
// (by player) and NULL last.
struct Starter {
    double value;  // NULL: NaN
    std::int32_t playerID, pos;
};

std::vector<Starter> startersByValue(std::int32_t teamID, std::int32_t scoutID) {
    std::vector<Starter> starters;
    const ScoutValues values = ScoutValues::current();
    for (const PlayerFact* f : PlayerFacts::ofClub(teamID)) {
        if (!sqlEquals(f->playLevel, 2)) continue;
        const ScoutValue* e = values.find(scoutID, f->id);
        if (!e) continue;
        starters.push_back({e->current, f->id, wholeOrZero(f->primaryPos)});
    }
    std::stable_sort(starters.begin(), starters.end(), [](const Starter& a, const Starter& b) {
        return !std::isnan(a.value) && (std::isnan(b.value) || a.value > b.value);
    });
    return starters;
}

// The slot a player's raise is chosen by: his position when it is exactly
// one of 2..9, a pitcher's (position exactly 1) class + 9 when exactly one
// of 1..3; 0 otherwise.
std::uint8_t raiseSlot(const PlayerFact& f) {
    for (std::int32_t p = kFirstSlot; p < kStartingSlot; ++p)
        if (sqlEquals(f.primaryPos, p)) return static_cast<std::uint8_t>(p);
    if (!sqlEquals(f.primaryPos, 1)) return 0;
    for (std::int32_t c = 1; c <= kLastSlot - 9; ++c)
        if (sqlEquals(f.pitcherClass, c)) return static_cast<std::uint8_t>(c + 9);
    return 0;
}

// The kept players' places by raise slot, in id order, with what the walk
// of a slot reads of each: most runs follow no edit of a player since the
// last, and a walk of every player to find the few slots' would cost each
// club's turn; the walk itself then reads a few bytes a player rather than
// his whole row.
struct PlacesBySlot : corvane::Object {
    struct Brief {
        double club = 0;  // the one club row's, when clubRows is 1
        std::int32_t id = 0;
        std::uint8_t slot = 0;
        std::uint8_t clubRows = 0;  // 0, 1, or 2 for more (read from the fact)
    };
    PlayerFacts::EditMark mark;
    std::vector<Brief> briefs;  // by place
    std::array<std::vector<std::size_t>, kLastSlot + 1> places;
    // A slot's evaluations found and its raises, kept for their room: each
    // club's run grew them from nothing by doubling.
    std::vector<std::pair<std::size_t, const ScoutValue*>> found;
    std::vector<ScoutValues::Change> raised;

    static Brief briefOf(const PlayerFact& f) {
        Brief b;
        b.id = f.id;
        b.slot = raiseSlot(f);
        b.clubRows = static_cast<std::uint8_t>(std::min<std::size_t>(f.clubs.size(), 2));
        if (b.clubRows == 1) b.club = f.clubs.front();
        return b;
    }

    const std::array<std::vector<std::size_t>, kLastSlot + 1>& of(const std::vector<PlayerFact>& facts) {
        std::vector<std::int32_t> edited;
        // A player added or deleted moves the places (he is among the
        // edits, and so is the size or a player not found).
        bool moved = !PlayerFacts::editedSince(mark, edited) || briefs.size() != facts.size();
        std::vector<std::size_t> at;
        for (std::size_t k = 0; k < edited.size() && !moved; ++k) {
            const auto f = std::lower_bound(facts.begin(), facts.end(), edited[k],
                                            [](const PlayerFact& x, std::int32_t id) { return x.id < id; });
            if (f == facts.end() || f->id != edited[k]) moved = true;
            else at.push_back(static_cast<std::size_t>(f - facts.begin()));
        }
        if (moved) {
            briefs.resize(facts.size());
            for (auto& list : places) list.clear();
            for (std::size_t i = 0; i < facts.size(); ++i) {
                briefs[i] = briefOf(facts[i]);
                if (briefs[i].slot != 0) places[briefs[i].slot].push_back(i);
            }
            return places;
        }
        for (const std::size_t i : at) {
            const Brief now = briefOf(facts[i]);
            CORVANE_ASSERT(briefs[i].id == now.id, "the kept places lag the players at place " + std::to_string(i));
            const std::uint8_t was = briefs[i].slot;
            briefs[i] = now;
            if (now.slot == was) continue;
            if (was != 0) {
                auto& from = places[was];
                const auto at = std::lower_bound(from.begin(), from.end(), i);
                // Erasing another place would leave a player listed in two slots.
                CORVANE_ASSERT(at != from.end() && *at == i,
                               "player " + std::to_string(now.id) + " not listed in his old slot");
                from.erase(at);
            }
            if (now.slot != 0) {
                auto& to = places[now.slot];
                to.insert(std::lower_bound(to.begin(), to.end(), i), i);
            }
        }
        return places;
    }
};

}  // namespace

std::string CTeamNeeds::slotName(std::int32_t slot) {
    switch (slot) {
        case 10: return "Starting Pitching";
        case 11: return "Relief Pitching";
        case 12: return "Closer";
        default: return records::getPositionAbbrev(slot, false, 0);
    }
}

void CTeamNeeds::init(std::int32_t lTeamID) {
    teamID_ = lTeamID;
    scoutID_ = teamLong(lTeamID, "ScoutID");
}

void CTeamNeeds::UpdateValuesBasedOnNeeds() {
    dao::Transaction tx(db());
    attempt(false);
    tx.commit();
}

bool CTeamNeeds::attempt(bool second) {
    exec("DELETE FROM TeamNeeds WHERE TeamID = ?", {teamID_});
    scoutID_ = records::getScoutIDByTeam(teamID_);
    std::array<double, kLastSlot + 1> total{};
    std::array<std::int32_t, kLastSlot + 1> count{};
    std::set<std::int32_t> backups;

    for (const Starter& starter : startersByValue(teamID_, scoutID_)) {
        const double value = std::isnan(starter.value) ? 0.0 : starter.value;
        const std::int32_t playerID = starter.playerID;
        const std::int32_t pos = starter.pos;
        if (pos == 1) {
            const std::int32_t role = staffRole(playerID);
            if (role == 0) {
                const bool human = roster::isHumanOwned(teamID_) && !core::simulation().unattendedAutoPlay;
                if (human || second) return false;
                ScoutValues::flushDeferred();
                roster::rebuildTeamLineups(teamID_, 0, true, true);
                return attempt(true);
            }
            if (role < 1 || role > 3) continue;
            const std::size_t slot = static_cast<std::size_t>(9 + role);
            total[slot] += 0.75 * value;
            ++count[slot];
        } else if (pos >= 2 && pos <= 9) {
            const auto slot = static_cast<std::size_t>(pos);
            if (count[slot] >= 1) {
                backups.insert(playerID);
            } else {
                total[slot] = value;
                count[slot] = 1;
            }
        }
    }

    // The weakest slot first: the greatest need (equal averages by slot).
    std::vector<std::pair<std::int32_t, std::int32_t>> slots;
    for (std::int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        slots.emplace_back(count[i] == 0 ? 1 : corvane::whole(total[i] / count[i]), slot);
    }
    std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The weakest slots get raises, from 1.25 down by 0.05: the one whose
    // factor reaches 1.0 is the last. Each slot's players the scout rates
    // are read from the kept copies at the slot's turn, in the order of a
    // join by player: a slot's raises touch only its own players' rows, so
    // each slot sees the values a query of its own would. The players of
    // the other slots are never looked at.
    const std::vector<PlayerFact>& facts = PlayerFacts::current();
    PlacesBySlot& kept = keptObject<PlacesBySlot>("fo_needs_places_by_slot");
    const auto& bySlot = kept.of(facts);
    auto& found = kept.found;
    auto& raised = kept.raised;

    const std::string today = todayIso();
    Fixed4 factor = Fixed4::fromReal(1.25);
    const Fixed4 step = Fixed4::fromReal(0.05);
    const Fixed4 last = Fixed4::fromReal(1.0);
    std::int32_t priority = 0;
    std::string text;
    for (const auto& [tot, slot] : slots) {
        ++priority;
        exec("INSERT INTO TeamNeeds (TeamID, Posit, NeedPriority, DateLastModified) VALUES (?, ?, ?, ?)",
             {teamID_, slot, priority, today.empty() ? corvane::Variant() : corvane::Variant(today)});
        if (priority <= 3) text += " " + slotName(slot) + ",";
        raised.clear();
        {
            // The copy as the last slot's writes left it. The slot's
            // evaluations are found first and read after, as its players
            // sit far apart among the scout's rows: their reads then overlap
            // rather than wait one by one.
            const ScoutValues values = ScoutValues::current();
            found.clear();
            for (const std::size_t i : bySlot[static_cast<std::size_t>(slot)]) {
                const ScoutValue* e = values.find(scoutID_, kept.briefs[i].id);
                if (!e) continue;
                prefetch(e);
                found.emplace_back(i, e);
            }
            const double f = factor.toReal();
            for (const auto& [i, e] : found) {
                const double current = std::isnan(e->current) ? 0.0 : e->current;
                const double original = std::isnan(e->original) ? 0.0 : e->original;
                const std::int32_t value = corvane::whole(0.5 * (current + f * original));
                // A value that stays is not written again.
                if (!std::isnan(e->current) && current == value) continue;
                const PlacesBySlot::Brief& b = kept.briefs[i];
                // One write for each of the player's club rows, as the join
                // meets them (one without a club for none), but the club's
                // own regulars'.
                const double* clubs = b.clubRows == 0 ? &kNoClub : b.clubRows == 1 ? &b.club : facts[i].clubs.data();
                const std::size_t rows = b.clubRows <= 1 ? 1 : facts[i].clubs.size();
                for (std::size_t c = 0; c < rows; ++c) {
                    const double club = clubs[c];
                    if (!std::isnan(club) && wholeOrZero(club) == teamID_ && !backups.contains(b.id)) continue;
                    raised.push_back({e->row, value, ScoutValues::Change::Kind::Trade, 0, 0, 0, scoutID_, b.id});
                }
            }
        }
        ScoutValues::setValues(raised, ScoutValues::Write::Deferrable);
        factor = factor - step;
        if (factor == last) break;
    }
    if (text.size() < 3) return true;
    text.pop_back();
    if (text.size() > kTextLimit) text.resize(kTextLimit);
    exec("UPDATE Team SET SpareTextField3 = ? WHERE TeamID = ?", {text, teamID_});
    return true;
}

}  // namespace corvane::frontoffice
