/*
 * Checks the order of messages when an owner asks for roster changes and the FTP server cannot be
 * reached: first the notice the exchange left, then the refusal.
 */
#include "ui/online/online_pages.h"

#include <gtest/gtest.h>

#include "core/login_state.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "core/notices.h"
#include "online/internet.h"

namespace corvane::online {
namespace {

// An owner's copy of a multiplayer association whose FTP server is gone.
class OnlinePagesTest : public corvane::test::PageLifecycleTest {
protected:
    void SetUp() override {
        PageLifecycleTest::SetUp();
        // Empties the notices already waiting, which would otherwise add to the prompts counted
        // below.
        core::takeNotices();
        {
            // The World row is prepared and its connection closed before open() loads the
            // association.
            auto db = dao::openDatabase(file_);
            db->Execute("UPDATE World SET MultiPlayer = -1, FTPAddress = '127.0.0.1:1', FTPUserName = 'owner', "
                        "FTPPassword = 's3cret', FTPFolder = '', NonPASV = 0");
            db->Close();
        }
        ASSERT_TRUE(open());
        core::session().commissionerMode = false;
        core::setHumanTeamID(1);
        renewInternet();
    }
};

TEST_F(OnlinePagesTest, WhatTheExchangeLeftIsReadBeforeThePagesOwnMessage) {
    EXPECT_FALSE(online::rosterChangesAllowed());
    const auto shown = prompts();
    // An assertion, not an expectation, because the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "Unable to download association control file.");
    // Finding the text at position 0 means the message starts with it; what follows is left open.
    EXPECT_EQ(shown[1].rfind("Roster moves and other changes are not allowed at this time.", 0), 0u) << shown[1];
    EXPECT_EQ(core::noticesPending(), 0u);
}

}  // namespace
}  // namespace corvane::online
