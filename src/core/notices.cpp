#include "core/notices.h"

#include <deque>
#include <utility>

#include "core/app_context.h"
#include "core/app_title.h"
#include "core/assoc_data.h"
#include "core/debug_log.h"
#include "core/fatal.h"
#include "core/write_scope.h"

namespace corvane::core {
namespace {

// The context's notices waiting to be shown, and where their showing is.
struct State {
    std::deque<Notice> pending;
    // A write's end is already asked to show them.
    bool waitingForWrite = false;
    // A notice is being shown: the messages its window runs meanwhile show
    // no other, the next comes once it is closed.
    bool showing = false;
    // Who shows them (a test's user); none: the pages, where they installed
    // their way.
    NoticeShower shower;
};

State& state() { return perContext<State>(); }

// Nobody reads an unforced notice without the pages.
void showWithoutPages(const Notice& n) {
    if (!n.force) return;
    const std::string text = plainWords(n);
    writeDebugLog(text, true, false);
    writeMessageToStderr(text, appTitle());
}

}  // namespace

std::string plainWords(const std::string& text, const std::vector<std::string>& paragraphs) {
    std::string out = text;
    for (const auto& p : paragraphs) out += "\n\n" + p;
    return out;
}

std::string plainWords(const Notice& notice) { return plainWords(notice.text + notice.bold, notice.paragraphs); }

void leaveNotice(std::string text, bool force) { leaveNotice(Notice{std::move(text), force, {}}); }

void leaveNotice(Notice notice) {
    auto& s = state();
    s.pending.push_back(std::move(notice));
    if (!associationWriteOpen() || s.waitingForWrite) return;
    s.waitingForWrite = true;
    afterWrite([] {
        state().waitingForWrite = false;
        showNotices();
    });
}

std::vector<Notice> takeNotices() {
    auto& s = state();
    std::vector<Notice> out(std::make_move_iterator(s.pending.begin()), std::make_move_iterator(s.pending.end()));
    s.pending.clear();
    return out;
}

std::size_t noticesPending() { return state().pending.size(); }

NoticeShower setNoticeShower(NoticeShower shower) { return std::exchange(state().shower, std::move(shower)); }

NoticeHooks& noticeHooks() { return perContext<NoticeHooks>(); }

void showNotices() {
    auto& s = state();
    if (associationWriteOpen() || s.showing) return;
    s.showing = true;
    struct Done {
        ~Done() { state().showing = false; }
    } done;
    while (!s.pending.empty()) {
        const Notice n = std::move(s.pending.front());
        s.pending.pop_front();
        if (s.shower) s.shower(n);
        else if (const auto& pages = noticeHooks().showOnThePages) pages(n);
        else showWithoutPages(n);
    }
}

}  // namespace corvane::core
