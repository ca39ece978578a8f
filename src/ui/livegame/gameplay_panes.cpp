// The live page's panes around the play: both lineups, the bench and
// bullpen boxes, the matchup panes with their pictures and captions, the
// batter label beside the plate, and the fielder and runner markers on the
// park. Each refresh rewrites its pane whole from the running game.
#include <cstdio>
#include <map>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "season_end/playoff_helper.h"
#include "sim/teamstate/team_game_state.h"
#include "stats/player_accum_stats.h"
#include "ui/framework/busy_message.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::sim::CPlayerState;
using corvane::sim::CTeamGameState;
using corvane::sim::idxHome;
using corvane::sim::idxvis;
using corvane::sim::tyGameState;
namespace ps = corvane::sim;

namespace {

// Used both for batting order slots and for field positions. Both are counted from 1 to 9, so the
// marker arrays have ten columns and leave index 0 unused.
constexpr int kSlots = 9;
// A path relative to the page, like the "images/playerPic_" sources that showPlayerPictures builds
// for real photos.
constexpr const char* kNoPhoto = "images/nophoto.svg";
constexpr const char* kWhiteSmall = "<SPAN style='color:white;font-size:7pt;font-family:verdana'>";
constexpr const char* kRatingCell = "<TD align=center style='border-style:solid;'>";

// The season figures of the lineups' players, read in one query.
struct SeasonRow {
    // Hand code as the panes read it: 1 left, 2 right, 5 both. A default row holds 0, which
    // matches none of them.
    std::int32_t bats = 0;
    std::int32_t ab = 0, hits = 0, hr = 0, rbi = 0;
    // Zero or less means the player has no picture, and showPlayerPictures then uses the
    // silhouette.
    std::int32_t picID = 0;
};
// Returns a map keyed by PlayerID. An id without a Player row has no entry, so callers look up
// with find and fall back to an all-zero SeasonRow. An id given twice still ends up as one entry.
std::map<std::int32_t, SeasonRow> seasonRows(const std::vector<std::int32_t>& ids) {
    std::map<std::int32_t, SeasonRow> rows;
    // An empty list would give "IN ()", which the database cannot parse, so no query is made.
    if (ids.empty()) return rows;
    std::string sql = "SELECT PlayerID, Bats, B_AB, B_Hits, B_HR, RBI, PlayerPicID FROM Player WHERE PlayerID IN (";
    std::vector<corvane::Variant> params;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // One placeholder and one parameter are added per pass, which keeps their counts equal:
        // three ids give "IN (?,?,?" and the bracket is closed when the query is opened.
        sql += i ? ",?" : "?";
        params.emplace_back(ids[i]);
    }
    auto rs = core::openAssocRecordset(sql + ")", dao::dbOpenSnapshot, 0, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        SeasonRow r;
        // The indexes follow the SELECT list above, with 0 being PlayerID, the map's key. A column
        // added in the middle of the list moves every index after it.
        r.bats = rs->getValue(1).toLongOrZero();
        r.ab = rs->getValue(2).toLongOrZero();
        r.hits = rs->getValue(3).toLongOrZero();
        r.hr = rs->getValue(4).toLongOrZero();
        r.rbi = rs->getValue(5).toLongOrZero();
        r.picID = rs->getValue(6).toLongOrZero();
        rows[rs->getValue(0).toLongOrZero()] = r;
    }
    rs->Close();
    return rows;
}

// Three decimals and no digit before the point below 1 (".333", "1.000").
std::string averageText(double value) { return records::formatFixed(value, 3, false); }

std::string splitAverage(const std::string& stat) {
    // An empty figure stays empty instead of becoming ".000", so the pane can tell "no split
    // known" from a batter without a hit. A text such as "0.2857" becomes ".286".
    if (stat.empty()) return {};
    const double v = corvane::Variant(stat).toDouble();
    return averageText(v);
}

std::string ratingText(const corvane::Variant& v) {
    // A missing evaluation gives an empty cell and not a converted zero.
    if (v.isNull() || v.isEmpty()) return {};
    return std::to_string(records::toRatingsScale(v));
}

// The scout's four evaluations, converted; empty texts without a row.
std::vector<std::string> scoutRatings(std::int32_t playerID, std::int32_t scoutID, const char* columns) {
    // The result has four entries on every path, so the ratings table keeps its four cells even
    // when nothing is found. The columns text goes into the SQL as it is and must be a fixed list
    // of four column names; only the two ids are bound as parameters.
    std::vector<std::string> out(4);
    if (scoutID <= 0) return out;
    auto rs = core::openAssocRecordset(std::string("SELECT ") + columns +
                                                 " FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?",
                                             dao::dbOpenSnapshot, 0, {corvane::Variant(playerID), corvane::Variant(scoutID)});
    if (!rs->IsEOF()) {
        // Values come out in the order the caller listed the columns, which must therefore be the
        // order of the table's headings.
        for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = ratingText(rs->getValue(i));
    }
    rs->Close();
    return out;
}

