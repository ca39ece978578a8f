/*
 * Builds short display strings from a player's statistics, some with HTML spacing and some as
 * plain text. Most functions seek the player on the shared Player recordset and read his figures
 * there, so such a call also moves that recordset to him. The summary differs: it uses the Player
 * row and the season state to choose a query, and takes the figures from the row which that query
 * returns.
 */
#include "records/stat_lines.h"

#include <vector>

#include "core/assoc_data.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/record_types.h"
#include "records/text_support.h"

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
namespace rec = corvane::records;
using corvane::Variant;
using corvane::records::text::num;

constexpr std::int32_t kStateAmateurDraft = 4;
constexpr std::int32_t kStateFreeAgency = 5;

// The reference is to the shared recordset and not to a copy, so a later seek on it changes the
// row that the caller reads.
dao::Recordset& seekPlayer(std::int32_t playerID) {
    return corvane::records::text::seekRow(corvane::core::kRsPlayer, playerID);
}

std::string whole(const Variant& v) { return num(v.toLong()); }
// A figure that may be empty reads as 0.
Variant orZero(const Variant& v) { return v.isNull() || v.isEmpty() ? Variant(0) : v; }
std::string average(const Variant& v) { return formatFixed(orZero(v).toDouble(), 3, false); }
std::string twoPlaceEra(const Variant& v) { return formatFixed(v.toDouble(), 2, true, true); }

std::int32_t worldLong(int index) { return core::worldInfo().WorldInfoData(index).toLong(); }

}  // namespace

std::string getPitcherDecisionText(std::int32_t pitcherID, std::string& era, const std::string& decisionCode) {
    return pitcherDecisionText(seekPlayer(pitcherID), era, decisionCode);
}

std::string pitcherDecisionText(const dao::Recordset& p, std::string& era, const std::string& decisionCode) {
    std::string out;
    // Only the closing parenthesis is added because the caller writes the opening one. Codes other
    // than "S" and "H", lower-case ones included, fall through to the won-lost form.
    if (decisionCode == "S") out = whole(p.get("Saves")) + ")";
    else if (decisionCode == "H") out = whole(p.get("Holds")) + ")";
    else out = whole(p.get("Wins")) + "-" + whole(p.get("Losses")) + ")";
    // Set for each code, so a save or a hold hands back the ERA as well.
    era = formatERA(p.get("ER").toLong(), p.get("OutsPitched").toLong());
    return out;
}

std::string buildPitcherRecordText(std::int32_t pitcherID, bool withName) {
    dao::Recordset& p = seekPlayer(pitcherID);
    const std::string figures =
        "(" + whole(p.get("Wins")) + "-" + whole(p.get("Losses")) + ") " + formatFixed(p.get("P_ERA").toDouble(), 2);
    if (!withName) return figures;
    const bool leftHanded = p.get("Throws").toLong() == rec::handLeft;
    const std::int32_t id = p.get("PlayerID").toLong();
    return buildLinkablePlayerName(id, "", false, false, false, 0, false) + (leftHanded ? "* " : " ") + figures;
}

std::string buildBatterStatLine(std::int32_t batterID, std::int32_t level, bool plainText, bool regularSeasonNote) {
    dao::Recordset& p = seekPlayer(batterID);
    if (level == 0) level = p.get("PlayLevel").toLong();
    // Every level shows the season line of his own row; the minor-league
    // figures are in the summary.
    const std::string avg = average(p.get("B_Avg"));
    const std::string hr = whole(orZero(p.get("B_HR")));
    const std::string rbi = whole(orZero(p.get("RBI")));
    if (!plainText) return avg + "&nbsp;&nbsp;" + hr + "&nbsp;" + rbi;
    return avg + " " + hr + " HR " + rbi + " RBI" + (regularSeasonNote ? " (In the Regular Season)" : "");
}

std::string getPositionAgeText(std::int32_t playerID) {
    dao::Recordset& p = db::persistent(corvane::core::kRsPlayer);
    // The result is tested here, so an unknown player gives an empty text before a column is read.
    if (!db::seekEqual(p, playerID)) return {};
    const std::int32_t secondary = p.get("SecondaryPos").toLong();
    std::string out = " (" + whole(p.get("Age")) + " yr old " + getPositionAbbrev(p.get("PrimaryPos").toLong(), false, 0);
    if (secondary > 0) out += "/" + getPositionAbbrev(secondary, false, 0);
    return out + ")";
}

