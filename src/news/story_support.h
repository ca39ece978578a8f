// Small pieces the stories of the news network share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::news {

// The style of a player's name in a story.
inline constexpr const char* kStoryLinkStyle = "text-decoration:underline;cursor:hand;color:blue";
// The navy heading row of a story table, from its cells.
std::string storyHeaderRow(const std::string& cells);
// A player's linkable name: the link span, the escaped name, "</SPAN>".
std::string storyPlayerLink(std::int32_t playerID, const std::string& name);
// The escaped name of a team (empty for 0).
std::string storyTeamName(std::int32_t teamID);
// A batting rate as .312 (1.000 keeps its digit); an earned-run average as 3.45.
std::string rateText(double value);
std::string eraText(double value);
// The text of a field: empty for Null; numbers as whole numbers when whole.
std::string fieldText(const corvane::Variant& v);
double fieldDouble(const corvane::Variant& v);

}  // namespace corvane::news
