// The signing phases on the fixture's seven clubs: the amateur rounds, the
// free-agent weeks with a phase broken off and resumed, the offers' prices,
// the clubs' needs and the performance bonuses.
#include "freeagency/other_drafts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/assoc_cache.h"
#include "core/association.h"
#include "core/engine_settings.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/write_scope.h"
#include "roster/roster_rules.h"
#include "freeagency/fa_internal.h"
#include "money/draft_strategies.h"
#include "money/economy.h"
#include "money/tests/money_fixture.h"
#include "money/team_finances.h"
#include "platform/base/rounding.h"
#include "platform/dao/tests/digest_test_support.h"
#include "sim/model/engine_tunables.h"

namespace corvane::freeagency {
namespace {

constexpr std::int32_t kTransactionAmateur = 11;
constexpr std::int32_t kTransactionFreeAgent = 4;

// The phases on their own: no news network, no online league.
CFreeAgencyAlone alone;

class SigningPhaseTest : public test::MoneyTest {
protected:
    void SetUp() override {
        MoneyTest::SetUp();
        if (HasFatalFailure()) return;
        // The shipped engine settings: the salary scales and the demand
        // reductions of the period are theirs.
        ASSERT_TRUE(core::loadEngineSettings(""));
        // The season of kYear is over: next year's off-season.
        exec("UPDATE World SET State = 4, CurrentYear = ?, YearsPlayed = 1", {kYear + 1});
        exec("UPDATE Games SET GameMonth = 3, GameDay = 30");
        const std::int32_t wins[] = {0, 90, 70, 85, 60, 95, 75, 80};
        for (std::int32_t t = 1; t <= kTeams; ++t) {
            exec("INSERT INTO SeasonResults (TeamID, YearNumber, Wins, Losses) VALUES (?, ?, ?, ?)",
                 {t, kYear, wins[t], 162 - wins[t]});
            money(t, 50000);
        }
        reloadWorld();
    }
    void reloadWorld() { core::worldInfo().loadAssociationSettings(nullptr, false, 0); }

    // n unsigned players from id `base`, of every position, each seen by
    // every club's scout; amateurs are young, free agents veterans.
    void pool(std::int32_t base, std::int32_t n, bool amateurs) {
        auto scouts = rows("SELECT ScoutID FROM Team");
        std::vector<std::int32_t> ids;
        for (; !scouts->IsEOF(); scouts->MoveNext()) ids.push_back(scouts->getValue(0).toLong());
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t id = base + i;
            const std::int32_t pos = 1 + i % 9;
            exec("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, PitcherClass, PlayLevel, Amateur, "
                 "Available, Greed, CliffAge, DeclineAge, SalaryRequest1, SalaryRequest2, SalaryRequest3, "
                 "SalaryRequest4, SalaryRequest5, SalaryRequest6, SalaryRequest7) VALUES (?, 'Pat', ?, ?, ?, ?, 0, ?, "
                 "-1, ?, 36, 31, ?, ?, ?, ?, ?, ?, ?)",
                 {id, "No" + std::to_string(id), amateurs ? 19 : 24 + i % 12, pos, pos == 1 ? 1 + i % 3 : 0,
                  amateurs ? -1 : 0, 10 + (i * 7) % 80, 40 + i % 20, 42 + i % 20, 44 + i % 20, 46 + i % 20,
                  48 + i % 20, 50 + i % 20, 52 + i % 20});
            for (const std::int32_t s : ids) {
                exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, FuturePotential, PercentRank) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {id, s, 100 - (i * 13 + s) % 90, (i * 5) % 40, (i * 11) % 100});
            }
        }
    }

    // A phase of the mode with its clubs' order and needs, as a week starts.
    static void ready(COtherDrafts& phase, std::int32_t mode) {
        phase.setMode(mode);
        phase.buildTeamOrder();
        phase.computeRosterNeeds();
    }

    std::shared_ptr<dao::Recordset> rows(const std::string& sql, const std::vector<Variant>& params = {}) {
        return db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    }
    std::int32_t count(const std::string& sql, const std::vector<Variant>& params = {}) {
        return scalar(sql, params).toLong();
    }
    // A season of 162 games for the playing-time limits.
    void seasonOf162Games() {
        for (std::int32_t g = 2; g <= 162; ++g)
            exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, Completed, GameType) SELECT "
                 "?, 1, 2, 6, 14, 0, GameType FROM Games WHERE GamesID = 1",
                 {g});
    }
};

// Rounds of the amateur draft: 5 with finances, 10 without; the clubs take
// their turns from the fewest wins up, one amateur each a round at most.
TEST_F(SigningPhaseTest, AmateurRoundsGoByLastSeasonsWinsOneAmateurAClubARound) {
    for (const bool finances : {true, false}) {
        SCOPED_TRACE(finances ? "finances" : "no finances");
        exec("DELETE FROM Transactions");
        exec("DELETE FROM TeamPlayer WHERE PlayerID >= 1000");
        exec("DELETE FROM ScoutEvals WHERE PlayerID >= 1000");
        exec("DELETE FROM Player WHERE PlayerID >= 1000");
        setWorld("Finances", finances ? -1 : 0);
        pool(1000, 120, true);
        COtherDrafts phase(owner(), alone);
        phase.runSigningPhase(corvane::money::dmAmmyDraft, nullptr);
        const std::int32_t rounds = finances ? 5 : 10;
        EXPECT_EQ(phase.summary().roundsOrWeeks, rounds);
        // Five amateurs at most a club: ten rounds without finances still
        // sign nobody after the fifth.
        EXPECT_EQ(count("SELECT MAX(RoundDrafted) FROM Transactions WHERE TransactionType = ?", {kTransactionAmateur}),
                  5);
        EXPECT_EQ(count("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Transactions WHERE TransactionType = ? GROUP "
                        "BY SourceTeamID, RoundDrafted)",
                        {kTransactionAmateur}),
                  1);
        // Nobody signs more than the quota of five in the phase.
        EXPECT_LE(count("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Transactions WHERE TransactionType = ? GROUP "
                        "BY SourceTeamID)",
                        {kTransactionAmateur}),
                  5);
        std::vector<std::int32_t> order;
        auto rs = rows("SELECT SourceTeamID FROM Transactions WHERE TransactionType = ? AND RoundDrafted = 1 ORDER BY "
                        "Sequence",
                        {kTransactionAmateur});
        for (; !rs->IsEOF(); rs->MoveNext()) order.push_back(rs->getValue(0).toLong());
        EXPECT_EQ(order, (std::vector<std::int32_t>{4, 2, 6, 7, 3, 1, 5}));
        // Signed amateurs belong to their clubs, dated the first of November.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions t WHERE TransactionType = ? AND NOT EXISTS (SELECT 1 FROM "
                        "TeamPlayer p WHERE p.PlayerID = t.PlayerID AND p.TeamID = t.SourceTeamID)",
                        {kTransactionAmateur}),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SigningPhase"), 0);
    }
}

// An online association's amateur draft run by the commissioner: the
// owner of club 1 sent a profile (pitchers in rounds 1 and 2, power hitters
// after), and his club's amateurs are of the kind each round asks for; the
// profile leaves the server when the phase is over.
TEST_F(SigningPhaseTest, AnOnlineOwnersAmateurProfilePicksHisClubsKindRoundByRound) {
    const std::filesystem::path server = std::filesystem::path(core::process().homeFolder) / "server";
    std::filesystem::create_directories(server);
    ASSERT_TRUE(money::writeDraftProfileFile((server / "profile_1.pa").string(), money::pdt_Ammy,
                                             {{1, 2, money::dp_StartingPitchers}, {3, 5, money::dp_PowerHitters}}));
    auto& hooks = money::draftProfileServer();
    const auto saved = hooks;
    hooks.fileExists = [&](const std::string& name) { return std::filesystem::exists(server / name); };
    hooks.download = [&](const std::string& name, const std::string& local) {
        std::error_code ec;
        return std::filesystem::copy_file(server / name, local, std::filesystem::copy_options::overwrite_existing, ec);
    };
    hooks.remove = [&](const std::string& name) { std::filesystem::remove(server / name); };
    struct Server : CFreeAgencyAlone {
        std::filesystem::path folder;
        void deleteServerFile(const std::string& name) override { std::filesystem::remove(folder / name); }
    } online;
    online.folder = server;
    setWorld("MultiPlayer", -1);
    setWorld("FTPAddress", "127.0.0.1:21");
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    core::session().commissionerMode = true;
    reloadWorld();
    pool(1000, 120, true);
    COtherDrafts phase(owner(), online);
    phase.runSigningPhase(corvane::money::dmAmmyDraft, nullptr);
    hooks = saved;
    auto rs = rows("SELECT t.RoundDrafted, p.PrimaryPos FROM Transactions t INNER JOIN Player p ON p.PlayerID = "
                   "t.PlayerID WHERE t.TransactionType = ? AND t.SourceTeamID = 1 ORDER BY t.RoundDrafted",
                   {kTransactionAmateur});
    std::int32_t picks = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++picks) {
        const std::int32_t round = rs->getValue(0).toLong();
        EXPECT_EQ(rs->getValue(1).toLong() == 1, round <= 2) << "round " << round;
    }
    EXPECT_GE(picks, 3);
    EXPECT_FALSE(std::filesystem::exists(server / "profile_1.pa"));
}

