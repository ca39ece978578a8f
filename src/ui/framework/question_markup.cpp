/*
 * Joins the words of questions and notices with the links they offer into HTML for the message
 * window. Both public builders go through wordsMarkup(), which escapes nothing, so texts arrive as
 * markup.
 */
#include "ui/framework/question_markup.h"

#include "records/linkable_names.h"

namespace corvane::ui {
namespace {

// Closes a CENTER it does not open: the caller must write that tag first, as both cases in
// questionMarkup() do.
std::string reportLink(const core::Question& q) {
    return records::playerLinkTag(q.playerID, q.teamID, q.scoutID, "", true, "") +
           "Click here for player scouting report</SPAN></CENTER>";
}

}  // namespace

std::string wordsMarkup(const std::string& text, const std::vector<std::string>& paragraphs) {
    std::string out = text;
    for (const auto& p : paragraphs) out += "<BR><BR>" + p;
    return out;
}

std::string questionMarkup(const core::Question& q) {
    const std::string words = wordsMarkup(q.text, q.paragraphs);
    switch (q.links) {
        case core::QuestionLinks::None: return words;
        case core::QuestionLinks::ScoutingReport: return words + "<BR><BR><CENTER>" + reportLink(q);
        case core::QuestionLinks::TradeInterest:
            // The message window answers the no-trade link with its own code.
            return words + "<CENTER><BR>" + reportLink(q) +
                   "<BR><CENTER><SPAN RosterLink=1 QZMouseOver=1 QZUnderlineOver=1 "
                   "style='text-decoration:underline'>Click here to look at your roster</SPAN><BR><BR><SPAN "
                   "NoTradeLink=1 QZMouseOver=1 QZUnderlineOver=1 style='text-decoration:underline'>Click here if "
                   "you are not interested in receiving any trade offers at this time</SPAN></CENTER>";
    }
    return words;
}

// The bold part follows the text directly, ahead of the paragraphs: text "A", bold "B" and one
// paragraph "C" give "A<B>B</B><BR><BR>C".
std::string noticeMarkup(const core::Notice& notice) {
    return wordsMarkup(notice.bold.empty() ? notice.text : notice.text + "<B>" + notice.bold + "</B>",
                       notice.paragraphs);
}

}  // namespace corvane::ui
