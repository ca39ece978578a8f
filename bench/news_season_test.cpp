// The news network through a short season of a new association with a
// user's club: the pre-season issue on the first game day, regular issues on
// their cycle, no second issue for a date asked again, the champion's
// end-of-season issue, the rollover keeping only the archive; and the facts
// of each story family against queries of its own on the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/questions.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "news/kvsn_generator.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "season/league_calendar.h"
#include "season/schedule_lookups.h"
#include "season_end/end_of_season.h"
#include "season_end/playoff_helper.h"
#include "season_rosters.h"
#include "sim/engine/engine.h"
#include "stats/player_accum_stats.h"

namespace corvane::bench {
namespace {

using corvane::Variant;
using news::CKVSNGenerator;

// Dereferenced afresh on each call, so the session must hold an open association before anything
// here runs a query.
dao::Database& db() { return *core::session().assocDb; }

// Copies the whole result and closes the recordset before it returns, so callers may change the
// same tables while they use the rows. The params fill the ? marks in order. No match gives an
// empty vector, so front() is fit only for queries sure to have a row.
std::vector<std::vector<Variant>> rows(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    std::vector<std::vector<Variant>> out;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::vector<Variant> row;
        for (int i = 0; i < rs->fieldCount(); ++i) row.push_back(rs->getValue(i));
        out.push_back(row);
    }
    rs->Close();
    return out;
}

// Relies on an aggregate without GROUP BY giving one row even when nothing matches, so that
// front().front() exists.
long long count(const std::string& sql) { return rows(sql).front().front().toLong(); }

// The player ids linked in a story body, in order.
std::vector<std::int32_t> linkedPlayers(const std::string& html) {
    // Repeats are kept: a player linked twice appears twice, which the injury and highlight checks
    // count on.
    std::vector<std::int32_t> ids;
    static const std::regex link("PlayerID=(\\d+)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
        ids.push_back(std::stoi((*it)[1]));
    return ids;
}

// One story written into an issue of its own, read back and undone.
struct Story {
    // Stays false when the call adds no story to the issue; header and detail are then empty.
    bool written = false;
    std::string header, detail;
};
template <typename Write>
Story writeStory(CKVSNGenerator& g, Write write) {
    // Nothing here commits the transaction, so the issue row and its story are gone once the
    // function returns. It is declared before all the work, so the story is read while it still
    // stands.
    dao::Transaction undo(db());
    // Gives the generator a current issue before write() runs; the query below finds the story by
    // that issue's id.
    g.addIssueRow(0);
    write();
    Story s;
    // Each row overwrites the one before it, which suits calls that write at most one story.
    for (const auto& r : rows("SELECT HeaderText, StoryDetail FROM KVSNStories WHERE KVSNID = ?",
                              {Variant(g.currentIssueID())})) {
        s.written = true;
        s.header = r[0].toText();
        s.detail = r[1].isNull() ? std::string() : r[1].toText();
    }
    return s;
}

// Needs a season under way: the questions ask for 30 at-bats or 10 innings in the last stretch of
// games. Each block works out the facts with its own SQL first, then has the generator write that
// story through writeStory and compares the two.
void checkFamilies(CKVSNGenerator& g) {
    std::int32_t g1 = 0, g2 = 0, b1 = 0, b2 = 0;
    // b1 and b2 bound the BoxID range of both the hitter and the pitcher block.
    season::getRecentGameRange(14, g1, g2, b1, b2);
    {
        SCOPED_TRACE("hot hitters");
        // The factor 1.0 makes the division a real one, so 12 hits in 40 at-bats give 0.3. ORDER
        // BY 2 sorts on that average.
        const auto ranked = rows(
            "SELECT d.PlayerID, 1.0 * Sum(d.Hits) / Sum(d.ab) FROM BoxHittingDetail d INNER JOIN BoxMaster m ON "
            "m.BoxID = d.BoxID WHERE m.BoxID BETWEEN ? AND ? AND m.PlayLevel = 2 AND d.ab > 0 GROUP BY d.PlayerID "
            "HAVING Sum(d.ab) >= 30 ORDER BY 2 DESC",
            {Variant(b1), Variant(b2)});
        const Story s = writeStory(g, [&] { g.doWhosHotColdBatting(false); });
        ASSERT_TRUE(s.written);
        EXPECT_EQ(s.header, "Who's Hitting Hot?");
        const auto ids = linkedPlayers(s.detail);
        // The test fixes only bounds for the length of the list, at least one name and at most
        // ten; what is checked exactly is the figure at each place.
        ASSERT_GE(ids.size(), 1u);
        ASSERT_LE(ids.size(), 10u);
        // Equal averages may come in either order: the values are compared.
        std::map<std::int32_t, double> avg;
        // A listed player missing from the ranking reads as 0 through operator[], which cannot
        // equal a ranked average above 0.28. Two men at .350 in places 2 and 3 pass in either
        // order.
        for (const auto& r : ranked) avg[r[0].toLong()] = r[1].toDouble();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_DOUBLE_EQ(avg[ids[i]], ranked[i][1].toDouble());
            EXPECT_GT(ranked[i][1].toDouble(), 0.28);
            EXPECT_NE(s.detail.find(records::formatFixed(ranked[i][1].toDouble(), 3, false) + " ("),
                      std::string::npos);
        }
    }
    {
        SCOPED_TRACE("cold pitchers");
        // Innings are stored whole with the thirds apart: iP 12 and IP_Fraction 1 make 12.333
        // innings, and 5 earned runs over them an ERA of about 3.65. The highest ERA comes first,
        // since this is the cold list.
        const auto ranked = rows(
            "SELECT d.PlayerID, Sum(d.ER) * 9.0 / (Sum(d.iP) + Sum(d.IP_Fraction) / 3.0) FROM BoxPitchingDetail d "
            "INNER JOIN BoxMaster m ON m.BoxID = d.BoxID WHERE m.BoxID BETWEEN ? AND ? AND m.PlayLevel = 2 GROUP BY "
            "d.PlayerID HAVING Sum(d.iP) + Sum(d.IP_Fraction) / 3.0 >= 10 ORDER BY 2 DESC",
            {Variant(b1), Variant(b2)});
        // The flag turns the list round: true asks for the cold pitchers, as false asked for the
        // hot hitters above.
        const Story s = writeStory(g, [&] { g.doWhosHotColdPitching(true); });
        ASSERT_TRUE(s.written);
        const auto ids = linkedPlayers(s.detail);
        ASSERT_GE(ids.size(), 5u);
        std::map<std::int32_t, double> era;
        for (const auto& r : ranked) era[r[0].toLong()] = r[1].toDouble();
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_DOUBLE_EQ(era[ids[i]], ranked[i][1].toDouble());
    }
    {
        SCOPED_TRACE("injuries");
        const auto hurt = rows("SELECT PlayerID FROM Player WHERE InjurySeverity > 0 ORDER BY PlayerID");
        // ISO text sorts in date order, so the query can compare VariableDate with it as a string.
        const auto since = core::addDays(season::getCurrentDate(true), -14).toIso();
        const auto recent = rows("SELECT PlayerID FROM Transactions WHERE TransactionType = 16 AND VariableDate >= ? "
                                 "ORDER BY Sequence",
                                 {Variant(since)});
        const Story s = writeStory(g, [&] { g.doInjuries(); });
        ASSERT_TRUE(s.written);
        EXPECT_EQ(s.header, "Dr. Otto's Injury Report");
        // The story links the recent injury moves first, in ledger order, then everyone hurt now
        // by PlayerID. A man in both groups is expected twice.
        std::vector<std::int32_t> expected;
        for (const auto& r : recent) expected.push_back(r[0].toLong());
        for (const auto& r : hurt) expected.push_back(r[0].toLong());
        EXPECT_EQ(linkedPlayers(s.detail), expected);
        // Comparing two truth values checks both directions: the sentence stands when there was no
        // recent injury and is absent when there was one.
        EXPECT_EQ(recent.empty(), s.detail.find("haven't been any injuries of note") != std::string::npos);
    }
    {
        SCOPED_TRACE("prospects");
        // Club 1's games stand for the league's. At 30 games the bar is 3.1 * 30 = 93 plate
        // appearances.
        const std::int32_t games = records::getTeamGamesPlayed(1);
        const auto ranked = rows(
            "SELECT m.PlayerID, p.Age, p.PrimaryPos FROM (MinorStats m INNER JOIN TeamPlayer t ON t.PlayerID = "
            "m.PlayerID) INNER JOIN Player p ON p.PlayerID = m.PlayerID WHERE m.B_PA >= ? AND m.YearNumber = ? "
            "ORDER BY m.B_AVG DESC",
            {Variant(3.1 * games), Variant(core::worldInfo().getLong(core::winCurrentYear))});
        const Story s = writeStory(g, [&] { g.doMinorLeaguePhenomsHitter(); });
        ASSERT_EQ(s.written, !ranked.empty());
        const auto ids = linkedPlayers(s.detail);
        // The listed players are the eligible ones among the first 5 to 10 lines.
        bool matched = false;
        // How many lines the story looks at is not known here, so every length from 5 to 10 is
        // tried. With n = 5 and one of those five aged 28, the list to match has four names.
        for (std::size_t n = 5; n <= 10 && !matched; ++n) {
            std::vector<std::int32_t> eligible;
            // With fewer than n ranked players the loop stops at the last one instead of reading
            // past the end.
            for (std::size_t i = 0; i < std::min(n, ranked.size()); ++i) {
                if (ranked[i][1].toLong() < 27 && ranked[i][2].toLong() != 1) eligible.push_back(ranked[i][0].toLong());
            }
            matched = eligible == ids;
        }
        EXPECT_TRUE(matched);
    }
    {
        SCOPED_TRACE("highlights");
        std::int32_t w1 = 0, w2 = 0, c1 = 0, c2 = 0;
        // A week here, not the two weeks of the hot and cold lists.
        season::getRecentGameRange(7, w1, w2, c1, c2);
        // Counts box score lines, not players: a man with two such games counts twice, while five
        // hits with two home runs in one game count once. The story must link a player for each
        // line.
        const long long lines = count(
            "SELECT Count(*) FROM BoxHittingDetail d INNER JOIN BoxMaster m ON m.BoxID = d.BoxID WHERE m.BoxID >= " +
            std::to_string(c1) + " AND m.BoxID <= " + std::to_string(c2) +
            " AND m.PlayLevel = 2 AND (d.Hits >= 4 OR d.rbi >= 5 OR d.Hrs >= 2)");
        const Story s = writeStory(g, [&] { g.doPlayerHighLights(); });
        ASSERT_EQ(s.written, lines > 0);
        EXPECT_EQ(static_cast<long long>(linkedPlayers(s.detail).size()), lines);
        std::smatch m;
        const std::regex first("(hit|had) \\d+ (home runs|hits|RBI) in a ");
        EXPECT_TRUE(std::regex_search(s.detail, m, first));
    }
}

// Runs after the rosters are dealt and before any game, on ratings alone. writeStory undoes what
// it writes, so the first issue found later is still the season's own.
void checkPreSeasonFacts(CKVSNGenerator& g) {
    {
        SCOPED_TRACE("power rankings");
        // Hitting over lineup places, pitching over the staff, each team apart.
        std::map<std::int32_t, std::pair<double, double>> hit, pitch;
        // The join gives a row for each lineup place, so a batter who stands in two lineups weighs
        // twice in his club's mean.
        for (const auto& r : rows("SELECT t.TeamID, p.ContactRating, p.PowerRating FROM (TeamPlayer t INNER JOIN "
                                  "Player p ON p.PlayerID = t.PlayerID) INNER JOIN LineupPlayer l ON l.PlayerID = "
                                  "p.PlayerID WHERE p.PrimaryPos <> 1 AND p.PlayLevel = 2")) {
            // The pair holds the running sum and the count; operator[] starts a new club at 0 and
            // 0.
            auto& [sum, n] = hit[r[0].toLong()];
            // Contact 60 and power 40 give 39 + 14 = 53.
            sum += 0.65 * r[1].toDouble() + 0.35 * r[2].toDouble();
            n += 1;
        }
        // Pitchers count once each, without the lineup join.
        for (const auto& r : rows("SELECT t.TeamID, p.StuffRating, p.VelocityRating, p.ControlRating FROM TeamPlayer t "
                                  "INNER JOIN Player p ON p.PlayerID = t.PlayerID WHERE p.PrimaryPos = 1 AND "
                                  "p.PlayLevel = 2")) {
            auto& [sum, n] = pitch[r[0].toLong()];
            sum += 0.6 * r[1].toDouble() + 0.1 * r[2].toDouble() + 0.3 * r[3].toDouble();
            n += 1;
        }
        // The score is 0.4 of the hitting mean plus 0.6 of the pitching mean: 50 and 60 give 20 +
        // 36 = 56. A club with hitters needs at least one pitcher too, or its mean is 0 / 0.
        std::vector<std::pair<double, std::int32_t>> combined;
        for (const auto& [team, h] : hit)
            combined.push_back({0.4 * h.first / h.second + 0.6 * pitch[team].first / pitch[team].second, team});
        // Sorting through reverse iterators leaves the highest score first.
        std::sort(combined.rbegin(), combined.rend());
        const Story s = writeStory(g, [&] { g.writePreSeasonPowerRankings(); });
        ASSERT_TRUE(s.written);
        // Ranks and names are joined into one string, so a single comparison covers the order, the
        // numbering and the number of clubs.
        std::string expected;
        for (std::size_t i = 0; i < combined.size(); ++i)
            expected += std::to_string(i + 1) + ".&nbsp;" + records::escapeHtml(records::team_getTeamNameByID(combined[i].second)) + "|";
        std::string shown;
        static const std::regex cell("<TD>(\\d+\\.&nbsp;[^<]*)</TD>");
        for (auto it = std::sregex_iterator(s.detail.begin(), s.detail.end(), cell); it != std::sregex_iterator(); ++it)
            shown += (*it)[1].str() + "|";
        EXPECT_EQ(shown, expected);
    }
    {
        SCOPED_TRACE("players to watch");
        const auto ranked = rows("SELECT p.PlayerID, p.ContactRating * 0.6 + p.PowerRating * 0.4 FROM TeamPlayer t "
                                 "INNER JOIN Player p ON p.PlayerID = t.PlayerID WHERE p.PrimaryPos <> 1 AND "
                                 "p.PlayLevel = 2 ORDER BY 2 DESC");
        const Story s = writeStory(g, [&] { g.doPreSeasonHittersToWatch(); });
        ASSERT_TRUE(s.written);
        const auto ids = linkedPlayers(s.detail);
        ASSERT_GE(ids.size(), 5u);
        ASSERT_LE(ids.size(), 10u);
        // The number named in the text must be the number of players really listed.
        EXPECT_NE(s.detail.find("KVSN's " + std::to_string(ids.size()) + " hitters"), std::string::npos);
        // Ties may come in either order: the values, in order, are the top ones.
        std::map<std::int32_t, double> value;
        for (const auto& r : ranked) value[r[0].toLong()] = r[1].toDouble();
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_DOUBLE_EQ(value[ids[i]], ranked[i][1].toDouble());
    }
}

// The kinds as the checks below use them: 0 a regular issue, 1 the pre-season one, 3 the
// champion's, 4 a special report.
struct Issue {
    std::int32_t id;
    std::string date;
    std::int32_t kind;
};
// The first ten characters keep the date and drop any time of day, so it compares equal with
// toIso(). Rows come in id order, so back() is the issue added last.
std::vector<Issue> issues() {
    std::vector<Issue> out;
    for (const auto& r : rows("SELECT KVSNID, PublishDate, SpecialCode FROM KVSN ORDER BY KVSNID"))
        out.push_back({r[0].toLong(), r[1].toText().substr(0, 10), r[2].toLong()});
    return out;
}

// The order of the steps matters: rating stories before the first game, the season with its
// issues, a repeated date, the post-season, then the rollover, which deletes the regular issues
// the earlier checks read.
TEST(NewsSeason, IssuesAppearOnTheirDatesAndTheRolloverKeepsTheArchive) {
    dao::testing::TempDir home;
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home.file("home"), 11));
    buildSeasonAssociation(2019, 11, std::nullopt, league::ac_16Teams_2Leagues_2Div_4PerDiv, 60);
    dealPoolToTeams();
    db().Execute("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
    auto generator = news::newsGenerator();
    ASSERT_TRUE(generator);
    checkPreSeasonFacts(*generator);

    // Played as the user plays: the end-of-day pass asks for the issue.
    core::process().commandLine.clear();
    core::simulation().fastSimulationMode = false;
    core::simulation().unattendedAutoPlay = false;
    // The cycle check further down, days % 7, depends on this value.
    core::settings().userOptions.KVSNFreqDays = 7;
    const auto first = rows("SELECT GameMonth, GameDay FROM Games ORDER BY GamesID LIMIT 1").front();
    const core::Date opening{2019, first[0].toLong(), first[1].toLong()};
    bool checkedMidSeason = false;
    // Every walk-off bite's season line is that of the box scores stored
    // before the game, plus the homer itself.
    int walkOffs = 0;
    auto& engine = sim::engineServices();
    const auto bite = engine.postWalkOffHomer;
    // The wrapper below calls the original, so it must be set.
    ASSERT_TRUE(bite);
    // Stands in for the engine's hook during the season. It reads the stored line, lets the
    // original queue the bite, then looks for the expected sentence in the newest one. A batter
    // with 11 homers and 40 RBI who ends the game with a three-run shot must read 12 HR and 43
    // RBI; his average stays that of the stored line.
    engine.postWalkOffHomer = [&](std::int32_t batter, std::int32_t game, std::int32_t runs, const std::string& score) {
        stats::CPlayerAccumStats line;
        line.loadRange(batter, game, 0, false, false, false);
        const auto whole = [&](int entry) { return Variant(line.stat(entry)).toLongOrZero(); };
        const std::string said = " is hitting " + line.stat(62) + " with " + std::to_string(whole(53) + 1) +
                                 " HR and " + std::to_string(whole(38) + runs) + " RBI this season.";
        bite(batter, game, runs, score);
        const auto queued = rows("SELECT StoryDetail FROM KVSNNotables ORDER BY NotableID DESC LIMIT 1");
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_NE(queued[0][0].toText().find(said), std::string::npos) << queued[0][0].toText() << " / " << said;
        ++walkOffs;
    };
    // The flag lets the story checks run a single time, on the first callback with club 1 at 30
    // games or more.
    playRegularSeason(0, 0, [&] {
        if (!checkedMidSeason && records::getTeamGamesPlayed(1) >= 30) {
            checkedMidSeason = true;
            checkFamilies(*generator);
        }
    });
    // The wrapper refers to locals of this test, so the original goes back as soon as play is
    // over.
    engine.postWalkOffHomer = bite;
    EXPECT_TRUE(checkedMidSeason);
    EXPECT_GT(walkOffs, 0);

    auto season = issues();
    ASSERT_GE(season.size(), 4u);
    EXPECT_EQ(season[0].kind, 1);
    EXPECT_EQ(season[0].date, opening.toIso());
    // The all-star special report is the one issue that may fall off the cycle.
    std::set<std::string> dates;
    int offCycle = 0;
    for (std::size_t i = 1; i < season.size(); ++i) {
        SCOPED_TRACE(season[i].date);
        EXPECT_TRUE(season[i].kind == 0 || season[i].kind == 4);
        const auto d = core::Date::fromIso(season[i].date);
        ASSERT_TRUE(d);
        // An issue 21 days after the opening is on the cycle. One at 24 days counts as off it if
        // the issue before came at most 14 days earlier; after a longer gap the shift is allowed.
        const std::int32_t days = core::toDaySerial(*d) - core::toDaySerial(opening);
        const auto prev = core::Date::fromIso(season[i - 1].date);
        if (days % 7 != 0 && core::toDaySerial(*d) - core::toDaySerial(*prev) <= 14) ++offCycle;
        // insert() reports a date already seen, so two issues on one date use up the same
        // allowance of one.
        if (!dates.insert(season[i].date).second) ++offCycle;
        // Every regular issue carries the week's injury report, last.
        const auto stories = rows("SELECT HeaderText FROM KVSNStories WHERE KVSNID = ? ORDER BY StoryID DESC",
                                  {Variant(season[i].id)});
        ASSERT_FALSE(stories.empty());
        EXPECT_EQ(stories.front()[0].toText(), "Dr. Otto's Injury Report");
    }
    EXPECT_LE(offCycle, 1);
    // No story without its headline and body.
    for (const auto& r : rows("SELECT KVSNID, HeaderText, StoryDetail FROM KVSNStories ORDER BY StoryID")) {
        EXPECT_FALSE(r[1].isNull() || r[1].toText().empty());
        EXPECT_FALSE(r[2].isNull() || r[2].toText().empty());
    }

    // A date asked again (a restart after a kill) gets no second issue.
    const auto before = issues().size();
    // Asked without setSpecialReport, so the issue already standing for the date stops it.
    core::Date last = *core::Date::fromIso(season.back().date);
    generator->publishIssue(last);
    EXPECT_FALSE(generator->IssueBuilt());
    EXPECT_EQ(issues().size(), before);

    // The post-season and the champion's issue, published also when nobody
    // watches (the user's own play is the news test of the browser).
    core::simulation().unattendedAutoPlay = true;
    // A round that plays no game asks for the next game date before trying again. The limit of six
    // ends the loop if the post-season does not finish, and the check for the champion's issue
    // then fails.
    for (int round = 0; round < 6 && !season::CPlayoffHelper().isPostseasonComplete(); ++round) {
        if (playRegularSeason().gamesPlayed == 0) season::getNextGameDate();
    }
    // The champion's issue is looked for only after this further step of the calendar.
    season::getNextGameDate();
    auto all = issues();
    ASSERT_EQ(all.back().kind, 3) << "the champion's issue";
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Issue& i) { return i.kind == 3; }), 1);
    std::set<std::int32_t> archive;
    for (const auto& i : all) {
        if (i.kind != 0) archive.insert(i.id);
    }

    // The rollover keeps the archive and deletes the season's regular issues.
    core::simulation().unattendedAutoPlay = true;
    // The default answers take the place of a user at the rollover's questions.
    ASSERT_TRUE(season::completeSeason(nullptr, core::defaultAnswers()));
    std::set<std::int32_t> kept;
    for (const auto& i : issues()) kept.insert(i.id);
    // Equal sets mean that no archived issue was lost and no regular one survived.
    EXPECT_EQ(kept, archive);
    // Stories must go together with their issues; a row counted here would belong to none.
    EXPECT_EQ(count("SELECT Count(*) FROM KVSNStories WHERE KVSNID NOT IN (SELECT KVSNID FROM KVSN)"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM KVSNNotables"), 0);
}

}  // namespace
}  // namespace corvane::bench