// Headings and values are matched by position alone: the first value stands under heads[0]. The
// tables differ only in the style text and headings passed in.
std::string ratingsTable(const char* tableStyle, const char* const heads[4], const std::vector<std::string>& values) {
    std::string t = std::string("<TABLE border=1 style='") + tableStyle + "'>";
    t += "<TR style='font-weight:bold;font-family:arial;background-color:rgb(192,192,192)'>";
    for (int i = 0; i < 4; ++i) t += std::string(kRatingCell) + heads[i] + "</TD>";
    t += "</TR><TR style='font-weight:bold;font-family:arial;background-color:rgb(223,223,223)'>";
    for (const std::string& v : values) t += kRatingCell + v + "</TD>";
    return t + "</TR></TABLE>";
}

// A season line's figures: the regular season's games through the last
// completed one, or in a post-season game the post-season's.
corvane::stats::CPlayerAccumStats seasonLine(std::int32_t playerID, bool postSeason) {
    corvane::stats::CPlayerAccumStats stats;
    std::int32_t last = 0;
    std::int32_t first = 0;
    if (postSeason) {
        corvane::season::CPlayoffHelper helper;
        first = helper.getFirstPlayoffGameID();
        last = helper.getLastPlayoffGameID();
    }
    // The last game comes before the first in this argument list. Outside the post-season both
    // stay 0 and set no explicit range; in the post-season the playoff helper supplies both ends.
    stats.loadRange(playerID, last, first, false, false, false);
    return stats;
}

// Converts a raw value from the player's game state to the scale shown to the user. The tooltips
// and the runner's speed all go through here, so they share one scale with the scout tables.
std::string rating(const CPlayerState& p, ps::playerStateData n) {
    return std::to_string(records::toRatingsScale(corvane::Variant(p.getLong(n))));
}

}  // namespace

// ---- Lineups ----

namespace {

// The season's at-bats and hits with today's.
std::string lineupAverage(const SeasonRow& r, const CPlayerState& player) {
    // Today's figures are added to the stored ones before dividing. With 30 hits in 100 at-bats
    // stored and 2 for 4 today, the result is 32 / 104, shown as ".308".
    const std::int32_t ab = r.ab + player.getLong(ps::psd_Batter_AB);
    const std::int32_t hits = r.hits + player.getLong(ps::psd_Batter_H_Total);
    // Keeps the division away from zero at-bats; a player with no hits gets the fixed text below.
    if (ab >= 1 && hits >= 1) return averageText(static_cast<double>(hits) / ab);
    return ".000";
}

}  // namespace

std::string CGamePlayHTMLHandler::battingAverageText(const CPlayerState& player) {
    // Runs a query for this one player. refreshLineups does not call this method for its rows: it
    // reads both teams at once and calls lineupAverage directly. A player without a stored row is
    // shown with today's figures alone.
    const auto rows = seasonRows({player.playerID()});
    const auto it = rows.find(player.playerID());
    return lineupAverage(it == rows.end() ? SeasonRow{} : it->second, player);
}

