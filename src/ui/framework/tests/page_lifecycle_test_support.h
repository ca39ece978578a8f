// The life-cycle fixture for pages: the message service tells and asks the
// fixture's scripted user, so that what a page says and asks is read and
// answered there.
#pragma once

#include <memory>

#include "core/app_context.h"
#include "core/tests/lifecycle_test_support.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"

namespace corvane::test {

class PageLifecycleTest : public LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessUserCommon>(*common_);
    }
};

}  // namespace corvane::test
