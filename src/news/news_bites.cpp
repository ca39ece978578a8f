/*
 * Turns single events of the association, such as a walk-off homer, a milestone, a trade or a
 * club's move, into news bites and queues each as one KVSNNotables row. Other modules reach most
 * of these functions through the hooks set at the end, so they needn't know the news network. Each
 * function looks up names and figures, builds a plain-text headline and an HTML body, and hands
 * both to queueBite with a code for the kind of bite. The rows wait there until the generator's
 * copyNotablesToIssue moves them into an issue. Names are therefore escaped in the body and left
 * as they are in the headline.
 */
#include "news/news_bites.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/speech_news.h"
#include "money/transactions.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "news/story_names.h"
#include "news/story_support.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "core/world_info.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/schedule_facts.h"
#include "season/league_calendar.h"
#include "sim/engine/engine.h"
#include "sim/results/game_writers.h"
#include "sim/results/hitting_streaks.h"
#include "season_end/season_end_services.h"
#include "stats/career_milestones.h"
#include "stats/player_accum_stats.h"

namespace corvane::news {

using corvane::Variant;
using core::Date;

namespace {

// Entries of the accumulated line (stats/player_accum_stats.h).
constexpr int kStatERA = 2, kStatWins = 3, kStatLosses = 4, kStatRBI = 38, kStatHR = 53, kStatAVG = 62;

// Each post function asks this before its lookups, so switched-off news costs no queries. The
// event is then dropped, not kept for later.
bool skipped() { return core::process().skipNewsPublication; }

// "Monday, April 5, 2004" gives Monday and April.
std::string weekdayOf(const Date& d) {
    // Both helpers cut their word out of the long form of the date, so they depend on its pattern
    // of weekday, comma, month and day.
    const std::string text = core::longDateText(d);
    return text.substr(0, text.find(','));
}
std::string monthOf(const Date& d) {
    const std::string text = core::longDateText(d);
    // The 2 steps over the comma and the blank. In "Monday, April 5, 2004" the comma is at 6, the
    // month starts at 8 and the next blank is at 13, which leaves the five letters of April.
    const auto start = text.find(", ") + 2;
    return text.substr(start, text.find(' ', start) - start);
}

// The game bites open with the month, the day run into it: "April12 (KVSN News): ".
std::string dateline(const Date& d) {
    // The division is left open here. The caller's body closes it, either with the box score link
    // or with a closing tag of its own.
    return "<DIV class=newsbite>" + monthOf(d) + std::to_string(d.day) + " (KVSN News): ";
}

// Ends with the tag that closes the dateline's division, so it has to be the last piece of a body.
std::string boxScoreLink(std::int32_t gameID) {
    return "<SPAN QZMouseOver=1 QZUnderlineOver=1 Style='text-decoration:underline;color:blue;cursor:hand;"
           "font-family:arial;font-size:9pt' Action=BOX GameID=" +
           std::to_string(gameID) + " PlayLevel=2>View Box Score</SPAN></DIV>";
}

// The result is markup already and goes into a body as it is; escaping it again would show the
// tags of the link to the reader.
std::string linkName(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false);
}

// Plain text, to be escaped by the caller before it goes into a body. A missing player and a Null
// name both give an empty string.
std::string firstNameOf(std::int32_t playerID) {
    auto rs = core::openAssocRecordset("SELECT FirstName FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly, {Variant(playerID)});
    const std::string name = rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
    rs->Close();
    return name;
}

// With club 1 at home to club 2, asking for 1 gives 2 and asking for 2 gives 1. Any team that is
// not the home team gets the home team back, so the club must really have played in the game. An
// unknown game gives 0.
std::int32_t opponentOf(std::int32_t teamID, std::int32_t gameID) {
    auto rs = core::openAssocRecordset("SELECT HomeTeamID, VisTeamID FROM Games WHERE GamesID = ?",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(gameID)});
    std::int32_t opponent = 0;
    if (!rs->IsEOF()) {
        const std::int32_t home = rs->getValue(0).toLongOrZero();
        opponent = home == teamID ? rs->getValue(1).toLongOrZero() : home;
    }
    rs->Close();
    return opponent;
}

// The line includes the given game, so this is for a game whose box score is already stored; for
// one still being played there is seasonLineBefore.
stats::CPlayerAccumStats seasonLineUpTo(std::int32_t playerID, std::int32_t gameID) {
    stats::CPlayerAccumStats line;
    line.loadRange(playerID, gameID, 0, false, false, false);
    return line;
}

// The line before the game in progress, which no stored game counts yet. In
// the regular season the player's running totals are that line: reading
// them spares a walk through every plate appearance of the season, which
// no index serves (the post-season counts its own games from the plays).
stats::CPlayerAccumStats seasonLineBefore(std::int32_t playerID, std::int32_t gameID) {
    stats::CPlayerAccumStats line;
    line.loadRange(playerID, gameID, 0, false, true, false);
    return line;
}

// The entries of a line are text made for display, so one that is to be added to or printed as a
// whole number goes through here.
std::int32_t statWhole(const stats::CPlayerAccumStats& line, int entry) { return Variant(line.stat(entry)).toLongOrZero(); }

// One AddNew and one Update on the queue. An empty code leaves the column unset.
void queueBite(const std::string& header, const std::string& detail, const Variant& specialCode) {
    if (skipped()) return;
    // There is no generator before start-up or when the news network is not installed. The bite is
    // then lost without an error, so play never stops for the news.
    const auto generator = newsGenerator();
    if (!generator) return;
    // The generator's tables must be open at this point; otherwise the call raises error 3420.
    auto& rs = generator->notablesRecordset();
    rs.AddNew();
    // The headline is cut to 255 characters, while the body is stored at its full length.
    rs.set("HeaderText", Variant(header.substr(0, 255)));
    rs.set("StoryDetail", Variant(detail));
    rs.set("SpecialCode", specialCode.isEmpty() ? Variant(corvane::NullValue{}) : specialCode);
    rs.Update();
}

// The code of a bite that turns a regular issue into a highlight issue when it is copied. It has
// the same number as the first-issue kind, but on a bite it doesn't make a pre-season issue.
const Variant kMarksIssue(std::int32_t{1});

}  // namespace

