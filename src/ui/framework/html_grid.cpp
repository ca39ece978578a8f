/*
 * Turns a placeholder element into a sortable table whose rows are kept twice: as markup in a
 * buffer that refreshDisplay puts into the page in one go, and as records of a work table that a
 * sort reads back. init comes first, then addRow for the rows, then refreshDisplay. One listener
 * on the document receives the events, and the grid's name on the cells tells which are its own,
 * so several grids can share a page. A sort moves the shown rows where it can and otherwise writes
 * them again from the work table. A navigable grid also keeps the ItemData in shown order for
 * stepping between records.
 */
#include "ui/framework/html_grid.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <unordered_map>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/sql_text.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

constexpr std::int32_t kBufferCapacity = 256000;
constexpr std::int32_t kFrameCapacity = 6000;
constexpr std::int32_t kFillerWidth = 500;
// A column's declaration is split at commas into caption, width, editable, sortable, a flag,
// header attributes, alignment and type. No field can therefore hold a comma itself, and fields
// after the eighth are ignored.
constexpr int kColumnFields = 8;
constexpr int kRowFields = 3;  // ItemData, Expando, AdditionalRowStyles
// Sort key, shown markup and cell attributes. With the column counted from 0, its first field is 3
// + 3 * n: the second column has fields 6, 7 and 8.
constexpr int kFieldsPerColumn = 3;
constexpr int kKeyTab = 9;
constexpr int kKeyEscape = 27;
constexpr const char* kEditorId = "TextBox";
constexpr const char* kEditorHtml =
    "<INPUT ID=TextBox maxlength=50 type=TEXT style='height:95%;border-width:0;display:none;width:100%;"
    "position:relative;left:0'>";
constexpr const char* kGuidPunctuation = "{}-";
// The runtime background, the selected row and its highlighted cell are
// mirrored in these attributes: the browser, which colours at once, decides
// from them as the grid does.
constexpr const char* kRuntimeMark = "data-grid-rt";
constexpr const char* kSelectedMark = "data-grid-sel";
constexpr const char* kHighlightMark = "data-grid-hl";

enum SortDirection : std::int32_t { kNoDirection = 0, kAscending = 1, kDescending = 2 };

// Adds the double quotes itself; the surrounding markup must not add them again.
std::string attr(std::string_view value) { return "\"" + records::escapeHtml(value) + "\""; }
std::string styleValue(std::string_view value) { return records::escapeHtml(value); }

// Flags read in event handling: a text that is no truth value reads false
// (a page's attribute must not break the user's click).
bool flagOf(const dom::NodePtr& el, std::string_view name) {
    if (!el) return false;
    try {
        return el->attributeBool(name);
    } catch (const corvane::Error&) {
        return false;
    }
}

// Like flagOf, it takes a text that cannot be read, or a missing element, as the neutral answer,
// here 0.
std::int32_t wholeOf(const dom::NodePtr& el, std::string_view name) {
    try {
        return el ? el->attributeLong(name) : 0;
    } catch (const corvane::Error&) {
        return 0;
    }
}

// The search starts with the element itself, so it works for a click on the cell as well as on a
// link inside it.
dom::NodePtr closestTag(dom::NodePtr el, std::string_view tag) {
    for (; el; el = el->parentElement())
        if (el->is(tag)) return el;
    return nullptr;
}

std::string textOf(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

// Empty fields are kept, as the places of the fields matter: "Name,,1" gives three entries, and an
// empty text gives one empty entry.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = s.find(',', start);
        out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// A type word of the row table's DDL: it comes from the page, so only a
// type the database layer knows (with a size) goes into the statement.
// The spelling of a column's declared type, or nothing where it is no type.
std::optional<dao::detail::TypeSpelling> typeSpelling(const std::string& type) {
    // The whole text has to match, so nothing can follow the type into the statement. "Text(50)"
    // gives the word Text and the size 50; a word alone is looked up with size 0. At most four
    // digits keep the conversion to a number in range.
    static const std::regex kTypeWord(R"(([A-Za-z][A-Za-z0-9_]*)(\s*\(\s*([0-9]{1,4})\s*\))?)");
    std::smatch m;
    dao::detail::TypeSpelling spelling;
    if (!std::regex_match(type, m, kTypeWord) ||
        !dao::detail::jetType(m[1].str(), m[3].matched ? std::stoi(m[3].str()) : 0, spelling))
        return std::nullopt;
    return spelling;
}

const std::string& checkedType(const std::string& type) {
    if (!typeSpelling(type)) throw corvane::Error(dao::errnum::kSyntax, "Syntax error in field definition: " + type);
    return type;
}

// The font the browser would use for the element, from the styles above it.
std::string inheritedStyle(dom::NodePtr el, std::string_view property) {
    // The nearest element that sets the property wins, and on one element the runtime style goes
    // before the inline one. Style sheets are not consulted; when no element sets it the answer is
    // empty.
    for (; el; el = el->parentElement()) {
        std::string v = el->runtimeStyle().get(property);
        if (v.empty()) v = el->style().get(property);
        if (!v.empty()) return v;
    }
    return {};
}

}  // namespace

CHTMLGrid::CHTMLGrid() = default;

CHTMLGrid::~CHTMLGrid() {
    try {
        if (listening_) uiSession().stopListening(listening_);
        lastHeader_.reset();
        auto& db = core::session().workDb;
        // The name is set once the table exists, so a grid whose init failed earlier has nothing
        // to drop. The recordset open on the table is closed before the DROP.
        if (db && db->isOpen() && !tableName_.empty()) {
            span_.reset();
            if (rows_) rows_->Close();
            db->Execute("DROP TABLE " + sqlName());
        }
    } catch (...) {
        // The table goes with the work database file in any case.
    }
}

// ------------------------------------------------------------------ init

void CHTMLGrid::readSettings(const dom::NodePtr& host) {
    // A missing attribute and an empty one both give the fallback, so a page cannot choose an
    // empty text where the fallback is not empty.
    auto text = [&](const char* name, const char* fallback) {
        std::string v = getElementAttribute(host, name, ui::attrText).toText();
        return v.empty() ? std::string(fallback) : v;
    };
    auto flag = [&](const char* name) { return getElementAttribute(host, name, attrBoolean).toBool(); };
    auto whole = [&](const char* name) { return getElementAttribute(host, name, ui::attrLong).toLong(); };
    Settings& s = settings_;
    s.supressWait = flag("SupressWait");
    s.divHeader = text("DIVHeader", "");
    s.divBody = text("DIVBody", "");
    s.gridHeight = whole("GridHeight");
    s.headerBack = text("Header.BackColor", "blue");
    s.headerFore = text("Header.ForeColor", "white");
    s.allowSelect = flag("AllowSelect");
    s.highlightBack = text("HighLightBGColor", "RGB(170, 184, 161)");
    s.highlightFore = text("HighLightFGColor", "black");
    s.gridLines = flag("GridLines");
    // Read as text: missing or empty means on.
    s.allowSort = text("AllowSort", "").empty() ? true : flag("AllowSort");
    s.allowEdit = flag("AllowEdit");
    s.rowBack = text("Row.BackColor", "black");
    s.rowFore = text("Row.ForeColor", "rgb(170,184,161)");
    s.rowHeight = text("Row.Height", "");
    s.rowOverBack = text("Row.OverBackColor", "navy");
    s.rowOverFore = text("Row.OverForeColor", "white");
    s.sortColFore = text("SortCol.ForeColor", "black");
    s.sortColBack = text("SortCol.BackColor", "skyblue");
    s.alternateColors = flag("AlternateColors");
    s.hideHeader = flag("HideHeader");
    // Both colours stay unread when the setting is off, so alternateBack is meaningful only with
    // it on; its callers test the setting first.
    if (s.alternateColors) {
        s.bgEven = text("BGColorEven", "white");
        s.bgOdd = text("BGColorOdd", "rgb(239,239,231)");
    }
    s.sortOverBack = text("Sort.OverBackColor", "skyblue");
    s.sortOverFore = text("Sort.OverForeColor", "black");
    s.font = text("GridFont", "arial");
    s.fontSize = text("GridFontSize", "9pt");
    s.scrollBarBase = text("ScrollBarBaseColor", "skyblue");
    s.flat = flag("Flat");
    s.shrinkWidth = flag("ShrinkWidth");
    s.borderColor = text("BorderColor", "gray");
}

