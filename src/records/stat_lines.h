// A player's statistics and personal facts as the short lines that many
// pages and reports repeat. The player's own row is reached by Seek on the
// persistent Player recordset, which stays on him.
#pragma once

#include <cstdint>
#include <string>

namespace dao {
class Recordset;
}

namespace corvane::records {

// The figures after "(" + code + ", " in a box score: "12-5)", saves "3)"
// for "S", holds "4)" for "H" (case-sensitive); era receives his ERA.
std::string getPitcherDecisionText(std::int32_t pitcherID, std::string& era, const std::string& decisionCode);
// The same from a Player row that a cursor of the caller's own is on.
std::string pitcherDecisionText(const dao::Recordset& pitcher, std::string& era, const std::string& decisionCode);
// "(12-5) 3.46", with the linked name (and "* " for a left-hander) in front.
std::string buildPitcherRecordText(std::int32_t pitcherID, bool withName);
// ".300 0 HR 2 RBI" (plain) or ".300&nbsp;&nbsp;0&nbsp;2"; level 0 is his own.
std::string buildBatterStatLine(std::int32_t batterID, std::int32_t level, bool plainText, bool regularSeasonNote);
// " (27 yr old P /CF)"; empty for an unknown player.
std::string getPositionAgeText(std::int32_t playerID);
// A one-line summary of his latest season line, chosen by the season state
// and his level (HTML entities).
std::string buildPlayerSummaryHTML(std::int32_t playerID, bool majorsLabel);

}  // namespace corvane::records
