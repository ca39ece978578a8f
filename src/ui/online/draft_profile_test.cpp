/*
 * Tests the draft profile window, the file it writes and the drafts that read that file. The
 * fixture points a test association at a local FTP server, so an upload can be checked as a plain
 * file under the server's root folder. The window tests call init and prepare and then the public
 * methods, and judge by the list, the button states and the last prompt. The later tests put
 * profiles on the server or in the home folder, switch to commissioner mode and ask the draft
 * classes which strategy applies in a round.
 */
#include "ui/online/draft_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/tests/bad_files_test_support.h"
#include "core/login_state.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/world_info_types.h"
#include "freeagency/other_drafts.h"
#include "orchestration/free_agency.h"
#include "money/draft_manager.h"
#include "money/economy.h"
#include "online/internet.h"
#include "ui/online/online_pages.h"
#include "platform/net/tests/ftp_test_support.h"
#include "platform/os/files.h"

namespace corvane::online {
namespace {
namespace fs = std::filesystem;
using money::DraftInstruction;
using net::test::FtpTestServer;

// The owner of team 1 on his copy of a multiplayer association whose FTP
// folder is the test server's.
class DraftProfileTest : public corvane::test::PageLifecycleTest {
protected:
    // The order counts: the server must be running before its port can go into FTPAddress, and the
    // World row must be written before the association is opened.
    void SetUp() override {
        PageLifecycleTest::SetUp();
        core::takeNotices();
        server_ = std::make_unique<FtpTestServer>(site_.path() / "root");
        {
            auto db = dao::openDatabase(file_);
            // -1 is the database's true value. With Finances on, the amateur limit is 5 rounds,
            // which most tests below build on.
            db->Execute("UPDATE World SET MultiPlayer = -1, Finances = -1, FTPAddress = ?, FTPUserName = 'owner', "
                        "FTPPassword = 's3cret', FTPFolder = '', NonPASV = 0",
                        {"127.0.0.1:" + std::to_string(server_->port())});
            // This separate connection is closed before the fixture opens the same file.
            db->Close();
        }
        ASSERT_TRUE(open());
        core::session().commissionerMode = false;
        // Makes the user the owner of team 1, hence the profile_1 names further down.
        core::setHumanTeamID(1);
        renewInternet();
        installOnlineServices();
    }
    fs::path remote(const std::string& name) const { return server_->root() / name; }
    // Reads the file as 32-bit numbers with the low byte first, so the bytes 5 0 0 0 give 5. Up to
    // three bytes left over at the end are dropped.
    static std::vector<std::int32_t> words(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::int32_t> out;
        unsigned char b[4];
        while (in.read(reinterpret_cast<char*>(b), 4)) out.push_back(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
        return out;
    }
    std::string text(frmDProfile& d, const char* id) { return d.document()->getElementById(id)->innerText(); }
    bool enabled(frmDProfile& d, const char* id) { return !d.document()->getElementById(id)->disabled(); }
    std::vector<std::string> lines(frmDProfile& d) {
        std::vector<std::string> out;
        const auto options = d.document()->getElementById("lstInstructions")->options();
        for (std::size_t i = 0; i < options.length(); ++i) out.push_back(options.item(i)->innerText());
        return out;
    }

    // Declared before server_ so that it is destroyed after it: the server goes first, then the
    // folder holding its root.
    corvane::test::TempFolder site_;
    std::unique_ptr<FtpTestServer> server_;
};

TEST_F(DraftProfileTest, TheRoundsAndStrategiesFollowTheKindAndTheFinances) {
    struct Case {
        std::int32_t kind;
        bool finances;
        std::int32_t rounds;
        std::size_t strategies;
    };
    // The initial draft offers all 16 strategies, the amateur draft three fewer, which makes 13.
    for (const Case c : {Case{money::pdt_Initial, true, 25, 16}, Case{money::pdt_Ammy, true, 5, 13},
                         Case{money::pdt_Ammy, false, 10, 13}}) {
        db().Execute("UPDATE World SET Finances = ?", {c.finances ? -1 : 0});
        // Needed after the direct UPDATE so that the round limit is worked out from the new
        // Finances value.
        world().reopen();
        EXPECT_EQ(draftProfileRoundLimit(c.kind), c.rounds) << c.kind << c.finances;
        const auto offered = offeredDraftStrategies(c.kind);
        EXPECT_EQ(offered.size(), c.strategies);
        if (c.kind == money::pdt_Ammy) {
            // The count alone would pass if the wrong three were left out, so each is looked for
            // by name.
            for (std::int32_t s : {money::dp_Youth, money::dp_ConservePoints, money::dp_Veterans})
                EXPECT_EQ(std::count(offered.begin(), offered.end(), s), 0) << s;
        }
    }
}

TEST_F(DraftProfileTest, InstructionsRunOnFromRoundOneAndTheButtonsFollow) {
    frmDProfile d;
    d.init(money::pdt_Ammy);
    d.prepare();
    EXPECT_NE(text(d, "lblHeader").find("amateur draft strategy"), std::string::npos);
    // The first instruction covers rounds 1 and 2 at least.
    EXPECT_EQ(d.nextRounds(), std::make_pair(2, 5));
    // An empty list can only grow: Add is on, Save and Delete are off.
    EXPECT_TRUE(enabled(d, "cmdAdd"));
    EXPECT_FALSE(enabled(d, "cmdSave"));
    EXPECT_FALSE(enabled(d, "cmdDelete"));
    d.addInstruction(money::dp_StartingPitchers, 4);
    d.addInstruction(money::dp_PowerHitters, 5);
    // Covers both forms of a line, a range of rounds and a single round.
    const std::vector<std::string> expected = {
        "Round 1 to 4 - " + money::getDraftStrategyText(money::dp_StartingPitchers),
        "Round 5 - " + money::getDraftStrategyText(money::dp_PowerHitters)};
    EXPECT_EQ(lines(d), expected);
    EXPECT_TRUE(d.complete());
    EXPECT_FALSE(enabled(d, "cmdAdd"));
    EXPECT_TRUE(enabled(d, "cmdSave"));
    EXPECT_TRUE(enabled(d, "cmdDelete"));
    // Rounds outside what the window offers are no instruction.
    d.addInstruction(money::dp_Neutral, 6);
    // The list already ends at the limit of 5, so the offered span is 6 to 5 and round 6 is
    // refused.
    EXPECT_EQ(d.instructions().size(), 2u);
    d.removeLast();
    // With the last range gone the list ends at round 4, so the next one can end at 5 only.
    EXPECT_EQ(d.nextRounds(), std::make_pair(5, 5));
    EXPECT_TRUE(enabled(d, "cmdAdd"));
    EXPECT_FALSE(enabled(d, "cmdSave"));
}

TEST_F(DraftProfileTest, SubmitNeedsEveryRoundAndUploadsTheFileUnderTheOwnersName) {
    frmDProfile d;
    d.init(money::pdt_Ammy);
    d.prepare();
    d.addInstruction(money::dp_ReliefPitchers, 3);
    // The list ends at round 3 of 5, so submit must refuse and upload nothing.
    EXPECT_FALSE(d.submit());
    EXPECT_EQ(prompts().back(), "Please enter instructions through round 5");
    EXPECT_FALSE(fs::exists(remote("profile_1.pa")));

    d.addInstruction(money::dp_ContactHitters, 5);
    ASSERT_TRUE(d.submit());
    EXPECT_EQ(prompts().back(),
              "Profile upload complete.  You can change/re-upload your instructions as many times as you'd like up "
              "until the commissioner starts the draft.");
    // The file holds the kind, the count, then first round, last round and strategy for each
    // instruction. Here that is 2 and 2, then 1 to 3 with strategy 3 and 4 to 5 with strategy 10.
    EXPECT_EQ(words(remote("profile_1.pa")), (std::vector<std::int32_t>{2, 2, 1, 3, 3, 4, 5, 10}));
    EXPECT_FALSE(fs::exists(core::homePath("\\profile_1.pa"))) << "the local copy is removed";

    db().Execute("UPDATE World SET FTPAddress = ''");
    world().reopen();
    // Still true: submit returns false only for an incomplete list, and this one is complete.
    EXPECT_TRUE(d.submit());
    EXPECT_EQ(prompts().back(), "This association is not configured for FTP upload.");
}

TEST_F(DraftProfileTest, ALoadedFileBringsItsKindAndADamagedOneChangesNothing) {
    const std::string amateur = (site_.path() / "mine.pa").string();
    // Each triple is first round, last round and strategy number.
    ASSERT_TRUE(money::writeDraftProfileFile(amateur, money::pdt_Ammy, {{1, 2, 1}, {3, 5, 12}}));
    frmDProfile d;
    // Opened for the other kind on purpose, to show which parts the file replaces and which stay.
    d.init(money::pdt_Initial);
    d.prepare();
    ASSERT_TRUE(d.loadFile(amateur));
    EXPECT_EQ(d.kind(), money::pdt_Ammy);
    EXPECT_EQ(d.roundLimit(), 25) << "the rounds stay the dialog's";
    EXPECT_EQ(d.instructions(), (std::vector<DraftInstruction>{{1, 2, 1}, {3, 5, 12}}));
    EXPECT_EQ(lines(d).size(), 2u);

    // Cut short, or no instructions at all: refused, the list as it was.
    const std::string shortFile = (site_.path() / "short.pi").string();
    {
        std::ofstream out(shortFile, std::ios::binary);
        // Kind 1 and a count of 3, but then only the numbers 1 and 5, so the file breaks off
        // inside the first instruction.
        const char bytes[] = {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
        out.write(bytes, sizeof bytes);
    }
    const std::string empty = (site_.path() / "empty.pi").string();
    // The writer accepts an empty list; it is the reader that has to refuse it.
    ASSERT_TRUE(money::writeDraftProfileFile(empty, money::pdt_Initial, {}));
    for (const std::string& bad : {shortFile, empty, (site_.path() / "missing.pi").string()}) {
        EXPECT_FALSE(d.loadFile(bad)) << bad;
        // rfind with position 0 matches at the start only, so the message must begin with this
        // text and name the file.
        EXPECT_EQ(prompts().back().rfind("This file is not a valid draft instruction file.  The file " + bad, 0), 0u)
            << prompts().back();
        EXPECT_EQ(d.kind(), money::pdt_Ammy);
        EXPECT_EQ(d.instructions().size(), 2u);
    }

    // Submitted, it goes under the amateur name.
    d.addInstruction(money::dp_Neutral, 25);
    // The loaded ranges end at round 5, so the added one runs from 6 to 25 and reaches the
    // dialog's limit.
    ASSERT_TRUE(d.complete());
    ASSERT_TRUE(d.submit());
    EXPECT_TRUE(fs::exists(remote("profile_1.pa")));
    // The window was opened for the initial draft, yet no file may appear under that name.
    EXPECT_FALSE(fs::exists(remote("profile_1.pi")));
}

// A profile file is taken whole or not at all: each bad case is refused by
// name and leaves the dialog's instructions as they were.
TEST_F(DraftProfileTest, EveryDamagedProfileIsRefusedByNameAndChangesNothing) {
    const std::string goodPath = (site_.path() / "good.pi").string();
    ASSERT_TRUE(money::writeDraftProfileFile(goodPath, money::pdt_Initial, {{1, 2, 1}, {3, 25, 12}}));
    std::ifstream in(goodPath, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    // The reverse of the fixture's function of the same name, which it hides here: it turns
    // numbers into bytes, low byte first, to build files by hand.
    const auto words = [](std::vector<std::int32_t> w) {
        std::string out;
        for (const std::int32_t v : w)
            for (int b = 0; b < 4; ++b) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
        return out;
    };
    // General damage made from the good file's bytes; the cases added below break single rules of
    // the format.
    auto cases = corvane::test::badBinaryFiles(good);
    // Claims 2147483647 instructions with a single one behind the count, so the count must not be
    // believed unchecked.
    cases.push_back({"huge count", words({1, 0x7FFFFFFF, 1, 2, 1}), ""});
    // The rounds 1 to 25 are in order; only the strategy number lies far outside the known range.
    cases.push_back({"overflowing strategy", words({1, 1, 1, 25, 0x7FFFFFFF}), ""});
    cases.push_back({"no such kind", words({99, 1, 1, 25, 1}), ""});
    // The ranges 1 to 2 and 5 to 25 leave rounds 3 and 4 without a strategy.
    cases.push_back({"rounds with a gap", words({1, 2, 1, 2, 1, 5, 25, 1}), ""});
    // One instruction that starts at round 30 and ends at round 2.
    cases.push_back({"rounds backwards", words({1, 1, 30, 2, 1}), ""});
    // The good file in full with two bytes after its last instruction.
    cases.push_back({"trailing bytes", good + "xy", ""});
    frmDProfile d;
    d.init(money::pdt_Initial);
    d.prepare();
    // Loads a known list first, so that a refused file which changed anything would show.
    ASSERT_TRUE(d.loadFile(goodPath));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = corvane::test::writeBadFile(site_.path(), "bad.pi", c);
        EXPECT_FALSE(d.loadFile(path));
        EXPECT_NE(prompts().back().find(path), std::string::npos) << prompts().back();
        EXPECT_EQ(d.instructions(), (std::vector<DraftInstruction>{{1, 2, 1}, {3, 25, 12}}));
        // Calls the reader directly as well, without the window and without the optional problem
        // text.
        std::int32_t kind = 0;
        std::vector<DraftInstruction> lines;
        EXPECT_FALSE(money::readDraftProfileFile(path, kind, lines)) << "the commissioner's draft takes none either";
    }
}

// The commissioner's initial draft: a profile on the server is used once and
// leaves no local copy; one only in the program folder stays for the next.
TEST_F(DraftProfileTest, TheCommissionersDraftTakesTheServersProfileBeforeALocalOne) {
    // Team 1 has different strategies on the server and in the home folder, so the answers below
    // show which file was used.
    ASSERT_TRUE(money::writeDraftProfileFile(remote("profile_1.pi").string(), money::pdt_Initial,
                                             {{1, 10, money::dp_ReliefPitchers}, {11, 25, money::dp_PowerHitters}}));
    ASSERT_TRUE(money::writeDraftProfileFile(core::homePath("\\profile_1.pi"), money::pdt_Initial,
                                             {{1, 25, money::dp_Neutral}}));
    // Team 2 has a home copy only, team 3 has none at all.
    ASSERT_TRUE(money::writeDraftProfileFile(core::homePath("\\profile_2.pi"), money::pdt_Initial,
                                             {{1, 25, money::dp_Youth}}));
    core::session().commissionerMode = true;
    money::CDraftManager draft;
    draft.downloadDraftProfiles(money::dmAmmyDraft);
    EXPECT_FALSE(draft.hasProfile(1)) << "the amateur draft's mode loads no initial profile";

    draft.downloadDraftProfiles(money::dmInitialDraft);
    EXPECT_TRUE(draft.hasProfile(1));
    EXPECT_TRUE(draft.hasProfile(2));
    EXPECT_FALSE(draft.hasProfile(3));
    // Rounds 10 and 11 lie on either side of the border between the two ranges, which shows that
    // the last round belongs to its range.
    EXPECT_EQ(draft.profileStrategy(1, 10), money::dp_ReliefPitchers);
    EXPECT_EQ(draft.profileStrategy(1, 11), money::dp_PowerHitters);
    EXPECT_EQ(draft.profileStrategy(2, 1), money::dp_Youth);
    // The home copy that was there before the download had the same name, so it is gone too.
    EXPECT_FALSE(fs::exists(core::homePath("\\profile_1.pi"))) << "the downloaded copy is removed";
    EXPECT_TRUE(fs::exists(core::homePath("\\profile_2.pi"))) << "a local-only profile stays";
    // Fetching alone does not remove the server's file.
    EXPECT_TRUE(fs::exists(remote("profile_1.pi")));
}

// The commissioner's amateur draft: the owners' ".pa" profiles come down
// (one that cannot be read stays beside the program and counts for
// nothing), and the phase's end clears them from the server.
TEST_F(DraftProfileTest, TheAmateurDraftFetchesTheProfilesAndClearsThemAfterwards) {
    ASSERT_TRUE(money::writeDraftProfileFile(remote("profile_1.pa").string(), money::pdt_Ammy,
                                             {{1, 2, money::dp_ReliefPitchers}, {3, 5, money::dp_SpeedAndDefense}}));
    // A file without instructions, which the reader refuses, stands for the profile that cannot be
    // read.
    ASSERT_TRUE(money::writeDraftProfileFile(remote("profile_2.pa").string(), money::pdt_Ammy, {}));
    // Team 3 gets the wrong kind for this draft, to show that only ".pa" files count here.
    ASSERT_TRUE(money::writeDraftProfileFile(remote("profile_3.pi").string(), money::pdt_Initial, {{1, 25, 2}}));
    { std::ofstream(remote("1_goal.kvg")) << "goals"; }
    core::session().commissionerMode = true;
    freeagency::COtherDrafts drafts(core::defaultAnswers(), orchestration::freeAgencyCalls());
    drafts.setMode(4);
    drafts.downloadDraftProfiles(4);
    EXPECT_TRUE(drafts.hasDraftProfile(1));
    // Rounds 2 and 5 are the last rounds of the two ranges.
    EXPECT_EQ(drafts.draftProfileStrategy(1, 2), money::dp_ReliefPitchers);
    EXPECT_EQ(drafts.draftProfileStrategy(1, 5), money::dp_SpeedAndDefense);
    EXPECT_FALSE(fs::exists(core::homePath("\\profile_1.pa")));
    EXPECT_FALSE(drafts.hasDraftProfile(2));
    EXPECT_TRUE(fs::exists(core::homePath("\\profile_2.pa"))) << "kept for a look";
    EXPECT_FALSE(drafts.hasDraftProfile(3)) << "an initial-draft profile is not the amateur draft's";

    drafts.removeServerPhaseFiles();
    EXPECT_FALSE(fs::exists(remote("profile_1.pa")));
    // The unreadable profile is cleared from the server as well, although it was not used.
    EXPECT_FALSE(fs::exists(remote("profile_2.pa")));
    // The clearing is limited to this phase's files, so the initial draft's profile survives it.
    EXPECT_TRUE(fs::exists(remote("profile_3.pi")));
    EXPECT_TRUE(fs::exists(remote("1_goal.kvg"))) << "the goals are the free-agent period's";
}

// Claims and profiles are found by their whole names only.
TEST_F(DraftProfileTest, AServerFileIsFoundByItsWholeName) {
    { std::ofstream(remote("fa_123")) << "x"; }
    { std::ofstream(remote("kva.zip.part")) << "x"; }
    EXPECT_TRUE(internet().fileExistsOnFTP("fa_123"));
    EXPECT_TRUE(internet().fileExistsOnFTP("FA_123")) << "names are compared in lower case";
    // "fa_12" begins the existing "fa_123", and "kva.zip" begins "kva.zip.part"; a search for part
    // of a name would wrongly report both.
    EXPECT_FALSE(internet().fileExistsOnFTP("fa_12"));
    EXPECT_FALSE(internet().fileExistsOnFTP("kva.zip"));
}

}  // namespace
}  // namespace corvane::online