void CHTMLGrid::init(const std::shared_ptr<dom::Document>& doc, const dom::NodePtr& host, bool navigable,
                     const std::vector<std::int32_t>* hiddenColumns) {
    if (!doc || !host) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable not set");
    // A navigable grid lets the player window step through its rows.
    navigable_ = navigable;
    if (navigable_) navKey_ = core::CGUIDGen::CreateGUID(kGuidPunctuation);
    doc_ = doc;
    // The listener holds the grid weakly, so the document does not keep it alive. The grid must
    // already be owned by a shared_ptr here: otherwise the weak pointer is empty and no event ever
    // reaches it.
    std::weak_ptr<CHTMLGrid> self = weak_from_this();
    listening_ = uiSession().listen(*doc_, [self](dom::Event& e) {
        if (auto grid = self.lock()) grid->onEvent(e);
    });
    // A scratch element that is never put into the page; sortKey uses it to get the plain text out
    // of a cell's markup.
    span_ = doc_->createElement("SPAN");
    readSettings(host);
    name_ = host->id();
    // The columns, and the work table that holds the rows: per column its sort key, its text and its attributes.
    const std::int32_t cols = getElementAttribute(host, "Cols", ui::attrLong).toLong();
    // A negative column count is taken as 0.
    columns_.assign(static_cast<std::size_t>(std::max(cols, 0)), Column{});
    // The row table's texts are long texts: a name escaped into a cell's
    // markup grows to several times its length.
    std::string ddl = "(ItemData Long, Expando Memo, AdditionalRowStyles Memo,";
    for (std::size_t n = 1; n <= columns_.size(); ++n) {
        const std::string declaration =
            getElementAttribute(host, "Col" + std::to_string(n), ui::attrText).toText();
        const auto fields = splitCommas(declaration);
        if (fields.size() < kColumnFields)
            throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Col" + std::to_string(n) + " has too few fields");
        Column& c = columns_[n - 1];
        c.caption = fields[0];
        c.width = corvane::Variant(corvane::trimWhitespace(fields[1])).toLong();
        c.editable = corvane::Variant(corvane::trimWhitespace(fields[2])).toBool();
        c.sortable = corvane::Variant(corvane::trimWhitespace(fields[3])).toBool();
        c.flag5 = corvane::Variant(corvane::trimWhitespace(fields[4])).toBool();
        // Besides attributes for the header cell this field can be the mark *USER*: the content of
        // such a column is then asked from the owner when a sort places the rows.
        c.headerAttributes = fields[5];
        c.align = corvane::trimWhitespace(fields[6]);
        c.type = corvane::trimWhitespace(fields[7]);
        // Remembers whether the column holds text, because the sort adds a name collation to text
        // columns. A type that is not known is refused by checkedType a few lines below.
        const auto spelling = typeSpelling(c.type);
        c.text = spelling && spelling->text;
        c.visible = true;
        const std::string f = "F" + std::to_string(n);
        // A second column of type Text(50) adds "F2 Text(50),F2_ALL Memo,F2_Expandos Memo,". The
        // recordset is read and written by field number, so this order must agree with kRowFields
        // and kFieldsPerColumn.
        ddl += f + " " + checkedType(c.type) + "," + f + "_ALL Memo," + f + "_Expandos Memo,";
    }
    // Each part of the list ends in a comma, even with no columns; the last one becomes the
    // closing bracket.
    ddl.back() = ')';
    auto& db = core::session().workDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "The work database is not open.");
    // A fresh GUID gives each grid a table of its own in the shared work database. The same name
    // becomes the ID of the body table in the page, by which setCellHTML and clearRowBold find it.
    std::string table = core::CGUIDGen::CreateGUID(kGuidPunctuation);
    db->Execute("CREATE TABLE [" + table + "] " + ddl);
    // Assigned after the CREATE went through, so that the destructor does not try to drop a table
    // that was never made.
    tableName_ = table;
    rows_ = db->OpenRecordset(sqlName(), dao::dbOpenTable, 0);
    // An editable grid shares one editor box on the page.
    if (settings_.allowEdit) {
        // An editor box that another grid already added to the page is taken over; a new one is
        // added only when there is none.
        editor_ = doc_->getElementById(kEditorId);
        if (!editor_ && doc_->body()) {
            doc_->body()->insertAdjacentHTML("beforeend", kEditorHtml);
            editor_ = doc_->getElementById(kEditorId);
        }
    }
    // Hidden columns are left out of the frame.
    if (hiddenColumns) {
        // The numbers count from 1, and those outside the grid are passed over. This has to happen
        // before the frame is written, as the header is built from the visible columns.
        for (std::int32_t n : *hiddenColumns)
            if (n >= 1 && n <= numCols()) columns_[static_cast<std::size_t>(n - 1)].visible = false;
    }
    // The frame takes the place of the host element, so the settings, the declarations and the id
    // had to be read from it before. The frame's own parts can be looked up only after this.
    host->setOuterHTML(frameHtml());
    outer_ = doc_->getElementById("grid-" + name_);
    bodyDiv_ = doc_->getElementById(settings_.divBody);
    headerDiv_ = doc_->getElementById(settings_.divHeader);
    if (headerDiv_) headerDiv_->style().set("display", settings_.hideHeader ? "none" : "");
    buffer_.init(kBufferCapacity);
}

std::int32_t CHTMLGrid::tableWidth() const {
    std::int32_t width = 0;
    for (const auto& c : columns_) width += c.width;
    return width;
}