// Picks one query from the season state and the level, then formats its first row. The amateur
// draft uses the latest PlayerAccum row, and free agency the latest PlayerAccum or MinorStats row.
// In other states a major leaguer is read from Player and the rest from MinorStats for their level
// and the current year. No row gives an empty text.
std::string buildPlayerSummaryHTML(std::int32_t playerID, bool majorsLabel) {
    dao::Recordset& p = seekPlayer(playerID);
    const std::int32_t playLevel = p.get("PlayLevel").toLong();
    const bool pitcher = p.get("PrimaryPos").toLong() == rec::posP;
    const std::int32_t state = worldLong(corvane::core::winState);
    const char* latestAccum = "SELECT TOP 1 * FROM PlayerAccum WHERE PlayerID = ? ORDER BY YearNumber DESC";

    std::string sql;
    // Fits the queries with a single placeholder; the MinorStats query by level and year replaces
    // it, as number and order must match the question marks.
    std::vector<Variant> params{playerID};
    // Remembers which table the row comes from, because MinorStats names its columns differently,
    // P_Wins against Wins for instance.
    bool minorRow = false;
    std::int32_t labelLevel = playLevel;
    if (state == kStateAmateurDraft) {
        sql = latestAccum;
    } else if (state == kStateFreeAgency) {
        bool majorLine = playLevel == rec::levelMajors;
        if (!majorLine) {
            // PlayerAccum is searched by years since the start year: a start in 2001 and a current
            // year of 2004 look for YearNumber 3.
            const std::int32_t season = worldLong(corvane::core::winCurrentYear) - worldLong(corvane::core::winStartYear);
            db::ScopedClose test(db::open("SELECT TOP 1 * FROM PlayerAccum WHERE PlayerID = ? AND PlayLevel = 2 AND "
                                          "YearNumber = ?",
                                          dao::dbOpenDynaset, 0, {playerID, season}));
            // One matching row for this season is enough to give a player outside the majors his
            // major-league line.
            majorLine = !test->IsEOF();
        }
        if (majorLine) {
            sql = latestAccum;
        } else {
            // When the latest year has several rows, the second sort key picks the one with the
            // largest P_OutsPitched or B_PA.
            sql = std::string("SELECT TOP 1 * FROM MinorStats WHERE PlayerID = ?") +
                  (pitcher ? " ORDER BY YearNumber DESC, P_OutsPitched DESC" : " ORDER BY YearNumber DESC, B_PA DESC");
            minorRow = true;
        }
    } else if (playLevel == rec::levelMajors) {
        sql = "SELECT * FROM Player WHERE PlayerID = ?";
    } else {
        sql = "SELECT * FROM MinorStats WHERE PlayerID = ? AND Level = ? AND YearNumber = ?";
        params = {playerID, playLevel, worldLong(corvane::core::winCurrentYear)};
        minorRow = true;
    }

    db::ScopedClose row(db::open(sql, dao::dbOpenDynaset, 0, params));
    if (row->IsEOF()) return {};
    if (!minorRow) {
        std::string out = row->get("PrimaryPos").toLong() == rec::posP
                              ? whole(row->get("Wins")) + "-" + whole(row->get("Losses")) + "&nbsp;&nbsp;" +
                                    twoPlaceEra(row->get("P_ERA"))
                              : average(row->get("B_Avg")) + "&nbsp;&nbsp;" + whole(row->get("B_HR")) + "&nbsp;" +
                                    whole(row->get("RBI"));
        return majorsLabel ? out + " (Majors)" : out;
    }
    // The free agency query does not filter by level, so the label must come from the row; his
    // present level may be another.
    if (state == kStateFreeAgency) labelLevel = row->get("Level").toLong();
    const std::string out = pitcher ? whole(row->get("P_Wins")) + "-" + whole(row->get("P_Losses")) + "&nbsp;&nbsp;" +
                                          twoPlaceEra(row->get("P_ERA"))
                                    : average(row->get("B_AVG")) + "&nbsp;&nbsp;" + whole(row->get("B_HR")) +
                                          "&nbsp;" + whole(row->get("B_RBI"));
    return out + " (" + core::minorLevelName(labelLevel) + ")";
}

}  // namespace corvane::records
