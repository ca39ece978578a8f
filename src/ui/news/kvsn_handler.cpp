/*
 * Shows one issue of the news, either in a window or as an HTML string made without one. Both ways
 * meet in fill, which remembers the page and shows the issue of the requested date. The window
 * path gets there when its document has loaded, the string path directly from init. The issue
 * number last shown is kept between clicks, and the navigation buttons move it and draw again. A
 * click may also open a player or a box score.
 */
#include "ui/news/kvsn_handler.h"

#include <algorithm>
#include <cctype>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/speech_news.h"
#include "core/world_info.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

constexpr std::int32_t kWidthPixels = 994;
constexpr std::int32_t kHeightPixels = 688;
constexpr std::int32_t kOffScreenY = -20000;
const char* const kSeparator = "<DIV style='display:inline;width:15px;text-align:center;font-weight:bold'>|</DIV>";
// Hidden as a group when the caller asks for no buttons; clicks are matched against the same names
// in upper case.
const char* const kButtons[] = {"FirstIssue", "PrevIssue", "NextIssue", "CurIssue"};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the first ten characters are parsed, so "2021-04-05 00:00:00" yields 2021-04-05. Null,
// empty or unreadable values give a default Date instead of an error.
core::Date dateOf(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return core::Date{};
    const auto d = core::Date::fromIso(v.toText().substr(0, 10));
    return d ? *d : core::Date{};
}

std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

bool exists(const std::string& sql, const std::vector<Variant>& params) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

// Min and Max over no rows still return one row holding Null, so both an empty result and a Null
// value must come back as 0, which callers read as no issue.
std::int32_t scalarLong(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    const std::int32_t value = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    return value;
}

}  // namespace

// The fields are set first because both the direct fill and the window read them later. With
// useLatestDate the given issueDate is ignored; if no latestIssueDate hook is registered, the date
// stays a default Date.
void CKVSNHandler::init(const core::Date& issueDate, bool useLatestDate, bool htmlOnly, bool hideButtons) {
    hideButtons_ = hideButtons;
    htmlOnly_ = htmlOnly;
    dateToShow_ = issueDate;
    if (useLatestDate) {
        const auto& latest = records::viewTargets().latestIssueDate;
        dateToShow_ = latest ? latest() : core::Date{};
    }
    // Off screen the page is filled without a window.
    if (htmlOnly_) {
        auto doc = dom::Document::loadFile(DocName());
        fill(*doc);
        // page_ is a plain pointer to the local document, which is destroyed on return, so it must
        // be cleared here. With it null, showIssue and clearIssue do nothing.
        page_ = nullptr;
        issueHtml_ = doc->body() ? doc->body()->innerHTML() : std::string();
        return;
    }
    openWindow();
}

std::string CKVSNHandler::DocName() { return core::process().programFolder + "/html/kvsn.html"; }

std::string CKVSNHandler::Caption() {
    return std::string(core::kNewsSiteName) + " - Your #1 Source for News and Information";
}

std::int32_t CKVSNHandler::InitialHeight() { return pixelsToTwipsY(kHeightPixels); }
std::int32_t CKVSNHandler::InitialWidth() { return pixelsToTwipsX(kWidthPixels); }

// A window keeps the position passed in; only the HTML mode moves it far above the visible screen.
void CKVSNHandler::GetInitialXY(std::int32_t& x, std::int32_t& y) {
    if (!htmlOnly_) return;
    x = 0;
    y = kOffScreenY;
}

// attach must come first, since the page is filled through moDoc_.
void CKVSNHandler::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    fill(*moDoc_);
}

void CKVSNHandler::fill(dom::Document& doc) {
    page_ = &doc;
    if (hideButtons_) {
        for (const char* id : kButtons) {
            // Hidden visibility keeps the buttons' space, so the page layout does not shift.
            if (auto b = doc.getElementById(id)) b->style().set("visibility", "hidden");
        }
    }
    // Issue 0 means that the issue is looked up by dateToShow_ instead of by number.
    showIssue(0);
}