std::string CHTMLGrid::frameHtml() const {
    const Settings& s = settings_;
    CString out;
    out.init(kFrameCapacity);
    // The settings the browser needs to answer the pointer and the editor at once.
    out.append("<DIV ID=" + attr("grid-" + name_) + " data-grid=" + attr(name_) + " data-grid-header=" +
               attr(s.divHeader) + " data-grid-body=" + attr(s.divBody) + " data-grid-select=" +
               (s.allowSelect ? "1" : "0") + " data-grid-sort=" + (s.allowSort ? "1" : "0") +
               " data-grid-edit=" + (s.allowEdit ? "1" : "0") + " data-grid-sortcol=" + std::to_string(sortCol_) +
               " data-grid-over=" + attr(s.rowOverBack + "|" + s.rowOverFore) + " data-grid-highlight=" +
               attr(s.highlightBack + "|" + s.highlightFore) + " data-grid-sort-over=" +
               attr(s.sortOverBack + "|" + s.sortOverFore) + " class=KVGridFrame");
    out.append(s.flat ? " style='width:100%;border-width:2px;overflow:hidden'>"
                      : " style='width:100%;border-width:2px;border-style:inset;overflow:hidden'>");
    out.append("<DIV ID=" + attr(s.divHeader) + " style='width:100%;overflow:hidden'>");
    out.append("<TABLE  width=" + std::to_string(tableWidth()) +
               " style='table-layout:fixed' Class=KVGrid border=1 border=0>");
    for (const auto& c : columns_)
        if (c.visible) out.append("<COL WIDTH=" + std::to_string(c.width) + ">");
    if (!s.shrinkWidth) out.append("<COL WIDTH=" + std::to_string(kFillerWidth) + ">");
    out.append("<TR Class=KVGridHeader Style='font-family:" + styleValue(s.font) + ";font-size:" +
               styleValue(s.fontSize) + "'>");
    const std::string headerColours =
        "Style='color:" + styleValue(s.headerFore) + ";background-color:" + styleValue(s.headerBack) + "'";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (!c.visible) continue;
        // The header keeps the column's own number even when columns before it are hidden. With
        // the second column hidden the third still carries ColIndex 3, and a click on it sorts by
        // F3.
        const std::string n = std::to_string(i + 1);
        out.append("<TD ");
        if (!c.align.empty()) out.append("Align=" + attr(c.align));
        out.append(" ColIndex=" + n + " " + headerColours + " ParentGrid=" + attr(name_) + " ID=" +
                   attr("COL_" + s.divHeader + "_" + n) + " Class=KVGridHeader ");
        if (c.sortable) out.append("style='cursor:hand' Title='click column to sort'");
        out.append(std::string(" GridHead=1 Sort=") + (c.sortable ? "1" : "0") + " " + c.headerAttributes + ">" +
                   c.caption + "</TD>");
    }
    if (!s.shrinkWidth) out.append("<TD " + headerColours + ">&nbsp;</TD>");
    out.append("</TR></TABLE></DIV>");
    // The body follows the header's horizontal scroll in the browser (grid.js):
    // no inline handler runs under the page's policy.
    out.append("<DIV ID=" + attr(s.divBody) + " style='width:100%;scrollbar-base-color:" +
               styleValue(s.scrollBarBase) + ";overflow:auto;" +
               (s.gridHeight > 0 ? "height:" + std::to_string(s.gridHeight) + "px" : std::string()) + "'></DIV>");
    out.append("</DIV>");
    return out.text();
}

// ------------------------------------------------------------- the rows

void CHTMLGrid::openBodyTable(CString& out) {
    // No end tag for the table is ever written to the buffer. That lets later addRow calls append
    // to it, and the HTML parser closes the table when the text is put into the page.
    out.append("<TABLE width=" + std::to_string(tableWidth()) + " style='table-layout:fixed' ID=" + tableName_ +
               " GridName=" + attr(name_) + " cellpadding=0 border=1 bordercolor=" + attr(settings_.borderColor) +
               " class=KVGrid slcolor=#FFFFCC hlcolor=#BEC5DE>");
    for (const auto& c : columns_) out.append("<COL WIDTH=" + std::to_string(c.width) + ">");
    bodyTableOpen_ = true;
    // Remembers which columns these rows are written with; a later sort compares it with the
    // present choice before it moves rows.
    shownColumns_ = visibility();
}

std::vector<bool> CHTMLGrid::visibility() const {
    std::vector<bool> v;
    for (const auto& c : columns_) v.push_back(c.visible);
    return v;
}

// The rows as shown, after a sort moved them in place.
void CHTMLGrid::ensureBuffer() {
    // A sort that moved the rows in the page leaves the buffer in the old order. It is put
    // together again from the page only when somebody needs it, which spares the work when sorts
    // follow one another.
    if (!bufferStale_) return;
    bufferStale_ = false;
    buffer_.clear();
    bodyTableOpen_ = false;
    openBodyTable(buffer_);
    if (auto table = bodyTable())
        for (const auto& row : table->rows()) buffer_.append(row->outerHTML());
}

// The background of the row at this place (from 0) with alternate colours.
const std::string& CHTMLGrid::alternateBack(std::int32_t place) const {
    return place % 2 == 0 ? settings_.bgEven : settings_.bgOdd;
}

void CHTMLGrid::writeRowTag(CString& out, std::int32_t itemData, const std::string& extra, const std::string& styles,
                            bool withHeight) {
    const Settings& s = settings_;
    std::string fore = s.rowFore, back = s.rowBack;
    // Alternate colours replace both row colours of the settings. rowCount_ still counts only the
    // rows before this one, so it is this row's place from 0: the first row gets the even colour,
    // the second the odd one.
    if (s.alternateColors) {
        fore = "Black";
        back = alternateBack(rowCount_);
    }
    std::string tag = "<TR";
    if (withHeight && !s.rowHeight.empty()) tag += " Height=" + attr(s.rowHeight);
    // The caller's styles come last in the attribute, and of two declarations of one property the
    // later wins, so a background given there overrides the row's colour.
    tag += " ItemData=" + std::to_string(itemData) + " Style='font-family:" + styleValue(s.font) +
           ";font-size:" + styleValue(s.fontSize) + ";color:" + styleValue(fore) +
           ";background-color:" + styleValue(back) +
           ";font-weight:" + (itemData == kPinnedRowItemData ? "bold" : "normal") + ";" + styleValue(styles) + "' ";
    out.append(tag);
    if (!extra.empty()) out.append(extra);
    out.append(">");
}

void CHTMLGrid::writeCell(CString& out, std::size_t column, const std::string& content,
                          const std::string& attributes, bool sortColours) {
    const Column& c = columns_[column];
    std::string cell = "<TD ";
    if (!c.align.empty()) cell += "Align=" + attr(c.align);
    cell += " ParentGrid=" + attr(name_) + " EditCell=" + (c.editable ? "1" : "0") + " ";
    cell += attributes;
    // This style follows the owner's attributes. HTML ignores an attribute that is repeated in a
    // tag, so a style the owner gave stays in force and the sort colours have no effect there. The
    // column counts from 0 here, sortCol_ from 1.
    if (sortColours && static_cast<std::int32_t>(column + 1) == sortCol_)
        cell += " style='color:" + styleValue(settings_.sortColFore) +
                ";background-color:" + styleValue(settings_.sortColBack) + "' ";
    cell += ">";
    cell += content;
    cell += "</TD>";
    out.append(cell);
}

std::string CHTMLGrid::sortKey(const std::string& content) {
    // Content without a tag or an entity is its own key, which saves a trip through the parser for
    // each plain cell.
    if (content.find_first_of("<&") == std::string::npos) return content;
    span_->setInnerHTML(content);
    // A non-breaking space sorts as the blank it shows: "Hu&nbsp;1B" before "Hunter".
    std::string key = span_->innerText();
    // The two bytes are the non-breaking space in UTF-8; a single blank takes their place, so the
    // key gets one byte shorter each time.
    for (std::size_t at = key.find("\xC2\xA0"); at != std::string::npos; at = key.find("\xC2\xA0", at))
        key.replace(at, 2, " ");
    return key;
}

