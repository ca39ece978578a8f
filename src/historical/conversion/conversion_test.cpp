// The rules of the conversions that need no database: the pitching line
// per 600 batters faced, the pitcher's class, the fielding ratings and the
// position codes; a real pitcher's season converted into the fixture
// association; the replay's clubs named as in their season.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/notices.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/conversion/real_import.h"
#include "historical/historical_db.h"
#include "league/pool_services.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "players/tests/players_test_support.h"

namespace corvane::historical {
namespace {

using detail::PitcherSeason;
using detail::SplitLine;

void expectLine(const SplitLine& got, const SplitLine& expected, const char* what) {
    EXPECT_EQ(got.present, expected.present) << what;
    EXPECT_EQ(got.hits, expected.hits) << what;
    EXPECT_EQ(got.doubles, expected.doubles) << what;
    EXPECT_EQ(got.triples, expected.triples) << what;
    EXPECT_EQ(got.hr, expected.hr) << what;
    EXPECT_EQ(got.bb, expected.bb) << what;
    EXPECT_EQ(got.k, expected.k) << what;
}

struct PitchingCase {
    const char* what;
    PitcherSeason season;
    std::int32_t throws_, split, cls;
    SplitLine expected;
};

TEST(PitchingSplit, ReproducesTheWorkedLines) {
    const PitchingCase cases[] = {
        // A busy right-handed starter: no small-sample factors.
        {"same hand", {600, 180, 15, 60, 150}, 2, 2, 1, {88, 27, 3, 11, 43, 107, true}},
        {"opposite hand", {600, 180, 15, 60, 150}, 2, 1, 1, {91, 29, 3, 12, 46, 100, true}},
        // 300 batters faced: what he allows rises by half, his strikeouts halve.
        {"short season", {210, 70, 8, 20, 45}, 2, 2, 1, {138, 44, 4, 24, 90, 22, true}},
    };
    for (const auto& c : cases) {
        expectLine(detail::pitchingSplit(c.season, {}, false, c.throws_, c.split, c.cls), c.expected, c.what);
    }
}

// The batting lines per 600 plate appearances of a converted batter, by the
// pitcher's hand: rates of the season, blended with or replaced by those of
// the neighbouring seasons, and a part-timer's penalty on the stored counts.
TEST(BattingSplit, ReproducesTheWorkedLines) {
    using detail::BatTotals;
    struct Case {
        const char* what;
        BatTotals season, window;
        std::int32_t bats, split;
        SplitLine expected;
    };
    const BatTotals none{};
    const BatTotals history{720, 200, 40, 5, 20, 80, 140, 10, 10};
    const BatTotals regular{560, 150, 30, 6, 10, 60, 100, 10, 10};
    const BatTotals partTimer{105, 26, 5, 1, 2, 12, 25, 2, 1};
    const Case cases[] = {
        // 97.5 singles are stored as 98 before the factor 1.05: 103.
        {"regular, left-handed pitcher", regular, none, 2, 1, {103, 28, 6, 9, 56, 94, true}},
        {"regular, right-handed pitcher", regular, none, 2, 2, {91, 25, 5, 8, 50, 104, true}},
        // 400 plate appearances without history: two thirds of the rates,
        // strikeouts four thirds.
        {"400 plate appearances", {350, 95, 20, 3, 12, 40, 70, 5, 5}, none, 1, 1, {55, 17, 3, 10, 35, 158, true}},
        {"blended", {580, 170, 35, 4, 25, 55, 110, 8, 7}, history, 5, 2, {91, 28, 3, 18, 48, 113, true}},
        {"200 plate appearances take the history", {180, 48, 9, 1, 5, 16, 40, 2, 2}, history, 2, 1,
         {104, 29, 4, 15, 59, 102, true}},
        // Below 150 the stored counts are cut: 86 singles stored, times 1.05
        // stored as 90, times 0.85 is 76.5: 76.
        {"part-timer, left-handed pitcher", partTimer, history, 1, 1, {76, 21, 3, 11, 46, 119, true}},
        {"part-timer, right-handed pitcher", partTimer, history, 1, 2, {91, 26, 3, 13, 54, 101, true}},
        // 150 plate appearances and no history: a copied line.
        {"too short to stand alone", {130, 30, 5, 1, 2, 15, 30, 3, 2}, none, 2, 1, {}},
    };
    for (const auto& c : cases) {
        expectLine(detail::batterSplit(c.season, c.window, c.bats, 2, c.split), c.expected, c.what);
    }
}

TEST(PitchingSplit, SmallSamplesFallBackOnlyBelowSeventyFiveBattersFaced) {
    // 75 batters faced use the season; 74 without neighbouring seasons copy a line.
    EXPECT_TRUE(detail::pitchingSplit({50, 20, 2, 5, 10}, {}, false, 2, 2, 2).present);
    EXPECT_FALSE(detail::pitchingSplit({49, 20, 2, 5, 10}, {}, false, 2, 2, 2).present);
    // The neighbouring seasons carry a pitcher whose own season is too short.
    EXPECT_TRUE(detail::pitchingSplit({9, 3, 0, 1, 2}, {150, 50, 5, 20, 40}, true, 2, 2, 2).present);
}

TEST(PitcherClass, FollowsStartsGamesAndSaves) {
    struct Case {
        std::int32_t gs, g, sv;
        double windowGS, windowSV;
        bool closers;
        std::int32_t cls;
    } const cases[] = {
        {17, 40, 0, 11.9, 0, true, 2}, {18, 40, 0, 0, 0, true, 1},  {10, 19, 0, 0, 0, true, 1},
        {0, 70, 20, 0, 0, true, 3},    {0, 19, 10, 0, 0, true, 3},  {0, 20, 10, 0, 0, true, 2},
        {0, 20, 10, 0, 15, true, 3},   {0, 70, 40, 0, 30, false, 2}, {2, 40, 0, 12, 0, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::classifyPitcher(c.gs, c.g, c.sv, c.windowGS, c.windowSV, c.closers), c.cls)
            << c.gs << " starts, " << c.g << " games, " << c.sv << " saves";
    }
}

TEST(Fielding, AnAverageFielderRatesFiftyAndAPitcherTheFixedValues) {
    SeasonAverages avg;
    avg.po[6] = 200, avg.a[6] = 400, avg.e[6] = 20, avg.g[6] = 150;
    const auto average = detail::rateFielding(avg, 6, 150, 200, 400, 20);
    EXPECT_EQ(average.arm, 50);
    EXPECT_EQ(average.range, 50);
    EXPECT_EQ(average.hands, 55);
    // Half the games at the same rate per game rate the same.
    const auto half = detail::rateFielding(avg, 6, 75, 100, 200, 10);
    EXPECT_EQ(half.range, 50);
    // No counts and no assists at the position: range 60, hands 61, arm 55.
    const auto none = detail::rateFielding(SeasonAverages{}, 1, 0, 0, 0, 0);
    EXPECT_EQ(none.arm, 55);
    EXPECT_EQ(none.range, 60);
    EXPECT_EQ(none.hands, 61);
    // A line without errors keeps hands 61 whatever its games.
    EXPECT_EQ(detail::rateFielding(avg, 6, 20, 30, 50, 0).hands, 61);
}

TEST(Names, ProperCaseAndPositionCodes) {
    EXPECT_EQ(detail::properCase("MCGRAW"), "Mcgraw");
    EXPECT_EQ(detail::properCase("billy joe"), "Billy Joe");
    const std::pair<const char*, std::int32_t> codes[] = {
        {"1B", 3}, {"2", 4}, {"3B", 5}, {"S", 6}, {"C", 2}, {"CF", 8}, {"LF", 7}, {"RF", 9},
        {"DH", 7}, {"P", 1}, {" SS ", 6}, {"OF", -1}, {"O", -1}, {"XX", 0}, {"", 0}, {"ss", 0},
    };
    for (const auto& [code, pos] : codes) EXPECT_EQ(detail::positionCode(code), pos) << code;
}

// A databank of one season with one left-handed starter (30 starts, 600
// outs) converted into the fixture association.
class RealPitcherTest : public players::testing::PlayerGenTest {
protected:
    void SetUp() override {
        PlayerGenTest::SetUp();
        if (HasFatalFailure()) return;
        const std::filesystem::path bank = folder_.path() / "bank";
        std::filesystem::create_directories(bank);
        const std::pair<const char*, const char*> files[] = {
            {"People.csv", "playerID,birthYear,nameFirst,nameLast,weight,height,bats,throws\n"
                           "lefty01,1970,Al,Jones,180,70,L,L\n"},
            {"Batting.csv", "playerID,yearID,stint,teamID,lgID,G,AB,R,H,2B,3B,HR,RBI,SB,CS,BB,SO,IBB,HBP,SH,SF,GIDP\n"
                            "lefty01,2001,1,NYA,AL,30,60,2,9,1,0,0,3,0,0,2,30,0,0,5,0,1\n"},
            {"Pitching.csv", "playerID,yearID,stint,teamID,lgID,W,L,G,GS,CG,SHO,SV,IPouts,H,ER,HR,BB,SO,BAOpp,ERA\n"
                             "lefty01,2001,1,NYA,AL,12,8,30,30,4,1,0,600,180,70,15,60,150,0.25,3.15\n"},
            {"Fielding.csv", "playerID,yearID,stint,teamID,lgID,POS,G,GS,InnOuts,PO,A,E,DP\n"
                             "lefty01,2001,1,NYA,AL,P,30,30,600,10,30,1,2\n"},
            {"Appearances.csv", "yearID,teamID,lgID,playerID,G_all,G_lf,G_cf,G_rf,G_of\n"},
            {"Teams.csv", "yearID,lgID,teamID,franchID,divID,G,W,L,CG,name,teamIDretro\n"
                          "2001,AL,NYA,NYY,E,161,95,65,40,New York Yankees,NYA\n"},
        };
        for (const auto& [name, text] : files) std::ofstream(bank / name, std::ios::binary) << text;
        const auto target = folder_.path() / historical::getHistoricalDbFileName();
        makeHistoricalDatabase(bank, target, [](const std::string&, double) {});
        hist_ = dao::openDatabase(target.string());
        savedFace_ = league::poolServices().facePicture;
    }
    void TearDown() override {
        league::poolServices().facePicture = savedFace_;
        if (hist_) hist_->Close();
        PlayerGenTest::TearDown();
    }
    std::shared_ptr<dao::Database> hist_;
    decltype(league::PoolServices::facePicture) savedFace_;
};

TEST_F(RealPitcherTest, ARealStarterIsConvertedAsHisSeasonSays) {
    // The photo is looked up before the player's row is written.
    struct Lookup {
        std::string first, last;
        std::int32_t year = 0;
        bool fictional = true, forced = true;
        std::int32_t rowsAlready = -1;
    };
    std::vector<Lookup> lookups;
    league::poolServices().facePicture = [&](const std::string& first, const std::string& last, std::int32_t year,
                                               bool fictional, bool forced) {
        auto rs = db().OpenRecordset("SELECT COUNT(*) FROM Player WHERE SpareTextField1 = 'lefty01'", dao::dbOpenSnapshot);
        lookups.push_back({first, last, year, fictional, forced, rs->getValue(0).toLong()});
        return std::string();
    };
    importRealPlayersOfYear(*hist_, nullptr, 2001, ImportOptions{});
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].first, "Al");
    EXPECT_EQ(lookups[0].last, "Jones");
    EXPECT_EQ(lookups[0].year, 2001);
    EXPECT_FALSE(lookups[0].fictional);
    EXPECT_FALSE(lookups[0].forced) << "a whole season is not looked up by name by force";
    EXPECT_EQ(lookups[0].rowsAlready, 0) << "the photo is chosen while the row is being filled";