// With player affinity a club standing for a real one lists only that
// club's amateurs while the historical data covers the coming season, and
// counts its own men three times; a fictional club is left alone.
TEST_F(SigningPhaseTest, ARealClubDraftsItsOwnAmateursWhileTheHistoricalDataLasts) {
    pool(1000, 60, true);
    exec("UPDATE Player SET LahmanTeamID = IIf(PlayerID % 3 = 0, 'BOS', 'NYA') WHERE PlayerID >= 1000");
    exec("UPDATE Team SET ForceLahman = 'BOS' WHERE TeamID = 4");
    setWorld("RealPlayers", -1);
    setWorld("PlayerAffinity", -1);
    auto hist = dao::createDatabase((folder_.path() / "history.db").string());
    hist->Execute("CREATE TABLE tbCorvaneBatters (PlayerID TEXT(20), YearID LONG)");
    sim::simModel().historicalDatabase = [hist] { return hist; };
    struct Case {
        std::int32_t lastHistoricalYear;
        bool narrowed;
    } cases[] = {{kYear + 5, true}, {kYear + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("data through " + std::to_string(c.lastHistoricalYear));
        hist->Execute("DELETE FROM tbCorvaneBatters");
        hist->Execute("INSERT INTO tbCorvaneBatters VALUES ('x', ?)", {c.lastHistoricalYear});
        core::assocCache().removeByPrefix("MaxYearInLahman", false);
        exec("DELETE FROM FreeAgentAI");
        COtherDrafts phase(owner(), alone);
        phase.setMode(corvane::money::dmAmmyDraft);
        phase.buildTeamOrder();
        phase.computeRosterNeeds();
        EXPECT_EQ(phase.historicalTeamFilter(4), c.narrowed ? "BOS" : "");
        EXPECT_EQ(phase.historicalTeamFilter(5), "");
        phase.makeComputerOffers(1, nullptr, false);
        const std::string others = "SELECT COUNT(*) FROM FreeAgentAI a INNER JOIN Player p ON a.PlayerID = p.PlayerID "
                                   "WHERE a.TeamID = ? AND p.LahmanTeamID <> 'BOS'";
        EXPECT_GT(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 4"), 0);
        EXPECT_EQ(count(others, {4}) == 0, c.narrowed);
        EXPECT_GT(count(others, {5}), 0);
        // 2 x rank + 4 x potential, three times over for the club's own men.
        auto rs = rows("SELECT a.TeamID, a.MagicNumber, e.PercentRank, e.FuturePotential, p.LahmanTeamID FROM "
                       "FreeAgentAI a INNER JOIN Player p ON a.PlayerID = p.PlayerID INNER JOIN ScoutEvals e ON "
                       "e.PlayerID = a.PlayerID AND e.ScoutID = a.TeamID WHERE a.TeamID IN (4, 5)");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const bool own = rs->getValue(0).toLong() == 4 && rs->getValue(4).toText() == "BOS";
            const double base = 2 * rs->getValue(2).toDouble() + 4 * rs->getValue(3).toDouble();
            EXPECT_DOUBLE_EQ(rs->getValue(1).toDouble(), own ? 3 * base : base);
        }
    }
    sim::simModel().historicalDatabase = nullptr;
    core::assocCache().removeByPrefix("MaxYearInLahman", false);
}

// A free-agent period stopped after the commit of week 2 resumes at week
// 3; one stopped inside week 3 keeps what weeks 1 and 2 signed and runs
// week 3 again; in all it lasts at most 16 weeks.
TEST_F(SigningPhaseTest, AFreeAgentPeriodBrokenOffResumesAtTheWeekInProgress) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    core::simulation().unattendedAutoPlay = true;
    pool(2000, 400, false);
    struct Stop : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    {
        COtherDrafts phase(owner(), alone);
        phase.weekCommitted = [](std::int32_t w) {
            if (w == 2) throw Stop("killed");
        };
        EXPECT_THROW(phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr), Stop);
    }
    EXPECT_EQ(count("SELECT Week FROM SigningPhase"), 2);
    const std::int32_t afterTwo = count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?",
                                        {kTransactionFreeAgent});
    EXPECT_GT(afterTwo, 0);
    // Inside week 3: its work is undone.
    class Crash : public core::IProgessInfo {
    public:
        void statusMessage(std::string& text) override {
            if (text.find("(Week 3 of 16)") != std::string::npos) throw Stop("killed in week 3");
        }
    } crash;
    {
        COtherDrafts phase(owner(), alone);
        EXPECT_THROW(phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, &crash), Stop);
    }
    EXPECT_EQ(count("SELECT Week FROM SigningPhase"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?", {kTransactionFreeAgent}), afterTwo);
    std::vector<std::int32_t> weeks;
    COtherDrafts phase(owner(), alone);
    phase.weekCommitted = [&](std::int32_t w) { weeks.push_back(w); };
    testing::internal::CaptureStdout();
    phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(weeks.empty());
    EXPECT_EQ(weeks.front(), 3);
    EXPECT_LE(weeks.back(), 16);
    // Unattended, each week ends with its progress line and its signings.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = console.find("free agency week ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, weeks.size());
    EXPECT_NE(console.find("free agency week 3: " + std::to_string(phase.summary().signingsPerWeek.front()) +
                           " signed"),
              std::string::npos)
        << console;
    EXPECT_EQ(count("SELECT COUNT(*) FROM SigningPhase"), 0);
    // Every signing is one contract of the allowed lengths at the price of
    // the request or above, and no player signed twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ? AND (variable < 1 OR variable > 7)",
                    {kTransactionFreeAgent}),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT PlayerID FROM TeamPlayer GROUP BY PlayerID HAVING COUNT(*) > 1)"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?", {kTransactionFreeAgent}), afterTwo);
    core::simulation().unattendedAutoPlay = false;
}

// An owner who opens no screen's command: each screen closes at once.
class QuietScreens : public ISigningScreens {
public:
    void pickAmateur(std::int32_t, std::int32_t, const std::function<void(std::int32_t, std::int32_t, std::int32_t)>&,
                     const std::function<void()>&) override {}
    bool freeAgentWeek(std::int32_t, std::int32_t) override { return false; }
    std::optional<Counter> counterOffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::int32_t, std::int32_t) override {
        return std::nullopt;
    }
};

// The lowest-numbered amateur no club has signed; 0 for none.
std::int32_t lowestFreeAmateur() {
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT MIN(PlayerID) FROM Player WHERE Amateur = True AND PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)",
        dao::dbOpenSnapshot);
    const std::int32_t player = rs->getValue(0).toLong();
    rs->Close();
    return player;
}

// The owner of club 1 at a signing phase's questions and screens, each met
// outside any write and answered the same way in either of two runs: on the
// first week's page he offers to thirty free agents; he says yes to the
// first counter-offer question, with a counter that sways the player, and
// no to the rest; in each amateur round he picks the lowest-numbered
// amateur left. At the kill-th question or pick the file is taken as a
// SIGKILL there leaves it.
class PhaseOwner : public ISigningScreens, public core::testing::ScriptedUser {
public:
    void pickAmateur(std::int32_t, std::int32_t, const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& sign,
                     const std::function<void()>&) override {
        met("the amateur pick");
        const std::int32_t player = lowestFreeAmateur();
        picks.push_back(player);
        if (player != 0) sign(player, 1, 100);
    }
    bool freeAgentWeek(std::int32_t teamID, std::int32_t week) override {
        EXPECT_FALSE(core::associationWriteOpen());
        if (week != 1) return false;
        core::session().assocDb->Execute(
            "INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, PlayerSlot) "
            "SELECT PlayerID, ?, 1, 2, 5, True, IIf(PrimaryPos = 1, 10, PrimaryPos) FROM Player WHERE PlayerID IN "
            "(SELECT DISTINCT PlayerID FROM FreeAgentAI ORDER BY PlayerID LIMIT 30)",
            {teamID});
        return false;
    }
    std::optional<Counter> counterOffer(std::int32_t, std::int32_t playerID, std::int32_t minYears, std::int32_t minPct,
                                        std::int32_t, std::int32_t, std::int32_t) override {
        EXPECT_FALSE(core::associationWriteOpen());
        if (playerID != sways) return std::nullopt;
        counter = Counter{std::min(minYears + 1, 7), minPct + 20};
        return counter;
    }
    int answer(const std::string& prompt, int) override {
        met(prompt);
        if (sways == 0) {
            // The first player asked about, by his name ("No" and his id).
            if (const auto at = prompt.find(">Pat No"); at != std::string::npos)
                sways = std::atoi(prompt.c_str() + at + 7);
            firstPrompt = prompt;
        }
        return prompt == firstPrompt ? core::kConfirmYes : core::kConfirmNo;
    }

    std::int32_t sways = 0;
    Counter counter;
    std::string firstPrompt, killedAt;
    std::size_t kill = 0;
    std::filesystem::path file, killedCopy;
    std::vector<std::string> met_;
    std::vector<std::int32_t> picks;

private:
    void met(const std::string& what) {
        EXPECT_FALSE(core::associationWriteOpen()) << what;
        met_.push_back(what);
        if (met_.size() == kill && !killedCopy.empty()) {
            dao::testing::copyAsKilled(file, killedCopy);
            killedAt = what;
            killedCopy.clear();
        }
    }
};