void CHTMLGrid::addRow(const std::string& additionalRowStyles, std::int32_t itemData, std::string& extraRowAttributes,
                       std::vector<corvane::Variant>& cells) {
    if (!rows_) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    // Two entries per column, in the columns' order: a row of another
    // grid's shape would put its cells under the wrong headers.
    CORVANE_ASSERT(cells.size() <= 2 * columns_.size(),
                   name_ + ": a row of " + std::to_string(cells.size()) + " entries for " +
                       std::to_string(columns_.size()) + " columns");
    // Must come before the new row is written: a stale buffer is rebuilt from the rows in the
    // page, and a row added to it earlier would be lost in that.
    ensureBuffer();
    if (!bodyTableOpen_) openBodyTable(buffer_);
    if (navigable_) navList_.push_back(itemData);
    writeRowTag(buffer_, itemData, extraRowAttributes, additionalRowStyles, true);
    // The row is also kept in the work table, for sorting and redrawing.
    rows_->AddNew();
    try {
        rows_->setValue(0, itemData);
        rows_->setValue(1, extraRowAttributes);
        rows_->setValue(2, additionalRowStyles);
        // The entries alternate between content and attributes: column n, from 0, takes entries 2n
        // and 2n + 1, so the third column takes 4 and 5. A missing last attribute entry counts as
        // empty.
        for (std::size_t k = 0; k < cells.size() && k / 2 < columns_.size(); k += 2) {
            const std::size_t n = k / 2;
            // A hidden column is left out of the record too, and its three fields stay unset.
            if (!columns_[n].visible) continue;
            const std::string content = textOf(cells[k]);
            const std::string attributes = k + 1 < cells.size() ? textOf(cells[k + 1]) : std::string();
            writeCell(buffer_, n, content, attributes, true);
            const int base = kRowFields + kFieldsPerColumn * static_cast<int>(n);
            // An empty key leaves the field Null instead of storing an empty text, for which a
            // number or date column has no value.
            if (std::string key = sortKey(content); !key.empty()) rows_->setValue(base, key);
            rows_->setValue(base + 1, content);
            rows_->setValue(base + 2, attributes);
        }
        rows_->Update();
    } catch (...) {
        // Ends the pending new record, so that a failed row does not stay open in the recordset
        // that later rows use; the caller still gets the error.
        rows_->CancelUpdate();
        throw;
    }
    buffer_.append("</TR>");
    // Counted last, because writeRowTag took the number as the place of this row.
    ++rowCount_;
}

void CHTMLGrid::refreshDisplay() {
    try {
        // The cursor counts from 1 and is put on the first row. With an empty list that does no
        // harm: stepping either way answers 0.
        if (navigable_) navCursor_ = 1;
        if (!bodyDiv_) return;
        ensureBuffer();
        // Without rows the body is emptied completely, so not even an empty table stays, and
        // bodyTable then answers null.
        bodyDiv_->setInnerHTML(rowCount_ == 0 ? std::string() : buffer_.text());
        bodyDiv_->style().set("display", "");
    } catch (...) {
        // Showing the rows never fails the owner.
    }
}

// Empties the work table first, then the buffer, the counters and the list of struck rows. The
// page keeps showing the old rows until refreshDisplay or clearDisplay.
void CHTMLGrid::clear() {
    deleteAllRows();
    resetRows();
    struck_.clear();
}

void CHTMLGrid::deleteAllRows() {
    auto& db = core::session().workDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "The work database is not open.");
    db->Execute("DELETE FROM " + sqlName());
}

// Forgets the rows written so far but leaves the work table alone. The sort depends on that: it
// calls this and then writes the rows again from the table.
void CHTMLGrid::resetRows() {
    navList_.clear();
    navCursor_ = 0;
    rowCount_ = 0;
    bodyTableOpen_ = false;
    bufferStale_ = false;
    edited_ = false;
    buffer_.clear();
}

// Takes the rows off the page and out of the buffer but keeps their records and the navigation
// list, so a later resort can bring them back.
void CHTMLGrid::clearDisplay() {
    bodyTableOpen_ = false;
    bufferStale_ = false;
    edited_ = false;
    if (bodyDiv_) bodyDiv_->setInnerHTML("");
    rowCount_ = 0;
    buffer_.clear();
}

void CHTMLGrid::strikeRow(std::int32_t itemData) {
    // Each item is remembered once, because a sort may write the rows again without the strike and
    // has to repeat it from this list.
    if (std::find(struck_.begin(), struck_.end(), itemData) == struck_.end()) struck_.push_back(itemData);
    if (auto row = findRowByAttribute("ItemData", itemData)) {
        row->style().set("text-decoration", "line-through");
        // onClick reads this attribute and stops before it selects the row.
        row->setAttribute("noSel", "true");
    }
}

dom::NodePtr CHTMLGrid::findRowByAttribute(const std::string& name, const corvane::Variant& value) {
    auto table = bodyTable();
    if (!table) return nullptr;
    // Values are compared as whole numbers and the first matching row is returned, so the method
    // suits attributes with numbers such as ItemData.
    const std::int32_t wanted = value.toLong();
    for (const auto& row : table->rows())
        if (row->attributeLong(name) == wanted) return row;
    return nullptr;
}

void CHTMLGrid::ColVisible(std::int32_t column, bool visible) {
    CORVANE_ASSERT(column >= 1 && column <= numCols(),
                   name_ + ": column " + std::to_string(column) + " of " + std::to_string(numCols()));
    // Changes the flag and nothing on the page. The next sort sees that the choice differs from
    // shownColumns_ and writes the rows again instead of moving them.
    columns_[static_cast<std::size_t>(column - 1)].visible = visible;
}

void CHTMLGrid::setCellHTML(std::int32_t row, std::int32_t column, const std::string& html) {
    auto table = doc_ ? doc_->getElementById(tableName_) : nullptr;
    auto tr = table ? table->rows().item(static_cast<std::size_t>(row - 1)) : nullptr;
    auto td = tr ? tr->cells().item(static_cast<std::size_t>(column - 1)) : nullptr;
    if (!td || column > numCols()) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable not set");
    td->setInnerHTML(html);
    const std::int32_t itemData = tr->attributeLong("ItemData");
    // The work table gets the markup as well, as a sort that writes the rows again takes it from
    // there. The record is found by ItemData, so rows that share one value are all updated.
    core::session().workDb->Execute(
        "UPDATE " + sqlName() + " SET F" + std::to_string(column) + "_ALL = ? WHERE ItemData = ?", {html, itemData});
}

std::int32_t CHTMLGrid::itemDataAtRow(std::int32_t row) {
    auto table = bodyTable();
    auto tr = table ? table->rows().item(static_cast<std::size_t>(row - 1)) : nullptr;
    if (!tr) throw corvane::Error(corvane::err::kObjectNotSet, "Object variable not set");
    return tr->attributeLong("ItemData");
}

// The first element in the body is the table refreshDisplay put there. Before that, or with no
// rows, there is none, and callers must expect null.
dom::NodePtr CHTMLGrid::bodyTable() const {
    if (!bodyDiv_ || !bodyDiv_->hasChildNodes()) return nullptr;
    auto first = bodyDiv_->firstChild();
    return first && first->isElement() ? first : nullptr;
}

// ----------------------------------------------------------- interaction

void CHTMLGrid::onEvent(dom::Event& e) {
    if (!doc_ || !e.srcElement) return;
    if (e.type == "click") onClick(e);
    else if (e.type == "mouseover") onOver(e.srcElement);
    else if (e.type == "mouseout") onOut(e.srcElement);
    else if (e.type == "keydown") onKeyDown(e);
    else if (e.type == "keyup") onKeyUp(e);
}

