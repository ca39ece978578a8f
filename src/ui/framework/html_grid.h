// The grid of the pages: a placeholder element of a page (its attributes
// carry the settings and the columns) becomes a table with a fixed header
// and a scrolling body. The rows shown are kept in a table of the work
// database, so that a header click re-orders them with one query; clicks,
// hovers, selections and sorts are reported to the grid's owner.
//
// The browser answers the pointer and the editor at once (grid.js, from the
// data-grid-* attributes written here); the grid makes the same changes in
// its document so that what the owner reads is what the user sees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/record_navigate.h"
#include "platform/base/string_builder.h"
#include "platform/base/variant.h"
#include "platform/dom/document.h"

namespace dao {
class Recordset;
}

namespace corvane::ui {

// What the owner of a grid hears. Rows and cells are numbered from 1.
class IHTMLGridEvents {
public:
    virtual ~IHTMLGridEvents() = default;
    // A click in the body that reached a cell (not on an editable one).
    virtual void CellClick(std::int32_t /*lRow*/, std::int32_t /*lCol*/, const dom::NodePtr& /*oTd*/) {}
    // Declared for owners; no grid raises it.
    virtual void EditComplete() {}
    // Before a row is selected (bCancelSelectRow false: set it to refuse),
    // and when the selected row is clicked again (true: it is deselected).
    virtual void RowSelect(std::int32_t /*lRow*/, dom::NodePtr& /*oEl*/, bool& /*bCancelSelectRow*/) {}
    // lDir: 1 ascending, 2 descending, 0 none. bCustomSort true: the owner
    // sorts by itself.
    virtual void HeaderClick(dom::NodePtr& /*oEl*/, std::int32_t /*lDir*/, bool& /*bCustomSort*/) {}
    // The HTML of a "*USER*" column's cell while a sort writes a row.
    virtual void GetUserData(std::int32_t /*lCol*/, std::string& /*sData*/) {}
    virtual void SortComplete() {}
    virtual void RowMouseOver(dom::NodePtr& /*oRow*/) {}
    virtual void RowMouseOut(dom::NodePtr& /*oRow*/) {}
};

// The item data of a pinned (totals) row: bold, and after the others in a sort.
inline constexpr std::int32_t kPinnedRowItemData = -13;

// A data source for a grid, and extra columns of a player grid: declared
// for add-ins; no class of the program implements or calls them.
class IHTMLGrid {
public:
    virtual ~IHTMLGrid() = default;
    virtual std::int32_t NumColumns() = 0;
    virtual bool SortingSupport() = 0;
    virtual std::int32_t CustomColWidth(std::int32_t lCol) = 0;
    virtual bool RawHTML() = 0;
    virtual bool PagingSupport() = 0;
    virtual std::int16_t RowsPerPage() = 0;
    virtual dom::NodePtr ParentElement() = 0;
    virtual corvane::Variant getCellData(std::int32_t lRow, std::int32_t lCol) = 0;
    virtual void SortData(std::int32_t lCol) = 0;
    virtual std::string ForeColor() = 0;
    virtual std::string BackColor() = 0;
    virtual std::string HeaderForeColor() = 0;
    virtual std::string HeaderBackColor() = 0;
    virtual std::string SelectColor() = 0;
};

class IGridWrapper {
public:
    virtual ~IGridWrapper() = default;
    virtual std::int32_t NumExtraCols() = 0;
    virtual std::string ExtraColCaption(std::int32_t column) = 0;
    virtual void getExtraColData(std::int32_t lRow, std::int32_t lCol, corvane::Variant& vData,
                                 corvane::Variant& vExpando) = 0;
    virtual void selectPlayerRow(std::int32_t lPlayerID) = 0;
};

// Made with std::make_shared: the grid listens to its document through a
// weak reference and may outlive its page as the current record navigator.
class CHTMLGrid : public core::IRecordNavigate, public std::enable_shared_from_this<CHTMLGrid> {
public:
    CHTMLGrid();
    ~CHTMLGrid() override;
    CHTMLGrid(const CHTMLGrid&) = delete;
    CHTMLGrid& operator=(const CHTMLGrid&) = delete;

    // The owner's events go here (the owner outlives its grid's events:
    // set nullptr when it goes first).
    void setEvents(IHTMLGridEvents* owner) { owner_ = owner; }

    // Reads the settings and columns of the host, makes the row table and
    // renders the frame in place of the host. Raises corvane::Error for a
    // column that does not read, a flag that is no truth value, or a type
    // the database refuses.
    void init(const std::shared_ptr<dom::Document>& doc, const dom::NodePtr& host, bool navigable,
              const std::vector<std::int32_t>* hiddenColumns = nullptr);
    // Two entries per declared column (hidden ones included): the cell's
    // content and its extra attributes.
    void addRow(const std::string& additionalRowStyles, std::int32_t itemData, std::string& extraRowAttributes,
                std::vector<corvane::Variant>& cells);
    void refreshDisplay();
    void clear();
    void deleteAllRows();
    void resetRows();
    void clearDisplay();
    void strikeRow(std::int32_t itemData);
    dom::NodePtr findRowByAttribute(const std::string& name, const corvane::Variant& value);
    std::int32_t RowCount() const { return rowCount_; }
    void ColVisible(std::int32_t column, bool visible);
    std::int32_t numCols() const { return static_cast<std::int32_t>(columns_.size()); }
    void setCellHTML(std::int32_t row, std::int32_t column, const std::string& html);
    std::int32_t itemDataAtRow(std::int32_t row);
    dom::NodePtr bodyTable() const;
    void clearStruckRows() { struck_.clear(); }
    void nextRecord(std::int32_t /*lCurRecord*/) {}