// Posted while the game is still going on, so the season line lacks this homer and the body has to
// add it.
void postWalkOffHomer(std::int32_t playerID, std::int32_t gameID, std::int32_t runs, const std::string& scoreText) {
    if (skipped()) return;
    CORVANE_ASSERT(playerID > 0 && gameID > 0,
                   "a walk-off by player " + std::to_string(playerID) + " in game " + std::to_string(gameID));
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    const std::string teamName = records::team_getTeamNameByID(team);
    // One run or fewer is a solo shot and four a grand slam; anything between is told by its
    // number, as in "3 run homer".
    const std::string kind = runs <= 1 ? " solo shot" : runs == 4 ? " grand slam" : std::to_string(runs) + " run homer";
    // The line ends before this game. A man with 9 homers and 30 RBI who hits a three-run shot is
    // therefore told with 10 and 33 below. His average stays that of before the game.
    const auto line = seasonLineBefore(playerID, gameID);
    const std::string body = dateline(records::getGameDate(gameID)) + records::escapeHtml(teamName) + "'s " + linkName(playerID) +
                             " hit a walk off " + kind + " to defeat " + storyTeamName(opponentOf(team, gameID)) + " " +
                             scoreText + "." +
                             "&nbsp;&nbsp;" + records::escapeHtml(firstNameOf(playerID)) + " is hitting " + line.stat(kStatAVG) + " with " +
                             std::to_string(statWhole(line, kStatHR) + 1) + " HR and " +
                             std::to_string(statWhole(line, kStatRBI) + runs) + " RBI this season.<BR><BR>" +
                             boxScoreLink(gameID);
    // The walk-off code keeps this bite out of an ordinary copy; it enters an issue only when
    // copyNotablesToIssue is told to take all.
    queueBite(records::player_getPlayerNameByID(playerID) + " powers " + teamName +
                  " to a victory with a walk off homer!",
              body, Variant(code(KVSNSpecials::kvsnSpecial_WalkOff)));
}

