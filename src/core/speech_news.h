// Services of the running program: speaking a game's result line, offering
// a freshly published news issue, and two small texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/date.h"
#include "core/questions.h"

namespace corvane::core {

// The speech voice; the browser speaks. Flag 1 returns at once.
class ISpeechVoice {
public:
    static constexpr int kSpeakAsync = 1;
    virtual ~ISpeechVoice() = default;
    virtual void Speak(const std::string& text, int flags) = 0;
};

// Makes the voice on first use; a factory that fails or returns nothing
// switches speech off until the program ends. Returns the previous factory.
using SpeechVoiceFactory = std::function<std::shared_ptr<ISpeechVoice>()>;
SpeechVoiceFactory setSpeechVoiceFactory(SpeechVoiceFactory factory);

// The news generator as the core services call it.
class IKVSNGenerator {
public:
    virtual ~IKVSNGenerator() = default;
    // Builds the issue due at the date, if any; the zero date when the
    // news network is switched off.
    virtual Date publishIssue(Date& issueDate) = 0;
    // The last publishIssue wrote a new issue.
    virtual bool IssueBuilt() const = 0;
    // The newest issue's date; the zero date when there is none.
    virtual Date latestIssueDate() = 0;
    virtual bool SpecialReport() const = 0;
    virtual void setSpecialReport(bool on) = 0;
    virtual std::string SpecialReportTitle() const = 0;
    virtual void setSpecialReportTitle(const std::string& title) = 0;
    // Queues the news bite of a new expansion club.
    virtual void postExpansionTeams(std::int32_t /*teamID*/) {}
};

// The news site's name in the update message.
inline constexpr const char* kNewsSiteName = "KVSN";

}  // namespace corvane::core

namespace corvane::core {

// Speaks the text (up to its first "(") when the speech option is on, or
// when developing and forced; never after the voice could not be made.
void speak(const std::string& text, bool force);

// Publishes the issue due at the date and, when one was built and the user
// asked to be stopped for news, asks owner whether to show it, once the
// day's write has ended (owner outlives it). True when an issue was built.
// The pending special report is cleared either way.
bool checkNewsIssue(corvane::core::Date& issueDate, corvane::core::Answerer& owner);
// Queues the news bite of a new expansion club, once its Team row is
// written: it opens the next pre-season or regular issue. Nothing while the
// news network is switched off.
void postExpansionTeams(std::int32_t teamID);
// The "/FAST" switch of the command line (not the fast simulation flag).
bool isFastSwitchOn();

// "now", "in 3 days.", "2 1/2 weeks.", "3 1/2 months".
std::string describeTimeSpan(std::int32_t days);
// "AAA", "AA", "A", or empty text.
std::string minorLevelName(std::int32_t level);

// "April" for 4; empty text for a number that is no month.
std::string monthName(std::int32_t month);
// "Monday, April 5, 2004".
std::string longDateText(const corvane::core::Date& date);

}  // namespace corvane::core
