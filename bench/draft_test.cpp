// The initial draft of a new 30-club association with 50-man organisations,
// every pick the computer's: snake order, full organisations, the ledger's
// draft rows, the same rosters from the same seed, and a draft killed in
// round 12 that starts round 12 again with rounds 1 to 11 kept.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "headless_season.h"
#include "money/draft_manager.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "records/html_escape.h"
#include "roster/lineup_rebuild.h"

namespace corvane::bench {
namespace {

// Every test builds a fresh season association, drafts on it through CDraftManager or
// runInitialDraft, and reads the outcome back with SQL. The query helpers share the session's one
// open association, so they work only between its opening and its closing. Classes derived from
// IDraftEngineCallback act between picks: they answer for the user's club, change ratings in
// mid-draft or hold the process still to be killed. Tests that draft the same association more
// than once set the undrafted file aside while it is closed, then restore it, seed the random
// source and reopen it before each run. The program itself is started once for the whole suite.
constexpr std::int32_t kSeed = 11;
constexpr std::int32_t kClubs = 30;
constexpr std::int32_t kRounds = 50;
// The SQL conditions "RoundDrafted < 12" and "RoundDrafted = 12" below spell this number out, so a
// change here has to be made there too. The same goes for kRounds and the BETWEEN 1 AND 50 of the
// first test.
constexpr std::int32_t kKilledRound = 12;

// Fetched from the session at each call, because the tests close and reopen the association and
// the handle changes with it. Don't hold the reference across a close.
dao::Database& db() { return *core::session().assocDb; }

// No row gives 0, the same as a stored 0. Callers that ask for an id rely on this and read 0 as
// nobody found.
std::int64_t one(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->IsEOF() ? 0 : rs->getValue(0).toInt64();
}

// (round, club, player) of every draft row of the ledger.
using Picks = std::set<std::vector<std::int64_t>>;
// The condition is appended after an AND without parentheses, so one with an OR in it must bring
// its own. Because the result is a set, equal triples count once and the order of the picks is
// lost, which lets two states of the ledger be compared with ==.
Picks picks(const std::string& where = "1 = 1") {
    Picks out;
    auto rs = db().OpenRecordset("SELECT RoundDrafted, SourceTeamID, PlayerID FROM Transactions WHERE "
                                 "TransactionType = 4 AND " + where,
                                 dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        out.insert({rs->getValue(0).toInt64(), rs->getValue(1).toInt64(), rs->getValue(2).toInt64()});
    }
    return out;
}

// The query sorts by club and man, so two results are equal exactly when the clubs hold the same
// men. A club without men has no entry at all, so a loop over the map cannot notice it; the number
// of clubs has to be checked separately.
std::map<std::int32_t, std::vector<std::int32_t>> rosters() {
    std::map<std::int32_t, std::vector<std::int32_t>> out;
    auto rs = db().OpenRecordset("SELECT TeamID, PlayerID FROM TeamPlayer ORDER BY TeamID, PlayerID",
                                 dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) out[rs->getValue(0).toLong()].push_back(rs->getValue(1).toLong());
    return out;
}

// The path comes from the open database, so it must be taken before closeAssociation.
std::string associationFile() { return db().Name(); }

// The tables database is a handle of its own in the session, apart from the association, and has
// to be closed as well before the fork. A second call does nothing.
void closeTables() {
    auto& g = core::session();
    if (g.tablesDb) g.tablesDb->Close();
    g.tablesDb.reset();
}
void openTables() {
    dao::OpenOptions ro;
    ro.readOnly = true;
    core::session().tablesDb =
        dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
}

// The clubs in the order they picked in each round.
std::vector<std::vector<std::int32_t>> pickOrder() {
    // One slot more than there are rounds, so that the round number is the index; slot 0 is not
    // used by the checks.
    std::vector<std::vector<std::int32_t>> rounds(kRounds + 1);
    auto rs = db().OpenRecordset("SELECT RoundDrafted, SourceTeamID FROM Transactions WHERE TransactionType = 4 "
                                 "ORDER BY Sequence",
                                 dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto r = static_cast<std::size_t>(rs->getValue(0).toLong());
        // A round above 50 is dropped instead of indexing past the end. A negative one becomes a
        // huge size_t in the cast and is dropped too.
        if (r < rounds.size()) rounds[r].push_back(rs->getValue(1).toLong());
    }
    return rounds;
}

// The home directory is static because the program started in it serves all tests of the suite; it
// must stay until the last of them has ended.
class InitialDraft : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = std::make_unique<dao::testing::TempDir>();
        ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home_->file("home"), kSeed));
    }
    static void TearDownTestSuite() { home_.reset(); }
    static std::unique_ptr<dao::testing::TempDir> home_;
};
std::unique_ptr<dao::testing::TempDir> InitialDraft::home_;