bool CHTMLGrid::inBody(const dom::NodePtr& el) const {
    // The nearest element of class KVGrid decides, so a cell of a grid nested in this one is not
    // taken for its own. The header's table has that class too but no GridName, which keeps header
    // cells out.
    for (auto p = el; p; p = p->parentElement()) {
        if (corvane::equalsNoCase(p->className(), "KVGrid")) return p->attribute("GridName") == name_;
    }
    return false;
}

bool CHTMLGrid::isBodyCell(const dom::NodePtr& el) const {
    if (!el) return false;
    // Accepts the cell and an element directly inside it, such as a link; anything nested deeper
    // does not count.
    auto ownCell = [&](const dom::NodePtr& n) { return n && n->is("td") && n->attribute("ParentGrid") == name_; };
    return ownCell(el) || ownCell(el->parentElement());
}

bool CHTMLGrid::isHeaderCell(const dom::NodePtr& el) const {
    return el && el->is("td") && corvane::equalsNoCase(el->className(), "KVGridHeader") &&
           el->attribute("ParentGrid") == name_;
}

void CHTMLGrid::setRuntimeColours(const dom::NodePtr& el, const std::string& back, const std::string& fore) {
    if (!el) return;
    // The runtime style lies over the inline one without changing it, so setting it empty brings
    // the row's or cell's own colours back.
    el->runtimeStyle().set("background-color", back);
    el->runtimeStyle().set("color", fore);
    mark(el, kRuntimeMark, back);
}

void CHTMLGrid::mark(const dom::NodePtr& el, const char* name, const std::string& value) {
    if (!el) return;
    // An empty value takes the attribute off, so callers use one method to set and to clear a
    // mark.
    if (value.empty()) el->removeAttribute(name);
    else el->setAttribute(name, value);
}

// Sends the colours in force again: the browser coloured at once what the
// owner may have refused.
void CHTMLGrid::resendColours(const dom::NodePtr& el) {
    if (!el || !el->connected()) return;
    // Each value is first changed to something else and then put back, so that there is a change
    // to send even though the end result is the same. An empty colour goes through "inherit" and
    // back to empty.
    for (const char* property : {"background-color", "color"}) {
        const std::string v = el->runtimeStyle().get(property);
        el->runtimeStyle().set(property, v.empty() ? "inherit" : "");
        el->runtimeStyle().set(property, v);
    }
    for (const char* name : {kRuntimeMark, kSelectedMark, kHighlightMark}) {
        const auto value = el->getAttribute(name);
        // The same detour for the marks: one that is present is emptied and restored, one that is
        // absent is set to 1 and removed again.
        el->setAttribute(name, value ? "" : "1");
        mark(el, name, value.value_or(std::string()));
    }
}

// frameHtml wrote these two attributes once. After each change of the sort column or of the
// selection setting they have to be written again, or the browser would colour by old values.
void CHTMLGrid::markClientState() {
    if (!outer_) return;
    outer_->setAttribute("data-grid-sortcol", std::to_string(sortCol_));
    outer_->setAttribute("data-grid-select", settings_.allowSelect ? "1" : "0");
}

void CHTMLGrid::onClick(dom::Event& e) {
    const dom::NodePtr src = e.srcElement;
    // A player's name in a navigable grid makes it the player window's list.
    navigateFrom(src);
    // A header sorts by its column.
    if (flagOf(src, "GridHead")) {
        // The header of another grid on the page is left to that grid.
        if (settings_.allowSort && src->attribute("ParentGrid") == name_) {
            lastHeader_ = src;
            e.cancelBubble = true;
            e.returnValue = false;
            sortByHeader(src, SortCause::HeaderClick);
        }
        // Reached with sorting off as well, so a click on a header never goes on to the code for
        // the rows.
        return;
    }
    // In the body: an editable cell opens the editor, any other the owner's cell click.
    if (!inBody(src)) return;
    if (flagOf(src, "editCell")) {
        beginEdit(src);
        return;
    }
    const auto row = closestTag(src, "tr");
    const auto cell = closestTag(src, "td");
    // The indexes count from 0, the owner's numbers from 1: the first cell of the third row is
    // reported as 3 and 1.
    if (row && cell && owner_) owner_->CellClick(row->rowIndex() + 1, cell->cellIndex() + 1, cell);
    if (row && flagOf(row, "noSel")) return;  // the browser beeps for a struck row itself
    if (selectionAllowed() && row) {
        // Taken before selectRow, which replaces both members. Afterwards the colours of the old
        // pair and of the new one are sent again, as any of them may differ from what the browser
        // showed at the click.
        const auto before = {selectedRow_, highlightedCell_};
        selectRow(row);
        for (const auto& el : before) resendColours(el);
        resendColours(row);
        resendColours(highlightedCell_);
    }
}

void CHTMLGrid::selectRow(const dom::NodePtr& row) {
    const std::int32_t number = row->rowIndex() + 1;
    // The owner may refuse the selection.
    bool cancel = false;
    dom::NodePtr el = row;
    if (owner_) owner_->RowSelect(number, el, cancel);
    // Leaves the earlier selection as it was, with its colours.
    if (cancel) return;
    // The selected row clicked again is de-selected.
    if (selectedRow_) {
        setRuntimeColours(selectedRow_, "", "");
        mark(selectedRow_, kSelectedMark, "");
        // The rows are compared by their markup, not by identity, so another row with exactly the
        // same content also counts as the selected one.
        if (corvane::equalsNoCase(selectedRow_->innerHTML(), row->innerHTML())) {
            // The owner hears of the de-selection through the same call, with the flag already
            // true on entry; what it leaves in the flag is not looked at.
            bool deselect = true;
            el = row;
            if (owner_) owner_->RowSelect(number, el, deselect);
            selectedRow_.reset();
            return;
        }
    }
    // The row is highlighted, and its cell of the sort column stands out.
    if (highlightedCell_) {
        setRuntimeColours(highlightedCell_, "", "");
        mark(highlightedCell_, kHighlightMark, "");
    }
    setRuntimeColours(row, settings_.highlightBack, settings_.highlightFore);
    if (sortCol_ > 0) {
        // The cell of the sort column has a background of its own that would cover the row's
        // highlight, so it is coloured separately and remembered for clearing.
        if (auto cell = row->cells().item(static_cast<std::size_t>(sortCol_ - 1))) {
            setRuntimeColours(cell, settings_.highlightBack, settings_.highlightFore);
            mark(cell, kHighlightMark, "1");
            highlightedCell_ = cell;
        }
    }
    mark(row, kSelectedMark, "1");
    selectedRow_ = row;
}

void CHTMLGrid::onOver(const dom::NodePtr& el) {
    if (settings_.allowSort && isHeaderCell(el)) {
        setRuntimeColours(el, settings_.sortOverBack, settings_.sortOverFore);
        return;
    }
    if (!isBodyCell(el)) return;
    dom::NodePtr row = el->is("tr") ? el : el->parentElement();
    if (!row || !row->is("tr")) return;
    // A row that already has a runtime background is selected or under the pointer. It keeps its
    // colour, and the owner is not told again.
    if (!row->runtimeStyle().get("background-color").empty()) return;
    if (selectionAllowed()) setRuntimeColours(row, settings_.rowOverBack, settings_.rowOverFore);
    if (owner_) owner_->RowMouseOver(row);
}