void postMilestone(std::int32_t playerID, std::int32_t kind, const Variant& value, std::int32_t gameID) {
    // Tested before the skip switch, so a kind outside 0 to 4 is caught even when the news is off.
    CORVANE_ASSERT(kind >= 0 && kind <= 4, "milestone kind " + std::to_string(kind));
    if (skipped()) return;
    CORVANE_ASSERT(playerID > 0 && gameID > 0,
                   "a milestone of player " + std::to_string(playerID) + " in game " + std::to_string(gameID));
    // A milestone without a value counts as 0, and a fraction is cut off, not rounded.
    const std::int32_t reached = value.isNull() || value.isEmpty() ? 0 : static_cast<std::int32_t>(value.toDouble());
    Variant mark;
    // Decides whether the milestone is big enough to mark the issue. Kinds 0 and 4 need 3000, kind
    // 1 needs 500, kind 3 needs 300, and kind 2 never does. For kind 1, a value of 500 gives the
    // code 1 and 499 gives 0, a plain bite.
    switch (kind) {
    case 0: mark = Variant(std::int32_t{reached >= 3000 ? 1 : 0}); break;
    case 1: mark = Variant(std::int32_t{reached >= 500 ? 1 : 0}); break;
    case 2: mark = Variant(std::int32_t{0}); break;
    case 3: mark = Variant(std::int32_t{reached >= 300 ? 1 : 0}); break;
    case 4: mark = Variant(std::int32_t{reached >= 3000 ? 1 : 0}); break;
    default: break;
    }
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    // Dated with the association's current date, where the walk-off and the no-hitter take the
    // date of their game.
    const std::string body = dateline(season::getCurrentDate(true)) + storyTeamName(team) + "'s " +
                             linkName(playerID) + " gets number " + std::to_string(reached) + " in a game versus " +
                             storyTeamName(opponentOf(team, gameID)) + "." +
                             "<BR><BR>" + boxScoreLink(gameID);
    queueBite("Milestone!  " + records::player_getPlayerNameByID(playerID) + " gets his " +
                  stats::CMileStones().milestoneText(kind, value),
              body, mark);
}

// The body knows two endings only, a tie or a new record. The caller must therefore post just
// those streaks that reached the all-time mark, and tell by tied which of the two it was.
void postHittingStreakEnded(std::int32_t playerID, std::int32_t streakGames, bool tied, std::int32_t gameID) {
    if (skipped()) return;
    CORVANE_ASSERT(playerID > 0 && gameID > 0 && streakGames > 0,
                   "a streak of " + std::to_string(streakGames) + " games by player " + std::to_string(playerID));
    const std::string streak = std::to_string(streakGames);
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    const std::string body = dateline(season::getCurrentDate(true)) + linkName(playerID) + "'s " + streak +
                             " game hitting streak finally came to a close in a game against " +
                             storyTeamName(opponentOf(team, gameID)) + ".&nbsp;&nbsp;This " +
                             (tied ? "ties for the all-time lead!" : "sets a new all-time association record!") +
                             "</DIV>";
    queueBite(records::player_getPlayerNameByID(playerID) + "'s " + streak + " game hitting streak comes to an end.",
              body, kMarksIssue);
}