TEST_F(InitialDraft, ThirtyClubsDraftFullOrganisationsInSnakeOrderAndTheSeedRepeatsThem) {
    std::map<std::int32_t, std::vector<std::int32_t>> first;
    buildSeasonAssociation(2019, kSeed);
    const std::string file = associationFile();
    // The file is copied only after the close, so that no open handle still has changes to write
    // to it.
    core::closeAssociation();
    const std::string undrafted = file + ".undrafted";
    std::filesystem::copy_file(file, undrafted);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The same association and the same seed each time.
        std::filesystem::copy_file(undrafted, file, std::filesystem::copy_options::overwrite_existing);
        // Restoring the file is not enough for a repeat: whatever the build or the first run drew
        // from the random source would leave the second run at another point of the sequence.
        core::randomSource().seed(kSeed);
        ASSERT_TRUE(core::openAssociation(file, true, 0, false));
        ASSERT_EQ(core::worldInfo().getLong(core::winState), 1);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(money::runInitialDraft(nullptr, core::defaultAnswers()));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "initial draft of " << one("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4")
                  << " picks: " << seconds << " s\n";

        EXPECT_EQ(core::worldInfo().getLong(core::winState), 2);
        // DraftRound holds the round under way, and 0 once the draft is over. The killed draft
        // below leaves 12 here.
        EXPECT_EQ(one("SELECT DraftRound FROM World"), 0);
        const auto clubs = rosters();
        ASSERT_EQ(clubs.size(), static_cast<std::size_t>(kClubs));
        for (const auto& [team, men] : clubs) EXPECT_EQ(men.size(), static_cast<std::size_t>(kRounds)) << team;
        // One ledger row per pick, with its round; every club once a round,
        // the order of odd rounds reversed in even ones.
        EXPECT_EQ(one("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4 AND RoundDrafted BETWEEN 1 AND 50"),
                  kClubs * kRounds);
        const auto order = pickOrder();
        for (std::int32_t r = 1; r <= kRounds; ++r) {
            ASSERT_EQ(order[static_cast<std::size_t>(r)].size(), static_cast<std::size_t>(kClubs)) << r;
            std::vector<std::int32_t> expected = order[1];
            // The club that picks first in round 1 picks last in round 2, so it has picks 1 and 60
            // overall, while the thirtieth has picks 30 and 31.
            if (r % 2 == 0) expected.assign(order[1].rbegin(), order[1].rend());
            EXPECT_EQ(order[static_cast<std::size_t>(r)], expected) << "round " << r;
        }
        // Thirty different clubs in round 1 are enough to prove one pick per club in every round,
        // since each other round was just compared with round 1 or its reverse.
        EXPECT_EQ(std::set<std::int32_t>(order[1].begin(), order[1].end()).size(), static_cast<std::size_t>(kClubs));
        // The first 25 picks of a club go to the majors, the rest to AAA.
        EXPECT_EQ(one("SELECT COUNT(*) FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID "
                      "WHERE TeamPlayer.RoundDrafted <= 25 AND Player.PlayLevel <> 2"),
                  0);
        // A man on a roster must no longer be marked as available, or he could be offered twice.
        EXPECT_EQ(one("SELECT COUNT(*) FROM Player WHERE Available <> 0 AND PlayerID IN (SELECT PlayerID FROM "
                      "TeamPlayer)"),
                  0);
        // Organisations a club can field: pitchers and every position.
        for (const auto& [team, men] : clubs) {
            const auto pitchers = one("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                                      "TeamPlayer.PlayerID WHERE TeamID = ? AND PrimaryPos = 1",
                                      {team});
            EXPECT_GE(pitchers, 15) << team;
            EXPECT_LE(pitchers, 30) << team;
            // Positions 2 to 9 are eight values, so a distinct count of 8 means at least one man
            // at each of them.
            EXPECT_EQ(one("SELECT COUNT(DISTINCT PrimaryPos) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                          "TeamPlayer.PlayerID WHERE TeamID = ? AND PrimaryPos BETWEEN 2 AND 9",
                          {team}),
                      8)
                << team;
        }
        if (run == 0) {
            first = clubs;
        } else {
            EXPECT_EQ(clubs, first) << "the same seed drafted other rosters";
        }
        // A failed EXPECT lets the test run on, so this stops it before a second long draft or the
        // spring training pass works on a bad result.
        if (HasFailure()) return;
        // Only the first run closes the association, so that its file can be overwritten. After
        // the second it stays open for the spring training checks.
        if (run == 0) core::closeAssociation();
    }

    // From state 2 the product's roster pass takes every club to spring training.
    roster::advanceToSpringTraining(nullptr);
    EXPECT_EQ(core::worldInfo().getLong(core::winState), 6);
    EXPECT_EQ(one("SELECT COUNT(DISTINCT TeamID) FROM PitchingStaffRoles WHERE PlayLevel = 2"), kClubs);
}