void CGamePlayHTMLHandler::refreshLineups(bool bPinchHitter) {
    if (!moSim || !moDoc) return;
    CTeamGameState* home = moSim->getTeamState(idxHome);
    CTeamGameState* vis = moSim->getTeamState(idxvis);
    if (!home || !vis) return;
    if (auto cap = pageElement(moDoc, "HomeLineupCaption")) cap->setInnerText(records::team_getTeamNameByID(home->TeamID()) + " Lineup");
    if (auto cap = pageElement(moDoc, "VisLineupCaption")) cap->setInnerText(records::team_getTeamNameByID(vis->TeamID()) + " Lineup");
    // Both lineups' season lines are read in one query.
    const std::string open =
        "<TABLE width=200px cellpadding=1 style='color:white;border-collapse:collapse;font-size:7pt;font-family:verdana'>";
    std::string homeHtml = open;
    std::string visHtml = open;
    std::vector<std::int32_t> ids;
    for (CTeamGameState* team : {home, vis}) {
        // Slots count from 1. An empty slot is passed over here and later gives no table row, so
        // the query holds at most 18 ids.
        for (int i = 1; i <= kSlots; ++i) {
            if (const CPlayerState* p = team->LineupSlot(i)) ids.push_back(p->playerID());
        }
    }
    const auto rows = seasonRows(ids);
    // The highlighted slot of the team in the field.
    CTeamGameState* fielding = moSim->getFieldingTeam();
    // Zero matches no slot, so no row is lit during auto play, without a fielding team or without
    // an on-deck batter.
    std::int32_t highlighted = 0;
    if (!mbAutoPlaying && fielding) {
        tyGameState s;
        moSim->getGameState(s);
        // In the first inning the fielding side's lit row comes from its current batter slot; from
        // the second inning on it is the slot of its on-deck batter.
        if (s.Inning == 1) {
            highlighted = fielding->currentBatterSlot();
        } else if (const CPlayerState* next = fielding->onDeckBatter()) {
            highlighted = next->getLong(ps::psd_BattingOrderSlot);
        }
    }
    // Builds one table row for either team and returns an empty text for an empty slot. It
    // captures the query result by reference, so no further season query is needed per player.
    const auto row = [&](CTeamGameState* team, int i, const char* prefix) {
        const CPlayerState* p = team->LineupSlot(i);
        if (!p) return std::string();
        const auto it = rows.find(p->playerID());
        const SeasonRow r = it == rows.end() ? SeasonRow{} : it->second;
        const std::string side = " (" + records::getHandLetter(r.bats) + ")";
        // An initial where the last name is twice in the lineup.
        bool twice = false;
        const std::string last = lowerAscii(p->getText(ps::psd_LastName));
        // The search covers only this team's nine slots, ignores letter case and stops at the
        // first match. If slots 2 and 7 share a last name, each finds the other and both rows get
        // the initial.
        for (int j = 1; j <= kSlots && !twice; ++j) {
            const CPlayerState* other = team->LineupSlot(j);
            twice = j != i && other && lowerAscii(other->getText(ps::psd_LastName)) == last;
        }
        const std::string name = records::buildLinkablePlayerName(
            p->playerID(), "font-weight:normal;font-size:8pt;font-family:arial", twice, false, false, 0, !twice);
        // The same lambda serves both teams, so the team must be compared as well as the slot.
        // Without that, slot 4 would light up in both lineups.
        const bool lit = fielding && i == highlighted && team->TeamID() == fielding->TeamID();
        // The id, for example "homeBatter4", is how refreshMatchup finds this row to colour its
        // background. Changing the prefix here means changing it there too.
        return "<TR " + std::string(lit ? "style='color:skyblue'" : "") + " id=" + prefix + std::to_string(i) + ">" +
               "<TD>" + std::to_string(i) + ".&nbsp;" +
               records::getPositionAbbrev(p->getLong(ps::psd_CurPosition), false, 0) + "&nbsp;&nbsp;</TD><TD>" +
               name + "</TD><TD>" + side + "</TD><TD align=right>" + lineupAverage(r, *p) + "</TD><TD align=right>" +
               std::to_string(r.hr + p->getLong(ps::psd_Batter_HR)) + "</TD><TD align=right>" +
               std::to_string(r.rbi + p->getLong(ps::psd_Batter_RBI)) + "</TD></TR>";
    };
    // Both tables are built completely before the page is touched, so each pane changes in one
    // step.
    for (int i = 1; i <= kSlots; ++i) {
        homeHtml += row(home, i, "homeBatter");
        visHtml += row(vis, i, "visBatter");
    }
    homeHtml += "</TABLE>";
    visHtml += "</TABLE>";
    if (auto e = pageElement(moDoc, "HomeLineup")) {
        e->setInnerHTML(homeHtml);
        e->style().set("display", "");
    }
    if (auto e = pageElement(moDoc, "VisLineup")) {
        e->setInnerHTML(visHtml);
        e->style().set("display", "");
    }
    // Has to follow the two setInnerHTML calls: the batter's background is set on the new row
    // elements, and a later rewrite would throw it away. After a pinch hitter the current batter
    // is shown, otherwise the one on deck.
    refreshMatchup(!bPinchHitter);
    // During auto play the busy message is left alone.
    if (!mbAutoPlaying) ui::hideBusyMessage(true);
}

// ---- Bench and bullpen ----

void CGamePlayHTMLHandler::refreshBenchSummary() {
    if (!moSim || !moDoc) return;
    // The same count is made for each side and written to that side's box; a side without a team
    // state is skipped and its box keeps its old text.
    for (const auto& [side, id] : {std::pair{idxHome, "HomeTeamData"}, std::pair{idxvis, "VisTeamData"}}) {
        CTeamGameState* team = moSim->getTeamState(side);
        if (!team) continue;
        std::int32_t hitters = 0, right = 0, left = 0, both = 0;
        std::int32_t relievers = 0, rightArms = 0, leftArms = 0;
        std::vector<const CPlayerState*> pitchers;
        for (const auto& p : team->Players()) {
            // A player who has already appeared cannot come in again, so he counts neither as a
            // pinch hitter nor as a reliever.
            if (p->getBool(ps::psd_AppearedInGame)) continue;
            // Players whose primary position is 1 are set aside as pitchers and never counted as
            // pinch hitters. Their pointers are borrowed from the team state and used only within
            // this pass.
            if (p->getLong(ps::psd_PrimaryPosition) == 1) {
                pitchers.push_back(p);
                continue;
            }
            ++hitters;
            const std::int32_t bats = p->getLong(ps::psd_Bats);
            // Six unused hitters, three batting right, two left and one both ways, appear as "6
            // Available (3R, 2L, 1S)". A player with another hand code adds to the total only.
            if (bats == 1) ++left;
            else if (bats == 2) ++right;
            else if (bats == 5) ++both;
        }
        // The staff roles of the unused pitchers, in one query.
        std::map<std::int32_t, std::int32_t> roles;
        // With no unused pitcher the IN list would be empty, so the query is skipped and the
        // reliever counts stay 0.
        if (!pitchers.empty()) {
            std::string sql = "SELECT PlayerID, Role FROM PitchingStaffRoles WHERE PlayerID IN (";
            std::vector<corvane::Variant> params;
            for (std::size_t i = 0; i < pitchers.size(); ++i) {
                sql += i ? ",?" : "?";
                params.emplace_back(pitchers[i]->playerID());
            }
            auto rs = core::openAssocRecordset(sql + ")", dao::dbOpenSnapshot, 0, params);
            for (; !rs->IsEOF(); rs->MoveNext()) roles[rs->getValue(0).toLongOrZero()] = rs->getValue(1).toLongOrZero();
            rs->Close();
        }
        for (const CPlayerState* p : pitchers) {
            const auto it = roles.find(p->playerID());
            // A pitcher without a role row, or with role 1, is left out of the relievers.
            if (it == roles.end() || it->second == 1) continue;
            ++relievers;
            // Whoever does not throw left counts as a right arm, so the two arm counts add up to
            // the relievers.
            if (p->getLong(ps::psd_Throws) == 1) ++leftArms;
            else ++rightArms;
        }
        if (auto box = el(id)) {
            // The team name is escaped because it is placed inside HTML; the rest of the text is
            // fixed markup and numbers.
            box->setInnerHTML("<B>" + records::escapeHtml(team->TeamName()) + "</B><BR>Pinch Hitters:<BR>" +
                              std::to_string(hitters) + " Available<BR>(" + std::to_string(right) + "R, " +
                              std::to_string(left) + "L, " + std::to_string(both) + "S)<BR><BR>Relievers:<BR>" +
                              std::to_string(relievers) + " Available<BR>(" + std::to_string(rightArms) + "R, " +
                              std::to_string(leftArms) + "L)");
        }
    }
}