void postNoHitter(std::int32_t pitcherID, std::int32_t gameID) {
    if (skipped()) return;
    CORVANE_ASSERT(pitcherID > 0 && gameID > 0,
                   "a no-hitter by pitcher " + std::to_string(pitcherID) + " in game " + std::to_string(gameID));
    // Needed here and not just in queueBite, because the generator itself builds the link with the
    // game's result.
    const auto generator = newsGenerator();
    if (!generator) return;
    const std::int32_t team = records::getTeamIDOfPlayer(pitcherID);
    // The box score is stored: the no-hitter counts.
    const auto line = seasonLineUpTo(pitcherID, gameID);
    // The record is run together as wins-losses and the ERA has two decimals, as in "is 12-5 with
    // a 2.45 ERA this season".
    const std::string body =
        dateline(records::getGameDate(gameID)) + storyTeamName(team) + "'s " +
        linkName(pitcherID) + " pitched a no-hitter " +
        generator->gameResultLink(gameID, team, opponentOf(team, gameID)) + ".&nbsp;&nbsp;" + records::escapeHtml(firstNameOf(pitcherID)) +
        " is " + std::to_string(statWhole(line, kStatWins)) + "-" + std::to_string(statWhole(line, kStatLosses)) +
        " with a " + records::formatFixed(Variant(line.stat(kStatERA)).toDouble(), 2) + " ERA this season." +
        "</DIV>";
    queueBite(records::player_getPlayerNameByID(pitcherID) + " pitches a no-no!", body, kMarksIssue);
}

// Sorts a trade by its size: 75 to 85 is notable, 86 to 99 pretty big, 100 to 105 huge, and from
// 106 on a blockbuster. Below 75 both words stay empty, which tells postTrade to write nothing.
TradeWords tradeWords(std::int32_t size) {
    if (size < 75) return {};
    if (size <= 85)
        return {"notable",
                " While not a huge deal, it is worth noting that both GMs could be preparing for a bigger deal."};
    if (size <= 99) return {"pretty big", " This deal could have an impact on both teams."};
    if (size <= 105)
        return {"huge", " This is big news in both cities!  We'll be interested to see how it pans out."};
    return {"blockbuster", " All we can say is wow! Deals like this just don't come along very often."};
}

