// The league's report windows: modal pop-ups over a sortable grid, one row
// a player (the grid walks them for the player window's Previous and Next).
// "Ratings Changes": how far each of a club's players' ratings moved since
// his latest archived season, on the association's scale.
// "Amateur Draft History": the players signed out of past amateur drafts,
// with the round, the club they are with now and their major-league career
// line. "Disabled List Report": the players on the disabled list, the
// shortest stint left first, with their injury. Each for the whole
// association (with a club column) or one club.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/view_targets.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CHTMLGrid;

class CReportGridPage : public IGenericHostCallBack, public corvane::records::IReportView {
public:
    // teamID 0: the whole association. Returns once the window has closed.
    void showReport(std::int32_t teamID) override;
    void releaseDocument() override;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 619 * kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return 869 * kTwipsPerPixel; }
    bool AllowESC() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override { releaseDocument(); }

protected:
    virtual std::string title() = 0;
    virtual std::string description() = 0;
    // The grid's column specifications, in order.
    virtual std::vector<std::string> columns() = 0;
    virtual void fillRows(CHTMLGrid& grid) = 0;
    virtual bool navigable() { return true; }
    // A row of cells with empty cell attributes, its item data the player.
    static void addRow(CHTMLGrid& grid, std::int32_t playerID, const std::vector<std::string>& cells);

    std::int32_t teamID_ = 0;
    bool wholeAssociation_ = true;

private:
    void onEvent(dom::Event& e);

    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    std::shared_ptr<CHTMLGrid> grid_;
    int listening_ = 0;
};

class CAmmyDraftHistReport : public CReportGridPage {
public:
    std::string Caption() override { return "Amateur Draft History"; }

protected:
    std::string title() override;
    std::string description() override;
    std::vector<std::string> columns() override;
    void fillRows(CHTMLGrid& grid) override;
};

class CRatingsChangesReportView : public CReportGridPage {
public:
    std::string Caption() override { return "Ratings Changes"; }

protected:
    std::string title() override;
    std::string description() override;
    std::vector<std::string> columns() override;
    void fillRows(CHTMLGrid& grid) override;
    bool navigable() override { return false; }
};

// "Expansion Draft Results": the picks of this year's expansion draft.
class CExpDraftRepView : public CReportGridPage {
public:
    std::string Caption() override { return "Expansion Draft Results"; }

protected:
    std::string title() override;
    std::string description() override;
    std::vector<std::string> columns() override;
    void fillRows(CHTMLGrid& grid) override;
};

class CDLReport : public CReportGridPage {
public:
    std::string Caption() override { return "Disabled List Report"; }

protected:
    std::string title() override;
    std::string description() override;
    std::vector<std::string> columns() override;
    void fillRows(CHTMLGrid& grid) override;
};

}  // namespace corvane::ui