void CHTMLGrid::onOut(const dom::NodePtr& el) {
    if (settings_.allowSort && isHeaderCell(el)) {
        setRuntimeColours(el, "", "");
        return;
    }
    if (!isBodyCell(el)) return;
    dom::NodePtr row = el->is("tr") ? el : el->parentElement();
    if (!row || !row->is("tr")) return;
    // Only the pointer's own colour is taken back here; a selected row normally has the highlight
    // colour and is left alone.
    if (!corvane::equalsNoCase(row->runtimeStyle().get("background-color"), settings_.rowOverBack)) return;
    // Matters when the highlight and the pointer colour are the same: the test above cannot tell
    // them apart, and the selected row would lose its colours.
    if (!selectedRow_ || row->innerHTML() != selectedRow_->innerHTML()) setRuntimeColours(row, "", "");
    if (owner_) owner_->RowMouseOut(row);
}

void CHTMLGrid::onKeyDown(dom::Event& e) {
    if (e.keyCode != kKeyTab) return;
    // The browser never moves the focus with Tab on a page with a grid (grid.js).
    e.returnValue = false;
    if (e.shiftKey && editCell_) editPreviousCell();
}

void CHTMLGrid::onKeyUp(dom::Event& e) {
    // Escape counts only when it comes from the editor box while that is showing; keys from other
    // fields of the page pass by.
    if (!editor_ || e.srcElement != editor_ || editor_->style().get("display") == "none") return;
    if (e.keyCode == kKeyEscape) cancelEdit();
}

bool CHTMLGrid::selectionMayStart() const {
    return settings_.allowEdit && editor_ && editor_->style().get("display") != "none";
}

void CHTMLGrid::clearSelection() {
    // Both helpers ignore a null element, so this may be called with nothing selected.
    setRuntimeColours(selectedRow_, "", "");
    mark(selectedRow_, kSelectedMark, "");
    selectedRow_.reset();
}

void CHTMLGrid::allowSelect(bool allow) {
    settings_.allowSelect = allow;
    markClientState();
}

void CHTMLGrid::clearRowBold() {
    auto table = doc_ ? doc_->getElementById(tableName_) : nullptr;
    if (!table) return;
    // Takes back a weight set at run time only. The bold of a pinned row is part of its inline
    // style and stays.
    for (const auto& row : table->rows()) row->runtimeStyle().set("font-weight", "");
}

void CHTMLGrid::resetScroll() {
    if (headerDiv_) headerDiv_->setScrollLeft(1);
    if (bodyDiv_) bodyDiv_->setScrollLeft(1);
}

// --------------------------------------------------------------- sorting

void CHTMLGrid::resort() {
    // Repeats the last sort made by a header click; before the first click there is no header and
    // nothing happens.
    if (lastHeader_) sortByHeader(lastHeader_, SortCause::Resort);
}

// Settles the column and direction, gives the owner the chance to sort by itself, then moves or
// rewrites the rows. Errors stop here and do not reach the caller.
void CHTMLGrid::sortByHeader(const dom::NodePtr& h, SortCause cause) {
    const bool wait = !settings_.supressWait;
    auto windowsUp = [] { return uiSession().openWindowCount() > 0; };
    try {
        if (wait && windowsUp()) showBusyMessageIn(*doc_, kLoadingText);
        // The column clicked is the sort column; the other headers lose their direction.
        const std::int32_t oldSortCol = sortCol_;
        for (std::int32_t n = 1; n <= numCols(); ++n) {
            auto el = doc_->getElementById("COL_" + settings_.divHeader + "_" + std::to_string(n));
            if (!el) continue;
            // With its direction cleared, a header that was sorted earlier starts again with its
            // first direction when it is next clicked. This loop is also what sets sortCol_, by
            // finding the clicked header's id.
            if (!corvane::equalsNoCase(el->id(), h->id())) el->setAttribute("SortDir", "");
            else sortCol_ = n;
        }
        markClientState();
        // A header click turns the direction round; a first click sorts down, the ERA up (the lower the better).
        const std::string now = corvane::upperAscii(h->attribute("SortDir"));
        std::int32_t direction = kNoDirection;
        if (cause == SortCause::HeaderClick) {
            // A column such as HR goes DESC, ASC, DESC with repeated clicks; ERA starts with ASC
            // and alternates from there.
            if (now == "ASC") direction = kDescending;
            else if (now == "DESC") direction = kAscending;
            else if (now.empty())
                direction = corvane::upperAscii(corvane::trimWhitespace(h->innerText())) == "ERA" ? kAscending : kDescending;
        } else {
            // A resort keeps the direction the header already has, so new data appears in the
            // order the user chose.
            if (now == "ASC") direction = kAscending;
            else if (now == "DESC" || now.empty()) direction = kDescending;
        }
        const char* word = direction == kAscending ? "ASC" : direction == kDescending ? "DESC" : "";
        h->setAttribute("SortDir", word);
        const std::int32_t field = h->attributeLong("ColIndex");
        // The number comes from an attribute in the page and goes into the statement and into an
        // index, so it is checked against the columns before either use.
        if (field < 1 || field > numCols()) throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No such column");
        // The owner may sort the rows itself.
        bool custom = false;
        if (cause == SortCause::HeaderClick && owner_) {
            dom::NodePtr el = h;
            // An owner that sets the flag does the whole sort itself: moving rows, SortComplete
            // and striking are all skipped. The header has its new direction by then.
            owner_->HeaderClick(el, direction, custom);
        }
        if (!custom) {
            if (wait) {
                if (windowsUp()) showBusyMessageIn(*doc_, "");
                else ui::showBusyMessage(true, kLoadingText, false, false);
            }
            // The rows shown are moved in place when they can be; otherwise the table writes them again in order.
            // Text sorts as a reader files names: Álvarez beside Alvarez.
            const std::string collation =
                columns_[static_cast<std::size_t>(field - 1)].text ? std::string(" COLLATE ") + dao::detail::kNameCollation : "";
            // For a descending text column 3 this reads " ORDER BY F3 COLLATE ... DESC"; a column
            // that is not text has no COLLATE part.
            const std::string order = " ORDER BY F" + std::to_string(field) + collation + " " + word;
            if (reorderShownRows(order, oldSortCol)) {
                if (navigable_) navCursor_ = 1;
            } else {
                // Empties the buffer and the counters so that the rows are written from place 0
                // again; the records being read are not touched.
                resetRows();
                forEachSortedRow(order, [&](dao::Recordset& rs) { writeSortedRow(rs); });
                refreshDisplay();
            }
            if (owner_) owner_->SortComplete();
            // Goes over a copy, because strikeRow works on the same list.
            for (std::int32_t item : std::vector<std::int32_t>(struck_)) strikeRow(item);
            // New content may have moved the body's horizontal scroll; it is lined up with the
            // header again.
            if (bodyDiv_ && headerDiv_) bodyDiv_->setScrollLeft(headerDiv_->scrollLeft());
            if (wait) {
                if (windowsUp()) hideBusyMessageIn(doc_.get());
                else ui::hideBusyMessage(true);
            }
        }
    } catch (...) {
        // A sort that fails leaves the rows as they were shown.
    }
    // Also reached after an error or the owner's own sort, so the message cannot stay up.
    if (wait) ui::hideBusyMessage(true);
}

// The table's rows in the order of the sort, the pinned rows last.
void CHTMLGrid::forEachSortedRow(const std::string& order, const std::function<void(dao::Recordset&)>& each,
                                 const std::string& fields) {
    auto& db = *core::session().workDb;
    // Two queries with the same order, first the ordinary rows and then the pinned ones, keep the
    // pinned rows at the end whichever way the column is sorted. Callers read the fields by
    // number, so the field list they pass fixes those numbers.
    for (const char* which : {" WHERE ItemData <> ?", " WHERE ItemData = ?"}) {
        auto rs = db.OpenRecordset("SELECT " + fields + " FROM " + sqlName() + which + order, dao::dbOpenForwardOnly, 0,
                                   {kPinnedRowItemData});
        for (; !rs->IsEOF(); rs->MoveNext()) each(*rs);
        rs->Close();
    }
}

