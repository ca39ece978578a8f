// The issue viewer: one news issue (number, date, contents and its stories
// two to a row) in a modal pop-up that walks the issues, and the same page
// rendered off screen for pages that embed an issue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/date.h"
#include "records/view_targets.h"
#include "ui/widgets/popup_view.h"

namespace corvane::ui {

class CKVSNHandler : public CHistoryPopup, public records::INewsIssueView {
public:
    // Opens the viewer on the date (the newest issue's with useLatestDate)
    // and returns once it has closed; in off-screen mode no window opens and
    // IssueHTML holds the rendered body.
    void init(const core::Date& issueDate, bool useLatestDate, bool htmlOnly, bool hideButtons) override;
    const std::string& IssueHTML() const override { return issueHtml_; }

    // Shows the issue of that number, or with 0 the one published on the
    // viewer's date.
    void showIssue(std::int32_t issueID);
    void clearIssue();
    // The lowest issue number of the current year; 0 when there is none.
    std::int32_t firstIssueOfYear();
    std::int32_t shownIssueID() const { return shownIssueID_; }

    // IGenericHostCallBack
    bool ForceUnloadNow() override { return htmlOnly_; }
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override;
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return false; }
    bool FadeFX() override { return false; }
    bool AllowESC() override { return true; }
    void GetInitialXY(std::int32_t& x, std::int32_t& y) override;

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }
    // Handles a click on the element as the page's click handler does.
    void moDoc_onclick(const dom::NodePtr& element);

private:
    void onEvent(dom::Event& e) override;
    void fill(dom::Document& doc);
    void inform(const std::string& text);

    dom::Document* page_ = nullptr;
    core::Date dateToShow_{};
    std::int32_t shownIssueID_ = 0;
    bool hideButtons_ = false;
    bool htmlOnly_ = false;
    std::string issueHtml_;
};

// The body of the issue published on the date, rendered off screen.
std::string renderIssueHTML(const core::Date& issueDate);

// Makes the viewer the one the news openers show.
void registerNewsViews();

}  // namespace corvane::ui