    auto p = db().OpenRecordset(
        "SELECT PlayerID, PrimaryPos, Category, LahmanTeamID, HoldRating, arm, range, Hands, Rest, Durability, "
        "PitcherClass, AvailPitches, Pitches, Age FROM Player WHERE SpareTextField1 = 'lefty01'",
        dao::dbOpenSnapshot);
    ASSERT_FALSE(p->IsEOF());
    EXPECT_EQ(p->get("PrimaryPos").toLong(), 1);
    EXPECT_EQ(p->get("Category").toLong(), 2);
    EXPECT_EQ(p->get("LahmanTeamID").toText(), "NYA");
    EXPECT_GE(p->get("HoldRating").toLong(), 55);
    EXPECT_GE(p->get("arm").toLong(), 65);
    EXPECT_LE(p->get("arm").toLong(), 75);
    EXPECT_EQ(p->get("range").toLong(), 60);
    EXPECT_EQ(p->get("Hands").toLong(), 61);
    // 31 years old: durability drawn in 70..85, kept as his rest; 30 starts
    // raise it by a tenth. 200 innings over 30 starts, times 13: 86.7,
    // raised to the band's 90.
    EXPECT_EQ(p->get("Age").toLong(), 31);
    const std::int32_t rest = p->get("Rest").toLong();
    EXPECT_GE(rest, 70);
    EXPECT_LE(rest, 85);
    EXPECT_EQ(p->get("Durability").toLong(), std::min(100, corvane::roundHalfEvenInt32(1.1 * rest)));
    EXPECT_EQ(p->get("PitcherClass").toLong(), 1);
    EXPECT_EQ(p->get("AvailPitches").toLong(), 90);
    EXPECT_EQ(p->get("Pitches").toLong(), 90);
    auto splits = db().OpenRecordset("SELECT Type, Split, PA FROM SplitControlStats WHERE PlayerID = ? ORDER BY Type, Split",
                                     dao::dbOpenSnapshot, 0, {p->get("PlayerID")});
    std::string lines;
    for (; !splits->IsEOF(); splits->MoveNext())
        lines += splits->getValue(0).toText() + "/" + splits->getValue(1).toText() + ":" + splits->getValue(2).toText() + " ";
    EXPECT_EQ(lines, "1/1:600 1/2:600 2/1:600 2/2:600 ");
}

