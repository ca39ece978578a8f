// The sabermetric corner and the statistical leader stories: ranked tables
// of players by one figure.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "news/story_support.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"

namespace corvane::news {

using corvane::Variant;

namespace {

// One line of a table before it gets its number: value decides the order, text is what the reader
// sees. Keeping them apart means the ranking never depends on how a figure is formatted.
struct Ranked {
    std::int32_t playerID = 0;
    double value = 0.0;
    std::string text;
};

// Ordered on the value alone; equal values keep the order they came in.
void rank(std::vector<Ranked>& rows, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [descending](const Ranked& a, const Ranked& b) {
        return descending ? a.value > b.value : a.value < b.value;
    });
}

// A team ID of 0 means the player has no team; it gives empty text and the name lookup isn't made.
std::string currentTeamName(std::int32_t playerID) {
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    return team == 0 ? std::string() : records::team_getTeamNameByID(team);
}

double num(const Variant& v) { return fieldDouble(v); }

// The qualified batters (3.1 plate appearances a team game) or pitchers (an
// inning a team game) of the current season.
std::shared_ptr<dao::Recordset> qualifiedPlayers(bool pitchers) {
    // After 100 games a batter needs 310 plate appearances and a pitcher 300 outs. At zero games
    // both minimums are 0, and it is the tests for G and OutsPitched above zero that still keep
    // out players who haven't played. The caller must close the recordset.
    const std::int32_t g = seasonGamesPlayed();
    if (pitchers) {
        return core::openAssocRecordset(
            "SELECT * FROM Player WHERE (PrimaryPos = 1) AND (OutsPitched > 0) AND ((OutsPitched / 3.0) >= ?)",
            dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(g)});
    }
    return core::openAssocRecordset("SELECT * FROM Player WHERE (G > 0) AND (B_PA >= ?)", dao::dbOpenSnapshot,
                                          dao::dbForwardOnly, {Variant(g * 3.1)});
}

// One story of the sabermetric corner: its texts, its pool of players and its rule for ranking
// them. writeSaberStory does the work common to them, so another story of this kind needs just
// another entry in saberStories. The texts are held as bare pointers and must outlive the entry,
// which string literals do.
struct SaberStory {
    const char* name;
    const char* title;
    const char* column;
    bool pitchers;
    const char* intro;
    bool descending;
    // Lets the table run past ten rows for as long as the value equals the one before it.
    bool tiesExtend;
    bool alignRight;
    // The value and its text; false: the player is left out.
    std::function<bool(dao::Recordset& p, double& value, std::string& text)> value;
    // May be null, in which case the story needs no more than one qualified player to go ahead.
    std::function<bool()> precondition;
};

// Goes through the qualified players once, keeps those the story's value function accepts, ranks
// them and prints the top ten. The precondition and the test for an empty set come before the
// StoryRow is made, so in either case nothing is saved.
void writeSaberStory(CKVSNGenerator& generator, const SaberStory& story) {
    if (story.precondition && !story.precondition()) return;
    auto set = qualifiedPlayers(story.pitchers);
    if (set->IsEOF()) {
        set->Close();
        return;
    }
    StoryRow row(generator, story.title);
    std::vector<Ranked> rows;
    for (; !set->IsEOF(); set->MoveNext()) {
        Ranked r;
        r.playerID = set->get("PlayerID").toLongOrZero();
        if (story.value(*set, r.value, r.text)) rows.push_back(std::move(r));
    }
    set->Close();
    rank(rows, story.descending);
    std::string html = rankedTableHead(story.intro, story.column);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Index 10 is the eleventh row, so rows[i - 1] exists whenever it is read. With
        // tiesExtend, if places 9 to 12 have 18 quality starts and place 13 has 17, twelve rows
        // are printed. The comparison is exact, which suits counts and figures that are already
        // rounded. Tied players still get consecutive rank numbers.
        if (i >= 10 && !(story.tiesExtend && rows[i].value == rows[i - 1].value)) break;
        html += rankedTableRow(static_cast<std::int32_t>(i + 1), rows[i].playerID, currentTeamName(rows[i].playerID),
                               rows[i].text, story.alignRight);
    }
    row.save(html + "</TABLE>");
}

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 becomes 2 and 3.5 becomes 4.
std::int64_t roundHalfEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

