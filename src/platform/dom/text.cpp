// The text of an element as the pages' browser renders it (innerText).
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

class TextBuilder {
public:
    void text(std::string_view s, bool preformatted) {
        for (char c : s) {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            if (preformatted) {
                if (c == '\r') continue;
                if (c == '\n') {
                    literalBreak();
                    continue;
                }
                put(c);
                continue;
            }
            if (space) {
                pendingSpace_ = !atLineStart_;
                continue;
            }
            put(c);
        }
    }
    // A line end the markup asks for (BR).
    void literalBreak() {
        flushBreaks();
        out_ += "\r\n";
        atLineStart_ = true;
        pendingSpace_ = false;
    }
    // Line ends a block needs around it; they merge with their neighbours
    // and vanish at the start and the end.
    void requireBreaks(int n) {
        if (n == 0) return;
        pendingSpace_ = false;
        if (n > pendingBreaks_) pendingBreaks_ = n;
    }
    void tab() {
        flushBreaks();
        pendingSpace_ = false;
        out_ += '\t';
        atLineStart_ = false;
    }
    std::string finish() { return std::move(out_); }

private:
    void put(char c) {
        flushBreaks();
        if (pendingSpace_ && !atLineStart_) out_ += ' ';
        pendingSpace_ = false;
        out_ += c;
        atLineStart_ = false;
    }
    void flushBreaks() {
        if (pendingBreaks_ > 0 && !out_.empty()) {
            for (int i = 0; i < pendingBreaks_; ++i) out_ += "\r\n";
            atLineStart_ = true;
        }
        pendingBreaks_ = 0;
    }

    std::string out_;
    int pendingBreaks_ = 0;
    bool pendingSpace_ = false;
    bool atLineStart_ = true;
};

bool hidden(const Node& e) { return e.currentStyle("display") == "none"; }

bool skipped(const Node& e) {
    return e.ns() == Namespace::Html && (e.localName() == "script" || e.localName() == "style" ||
                                         e.localName() == "head" || e.localName() == "title");
}

bool isCell(const Node& e) { return e.is("td") || e.is("th"); }

bool hasLaterCell(const Node& cell) {
    for (Node* s = cell.nextSibling().get(); s; s = s->nextSibling().get())
        if (s->isElement() && isCell(*s)) return true;
    return false;
}

int breaksAround(const Node& e) {
    if (e.ns() != Namespace::Html) return 0;
    if (e.localName() == "p") return 2;
    return isBlockElement(e.localName()) ? 1 : 0;
}

bool preformatted(const Node& e) {
    return e.is("pre") || e.is("textarea") || e.is("listing") || e.is("xmp") || e.is("plaintext");
}

}  // namespace

std::string renderedText(const Node& root) {
    TextBuilder b;
    struct Frame {
        const Node* element;
        bool pre;
    };
    std::vector<Frame> open;
    bool pre = root.isElement() && preformatted(root);
    const Node* n = root.firstChild().get();
    auto leave = [&](const Node& e) {
        if (isCell(e) && hasLaterCell(e)) b.tab();
        b.requireBreaks(breaksAround(e));
    };
    while (n || !open.empty()) {
        if (!n) {
            const Node* e = open.back().element;
            pre = open.back().pre;
            open.pop_back();
            leave(*e);
            n = e->nextSibling().get();
            continue;
        }
        if (n->isText()) {
            b.text(n->data(), pre);
        } else if (n->isElement() && !skipped(*n) && !hidden(*n)) {
            if (n->is("br")) {
                b.literalBreak();
            } else {
                b.requireBreaks(breaksAround(*n));
                if (n->hasChildNodes()) {
                    open.push_back({n, pre});
                    pre = pre || preformatted(*n);
                    n = n->firstChild().get();
                    continue;
                }
                leave(*n);
            }
        }
        n = n->nextSibling().get();
    }
    return b.finish();
}

}  // namespace corvane::dom