// Tells the parent each pick of the round to be killed, then waits for the kill.
class KillInRound : public money::IDraftEngineCallback {
public:
    explicit KillInRound(int out) : out_(out) {}
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t round, std::int32_t,
                      std::int32_t, std::int32_t) override {
        // The && counts picks of round 12 only. At the fifteenth (30 / 2) the callback stops
        // inside the pick's own notice, so the parent can expect exactly 15 rows of that round in
        // the ledger.
        if (round == kKilledRound && ++picked_ == kClubs / 2) {
            if (write(out_, "K", 1) < 0) _exit(4);
            // pause returns after any handled signal, hence the loop; SIGKILL is what ends it.
            for (;;) pause();
        }
    }
    void getHumanPick(std::int32_t, std::int32_t&, std::int32_t&, bool&, bool& computer, bool&, std::int32_t,
                      std::int32_t, std::int32_t&, std::int32_t&) override {
        computer = true;
    }

private:
    int out_;
    int picked_ = 0;
};

TEST_F(InitialDraft, ADraftKilledInRoundTwelveStartsThatRoundAgainAndKeepsTheRoundsBefore) {
    buildSeasonAssociation(2019, kSeed + 1);
    const std::string file = associationFile();
    // No database handle may cross the fork.
    core::closeAssociation();
    closeTables();
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        // Nothing may be thrown out of the child's branch, as it would unwind into the child's
        // copy of the test runner. The exit codes tell the cases apart: 2 for an association that
        // did not open, 3 for an exception, 4 for a failed write to the pipe.
        try {
            openTables();
            if (!core::openAssociation(file, true, 0, false)) _exit(2);
            KillInRound callback(channel[1]);
            money::CDraftManager draft;
            draft.runDraft(draft.init(&callback, false, false, 0, false), 0, core::defaultAnswers());
        } catch (...) {
            _exit(3);
        }
        // Reached only when the draft ends without being held in round 12. _exit skips the exit
        // handlers and static destructors inherited from the parent, and keeps the child from
        // going on with the parent's tests.
        _exit(0);
    }
    // With the parent's copy of the writing end closed, a child that dies early closes the pipe
    // for good: poll wakes at once and read returns 0, instead of the parent waiting out the two
    // minutes.
    close(channel[1]);
    pollfd p{channel[0], POLLIN, 0};
    const bool told = poll(&p, 1, 120000) > 0;
    char c = 0;
    // poll also reports a hangup as an event, so only the byte itself proves that the child
    // reached the middle of the round.
    const bool killedInRound = told && read(channel[0], &c, 1) == 1 && c == 'K';
    // Sent in every case, since waitpid would otherwise block on a child that is still drafting or
    // paused. A child that has already exited keeps its process id until waitpid collects it, so
    // the signal cannot reach another process.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(channel[0]);
    ASSERT_TRUE(killedInRound) << "the child did not reach round " << kKilledRound;
    ASSERT_TRUE(WIFSIGNALED(status));

    openTables();
    ASSERT_TRUE(core::openAssociation(file, true, 0, false));
    {
        auto rs = db().OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot, 0);
        EXPECT_EQ(rs->getValue(0).toText(), "ok");
    }
    EXPECT_EQ(one("SELECT DraftRound FROM World"), kKilledRound);
    const Picks kept = picks("RoundDrafted < 12");
    // Eleven full rounds of 30 clubs, 330 rows; a pick lost or stored twice under another man
    // would change the number.
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kClubs * (kKilledRound - 1)));
    const Picks halfRound = picks("RoundDrafted = 12");
    ASSERT_EQ(halfRound.size(), static_cast<std::size_t>(kClubs / 2));

    money::CDraftManager draft;
    // init alone takes back the half round and returns the round to start with; the checks down to
    // runDraft look at the state it leaves, before any new pick.
    const std::int32_t start = draft.init(nullptr, false, false, 0, false);
    EXPECT_EQ(start, kKilledRound);
    // The half round is undone: its men are back in the pool.
    EXPECT_TRUE(picks("RoundDrafted = 12").empty());
    for (const auto& row : halfRound) {
        EXPECT_EQ(one("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {row[2]}), 0) << row[2];
        EXPECT_NE(one("SELECT Available FROM Player WHERE PlayerID = ?", {row[2]}), 0) << row[2];
    }
    EXPECT_EQ(picks("RoundDrafted < 12"), kept);
    ASSERT_TRUE(draft.runDraft(start, 0, core::defaultAnswers()));
    // Compared a second time because the first comparison covers only what init undid, this one
    // the rest of the draft.
    EXPECT_EQ(picks("RoundDrafted < 12"), kept);
    EXPECT_EQ(one("SELECT DraftRound FROM World"), 0);
    for (const auto& [team, men] : rosters()) EXPECT_EQ(men.size(), static_cast<std::size_t>(kRounds)) << team;
}

// The user's club: in round 1 a man who is not in the pool, in round 2 one
// another club took; each time the computer picks after the second question,
// for round 1 only and then for the rest.
class StalePicks : public money::IDraftEngineCallback {
public:
    // Stays 0 until the test's RoundCompleted hook fills it after round 1, in time for the
    // question of round 2.
    std::int32_t taken = 0;
    std::map<std::int32_t, int> asked;  // round -> questions
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {}
    void getHumanPick(std::int32_t, std::int32_t& player, std::int32_t&, bool&, bool& computer, bool&,
                      std::int32_t round, std::int32_t, std::int32_t& stopRound, std::int32_t& phil) override {
        // A new map entry starts at 0, so the first question of a round makes it 1 and gets the
        // bad man; the second falls through to the computer.
        if (++asked[round] == 1) {
            player = round == 1 ? kNoSuchPlayer : taken;
            return;
        }
        computer = true;
        // Stopping at round 2 brings the question back there. In round 2 the 0 sets no stop, so
        // round 3 must not ask at all, which the test checks.
        stopRound = round == 1 ? 2 : 0;
        phil = money::dp_Youth;
    }
    static constexpr std::int32_t kNoSuchPlayer = 999999;
};

TEST_F(InitialDraft, AUserPickOfAManOutOfThePoolOrTakenIsAskedAgainAndTheClubStillDraftsInFull) {
    buildSeasonAssociation(2019, kSeed + 2);
    db().Execute("UPDATE Team SET HumanOwned = (CASE WHEN TeamID = 1 THEN -1 ELSE 0 END)");
    StalePicks user;
    // As a user plays, not unattended: his club is his to pick for.
    auto& G = core::simulation();
    // Switched off only while init runs and put back before runDraft, so the other tests find the
    // flag as it was.
    const bool unattended = std::exchange(G.unattendedAutoPlay, false);
    money::CDraftManager draft;
    const std::int32_t start = draft.init(&user, false, false, 0, false);
    G.unattendedAutoPlay = unattended;
    // After round 1 the user offers a man another club took in it.
    draft.RoundCompleted = [&user](std::int32_t r) {
        if (r == 1) user.taken = static_cast<std::int32_t>(one("SELECT PlayerID FROM TeamPlayer WHERE TeamID <> 1 LIMIT 1"));
    };
    ASSERT_TRUE(draft.runDraft(start, 0, core::defaultAnswers()));
    // With 0 here the hook found nobody, and the question of round 2 would not have tested a man
    // already taken.
    ASSERT_GT(user.taken, 0);
    EXPECT_EQ(user.asked[1], 2) << "a man not in the pool was not asked again";
    EXPECT_EQ(user.asked[2], 2) << "a man already taken was not asked again";
    EXPECT_EQ(user.asked.count(3), 0u) << "the computer did not take over";
    EXPECT_NE(one("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", {user.taken}), 1);
    for (const auto& [team, men] : rosters()) EXPECT_EQ(men.size(), static_cast<std::size_t>(kRounds)) << team;
}

// After the first pick of round 2 the last unsigned man of each kind and
// field position (the ratings being equal, the last ranked) becomes the
// pool's best and cheapest: the next pitcher picked is
// the risen one, and so is the next hitter, whatever was ranked before.
class RisingMen : public money::IDraftEngineCallback {
public:
    std::set<std::int32_t> risen;
    std::int32_t nextPitcher = 0, nextHitter = 0;
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t round, std::int32_t player,
                      std::int32_t, std::int32_t) override {
        if (round < 2) return;
        // The pick that triggers the change was made with the old ratings, so it is not recorded;
        // the picks after it are.
        if (risen.empty()) {
            rise();
            return;
        }
        std::int32_t& next = one("SELECT PrimaryPos FROM Player WHERE PlayerID = ?", {player}) == 1 ? nextPitcher
                                                                                                 : nextHitter;
        // 0 means not yet seen, so only the first pitcher and the first hitter after the change
        // are kept.
        if (next == 0) next = player;
    }
    void getHumanPick(std::int32_t, std::int32_t&, std::int32_t&, bool&, bool& computer, bool&, std::int32_t,
                      std::int32_t, std::int32_t&, std::int32_t&) override {
        computer = true;
    }

private:
    void rise() {
        for (std::int32_t pos = 1; pos <= 9; ++pos) {
            const auto id = static_cast<std::int32_t>(
                one("SELECT PlayerID FROM Player WHERE Retired = 0 AND Available <> 0 AND PrimaryPos = ? AND "
                    "PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) ORDER BY PlayerID DESC LIMIT 1",
                    {pos}));
            if (id == 0) continue;
            // Written straight to the tables while the draft is running, so the test passes only
            // if the engine takes note of new salaries and ratings between picks.
            db().Execute("UPDATE Player SET SalaryPercentRank = 1, SalaryRequest1 = 1, SalaryRequest3 = 1 WHERE PlayerID = ?",
                         {id});
            db().Execute("UPDATE ScoutEvals SET HitterDraftRating = 9999, PitcherDraftRating = 9999 WHERE PlayerID = ?",
                         {id});
            risen.insert(id);
        }
    }
};

