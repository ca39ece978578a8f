// The fatal path: the message the program ends with, and the end. Ending is
// a FatalExit exception that unwinds to main (or to a test). It deliberately
// derives from no standard exception, so that handlers of ordinary errors do
// not swallow it. A failed assertion is core/bad_copy.h's.
#pragma once

#include <functional>
#include <string>

namespace corvane::core {

class FatalExit {
public:
    explicit FatalExit(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// "title: text" on stderr, made safe for the terminal.
void writeMessageToStderr(const std::string& text, const std::string& title);

// Who shows the message the program ends with: the context's shower, which
// the pages (or a test) install; a new context has none, and the message
// goes to stderr.
using LastMessageShower = std::function<void(const std::string& text, const std::string& title)>;
struct LastMessageHooks {
    LastMessageShower show;
};
LastMessageHooks& lastMessageHooks();
// Installs a shower in the current context (an empty one: none, stderr) and
// returns the one it replaces.
LastMessageShower setLastMessageShower(LastMessageShower shower);
// Shows the message the program ends with, at once: no loop will run to
// show a notice. An empty title is the application title.
void showLastMessage(const std::string& text, const std::string& title = {});

}  // namespace corvane::core
