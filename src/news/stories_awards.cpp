// The end-of-season issue's stories: the champion and each league's awards.
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "news/story_support.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "season_end/awards.h"
#include "season_end/playoff_helper.h"

namespace corvane::news {

using corvane::Variant;

namespace {

// Each story function here tests this first, so with the process-wide flag set it returns before
// it queries or writes anything.
bool skipped() { return core::process().skipNewsPublication; }
std::int32_t seasonYear() { return core::worldInfo().getLong(core::winCurrentYear); }

std::string linkName(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false);
}

// Team 0 stands for no club and gives an empty name. The result is plain text, which the caller
// has to escape before it goes into HTML.
std::string currentTeamName(std::int32_t playerID) {
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    return team == 0 ? std::string() : records::team_getTeamNameByID(team);
}

// What a single-winner story tells about a player. The fields keep their empty or zero defaults
// when the player has no row. The two lines are finished HTML, with the club name escaped and the
// player linked, while lastName and age are plain field text.
struct PlayerFacts {
    std::string lastName;
    std::string age;
    std::int32_t primaryPos = 0;
    std::string pitchingLine;
    std::string battingLine;
};

PlayerFacts factsOf(std::int32_t playerID) {
    PlayerFacts f;
    auto rs = core::openAssocRecordset(
        "SELECT LastName, Age, PrimaryPos, Wins, Losses, P_ERA, B_AVG, B_HR, rbi FROM Player WHERE PlayerID = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(playerID)});
    if (!rs->IsEOF()) {
        f.lastName = fieldText(rs->getValue(0));
        f.age = fieldText(rs->getValue(1));
        f.primaryPos = rs->getValue(2).toLongOrZero();
        const std::string lead = records::escapeHtml(currentTeamName(playerID)) + "'s " + linkName(playerID);
        // With 18 wins, 7 losses and an ERA of 2.914, the text after the link reads: was 18-7 with
        // a 2.91 ERA.
        f.pitchingLine = lead + " was " + fieldText(rs->getValue(3)) + "-" + fieldText(rs->getValue(4)) + " with a " +
                         records::formatFixed(fieldDouble(rs->getValue(5)), 2) + " ERA.";
        f.battingLine = lead + " hit " + records::formatFixed(fieldDouble(rs->getValue(6)), 3, false) + " with " +
                        fieldText(rs->getValue(7)) + " HR and " + fieldText(rs->getValue(8)) + " RBI.";
    }
    rs->Close();
    return f;
}

enum class Single { CyYoung, MVP, RookieBatter, RookiePitcher };

// Writes the story of one award's winner in a league. The checks come before the StoryRow, so a
// season without a winner returns with no row begun. After that the kind picks the wording, the
// stat line and the picture.
void singleWinner(CKVSNGenerator& generator, Single kind, std::int32_t league) {
    if (skipped()) return;
    // A new Single value would end up at 26 as well, unless it gets a case of its own here.
    const std::int32_t award = kind == Single::CyYoung        ? 1
                               : kind == Single::MVP          ? 2
                               : kind == Single::RookieBatter ? 25
                                                              : 26;
    const std::int32_t year = seasonYear();
    season::CAwardsCalc awards;
    if (!awards.hasAwardWinner(award, year, league)) return;
    const auto winners = awards.getAwardWinners(award, year, league);
    // The player id sits at position 1. Further winners, which awardCategoryRows reads at 3, 5 and
    // so on, are not named here, so a tie shows its first player only.
    if (winners.size() < 3) return;
    const std::int32_t winner = winners[1];
    const PlayerFacts f = factsOf(winner);
    const std::string leagueName = records::getLeagueName(league);
    const std::string awardName = awards.getAwardName(award);
    const std::string y = std::to_string(year);
    std::string header, opening, stats;
    // The pitching awards take the win-loss line and the others the batting line. The rookie
    // titles are fixed text, so awardName is used just by the first two cases.
    switch (kind) {
    case Single::CyYoung:
        header = f.lastName + " wins the " + leagueName + " " + awardName + "!";
        opening = "The votes are in - " + linkName(winner) + " wins the " + y + " " + awardName + "!";
        stats = f.pitchingLine;
        break;
    case Single::MVP:
        header = f.lastName + " named " + leagueName + " " + y + " " + awardName;
        opening = linkName(winner) + " was named " + awardName + " today by association officials.";
        stats = f.battingLine;
        break;
    case Single::RookieBatter:
        header = f.lastName + " named " + leagueName + " " + y + " Best Rookie Player";
        opening = f.age + " year old " + records::getPositionAbbrev(f.primaryPos, false, winner) + " " +
                  linkName(winner) + " was named Best Rookie Player today by association officials.";
        stats = f.battingLine;
        break;
    case Single::RookiePitcher:
        header = f.lastName + " named " + leagueName + " " + y + " Best Rookie Pitcher";
        opening = f.age + " year old " + linkName(winner) + " was named Best Rookie Pitcher today by association "
                                                           "officials.";
        stats = f.pitchingLine;
        break;
    }
    StoryRow row(generator, header);
    row.save(CKVSNGenerator::newsBiteDiv(opening) +
             CKVSNGenerator::fixedHeightPictureDiv(
                 CKVSNGenerator::pictureURL(kind == Single::CyYoung ? "cy.svg" : "mvp.svg"), "bottom right", "169px") +
             "<BR>" + stats + "</DIV>");
}

// Lists a run of position awards, one line each. The row is saved even if none of them has a
// winner yet, so the awards have to be decided before the call.
void awardList(CKVSNGenerator& generator, std::int32_t league, bool gold) {
    if (skipped()) return;
    const std::int32_t year = seasonYear();
    StoryRow row(generator, records::getLeagueName(league) + " " + std::to_string(year) +
                                (gold ? " Gold Glove Winners" : " Corvane Slugger Winners"));
    const std::string lead =
        gold ? "The annual gold glove award has been handed out to the following players:"
             : "The Corvane Slugger Award, is handed out annually to the best slugger at each position in the league.";
    std::string html =
        CKVSNGenerator::newsBiteDiv(lead) +
        CKVSNGenerator::fixedHeightPictureDiv(CKVSNGenerator::pictureURL("mvp.svg"), "bottom right", "169px") + "<BR>";
    season::CAwardsCalc awards;
    // Both ends are included: 33 to 41 gives nine gold glove awards and 43 to 52 gives ten slugger
    // awards. Id 42 belongs to neither list.
    for (std::int32_t id = gold ? 33 : 43; id <= (gold ? 41 : 52); ++id) {
        auto rs = core::openAssocRecordset(
            "SELECT PlayerID FROM Awards WHERE AwardID = ? AND LeagueID = ? AND YearNumber = ?", dao::dbOpenSnapshot,
            dao::dbForwardOnly, {Variant(id), Variant(league), Variant(year)});
        if (!rs->IsEOF()) html += linkName(rs->getValue(0).toLongOrZero()) + " " + awards.getAwardName(id) + "<BR>";
        rs->Close();
    }
    row.save(html + "</DIV>");
}

// The team row is read and closed before the StoryRow is made, so a champion id without a team row
// leaves no story begun.
void worldChamps(CKVSNGenerator& generator) {
    if (skipped()) return;
    season::CPlayoffHelper playoffs;
    const std::int32_t champion = playoffs.getChampionTeamID();
    // No champion, no salute.
    if (champion == 0) return;
    auto team = core::openAssocRecordset("SELECT TeamName, NickName, Wins, Losses FROM Team WHERE TeamID = ?",
                                               dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(champion)});
    if (team->IsEOF()) {
        team->Close();
        return;
    }
    const std::string name = fieldText(team->getValue(0));
    const std::string nickname = fieldText(team->getValue(1));
    const std::string record = fieldText(team->getValue(2)) + "-" + fieldText(team->getValue(3));
    team->Close();
    auto& world = core::worldInfo();
    StoryRow row(generator, "KVSN Salutes The World Champion " + name + " " + nickname + "!");
    const std::string nameHtml = records::escapeHtml(name);
    std::string html =
        CKVSNGenerator::newsBiteDiv(nameHtml + " captures the " + std::to_string(seasonYear()) +
                                    " World Championship of " +
                                    records::escapeHtml(world.WorldInfoData(core::winWorldName).toText()) + ".") +
        CKVSNGenerator::fixedHeightPictureDiv(CKVSNGenerator::pictureURL("trophy.svg"), "bottom center", "179px") +
        "<BR>" + "Congratulations to " + nameHtml + " who went " + record + " in the regular season, ";
    // A first playoff game id of 0 means that no playoffs were held, so the text credits the
    // division standing instead of a series record.
    if (playoffs.getFirstPlayoffGameID() != 0) {
        html += " and " + playoffs.getPlayoffSeriesRecord(champion) + " in the post season.";
    } else {
        html += "ending up at the top of the division.";
    }
    auto titles = core::openAssocRecordset(
        "SELECT COUNT(*) FROM SeasonResults WHERE TeamID = ? AND WorldChamp <> 0", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {Variant(champion)});
    // The title being saluted is added to the stored ones: two stored titles make this number 3.
    // That holds as long as this season's own title is not yet in SeasonResults. COUNT gives one
    // row even when nothing matches, so no end check is needed.
    const std::int32_t count = titles->getValue(0).toLongOrZero() + 1;
    titles->Close();
    row.save(html + "  That is world championship number " + std::to_string(count) + " for the " + records::escapeHtml(nickname) + "." +
             "</DIV>");
}

// The table covers award ids 4 to 24. Ids 1, 2, 25 and 26 have stories of their own through
// singleWinner and stay out of it.
void leaders(CKVSNGenerator& generator, std::int32_t league) {
    if (skipped()) return;
    StoryRow row(generator, "Top Performers - " + records::getLeagueName(league));
    row.save(CKVSNGenerator::newsBiteDiv(
                 "Let's take a look at the players that led the association in key statistical categories.") +
             "<BR>" + CKVSNGenerator::storyTableStart(CKVSNGenerator::pictureURL("kvsnstats.svg"), "top center", "99%") +
             storyHeaderRow("<TD>Category</TD><TD>Player(s)</TD>") + awardCategoryRows(seasonYear(), league, 4, 24) +
             "</TABLE>");
}

// A story called without a league covers league 1.
std::int32_t leagueOf(const Variant& v) { return v.isEmpty() || v.isNull() ? 1 : v.toLongOrZero(); }

}  // namespace