TEST(Replay, ARenamedClubTakesTheCityAndNicknameOfItsSeason) {
    // One club of each season, named as the databank names it; the cities
    // and standing nicknames are the shipped reference table's.
    struct Case {
        std::int32_t year;
        const char *code, *name, *city, *nickname;
    } const cases[] = {
        {1997, "FLO", "Florida Marlins", "Florida", "Marlins"},
        {2012, "FLO", "Miami Marlins", "Miami", "Marlins"},
        {2000, "TBA", "Tampa Bay Devil Rays", "Tampa Bay", "Devil Rays"},
        {2019, "TBA", "Tampa Bay Rays", "Tampa Bay", "Rays"},
        {1968, "CAL", "California Angels", "Anaheim", "Angels"},
        {2006, "MON", "Washington Nationals", "Washington", "Nationals"},
    };
    dao::testing::TempDir dir;
    auto hist = dao::createDatabase(dir.file("hist.db"));
    hist->Execute("CREATE TABLE Teams (yearID LONG, lgID TEXT, divID TEXT, Rank LONG, teamID TEXT, "
                  "teamIDlahman45 TEXT, name TEXT)");
    for (const auto& c : cases) {
        hist->Execute("INSERT INTO Teams VALUES (?, 'AL', 'E', 1, ?, ?, ?)",
                      {corvane::Variant(c.year), corvane::Variant(std::string(c.code) + "x"), corvane::Variant(c.code),
                       corvane::Variant(c.name)});
    }
    dao::OpenOptions shipped;
    shipped.readOnly = true;
    shipped.unchanging = true;
    auto reference = dao::openDatabase(std::string(CORVANE_TEST_APP_DIR) + "/tables.dat", shipped);
    CLahmanReplay replay([&] { return hist; }, [&] { return reference; });
    for (const auto& c : cases) {
        replay.init(c.year);
        ASSERT_EQ(replay.teams().size(), 1u) << c.year;
        EXPECT_EQ(replay.teams()[0].city, c.city) << c.year << " " << c.code;
        EXPECT_EQ(replay.teams()[0].nickname, c.nickname) << c.year << " " << c.code;
    }
}