// Moves the rows shown into the sorted order and gives them what writing
// them again would: the alternate colours of their new places, the sort
// colours of the new column, the owner's user columns, no pointer or
// selection colours. The browser then moves the rows it has instead of
// parsing them all again. False, with nothing changed, where the rows shown
// are not the table's rows one for one or the editor wrote into them (they
// are written again then).
bool CHTMLGrid::reorderShownRows(const std::string& order, std::int32_t oldSortCol) {
    // All the checks come first and only read the page; the first change is the call that reorders
    // the rows. Up to there a false answer leaves the page untouched for the caller to write the
    // rows again.
    auto table = bodyTable();
    if (!table || shownColumns_ != visibility()) return false;
    if (edited_ || (editor_ && editor_->parentNode() && bodyDiv_->contains(editor_.get()))) return false;
    std::unordered_map<std::int32_t, dom::NodePtr> shown;
    std::unordered_map<const dom::Node*, dom::Collection> cellsOf;  // each row's cells, read once
    dom::Node* section = nullptr;
    std::size_t visible = 0;
    for (bool v : shownColumns_) visible += v ? 1 : 0;
    try {
        for (const auto& row : table->rows()) {
            if (!section) section = row->parentNode();
            dom::Collection cells = row->cells();
            // Rows can be moved only within one section, with a cell for each visible column, and
            // when their ItemData differ. Two rows with the same ItemData, two pinned ones for
            // instance, could not be matched to their records, so the insertion fails and the
            // answer is false.
            if (row->parentNode() != section || cells.length() != visible ||
                !shown.emplace(row->attributeLong("ItemData"), row).second)
                return false;
            cellsOf.emplace(row.get(), std::move(cells));
        }
    } catch (const corvane::Error&) {
        return false;
    }
    struct Placed {
        dom::NodePtr row;
        bool pinned;
        std::string styles, oldAttributes, newAttributes;
    };
    std::vector<Placed> placed;
    // Counted from 0 here, so -1 means that no column was sorted before.
    const int newField = sortCol_ - 1, oldField = oldSortCol - 1;
    // Only what the rows moved in place need: not every cell's markup again.
    auto attributesField = [](int column) {
        return column < 0 ? std::string("NULL") : "F" + std::to_string(column + 1) + "_Expandos";
    };
    // NULL holds the place of a column that does not exist, so the field numbers below stay the
    // same. A first sort, by column 3, reads "ItemData, AdditionalRowStyles, NULL, F3_Expandos".
    const std::string fields =
        "ItemData, AdditionalRowStyles, " + attributesField(oldField) + ", " + attributesField(newField);
    std::size_t tableRows = 0;
    forEachSortedRow(
        order,
        [&](dao::Recordset& rs) {
            ++tableRows;
            const std::int32_t item = rs.getValue(0).toLongOrZero();
            auto at = shown.find(item);
            if (at == shown.end() || !at->second) return;
            placed.push_back({at->second, item == kPinnedRowItemData, textOf(rs.getValue(1)), textOf(rs.getValue(2)),
                              textOf(rs.getValue(3))});
            // Marks the row as used, so a second record with the same ItemData finds nothing to
            // place.
            at->second.reset();
        },
        fields);
    // Both counts are needed: the first finds a shown row without a record, the second a record
    // without a shown row. Three rows on the page and four records give 3 and 4, and the rows are
    // written again.
    if (placed.size() != shown.size() || tableRows != shown.size()) return false;

    auto cellIndex = [&](int column) -> int {
        // A cell's place in its row counts visible columns only: with the second of three columns
        // hidden, the third column's cell is at 1. No column, or a hidden one, gives -1.
        if (column < 0 || !columns_[static_cast<std::size_t>(column)].visible) return -1;
        int index = 0;
        for (int n = 0; n < column; ++n) index += columns_[static_cast<std::size_t>(n)].visible ? 1 : 0;
        return index;
    };
    // The owner's attributes come first in a cell; a style among them is the one in force.
    auto ownStyle = [](const std::string& attributes) {
        // A plain search for the word. A cell with its own style never showed the sort colours
        // writeCell added, so they are neither removed from it nor set on it here.
        return corvane::lowerAscii(attributes).find("style") != std::string::npos;
    };
    std::vector<dom::NodePtr> rows;
    for (const auto& p : placed) rows.push_back(p.row);
    try {
        section->orderChildren(rows);
    } catch (const corvane::Error&) {
        return false;  // the section holds more than the rows
    }
    const int oldCell = cellIndex(oldField), newCell = cellIndex(newField);
    const Settings& s = settings_;
    // Filled again below in the new order, so that stepping through the records follows what is
    // shown.
    navList_.clear();
    std::int32_t position = 0;
    for (auto& p : placed) {
        const dom::NodePtr& row = p.row;
        if (navigable_) navList_.push_back(row->attributeLong("ItemData"));
        // Same precedence as in writeRowTag: a background among the row's own styles wins over the
        // alternate colour.
        if (s.alternateColors && corvane::lowerAscii(p.styles).find("background") == std::string::npos)
            row->style().set("background-color", alternateBack(position));
        // writeSortedRow leaves the height out, and a moved row has to look like a rewritten one.
        if (!s.rowHeight.empty()) row->removeAttribute("Height");
        for (const char* name : {kRuntimeMark, kSelectedMark}) row->removeAttribute(name);
        row->runtimeStyle().set("background-color", "");
        row->runtimeStyle().set("color", "");
        const dom::Collection& cells = cellsOf.at(row.get());
        // Pinned rows are skipped, as writeSortedRow gives them no sort colours. Sorting the same
        // column the other way leaves the coloured cells where they are.
        if (!p.pinned && oldCell != newCell) {
            if (oldCell >= 0 && !ownStyle(p.oldAttributes))
                if (auto cell = cells.item(static_cast<std::size_t>(oldCell))) {
                    cell->style().remove("color");
                    cell->style().remove("background-color");
                }
            if (newCell >= 0 && !ownStyle(p.newAttributes))
                if (auto cell = cells.item(static_cast<std::size_t>(newCell))) {
                    cell->style().set("color", s.sortColFore);
                    cell->style().set("background-color", s.sortColBack);
                }
        }
        int index = 0;
        for (std::size_t n = 0; n < columns_.size(); ++n) {
            if (!columns_[n].visible) continue;
            if (corvane::equalsNoCase(columns_[n].headerAttributes, "*USER*") && owner_) {
                std::string content;
                // The owner is given the column and not the row, so these calls must come row by
                // row in the new order. The cell is written only when its content differs, which
                // spares the browser a change.
                owner_->GetUserData(static_cast<std::int32_t>(n + 1), content);
                if (auto cell = cells.item(static_cast<std::size_t>(index)); cell && cell->innerHTML() != content)
                    cell->setInnerHTML(content);
            }
            ++index;
        }
        ++position;
    }
    if (highlightedCell_) {
        setRuntimeColours(highlightedCell_, "", "");
        mark(highlightedCell_, kHighlightMark, "");
    }
    // The buffer still has the old order; the next addRow or refreshDisplay builds it again from
    // the page.
    bufferStale_ = true;
    return true;
}

