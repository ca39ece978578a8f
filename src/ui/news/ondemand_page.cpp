/*
 * Builds the news page around the newest issue in miniature and a story written on demand.
 * DocumentComplete prepares the scratch table, gives the generator an open recordset on it and
 * then fills the page; after that a change in the selector leads to runStory, which empties the
 * table, lets the generator write its rows and reads them back as HTML. runStory returns at once
 * without a document, generator or catalogue, so the order in DocumentComplete matters. The
 * recordset and the generator live until releaseObjects, which both unload and the destructor
 * call.
 */
#include "ui/news/ondemand_page.h"

#include <cstdlib>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "news/kvsn_generator.h"
#include "news/stories17.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"
#include "ui/framework/click_routing.h"
#include "records/html_escape.h"
#include "ui/framework/view_openers.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_host.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/standings_gen.h"
#include "ui/news/kvsn_handler.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;

namespace {

constexpr std::int32_t kBackgroundPictures = 16;
// The CREATE, DELETE and SELECT texts spell this name out again, so a rename has to touch each of
// them.
constexpr const char* kScratchTable = "KVSNStories";
// The counter column numbers the rows as they are added; runStory sorts by it to show the pieces
// in the order they were written.
constexpr const char* kCreateScratch =
    "CREATE TABLE KVSNStories(KVSNStoriesID counter primary key unique, KVSNID Long, HeaderText TEXT(255), "
    "StoryDetail MEMO, MiscData1 Long, MiscData2 Long, MiscData3 Long)";
constexpr const char* kNothingToReport =
    "<DIV class=newsbite style='font-size:9pt;color:black'>Our reporters came back empty-handed on that one: nobody "
    "fits the bill yet.  Check back after a few more games.</DIV>";

// Throws when no work database is open, so callers can use the reference without a null test. The
// session keeps the ownership.
dao::Database& workDatabase() {
    auto& db = core::session().workDb;
    if (!db) throw dao::Error(dao::errnum::kNoDatabase, "The work database is not open.");
    return *db;
}

}  // namespace

// Covers a handler destroyed without an unload; after an unload both pointers are null and the
// call does nothing.
CKVSNOnDemandHTMLHandler::~CKVSNOnDemandHTMLHandler() { releaseObjects(); }

std::string CKVSNOnDemandHTMLHandler::GetHTMLDocument() {
    return core::process().programFolder + "/html/KVSNOnDemand.html";
}

// The table must exist before the recordset opens on it, and moDoc_ is used only after attach.
void CKVSNOnDemandHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    // Leaving the team page forgets its sub-view.
    homeValues().lastTeamPageView.clear();
    // The scratch table outlives the page; a later load empties it.
    auto& work = workDatabase();
    if (core::tableExists(kScratchTable, work)) {
        work.Execute("DELETE FROM KVSNStories");
    } else {
        work.Execute(kCreateScratch);
    }
    // Stays open as long as the page does, because the generator holds the same recordset.
    scratchStories_ = work.OpenRecordset(kScratchTable, dao::dbOpenTable);
    // The stories are written into the scratch table.
    generator_ = std::make_shared<news::CKVSNGenerator>();
    generator_->setStoriesRecordset(scratchStories_);
    attach(doc);
    // An empty display value drops the inline setting, so the page's own styles decide again.
    if (auto e = pageElement(moDoc_, "KVSNContainer")) e->style().set("display", "");
    // The story selector, opening on its first story, and the fixed stories it offers.
    buildStorySelector(1);
    // Has to come before runStory(1) below, which finds no pair while catalogue_ is empty.
    loadStoryCatalogue();
    if (core::settings().userOptions.ShufflePix) {
        const std::int32_t n = core::randomSource().randomInt(1, kBackgroundPictures);
        if (auto bg = pageElement(moDoc_, "BGImage"))
            bg->setAttribute("src", "images/kvbg_" + std::to_string(n) + ".svg");
    }
    // Empties KVSNContainer, the element runStory writes to, so it must run before the first story
    // is shown.
    showCurrentIssue();
    const std::string date = core::longDateText(core::leagueToday());
    for (const char* id : {"DateCap1", "DateCap2"}) {
        if (auto e = moDoc_->getElementById(id)) e->setInnerText(date);
    }
    // The selector opens on its first story: write it, so the desk is never bare.
    runStory(1);
    if (auto* pages = mainPages()) pages->DocVisible(true);
}

