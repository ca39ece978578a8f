// What an operation below the pages has to tell the user. Such an operation
// never shows anything and never waits for anyone: it leaves its notices
// here, as values, and they are shown once the write they were left in has
// ended, or, when left outside a write, once the message of the application
// loop that left them returns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvane::core {

struct Notice {
    std::string text;
    // Shown during unattended play too.
    bool force = false;
    // The words' further paragraphs, each set apart from what comes before.
    std::vector<std::string> paragraphs;
    // The words' last part, after the text: shown in bold.
    std::string bold;
};

void leaveNotice(std::string text, bool force = false);
void leaveNotice(Notice notice);
// Words with their paragraphs as plain text, a blank line between them: for
// whoever shows them without the pages.
std::string plainWords(const std::string& text, const std::vector<std::string>& paragraphs);
std::string plainWords(const Notice& notice);
// The notices left and not yet shown, in order; they are forgotten.
std::vector<Notice> takeNotices();
std::size_t noticesPending();

// Who shows the notices: the context's shower, which a test installs; a new
// context has none, and a notice goes to the pages where they installed
// their way, else a forced one to the debug log and stderr.
using NoticeShower = std::function<void(const Notice&)>;
// Installs a shower in the current context (an empty one: none) and returns
// the one it replaces.
NoticeShower setNoticeShower(NoticeShower shower);
// The pages' way of showing a notice, installed by the start with the pages;
// empty in a program without them.
struct NoticeHooks {
    NoticeShower showOnThePages;
};
NoticeHooks& noticeHooks();
// Hands every notice left to the shower, in order, the ones its showing
// leaves too, one at a time: a call while one is being shown leaves the rest
// to the call showing it. Nothing while a write is open: they wait for its
// end.
void showNotices();

}  // namespace corvane::core