// A week or round that waits for its owner (the counter-offer question, the
// amateur pick) does so between two of its transactions, never inside one,
// and the answer takes effect. A run killed while the owner is asked, its
// file taken as the kill left it and the phase started again from it, meets
// the owner at the same point and ends with the same association as the
// run that went on: the same rows in every table.
TEST_F(SigningPhaseTest, AnOwnersQuestionStopsTheWeekWhereAKillThereResumes) {
    const struct Case {
        std::int32_t mode;
        std::size_t kill;
    } cases[] = {{corvane::money::dmFreeAgentPeriod, 3}, {corvane::money::dmAmmyDraft, 2}};
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
    pool(2000, 400, false);
    pool(3000, 120, true);
    core::closeAssociation();
    const auto pristine = folder_.path() / "pristine.kva";
    dao::testing::copyAsKilled(assocPath_, pristine);
    const auto previous = core::setWriteScopeViolationHandler(
        [](const std::string& what) { ADD_FAILURE() << "waited for the user inside a write: " << what; });
    for (const auto& c : cases) {
        const bool freeAgency = c.mode == corvane::money::dmFreeAgentPeriod;
        SCOPED_TRACE(freeAgency ? "free agency" : "amateur draft");
        dao::testing::copyAsKilled(pristine, assocPath_);
        ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
        exec("UPDATE World SET State = ?", {freeAgency ? 5 : 4});
        reloadWorld();
        auto owner = std::make_shared<PhaseOwner>();
        owner->file = assocPath_;
        owner->killedCopy = folder_.path() / "killed.kva";
        owner->kill = c.kill;
        const auto run = [&] {
            core::setHumanTeamID(1);
            COtherDrafts phase(*owner, alone);
            phase.setScreens(owner.get());
            phase.runSigningPhase(c.mode, nullptr);
        };
        run();
        ASSERT_FALSE(owner->killedAt.empty());
        const std::size_t metBefore = owner->met_.size();
        if (freeAgency) {
            // The counter swayed him: the club's offer is the counter.
            ASSERT_NE(owner->sways, 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE PlayerID = ? AND TeamID = 1 AND HumanOffer = "
                            "True AND YearOffer = ? AND SalaryOffer = ?",
                            {owner->sways, owner->counter.years, owner->counter.pctIncrease}),
                      1);
        } else {
            // Each pick is the owner's amateur.
            ASSERT_GE(owner->picks.size(), 2u);
            for (const std::int32_t pick : owner->picks)
                EXPECT_EQ(count("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {pick}), 1) << pick;
        }
        const auto uninterrupted = dao::testing::tableDigests(db());

        // Another start from the file as the kill left it, drawing otherwise
        // until the phase resumes.
        core::closeAssociation();
        dao::testing::copyAsKilled(folder_.path() / "killed.kva", assocPath_);
        core::randomSource().seed(99);
        ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
        owner->met_.clear();
        owner->picks.clear();
        run();
        ASSERT_FALSE(owner->met_.empty());
        EXPECT_EQ(owner->met_.front(), owner->killedAt);
        EXPECT_EQ(owner->met_.size(), metBefore - (c.kill - 1));
        EXPECT_EQ(dao::testing::differingTables(uninterrupted, dao::testing::tableDigests(db())),
                  std::vector<std::string>{});
        core::closeAssociation();
    }
    core::setWriteScopeViolationHandler(previous);
    ASSERT_TRUE(core::openAssociation(assocPath_.string(), false, 0, false));
}

// A club's first week offers to the top tenth of the unsigned players by
// its scout's trade value: equal values in the order of the scout's rows,
// a player without a value after every valued one.
TEST_F(SigningPhaseTest, TheFirstWeekOffersGoToTheTopTenthByTheScoutsValueTiesInTheScoutsRowOrder) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    core::simulation().unattendedAutoPlay = true;
    pool(2000, 60, false);
    const std::int32_t scout = count("SELECT ScoutID FROM Team WHERE TeamID = 1");
    // The scout's rows again, newest player first, so that their order is
    // not the players'; eight share the top value, two have none.
    exec("CREATE TEMP TABLE Kept AS SELECT * FROM ScoutEvals WHERE ScoutID = ?", {scout});
    exec("DELETE FROM ScoutEvals WHERE ScoutID = ?", {scout});
    exec("INSERT INTO ScoutEvals SELECT * FROM Kept ORDER BY PlayerID DESC");
    exec("DROP TABLE Kept");
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 200 WHERE ScoutID = ? AND PlayerID BETWEEN 2010 AND 2017", {scout});
    exec("UPDATE ScoutEvals SET CurrentTradeValue = NULL WHERE ScoutID = ? AND PlayerID IN (2030, 2031)", {scout});
    auto expectedOf = [&](std::int32_t s) {
        std::vector<std::int32_t> ids;
        auto rs = rows("SELECT Player.PlayerID FROM Player INNER JOIN ScoutEvals ON ScoutEvals.PlayerID = "
                       "Player.PlayerID AND ScoutEvals.ScoutID = ? WHERE Player.PlayerID NOT IN (SELECT PlayerID "
                       "FROM TeamPlayer) AND Retired = 0 AND PlayLevel = 0 AND SpareField2 = 0 ORDER BY "
                       "CurrentTradeValue DESC, ScoutEvals.rowid",
                       {s});
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(rs->getValue(0).toLong());
        ids.resize((ids.size() + 9) / 10);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> expected;
    for (std::int32_t t = 1; t <= kTeams; ++t)
        expected.emplace_back(t, expectedOf(count("SELECT ScoutID FROM Team WHERE TeamID = ?", {t})));
    // Six of the eight tied at the top: the first six rows of the scout's,
    // the highest players; none without a value.
    EXPECT_EQ(expected.front().second, (std::vector<std::int32_t>{2012, 2013, 2014, 2015, 2016, 2017}));
    struct Stop : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    COtherDrafts phase(owner(), alone);
    phase.weekCommitted = [](std::int32_t) { throw Stop("after the first week"); };
    EXPECT_THROW(phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr), Stop);
    std::int32_t clubs = 0;
    for (const auto& [t, ids] : expected) {
        std::vector<std::int32_t> offered;
        auto rs = rows("SELECT PlayerID FROM FreeAgentAI WHERE TeamID = ? ORDER BY PlayerID", {t});
        for (; !rs->IsEOF(); rs->MoveNext()) offered.push_back(rs->getValue(0).toLong());
        if (offered.empty()) continue;
        ++clubs;
        EXPECT_EQ(offered, ids) << "club " << t;
    }
    EXPECT_GT(clubs, 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 1"), 0);
    core::simulation().unattendedAutoPlay = false;
}

// A club's offers are ranked by value, then years, equal rows in the order
// written, its rows already in the work table among them: the rank the
// database's own ordering gives.
TEST_F(SigningPhaseTest, AClubsOffersAreRankedAsTheWorkTableOrdersThem) {
    pool(1000, 90, true);
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmAmmyDraft);
    // Rows kept from before: one above every new offer, one tied with a
    // new one of the same years, one below them all.
    const double tied = 2 * (11 % 100) + 4 * (5 % 40);
    for (const auto& [magic, years] : std::vector<std::pair<double, std::int32_t>>{{1e9, 1}, {tied, 1}, {-5, 1}})
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer) VALUES "
             "(999, 3, ?, ?, 1, True)",
             {magic, years});
    phase.makeComputerOffers(1, nullptr, false);
    EXPECT_GT(count("SELECT COUNT(*) FROM (SELECT 1 FROM FreeAgentAI GROUP BY TeamID, MagicNumber, YearOffer HAVING "
                    "COUNT(*) > 1)"),
              0)
        << "no equal rows to order";
    std::int32_t clubs = 0;
    for (std::int32_t t = 1; t <= kTeams; ++t) {
        std::vector<std::int32_t> ranked, expected;
        auto rs = rows("SELECT TeamSequence FROM FreeAgentAI WHERE TeamID = ? ORDER BY MagicNumber DESC, YearOffer "
                       "DESC, FreeAgentAIID",
                       {t});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            ranked.push_back(rs->getValue(0).toLong());
            expected.push_back(static_cast<std::int32_t>(expected.size()) + 1);
        }
        if (!ranked.empty()) ++clubs;
        EXPECT_EQ(ranked, expected) << "club " << t;
    }
    EXPECT_EQ(clubs, kTeams);
}

// Who makes computer offers for amateurs: the computer's clubs, and an
// owner's club only while unattended play runs it; a club whose organisation
// is full makes none.
TEST_F(SigningPhaseTest, TheComputerOffersForItsOwnClubsAndForOwnersOnlyUnattended) {
    pool(1000, 30, true);
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    // Club 2's organisation is full.
    fullClub(2, 5000);
    exec("UPDATE World SET RosterSize = 50");
    reloadWorld();
    roster::RosterCount full;
    ASSERT_GE(roster::countRoster(2, full), roster::getRosterSize());
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "attended");
        exec("DELETE FROM FreeAgentAI");
        core::simulation().unattendedAutoPlay = unattended;
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmAmmyDraft);
        phase.makeComputerOffers(1, nullptr, false);
        core::simulation().unattendedAutoPlay = false;
        EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 1") > 0, unattended) << "the owner's club";
        EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 2"), 0) << "a full club";
        EXPECT_GT(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 3"), 0) << "a computer club with room";
    }
}