bool CKVSNOnDemandHTMLHandler::unload() {
    releaseObjects();
    return CMenuPageHandler::unload();
}

void CKVSNOnDemandHTMLHandler::releaseObjects() {
    if (scratchStories_ && scratchStories_->isOpen()) scratchStories_->Close();
    scratchStories_.reset();
    generator_.reset();
}

// Wraps fillCurrentIssue so that the busy message comes down on success and on failure alike; the
// exception then goes on to the caller.
void CKVSNOnDemandHTMLHandler::showCurrentIssue() {
    ui::showBusyMessage(true, "Loading...", false, false);
    if (auto e = pageElement(moDoc_, "KVSNContainer")) e->setInnerHTML("");
    try {
        fillCurrentIssue();
    } catch (...) {
        ui::hideBusyMessage(true);
        throw;
    }
    ui::hideBusyMessage(true);
}

// Appends to kvsnData without emptying it, so a second call on the same document would add the
// issue again.
void CKVSNOnDemandHTMLHandler::fillCurrentIssue() {
    auto data = moDoc_->getElementById("kvsnData");
    if (!data) return;
    auto rs = core::openAssocRecordset("SELECT TOP 1 KVSNID, PublishDate FROM KVSN ORDER BY PublishDate DESC",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    if (!rs->IsEOF()) {
        // Keeps the date part only: "2031-04-07 00:00:00" becomes "2031-04-07". If that does not
        // parse, no issue is inserted.
        const auto date = core::Date::fromIso(rs->getValue(1).toText().substr(0, 10));
        const std::string id = rs->getValue(0).toText();
        if (date) {
            // The issue is rendered by its date; the id read above only names the div around it.
            const std::string html = neutraliseIssueIds(renderIssueHTML(*date));
            const std::string when = core::longDateText(*date);
            data->insertAdjacentHTML("beforeend", "<SPAN style='color:white'><B>Current Issue - " + when +
                                                      " Issue</B></SPAN><BR>");
            data->insertAdjacentHTML("beforeend", "<div id=issue_" + id + " style='background-color:white;zoom:.75;'>" +
                                                      html + "</DIV>");
            // onClick recognises this span by its id, ViewIssue.
            data->insertAdjacentHTML(
                "beforeend",
                "<SPAN ID=ViewIssue QZMouseOver=1 QZOverColor=Gold style='text-decoration:underline;cursor:hand;"
                "position:relative;left:220;cursor:hand;text-decoration:underline;font-size:12pt;font-family:arial;"
                "color:white;font-weight:bold;position:relative;top:2px' >Click here to zoom in on this issue</SPAN>");
            data->insertAdjacentHTML("beforeend", "<BR>");
        }
    }
    // The issue's own arrows belong to the viewer.
    for (const auto& img : data->getElementsByTagName("IMG")) {
        // Only images marked QZKVSNBUTTON are hidden, so other pictures of the issue stay.
        if (img->attributeBool("QZKVSNBUTTON")) img->style().set("display", "none");
    }
    rs->Close();
    data->style().set("display", "block");
}

void CKVSNOnDemandHTMLHandler::buildStorySelector(std::int32_t selectedValue) {
    auto container = moDoc_->getElementById("SelectStoryContainer");
    if (!container) return;
    // Entry v - 1 must carry value v, since the value also picks the catalogue pair: value 3 leads
    // to entries 4 and 5.
    static const char* const rests[] = {
        "value=1>Who's Hot (Batting)</OPTION>",
        "value=2>Who's Cold (Batting)</OPTION>",
        "value=3>Minor League Pitching Phenoms</OPTION>",
        " value=4>Minor League Hitting Phenoms</OPTION>",
    };
    std::string html =
        "<select id=selectStory style='scrollbar-base-color:rgb(88,89,168);color:white;background-color:rgb(170,184,161);"
        "width:250px;font-size:9pt;position:relative;top:3'>";
    for (std::int32_t v = 1; v <= 4; ++v)
        html += std::string("<option ") + (v == selectedValue ? " selected " : " ") + rests[v - 1];
    container->setInnerHTML(html);
}

void CKVSNOnDemandHTMLHandler::loadStoryCatalogue() {
    // The page's own copy of the fixed pairs; option v is pair v - 1.
    news::CKVSNGenerator fixed;
    fixed.buildStoryCatalogue();
    catalogue_ = fixed.storyCatalogue();
    // Two entries a story. A longer catalogue is cut to the built-in stories, a shorter one padded
    // with empty values.
    catalogue_.resize(2 * news::CKVSNGenerator::kBuiltInStories);
}

// A number without a pair is ignored and the story on show stays; onChange sends 0 when nothing is
// selected.
void CKVSNOnDemandHTMLHandler::runStory(std::int32_t storyNumber) {
    // Story 1 gives pair 0, story 3 gives 4. For 0 the unsigned value wraps, but the storyNumber
    // test rejects it before it serves as an index.
    const std::size_t pair = static_cast<std::size_t>(storyNumber - 1) * 2;
    if (storyNumber < 1 || pair + 1 >= catalogue_.size() || !generator_ || !moDoc_) return;
    auto container = moDoc_->getElementById("KVSNContainer");
    if (!container) return;
    ui::showBusyMessage(true, "Our reporters are on it...", false, false);
    std::string html;
    try {
        // Without this the query below would return the previous story's rows too.
        workDatabase().Execute("DELETE FROM KVSNStories");
        generator_->callStory(catalogue_[pair].toText(), catalogue_[pair + 1]);
        auto rs = workDatabase().OpenRecordset("SELECT HeaderText, StoryDetail FROM KVSNStories ORDER BY KVSNStoriesID",
                                               dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // StoryDetail goes in as the markup it is stored as; a Null one leaves the headline
            // alone.
            html += "<DIV class=kvsn-story><DIV class=kvsn-head>" + records::headlineHtml(rs->getValue(0).toText()) +
                    "</DIV>" + (rs->getValue(1).isNull() ? std::string() : rs->getValue(1).toText()) + "</DIV>";
        }
        rs->Close();
    } catch (...) {
        // The container has not been touched yet, so the previous story remains on the page.
        ui::hideBusyMessage(true);
        throw;
    }
    container->setInnerHTML(html.empty() ? std::string(kNothingToReport) : html);
    ui::hideBusyMessage(true);
}

// Indexes count from 1, and NumCustomItems announces one item. Its id comes back in
// customItemClick, which compares in lower case.
void CKVSNOnDemandHTMLHandler::getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) {
    if (lIndex != 1) return;
    sAttribs = "ID=CurrentIssue";
    sCaption = "View Current Issue";
}

