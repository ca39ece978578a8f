/*
 * Builds the HTML of two select lists as plain text, teams from the records and seasons from the
 * league calendar. Each may answer an empty string instead of a list, so callers have to allow for
 * that.
 */
#include "ui/framework/choice_markup.h"

#include "records/html_escape.h"
#include "records/schedule_facts.h"
#include "season/league_calendar.h"

namespace corvane::ui {

std::string buildTeamsComboHTML(bool withCaption, bool forAddin) {
    // No list means no open association; a list without teams would still give a select with the
    // click prompt.
    const auto teams = records::teamChoices();
    if (!teams) return {};
    std::string html;
    if (withCaption) {
        html = "<SPAN style='font-size:9pt'>Teams:</SPAN><BR><select "
               "style='scrollbar-base-color:rgb(88,89,168);background-color:rgb(170,184,161);width:190px' ";
    } else {
        html = "<select style='background-color:rgb(170,184,161);width:190px;font-size:10pt' ";
    }
    html += forAddin ? "id=teamsComboAddin" : " id=teamsCombo";
    html += " name=teams>";
    html += "<option selected>( Click to Select a team )";
    for (const auto& team : *teams) {
        // The name is data and may hold markup characters; the id is a number and needs no
        // escaping.
        html += "<option value='" + std::to_string(team.id) + "'>" + records::escapeHtml(team.name);
        if (team.users) html += "*";
        html += "</OPTION>";
        html += '\r';
    }
    html += "</SELECT>";
    return html;
}

std::string buildSeasonSelect(bool seasonsOnly, bool withCurrentSeason, const std::string& id) {
    const season::SeasonYears years = season::seasonYears();
    const std::string year = std::to_string(years.current);
    std::string html = "<select ID=" + id + " style='width:250px;'>";
    if (!seasonsOnly) {
        html += "<option YearNumber=" + year +
                " selected>Current Season</option><option YearNumber=0>All Past Seasons</option>"
                "<option YearNumber=-1>Career Totals</option>";
    } else if (withCurrentSeason) {
        html += "<option YearNumber=" + year + " selected>Current Season</option>";
    }
    bool anyYear = false;
    // A first or last year of 0 stands for no past seasons. Years 2003 to 2004 give 2004, then
    // 2003.
    if (years.first != 0 && years.last != 0) {
        for (std::int32_t y = years.last; y >= years.first; --y) {
            const std::string t = std::to_string(y);
            html += "<option value=" + t + " YearNumber=" + t + ">" + t + " Season</option>";
            anyYear = true;
        }
    }
    html += "</SELECT>";
    // Without the current season asked for, at least one past year must have been added.
    return withCurrentSeason || anyYear ? html : std::string();
}

}  // namespace corvane::ui