// A widened offer pass of the free-agent period rebuilds the computer's
// rows of every club and leaves an owner's offer as he made it.
TEST_F(SigningPhaseTest, AWidenedOfferPassKeepsTheOwnersOffers) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    pool(2000, 30, false);
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer) VALUES "
         "(2001, 1, -1, 3, 15, True), (2002, 1, 50, 2, 5, False), (2003, 4, 1e9, 2, 5, False)");
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    phase.makeComputerOffers(3, nullptr, true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 1 AND PlayerID = 2001 AND HumanOffer = True AND "
                    "MagicNumber = -1 AND YearOffer = 3 AND SalaryOffer = 15"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 1 AND HumanOffer = False"), 0)
        << "the computer bids nothing for the owner";
    EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE MagicNumber = 1e9"), 0) << "the old rows are gone";
    EXPECT_GT(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 4"), 0) << "and new ones made";
}

// A club's close finds its rows again after any write to them since the
// last: a page's offer, a row moved to it, a new row.
TEST_F(SigningPhaseTest, AClosedClubsRowsWrittenSinceAreClosedAgain) {
    auto open = [&](std::int32_t t) {
        return count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = ? AND (SalaryOffer IS NOT 0 OR YearOffer IS NOT 0)",
                     {t});
    };
    exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, YearOffer, SalaryOffer) VALUES (1, 1, 2, 5), (2, 1, 1, 0), "
         "(3, 2, 3, 7)");
    const std::pair<const char*, const char*> writes[] = {
        {"nothing", "UPDATE FreeAgentAI SET Signed = True WHERE TeamID = 2"},
        {"a salary", "UPDATE FreeAgentAI SET SalaryOffer = 9 WHERE TeamID = 1 AND PlayerID = 1"},
        {"years", "UPDATE FreeAgentAI SET YearOffer = 2 WHERE TeamID = 1 AND PlayerID = 2"},
        {"a row moved", "UPDATE FreeAgentAI SET TeamID = 1 WHERE PlayerID = 3"},
        {"a new row", "INSERT INTO FreeAgentAI (PlayerID, TeamID, YearOffer, SalaryOffer) VALUES (4, 1, 1, 3)"},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        detail::closeOffersOf(1);
        EXPECT_EQ(open(1), 0);
        exec(write);
        detail::closeOffersOf(1);
        EXPECT_EQ(open(1), 0);
    }
}

// A player's offers are asked for as the work table's queries order them,
// equal rows in rowid order and NULLs last, after any write since the last
// ask: a page's offer, a row gone, a new row, a club moved.
TEST_F(SigningPhaseTest, APlayersOffersAreAskedForAsTheTableHoldsThem) {
    pool(2000, 1, false);
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    exec("UPDATE Player SET HomeRegion = 9 WHERE PlayerID = 2000");
    exec("UPDATE Team SET RegionID = 9 WHERE TeamID IN (2, 5)");
    exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer) VALUES (2000, 3, 5, 2, 10), "
         "(2000, 5, 7, 3, 20), (2000, 2, 7, 3, 20), (2000, 4, NULL, NULL, NULL), (2001, 6, 99, 9, 99)");
    const auto sqlTeam = [&](const std::string& sql) { return count(sql); };
    const char* const steps[] = {
        "UPDATE Team SET RegionID = 0 WHERE TeamID = 0",
        "UPDATE FreeAgentAI SET MagicNumber = 9, YearOffer = 4, SalaryOffer = 30 WHERE TeamID = 4",
        "DELETE FROM FreeAgentAI WHERE TeamID = 4",
        "INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer) VALUES (2000, 6, 8, 1, 25)",
        "UPDATE FreeAgentAI SET TeamID = 7 WHERE TeamID = 5",
        "UPDATE Team SET RegionID = 9 WHERE TeamID = 3",
        "UPDATE FreeAgentAI SET Signed = True WHERE TeamID = 6",
    };
    for (const char* write : steps) {
        SCOPED_TRACE(write);
        exec(write);
        EXPECT_EQ(phase.topMagicNumberTeam(2000),
                  sqlTeam("SELECT TeamID FROM FreeAgentAI WHERE PlayerID = 2000 ORDER BY MagicNumber DESC LIMIT 1"));
        EXPECT_EQ(phase.bestYearsTeam(2000),
                  sqlTeam("SELECT TeamID FROM FreeAgentAI WHERE PlayerID = 2000 ORDER BY YearOffer DESC LIMIT 1"));
        EXPECT_EQ(phase.homeRegionTeam(2000),
                  sqlTeam("SELECT Team.TeamID FROM FreeAgentAI INNER JOIN Team ON FreeAgentAI.TeamID = Team.TeamID "
                          "WHERE PlayerID = 2000 AND Team.RegionID = 9 LIMIT 1"));
        EXPECT_EQ(phase.bestSalaryTeam(2000),
                  sqlTeam("SELECT TeamID FROM FreeAgentAI WHERE PlayerID = 2000 AND Signed = False ORDER BY "
                          "SalaryOffer DESC LIMIT 1"));
    }
    EXPECT_EQ(phase.topMagicNumberTeam(2000), 6);
    // Equal years and salaries: the first of the rows, its club moved.
    EXPECT_EQ(phase.bestYearsTeam(2000), 7);
    EXPECT_EQ(phase.homeRegionTeam(2000), 3);
    EXPECT_EQ(phase.bestSalaryTeam(2000), 7);
}

// The best-paying club a man turns to: the highest open offer of a club with
// room, or of a human club however full, whose free money is above what
// the offer pays him (his one-year request raised by the offer's percent).
TEST_F(SigningPhaseTest, TheBestPayingClubHasRoomOrAnOwnerAndMoneyAboveTheOffer) {
    pool(2000, 1, false);  // asks 40 for a year
    // 40 raised by 50, 25 and 0 per cent: 60, 50 and 40.
    exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer) VALUES (2000, 3, 5, 1, 50), "
         "(2000, 5, 5, 1, 25), (2000, 2, 5, 1, 0)");
    const struct {
        const char* name;
        std::int32_t rosterSize, humanClub, club3Money, club5Money, expected;
    } cases[] = {
        {"room and money: the highest offer", 50, 0, 50000, 50000, 3},
        {"free money equal to the offer is not enough", 50, 0, 60, 50000, 5},
        {"every club full: none", 0, 0, 50000, 50000, 0},
        {"every club full: the human club all the same", 0, 5, 50000, 50000, 5},
        {"a human club without the money: none", 0, 5, 50000, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE World SET RosterSize = ?", {c.rosterSize});
        exec("UPDATE Team SET HumanOwned = (TeamID = ?)", {c.humanClub});
        money(3, c.club3Money);
        money(5, c.club5Money);
        reloadWorld();
        detail::forgetMoney(0);
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmFreeAgentPeriod);
        EXPECT_EQ(phase.bestSalaryTeam(2000), c.expected);
    }
}

// What a free agent wants, by age and greed, with no club of his last season
// or his home region among his offers: star money always means the money;
// the greedy want the money; an old man who cares nothing for it wants the
// longest contract; the young choose between the money and the club that
// rates them highest.
TEST_F(SigningPhaseTest, WhatAFreeAgentWantsFollowsHisAgeGreedAndStarMoney) {
    // Twenty men at each greed threshold: below it, a draw would send some
    // of them elsewhere.
    const struct {
        std::int32_t age, greed;
        bool starOffer;
        std::int32_t men;
        std::vector<std::int32_t> wants;
    } cases[] = {
        {36, 0, false, 1, {4}},    {36, 0, true, 1, {1}},     {36, 80, false, 20, {1}},  {30, 70, false, 20, {1}},
        {25, 70, false, 20, {1}},  {20, 70, false, 20, {1}},  {20, 0, false, 1, {1, 2}}, {25, 0, false, 1, {1, 2}},
    };
    std::int32_t n = 0;
    for (const auto& c : cases) n += c.men;
    pool(2000, n, false);
    exec("UPDATE Player SET HomeRegion = 0 WHERE PlayerID >= 2000");
    std::int32_t id = 2000;
    for (const auto& c : cases) {
        for (std::int32_t m = 0; m < c.men; ++m, ++id) {
            exec("UPDATE Player SET Age = ?, Greed = ? WHERE PlayerID = ?", {c.age, c.greed, id});
            if (c.starOffer)
                exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer) VALUES (?, 3, 5, "
                     "1, 100000)",
                     {id});
        }
    }
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    phase.computeSalaryThresholds();
    phase.assignWhatHeWants(kYear, 1);
    id = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age) + ", greed " + std::to_string(c.greed) +
                     (c.starOffer ? ", star money" : ""));
        for (std::int32_t m = 0; m < c.men; ++m, ++id) {
            const std::int32_t wants = count("SELECT WhatHeWants FROM Player WHERE PlayerID = ?", {id});
            EXPECT_NE(std::find(c.wants.begin(), c.wants.end(), wants), c.wants.end()) << wants;
        }
    }
}

// A club values a man it released last season at next to nothing; its
// older releases and other clubs' releases leave his value alone.
TEST_F(SigningPhaseTest, AClubsOffersToTheMenItReleasedLastSeasonCarryNoValue) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    core::simulation().unattendedAutoPlay = true;
    pool(2000, 30, false);
    exec("INSERT INTO Transactions (PlayerID, SourceTeamID, TransactionType, YearNumber) VALUES (2003, 2, 3, ?), "
         "(2004, 2, 3, ?), (2005, 3, 3, ?), (2006, 2, 4, ?)",
         {kYear, kYear - 1, kYear, kYear});
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    phase.makeComputerOffers(1, nullptr, true);
    auto magicOf = [&](std::int32_t team, std::int32_t player) {
        auto rs = rows("SELECT MagicNumber FROM FreeAgentAI WHERE TeamID = ? AND PlayerID = ?", {team, player});
        return rs->IsEOF() ? -1.0 : rs->getValue(0).toDouble();
    };
    const struct {
        std::int32_t team, player;
        bool released;
    } cases[] = {{2, 2003, true}, {3, 2003, false}, {2, 2004, false}, {3, 2005, true}, {2, 2005, false},
                 {2, 2006, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("club " + std::to_string(c.team) + ", player " + std::to_string(c.player));
        const double magic = magicOf(c.team, c.player);
        ASSERT_GE(magic, 0) << "no offer";
        // 1 times the club's need factor (0.75 to 1.25).
        if (c.released) EXPECT_LE(magic, 1.25);
        else EXPECT_GT(magic, 1.25);
    }
    core::simulation().unattendedAutoPlay = false;
}

