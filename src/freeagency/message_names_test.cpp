// Names from the association in the messages the off-season and the front
// office put to the user: each reaches the message service escaped once, so
// that the message window shows it as it was typed, markup-like characters
// and quotes included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/engine_settings.h"
#include "core/login_state.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/world_info.h"
#include "freeagency/other_drafts.h"
#include "money/economy.h"
#include "money/tests/money_fixture.h"
#include "records/html_escape.h"
#include "roster/player_actions.h"
#include "roster/roster_rules.h"
#include "season_end/playoff_helper.h"

namespace corvane::freeagency {
namespace {

// A club's name and a player's, as a user might type them.
const std::string kClub = "<b>\"Bulls\" & 'Bears'</b>";
const std::string kFirst = "Jo \"J&J\"";
const std::string kLast = "O'Neil <i>";

class MessageNamesTest : public test::MoneyTest {
protected:
    void SetUp() override {
        MoneyTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(core::loadEngineSettings(""));
        // Club 2 leads its division; player 5 is its catcher.
        exec("UPDATE Team SET TeamName = ?, HumanOwned = True WHERE TeamID = 2", {kClub});
        exec("UPDATE Player SET FirstName = ?, LastName = ? WHERE PlayerID = 5", {kFirst, kLast});
        core::setHumanTeamID(2);
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        core::createAssocCache();
    }
    void TearDown() override {
        core::setHumanTeamID(0);
        MoneyTest::TearDown();
    }
    // The texts the service was handed since the mark.
    std::vector<std::string> since(std::size_t mark) const {
        const auto all = informed();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }
};

TEST_F(MessageNamesTest, EveryNameReachesTheMessageServiceEscapedOnce) {
    const std::string player = kFirst + " " + kLast;
    const struct Case {
        const char* caller;
        std::string name;  // as typed
        std::function<void()> run;
    } cases[] = {
        {"roster rules: the rosters checked before play", kClub,
         [] { roster::checkHumanRostersBeforePlay(2, false); }},
        {"roster actions: the release question", player,
         // Put to the user as the page puts it.
         [this] { messages_->answer(roster::checkRelease(5).question, core::kConfirmNo); }},
        {"roster actions: the short list", player,
         [] { roster::addToShortList(5, 2); }},
        {"the economy: inflation", kClub,
         [this] {
             const auto shipped = core::settings().engineSettings;
             settings("<YEARLY_INFLATION RangeMin=\"-1000\" RangeMax=\"1000\">1d1+2</YEARLY_INFLATION>");
             setWorld("Inflation", -1);
             money::adjustFinancesForInflation(true);
             core::settings().engineSettings = shipped;
         }},
        {"free agency: the counter offer", kClub,
         [this] {
             // A computer club (2 as the user's rival here: the user is club 1) signs the user's man.
             exec("UPDATE Team SET HumanOwned = False WHERE TeamID = 2");
             exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 1");
             core::setHumanTeamID(1);
             exec("UPDATE World SET State = 5");
             core::worldInfo().loadAssociationSettings(nullptr, false, 0);
             money(1, 50000);
             money(2, 50000);
             exec("INSERT INTO Player (PlayerID, FirstName, LastName, Age, PrimaryPos, PlayLevel, Available, "
                  "SalaryRequest1, SalaryRequest2) VALUES (900, 'Free', 'Agent', 25, 2, 0, -1, 40, 41)");
             exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, YearOffer, SalaryOffer, MagicNumber) VALUES "
                  "(900, 2, 1, 5, 10), (900, 1, 1, 3, 5)");
             messages_->scriptAnswer(core::kConfirmNo);
             CFreeAgencyAlone alone;
             COtherDrafts phase(owner(), alone);
             phase.setMode(corvane::money::dmFreeAgentPeriod);
             phase.buildTeamOrder();
             phase.computeRosterNeeds();
             bool broke = false;
             phase.attemptSigning(900, 2, 2, broke);
         }},
        {"the play-offs: the champion", kClub,
         [this] {
             exec("UPDATE World SET Configuration = 1, AnnouncedChamps = 0");
             core::worldInfo().loadAssociationSettings(nullptr, false, 0);
             season::CPlayoffHelper().announceChampion();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        const std::size_t mark = informed().size();
        c.run();
        const auto texts = since(mark);
        ASSERT_FALSE(texts.empty());
        const std::string once = records::escapeHtml(c.name);
        bool shown = false;
        for (const auto& text : texts) {
            EXPECT_EQ(text.find(c.name), std::string::npos) << "raw: " << text;
            EXPECT_EQ(text.find(records::escapeHtml(once)), std::string::npos) << "escaped twice: " << text;
            shown = shown || text.find(once) != std::string::npos;
        }
        EXPECT_TRUE(shown) << texts.front();
    }
}

}  // namespace
}  // namespace corvane::freeagency
