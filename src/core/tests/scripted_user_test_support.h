// The user of a test below the pages: answers as scripted, else the
// caller's default, and keeps every question, message and notice shown to
// it, in order. The notices go to the newest user alive.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "core/headless_answers.h"
#include "core/notices.h"

namespace corvane::core::testing {

class ScriptedUser : public HeadlessAnswers {
public:
    ScriptedUser() {
        auto& live = users();
        if (live.empty()) previous() = setNoticeShower([](const Notice& n) { users().back()->tell(plainWords(n), n.force); });
        live.push_back(this);
    }
    ~ScriptedUser() override {
        auto& live = users();
        live.erase(std::find(live.begin(), live.end(), this));
        if (live.empty()) setNoticeShower(std::exchange(previous(), nullptr));
    }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

private:
    static std::vector<ScriptedUser*>& users() {
        static std::vector<ScriptedUser*> live;
        return live;
    }
    static NoticeShower& previous() {
        static NoticeShower shower;
        return shower;
    }
};

}  // namespace corvane::core::testing