// ---- Matchups ----

std::string CGamePlayHTMLHandler::buildBatterSeasonLine(const CPlayerState& batter) {
    // Today's figures are taken first and the stored ones added inside the try, so a failed load
    // still leaves a line to show.
    std::int32_t ab = batter.getLong(ps::psd_Batter_AB);
    std::int32_t hits = batter.getLong(ps::psd_Batter_H_Total);
    std::int32_t hr = batter.getLong(ps::psd_Batter_HR);
    std::int32_t rbi = batter.getLong(ps::psd_Batter_RBI);
    try {
        const corvane::stats::CPlayerAccumStats stats = seasonLine(batter.playerID(), mbIsPostSeason);
        hits += corvane::Variant(stats.stat(44)).toLongOrZero();
        ab += corvane::Variant(stats.stat(41)).toLongOrZero();
        hr += corvane::Variant(stats.stat(53)).toLongOrZero();
        rbi += corvane::Variant(stats.stat(38)).toLongOrZero();
    } catch (...) {
        // The line is built from today's figures.
    }
    // The average is worked out from the summed hits and at-bats, not by averaging two averages:
    // 30 for 100 stored and 1 for 4 today give 31 / 104, or ".298".
    const std::string average = hits <= 0 || ab <= 0 ? ".000" : averageText(static_cast<double>(hits) / ab);
    return average + "&nbsp;&nbsp;HR:&nbsp;" + std::to_string(hr) + "&nbsp;&nbsp;RBI:&nbsp;" + std::to_string(rbi);
}

std::string CGamePlayHTMLHandler::buildPitcherSeasonLine(const CPlayerState& pitcher) {
    // Pitching time is kept in outs, which add up as whole numbers; innings are only derived at
    // the end by dividing by three.
    std::int32_t outs = pitcher.getLong(ps::psd_NumOutsCompleted);
    std::int32_t earned = pitcher.getLong(ps::psd_EarnedRuns);
    std::int32_t baserunners = pitcher.getLong(ps::psd_Pitcher_HitsAllowed) + pitcher.getLong(ps::psd_Pitcher_NumBB);
    // Wins and losses come from the stored figures alone, with nothing added for today's game, and
    // read "0-0" when these cannot be loaded.
    std::string wins = "0";
    std::string losses = "0";
    try {
        const corvane::stats::CPlayerAccumStats stats = seasonLine(pitcher.playerID(), mbIsPostSeason);
        wins = std::to_string(corvane::Variant(stats.stat(3)).toLongOrZero());
        losses = std::to_string(corvane::Variant(stats.stat(4)).toLongOrZero());
        earned += corvane::Variant(stats.stat(14)).toLongOrZero();
        outs += corvane::Variant(stats.stat(12)).toLongOrZero();
        baserunners += corvane::Variant(stats.stat(18)).toLongOrZero() + corvane::Variant(stats.stat(24)).toLongOrZero();
    } catch (...) {
        // The line is built from today's figures.
    }
    const std::string whip =
        outs > 0 && baserunners > 0 ? records::formatFixed(baserunners / (outs / 3.0), 2) : std::string("0.00");
    return "(" + wins + "-" + losses + ")&nbsp;&nbsp;" + records::formatERA(earned, outs) + "&nbsp;&nbsp;WHIP:&nbsp;" +
           whip;
}

