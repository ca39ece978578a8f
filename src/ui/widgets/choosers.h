// Small modal choosers on the roads of other pages: the rotation size of a
// club ("Select Rotation Size") and the least finances that random regions
// must bring ("Select Minimum Finances"). Each reports its choice through
// CloseWindow as its window closes, 0 when the user cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

// A pop-up page that answers one click and closes.
class CChooserView : public IGenericHostCallBack {
public:
    std::function<void(std::int32_t answer)> CloseWindow;
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

protected:
    // Modal: returns once the window has closed and CloseWindow has run.
    void open();
    virtual void fill() {}
    virtual void onClick(const dom::NodePtr& el) = 0;
    void closeWindow();

    std::shared_ptr<dom::Document> moDoc_;
    std::int32_t answer_ = 0;

private:
    std::shared_ptr<CGenericHTMLWindow> window_;
    int listening_ = 0;
};

class CRotSize : public CChooserView {
public:
    void init() { open(); }
    std::string Caption() override { return "Select Rotation Size"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;

protected:
    void onClick(const dom::NodePtr& el) override;
};

class CMinFranchisePointsView : public CChooserView {
public:
    void showChoices() { open(); }
    std::string Caption() override { return "Select Minimum Finances"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 5205; }
    std::int32_t InitialWidth() override { return 6000; }

protected:
    void fill() override;
    void onClick(const dom::NodePtr& el) override;
};

}  // namespace corvane::ui