void CKVSNOnDemandHTMLHandler::customItemClick(const dom::NodePtr& element) {
    std::string id = element ? element->id() : std::string();
    // The detour through unsigned char matters because tolower is undefined for negative char
    // values.
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (id == "currentissue") ui::showNewsPage();
}

void CKVSNOnDemandHTMLHandler::onClick(const dom::NodePtr& el) {
    if (el->id() == "ViewIssue") ui::showNewsPage();
    const auto& views = records::viewTargets();
    // Where no player window is registered, the click falls through to the base handler instead of
    // being swallowed.
    if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0 && views.newPlayerDataWindow) {
        handlePlayerLinkClick(nullptr, false, false, el->attributeLong("PlayerID"));
        return;
    }
    if (el->attribute("Action") == "BOX" && el->attributeLong("GameID") > 0 && views.newBoxScoreView) {
        ui::showBoxScore(el->attributeLong("GameID"));
        return;
    }
    CMenuPageHandler::onClick(el);
}

void CKVSNOnDemandHTMLHandler::onChange(const dom::NodePtr& el) {
    if (el->id() != "selectStory") return;
    const int index = el->selectedIndex();
    auto option = index >= 0 ? el->options().item(static_cast<std::size_t>(index)) : nullptr;
    // atoi turns a missing or non-numeric value into 0, which runStory ignores.
    runStory(option ? std::atoi(option->attribute("value").c_str()) : 0);
}

void registerNewsOnDemandPage(CPageHost& host) {
    host.registerPage(kPageKVSNOnDemand, [] { return std::make_shared<CKVSNOnDemandHTMLHandler>(); });
    installNewsPageServices();
}

// Plain assignment, so a repeated call changes nothing; the other services are left as they are.
void installNewsPageServices() {
    auto& services = news::newsPageServices();
    services.compactStandingsHTML = compactStandingsHTML;
}

}  // namespace corvane::ui