void CGamePlayHTMLHandler::refreshMatchup(bool bNextBatter) {
    if (!moSim || !moDoc) return;
    CTeamGameState* batting = moSim->getBattingTeam();
    CTeamGameState* fielding = moSim->getFieldingTeam();
    if (!batting || !fielding) return;
    // An at bat taken up again shows its own batter, not the one on deck.
    if (moSim->ResumingAtBat()) bNextBatter = false;
    // The flag must be settled before this line, because the batter chosen here feeds the
    // highlight, the label, the panes, the picture and the caption.
    CPlayerState* batter = bNextBatter ? batting->onDeckBatter() : batting->currentBatter();
    CPlayerState* pitcher = fielding->CurrentPitcher();
    // If either player is missing the method stops before changing anything, so the panes keep the
    // previous matchup as a whole.
    if (!batter || !pitcher) return;
    // The lineup highlight and the two panes are left alone while the game plays itself.
    if (!mbAutoPlaying) {
        // The batter's row in his lineup.
        const std::string prefix = batting->SideIndex() == 1 ? "homeBatter" : "visBatter";
        const std::int32_t slot = batter->getLong(ps::psd_BattingOrderSlot);
        // All nine rows are set, not just the batter's, so the previous batter's colour is cleared
        // in the same pass. The runtime style overrides the row's own style without altering it.
        for (int n = 1; n <= kSlots; ++n) {
            if (auto rowEl = el((prefix + std::to_string(n)).c_str())) {
                rowEl->runtimeStyle().set("background-color", n == slot ? "rgb(72,144,194)" : "transparent");
            }
        }
        // The batting side's pane takes the batter; the other side's the pitcher.
        const CTeamGameState* home = moSim->getTeamState(idxHome);
        const bool homeBats = home && batting->TeamID() == home->TeamID();
        // Panes belong to teams, not to roles: when the home team bats, the batter goes to
        // HomeMatchup and the pitcher to VisMatchup, and the two swap with the half inning.
        auto batterPane = el(homeBats ? "HomeMatchup" : "VisMatchup");
        auto pitcherPane = el(homeBats ? "VisMatchup" : "HomeMatchup");
        // The batter's label at the plate; then the splits both panes show.
        showBatterLabel(*batter);
        const bool lefty = pitcher->getLong(ps::psd_Throws) == 1;
        const std::int32_t bats = batter->getLong(ps::psd_Bats);
        // The two splits.
        std::string batterSplit;
        // Declared outside the try so that they are still there, perhaps empty, when the panes are
        // built after a failed load.
        std::string vsLeft, vsRight, hitsLeft, hitsRight, abLeft, abRight;
        try {
            corvane::stats::CPlayerAccumStats split;
            split.loadRange(batter->playerID(), mlGameID, mbIsPostSeason ? mlFirstPlayoffGameID : 0, true, false, true);
            // The batter's split is picked by the pitcher's arm: stat 63 is shown as "vs. LHP" and
            // 64 as "vs. RHP". The label in the pane tests the same flag, so figure and label
            // agree.
            batterSplit = splitAverage(split.stat(lefty ? 63 : 64));
            corvane::stats::CPlayerAccumStats pitching;
            pitching.loadRange(pitcher->playerID(), 0, 0, true, false, true);
            // The pitcher's figures are read for both sides, as average, hits and at-bats; the
            // batter's hand decides below which set is shown.
            vsLeft = pitching.stat(31);
            vsRight = pitching.stat(32);
            hitsLeft = pitching.stat(19);
            hitsRight = pitching.stat(20);
            abLeft = pitching.stat(33);
            abRight = pitching.stat(34);
        } catch (...) {
            // The pane is built with empty splits.
        }
        // The batter's pane: his season, today, the split and the scout's ratings.
        static const char* const kBatHeads[4] = {"CON", "POW", "EYE", "SPD"};
        static const char* const kPitchHeads[4] = {"STF", "CON", "VEL", "END"};
        if (batterPane) {
            batterPane->setInnerHTML(
                "<SPAN style='font-family:arial;font-weight:normal;font-size:8pt'>" + buildBatterSeasonLine(*batter) +
                "</SPAN><BR>" + kWhiteSmall + corvane::sim::CGameSimulator::getTodaysHitsForAB(*batter) + "</SPAN><BR>" +
                kWhiteSmall + (lefty ? "vs. LHP: " : "vs. RHP: ") + batterSplit + "</SPAN><BR><BR>" +
                ratingsTable("position:relative;left:-2;width=125px;border-color:black;color:black;font-weight:bold;"
                             "font-family:arial;border-collapse:collapse;font-size:9pt",
                             kBatHeads, scoutRatings(batter->playerID(), 1, "Contact, Power, Eye, Speed")));
        }
        // The pitcher's pane: his split against the side the batter hits from.
        if (pitcherPane) {
            // The form is average, then hits and at-bats in brackets, such as "vs. LHB: .250
            // (5-20)".
            const std::string leftForm =
                std::string(kWhiteSmall) + "vs. LHB:&nbsp;" + vsLeft + "&nbsp;(" + hitsLeft + "-" + abLeft + ")</SPAN>";
            const std::string rightForm = std::string(kWhiteSmall) + "vs. RHB:&nbsp;" + vsRight + "&nbsp;(" + hitsRight +
                                          "-" + abRight + ")</SPAN>";
            std::string split;
            // A switch hitter (5) bats from the side opposite the pitcher's arm, so against a
            // left-hander the right-handed split applies. An unknown hand code leaves the split
            // line empty.
            if (bats == 1) split = leftForm;
            else if (bats == 2) split = rightForm;
            else if (bats == 5) split = lefty ? rightForm : leftForm;
            // With a scout id of 0 or less scoutRatings makes no query and the table shows empty
            // cells.
            const std::int32_t scout = core::session().userScoutID;
            pitcherPane->setInnerHTML(
                "<SPAN style='font-family:arial;font-weight:normal;font-size:8pt'>" + buildPitcherSeasonLine(*pitcher) +
                "</SPAN><BR>" + kWhiteSmall + corvane::sim::CGameSimulator::getPitcherLineText(*pitcher) + "</SPAN><BR>" +
                split + "<BR>" + kWhiteSmall + "Pitch Count:" +
                std::to_string(pitcher->getLong(ps::psd_pitcher_NumPitchesThrown)) +
                "&nbsp;BB:" + std::to_string(pitcher->getLong(ps::psd_Pitcher_NumBB)) +
                "&nbsp;K:" + std::to_string(pitcher->getLong(ps::psd_Pitcher_NumK)) + "</SPAN><BR>" +
                ratingsTable("position:relative;left:-2;top:5;width=125px;border-color:black;color:black;"
                             "font-weight:bold;font-family:arial;border-collapse:collapse;font-size:9pt",
                             kPitchHeads,
                             scoutRatings(pitcher->playerID(), scout, "Stuff, Control, Velocity, Endurance")));
        }
    }
    // Runs during auto play too, since showPlayerPictures decides for itself what to show then.
    showPlayerPictures(pitcher->playerID(), batter->playerID(), bNextBatter);
}

