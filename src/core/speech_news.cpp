/*
 * Speaks result lines through a voice made on first use, publishes the news issue due and offers
 * it to the user, and words dates, time spans and levels. The voice and its failure mark live in
 * shared program state, so a voice that could not be made ends speech for later calls too.
 * checkNewsIssue() publishes at once but leaves its question to afterWrite(), so its result tells
 * that an issue was built, not that it was shown.
 */
#include "core/speech_news.h"

#include <chrono>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/write_scope.h"

namespace corvane::core {
namespace {

SpeechVoiceFactory& voiceFactory() {
    struct Factory {
        SpeechVoiceFactory factory;
    };
    return perContext<Factory>().factory;
}

}  // namespace

// Matters only until speak() has a voice or has failed to make one, since neither the voice nor
// the failure mark is touched here. The previous factory is handed back so that a caller can
// restore it.
SpeechVoiceFactory setSpeechVoiceFactory(SpeechVoiceFactory factory) {
    SpeechVoiceFactory previous = std::move(voiceFactory());
    voiceFactory() = std::move(factory);
    return previous;
}

}  // namespace corvane::core

namespace corvane::core {
namespace {

using corvane::core::Date;

constexpr const char* kFastSwitch = "/FAST";
constexpr std::int32_t kMinorAAA = 1;
constexpr std::int32_t kMinorAA = -2;
constexpr std::int32_t kMinorA = -3;
constexpr std::int32_t kDaysInWeek = 7;
constexpr std::int32_t kDaysInMonth = 30;
constexpr std::int32_t kFirstWeeksDay = 14;
constexpr std::int32_t kFirstMonthsDay = 90;
constexpr std::int32_t kHalfWeekDays = 4;
constexpr std::int32_t kHalfMonthDays = 15;

}  // namespace

void speak(const std::string& text, bool force) {
    if (corvane::core::uiState().speechFailed) return;
    if (!corvane::core::settings().userOptions.speech && !(InIDE() && force)) return;
    try {
        if (!corvane::core::uiState().speechVoice) {
            const auto& factory = corvane::core::voiceFactory();
            // A throw ends in the same place as an empty factory or an empty result: there is no
            // voice, and the failure is marked below.
            try {
                if (factory) corvane::core::uiState().speechVoice = factory();
            } catch (...) {
            }
            if (!corvane::core::uiState().speechVoice) {
                corvane::core::uiState().speechFailed = true;
                return;
            }
        }
        // Without a "(" find() gives npos and the whole text is kept; "5 to 3 (10)" is cut to "5
        // to 3 ".
        const std::string line = text.substr(0, text.find('('));
        corvane::core::uiState().speechVoice->Speak(line, corvane::core::ISpeechVoice::kSpeakAsync);
    } catch (...) {
        // Speech never stops the game.
    }
}

bool isFastSwitchOn() { return corvane::core::process().commandLine.find(kFastSwitch) != std::string::npos; }

bool checkNewsIssue(Date& issueDate, corvane::core::Answerer& owner) {
    // Fast simulation and unattended play publish nothing.
    if (isFastSwitchOn() || corvane::core::process().skipNewsIssues || corvane::core::simulation().fastSimulationMode ||
        corvane::core::simulation().unattendedAutoPlay)
        return false;
    const auto news = corvane::core::session().newsGenerator;
    if (!news) return false;
    // Building the issue clears the flag: the question is worded by the
    // flag and title as they stood before.
    const bool special = news->SpecialReport();
    const std::string title = news->SpecialReportTitle();
    news->publishIssue(issueDate);
    const bool built = news->IssueBuilt();
    if (built && corvane::core::settings().userOptions.stopKVSN && !corvane::core::simulation().unattendedAutoPlay &&
        !corvane::core::simulation().stopAutoPlay) {
        std::string prompt;
        if (special && !title.empty()) {
            prompt = title + " Would you like to view it now?";
        } else if (special) {
            prompt = "A KVSN Special Issue is avaialble. Would you like to view it now?";
        } else {
            prompt = std::string(corvane::core::kNewsSiteName) + " has been updated.  The " +
                     longDateText(news->latestIssueDate()) + " issue is now online.  Would you like to view it now?";
        }
        // Asked once the day's write has ended (at once outside one).
        corvane::core::afterWrite([prompt, &owner] {
            if (owner.ask(prompt) != corvane::core::kConfirmYes) return;
            if (const auto& show = lifecycleHooks().showNewsPage) show();
        });
    }
    // Cleared even if nothing was built, so that an old special report cannot word the question of
    // a later issue.
    news->setSpecialReport(false);
    news->setSpecialReportTitle("");
    return built;
}

void postExpansionTeams(std::int32_t teamID) {
    if (const auto news = corvane::core::session().newsGenerator) news->postExpansionTeams(teamID);
}

std::string describeTimeSpan(std::int32_t days) {
    if (days <= 0) return "now";
    if (days < kFirstWeeksDay) return "in " + std::to_string(days) + (days == 1 ? " day." : " days.");
    // From 14 days on there are at least 2 weeks, so the plural fits: 17 days leave 3 over and
    // give "2 weeks.", 18 leave 4 and give "2 1/2 weeks.".
    if (days < kFirstMonthsDay) {
        const std::int32_t weeks = days / kDaysInWeek;
        return std::to_string(weeks) + (days % kDaysInWeek >= kHalfWeekDays ? " 1/2 weeks." : " weeks.");
    }
    const std::int32_t months = days / kDaysInMonth;
    // The half needs more than 15 days over: 105 days give "3 months", 106 give "3 1/2 months".
    std::string text = std::to_string(months) + (days % kDaysInMonth > kHalfMonthDays ? " 1/2 month" : " month");
    if (months > 1) text += "s";
    return text;
}

std::string minorLevelName(std::int32_t level) {
    switch (level) {
        case kMinorAAA:
            return "AAA";
        case kMinorAA:
            return "AA";
        case kMinorA:
            return "A";
        // The numbers do not run on from each other: 0, -1 and 2, for example, end here.
        default:
            return {};
    }
}

namespace {
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
}  // namespace

std::string monthName(std::int32_t month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string(); }

std::string longDateText(const Date& date) {
    static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
    using namespace std::chrono;
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    // The narrow month type may turn a number such as 260 into 4 and pass ok(), so date.month
    // itself is tested before it indexes kMonths. A zero date also leaves here, before a weekday
    // is worked out.
    if (!ymd.ok() || date.month < 1 || date.month > 12) return date.toIso();
    const weekday wd{sys_days{ymd}};
    return std::string(kWeekdays[wd.c_encoding()]) + ", " + kMonths[date.month - 1] + " " +
           std::to_string(date.day) + ", " + std::to_string(date.year);
}

}  // namespace corvane::core
