// Player and team names as clickable spans, the link attributes every page
// reads back on a click, and the one-sentence description of a trade. The
// span formats and attribute names are a contract with every page; names
// from the database are escaped.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"

namespace corvane::records {
class IPageTableRow;
}

namespace corvane::records {

// The player's span: opening tag, name, "</SPAN>" and, with showTeam, the
// team suffix (a team link, or the Free Agent / Retired note). year 0 is the
// current season. Empty for an unknown player. Plain calls (no style, no
// title) are cached in the association cache.
std::string buildLinkablePlayerName(std::int32_t playerID, const std::string& style, bool initialOnly,
                                    bool showNickname, bool showTeam, std::int32_t year, bool lastNameOnly,
                                    const std::string& title = {});
// Drops the player's kept spans, team look-ups and plain name, as an edit
// of his row needs; other players' stay.
void forgetPlayerNames(std::int32_t playerID);
// Drops the kept spans and plain names of the players whose names or
// retirement were written since the last look; every name look-up starts
// with it.
void forgetStalePlayerNames();
// A number that moves whenever a plain player span kept in the cache may
// have left it: while it stays, a plain call for a player whose last plain
// call gave a span gives that span again.
std::uint64_t plainPlayerNamesVersion();
// The team's span; empty for an unknown team. Cached per team and style.
std::string buildLinkableTeamName(std::int32_t teamID, const std::string& style);

// The sentence of a trade: sourceTeam traded playerID to targetTeam for
// otherPlayerID (cash < 0: the source team also paid, > 0: also received).
// With a row, cells are appended and filled (the cash note goes only there).
// The player form (the player window's history) needs a row and returns "".
std::string buildTradeText(const corvane::core::Date& tradeDate, std::int32_t sourceTeamID, std::int32_t playerID,
                           std::int32_t targetTeamID, std::int32_t otherPlayerID, std::int32_t cash,
                           corvane::records::IPageTableRow* row, bool playerForm, bool dateCell,
                           const std::string& colour);

}  // namespace corvane::records

namespace corvane::records {

// Replaces a team id of 0 by the player's current team and a scout id of 0
// by the user's scout (else the team's), both cached per player.
void lookUpTeamAndScout(std::int32_t playerID, std::int32_t& teamID, std::int32_t& scoutID);
// "<SPAN " + extra + " style='cursor:hand;" + ("text-decoration:Underline"
// with underline) + ";" + extraStyle + "'" + the link attributes + ">";
// a team or scout id of 0 is completed first.
std::string playerLinkTag(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID,
                          const std::string& extraAttributes, bool underline, const std::string& extraStyle);
// "<SPAN style='cursor:hand;" + style + "'" + the link attributes + ">".
std::string styledPlayerLinkTag(std::int32_t playerID, const std::string& style, std::int32_t teamID,
                                std::int32_t scoutID);
// "<SPAN class=PlayerLink " + extra + " style='cursor:hand;" + style + "'"
// + the link attributes + ">".
std::string playerLinkClassTag(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID,
                               const std::string& style, const std::string& extraAttributes);

}  // namespace corvane::records

namespace corvane::records {

// " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" ... " TeamID="
// ... " ScoutID=" ...; both ids 0 are looked up first.
std::string playerLinkAttributes(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID);

}  // namespace corvane::records