void postTrade(std::int32_t sequence, std::int32_t size) {
    if (skipped()) return;
    const TradeWords words = tradeWords(size);
    // Tested before the query, so a small trade never touches the Transactions table.
    if (words.word.empty()) return;
    auto rs = core::openAssocRecordset(
        "SELECT VariableDate, SourceTeamID, TargetTeamID, PlayerID, variable FROM Transactions WHERE Sequence = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(sequence)});
    // A sequence number without a transaction leaves nothing to tell, so no bite is queued.
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    // The first ten characters are the date without any time of day. A date that can't be read
    // leaves the weekday blank further down, and the bite is still posted.
    const auto when = Date::fromIso(rs->getValue(0).toText().substr(0, 10));
    const std::string from = records::team_getTeamNameByID(rs->getValue(1).toLongOrZero());
    const std::string to = records::team_getTeamNameByID(rs->getValue(2).toLongOrZero());
    const std::int32_t player = rs->getValue(3).toLongOrZero();
    // The second player of the trade is kept in the general column named variable, which is read
    // as a number with decimals and cut to a whole id. Null gives 0.
    const std::int32_t other = rs->getValue(4).isNull() ? 0 : static_cast<std::int32_t>(rs->getValue(4).toDouble());
    rs->Close();
    const std::string body = "On " + (when ? weekdayOf(*when) : std::string()) + " " + records::escapeHtml(from) + " traded " +
                             playerNameWithStatLine(player) + " to " + records::escapeHtml(to) + " for " + playerNameWithStatLine(other) +
                             ".  " + words.closing;
    queueBite(from + " and " + to + " make a " + words.word + " trade", body, kMarksIssue);
}

// Each list holds the players its own club gives up: playersA go to teamB and playersB to teamA.
// No transaction is read here, so the trade is dated with the current day.
void postMultiPlayerTrade(std::int32_t teamA, const std::vector<std::int32_t>& playersA, std::int32_t teamB,
                          const std::vector<std::int32_t>& playersB) {
    if (skipped()) return;
    const std::string a = records::team_getTeamNameByID(teamA);
    const std::string b = records::team_getTeamNameByID(teamB);
    const std::string body = "On " + weekdayOf(season::getCurrentDate(true)) + " " + records::escapeHtml(a) + " traded " +
                             joinNameList(playersA) + " to " + records::escapeHtml(b) + " for " + joinNameList(playersB) + ".";
    // One player or none on both sides is told as a plain deal. As soon as one side gives up two,
    // the headline speaks of a multi player deal.
    const bool oneForOne = playersA.size() <= 1 && playersB.size() <= 1;
    queueBite(a + " and " + b + (oneForOne ? " make a deal!" : " make a multi player deal"), body, kMarksIssue);
}

void postFranchiseRelocation(std::int32_t teamID, std::int32_t oldRegionID, std::int32_t newRegionID) {
    if (skipped()) return;
    CORVANE_ASSERT(teamID > 0, "the move of club " + std::to_string(teamID));
    // Kept unescaped, since the headline takes the nickname and the new region as plain text and
    // the body escapes them where it uses them.
    const std::string nickname = records::getTeamNickname(teamID);
    const std::string newRegion = records::getRegionText(newRegionID, false);
    queueBite(nickname + " move the franchise to " + newRegion,
              "Its a sad day for the folks in " + records::escapeHtml(records::getRegionText(oldRegionID, false)) +
                  ". Over the off season, after many attempts to find a local buyer to rescue the franchise, the "
                  "region's beloved " +
                  records::escapeHtml(nickname) + " moved to " + records::escapeHtml(newRegion) + ".",
              kMarksIssue);
}

void postFranchiseSaved(std::int32_t teamID) {
    // The sale of a club that stays where it is; the move to another region is told by
    // postFranchiseRelocation.
    if (skipped()) return;
    CORVANE_ASSERT(teamID > 0, "the sale of club " + std::to_string(teamID));
    const std::string name = records::team_getTeamNameByID(teamID);
    const std::string nickname = records::getTeamNickname(teamID);
    queueBite(name + " saved!  Local buyer steps up and purchases the franchise!",
              "Fans of the " + records::escapeHtml(name) + " " + records::escapeHtml(nickname) +
                  " are breathing a huge sigh of relief as the region's favorite club was purchased by a local group.  "
                  "This purchase almost certainly saved the team from moving to another region.  The infusion of "
                  "capital should help the " +
                  records::escapeHtml(nickname) + " as they continue to build the franchise.",
              kMarksIssue);
}

void postExpansionTeams(std::int32_t teamID) {
    if (skipped()) return;
    CORVANE_ASSERT(teamID > 0, "the expansion club " + std::to_string(teamID));
    const std::string nickname = records::getTeamNickname(teamID);
    auto rs = core::openAssocRecordset("SELECT RegionID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly, {Variant(teamID)});
    // A club that is not found or has no region gives region 0, and the bite is still posted with
    // whatever text that id has.
    const std::int32_t region = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    queueBite("Expansion Year! " + nickname + " Join the association.",
              "The " + records::escapeHtml(nickname) + " will hail from " + records::escapeHtml(records::getRegionText(region, false)) + ".",
              kMarksIssue);
}

// The way in for callers that hold only the generator's interface. The namespace in front is
// needed: without it the name would mean this very method, which would call itself without end.
void CKVSNGenerator::postExpansionTeams(std::int32_t teamID) { news::postExpansionTeams(teamID); }

// Builds one long bite with a table for each league, first of the position players and then of the
// pitchers. It reads the AllStarHistory rows of the current year, so the selections must be stored
// before this is called.
void postAllStarSelections() {
    if (skipped()) return;
    const std::int32_t calendarYear = season::getCurrentDate(true).year;
    const std::string year = std::to_string(calendarYear);
    // League ids are taken to run from 1 to this number without a gap.
    const std::int32_t leagues = core::worldInfo().getLong(core::winNumLeagues);
    std::string body = CKVSNGenerator::newsBiteDiv(
                           "Fans from around the league have been casting ballots and the totals are in.  The "
                           "following players have been elected to the " +
                           year + " All Star Team" + (leagues > 1 ? "s." : ".")) +
                       "<BR>";
    // The role word of a pitcher whose class is unknown stays that of the pitcher before.
    std::string role;
    for (const bool pitchers : {false, true}) {
        // Without this the first pitcher of no known class would take the abbreviation of the last
        // position player listed.
        if (pitchers) role.clear();
        for (std::int32_t league = 1; league <= leagues; ++league) {
            // Position 1 is the pitchers. Most votes come first, and among pitchers with equal
            // votes the lower class does.
            auto rs = core::openAssocRecordset(
                std::string("SELECT PlayerID, Pos, PitcherClass, Starter, Votes FROM AllStarHistory WHERE YearNumber = "
                            "? AND ") +
                    (pitchers ? "(Pos = 1)" : "(Pos <> 1)") + " AND LeagueID = ? ORDER BY Votes DESC" +
                    (pitchers ? ", PitcherClass ASC" : ""),
                dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(calendarYear), Variant(league)});
            body += rankedTableHead(std::string(pitchers ? "Pitchers: " : "Position players: ") +
                                        records::escapeHtml(records::getLeagueName(league)),
                                    "Votes");
            // The rank simply counts the rows, so two men with equal votes still get different
            // numbers.
            for (std::int32_t rank = 1; !rs->IsEOF(); rs->MoveNext(), ++rank) {
                const std::int32_t id = rs->getValue(0).toLongOrZero();
                if (pitchers) {
                    switch (rs->getValue(2).toLongOrZero()) {
                    case 1: role = "Starting Rotation"; break;
                    case 2: role = "Reliever"; break;
                    case 3: role = "Closer"; break;
                    // Any other class keeps the word from the row before. After votes of 800, 700
                    // and 600 with classes 0, 1 and 0, the roles are none, Starting Rotation and
                    // Starting Rotation.
                    default: break;
                    }
                } else {
                    role = records::getPositionAbbrev(rs->getValue(1).toLongOrZero(), false, id);
                }
                // Starter is stored as -1 or 0, and a Null counts as not starting.
                const bool starter = !rs->getValue(3).isNull() && rs->getValue(3).toBool();
                // A role that is still empty leaves an empty pair of brackets after the name.
                body += "<TR><TD>" + std::to_string(rank) + ".</TD><TD>" + linkName(id) + "&nbsp;(" + role + ")" +
                        "&nbsp;" + (starter ? "&nbsp;(Starter)" : "") +
                        ",&nbsp;<SPAN style='font-size:9pt;color:black'>" +
                        storyTeamName(records::getTeamIDOfPlayer(id)) + "</SPAN></TD><TD>" +
                        records::formatFixed(fieldDouble(rs->getValue(4)), 0, false, true) + "</TD></TR>";
            }
            rs->Close();
            // Closes the table that rankedTableHead opened. A league without selections still gets
            // its heading, with no rows under it.
            body += "</TABLE><BR>";
        }
    }
    queueBite(year + " All Star Team Selections Announced!", body, kMarksIssue);
}

// Puts the functions into the service tables of the modules where the events happen. The move, the
// sale and the expansion bites are not among them and are called by name, the last also through
// the generator's interface. These are plain assignments, so a second call sets the same functions
// again.
void installNewsBiteHooks() {
    season::seasonEndServices().postAllStarSelections = postAllStarSelections;
    sim::engineServices().postWalkOffHomer = postWalkOffHomer;
    sim::gameWriterServices().postNoHitter = postNoHitter;
    sim::hittingStreakServices().postHittingStreakEnded = postHittingStreakEnded;
    stats::milestoneNewsHooks().postMilestone = postMilestone;
    money::transactionServices().postTrade = postTrade;
    money::transactionServices().postMultiPlayerTrade = postMultiPlayerTrade;
}

}  // namespace corvane::news
