// Serves the menu items (KVMenuItem=1) of a document for the object that
// owns it: the hand cursor, the colours and the underline while the pointer
// is over one, and its clicks passed on. The pages serve their items through
// the page behaviours instead; this helper is for documents without them.
#pragma once

#include <memory>

#include "platform/dom/document.h"

namespace corvane::ui {

class IMenuItemWrapper {
public:
    virtual ~IMenuItemWrapper() = default;
    virtual void ItemClick(const dom::NodePtr& element) = 0;
    virtual std::shared_ptr<dom::Document> document() = 0;
};

class CMenuItemHelper {
public:
    CMenuItemHelper() = default;
    ~CMenuItemHelper();
    CMenuItemHelper(const CMenuItemHelper&) = delete;
    CMenuItemHelper& operator=(const CMenuItemHelper&) = delete;

    void init(IMenuItemWrapper* wrapper);
    void closeDown();

    // The document's events; click refuses the browser's default action.
    void moDoc_onclick(dom::Event& e);
    void moDoc_onmouseover(const dom::NodePtr& element);
    void moDoc_onmouseout(const dom::NodePtr& element);

private:
    IMenuItemWrapper* wrapper_ = nullptr;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