// The period that follows an expansion draft ends that draft: its own
// signings are free-agent signings, not expansion picks.
TEST_F(SigningPhaseTest, TheFreeAgentPeriodAfterAnExpansionDraftSignsFreeAgents) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    core::simulation().unattendedAutoPlay = true;
    core::session().expansionDraftRunning = true;
    pool(2000, 120, false);
    COtherDrafts phase(owner(), alone);
    phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr);
    core::simulation().unattendedAutoPlay = false;
    EXPECT_FALSE(core::session().expansionDraftRunning);
    EXPECT_GT(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ?", {kTransactionFreeAgent}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 18"), 0);
}

// Several owners on one machine: each owner's screen of a round or week in
// the phase's club order (fewest wins last season first for the amateurs,
// by club for the free agents); an owner who skips the rest gets no further screen and his
// club signs nobody in the phase, while the other owner goes on.
TEST_F(SigningPhaseTest, SeveralOwnersOnOneMachineEachGetTheirScreensUntilOneSkipsTheRest) {
    class Owners : public QuietScreens {
    public:
        void pickAmateur(std::int32_t teamID, std::int32_t round,
                         const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& sign,
                         const std::function<void()>& skipToEnd) override {
            shown.emplace_back(round, teamID);
            if (teamID == 2) return skipToEnd();
            const std::int32_t player = lowestFreeAmateur();
            if (player != 0) sign(player, 1, 100);
        }
        bool freeAgentWeek(std::int32_t teamID, std::int32_t week) override {
            shown.emplace_back(week, teamID);
            if (week == 1) {
                core::session().assocDb->Execute(
                    "INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, "
                    "PlayerSlot) SELECT PlayerID, ?, -1, 2, 5, True, IIf(PrimaryPos = 1, 10, PrimaryPos) FROM Player "
                    "WHERE PlayerID IN (SELECT DISTINCT PlayerID FROM FreeAgentAI ORDER BY PlayerID LIMIT 20)",
                    {teamID});
            }
            return teamID == 2;
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> shown;  // (round or week, club)
    };
    exec("UPDATE World SET MultiPlayer = -1, FTPAddress = ''");
    exec("UPDATE Team SET HumanOwned = (TeamID IN (1, 2))");
    pool(2000, 200, false);
    pool(3000, 120, true);
    const struct Case {
        std::int32_t mode, state, type, first, second;
    } cases[] = {{corvane::money::dmAmmyDraft, 4, kTransactionAmateur, 2, 1},
                 {corvane::money::dmFreeAgentPeriod, 5, kTransactionFreeAgent, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode == corvane::money::dmAmmyDraft ? "amateur draft" : "free agency");
        exec("UPDATE World SET State = ?", {c.state});
        reloadWorld();
        Owners owners;
        COtherDrafts phase(owner(), alone);
        phase.setScreens(&owners);
        phase.runSigningPhase(c.mode, nullptr);
        ASSERT_GE(owners.shown.size(), 3u);
        EXPECT_EQ(owners.shown[0], std::make_pair(1, c.first));
        EXPECT_EQ(owners.shown[1], std::make_pair(1, c.second));
        EXPECT_EQ(owners.shown[2], std::make_pair(2, 1));
        EXPECT_EQ(std::count_if(owners.shown.begin(), owners.shown.end(), [](const auto& s) { return s.second == 2; }),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ? AND SourceTeamID = 2", {c.type}),
                  0);
        EXPECT_GT(count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = ? AND SourceTeamID = 1", {c.type}),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 2 AND Signed = False"), 0);
    }
}

// The period's end signs the owners' open offers they can pay. Several
// owners: the highest raise, then the longest, is reached first and closes
// the man's other offers; a computer club's offer and one its club cannot
// pay stay open. One owner: his own offers only, none closed, and none with
// no club of his.
TEST_F(SigningPhaseTest, ThePeriodsEndSignsTheOwnersAffordableOffersBestFirst) {
    exec("UPDATE World SET State = 5");
    exec("UPDATE Team SET HumanOwned = (TeamID IN (1, 2))");
    pool(2000, 3, false);
    const struct Case {
        const char* name;
        bool several;
        std::int32_t human, signer, years;
        double raise;
    } cases[] = {
        {"several owners", true, 0, 2, 2, 20},
        {"one owner", false, 1, 1, 1, 10},
        {"one owner, no club of his", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().BeginTrans();
        setWorld("MultiPlayer", c.several ? -1 : 0);
        reloadWorld();
        core::setHumanTeamID(c.human);
        detail::forgetMoney(0);
        // 2000: club 1 (none of the several owners' rows reach it first), club
        // 2 the higher raise, computer club 3 the highest; 2001: more than
        // club 1 can pay; 2002: club 3's alone.
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, PlayerSlot) "
             "VALUES (2000, 1, -1, 0, 10, -1, 10), (2000, 2, -1, 2, 20, -1, 10), (2000, 3, 50, 1, 50, 0, 10), "
             "(2001, 1, -1, 1, 10000000, -1, 2), (2002, 3, 50, 1, 5, 0, 3)");
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmFreeAgentPeriod);
        const std::size_t seen = informed().size();
        phase.endOfPeriodSignings();
        const auto signedBy = [&](std::int32_t player) {
            return count("SELECT SourceTeamID FROM Transactions WHERE TransactionType = ? AND PlayerID = ?",
                         {kTransactionFreeAgent, player});
        };
        EXPECT_EQ(signedBy(2000), c.signer);
        if (c.signer != 0) {
            const std::int32_t request = count("SELECT SalaryRequest" + std::to_string(c.years) +
                                               " FROM Player WHERE PlayerID = 2000");
            EXPECT_EQ(count("SELECT ContractSalary FROM Player WHERE PlayerID = 2000"),
                      static_cast<std::int32_t>(corvane::roundHalfEven(request * (1 + c.raise / 100))));
            EXPECT_EQ(count("SELECT ContractYears FROM Player WHERE PlayerID = 2000"), c.years);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM FreeAgentAI WHERE PlayerID = 2000 AND Signed = False"),
                  c.several ? 0 : 3) << "open rows of 2000";
        EXPECT_EQ(signedBy(2001), 0);
        EXPECT_EQ(signedBy(2002), 0);
        db().Rollback();
        EXPECT_EQ(informed().size(), seen + (c.signer != 0 ? 1 : 0));
    }
    core::setHumanTeamID(0);
}