// ---- Pictures ----

bool CGamePlayHTMLHandler::isPicExtracted(std::int32_t picID) const {
    // The list holds the pictures this page object has already written to disk, which spares a
    // database read and a file write at each new batter.
    for (std::int32_t id : mExtractedPics) {
        if (id == picID) return true;
    }
    return false;
}

void CGamePlayHTMLHandler::rememberExtractedPic(std::int32_t picID) { mExtractedPics.push_back(picID); }

std::string CGamePlayHTMLHandler::extractPlayerPic(std::int32_t lPicID) {
    // An empty result means there is nothing to show: no picture id, no row, or a row without
    // picture bytes.
    if (lPicID <= 0) return {};
    auto rs = core::openAssocRecordset("SELECT Pic FROM PlayerPics WHERE ID = ?", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly, {corvane::Variant(lPicID)});
    std::string path;
    if (!rs->IsEOF()) {
        const corvane::Bytes bytes = records::storedPictureBytes(rs->getValue(0));
        if (!bytes.empty()) {
            // The folder and file name must agree with the "images/playerPic_" source built in
            // showPlayerPictures, because the browser loads the file by that relative path.
            path = core::homePath("\\html\\images\\playerPic_" + std::to_string(lPicID) + ".jpg");
            os::writeFile(path, bytes);
        }
    }
    rs->Close();
    return path;
}

std::string CGamePlayHTMLHandler::buildPitcherCaption(std::int32_t pitcherID) {
    // A failure while building the name costs only the caption: it is left empty and the game goes
    // on.
    try {
        const CTeamGameState* fielding = moSim->getFieldingTeam();
        // The hand is read from the team's current pitcher while the name comes from the id, so
        // the caller must pass that same pitcher's id, as refreshMatchup does.
        const CPlayerState* pitcher = fielding ? fielding->CurrentPitcher() : nullptr;
        if (!pitcher) return {};
        return records::buildLinkablePlayerName(pitcherID, "font-weight:bold;font-size:9pt;font-family:arial", false,
                                                   false, false, 0, true) +
               (pitcher->getLong(ps::psd_Throws) == 1 ? " (L)" : " (R)");
    } catch (...) {
        return {};
    }
}

std::string CGamePlayHTMLHandler::buildBatterCaption(std::int32_t batterID, bool bNextBatter) {
    try {
        CTeamGameState* batting = moSim->getBattingTeam();
        // The flag must be the one batterID was chosen with; otherwise the caption would join one
        // player's name to another's batting hand.
        const CPlayerState* batter =
            !batting ? nullptr : bNextBatter ? batting->onDeckBatter() : batting->currentBatter();
        if (!batter) return {};
        return records::buildLinkablePlayerName(batterID, "font-weight:bold;font-size:9pt;font-family:arial", false,
                                                   false, false, 0, true) +
               (batter->getLong(ps::psd_Bats) == 1 ? " (L)" : " (R)");
    } catch (...) {
        return {};
    }
}