// Writes one record the way addRow wrote the row, with three differences: no height, user columns
// asked from the owner, and no sort colours on a pinned row. It counts on the record having the
// table's own field order, with ItemData, Expando and AdditionalRowStyles first.
void CHTMLGrid::writeSortedRow(dao::Recordset& rs) {
    const std::int32_t itemData = rs.getValue(0).toLongOrZero();
    if (!bodyTableOpen_) openBodyTable(buffer_);
    if (navigable_) navList_.push_back(itemData);
    writeRowTag(buffer_, itemData, textOf(rs.getValue(1)), textOf(rs.getValue(2)), false);
    for (std::size_t n = 0; n < columns_.size(); ++n) {
        if (!columns_[n].visible) continue;
        const int base = kRowFields + kFieldsPerColumn * static_cast<int>(n);
        std::string content;
        if (corvane::equalsNoCase(columns_[n].headerAttributes, "*USER*")) {
            if (owner_) owner_->GetUserData(static_cast<std::int32_t>(n + 1), content);
        } else {
            content = textOf(rs.getValue(base + 1));
        }
        writeCell(buffer_, n, content, textOf(rs.getValue(base + 2)), itemData != kPinnedRowItemData);
    }
    buffer_.append("</TR>");
    ++rowCount_;
}

// ---------------------------------------------------------------- editor

bool CHTMLGrid::editorHeldByBrowser() const {
    // True while the editor is in the page or has no parent, as after endEdit took it out of its
    // cell. False when it sits in a part that is no longer in the page, such as a cell that a
    // redraw replaced.
    return editor_ && (editor_->connected() || editor_->parentNode() == nullptr);
}

void CHTMLGrid::beginEdit(const dom::NodePtr& cell) {
    if (!settings_.allowEdit || !editor_ || !flagOf(cell, "editCell")) return;
    // Built only under that condition; the object lasts until the method returns, so it covers all
    // the changes below.
    std::optional<dom::ShownByClient> echo;
    if (editorHeldByBrowser()) echo.emplace(*doc_);
    // A cell still open keeps what was typed in it.
    if (editCell_) {
        editCell_->setInnerText(editor_->value());
        editCell_->style().set("background", "white");
        // Tells reorderShownRows that the rows on the page no longer match their records.
        edited_ = true;
    }
    editCell_ = cell;
    // Kept for Escape. It must be read before the cell is emptied below.
    editOldText_ = cell->innerText();
    // The editor takes the cell's font and text.
    editor_->style().set("font-size", inheritedStyle(cell, "font-size"));
    editor_->style().set("font-family", inheritedStyle(cell, "font-family"));
    // The value is taken over before the cell's text is cleared, or the editor would open empty.
    editor_->setValue(cell->innerText());
    cell->setInnerText("");
    // Made visible before the focus call, since a hidden input cannot take the focus.
    editor_->style().set("display", "");
    cell->appendChild(editor_);
    editor_->focus();
    editor_->select();
}

void CHTMLGrid::endEdit(bool writeBack) {
    editor_->style().set("display", "none");
    // The editor leaves the cell before the text is written, because setting the text replaces
    // everything the cell contains.
    if (editor_->parentNode() && editCell_ && editor_->parentNode() == editCell_.get()) editCell_->removeChild(editor_);
    if (writeBack && editCell_) {
        editCell_->setInnerText(editor_->value());
        edited_ = true;
    }
}

void CHTMLGrid::editPreviousCell() {
    if (!editor_ || !editCell_) return;
    std::optional<dom::ShownByClient> echo;
    if (editorHeldByBrowser()) echo.emplace(*doc_);
    // Text nodes between the cells are stepped over. From the first cell of a row the search goes
    // on to the end of the row above, so from the start of row 3 it arrives at the last cell of
    // row 2.
    dom::NodePtr previous = editCell_->previousSibling();
    while (previous && !previous->isElement()) previous = previous->previousSibling();
    if (!previous) {
        auto row = editCell_->parentElement();
        auto prevRow = row ? row->previousSibling() : nullptr;
        while (prevRow && !prevRow->isElement()) prevRow = prevRow->previousSibling();
        previous = prevRow ? prevRow->lastChild() : nullptr;
    }
    // The text typed so far is kept even when there is no earlier cell to go to.
    endEdit(true);
    if (previous) beginEdit(previous);
}

void CHTMLGrid::cancelEdit() {
    std::optional<dom::ShownByClient> echo;
    if (editorHeldByBrowser()) echo.emplace(*doc_);
    editor_->style().set("display", "none");
    if (editCell_) {
        if (editor_->parentNode() == editCell_.get()) editCell_->removeChild(editor_);
        // Puts back the text from before the edit; what was typed is dropped and edited_ is not
        // set by this.
        editCell_->setInnerText(editOldText_);
    }
    editCell_.reset();
}

// ---------------------------------------------------------------- paging

void CHTMLGrid::synchroniseCursor() {
    // The player shown may have changed by other means than this grid, so the cursor is first
    // moved to that record's place in the list. This works because the rows of such a grid carry
    // the PlayerID as ItemData. An id outside the list leaves the cursor where it was.
    auto rs = core::persistentRecordset(core::kRsPlayer);
    if (!rs || !rs->isOpen() || rs->IsEOF() || rs->IsBOF()) return;
    const std::int32_t id = rs->get("PlayerID").toLongOrZero();
    const auto at = std::find(navList_.begin(), navList_.end(), id);
    if (at != navList_.end()) navCursor_ = static_cast<std::int32_t>(at - navList_.begin()) + 1;
}

bool CHTMLGrid::navigateFrom(const dom::NodePtr& src) {
    if (!navigable_ || !src || !flagOf(src, "PlayerLink") || !inBody(src)) return false;
    const std::int32_t item = wholeOf(closestTag(src, "tr"), "ItemData");
    // An ItemData of 0, or one that cannot be read, is no record to step from, so the current
    // navigator stays as it is.
    if (item == 0) return false;
    const auto at = std::find(navList_.begin(), navList_.end(), item);
    if (at != navList_.end()) navCursor_ = static_cast<std::int32_t>(at - navList_.begin()) + 1;
    core::windows().currentRecordNavigator = shared_from_this();
    return true;
}

// The cursor counts from 1, and 0 as an answer means there is no further record. With the list 7,
// 9, 12 and the cursor at 1 it moves to 2 and answers 9; at 3 it stays and answers 0. Errors also
// answer 0.
std::int32_t CHTMLGrid::getNextRecord() {
    try {
        synchroniseCursor();
        if (navCursor_ < static_cast<std::int32_t>(navList_.size())) {
            ++navCursor_;
            return navList_[static_cast<std::size_t>(navCursor_ - 1)];
        }
    } catch (...) {
    }
    return 0;
}

std::int32_t CHTMLGrid::getPrevRecord() {
    try {
        synchroniseCursor();
        // At the first record, or with no position yet, there is nothing before it and the cursor
        // stays. In the list 7, 9, 12 a cursor at 2 goes back to 1 and gives 7.
        if (navCursor_ < 2) return 0;
        CORVANE_ASSERT(navCursor_ <= static_cast<std::int32_t>(navList_.size()),
                       name_ + ": record " + std::to_string(navCursor_) + " of " + std::to_string(navList_.size()));
        --navCursor_;
        return navList_[static_cast<std::size_t>(navCursor_ - 1)];
    } catch (...) {
    }
    return 0;
}

}  // namespace corvane::ui