// After the period a computer club that cannot pay the cheapest free agent
// and has room is bought by a local owner, or less often moves to a free
// region that is worth its budget; either way its points cover its debt and
// it fills its organisation with one-year men.
TEST_F(SigningPhaseTest, ABrokeClubIsRescuedByALocalBuyerOrMoves) {
    const auto reference = folder_.path() / "custom.dat";
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_APP_DIR) / "custom.dat", reference);
    auto& G = core::session();
    G.customDb = dao::openDatabase(reference.string());
    G.customDb->Execute("DELETE FROM Regions");
    G.customDb->Execute("INSERT INTO Regions (RegionsID, RegionDesc, FranchisePoints) VALUES (1, 'Springfield', 40000), "
                        "(2, 'Dallas-Fort Worth', 40000), (3, 'Bay City', 40000), (4, 'New Haven', 40000)");
    exec("INSERT INTO Regions (RegionsID, RegionDesc, StateProvince) VALUES (5, 'Harbor Town-North', 'HT')");
    exec("UPDATE World SET State = 5");
    reloadWorld();
    pool(2000, 80, false);
    // Club 4: one man whose contract eats every point.
    add({.id = 3000, .team = 4, .pos = 2});
    contract(3000, 60000, 3);
    struct News : CFreeAgencyAlone {
        std::vector<std::int32_t> saved;
        std::vector<std::array<std::int32_t, 3>> moves;
        void postFranchiseSaved(std::int32_t t) override { saved.push_back(t); }
        void postFranchiseRelocation(std::int32_t t, std::int32_t from, std::int32_t to) override {
            moves.push_back({t, from, to});
        }
    } news;
    auto& saved = news.saved;
    auto& moves = news.moves;
    struct Case {
        bool freeRichRegion;
        std::int32_t runs;
    } cases[] = {{false, 5}, {true, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeRichRegion ? "a free region" : "every region taken");
        G.customDb->Execute(c.freeRichRegion ? "INSERT INTO Regions (RegionsID, RegionDesc, FranchisePoints) VALUES "
                                               "(5, 'Harbor Town', 900000)"
                                             : "DELETE FROM Regions WHERE RegionsID = 5");
        std::int32_t rescued = 0, moved = 0;
        for (std::int32_t run = 1; run <= c.runs; ++run) {
            db().BeginTrans();
            core::simulation().random = std::make_shared<core::CRandom2>(run);
            detail::forgetMoney(0);
            core::assocCache().removeByPrefix("team_", false);
            const std::size_t seen = informed().size();
            std::string expected;
            saved.clear();
            moves.clear();
            COtherDrafts phase(owner(), news);
            phase.setMode(corvane::money::dmFreeAgentPeriod);
            phase.buildTeamOrder();
            phase.computeRosterNeeds();
            money::CTeamFinancialState before;
            before.init(4, 0);
            ASSERT_GE(money::getCheapestFreeAgentSalary(4, false), before.FreeMoney());
            const std::int32_t debt = std::abs(corvane::whole(before.FreeMoney()));
            const std::int32_t budget = corvane::whole(before.Budget());
            const double factor = phase.franchiseGrowthFactor();
            phase.franchisePass();
            const std::int32_t region = count("SELECT RegionID FROM Team WHERE TeamID = 4");
            const std::int32_t points = count("SELECT FranchisePoints FROM Team WHERE TeamID = 4");
            const std::string name = scalar("SELECT TeamName FROM Team WHERE TeamID = 4").toText();
            if (region == 4) {
                ++rescued;
                EXPECT_EQ(name, "Drakes");
                EXPECT_GE(points, corvane::whole(budget * 1.10) + debt);
                EXPECT_LE(points, corvane::whole(budget * 1.35) + debt);
                EXPECT_EQ(saved, std::vector<std::int32_t>{4});
                EXPECT_TRUE(moves.empty());
                expected = "The New Haven  Drakes Nine have come under new ownership.  A local buyer was "
                           "found -- saving the team from having to move to another region.";
            } else {
                ++moved;
                EXPECT_EQ(region, 5);
                EXPECT_EQ(name, "Harbor Town");
                EXPECT_EQ(points, corvane::whole(900000 + 900000 * factor) + debt);
                EXPECT_TRUE(saved.empty());
                EXPECT_EQ(moves, (std::vector<std::array<std::int32_t, 3>>{{4, 4, 5}}));
                expected = "The New Haven  Drakes Nine have moved to Harbor Town for financial reasons.";
            }
            // The fill: one-year free agents at their asking price.
            EXPECT_GT(count("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 4"), 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE SourceTeamID = 4 AND TransactionType = ? AND "
                            "(variable <> 1 OR variable2 <> (SELECT SalaryRequest1 FROM Player WHERE PlayerID = "
                            "Transactions.PlayerID))",
                            {kTransactionFreeAgent}),
                      0);
            // The other clubs have money: nobody else is touched.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Team WHERE TeamID <> 4 AND FranchisePoints <> 50000"), 0);
            // The notice waits for the write's end.
            EXPECT_EQ(informed().size(), seen);
            db().Rollback();
            ASSERT_EQ(informed().size(), seen + 1);
            EXPECT_EQ(informed().back(), expected);
        }
        if (!c.freeRichRegion) {
            EXPECT_EQ(moved, 0);
        } else {
            // The region is taken on one draw in two, the move on one in
            // five of those: a move is the exception, never above 20 %.
            EXPECT_GT(moved, 0);
            EXPECT_LE(moved * 5, c.runs);
        }
        EXPECT_EQ(rescued + moved, c.runs);
    }
    G.customDb->Close();
    G.customDb.reset();
}

// An owner's signing in a free-agent period of several owners: online the
// owners are told with the man's plain name and the commissioner, who runs
// the period, is not; on one machine the man is a link. A computer club's
// signing names the owners it beat, to the owners only.
TEST_F(SigningPhaseTest, AnOwnersSigningIsToldToTheOwnersAndNotToTheCommissioner) {
    exec("UPDATE World SET State = 5, MultiPlayer = -1");
    exec("UPDATE Team SET HumanOwned = (TeamID = 2)");
    pool(2000, 2, false);
    const std::string name = scalar("SELECT TeamName FROM Team WHERE TeamID = 2").toText();
    struct Case {
        bool online, commissioner;
        std::size_t told;
    } cases[] = {{true, true, 0}, {true, false, 1}, {false, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.online ? "online" : "one machine") + (c.commissioner ? ", commissioner" : ""));
        db().BeginTrans();
        setWorld("FTPAddress", c.online ? "127.0.0.1:1" : "");
        reloadWorld();
        core::setCommissionerMode(c.commissioner);
        detail::forgetMoney(0);
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, PlayerSlot) "
             "VALUES (2001, 2, -1, 1, 0, -1, 2), (2000, 3, 50, 1, 0, 0, 10), (2000, 2, -1, 1, 0, -1, 10)");
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmFreeAgentPeriod);
        const std::size_t seen = informed().size();
        bool broke = false;
        ASSERT_TRUE(phase.attemptSigning(2001, 2, 3, broke));
        ASSERT_TRUE(phase.attemptSigning(2000, 3, 3, broke));
        db().Rollback();
        ASSERT_EQ(informed().size(), seen + 2 * c.told);
        if (c.told == 0) continue;
        const std::string man = informed()[seen];
        EXPECT_EQ(man.rfind("Congratulations to " + name + " -- ", 0), 0u) << man;
        EXPECT_EQ(man.find("PlayerLink") != std::string::npos, !c.online) << man;
        EXPECT_NE(informed()[seen + 1].find(" has rejected offers from " + name + ".  He has decided to sign a 1 year, "),
                  std::string::npos)
            << informed()[seen + 1];
    }
    core::setCommissionerMode(false);
}

// A single owner's news of a signing: his own, one he cannot pay, and a
// computer club's signing of a man he bid for, with no counter, a counter
// that falls short, and a counter of more years that sways the man.
TEST_F(SigningPhaseTest, TheSingleOwnerHearsOfEachSigningOfAManHeBidFor) {
    class Counters : public QuietScreens {
    public:
        std::optional<Counter> counterOffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, std::int32_t) override {
            return counter;
        }
        std::optional<Counter> counter;
    };
    exec("UPDATE World SET State = 5");
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    reloadWorld();
    core::setHumanTeamID(1);
    pool(2000, 40, false);
    const std::string club3 = scalar("SELECT TeamName FROM Team WHERE TeamID = 3").toText();
    const struct Case {
        const char* name;
        std::int32_t player, club;
        double clubsRaise;
        int answer;  // to the counter question; 0: none asked
        std::optional<ISigningScreens::Counter> counter;
        bool signs;
        std::vector<std::string> told;  // the beginnings of what the owner is shown, in order
    } cases[] = {
        {"his own offer", 2000, 1, 0, 0, std::nullopt, true, {"Congratulations! "}},
        {"his own offer he cannot pay", 2009, 1, 10000000, 0, std::nullopt, false,
         {"Sorry, Pat No2009 was ready to sign, but you don't have enough financial resources to sign him and then "
          "fill out the rest of your roster!"}},
        {"another club's, no counter", 2018, 3, 0, core::kConfirmNo, std::nullopt, true,
         {"", "Sorry, Pat No2018 has decided to reject your offer and sign a 1 year, "}},
        {"another club's, a counter that falls short", 2027, 3, 0, core::kConfirmYes,
         ISigningScreens::Counter{1, 4}, true,
         {"", "The counter offer you made was just not enough to sway the deal.  Pat No2027 has decided to go ahead "
              "and sign with " + club3,
          "Pat No2027 signed a 1 year, "}},
        {"another club's, a counter of more years", 2036, 3, 0, core::kConfirmYes, ISigningScreens::Counter{2, 1},
         false, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail::forgetMoney(0);
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, PlayerSlot) "
             "VALUES (?, ?, 50, 1, ?, ?, 10)",
             {c.player, c.club, c.clubsRaise, c.club == 1 ? -1 : 0});
        if (c.club != 1) {
            exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, "
                 "PlayerSlot) VALUES (?, 1, -1, 1, 0, -1, 10)",
                 {c.player});
        }
        if (c.answer != 0) messages_->scriptAnswer(c.answer);
        Counters screens;
        screens.counter = c.counter;
        COtherDrafts phase(owner(), alone);
        phase.setScreens(&screens);
        ready(phase, corvane::money::dmFreeAgentPeriod);
        const std::size_t seen = informed().size();
        bool broke = false;
        EXPECT_EQ(phase.attemptSigning(c.player, c.club, 3, broke), c.signs);
        const auto told = informed();
        ASSERT_EQ(told.size(), seen + c.told.size());
        for (std::size_t i = 0; i < c.told.size(); ++i) {
            const std::string& text = told[seen + i];
            if (c.told[i].empty()) {
                EXPECT_NE(text.find(" is about to accept " + club3 + "'s  1 year "), std::string::npos) << text;
            } else {
                EXPECT_EQ(text.rfind(c.told[i], 0), 0u) << text;
            }
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {c.player}), c.signs ? 1 : 0);
        if (c.counter && !c.signs) {
            // Swayed: the owner's offer is his counter and the man leans to him.
            EXPECT_EQ(count("SELECT YearOffer FROM FreeAgentAI WHERE PlayerID = ? AND TeamID = 1", {c.player}),
                      c.counter->years);
            EXPECT_EQ(count("SELECT CurrentFavoriteFATeam FROM Player WHERE PlayerID = ?", {c.player}), 1);
        }
    }
    core::setHumanTeamID(0);
}