void CGamePlayHTMLHandler::showPlayerPictures(std::int32_t lPitcherID, std::int32_t lBatterID, bool bNextBatter) {
    if (!moSim || !moDoc) return;
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    const CTeamGameState* batting = moSim->getBattingTeam();
    const bool homeBats = home && batting && batting->TeamID() == home->TeamID();
    auto visPic = el("PlayerPicVis");
    auto homePic = el("PlayerPicHome");
    // Each side's photo, or the silhouette; a game playing itself shows only the silhouette.
    if (core::worldInfo().getBool(core::winPhotos)) {
        // This returns before the captions, so with photos on they are not rewritten during auto
        // play.
        if (mbAutoPlaying) {
            if (visPic) visPic->setSrc(kNoPhoto);
            if (homePic) homePic->setSrc(kNoPhoto);
            return;
        }
        // Both players' picture ids are read in one query.
        const auto rows = seasonRows({lPitcherID, lBatterID});
        // Gives the image source for one player. No Player row, no picture id and a failed
        // extraction all lead to the silhouette.
        const auto source = [&](std::int32_t playerID) -> std::string {
            const auto it = rows.find(playerID);
            const std::int32_t pic = it == rows.end() ? 0 : it->second.picID;
            if (pic <= 0) return kNoPhoto;
            if (!isPicExtracted(pic)) {
                // A picture that cannot be written shows the silhouette.
                if (extractPlayerPic(pic).empty()) return kNoPhoto;
                // Remembered only after the extraction has worked, so a picture that failed is
                // tried again the next time the player comes up.
                rememberExtractedPic(pic);
            }
            return "images/playerPic_" + std::to_string(pic) + ".jpg";
        };
        const std::string pitcherSrc = source(lPitcherID);
        const std::string batterSrc = source(lBatterID);
        if (visPic) {
            // As with the matchup panes, the batter's photo goes to the side that bats and the
            // pitcher's to the other.
            visPic->setSrc(homeBats ? pitcherSrc : batterSrc);
            visPic->style().set("display", "");
        }
        if (homePic) {
            homePic->setSrc(homeBats ? batterSrc : pitcherSrc);
            homePic->style().set("display", "");
        }
    } else {
        // Without photos the matchup panes take the pictures' place.
        if (visPic) visPic->style().set("display", "none");
        if (homePic) homePic->style().set("display", "none");
        if (auto pane = pageElement(moDoc, "VisMatchup")) {
            pane->style().setPixel("left", 45);
            pane->style().setPixel("top", 28);
        }
        if (auto pane = pageElement(moDoc, "HomeMatchup")) {
            pane->style().setPixel("left", 45);
            pane->style().setPixel("top", 26);
        }
    }
    // The captions: the batting side's names the batter, the other the pitcher.
    const std::string pitcherCaption = buildPitcherCaption(lPitcherID);
    const std::string batterCaption = buildBatterCaption(lBatterID, bNextBatter);
    if (auto cap = pageElement(moDoc, "VisitorActivePlayer")) cap->setInnerHTML(homeBats ? pitcherCaption : batterCaption);
    if (auto cap = pageElement(moDoc, "HomeActivePlayer")) cap->setInnerHTML(homeBats ? batterCaption : pitcherCaption);
}

// ---- The batter label ----

void CGamePlayHTMLHandler::showBatterLabel(const CPlayerState& batter) {
    // Both parts are hidden first, so the old name is not seen at the old place while the new
    // position is set.
    setDisplay("BatterLabelBG", "none");
    setDisplay("BatterLabel", "none");
    // Stays 0 when no pitcher is known, and a switch hitter is then placed as against a
    // right-hander.
    std::int32_t throws = 0;
    if (const CTeamGameState* fielding = moSim->getFieldingTeam()) {
        if (const CPlayerState* p = fielding->CurrentPitcher()) throws = p->getLong(ps::psd_Throws);
    }
    // The label stands beside the batter's box; a switch hitter stands opposite the pitcher's arm.
    const std::int32_t top = mlOriginY - 10;
    std::int32_t left = 0;
    // Left-handed batters stand right of the origin and right-handed ones left of it. With an
    // origin x of 500 the label starts at 505 for a left-hander and 375 for a right-hander; a
    // switch hitter gets 385 against a left-handed pitcher and 505 otherwise.
    switch (batter.getLong(ps::psd_Bats)) {
    case 1: left = mlOriginX + 5; break;
    case 2: left = mlOriginX - 125; break;
    case 5: left = throws == 1 ? mlOriginX - 115 : mlOriginX + 5; break;
    default: break;
    }
    if (auto bg = pageElement(moDoc, "BatterLabelBG")) {
        bg->style().setPixel("left", left);
        bg->style().setPixel("top", top);
        bg->style().set("display", "block");
    }
    // Its tooltip gives the batter's contact, power and eye.
    if (auto label = pageElement(moDoc, "BatterLabel")) {
        const std::string title = "Contact:" + rating(batter, ps::psd_Contact_REAL) +
                                  " Power:" + rating(batter, ps::psd_Power_REAL) +
                                  " Eye:" + rating(batter, ps::psd_Eye_REAL);
        // The name is a link to the player, with the ratings passed along as its tooltip.
        label->setInnerHTML(records::buildLinkablePlayerName(batter.playerID(), "font-size:8pt;font-family:arial",
                                                                false, false, false, 0, true, title));
        label->style().setPixel("left", left);
        label->style().setPixel("top", top);
        label->style().set("display", "");
    }
}

// ---- Fielders and runners ----