TEST_F(InitialDraft, MenWhoseRatingsRiseBetweenTwoPicksAreTheNextOnesPicked) {
    buildSeasonAssociation(2019, kSeed + 3);
    RisingMen callback;
    money::CDraftManager draft;
    draft.RoundCompleted = [&callback](std::int32_t) {
        // Throwing is how the test cuts the draft short. It happens at the end of a round, once
        // both a pitcher and a hitter have been picked.
        if (callback.nextPitcher != 0 && callback.nextHitter != 0) throw std::runtime_error("enough");
    };
    try {
        draft.runDraft(draft.init(&callback, false, false, 0, false), 0, core::defaultAnswers());
    } catch (const std::runtime_error&) {
    }
    // One man for each of the positions 1 to 9. A next man still at 0 fails the checks below, as 0
    // is never put into the set.
    ASSERT_EQ(callback.risen.size(), 9u);
    EXPECT_EQ(callback.risen.count(callback.nextPitcher), 1u) << "the next pitcher was " << callback.nextPitcher;
    EXPECT_EQ(callback.risen.count(callback.nextHitter), 1u) << "the next hitter was " << callback.nextHitter;
}

// The user's club asks for a suggestion in round 1: each question comes
// outside any write, its man's name as typed; a No asks for the pick again,
// a Yes signs the man suggested.
class Suggestions : public money::IDraftEngineCallback {
public:
    int asked = 0;
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {}
    void getHumanPick(std::int32_t, std::int32_t&, std::int32_t&, bool&, bool& computer, bool& suggest,
                      std::int32_t round, std::int32_t, std::int32_t&, std::int32_t&) override {
        // The count runs in round 1 only: the first two questions ask for a suggestion, to be met
        // by the scripted No and Yes, and any further one goes to the computer.
        if (round == 1 && ++asked <= 2) {
            suggest = true;
            return;
        }
        computer = true;
    }
};