// A free-agent period in which every computer club's organisation is full
// ends in its first week, once no computer club can sign: the single owner
// is told the period moves on, and the owner's page is not shown again.
TEST_F(SigningPhaseTest, APeriodWithNoComputerClubLeftInContentionEndsAndTellsTheOwner) {
    class Pages : public QuietScreens {
    public:
        bool freeAgentWeek(std::int32_t, std::int32_t) override {
            ++pages;
            return false;
        }
        int pages = 0;
    };
    constexpr std::int32_t kRosterSize = 3;
    exec("UPDATE World SET State = 5, RosterSize = ?", {kRosterSize});
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    reloadWorld();
    // Every computer club's organisation filled to the roster size.
    std::int32_t id = 5000;
    for (std::int32_t t = 2; t <= kTeams; ++t) {
        for (std::int32_t n = count("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = ?", {t}); n < kRosterSize; ++n) {
            addPlayer({++id, t, "Full", "No" + std::to_string(id), 2 + n, 2, 0, false, 27});
        }
    }
    pool(2000, 60, false);
    core::setHumanTeamID(1);
    Pages pages;
    COtherDrafts phase(owner(), alone);
    phase.setScreens(&pages);
    phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr);
    core::setHumanTeamID(0);
    const auto told = informed();
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& t) {
                                return t.rfind("There are no more teams in contention for free agents, and you have "
                                               "no pending offers.  ",
                                               0) == 0 &&
                                       t.find("  will now move to the \"Finalize Pre-Season Rosters\" stage.") !=
                                           std::string::npos;
                            }),
              1);
    EXPECT_EQ(phase.summary().roundsOrWeeks, 1);
    EXPECT_EQ(pages.pages, 0);
}

// The money of an offer: a percent over the request of its length, the
// length kept to 1 .. the longest deal, halves to the even neighbour.
TEST_F(SigningPhaseTest, AnOfferIsPricedFromTheRequestOfItsLength) {
    detail::PlayerFacts p;
    p.request = {0, 1000, 1005, 1015, 1100, 1200, 1300, 1400};
    struct Case {
        std::int32_t years;
        double pct;
        std::int32_t salary;
    } cases[] = {
        {0, 0, 1000}, {9, 0, 1400}, {1, 12, 1120}, {2, 10, 1106}, {3, 10, 1116}, {1, -5, 1000}, {7, 0, 1400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.years) + " years, " + std::to_string(c.pct) + " %");
        EXPECT_EQ(detail::offerSalary(p, c.years, c.pct), c.salary);
    }
    EXPECT_EQ(detail::offerYears(0), 1);
    EXPECT_EQ(detail::offerYears(9), 7);
}

// How freely a club bids in the free-agent period follows its free percent
// (3 up to 5, 4 up to 10, else 5; always 5 for amateurs), and who the
// computer may sign amateurs for offline: its own clubs, and an owner's only
// while unattended play runs it.
TEST_F(SigningPhaseTest, SpendingLevelsAndAmateurQuotasFollowMoneyAndOwners) {
    exec("UPDATE Player SET ContractYearsRemaining = 0");
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    // Budgets of 100 with what the clubs still owe released men: free
    // percents of 5, 6, 10 and 11.
    const std::int32_t owed[] = {95, 94, 90, 89};
    const std::int32_t level[] = {3, 4, 4, 5};
    for (std::int32_t i = 0; i < 4; ++i) {
        money(2 + i, 100);
        exec("INSERT INTO ContractObligations (TeamID, PlayerID, YearlyObligation, YearsRemaining, YearNumber) "
             "VALUES (?, ?, ?, 1, ?)",
             {2 + i, 8000 + i, owed[i], kYear});
    }
    {
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmFreeAgentPeriod);
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(phase.team(phase.teamSlot(2 + i)).spendingLevel, level[i]) << "owing " << owed[i];
    }
    for (const bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "attended");
        core::simulation().unattendedAutoPlay = unattended;
        COtherDrafts phase(owner(), alone);
        ready(phase, corvane::money::dmAmmyDraft);
        core::simulation().unattendedAutoPlay = false;
        EXPECT_EQ(phase.team(phase.teamSlot(1)).amateurQuota, unattended ? 5 : 0) << "the owner's club";
        for (std::int32_t t = 2; t <= kTeams; ++t) {
            EXPECT_EQ(phase.team(phase.teamSlot(t)).spendingLevel, 5) << "club " << t;
            EXPECT_EQ(phase.team(phase.teamSlot(t)).amateurQuota, 5) << "club " << t;
        }
    }
}

// The clubs' needs: a slot over its target stays at 0, the pitchers may go
// below it; the targets follow the roster size.
TEST_F(SigningPhaseTest, NeedsCountTheOrganisationAgainstTheTargets) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    // Club 4: five catchers, 23 pitchers (12 starters).
    for (std::int32_t i = 0; i < 5; ++i) add({.id = 3000 + i, .team = 4, .pos = 2});
    for (std::int32_t i = 0; i < 23; ++i) add({.id = 3100 + i, .team = 4, .pos = 1, .pitcherClass = i < 12 ? 1 : 3});
    // Men on the disabled list fill no slot.
    add({.id = 3200, .team = 4, .pos = 2, .disabled = true});
    add({.id = 3201, .team = 4, .pos = 1, .pitcherClass = 1, .disabled = true});
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    const TeamSigningState& r = phase.team(phase.teamSlot(4));
    EXPECT_EQ(r.rosterCount, 28);
    EXPECT_EQ(r.need[2], 0);
    EXPECT_EQ(r.have[2], 5);
    EXPECT_EQ(r.need[kPitcherSlot], 21 - 23);
    EXPECT_FALSE(r.needFlag[kPitcherSlot]);
    EXPECT_TRUE(r.needFlag[3]);
    EXPECT_EQ(r.starters, 12);
    EXPECT_EQ(phase.pitcherTarget(), 21);
    EXPECT_EQ(phase.positionPlayerTarget(), 29);
    // The pitchers' target is met: a pitcher's slot is filled, a hitter's not.
    EXPECT_TRUE(phase.isSlotFilled(4, kPitcherSlot));
    EXPECT_FALSE(phase.isSlotFilled(4, 3));
    EXPECT_EQ(COtherDrafts::offerPoolPercent(1), 10);
    EXPECT_EQ(COtherDrafts::offerPoolPercent(4), 45);
    EXPECT_EQ(COtherDrafts::offerPoolPercent(11), 100);
}

// Last season's all-star turns, awards and playing time raise a free
// agent's value, each computed once in a phase.
TEST_F(SigningPhaseTest, PerformanceBonusesReadLastSeasonOnce) {
    const std::int32_t s = 1;  // the season completed, kYear
    seasonOf162Games();
    for (const std::int32_t y : {kYear, kYear - 2, kYear - 3}) {
        exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber) VALUES (5, 30, ?)", {y});
    }
    exec("INSERT INTO Awards (PlayerID, AwardID, YearNumber) VALUES (5, 1, ?), (5, 2, ?)", {kYear, kYear});
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, B_PA, B_HR, B_AVG) VALUES (5, 1, 503, 33, 0.320), "
         "(6, 1, 502, 33, 0.320)");
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, OutsPitched, GS, P_ERA) VALUES (1, 1, 600, 20, 2.80), "
         "(2, 1, 200, 3, 3.90)");
    exec("INSERT INTO PlayerAccum (PlayerID, YearNumber, OutsPitched, GS, Saves) VALUES (3, 1, 180, 0, 36)");
    COtherDrafts phase(owner(), alone);
    EXPECT_EQ(phase.allStarBonus(5, s), 40);
    EXPECT_EQ(phase.awardBonus(5, s), 6);
    EXPECT_EQ(phase.playingTimeBonus(5, s), 30);
    EXPECT_EQ(phase.playingTimeBonus(6, s), 0);
    EXPECT_EQ(phase.playingTimeBonus(1, s), 25);
    EXPECT_EQ(phase.playingTimeBonus(2, s), 10);
    EXPECT_EQ(phase.playingTimeBonus(3, s), 10);
    exec("DELETE FROM Awards");
    EXPECT_EQ(phase.allStarBonus(5, s), 40);
    core::assocCache().removeByPrefix("allStarBonus_", false);
    EXPECT_EQ(phase.allStarBonus(5, s), 0);
}

