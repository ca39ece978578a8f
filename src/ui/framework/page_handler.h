// The contract every page handler of the main window implements, in the
// order the main window calls it: args, GetHTMLDocument, then, once the
// document has loaded, LocalPageBehaviorObject and DocumentComplete;
// QueryUnload before a switch by index and unload when the page goes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "platform/dom/document.h"

namespace corvane::ui {

class IGenericHTMLHandler {
public:
    virtual ~IGenericHTMLHandler() = default;

    // The full path of the page file.
    virtual std::string GetHTMLDocument() = 0;
    // The page has loaded: fill it, listen to it, and set DocVisible once
    // it may be seen. An error raised here is reported, not fatal.
    virtual void DocumentComplete(const std::shared_ptr<dom::Document>& doc) = 0;
    // Stop listening and release timers and records; the answer is ignored.
    virtual bool unload() = 0;
    // Set before GetHTMLDocument, only when the switch passed arguments.
    virtual void setArgs(const corvane::Variant& args) = 0;
    // True in bCancel keeps the page.
    virtual void QueryUnload(bool& bCancel) = 0;
    virtual bool LocalPageBehaviorObject() { return false; }
    virtual void ItemClick(const dom::NodePtr& /*oel*/) {}
    virtual void elementDrop(const dom::NodePtr& /*oel*/, const dom::NodePtr& /*oElDroppedOn*/) {}
    virtual void dismiss(const dom::NodePtr& /*oel*/) {}
    virtual void reLoadPage() {}
    virtual bool AllowRosterMoves() { return false; }
    virtual bool ShowWindowIcons() { return false; }
    virtual bool ShowPlayerTeamNameCaption() { return false; }
};

using HandlerPtr = std::shared_ptr<IGenericHTMLHandler>;

// The arguments of a switch that passes several values (the team page's
// team and section): held as one object in the Variant.
class CPageArgs : public corvane::Object {
public:
    explicit CPageArgs(std::vector<corvane::Variant> values) : values(std::move(values)) {}
    std::vector<corvane::Variant> values;
};
inline corvane::Variant pageArgs(std::vector<corvane::Variant> values) {
    return corvane::Variant(std::static_pointer_cast<corvane::Object>(std::make_shared<CPageArgs>(std::move(values))));
}

}  // namespace corvane::ui