// The program's own opening of the home folder's historical database tells
// the user before it analyses a file that has no season tables yet.
TEST(HomeHistoricalDatabase, TheFirstAnalysisIsAnnouncedFirst) {
    dao::testing::TempDir dir;
    closeHistoricalDatabase();
    {
        auto hist = dao::createDatabase(dir.file("lahmankv.mdb"));
        hist->Execute("CREATE TABLE Master (playerID TEXT)");
        hist->Execute("CREATE TABLE Batting (playerID TEXT, yearID LONG, stint LONG, teamID TEXT, G LONG, AB LONG, "
                      "H LONG, [2B] LONG, [3B] LONG, HR LONG, BB LONG, SO LONG, SH LONG, SF LONG, IBB LONG, HBP LONG, "
                      "GIDP LONG, SB LONG, CS LONG)");
        hist->Execute("CREATE TABLE Pitching (playerID TEXT, yearID LONG, stint LONG, teamID TEXT, G LONG, W LONG, "
                      "L LONG, GS LONG, CG LONG, SV LONG, IPouts LONG, H LONG, ER LONG, HR LONG, BB LONG, SO LONG)");
        hist->Execute("CREATE TABLE Teams (yearID LONG, G LONG, CG LONG)");
        hist->Close();
    }
    auto& G = core::process();
    const std::string home = G.homeFolder;
    G.homeFolder = dir.file("");
    auto messages = std::make_shared<corvane::core::testing::ScriptedUser>();
    std::vector<std::string> busy;
    auto& hooks = core::lifecycleHooks();
    hooks.showBusyMessage = [&](bool, const std::string& text, bool, bool) { busy.push_back(text); };
    hooks.hideBusyMessage = [&](bool) { busy.push_back("(hidden)"); };
    // A page says why before the wait begins.
    struct Page final : core::Answerer {
        std::vector<std::string>& busy;
        explicit Page(std::vector<std::string>& b) : busy(b) {}
        int ask(const std::string&, int answer) override { return answer; }
        void tellFirst(const std::string& why, bool) override { busy.push_back("told: " + why); }
    } page(busy);
    const auto db = openHomeHistoricalDatabase(page);
    hooks.showBusyMessage = nullptr;
    hooks.hideBusyMessage = nullptr;
    G.homeFolder = home;
    const std::string why =
        "Corvane has detected the Lahman database.  The database must be analyzed before continuing.  This "
        "one-time process may take several minutes.";
    EXPECT_EQ(busy, (std::vector<std::string>{"told: " + why, "Analyzing data, please wait...", "(hidden)"}));
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(derivedTablesCurrent(*db));
    closeHistoricalDatabase();
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(core::noticesPending(), 0u);
}

}  // namespace
}  // namespace corvane::historical