class SuggestionOwner : public core::testing::ScriptedUser {
public:
    int answer(const std::string& prompt, int defaultAnswer) override {
        // Checked at the moment of the question, since a write left open here would stay open for
        // as long as the user takes to answer.
        EXPECT_FALSE(core::associationWriteOpen()) << prompt;
        prompts.push_back(prompt);
        return ScriptedUser::answer(prompt, defaultAnswer);
    }
    std::vector<std::string> prompts;
};

TEST_F(InitialDraft, ASuggestionIsAskedOutsideAnyWriteAndItsAnswerHolds) {
    buildSeasonAssociation(2019, kSeed + 4);
    db().Execute("UPDATE Team SET HumanOwned = (CASE WHEN TeamID = 1 THEN -1 ELSE 0 END)");
    // Names as a user might type them.
    db().Execute("UPDATE Player SET LastName = LastName || ' <b>\"&''s'");
    core::createAssocCache();
    const auto previous = core::setWriteScopeViolationHandler(
        [](const std::string& what) { ADD_FAILURE() << "waited for the user inside a write: " << what; });
    auto& G = core::simulation();
    auto owner = std::make_shared<SuggestionOwner>();
    owner->scriptAnswer(core::kConfirmNo);
    owner->scriptAnswer(core::kConfirmYes);
    const bool unattended = std::exchange(G.unattendedAutoPlay, false);
    Suggestions user;
    money::CDraftManager draft;
    const std::int32_t start = draft.init(&user, false, false, 0, false);
    draft.RoundCompleted = [](std::int32_t) { throw std::runtime_error("enough"); };
    try {
        draft.runDraft(start, 0, *owner);
    } catch (const std::runtime_error&) {
    }
    // Stands after the try block, so the flag and the handler are put back whether the draft was
    // cut short by the hook or not.
    G.unattendedAutoPlay = unattended;
    core::setWriteScopeViolationHandler(previous);
    ASSERT_EQ(owner->prompts.size(), 2u);
    auto rs = db().OpenRecordset(
        "SELECT FirstName, LastName FROM Player INNER JOIN Transactions ON Player.PlayerID = Transactions.PlayerID "
        "WHERE TransactionType = 4 AND RoundDrafted = 1 AND SourceTeamID = 1",
        dao::dbOpenSnapshot, 0);
    ASSERT_FALSE(rs->IsEOF());
    const std::string name = rs->getValue(0).toText() + " " + rs->getValue(1).toText();
    // rfind with position 0 looks only at the start of the text, so a result of 0 means the prompt
    // begins with these words. The name comes from club 1's ledger row, which ties the Yes to the
    // man who was really signed.
    EXPECT_EQ(owner->prompts[1].rfind("Suggestion: Sign " + records::escapeHtml(name) + ", a ", 0), 0u)
        << owner->prompts[1];
    // The name contains characters that escaping changes, so finding it unchanged would mean it
    // also went into the prompt raw.
    EXPECT_EQ(owner->prompts[1].find(name), std::string::npos);
}