// Built on the first call and kept until the program ends. registerRankedStories holds on to
// pointers into this vector, so it must stay one static object returned by reference; a copy, or
// an entry added later, would leave those pointers dangling.
const std::vector<SaberStory>& saberStories() {
    static const std::vector<SaberStory> stories = {
        {"doLylesRC27", "Lyle Brandt' Sabermetric Corner (RC/27)", "RC/27", false,
         "Being one of KVSN's resident \"saber-heads\", Lyle likes numbers.  He likes them a lot... One of his favorite "
         "measures of an offensive players' production is <B>Runs Created/27</B> (Also known as RC/27).  This stat "
         "measures how many runs per game a team made up of nine of the same player would score.  Here are Lyle's top "
         "10 RC/27 players (using his secret adjusted formula)",
         true, false, false,
         [](dao::Recordset& p, double& value, std::string& text) {
             const double h = num(p.get("B_Hits")), bb = num(p.get("B_BB")), ab = num(p.get("B_AB"));
             const double tb = num(p.get("B_TB")), k = num(p.get("B_K")), sac = num(p.get("sac"));
             const double sb = num(p.get("SB")), cs = num(p.get("CS"));
             // The three rounded figures serve just to leave players out; the value is worked out
             // from the unrounded ones. A batter whose whole record is two walks has 0.48 for b,
             // which rounds to 0, so he is dropped.
             const auto a = roundHalfEven(h + bb - cs);
             const auto b = roundHalfEven(((0.24 * bb + 0.62 * sb) + 0.5 * sac) + tb - 0.03 * k);
             const auto c = roundHalfEven(ab + bb + sac);
             if (a == 0 || b == 0 || c == 0 || ab + bb == 0) return false;
             // With 150 hits, 50 walks, 500 at bats, 250 total bases, 5 sacrifices and 5 times
             // caught stealing, scaled is 13.5 * (200 * 250 / 550), about 1227.27, and outs is 500
             // - 160 = 340, which gives 3.61. The check above keeps the divisor ab + bb from being
             // zero, the one below does the same for outs.
             const double scaled = 13.5 * (((h + bb) * tb) / (ab + bb));
             const double outs = ab - (h + sac + cs);
             if (!(scaled > 0 && outs > 0)) return false;
             value = scaled / outs;
             text = records::formatFixed(value, 2, true, true);
             return true;
         },
         [] { return seasonGamesPlayed() != 0; }},
        {"doLylesLinearWeights", "Lyle Brandt' Sabermetric Corner (Linear Weights Ratio)", "Linear Weight Ratio",
         false,
         "Yet another way to measure offensive performance  Don't we have enough already?.  Lyle's Linear Weights "
         "Ratio...(He won't divulge the exact secret formula, we asked.)  We do know that it is a measure of how much "
         "a batter's results contribute to run production.",
         true, false, false,
         [](dao::Recordset& p, double& value, std::string& text) {
             // Both halves of the ratio are rounded to four places before they are tested and
             // divided. For 100 hits, 20 doubles, 10 home runs, 40 walks, 5 steals, 5 times caught
             // and 400 at bats, top is 190 and bottom is 305, so the player shows 0.623. The test
             // below leaves out a player for whom either half isn't above zero.
             auto fixed4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
             const double h = num(p.get("B_Hits"));
             const double top = fixed4(h + 1.6 * num(p.get("B_2b")) + 2.2 * num(p.get("B_3b")) +
                                       3 * num(p.get("B_HR")) + 0.7 * num(p.get("B_BB")) + 0.4 * num(p.get("SB")) -
                                       0.4 * num(p.get("CS")));
             const double bottom = fixed4(num(p.get("B_AB")) - h + num(p.get("sac")) + num(p.get("CS")));
             if (!(top > 0 && bottom > 0)) return false;
             value = top / bottom;
             text = records::formatFixed(value, 3, true, true);
             return true;
         },
         nullptr},
        {"doLylesISOPower", "Lyle Brandt' Sabermetric Corner (Isolated Power)", "Isolated Power", false,
         "Lyle breaks down the leagues 10 best <B>Isolated Power guys</B>", true, false, true,
         [](dao::Recordset& p, double& value, std::string& text) {
             // Slugging less average leaves the extra bases alone: .520 and .280 give .240. No
             // player is left out here, so a batter with only singles ranks with zero.
             value = num(p.get("B_SLUG")) - num(p.get("B_AVG"));
             text = records::formatFixed(value, 3, false);
             return true;
         },
         nullptr},
        {"doLylesQS", "Lyle Brandt' Sabermetric Corner (Quality Starts)", "Quality Starts", true,
         "Lyle gives us a peek at the leaders in <B>Quality Starts</B>", true, true, true,
         [](dao::Recordset& p, double& value, std::string& text) {
             // Ranked on the count alone, with the starts merely shown beside it: 18/30 and 18/25
             // are a tie. The cast to a whole number keeps decimals out of the text.
             value = num(p.get("P_QualityStarts"));
             text = fieldText(Variant(static_cast<std::int32_t>(value))) + "/" + fieldText(p.get("GS"));
             return true;
         },
         [] { return seasonGamesPlayed() >= 20; }},
        {"doLylesPowerSpeedNumber", "Lyle Brandt' Sabermetric Corner (Power/Speed Number)", "Power/Speed Number",
         false,
         "Lyle uses the strange <B>Power/Speed</B> sabermetric measure to call our attention to those players that "
         "have the rare ability to hits lots of dingers and swipe a lot of bases.",
         true, false, true,
         [](dao::Recordset& p, double& value, std::string& text) {
             const double hr = num(p.get("B_HR")), sb = num(p.get("SB"));
             // Both figures must be above zero, which also keeps the divisor from being zero. The
             // result is their harmonic mean, so it favours balance: 30 homers and 20 steals give
             // 24.00, while 45 and 5 give 9.00.
             if (!(hr > 0 && sb > 0)) return false;
             value = (2 * (hr * sb)) / (hr + sb);
             text = records::formatFixed(value, 2, true, true);
             return true;
         },
         nullptr},
        {"doLylesWHIP", "Lyle Brandt' Sabermetric Corner (WHIP)", "WHIP", true,
         "<B>WHIP</B> is a popular stat that demonstrates a pitcher's ability to keep opposing runners off the base "
         "paths",
         false, true, true,
         [](dao::Recordset& p, double& value, std::string& text) {
             // 40 walks and 120 hits in 400 outs are 160 over 133.33 innings, or 1.20. The
             // division needs no check of its own, since qualifiedPlayers admits pitchers only
             // with OutsPitched above zero.
             const double on = num(p.get("P_BB")) + num(p.get("P_Hits"));
             if (!(on > 0)) return false;
             // Ranked on the two-place figure, so ties are the ties shown.
             value = std::round(on / (num(p.get("OutsPitched")) / 3.0) * 100.0) / 100.0;
             text = records::formatFixed(value, 2, true, true);
             return true;
         },
         nullptr},
    };
    return stories;
}

