/*
 * Turns stored integer codes into display texts, mostly by indexing fixed tables whose entry 0 is
 * a blank placeholder, so that a code is its own index. Some answers need shared state: pitcher
 * classes and Gas values come from the persistent Player recordset, colours and the fatigue table
 * from the global settings that loadConditionTables fills, and injury texts from the injury object
 * in viewTargets. Condition takes two steps: getConditionLevel gives a number, which
 * getConditionText turns into text and colour. Colours have defaults before loadConditionTables
 * has run, whereas a range-table lookup without a table gives level 0.
 */
#include "records/code_texts.h"

#include <array>
#include <cmath>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/range_table.h"
#include "core/xml_attr.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/record_types.h"
#include "records/text_codes.h"
#include "records/text_support.h"
#include "records/view_targets.h"

namespace corvane::records {
namespace {

using corvane::records::IInjuryInfo;
namespace db = corvane::records::db;

// One-letter positions carry a trailing blank to fill two characters, which getPlayerGasValue has
// to trim before it builds a column name. The order must match kPositionParsed, or an abbreviation
// would parse back to a different code.
constexpr std::array<const char*, 11> kPositionAbbrev = {"", "P ", "C ", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
constexpr std::array<const char*, 11> kPositionParsed = {"", "P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
// The designated hitter's code is 10 as well, but getPositionNeedIndex gives 0 for it, so it never
// lands in the pitcher's slot.
constexpr std::int32_t kPitcherNeedSlot = 10;
constexpr std::int32_t kMaxDepthRank = 99;
constexpr std::int32_t kMaxBattingPosition = 9;

constexpr std::array<const char*, 9> kWindTexts = {
    "", " In From LF", " In From CF", " In From RF", " Out to LF", " Out to CF", " Out to RF", "Swirling", "Calm"};

constexpr std::array<const char*, 7> kGMStrategies = {
    "",
    "Not actively looking for deals.",
    "Looking to make some minor improvements.",
    "Aggressively looking to make some major improvements.",
    "Looking to get younger.",
    "Looking to improve in any way possible for the pennant drive.",
    "Looking to dump salary.",
};

constexpr std::array<const char*, 8> kConditionTexts = {
    "", "Completely Exhausted", "Very Worn Out", "Worn Out", "A Little Tired", "Fair", "Good", "Feeling Great"};

// Attribute names of the fatigue colour table and their defaults, by level.
struct ColourAttr {
    const char* name;
    const char* fallback;
};
// Entry 8 is the injured level, which kConditionTexts lacks because its text is built from the
// player's data. The same level indexes this table and the settings' fatigueColors, so both must
// keep one order.
constexpr std::array<ColourAttr, 9> kColourAttrs = {{{"", ""},
                                                     {"pc_CompletelyExhausted", "RGB(0,0,0)"},
                                                     {"pc_VeryWornOut", "RGB(128,128,128)"},
                                                     {"pc_WornOut", "RGB(0,128,0)"},
                                                     {"pc_Tired", "RGB(255,37,1)"},
                                                     {"pc_OK", "RGB(255,1,180)"},
                                                     {"pc_Good", "RGB(168,1,255)"},
                                                     {"pc_FeelingGreat", "RGB(0,0,255)"},
                                                     {"pc_Injured", "darkorange"}}};

// "Strikeouts" and "Walks" stand at 8 and 9, and "Walks" and "Strikeouts" again at 20 and 21, so a
// text cannot be turned back into its code. An entry inserted in the middle would shift the codes
// behind it.
constexpr std::array<const char*, 27> kStatCategories = {
    "",          "Home Run",       "RBI",          "Batting AVG",     "Slugging PCT",      "Hits",
    "Doubles",   "Triples",        "Strikeouts",   "Walks",           "Wins",              "Losses",
    "ERA",       "Saves",          "Complete Games", "Shutouts",      "On Base PCT",       "OPS",
    "Runs Scored", "Stolen Bases", "Walks",        "Strikeouts",      "Innings Pitched",   "Appearances",
    "Games Started", "Home Runs Allowed", "Hitting Streak"};

struct StructureName {
    std::int32_t code;
    const char* name;
};
// The codes have gaps (1 is followed by 4), so this table is searched by code and not indexed.
constexpr std::array<StructureName, 26> kLeagueStructures = {{
    {1, "1 League, 4 Teams, 1 4 Team Division"},
    {4, "1 League, 10 Teams, 1 10 Team Division"},
    {5, "1 League, 10 Teams, 2 5 Team Divisions"},
    {9, "2 Leagues, 30 Teams, 6 Divisions (Like MLB)"},
    {10, "1 League, 12 Teams, 3 4 Team Divisions"},
    {12, "2 Leagues, 16 Teams, 4 4 Team Divisions"},
    {14, "2 Leagues, 20 Teams, 4 5 Team Divisions"},
    {16, "1 League, 6 Teams, 1 6 Team Division"},
    {18, "1 League, 8 Teams, 2 4 Team Divisions"},
    {20, "1 League, 14 Teams, 2 7 Team Divisions"},
    {22, "2 Leagues, 24 Teams, 6 4 Team Divisions"},
    {23, "1 League, 8 Teams, 1 8 Team Division"},
    {24, "1 League, 12 Teams, 2 6 Team Divisions"},
    {25, "1 League, 18 Teams, 2 9 Team Divisions"},
    {26, "2 Leagues, 12 Teams, 2 6 Team Divisions"},
    {27, "2 Leagues, 16 Teams, 2 8 Team Divisions"},
    {28, "2 Leagues, 18 Teams, 1 10 Team Division, 1 8 Team Division"},
    {29, "1 League, 24 Teams, 3 8 Team Divisions"},
    {30, "2 Leagues, 20 Teams, 2 10 Team Divisions"},
    {31, "2 Leagues, 24 Teams, 4 6 Team Divisions"},
    {32, "2 Leagues, 26 Teams, 4 Divisions"},
    {33, "2 Leagues, 28 Teams, 4 Divisions"},
    {34, "2 Leagues, 28 Teams, 6 Divisions"},
    {35, "2 Leagues, 14 Teams, 2 7 Team Divisions"},
    {36, "2 Leagues, 40 Teams, 4 10 Team Divisions"},
    {37, "2 Leagues, 36 Teams, 4 9 Team Divisions"},
}};

template <std::size_t N>
std::string lookUp(const std::array<const char*, N>& table, std::int32_t code) {
    // Entry 0 is a placeholder, so code 0 counts as unknown just like a negative one. With the
    // nine wind entries, 8 gives "Calm" and 9 gives the empty text.
    if (code < 1 || static_cast<std::size_t>(code) >= N) return {};
    return table[static_cast<std::size_t>(code)];
}

// The colour of a condition level, its default until the settings are read.
std::string levelColour(std::int32_t level) {
    // Level 0 has no colour, so callers must rule it out before they ask.
    CORVANE_ASSERT(level >= 1 && static_cast<std::size_t>(level) < kColourAttrs.size(),
                   "the colour of condition level " + std::to_string(level));
    // An empty slot means that no colour has been loaded: level 4 then gives RGB(255,37,1) from
    // the table.
    const std::string& c = corvane::core::settings().fatigueColors[level];
    return c.empty() ? kColourAttrs[static_cast<std::size_t>(level)].fallback : c;
}

// The search goes on from the place of the last cut, not behind it, because the rest of the text
// has moved up. The piece to remove must not be empty, as an empty piece would be found at the
// same place forever.
std::string removeAll(std::string text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

// Moves the shared Player cursor. A caller that must leave the cursor where it was puts a
// BookmarkGuard in front of the call.
dao::Recordset& seekPlayer(std::int32_t playerID) {
    return corvane::records::text::seekRow(corvane::core::kRsPlayer, playerID);
}

// Moves a recordset back to the row it stood on, also when an error leaves.
class BookmarkGuard {
public:
    explicit BookmarkGuard(dao::Recordset& rs) : rs_(rs) {
        // A bookmark can only be taken on a current row, so this is checked before it is read.
        db::requireRow(rs);
        mark_ = rs.bookmark();
    }
    // Also runs while an exception is unwinding, when a second one leaving the destructor would
    // end the program; that is why errors of the restore stop here.
    ~BookmarkGuard() {
        try {
            rs_.setBookmark(mark_);
        } catch (...) {
            // The row may have gone; the caller's error (if any) matters more.
        }
    }
    BookmarkGuard(const BookmarkGuard&) = delete;
    BookmarkGuard& operator=(const BookmarkGuard&) = delete;

private:
    // Held by reference, so the recordset must outlive the guard.
    dao::Recordset& rs_;
    dao::Bookmark mark_ = 0;
};

// The reference points into the object held by viewTargets, so it should not be kept once the
// targets are reset.
IInjuryInfo& injuryObject() {
    auto& injury = viewTargets().injury;
    if (!injury) throw corvane::Error(corvane::records::kViewNotAvailable, "The injury catalogue is not available.");
    return *injury;
}

// Severity picks the sentence: anything but 0 gives the injury with its recovery time, 0 says that
// it has healed. The detail flag adds the name, the red colour and the warning to the first, but
// takes the red away from the second. Texts from the database and the injury object are escaped
// before they go into the markup.
std::string injuryConditionText(std::int32_t playerID, bool withDetail) {
    IInjuryInfo& injury = injuryObject();
    // Must come first, since the texts and the severity asked for below are those of the loaded
    // player.
    injury.initWithPlayer(playerID);
    dao::Recordset& player = db::persistent(corvane::core::kRsPlayer);
    // A query of its own reads the flag by player ID, and ScopedClose closes it on every way out,
    // including an exception.
    db::ScopedClose disabled(db::open("SELECT Disabled FROM Player WHERE PlayerID = ?", dao::dbOpenDynaset, 0, {playerID}));
    const std::string injuryText = escapeHtml(injury.InjuryText());
    if (injury.getSeverity() != 0) {
        // "in 5 days." becomes " 5 days."; the blank behind the word stays in the output. The cut
        // is made before escaping, so it works on the plain text.
        const std::string recovery = escapeHtml(removeAll(injury.recoveryTimeText(), "in"));
        if (!withDetail) {
            return "<SPAN style='font-weight:bold'>" + injuryText +
                   "</SPAN>.  Estimated recovery time: <SPAN style='font-weight:bold'>" + recovery + "</SPAN>";
        }
        std::string out = escapeHtml(db::textOrEmpty(player.get("FirstName"))) +
                          " has a <SPAN style='font-weight:bold;color:red'>" + injuryText +
                          "</SPAN>.  Estimated recovery time: <SPAN style='font-weight:bold'>" + recovery + "</SPAN>";
        db::requireRow(*disabled);
        // The warning needs both conditions: a player already marked Disabled gets none, nor does
        // one who can play with the injury.
        if (!disabled->get("Disabled").toBool() && !injury.canPlayInjured())
            out += "<br>He will be <B>UNABLE</B> to play with this injury.";
        return out;
    }
    return escapeHtml(db::textOrEmpty(player.get("LastName"))) +
           (withDetail ? "'s <SPAN style='font-weight:bold'>" : "'s <SPAN style='font-weight:bold;color:red'>") +
           removeAll(injuryText, ".") + "</SPAN> Is fully healed.";
}

}  // namespace

std::string getPositionAbbrev(std::int32_t position, bool byPitcherClass, std::int32_t playerID) {
    // Other positions return here without touching the database, so their playerID is ignored.
    // Code 0 and negative codes give the empty text.
    if (position != corvane::records::posP) return position >= 2 ? lookUp(kPositionAbbrev, position) : std::string();
    if (!byPitcherClass) return kPositionAbbrev[1];
    dao::Recordset& rs = db::persistent(corvane::core::kRsPlayer);
    // The guard must exist before the seek: it then restores the old row both after a normal
    // return and when an unknown player makes the seek throw.
    BookmarkGuard back(rs);
    const std::int32_t pitcherClass = seekPlayer(playerID).get("PitcherClass").toLong();
    return getPitcherRoleAbbrev(pitcherClass);
}

std::int32_t parsePositionAbbrev(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string upper(text);
    for (char& c : upper) {
        // Changes ASCII letters alone, independent of the locale.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // Starts at 1 to pass over the placeholder. The comparison is exact, so a blank inside the
    // text, as in "1 B", gives 0.
    for (std::size_t code = 1; code < kPositionParsed.size(); ++code) {
        if (upper == kPositionParsed[code]) return static_cast<std::int32_t>(code);
    }
    return 0;
}

std::int32_t getPositionNeedIndex(std::int32_t primaryPosition) {
    if (primaryPosition == corvane::records::posP) return kPitcherNeedSlot;
    // Codes 2 to 9 are their own slots; what remains, including the designated hitter, shares the
    // answer 0.
    if (primaryPosition >= corvane::records::posC && primaryPosition <= corvane::records::posRF) return primaryPosition;
    return 0;
}

std::string getHandLetter(std::int32_t hand) {
    switch (hand) {
        case corvane::records::handLeft: return "L";
        case corvane::records::handRight: return "R";
        case corvane::records::handBoth: return "S";
        default: return {};
    }
}

std::string getBatsLetter(std::int32_t hand) { return getHandLetter(hand); }

// Kept apart from getHandLetter because unknown codes differ: code 0 gives "S" here and the empty
// text there.
std::string getThrowsLetter(std::int32_t hand) {
    switch (hand) {
        case corvane::records::handLeft: return "L";
        case corvane::records::handRight: return "R";
        default: return "S";
    }
}

std::string getPitcherRoleAbbrev(std::int32_t pitcherClass) {
    switch (pitcherClass) {
        case corvane::records::pitStarter: return "SP";
        // Spot starters and relievers share "RP", so the class cannot be recovered from the
        // abbreviation.
        case corvane::records::pitSpotStarter:
        case corvane::records::pitReliever: return "RP";
        default: return {};
    }
}

// Takes a staff role, not the pitcher class that getPitcherRoleAbbrev takes; the closer has a text
// of his own only here.
std::string getPitcherRoleText(std::int32_t staffRole, bool shortForm) {
    switch (staffRole) {
        case corvane::records::pitRoleStarter: return shortForm ? "(SP)" : "Starter";
        case corvane::records::pitRoleMiddleReleif: return shortForm ? "(RP)" : "Spot Starter / Middle Relief";
        case corvane::records::pitRoleCloser: return shortForm ? "(CL)" : "Closer";
        default: return {};
    }
}

std::string getWindDirectionText(std::int32_t wind) { return lookUp(kWindTexts, wind); }

std::string getGMStrategyText(std::int32_t gmState) { return lookUp(kGMStrategies, gmState); }

std::int32_t getConditionLevel(std::int32_t condition, std::int32_t injurySeverity, bool useRangeTable) {
    // An injury outranks the condition and both lookups, so even a negative condition gives level
    // 8 when the severity is above 0.
    if (injurySeverity > 0) return pc_Injured;
    if (useRangeTable) {
        const auto& table = corvane::core::settings().pitcherFatigueTable;
        if (!table) return 0;
        const corvane::Variant v = table->LookupValue(condition);
        // A condition that no range holds gives 0, while a range whose text is not a number makes
        // toLong throw.
        return v.isEmpty() ? 0 : v.toLong();
    }
    // Upper bounds of levels 1 to 6; above the last is level 7.
    static constexpr std::array<std::int32_t, 6> kBands = {10, 20, 30, 45, 55, 65};
    if (condition < 0) return 0;
    // The first bound that is not exceeded decides, so the bounds must rise. For 46 the bounds 10,
    // 20, 30 and 45 are passed and 55 at index 4 stops the loop, giving level 5.
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (condition <= kBands[i]) return static_cast<std::int32_t>(i + 1);
    }
    return pc_FeelingGreat;
}

std::string getConditionText(std::int32_t level, std::int32_t playerID, std::string& colour, bool withDetail) {
    if (level >= pc_CompletelyExhausted && level <= pc_FeelingGreat) {
        colour = levelColour(level);
        return kConditionTexts[static_cast<std::size_t>(level)];
    }
    // Returns with colour untouched, so a caller that reuses the string keeps its former value for
    // level 0 or a level above 8.
    if (level != pc_Injured) return {};
    colour = levelColour(pc_Injured);
    return injuryConditionText(playerID, withDetail);
}

void loadConditionTables() {
    auto& G = corvane::core::settings();
    corvane::xml::Node element;
    // Without a document the node stays empty and the loop below still runs with the table's
    // defaults.
    if (G.engineSettings) element = G.engineSettings->selectSingleNode("//FATIGUE_COLORING");
    for (std::size_t level = 1; level < kColourAttrs.size(); ++level) {
        G.fatigueColors[level] =
            core::getXMLAttribute(element, kColourAttrs[level].name, core::xmlText, kColourAttrs[level].fallback)
                .toText();
    }
    // The table is filled before it is put into the settings, so an init that throws leaves the
    // former table in use; the colours have already been replaced by then.
    auto table = std::make_shared<corvane::core::CXMLRangeTable>();
    table->init("PITCHER_FATIGUE_DESC", G.engineSettings.get());
    G.pitcherFatigueTable = std::move(table);
}

std::string getStatCategoryName(std::int32_t recordCategory) { return lookUp(kStatCategories, recordCategory); }

std::int32_t getPlayerGasValue(std::int32_t playerID, std::int32_t position) {
    // Leaves the Player cursor on this player, unlike getPositionAbbrev, which restores it.
    dao::Recordset& rs = seekPlayer(playerID);
    if (position == corvane::records::posP) {
        // The column names do not follow the class names: a spot starter reads GasP_Reliever and a
        // reliever GasP_Closer.
        switch (rs.get("PitcherClass").toLong()) {
            case corvane::records::pitStarter: return rs.get("GasP_Starter").toLong();
            case corvane::records::pitSpotStarter: return rs.get("GasP_Reliever").toLong();
            case corvane::records::pitReliever: return rs.get("GasP_Closer").toLong();
            default: return 0;
        }
    }
    // The abbreviation without its padding completes the column name: position 2 gives "C " and so
    // GasC, position 8 gives GasCF. Class lookup is off, so the player ID of 0 is not used.
    std::string abbrev = getPositionAbbrev(position, false, 0);
    while (!abbrev.empty() && abbrev.back() == ' ') abbrev.pop_back();
    const std::string text = db::textOrEmpty(rs.get("Gas" + abbrev));
    // The fraction is cut towards zero, not rounded.
    return static_cast<std::int32_t>(std::trunc(core::leadingNumber(text)));
}

std::string getLeagueStructureName(std::int32_t structure) {
    for (const auto& s : kLeagueStructures) {
        if (s.code == structure) return s.name;
    }
    return {};
}

std::string getDepthRankText(std::int32_t depth) {
    if (depth < 1 || depth > kMaxDepthRank) return {};
    return "#" + std::to_string(depth);
}

std::string getBattingOrderText(std::int32_t battingPosition) {
    switch (battingPosition) {
        case 1: return "Leadoff";
        case 2: return "2nd";
        case 3: return "3rd";
        default:
            // The range check keeps 0 and 10 from becoming "0th" and "10th".
            if (battingPosition >= 4 && battingPosition <= kMaxBattingPosition)
                return std::to_string(battingPosition) + "th";
            return {};
    }
}

}  // namespace corvane::records