// The user's club: its first man picked by hand, then "Computer Picks" with
// a strategy, either for one round at a time ("Until Round n+1", asked
// again each round) or for the rest of the draft, as the draft room
// hands the picks over.
class HandsOver : public money::IDraftEngineCallback {
public:
    HandsOver(std::int32_t strategy, bool rest) : strategy_(strategy), rest_(rest) {}
    void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {}
    void getHumanPick(std::int32_t, std::int32_t& player, std::int32_t&, bool&, bool& computer, bool&,
                      std::int32_t round, std::int32_t, std::int32_t& stopRound, std::int32_t& phil) override {
        if (round == 1) {
            player = static_cast<std::int32_t>(
                one("SELECT PlayerID FROM Player WHERE PrimaryPos <> 1 AND Retired = 0 AND Available <> 0 AND "
                    "PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) ORDER BY PlayerID LIMIT 1"));
            return;
        }
        computer = true;
        // 99 lies beyond the 50 rounds, so the question never comes back; otherwise an answer in
        // round 7 stops at 8 and is asked for again there.
        stopRound = rest_ ? 99 : round + 1;
        phil = strategy_;
    }

private:
    std::int32_t strategy_;
    bool rest_;
};

TEST_F(InitialDraft, ComputerPicksForTheUsersClubGiveItAStaffOfStartersAsTheComputerClubsHave) {
    buildSeasonAssociation(2019, kSeed + 5);
    db().Execute("UPDATE Team SET HumanOwned = (CASE WHEN TeamID = 1 THEN -1 ELSE 0 END)");
    const std::string file = associationFile();
    core::closeAssociation();
    const std::string undrafted = file + ".undrafted";
    std::filesystem::copy_file(file, undrafted, std::filesystem::copy_options::overwrite_existing);
    auto& G = core::simulation();
    for (const bool rest : {false, true}) {
        for (std::int32_t strategy = money::dp_First; strategy <= money::dp_Last; ++strategy) {
            SCOPED_TRACE(std::string(rest ? "for the rest of the draft" : "until the next round") + ", strategy " +
                         std::to_string(strategy));
            std::filesystem::copy_file(undrafted, file, std::filesystem::copy_options::overwrite_existing);
            core::randomSource().seed(kSeed);
            ASSERT_TRUE(core::openAssociation(file, true, 0, false));
            // As a user plays, not unattended: his club is his to pick for.
            const bool unattended = std::exchange(G.unattendedAutoPlay, false);
            HandsOver user(strategy, rest);
            money::CDraftManager draft;
            const std::int32_t start = draft.init(&user, false, false, 0, false);
            G.unattendedAutoPlay = unattended;
            ASSERT_TRUE(draft.runDraft(start, 0, core::defaultAnswers()));
            // The start values give way to any real count: 1000 is above a roster of 50, and -1
            // makes the first check fail if club 1 has no pitcher row at all.
            std::int64_t fewest = 1000, most = 0, users = -1, usersPitchers = 0;
            auto rs = db().OpenRecordset(
                "SELECT TeamID, SUM(PitcherClass = 1), COUNT(*) FROM TeamPlayer INNER JOIN Player ON "
                "Player.PlayerID = TeamPlayer.PlayerID WHERE PrimaryPos = 1 GROUP BY TeamID",
                dao::dbOpenSnapshot, 0);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const std::int64_t starters = rs->getValue(1).toInt64();
                // The user's club is kept out of the range, which would otherwise always contain
                // it and make both checks below meaningless.
                if (rs->getValue(0).toLong() == 1) {
                    users = starters;
                    usersPitchers = rs->getValue(2).toInt64();
                    continue;
                }
                fewest = std::min(fewest, starters);
                most = std::max(most, starters);
            }
            rs->Close();
            EXPECT_GE(users, fewest) << "of " << usersPitchers << " pitchers; the computer clubs have " << fewest
                                     << " to " << most;
            EXPECT_LE(users, most) << "of " << usersPitchers << " pitchers; the computer clubs have " << fewest
                                   << " to " << most;
            // Closed at the end of each turn, because the next one overwrites the file with the
            // undrafted copy.
            core::closeAssociation();
        }
    }
}

}  // namespace
}  // namespace corvane::bench
