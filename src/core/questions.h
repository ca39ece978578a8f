// A decision an operation below the pages needs of the user. The operation
// never puts the question itself: the page that starts it asks beforehand
// and hands the answer in, or, where the question comes up only as the work
// goes on, supplies who answers. Nobody can answer inside a write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::core {

// Answers of a yes/no question.
inline constexpr int kConfirmYes = 4;
inline constexpr int kConfirmNo = 8;
// Asked after news that may stop the days played on their own.
inline constexpr const char* kStopAfterToday =
    "Would you like to stop the simulation after today's games have been completed?";

// What a question lets the user look at before he answers; the page that
// puts it makes the links.
enum class QuestionLinks {
    None,
    // The player's scouting report.
    ScoutingReport,
    // A club's interest in one of the user's men: his scouting report, the
    // user's roster, and an end to such offers, answered with the page's
    // own code.
    TradeInterest,
};

struct Question {
    // The words, as message text.
    std::string text;
    QuestionLinks links = QuestionLinks::None;
    // The player the links show, with the club and the scout he is seen by
    // (0: his club, the user's scout).
    std::int32_t playerID = 0;
    std::int32_t teamID = 0;
    std::int32_t scoutID = 0;
    // The words' further paragraphs, each set apart from what comes before.
    std::vector<std::string> paragraphs;
};

class Answerer {
public:
    virtual ~Answerer() = default;
    // kConfirmYes or kConfirmNo (a page may give its own codes too); where
    // nobody can answer, the default.
    virtual int ask(const std::string& question, int defaultAnswer = kConfirmNo) = 0;
    // A question with its paragraphs and links; where nobody can follow
    // them, its words alone are asked, as plain text.
    virtual int put(const Question& question, int defaultAnswer = kConfirmNo);
    // What the user must read before the work it announces goes on (a
    // recovery, a long wait): a page shows it at once; by default it is
    // left as a notice.
    virtual void tellFirst(const std::string& text, bool force = false);
};

// Takes every default: for work nobody watches (unattended runs, tests).
Answerer& defaultAnswers();

}  // namespace corvane::core