// ----------------------------------------------------------------- leaders

struct Category {
    // Goes into the SQL text as it stands, so it has to be a column of Player and, for the time
    // machine, of PlayerAccum too.
    const char* column;
    const char* display;
    // False where the lowest figure leads. It also turns off the filter for values above zero, so
    // an ERA of 0.00 can top its board.
    bool descending;
    // Asks for the playing-time minimum, without which a single good inning could lead a rate
    // category.
    bool qualified;
};

const std::vector<Category>& pitchingCategories() {
    static const std::vector<Category> c = {
        {"Wins", "Wins", true, false},
        {"Losses", "Losses", true, false},
        {"CG", "Complete Games", true, false},
        {"SHO", "Shutouts", true, false},
        {"OutsPitched", "Innings Pitched", true, false},
        {"P_ERA", "ERA", false, true},
        {"Saves", "Saves", true, false},
        {"Holds", "Holds", true, false},
        {"P_K", "Strikeouts", true, false},
        {"P_BB", "Walks", true, false},
        {"BlownSaves", "Blown Saves", true, false},
        {"P_BF", "Batters Faced", true, false},
        {"P_Avg_Against", "Batting Avg Against", false, true},
        {"P_Hits", "Hits Allowed", true, false},
        {"P_HR", "Fewest Home Runs Allowed", false, true},
        {"P_RunSupport", "Run Support", true, false},
        {"P_NumPitches", "Total Pitches Thrown", true, true},
        {"P_Appearances", "Appearances", true, false},
        {"Age", "Age", true, false},
        {"Yrs", "Years of Service", true, false},
        {"ContractSalary", "Salary", true, false},
    };
    return c;
}

