/*
 * Turns raw ids, numbers and nullable database fields into the HTML and text pieces that stories
 * are put together from; it keeps no state, and names are escaped here.
 */
#include "news/story_support.h"

#include <cmath>

#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"

namespace corvane::news {

std::string storyHeaderRow(const std::string& cells) {
    return "<TR style='background-color:navy;color:white'>" + cells + "</TR>";
}

// The span opened by the link tag is closed here, so callers add no closing tag.
std::string storyPlayerLink(std::int32_t playerID, const std::string& name) {
    return records::styledPlayerLinkTag(playerID, kStoryLinkStyle, 0, 0) + records::escapeHtml(name) + "</SPAN>";
}

std::string storyTeamName(std::int32_t teamID) {
    return teamID == 0 ? std::string() : records::escapeHtml(records::team_getTeamNameByID(teamID));
}

std::string rateText(double value) { return records::formatFixed(value, 3, value >= 1.0); }
std::string eraText(double value) { return records::formatFixed(value, 2, true); }

double fieldDouble(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

// Whole numbers lose their decimals: 14.0 gives "14", while 14.5 goes through toText().
std::string fieldText(const corvane::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    if (v.isNumeric()) {
        const double d = v.toDouble();
        if (d == std::floor(d)) return std::to_string(static_cast<long long>(d));
    }
    return v.toText();
}

}  // namespace corvane::news