void CGamePlayHTMLHandler::loadStadiumMarkers() {
    // Set before the query, so the park is read once even if it has no row. The arrays then keep
    // their zeros, which positionFieldMarkers treats as "no place".
    mbMarkersLoaded = true;
    std::string columns;
    // Builds "X1, Y1, X2, Y2" and so on up to position 9, then the x and y of the three runners:
    // 24 columns in all.
    for (int n = 1; n <= kSlots; ++n) columns += (n > 1 ? ", X" : "X") + std::to_string(n) + ", Y" + std::to_string(n);
    for (int n = 1; n <= 3; ++n) columns += ", XRunner" + std::to_string(n) + ", YRunner" + std::to_string(n);
    auto rs = core::openAssocRecordset("SELECT " + columns + " FROM Stadium WHERE StadiumID = ?",
                                             dao::dbOpenSnapshot, 0, {corvane::Variant(mlStadiumID)});
    if (!rs->IsEOF()) {
        // One counter walks the columns in the order they were written into the query: position 3
        // reads columns 4 and 5, and the first runner starts at column 18. X is read before y each
        // time, in separate statements.
        int c = 0;
        for (int n = 1; n <= kSlots; ++n) {
            mlStadiumMarkers[0][n] = rs->getValue(c++).toLongOrZero();
            mlStadiumMarkers[1][n] = rs->getValue(c++).toLongOrZero();
        }
        for (int n = 1; n <= 3; ++n) {
            mlRunnerMarkers[0][n] = rs->getValue(c++).toLongOrZero();
            mlRunnerMarkers[1][n] = rs->getValue(c++).toLongOrZero();
        }
    }
    rs->Close();
}

void CGamePlayHTMLHandler::positionFieldMarkers() {
    if (!moDoc) return;
    if (!mbMarkersLoaded) loadStadiumMarkers();
    for (int n = 1; n <= kSlots; ++n) {
        const std::int32_t x = mlStadiumMarkers[0][n];
        const std::int32_t y = mlStadiumMarkers[1][n];
        const std::string id = "Player_" + std::to_string(n);
        // A park without the marker's place keeps it hidden.
        const bool placed = x != 0 || y != 0;
        if (auto m = el(id.c_str())) {
            m->style().setPixel("top", y);
            m->style().setPixel("left", x);
            m->style().set("display", placed ? "block" : "none");
        }
        // The background is only moved here; showFielders is what makes it visible.
        if (auto bg = el((id + "BG").c_str())) {
            bg->style().setPixel("top", y);
            bg->style().setPixel("left", x);
        }
        // The three bases share the loop with the first three fielding positions, though the two
        // have nothing else in common.
        if (n <= 3) {
            const std::string r = "Runner_" + std::to_string(n);
            if (auto m = el(r.c_str())) {
                m->style().setPixel("top", mlRunnerMarkers[1][n]);
                m->style().setPixel("left", mlRunnerMarkers[0][n]);
            }
            // The second copy of the runner's marker lies one pixel right and below the first.
            // Both are only moved here, and showRunners shows or hides them together.
            if (auto m = el((r + "a").c_str())) {
                m->style().setPixel("top", mlRunnerMarkers[1][n] + 1);
                m->style().setPixel("left", mlRunnerMarkers[0][n] + 1);
            }
        }
    }
}

void CGamePlayHTMLHandler::showFielders() {
    if (!moSim || !moDoc) return;
    CTeamGameState* fielding = moSim->getFieldingTeam();
    if (!fielding) return;
    // Every fielder's marker, with his fielding ratings as its tooltip; a position left empty redraws the lineups.
    for (int n = 1; n <= kSlots; ++n) {
        const CPlayerState* p = fielding->playerAtPosition(n);
        if (!p) {
            // The redraw does not call back into this method, so it cannot loop. The marker of the
            // empty position is not rewritten, and the remaining positions are still handled.
            refreshLineups(false);
            continue;
        }
        const std::string title = "Range:" + rating(*p, ps::psd_Range_REAL) + " Hands:" + rating(*p, ps::psd_Hands_REAL) +
                                  " Arm:" + rating(*p, ps::psd_Arm_REAL);
        const std::string id = "Player_" + std::to_string(n);
        if (auto m = el(id.c_str())) {
            m->setInnerHTML(records::buildLinkablePlayerName(p->playerID(), "font-size:8pt;font-family:arial", false,
                                                                false, false, 0, true, title));
        }
        setDisplay((id + "BG").c_str(), "block");
    }
    // The runners are redrawn along with the fielders, so one call brings the whole field up to
    // date.
    showRunners();
}

void CGamePlayHTMLHandler::showRunners() {
    if (!moSim || !moDoc) return;
    tyGameState s;
    moSim->getGameState(s);
    for (int n = 1; n <= 3; ++n) {
        const std::string id = "Runner_" + std::to_string(n);
        auto m = el(id.c_str());
        // The bases are indexed by their number, 1 to 3, and a null pointer means the base is
        // empty.
        const CPlayerState* runner = s.bases[static_cast<std::size_t>(n)];
        if (!runner) {
            if (m) {
                // The text is cleared as well as hidden, so no earlier runner's name is left in
                // the marker.
                m->setInnerText("");
                m->style().set("display", "none");
            }
            setDisplay((id + "a").c_str(), "none");
            continue;
        }
        if (m) {
            // The runner's name is followed by his speed on the shown ratings scale, in brackets.
            m->setInnerHTML(records::buildLinkablePlayerName(runner->playerID(),
                                                                "font-size:8pt;color:white;font-family:arial", false,
                                                                false, false, 0, true) +
                            "&nbsp;(<SPAN style='font-size:8pt;color:white;font-family:arial'>" +
                            rating(*runner, ps::psd_Speed_REAL) + ")</SPAN>");
            m->style().set("display", "block");
        }
        setDisplay((id + "a").c_str(), "block");
    }
}

}  // namespace corvane::ui