const std::vector<Category>& battingCategories() {
    static const std::vector<Category> c = {
        {"RBI", "RBI", true, false},
        {"SB", "Stolen Bases", true, false},
        {"CS", "Caught Stealing", true, false},
        {"SAC", "Sacrifices", true, false},
        {"R", "Runs Scored", true, false},
        {"B_AB", "At Bats", true, true},
        {"B_Hits", "Hits", true, false},
        {"B_BB", "Walks", true, false},
        {"B_K", "Strikeouts", true, false},
        {"B_Avg", "Batting Avg.", true, true},
        {"B_Slug", "Slugging Pct", true, true},
        {"B_OPS", "OPS", true, true},
        {"B_OBP", "On Base Pct.", true, true},
        {"B_TB", "Total Bases", true, false},
        {"B_2b", "Doubles", true, false},
        {"B_3b", "Triples", true, false},
        {"B_HR", "Home Runs", true, false},
        {"Age", "Age", true, false},
        {"Yrs", "Years of Service", true, false},
        {"ContractSalary", "Salary", true, false},
    };
    return c;
}

// Compares without regard to case, so the spelling of a column in the tables needn't match the
// lists below. The cast to unsigned char matters because tolower is undefined for negative values.
bool sameName(const std::string& a, const char* b) {
    std::string x = a, y = b;
    for (auto& ch : x) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (auto& ch : y) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return x == y;
}

// For OutsPitched the value must already be in innings, which statLeaders sees to before calling.
// A column not named here counts as a whole number, so a new rate category needs an entry or it
// loses its decimals.
std::string leaderValueText(const std::string& column, double value) {
    if (sameName(column, "OutsPitched")) return records::formatFixed(value, 1, true, true);
    if (sameName(column, "P_ERA")) return records::formatFixed(value, 2, true, true);
    for (const char* rate : {"P_Avg_Against", "B_Avg", "B_Slug", "B_OPS", "B_OBP"})
        if (sameName(column, rate)) return records::formatFixed(value, 3, false, true);
    return records::formatFixed(value, 0, false, true);
}

// Chooses the wry heading. The list covers pitching and batting columns together. P_HR is not in
// it, since that board ranks the fewest home runs allowed.
bool embarrassing(const std::string& column) {
    for (const char* c : {"Losses", "P_BB", "BlownSaves", "P_Hits", "CS", "B_K"})
        if (sameName(column, c)) return true;
    return false;
}