void CKVSNHandler::clearIssue() {
    if (auto main = page_ ? page_->getElementById("mainScreen") : nullptr) main->setInnerHTML("");
}

void CKVSNHandler::inform(const std::string& message) { ui::common().inform(message); }

// Looks up the issue by number, or by date when issueID is 0, then rebuilds the main area and the
// contents list. The old stories are cleared before the query, so they do not stay beside a
// message that nothing was found.
void CKVSNHandler::showIssue(std::int32_t issueID) {
    if (!page_) return;
    auto main = page_->getElementById("mainScreen");
    clearIssue();
    // Of two issues of one date, the later one (a special report) is shown.
    auto issue = issueID != 0 ? core::openAssocRecordset("SELECT KVSNID, PublishDate FROM KVSN WHERE KVSNID = ?",
                                                              dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(issueID)})
                              : core::openAssocRecordset(
                                    "SELECT KVSNID, PublishDate FROM KVSN WHERE PublishDate = ? ORDER BY KVSNID DESC",
                                    dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(dateToShow_.toIso())});
    if (issue->IsEOF()) {
        issue->Close();
        if (main) main->setInnerHTML("<BR><BR>No stories published for " + records::formatShortDate(dateToShow_));
        return;
    }
    // A lookup by date learns the number only here; the previous and next buttons count from it.
    shownIssueID_ = issue->getValue(0).toLongOrZero();
    const core::Date published = dateOf(issue->getValue(1));
    issue->Close();
    // The title and the contents list are filled for a window only; the HTML string carries just
    // the main area's stories.
    if (!htmlOnly_) {
        if (auto title = pageElement(page_, "issue"))
            title->setInnerHTML("Issue #" + std::to_string(shownIssueID_) + " " + core::longDateText(published));
    }
    auto stories = core::openAssocRecordset(
        "SELECT HeaderText, StoryDetail FROM KVSNStories WHERE KVSNID = ? ORDER BY StoryID", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {Variant(shownIssueID_)});
    if (stories->IsEOF()) {
        stories->Close();
        const std::string none = "No stories were published on " + core::longDateText(published);
        if (main) main->setInnerText(none);
        if (!htmlOnly_) {
            if (auto contents = pageElement(page_, "in_this_issue")) contents->setInnerHTML("");
        }
        inform(none);
        return;
    }
    // Two stories to a row, in the order they were written.
    std::string table = "<TABLE id=MainTable cellpadding=24 width='97%' border=0>";
    std::string contents = "<SPAN style='color:black;font-size:14pt;font-family:arial'>In this issue:</SPAN>" +
                           std::string(kSeparator);
    int i = 0;
    for (; !stories->IsEOF(); stories->MoveNext()) {
        ++i;
        const std::string header = records::headlineHtml(text(stories->getValue(0)));
        // Odd stories open a row and even ones join it. With three stories, 1 opens a row, 2 fills
        // it, and 3 closes it and opens another; the last row is closed after the loop, even with
        // a single cell.
        if (i % 2 == 1) {
            if (i > 1) table += "</TR>";
            table += "<TR valign=top>";
        }
        table += "<TD valign=top width='50%'><DIV id=story_" + std::to_string(i) + "><CENTER><H2>" + header +
                 "</H2></CENTER><DIV class=story>" + text(stories->getValue(1)) + "</DIV></DIV></TD>";
        // The link target repeats the story_ number given to the cell's DIV, so the two must keep
        // the same form for the browser to find the story.
        contents += "<A QZMouseOver=1 QZOverColor=gold style='font-size:9pt' href='#story_" + std::to_string(i) + "'>" +
                    header + "</A>" + kSeparator;
    }
    stories->Close();
    table += "</TR></TABLE>";
    // Inserting at the end does not double the stories, because clearIssue emptied the element
    // earlier.
    if (main) main->insertAdjacentHTML("beforeEnd", table);
    // The contents, beside the stories.
    if (!htmlOnly_) {
        if (auto toc = pageElement(page_, "in_this_issue")) toc->setInnerHTML(contents);
    }
}