// The playing-time bonus by the bands of last season's line, 162 games: a
// starter needs 162 innings or more than 32.4 starts, a spot starter 64.8
// innings, a closer 36 saves, a batter 502.2 plate appearances.
TEST_F(SigningPhaseTest, PlayingTimeBonusesFollowTheBandsOfTheLine) {
    seasonOf162Games();
    const struct {
        const char* line;
        std::int32_t player;  // 1 a starter, 2 a spot starter, 3 a closer, 5 a catcher
        const char* columns;
        std::vector<Variant> values;
        std::int32_t bonus;
    } cases[] = {
        // Outs count a third as 0.3333: 486 outs are 161.98 innings.
        {"starter, 486 outs", 1, "OutsPitched, GS, P_ERA", {486, 20, 3.0}, 0},
        {"starter, 487 outs, ERA 3.00", 1, "OutsPitched, GS, P_ERA", {487, 20, 3.0}, 25},
        {"starter, ERA 4.00", 1, "OutsPitched, GS, P_ERA", {600, 20, 4.0}, 15},
        {"starter, ERA 5.00", 1, "OutsPitched, GS, P_ERA", {600, 20, 5.0}, 0},
        {"starter, ERA 6.50", 1, "OutsPitched, GS, P_ERA", {600, 20, 6.5}, -15},
        {"starter short of innings and starts", 1, "OutsPitched, GS, P_ERA", {300, 32, 2.0}, 0},
        {"starter short of innings, 33 starts", 1, "OutsPitched, GS, P_ERA", {300, 33, 2.0}, 25},
        {"spot starter short of innings, ERA 2.50", 2, "OutsPitched, GS, P_ERA", {150, 3, 2.5}, 10},
        {"spot starter, ERA 6.50", 2, "OutsPitched, GS, P_ERA", {200, 3, 6.5}, -10},
        {"closer, 35 saves", 3, "OutsPitched, GS, Saves", {180, 0, 35}, 0},
        {"batter, 502 appearances", 5, "B_PA, B_HR, B_AVG", {502, 40, 0.340}, 0},
        {"batter, 28 homers, .291", 5, "B_PA, B_HR, B_AVG", {503, 28, 0.291}, 15},
        {"batter, 33 homers, .340", 5, "B_PA, B_HR, B_AVG", {503, 33, 0.340}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec("DELETE FROM PlayerAccum");
        exec(std::string("INSERT INTO PlayerAccum (PlayerID, YearNumber, ") + c.columns + ") VALUES (?, 1, ?, ?, ?)",
             {c.player, c.values[0], c.values[1], c.values[2]});
        core::assocCache().removeByPrefix("ptBonus_", false);
        COtherDrafts phase(owner(), alone);
        EXPECT_EQ(phase.playingTimeBonus(c.player, 1), c.bonus);
    }
}

// A club's fans are kept between asks: after each kind of write they are
// still the rows the table holds for the club, in PlayerID order.
TEST_F(SigningPhaseTest, AClubsFansAreThePlayersTheTableGivesIt) {
    auto expectTableFans = [&](const char* step) {
        for (std::int32_t t = 1; t <= kTeams; ++t) {
            std::vector<std::int32_t> fans;
            for (auto rs = rows("SELECT PlayerID FROM Player WHERE CurrentFavoriteFATeam = ? ORDER BY PlayerID", {t});
                 !rs->IsEOF(); rs->MoveNext())
                fans.push_back(rs->getValue(0).toLong());
            EXPECT_EQ(detail::fansOf(t), fans) << step << ", club " << t;
        }
    };
    exec("UPDATE Player SET CurrentFavoriteFATeam = 1 + PlayerID % 3");
    expectTableFans("every row");
    const std::int32_t first = count("SELECT MIN(PlayerID) FROM Player");
    exec("UPDATE Player SET CurrentFavoriteFATeam = 5 WHERE PlayerID = ?", {first});
    exec("UPDATE Player SET CurrentFavoriteFATeam = 0 WHERE PlayerID % 3 = 1");
    expectTableFans("rows moved and cleared");
    exec("UPDATE Player SET CurrentFavoriteFATeam = 2.5 WHERE PlayerID % 3 = 0");
    exec("INSERT INTO Player (PlayerID, FirstName, LastName, CurrentFavoriteFATeam) VALUES (9000, 'Pat', 'New', 5)");
    expectTableFans("a row added, fractions");
    exec("DELETE FROM Player WHERE PlayerID = ?", {first});
    expectTableFans("a row deleted");
}

}  // namespace
}  // namespace corvane::freeagency

namespace corvane::freeagency {
namespace {

// The online owners' goals on the commissioner's copy: the rows of all
// clubs by raise, then by the order of adding; each goal signs its first
// player still free whose price is below the club's money, and no more.
class OnlineGoalsTest : public SigningPhaseTest {
protected:
    void goal(const std::string& id, std::int32_t team) {
        exec("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (?, ?, ?)", {team, id, "Goal " + id});
    }
    void wants(const std::string& id, std::int32_t player, std::int32_t years, std::int32_t pct) {
        exec("INSERT INTO FASigningGoalPlayers (GoalID, PlayerID, Years, PercentIncrease) VALUES (?, ?, ?, ?)",
             {id, player, years, pct});
    }
    std::int32_t clubOf(std::int32_t player) {
        return count("SELECT IFNULL(MAX(TeamID), 0) FROM TeamPlayer WHERE PlayerID = ?", {player});
    }
    void goals() {
        exec("DELETE FROM FASigningGoals");
        exec("DELETE FROM FASigningGoalPlayers");
        goal("A", 1);
        wants("A", 3001, 3, 10);  // taken by B's higher raise
        wants("A", 3002, 1, 10);
        goal("B", 2);
        wants("B", 3001, 2, 20);
        goal("C", 3);
        wants("C", 3003, 1, 50);  // beyond the club's money
        wants("C", 3004, 1, 0);
        wants("C", 3007, 1, 0);   // C is complete by then
        goal("D", 4);
        wants("D", 3006, 1, 5);   // equal raises: the order of adding
        wants("D", 3005, 1, 5);
        goal("E", 5);             // no players
    }
};

TEST_F(OnlineGoalsTest, EachGoalSignsItsFirstFreeAffordablePlayerByRaiseThenOrder) {
    exec("UPDATE World SET State = 5");
    reloadWorld();
    pool(3000, 10, false);
    exec("UPDATE Player SET SalaryRequest1 = 900000000 WHERE PlayerID = 3003");
    goals();
    EXPECT_EQ(goalWinner(3001), 2);
    EXPECT_EQ(goalWinner(3006), 4);
    EXPECT_EQ(goalWinner(3009), 0);
    COtherDrafts phase(owner(), alone);
    ready(phase, corvane::money::dmFreeAgentPeriod);
    EXPECT_EQ(phase.signFreeAgentGoals(), 4);
    struct Case {
        std::int32_t player, club, years, pct;
    } cases[] = {{3001, 2, 2, 20}, {3002, 1, 1, 10}, {3003, 0, 0, 0}, {3004, 3, 1, 0},
                 {3007, 0, 0, 0},  {3006, 4, 1, 5},  {3005, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player));
        EXPECT_EQ(clubOf(c.player), c.club);
        if (c.club == 0) continue;
        const std::int32_t request =
            count("SELECT SalaryRequest" + std::to_string(c.years) + " FROM Player WHERE PlayerID = ?", {c.player});
        EXPECT_EQ(count("SELECT ContractYears FROM Player WHERE PlayerID = ?", {c.player}), c.years);
        EXPECT_EQ(count("SELECT ContractSalary FROM Player WHERE PlayerID = ?", {c.player}),
                  goalSalary(request, c.pct));
    }
    EXPECT_EQ(goalSalary(45, 10), 50);  // 49.5: halves to even
    EXPECT_EQ(goalSalary(55, 10), 60);  // 60.5
    EXPECT_EQ(goalSalary(47, 0), 47);
}

// The commissioner's period: the goal tables emptied and every club's file
// imported before the first week, the goals signed first, every club the
// computer's while it runs, and the goal files removed at its end; a phase
// broken off after the goals never signs them twice.
TEST_F(OnlineGoalsTest, TheCommissionersPeriodImportsTheGoalFilesSignsThemFirstAndRemovesThem) {
    exec("UPDATE World SET State = 5, MultiPlayer = -1, FTPAddress = '127.0.0.1:1'");
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID IN (1, 2)");
    reloadWorld();
    core::setCommissionerMode(true);
    core::simulation().unattendedAutoPlay = true;
    pool(3000, 120, false);
    exec("INSERT INTO FASigningGoals (TeamID, GoalID, Description) VALUES (6, 'OLD', 'stale')");
    using Self = std::remove_reference_t<decltype(*this)>;
    struct Online : CFreeAgencyAlone {
        Self& test;
        std::vector<std::int32_t> imported;
        std::vector<std::string> removed;
        explicit Online(Self& t) : test(t) {}
        void importGoalsFile(std::int32_t team) override {
            imported.push_back(team);
            EXPECT_EQ(test.count("SELECT COUNT(*) FROM FASigningGoals WHERE GoalID = 'OLD'"), 0);
            if (team == 1) {
                test.goal("A", 1);
                test.wants("A", 3010, 2, 30);
            }
            if (team == 7) throw std::runtime_error("a damaged file");
        }
        void deleteServerFile(const std::string& name) override { removed.push_back(name); }
    } online(*this);
    auto& imported = online.imported;
    auto& removed = online.removed;
    bool computerDuringPhase = false;
    struct Stop : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    {
        COtherDrafts phase(owner(), online);
        phase.weekCommitted = [&](std::int32_t) {
            computerDuringPhase = !roster::isHumanOwned(1);
            throw Stop("killed");
        };
        EXPECT_THROW(phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr), Stop);
    }
    EXPECT_TRUE(computerDuringPhase);
    std::sort(imported.begin(), imported.end());
    EXPECT_EQ(imported, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(clubOf(3010), 1);
    const auto signedFirst = rows("SELECT PlayerID FROM Transactions WHERE TransactionType = ? ORDER BY Sequence",
                                  {kTransactionFreeAgent});
    ASSERT_FALSE(signedFirst->IsEOF());
    EXPECT_EQ(signedFirst->getValue(0).toLong(), 3010);
    signedFirst->Close();
    EXPECT_TRUE(removed.empty());
    // Resumed: no second import, no second goal signing.
    imported.clear();
    {
        COtherDrafts phase(owner(), online);
        phase.runSigningPhase(corvane::money::dmFreeAgentPeriod, nullptr);
    }
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 3010"), 1);
    EXPECT_EQ(removed.size(), static_cast<std::size_t>(kTeams));
    EXPECT_NE(std::find(removed.begin(), removed.end(), "1_goal.kvg"), removed.end());
    EXPECT_TRUE(roster::isHumanOwned(1));
    core::setCommissionerMode(false);
}

}  // namespace
}  // namespace corvane::freeagency