    // Sorting, selection and the rest of the interaction.
    void resort();
    void clearSelection();
    dom::NodePtr SelectedRow() const { return selectedRow_; }
    void allowSelect(bool allow);
    void clearRowBold();
    void resetScroll();
    // Whether text may be selected by dragging on the page: only in the editor.
    bool selectionMayStart() const;

    // IRecordNavigate
    // A player's name in the grid's rows makes the grid what the player
    // window's Previous and Next walk, from its row; false for a name
    // elsewhere or a grid that is not navigable.
    bool navigateFrom(const dom::NodePtr& clicked);
    std::int32_t getNextRecord() override;
    std::int32_t getPrevRecord() override;
    std::string getDesc() override { return {}; }
    std::string Key() override { return navKey_; }

    const std::string& rowTableName() const { return tableName_; }
    std::int32_t sortColumn() const { return sortCol_; }
    dom::NodePtr editedCell() const { return editCell_; }

private:
    struct Column {
        std::string caption;
        std::int32_t width = 0;
        bool editable = false;
        bool sortable = false;
        bool flag5 = false;
        std::string headerAttributes;
        std::string align;
        std::string type;
        bool text = false;  // the type holds text
        bool visible = true;
    };
    struct Settings {
        bool supressWait = false;
        std::string divHeader, divBody;
        std::int32_t gridHeight = 0;
        std::string headerBack, headerFore;
        bool allowSelect = false;
        std::string highlightBack, highlightFore;
        bool gridLines = false;
        bool allowSort = true;
        bool allowEdit = false;
        std::string rowBack, rowFore, rowHeight, rowOverBack, rowOverFore;
        std::string sortColFore, sortColBack;
        bool alternateColors = false;
        bool hideHeader = false;
        std::string bgEven, bgOdd;
        std::string sortOverBack, sortOverFore;
        std::string font, fontSize, scrollBarBase;
        bool flat = false;
        bool shrinkWidth = false;
        std::string borderColor;
    };
    enum class SortCause { HeaderClick, Resort };

    // The row table's name as SQL writes it (the name may start with a digit).
    std::string sqlName() const { return "[" + tableName_ + "]"; }
    void readSettings(const dom::NodePtr& host);
    std::string frameHtml() const;
    std::int32_t tableWidth() const;
    void openBodyTable(CString& out);
    const std::string& alternateBack(std::int32_t place) const;
    void writeRowTag(CString& out, std::int32_t itemData, const std::string& extra, const std::string& styles,
                     bool withHeight);
    void writeCell(CString& out, std::size_t column, const std::string& content, const std::string& attributes,
                   bool sortColours);
    std::string sortKey(const std::string& content);

    void onEvent(dom::Event& e);
    void onClick(dom::Event& e);
    void onOver(const dom::NodePtr& el);
    void onOut(const dom::NodePtr& el);
    void onKeyDown(dom::Event& e);
    void onKeyUp(dom::Event& e);
    bool inBody(const dom::NodePtr& el) const;
    bool isBodyCell(const dom::NodePtr& el) const;
    bool isHeaderCell(const dom::NodePtr& el) const;
    bool selectionAllowed() const { return settings_.allowSelect; }
    void selectRow(const dom::NodePtr& row);
    void sortByHeader(const dom::NodePtr& header, SortCause cause);
    void forEachSortedRow(const std::string& order, const std::function<void(dao::Recordset&)>& each,
                          const std::string& fields = "*");
    void writeSortedRow(dao::Recordset& rs);
    bool reorderShownRows(const std::string& order, std::int32_t oldSortCol);
    std::vector<bool> visibility() const;
    void ensureBuffer();
    void setRuntimeColours(const dom::NodePtr& el, const std::string& back, const std::string& fore);
    void resendColours(const dom::NodePtr& el);
    static void mark(const dom::NodePtr& el, const char* name, const std::string& value);
    void markClientState();

    // The editor: the browser moves it itself, so the model follows unsent
    // while the browser still holds the editor element.
    bool editorHeldByBrowser() const;
    void beginEdit(const dom::NodePtr& cell);
    void endEdit(bool writeBack);
    void editPreviousCell();
    void cancelEdit();

    void synchroniseCursor();

    IHTMLGridEvents* owner_ = nullptr;
    std::shared_ptr<dom::Document> doc_;
    int listening_ = 0;
    std::string name_;
    Settings settings_;
    std::vector<Column> columns_;
    dom::NodePtr outer_, headerDiv_, bodyDiv_;
    std::string tableName_;
    std::shared_ptr<dao::Recordset> rows_;
    dom::NodePtr span_;
    CString buffer_;
    // After rows were moved in place the buffer no longer holds them as shown.
    bool bufferStale_ = false;
    std::vector<bool> shownColumns_;  // the columns the body was written with
    bool bodyTableOpen_ = false;
    std::int32_t rowCount_ = 0;
    std::vector<std::int32_t> struck_;
    bool navigable_ = false;
    std::string navKey_;
    std::vector<std::int32_t> navList_;
    std::int32_t navCursor_ = 0;
    std::int32_t sortCol_ = 0;
    dom::NodePtr lastHeader_;
    dom::NodePtr selectedRow_, highlightedCell_;
    dom::NodePtr editor_, editCell_;
    // Cells the editor wrote into: a sort shows them as the rows were added.
    bool edited_ = false;
    std::string editOldText_;
};

}  // namespace corvane::ui
