// Where a club is based: the "Regions" chooser lists the reference regions
// (with their finances where the association uses them), and the "Create
// New Region" dialog names a custom region and its money. The chooser
// reports its outcome through CloseWindow: a region's id, -1 for a new
// region (reported once, at once), 0 when cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"
#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class CSelectRegionView : public IGenericHostCallBack {
public:
    std::function<void(std::int32_t lRegionSelected, const std::string& sTxtDesc, const std::string& sNumFPoints)>
        CloseWindow;
    // The association uses finances (the opener sets it before each opening).
    bool financesInUse = true;

    // Modal: returns once the window has closed and CloseWindow has run.
    void showRegionList(bool equalFinances, std::int32_t equalAmount, bool adjustForInflation);
    // The opening arguments alone (the list is built from them).
    void setArguments(bool equalFinances, std::int32_t equalAmount, bool adjustForInflation);
    std::int32_t RegionSelected() const { return selectedRegion_; }
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    std::string Caption() override { return "Regions"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7205; }
    std::int32_t InitialWidth() override { return 10020; }
    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

    // The list's HTML (the page takes it as RegionList's content).
    std::string buildRegionList();
    // A click on the page.
    void onClick(const dom::NodePtr& el);

private:
    void closeWindow();

    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
    bool equalFinances_ = false;
    std::int32_t equalAmount_ = 0;
    bool adjustForInflation_ = false;
    std::int32_t selectedRegion_ = 0;
    std::string selectedText_;
    std::string selectedFinances_;
    std::int32_t smallestFinances_ = 0;
};

class frmNewRegion : public CHtmlDialog {
public:
    void init(bool bUseEqual, std::int32_t lMinFinanced, bool financesInUse);
    bool Cancelled() const { return cancelled_; }
    std::int32_t Finances() const { return finances_; }
    const std::string& RegionName() const { return regionName_; }

    std::string Caption() override { return "Create New Region"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3000; }
    std::int32_t InitialWidth() override { return 6300; }
    bool ShowTitleBar() override { return true; }
    bool AllowESC() override { return true; }
    void closeDown() override;

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t boxAmount() const;
    void ok();
    bool useEqual_ = false;
    bool financesInUse_ = true;
    std::int32_t minFinanced_ = 0;
    bool cancelled_ = true;
    std::int32_t finances_ = 0;
    std::string regionName_;
};

}  // namespace corvane::ui
