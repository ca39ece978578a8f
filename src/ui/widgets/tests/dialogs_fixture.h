// The small dialogs' tests: the records fixture with the headless message
// service, the user's settings read and the user's club 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/app_context.h"
#include "core/user_settings.h"
#include "records/tests/records_fixture.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"

namespace corvane::test {

class DialogsFixture : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        corvane::ui::framework().messageService = std::make_shared<corvane::ui::CHeadlessCommon>();
        ASSERT_TRUE(core::loadUserSettings());
        core::applyUserOptions();
        core::session().humanTeamID = 1;
    }
};

}  // namespace corvane::test
