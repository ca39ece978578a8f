// The message service: information messages and yes/no questions put to the
// user. The browser implements it with the page's message view; without a
// browser (tests, unattended runs from the command line) the headless one
// answers as unattended play does.
#pragma once

#include <memory>
#include <string>

#include "core/headless_answers.h"
#include "core/questions.h"

namespace corvane::ui {

class CCommon {
public:
    virtual ~CCommon() = default;
    // Shows the prompt as an information message. During unattended
    // auto-play nothing is shown and 0 returned unless force is set; -1 when
    // the message view showed it, 0 when a plain message box did.
    virtual int inform(const std::string& prompt, bool force = false) = 0;
    // Asks a yes/no question: kConfirmYes or kConfirmNo. Where nobody can
    // answer, the caller's default is the answer.
    virtual int confirm(const std::string& prompt, int defaultAnswer = core::kConfirmNo) = 0;
};

// A message service that tells and asks a headless user: a message is
// kept as told, a question takes the user's answer.
class CHeadlessUserCommon : public CCommon {
public:
    explicit CHeadlessUserCommon(core::HeadlessAnswers& user) : user_(user) {}
    int inform(const std::string& prompt, bool force = false) override;
    int confirm(const std::string& prompt, int defaultAnswer = core::kConfirmNo) override;

private:
    core::HeadlessAnswers& user_;
};

// Without a browser: an unforced message is skipped; a forced one goes to
// the debug log and the plain message box (stderr unless a handler is
// installed). A question takes the next scripted answer, else the caller's
// default. Every prompt is kept, in order, for tests.
class CHeadlessCommon : public core::HeadlessAnswers, public CHeadlessUserCommon {
public:
    CHeadlessCommon() : CHeadlessUserCommon(static_cast<core::HeadlessAnswers&>(*this)) {}
    void tell(const std::string& text, bool force) override;
};

}  // namespace corvane::ui

namespace corvane::ui {

// The program-wide message service, through the write scope's gate (see
// core/write_scope.h): a notice asked for inside a write of the association
// is shown after it ends; a question there is the violation handler's
// (fatal in debug builds and tests; a shipped program takes the caller's
// default).
corvane::ui::CCommon& common();
// The service installed behind the gate; a headless one until start-up (or
// a test) installs another.
corvane::ui::CCommon& installedMessageService();
// The start's way for the notices the work below the pages leaves: they go
// to the service installed, as it stands when each is shown.
void installNoticesOnThePages();

}  // namespace corvane::ui