// Goes through the ids in order, both ends included, and gives no row to a category without
// winners. It takes any year and does not test the skip flag, so pastHeroes can use it for an old
// season.
std::string awardCategoryRows(std::int32_t year, std::int32_t league, std::int32_t firstAward, std::int32_t lastAward) {
    season::CAwardsCalc awards;
    std::string rows;
    for (std::int32_t id = firstAward; id <= lastAward; ++id) {
        const auto winners = awards.getAwardWinners(id, year, league);
        std::string names;
        // Player ids stand at the odd positions. A list of five entries has ids at 1 and 3 and
        // gives two names joined by a comma, three entries give one name, and an empty list gives
        // none.
        for (std::size_t i = 1; i < winners.size(); i += 2) {
            if (!names.empty()) names += ", ";
            names += linkName(winners[i]);
        }
        if (names.empty()) continue;
        rows += "<TR><TD style='color:black' align=right valign=top><B>" + awards.getAwardName(id) + ":</B></TD><TD>" +
                names + " (" + fieldText(awards.getVoteText(id, year, league, 0)) + ")</TD></TR>";
    }
    return rows;
}

// The strings are the names by which callStory finds the stories, so a name changed here must
// change at its callers too. The league stories read their league from the argument through
// leagueOf; the champion story ignores it.
void registerAwardStories() {
    CKVSNGenerator::registerStory("doWorldChamps", [](CKVSNGenerator& g, const Variant&) { worldChamps(g); });
    CKVSNGenerator::registerStory("doCYYoung", [](CKVSNGenerator& g, const Variant& v) {
        // An error ends the story silently: the issue goes on without it.
        try {
            singleWinner(g, Single::CyYoung, leagueOf(v));
        } catch (const std::exception&) {
        }
    });
    CKVSNGenerator::registerStory("doMVP", [](CKVSNGenerator& g, const Variant& v) {
        try {
            singleWinner(g, Single::MVP, leagueOf(v));
        } catch (const std::exception&) {
        }
    });
    CKVSNGenerator::registerStory("doRoyB",
                                  [](CKVSNGenerator& g, const Variant& v) { singleWinner(g, Single::RookieBatter, leagueOf(v)); });
    CKVSNGenerator::registerStory("doRoyP",
                                  [](CKVSNGenerator& g, const Variant& v) { singleWinner(g, Single::RookiePitcher, leagueOf(v)); });
    CKVSNGenerator::registerStory("doGold", [](CKVSNGenerator& g, const Variant& v) { awardList(g, leagueOf(v), true); });
    CKVSNGenerator::registerStory("doCorvaneSluggers",
                                  [](CKVSNGenerator& g, const Variant& v) { awardList(g, leagueOf(v), false); });
    CKVSNGenerator::registerStory("doLeaders", [](CKVSNGenerator& g, const Variant& v) { leaders(g, leagueOf(v)); });
}

}  // namespace corvane::news