// Draws a category and a table length at random, builds one query for them and prints the board.
// The time machine reads PlayerAccum for a random past year instead of the current figures in
// Player.
void statLeaders(CKVSNGenerator& generator, bool pitching, bool timeMachine) {
    auto& world = core::worldInfo();
    auto& random = core::randomSource();
    const std::int32_t currentYear = world.getLong(core::winCurrentYear);
    const std::int32_t startYear = world.getLong(core::winStartYear);
    std::int32_t year = 0;
    std::string source = "Player";
    std::string yearCondition;
    std::vector<Variant> params;
    if (timeMachine) {
        // Guards the draw below: in the first year the range would run from startYear to startYear
        // - 1.
        if (currentYear <= startYear) return;
        year = random.randomInt(startYear, currentYear - 1);
        source = "PlayerAccum";
    }
    const auto& categories = pitching ? pitchingCategories() : battingCategories();
    CORVANE_ASSERT(!categories.empty(), "no category of leaders to draw from");
    const Category& cat = categories[static_cast<std::size_t>(
        random.randomInt(0, static_cast<std::int32_t>(categories.size()) - 1))];
    // Gives a board of 10, 15 or 20 players.
    const std::int32_t n = 5 * random.randomInt(1, 3) + 5;
    const std::string column = cat.column;
    // Boards ranked from the highest leave out zeroes, so a rare feat such as a shutout gives a
    // shorter table rather than one padded with players who have none.
    const std::string positive = cat.descending ? " AND (" + column + " > 0)" : std::string();
    std::string filter;
    if (pitching) {
        if (cat.qualified) {
            filter = " WHERE (PrimaryPos = 1) AND (OutsPitched > 0) AND ((OutsPitched / 3.0) >= ?)" + positive;
            // A past season is measured by its full schedule, the current one by the games played
            // so far. With 162 games a season, the time machine asks 162 innings of a pitcher and
            // 502.2 plate appearances of a batter.
            params.push_back(Variant(timeMachine ? world.getLong(core::winNumGamesPerSeason) : seasonGamesPlayed()));
        } else {
            filter = " WHERE (OutsPitched > 0) " + positive;
        }
    } else {
        if (cat.qualified) {
            filter = " WHERE (G > 0) AND (B_PA >= ?)" + positive;
            params.push_back(
                Variant(3.1 * (timeMachine ? world.getLong(core::winNumGamesPerSeason) : seasonGamesPlayed())));
        } else {
            filter = " WHERE (B_AB > 0) " + positive;
        }
    }
    if (timeMachine) {
        yearCondition = " AND (YearNumber = ?)";
        // PlayerAccum counts seasons from 1: with a start year of 2000, the year 2003 is season 4.
        params.push_back(Variant(year + 1 - startYear));
    }
    // Parameters are bound by position, so they must be pushed in the order of the question marks:
    // playing-time minimum, season, row limit. The column name is joined into the text because a
    // placeholder can't stand for one. Pitchers are kept off the batting boards, while an
    // unqualified pitching board takes anyone who has recorded an out.
    auto rs = core::openAssocRecordset(
        "SELECT " + column + ", PlayerID FROM " + source + filter + yearCondition +
            (pitching ? std::string() : std::string(" AND (PrimaryPos <> 1)")) + " ORDER BY " + column +
            (cat.descending ? " DESC" : " ASC") + " LIMIT ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, [&] {
            auto p = params;
            p.push_back(Variant(n));
            return p;
        }());
    std::vector<Ranked> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Ranked r;
        r.playerID = rs->getValue(1).toLongOrZero();
        r.value = num(rs->getValue(0));
        // The query filters and sorts on raw outs; the change to innings has to come before the
        // text is made from the value.
        if (sameName(column, "OutsPitched")) r.value = records::outsToInnings(static_cast<std::int32_t>(r.value));
        r.text = leaderValueText(column, r.value);
        rows.push_back(std::move(r));
    }
    rs->Close();
    if (rows.empty()) return;
    std::string header = std::string(cat.display) +
                         (embarrassing(column) ? " Leaders (ahem...not a great category to lead!)"
                                               : pitching ? " Leaders (Pitchers)" : " Leaders (Batters)");
    if (timeMachine) {
        header = (pitching ? "Time Machine <B>(" + std::to_string(year) + ")</B> "
                           : "Time Machine (<B>" + std::to_string(year) + "</B>) ") +
                 header;
    }
    StoryRow row(generator, header);
    rank(rows, cat.descending);
    std::string html = rankedTableHead(std::string(pitching ? "KVSN Pitcher Leaderboard - <B>"
                                                            : "KVSN Batter Leaderboard - <B>") +
                                           cat.display + "</B>.",
                                       cat.display);
    for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(n); ++i) {
        std::string team;
        if (timeMachine) {
            // Looks up the team the player had in that year, by calendar year and not season
            // number, as currentTeamName would give today's team. Without a row, or with team 0,
            // the name stays blank.
            auto h = core::openAssocRecordset(
                "SELECT TeamID FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ?", dao::dbOpenSnapshot,
                dao::dbForwardOnly, {Variant(rows[i].playerID), Variant(year)});
            if (!h->IsEOF() && h->getValue(0).toLongOrZero() != 0)
                team = records::team_getTeamNameByID(h->getValue(0).toLongOrZero());
            h->Close();
        } else {
            team = currentTeamName(rows[i].playerID);
        }
        html += rankedTableRow(static_cast<std::int32_t>(i + 1), rows[i].playerID, team, rows[i].text, true);
    }
    row.save(html + "</TABLE>");
}

