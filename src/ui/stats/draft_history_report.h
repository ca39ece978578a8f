// "Amateur Draft History": the players signed out of past amateur drafts,
// with the round, the club they are with now and their major-league career
// line; for the whole association (with the drafting club) or one club.
// A modal report window over a sortable grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CHTMLGrid;

class CAmmyDraftHistReport : public IGenericHostCallBack {
public:
    // teamID 0: the whole association. Returns once the window has closed.
    void showReport(std::int32_t teamID);
    void releaseDocument();

    std::string Caption() override { return "Amateur Draft History"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 619 * kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return 869 * kTwipsPerPixel; }
    bool AllowESC() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override { releaseDocument(); }

private:
    void onEvent(dom::Event& e);
    void fillRows();

    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    std::shared_ptr<CHTMLGrid> grid_;
    int listening_ = 0;
    std::int32_t teamID_ = 0;
    bool wholeAssociation_ = true;
};

}  // namespace corvane::ui