// The range includes 1 January of the current game year and stops before 1 January of the next, so
// 31 December still counts. Returns 0 when the year has no issue.
std::int32_t CKVSNHandler::firstIssueOfYear() {
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    return scalarLong("SELECT Min(KVSNID) FROM KVSN WHERE PublishDate >= ? AND PublishDate < ?",
                      {Variant(core::Date{year, 1, 1}.toIso()), Variant(core::Date{year + 1, 1, 1}.toIso())});
}

void CKVSNHandler::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    moDoc_onclick(e.srcElement);
}

// The player check runs for each click, before the buttons and the box-score search. Ids are
// compared in upper case, so their spelling in the page may vary in case.
void CKVSNHandler::moDoc_onclick(const dom::NodePtr& element) {
    // A player's name opens his window.
    openClickedPlayer(element);
    // A contents link scrolls to its story in the browser itself.
    // The buttons: close, and the first, current, previous and next issues.
    const std::string id = upper(element->id());
    if (id == "OKSELECT") {
        // Returns at once, so nothing below works on a window that is closing.
        closeWindow();
        return;
    }
    if (id == "FIRSTISSUE") {
        const std::int32_t first = firstIssueOfYear();
        if (first <= 0) {
            inform("No Issue Found.");
        } else {
            shownIssueID_ = first;
            showIssue(shownIssueID_);
        }
    } else if (id == "CURISSUE") {
        // The newest issue is the highest number in the whole table, while the first issue is
        // limited to the current year.
        const std::int32_t newest = scalarLong("SELECT Max(KVSNID) FROM KVSN");
        if (newest <= 0) {
            inform("No Issue Found.");
        } else {
            shownIssueID_ = newest;
            showIssue(shownIssueID_);
        }
    } else if (id == "PREVISSUE") {
        // Going back ends at the year's first issue: if that is 40, issue 41 steps to 40, and at
        // 40 the message appears. Both this button and the next one step by one, so they rely on
        // consecutive issue numbers.
        if (firstIssueOfYear() < shownIssueID_) {
            --shownIssueID_;
            showIssue(shownIssueID_);
        } else {
            inform("No prior issues exist");
        }
    } else if (id == "NEXTISSUE") {
        // The following number must exist before shownIssueID_ moves, so at the latest issue the
        // page and the number stay as they are.
        if (exists("SELECT KVSNID FROM KVSN WHERE KVSNID = ?", {Variant(shownIssueID_ + 1)})) {
            ++shownIssueID_;
            showIssue(shownIssueID_);
        } else {
            inform("This is the latest issue.");
        }
    }
    // A box-score link of a game still in this season's schedule.
    for (auto node = element; node; node = node->parentElement()) {
        if (upper(node->getAttribute("Action").value_or("")) != "BOX") continue;
        const std::int32_t gameID = node->attributeLong("GameID");
        // The join with Games drops box scores whose game is no longer in the schedule, which
        // leads to the message about past seasons.
        if (exists("SELECT BoxMaster.GameID FROM BoxMaster INNER JOIN Games ON BoxMaster.GameID = Games.GamesID "
                   "WHERE BoxMaster.GameID = ? AND BoxMaster.PlayLevel = 2",
                   {Variant(gameID)})) {
            ui::showBoxScore(gameID);
        } else {
            inform("Box scores from past seasons may not be viewed.");
        }
        // Only the nearest enclosing box-score link is acted on.
        break;
    }
}

// The flags ask for the given date, no window and hidden buttons. The text is copied out before
// the local viewer is destroyed.
std::string renderIssueHTML(const core::Date& issueDate) {
    CKVSNHandler viewer;
    viewer.init(issueDate, false, true, true);
    return viewer.IssueHTML();
}

void registerNewsViews() {
    // Each call of the hook makes a new handler, so separate news windows do not share an issue
    // number or page.
    records::viewTargets().newNewsIssueView = [] { return std::make_shared<CKVSNHandler>(); };
}

}  // namespace corvane::ui