// A missing or null argument means false, so the leader stories cover the current season unless
// told otherwise. Both cases are tested before toBool is reached.
bool argumentTrue(const Variant& v) { return !v.isEmpty() && !v.isNull() && v.toBool(); }

}  // namespace

// Team 1's games stand for the whole league's, so the playing-time minimums are the same for each
// player whatever his own team has played.
std::int32_t seasonGamesPlayed() { return records::getTeamGamesPlayed(1); }

// Leaves the table open; the caller adds the rows and the closing tag. Both arguments are inserted
// as HTML, which lets the intros carry bold text, so plain text must be escaped beforehand.
std::string rankedTableHead(const std::string& introHtml, const std::string& columnTitle) {
    return CKVSNGenerator::newsBiteDiv(introHtml) + "<BR>" +
           CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("saber.svg"), "top left", "99%") +
           storyHeaderRow("<TD>Rank</TD><TD>Player</TD><TD>" + columnTitle + "</TD>");
}

// teamName is escaped here and should come in as plain text, or its entities would be escaped
// twice. value goes in unescaped.
std::string rankedTableRow(std::int32_t rank, std::int32_t playerID, const std::string& teamName,
                           const std::string& value, bool alignRight) {
    return "<TR><TD>" + std::to_string(rank) + ".</TD><TD>" +
           records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false) +
           ",&nbsp<SPAN style='font-size:9pt;color:black'>" + records::escapeHtml(teamName) +
           (alignRight ? "</SPAN></TD><TD align=right>" : "</SPAN></TD><TD>") + value + "</TD></TR>";
}

void registerRankedStories() {
    for (const SaberStory& story : saberStories()) {
        // The registered function is called long after this loop, so it captures a pointer to the
        // static entry rather than anything local to the loop.
        const SaberStory* s = &story;
        CKVSNGenerator::registerStory(story.name,
                                      [s](CKVSNGenerator& generator, const Variant&) { writeSaberStory(generator, *s); });
    }
    CKVSNGenerator::registerStory("pitchingStatLeaders", [](CKVSNGenerator& generator, const Variant& argument) {
        statLeaders(generator, true, argumentTrue(argument));
    });
    CKVSNGenerator::registerStory("battingStatLeaders", [](CKVSNGenerator& generator, const Variant& argument) {
        statLeaders(generator, false, argumentTrue(argument));
    });
}

}  // namespace corvane::news
