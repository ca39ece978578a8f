// A season of the user's own club played through the pages, headless: the
// real program's pages and windows driven by their element ids as a user
// clicks them, from spring training (a sandbox: from its pool and initial
// draft) through the regular season, the post-season, the recap and the
// rollover, the amateur draft and the free-agent period into the next
// season. The person at the pages answers
// every notice with OK and every question as a user would, and the test
// fails at once on any message, question or window shown while a write of
// the association is open (nobody could answer it: every click waits for
// the write's end). One more season starts at the roster finalizing of a
// league of 18 clubs: the user grows it to 20 through the expansion dialogs
// (one new club in a region of its own), protects his roster, sees the
// expansion draft's report, makes an offer in the post-expansion period and
// plays the short season after it through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/browser_front.h"
#include "app/program_hooks.h"
#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/engine_settings.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/startup.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "league/league_structure.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "roster/roster_rules.h"
#include "sim/model/injury.h"
#include "sim/results/auto_player.h"
#include "sim/results/game_injuries.h"
#include "season_rosters.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/framework/ui_timer.h"
#include "ui/widgets/home_values.h"

namespace corvane::bench {
namespace {

using Clock = std::chrono::steady_clock;
using dom::NodePtr;

// ------------------------------------------------------------ the user --

// What was put to the user, in order.
struct Exchange {
    std::string text;
    bool question = false;
    int answer = 0;
    int page = 0;
};

// The answer a user gives to a question, found by a piece of its text.
struct Answer {
    const char* contains;
    int answer;
};

constexpr Answer kAnswers[] = {
    // Injuries and the short list: the first stops the run, later ones not.
    {"Would you like to stop the simulation after today's games", core::kConfirmNo},
    {"Are you sure you want to end the season?", core::kConfirmYes},
    {"Are you sure you want to automatically rebuild all rosters and lineups?", core::kConfirmYes},
    {"Are you sure you want to sign", core::kConfirmYes},
    {"skip to the end of the Amateur draft", core::kConfirmYes},
    {"Are you sure you want to offer", core::kConfirmYes},
    {"is interested in trading for", core::kConfirmNo},
    {"is about to accept", core::kConfirmNo},
    {"optional in sandbox mode", core::kConfirmYes},
    {"Would you like to start using closers?", core::kConfirmYes},
    {"automatically sign players until the roster is filled", core::kConfirmYes},
    {"does not appear to have enough players in the pool", core::kConfirmYes},
    {"Are you sure you want to quick draft", core::kConfirmYes},
    {"Suggestion: Sign", core::kConfirmYes},
    // The league keeps its size, unless the user grows it (below): then he
    // goes on with his layout and his protected roster.
    {"Would you like to expand the association at this time?", core::kConfirmNo},
    {"Are you sure you want to continue with these settings?", core::kConfirmYes},
    {"Are you sure you have assigned all players you'd like to protect", core::kConfirmYes},
};


class AttendedUser final : public ui::CCommon {
public:
    int inform(const std::string& prompt, bool) override {
        check("message", prompt);
        heard_.push_back({prompt, false, 0, page()});
        return -1;
    }
    int confirm(const std::string& prompt, int defaultAnswer) override {
        check("question", prompt);
        int answer = defaultAnswer;
        bool known = false;
        for (const Answer& a : kAnswers) {
            if (prompt.find(a.contains) == std::string::npos) continue;
            answer = a.answer;
            known = true;
            break;
        }
        // A user who grows his league says so when it is offered.
        if (expand && prompt.find("Would you like to expand") != std::string::npos) answer = core::kConfirmYes;
        // The first question whether to stop the run is answered Yes.
        const bool stopQuestion = prompt.find("Would you like to stop the simulation") != std::string::npos;
        if (stopQuestion && !stopAsked_) {
            stopAsked_ = true;
            answer = core::kConfirmYes;
        }
        if (stopQuestion && answer == core::kConfirmYes) ++stopsAgreed_;
        if (!known) ADD_FAILURE() << "a question nobody expected: " << prompt;
        heard_.push_back({prompt, true, answer, page()});
        return answer;
    }
    int msgBox(const std::string& text, int style) {
        check("message box", text);
        const bool question = (style & 0x7) == ui::vbYesNo;
        heard_.push_back({text, question, 0, page()});
        if (question) ADD_FAILURE() << "a message box question nobody expected: " << text;
        return question ? ui::vbNo : ui::vbOK;
    }

    static void check(const char* kind, const std::string& text) {
        if (core::associationWriteOpen())
            violation(std::string("a ") + kind + " was shown inside a write of the association: " + text);
    }
    // The first fails the test and stops the run after its day; the rest are counted.
    static void violation(const std::string& what) {
        if (violations()++ == 0) ADD_FAILURE() << what;
        core::simulation().stopAutoPlay = true;
    }
    static int& violations() {
        static int n = 0;
        return n;
    }

    bool expand = false;
    int stopsAgreed() const { return stopsAgreed_; }

    const std::vector<Exchange>& heard() const { return heard_; }
    std::size_t count(const std::string& piece) const {
        std::size_t n = 0;
        for (const auto& e : heard_) n += e.text.find(piece) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static int page() {
        auto* pages = ui::mainPages();
        return pages ? pages->currentPageIndex() : 0;
    }

    std::vector<Exchange> heard_;
    bool stopAsked_ = false;
    int stopsAgreed_ = 0;
};

// ------------------------------------------------------------ clicks --

web::InboundMessage clickOn(const dom::Document& doc, const NodePtr& node) {
    web::InboundMessage m;
    m.event.doc = doc.id();
    m.event.type = "click";
    m.event.node = node->nid();
    return m;
}

NodePtr firstWithAttribute(const dom::Document& doc, const char* container, const char* tag, const char* attribute) {
    auto box = doc.getElementById(container);
    if (!box) return nullptr;
    for (const auto& node : box->getElementsByTagName(tag)) {
        if (!node->attribute(attribute).empty()) return node;
    }
    return nullptr;
}

// Shown as the browser shows it: no box of it is display none, and the
// nearest visibility set on it or above it is not hidden (the roster
// editor's buttons stay in the team page, hidden with their panel).
bool shown(const NodePtr& node) {
    bool visibilitySet = false;
    for (auto n = node; n; n = n->parentElement()) {
        if (n->style().get("display") == "none" || n->runtimeStyle().get("display") == "none") return false;
        if (visibilitySet) continue;
        const std::string visibility = n->currentStyle("visibility");
        if (visibility == "inherit") continue;
        if (visibility == "hidden") return false;
        visibilitySet = true;
    }
    return true;
}

// The windows that come up while a page's command runs, answered as a user
// does: a click, a look at what it did, the next click; a click the window
// did not take is given again. The pick view (one man signed by hand, in an
// initial draft the next the program suggests; the computer picks the rest
// of an initial draft, whose pauses end with Quick Draft, and the rest of an
// amateur draft is skipped), the free-agent week
// (an offer in the first week, then the weeks one after the other) and its
// offer sheet, the load dialog. A window nobody expects, or one that takes
// no click for long, fails the test and is closed with Escape.
class WindowHand {
public:
    // Its looks are posted by a thread of its own, not chained by a timer:
    // a window opened by a message of the loop's current pass runs its own
    // loop while the rest of that pass (a timer's next tick among it) waits.
    explicit WindowHand(std::string file) : file_(std::move(file)) {
        driver_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const auto now = Clock::now().time_since_epoch().count();
                // One look waits at a time, unless it is stuck behind such a window.
                if (pending_.exchange(true) && now - postedAt_ < std::chrono::nanoseconds(std::chrono::seconds(1)).count())
                    continue;
                postedAt_ = now;
                core::appLoop().post([this, alive = std::weak_ptr<bool>(alive_)] {
                    if (!alive.lock()) return;
                    pending_ = false;
                    ui::uiSession().runStep([this] { tick(); });
                });
            }
        });
    }
    ~WindowHand() {
        stop_ = true;
        driver_.join();
        alive_.reset();
    }

    int weeks() const { return weeks_; }
    int picks() const { return picks_; }
    int repeated() const { return repeated_; }
    int ratingsChanges() const { return ratingsChanges_; }
    int draftReports() const { return draftReports_; }
    // The nicknames of the new clubs an expansion adds, in order; the first
    // brings a region of its own.
    void growTo(std::int32_t clubs, std::vector<std::string> nicknames) {
        clubs_ = clubs;
        nicknames_ = std::move(nicknames);
    }

private:
    static constexpr auto kLook = std::chrono::milliseconds(300);
    static constexpr auto kStuck = std::chrono::seconds(30);

    void post(web::InboundMessage m) {
        acted_ = Clock::now();
        // The same click on the same window again: the first was not taken.
        const std::string what = m.event.doc + "/" + std::to_string(m.event.node) + "/" + m.event.type;
        if (what == lastClick_) ++repeated_;
        lastClick_ = what;
        core::appLoop().post([m] { ui::uiSession().receive(m); });
    }
    void click(const dom::Document& doc, const NodePtr& node) {
        if (node) post(clickOn(doc, node));
    }
    void click(const dom::Document& doc, const char* id) { click(doc, doc.getElementById(id)); }
    void escape(const dom::Document& doc) {
        web::InboundMessage m;
        m.event.doc = doc.id();
        m.event.type = "keydown";
        m.event.keyCode = ui::kKeyEscape;
        post(m);
    }

    void tick() {
        const auto top = ui::test::topWindow();
        if (!top) return pause();
        const auto now = Clock::now();
        if (top->id() != topId_) {
            topId_ = top->id();
            since_ = now;
            acted_ = {};
        }
        if (now - acted_ < kLook) return;
        const dom::Document& w = *top;
        if (now - since_ > kStuck) {
            ADD_FAILURE() << "a window took no click for " << kStuck.count() << " s (busy: " << core::uiState().uiBusy
                          << "): " << w.body()->innerText().substr(0, 300);
            since_ = now;
            return escape(w);
        }
        if (w.getElementById("cmbAssociation")) return load(w);
        if (w.getElementById("cmbConfiguration")) return expansionOptions(w);
        if (w.getElementById("txtNickName")) return clubDetails(w);
        if (w.getElementById("RegionList")) return chooseRegion(w);
        if (w.getElementById("txtName")) return newRegion(w);
        if (w.getElementById("FrontCaption")) return pick(w);
        if (w.getElementById("NextWeek")) return week(w);
        if (w.getElementById("OKOffer")) return offer(w);
        if (w.getElementById("AutoOK")) return click(w, "AutoOK");
        // How a sandbox's empty pool is filled: as the chooser offers it.
        if (w.getElementById("optGen_0")) return click(w, "cmdOK");
        // The stop conditions before a run of days, as they stand.
        if (w.getElementById("chkInjury")) return click(w, "Command1");
        // A news issue shown at opening day or at the champion: read and closed.
        if (w.getElementById("in_this_issue")) return click(w, "OKSelect");
        // The season end's retirements, Hall of Fame and records pop-ups.
        for (const char* list : {"RetirementsDetail", "HOFDetail", "RecordsDetail"})
            if (w.getElementById(list)) return click(w, "OKSelect");
        // The club's ratings changes, before the season after the first; the
        // expansion draft's picks.
        if (w.getElementById("ReportData")) {
            ++(w.body()->innerText().find("Expansion Draft") != std::string::npos ? draftReports_ : ratingsChanges_);
            return click(w, "OKSelect");
        }
        if (w.id() != unknown_) {
            unknown_ = w.id();
            ADD_FAILURE() << "a window nobody expected: " << w.body()->innerText().substr(0, 300);
        }
        escape(w);
    }

    void load(const dom::Document& w) {
        auto list = w.getElementById("cmbAssociation");
        const auto options = list->options();
        for (std::size_t i = 0; i < options.length(); ++i) {
            if (options.item(i)->innerText().find(file_) == std::string::npos) continue;
            web::InboundMessage m = clickOn(w, w.getElementById("cmdOK"));
            m.event.values.emplace_back(list->nid(), std::to_string(i));
            return post(m);
        }
        ADD_FAILURE() << "the load dialog does not list " << file_;
        click(w, "cmbCancel");
    }

    // The initial draft's pause between rounds, on the draft room's page:
    // the rest without pauses.
    void pause() {
        auto* pages = ui::mainPages();
        const auto doc = pages ? pages->currentDocument() : nullptr;
        auto controls = doc ? doc->getElementById("DraftControls") : nullptr;
        if (!controls || !shown(controls) || Clock::now() - acted_ < kLook) return;
        click(*doc, "NoPause");
    }

    web::InboundMessage withValue(const dom::Document& w, const char* clicked, const char* control,
                                  const std::string& value) {
        web::InboundMessage m = clickOn(w, w.getElementById(clicked));
        m.event.values.emplace_back(w.getElementById(control)->nid(), value);
        return m;
    }

    // The larger structure, then each new club's details, then Continue.
    void expansionOptions(const dom::Document& w) {
        auto combo = w.getElementById("cmbConfiguration");
        if (optionsIn_ != w.id()) {
            const auto options = combo->options();
            if (options.length() == 0) return;  // not loaded yet
            optionsIn_ = w.id();
            std::string offered;
            for (std::size_t i = 0; i < options.length(); ++i) {
                offered += " / " + options.item(i)->innerText();
                if (league::countTeamsInConfiguration(options.item(i)->attributeLong("value")) != clubs_) continue;
                web::InboundMessage m = clickOn(w, combo);
                m.event.type = "change";
                m.event.values.emplace_back(combo->nid(), std::to_string(i));
                return post(m);
            }
            ADD_FAILURE() << "the expansion options offer no structure of " << clubs_ << " clubs (of "
                          << countOf("SELECT COUNT(*) FROM Team") << ", World.NumTeams "
                          << countOf("SELECT NumTeams FROM World") << "):" << offered;
            return click(w, "cmdCancel");
        }
        // A list that still shows a new club without its details.
        for (const auto& list : w.getElementsByTagName("select")) {
            if (list->id().rfind("cboTeamDiv", 0) != 0 || !shown(list)) continue;
            const int index = list->selectedIndex();
            if (index < 0 || list->options().item(static_cast<std::size_t>(index))->innerText().find(
                                 "[ Expansion Team ") == std::string::npos) {
                continue;
            }
            click(w, list);
            return click(w, "cmdExpDetails");
        }
        click(w, "cmdContinue");
    }

    // The region first; back from the chooser, the nickname and OK.
    void clubDetails(const dom::Document& w) {
        if (first(detailsIn_, w)) return click(w, "lblRegion");
        const std::size_t club = std::min(detailed_, nicknames_.size() - 1);
        ++detailed_;
        post(withValue(w, "cmdOK", "txtNickName", nicknames_[club]));
    }

    // A region of its own for the first new club, a free one for the others.
    void chooseRegion(const dom::Document& w) {
        if (detailed_ == 0) return click(w, "NewRegion");
        auto box = w.getElementById("RegionList");
        for (const auto& span : box->getElementsByTagName("span")) {
            if (span->attribute("RegionLink") != "1") continue;
            if (countOf("SELECT COUNT(*) FROM Team WHERE RegionID = " + span->attribute("RegionID")) > 0) continue;
            if (std::find(regions_.begin(), regions_.end(), span->attribute("RegionID")) != regions_.end()) continue;
            regions_.push_back(span->attribute("RegionID"));
            return click(w, span);
        }
        ADD_FAILURE() << "the region chooser lists no free region";
        click(w, "CancelSelect");
    }

    void newRegion(const dom::Document& w) { post(withValue(w, "cmdOK", "txtName", "Harbor Point")); }

    // True the first time the window is seen by this step.
    static bool first(std::string& seen, const dom::Document& w) {
        if (seen == w.id()) return false;
        seen = w.id();
        return true;
    }
    // A man of the pool: the first row of the position players' grid.
    void chooseMan(const dom::Document& w) { click(w, firstWithAttribute(w, "BatBody", "tr", "PlayerID")); }

    // The first pick by hand (a man and his contract); the computer picks
    // the rest of the initial draft, the rest of the amateur draft is skipped.
    void pick(const dom::Document& w) {
        // A window that has not taken its answer yet gets it again.
        if (w.id() == signedIn_) return click(w, "OKSelect");
        if (w.id() == suggestedIn_) return click(w, "Suggest");
        if (picks_ == 0) {
            auto contract = w.getElementById("SignYears");
            if (!contract || !shown(contract)) return chooseMan(w);
            if (first(contractIn_, w)) return click(w, contract);
            signedIn_ = w.id();
            ++picks_;
            return click(w, "OKSelect");
        }
        auto suggest = w.getElementById("Suggest");
        if (suggestedIn_.empty() && suggest && shown(suggest)) {
            suggestedIn_ = w.id();
            ++picks_;
            return click(w, suggest);
        }
        auto skip = w.getElementById("SkipAll");
        click(w, skip && shown(skip) ? "SkipAll" : "CompPick");
    }

    // An offer to the first man of the pool in the first week; then the next week.
    void week(const dom::Document& w) {
        if (weeks_ == 0 && !offered_) {
            auto submit = w.getElementById("SubmitOffer");
            if (!submit || !shown(submit)) return chooseMan(w);
            offered_ = true;
            return click(w, submit);
        }
        if (first(weekIn_, w)) ++weeks_;
        click(w, "NextWeek");
    }

    void offer(const dom::Document& w) {
        auto contract = w.getElementById("SignYears");
        if (first(sheetIn_, w) && contract) return click(w, contract);
        click(w, "OKOffer");
    }

    std::string file_;
    std::string topId_, unknown_, lastClick_;
    std::string contractIn_, signedIn_, suggestedIn_, weekIn_, sheetIn_, optionsIn_, detailsIn_;
    std::vector<std::string> nicknames_ = {"Harbor Comets"}, regions_;
    std::int32_t clubs_ = 0;
    std::size_t detailed_ = 0;
    int draftReports_ = 0;
    Clock::time_point since_{}, acted_{};
    bool offered_ = false;
    int picks_ = 0, weeks_ = 0, repeated_ = 0, ratingsChanges_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<bool> stop_{false}, pending_{false};
    std::atomic<Clock::rep> postedAt_{0};
    std::thread driver_;
};

// ------------------------------------------------------------ the run --

long long one(const std::string& sql) { return countOf(sql); }
void exec(const std::string& sql) { core::session().assocDb->Execute(sql); }

std::int32_t state() { return core::worldInfo().getLong(core::winState); }
std::int32_t year() { return core::worldInfo().getLong(core::winCurrentYear); }

bool pumpFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        core::appLoop().waitAndRun(10);
    }
    return true;
}

// Runs the loop until the page host has shown a page and nothing new comes
// for a moment (the page switches a click posts run after it).
void settle() {
    auto* pages = ui::mainPages();
    std::uint64_t before = 0;
    int quiet = 0;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && quiet < 5) {
        const auto doc = pages ? pages->currentDocument() : nullptr;
        core::appLoop().waitAndRun(10);
        const bool same = pages && pages->currentDocument() == doc && pages->pageLoaded();
        quiet = same && before != 0 ? quiet + 1 : 0;
        before = core::appLoop().messagesRun();
    }
}

// A click on the current main page, run as the browser's event is; returns
// once everything it started has ended.
bool clickMain(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(600)) {
    auto* pages = ui::mainPages();
    const auto doc = pages ? pages->currentDocument() : nullptr;
    if (!doc) return false;
    auto node = doc->getElementById(id);
    if (!node) return false;
    bool done = false;
    const auto m = clickOn(*doc, node);
    core::appLoop().post([m, &done] {
        ui::uiSession().receive(m);
        done = true;
    });
    if (!pumpFor([&] { return done; }, limit)) {
        ADD_FAILURE() << "the click on " << id << " did not end in " << limit.count() << " s";
        return false;
    }
    settle();
    return true;
}

struct Season {
    const char* name;
    std::int32_t year;
    std::int32_t configuration;
    bool closer;
    bool sandbox;
    // The clubs the league grows to at its roster finalizing, a season
    // behind it, before a short season; 0: no expansion.
    std::int32_t expandTo = 0;
};

constexpr std::int32_t kExpansionSeasonGames = 20;

void PrintTo(const Season& s, std::ostream* os) { *os << s.name; }

class AttendedSeason : public testing::TestWithParam<Season> {
protected:
    static void SetUpTestSuite() {
        core::StartupOptions start;
        start.programFolder = CORVANE_TEST_APP_DIR;
        start.homeOption = home_.file("home");
        std::filesystem::create_directories(start.homeOption);
        start.seed = 11;
        start.settingsStoreFile = std::filesystem::path(start.homeOption) / "settings.ini";
        app::installProgramHooks();
        corvane::ui::installMainWindowHooks();
        ASSERT_EQ(core::Main(start), core::StartupResult::Started);
        // A returning user, who has read the release information.
        core::setXMLValue("//SHOW_README", corvane::Variant("false"), core::settings().userSettings);
        app::BrowserOptions options;
        options.openBrowser = false;
        front_ = std::make_unique<app::CBrowserFront>(options);
        front_->start();
        // The title menu's load runs first: it closes whatever is open.
        settle();
    }
    static void TearDownTestSuite() {
        // As the program ends: the main window lets its pages go and closes
        // the association, then the browser's side stops.
        if (auto& window = corvane::ui::mainWindow()) window->Unload();
        front_.reset();
    }

    void SetUp() override {
        auto& G = core::settings();
        user_ = std::make_shared<AttendedUser>();
        corvane::ui::framework().messageService = user_;
        ui::setMsgBoxHandler(
            [user = user_](const std::string& text, int style, const std::string&) { return user->msgBox(text, style); });
        AttendedUser::violations() = 0;
        previous_ = core::setWriteScopeViolationHandler([](const std::string& what) {
            AttendedUser::violation("waited for the user inside a write of the association: " + what);
        });
        // A user who wants to be asked (and whose manager rests a hurt man
        // at the first sign, so that an injury of his club is asked about).
        G.userOptions.stopInjury = true;
        G.userOptions.stopShortList = true;
        G.userOptions.stopTrade = true;
        G.userOptions.stopNewPos = true;
        G.userOptions.stopNoHitter = true;
    }
    void TearDown() override {
        // What the user was told and asked, page by page.
        for (const auto& e : user_->heard()) {
            std::cout << (e.question ? "Q " : "  ") << e.page << " " << e.text.substr(0, 160) << std::endl;
        }
        core::setWriteScopeViolationHandler(previous_);
        ui::setMsgBoxHandler(nullptr);
    }

    // The association as a finished initial draft leaves it, club 1 the
    // user's, saved in the home folder's association folder.
    std::string build(const Season& s) {
        creation::NewAssociationChoices choices;
        choices.seed = 11;
        choices.replaceExisting = true;
        choices.name = s.name;
        choices.configuration = s.configuration;
        choices.startYear = s.year;
        choices.rosterSize = 50;
        choices.dhChoice = realDesignatedHitterChoice(s.year);
        choices.closer = s.closer;
        choices.sandbox = s.sandbox;
        if (s.expandTo != 0) {
            choices.numGames = kExpansionSeasonGames;
            choices.customSchedule = true;
        }
        const std::string file = creation::buildAssociation(choices);
        if (s.sandbox) {
            // A sandbox starts without players: its pool and its draft come
            // through the pages.
            exec("UPDATE Team SET HumanOwned = (TeamID = 1), mgr_autoInjury = CASE WHEN TeamID = 1 THEN 1 ELSE "
                 "mgr_autoInjury END");
            core::closeAssociation();
            return std::filesystem::path(file).filename().string();
        }
        // The fixture's rosters are dealt as unattended play deals them: no
        // window of the season's entry waits for anybody there.
        const bool wasUnattended = std::exchange(core::simulation().unattendedAutoPlay, true);
        dealPoolToTeams();
        core::simulation().unattendedAutoPlay = wasUnattended;
        auto& db = *core::session().assocDb;
        db.BeginTrans();
        db.Execute("UPDATE Team SET HumanOwned = (TeamID = 1), mgr_autoInjury = CASE WHEN TeamID = 1 THEN 1 ELSE "
                 "mgr_autoInjury END");
        // Rosters are finalized, and an expansion offered, once a season is behind the association.
        db.Execute(s.expandTo != 0 ? "UPDATE World SET State = 7, YearsPlayed = 1"
                                   : "UPDATE World SET State = 6, SpringTraining = True");
        // The user follows the minor leaguers of the other clubs on his short list.
        db.Execute("INSERT INTO ShortList (PlayerID, TeamID) SELECT TeamPlayer.PlayerID, 1 FROM TeamPlayer INNER JOIN "
                   "Player ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID <> 1 AND "
                   "Player.PlayLevel <> 2");
        db.CommitTrans();
        core::closeAssociation();
        return std::filesystem::path(file).filename().string();
    }

    static inline dao::testing::TempDir home_;
    static inline std::unique_ptr<app::CBrowserFront> front_;
    std::shared_ptr<AttendedUser> user_;
    core::WriteScopeViolationHandler previous_;
};

TEST_P(AttendedSeason, ASeasonOfTheUsersClubThroughThePagesAsksNothingInsideAWrite) {
    const Season& s = GetParam();
    const auto started = Clock::now();
    const std::string file = build(s);
    auto* pages = ui::mainPages();
    ASSERT_NE(pages, nullptr);
    pages->SetActiveHandlerByIndex(ui::kPageTitle);
    settle();
    WindowHand hand(file);
    user_->expand = s.expandTo != 0;
    if (s.expandTo != 0) hand.growTo(s.expandTo, {"Harbor Comets", "Ridge Pilots"});
    ASSERT_TRUE(clickMain("load"));
    ASSERT_TRUE(core::session().assocDb) << "the association did not open";
    ASSERT_EQ(core::getHumanTeamID(), 1);
    const std::int32_t firstYear = year();

    int steps = 0, sims = 0, stoppedRuns = 0;
    bool nextSeason = false;
    for (; steps < 600 && !HasFailure(); ++steps) {
        const int page = pages->currentPageIndex();
        const std::int32_t st = state();
        // A grown league plays its short season through.
        if (s.expandTo != 0 && sims > 0 && one("SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = False") == 0) {
            break;
        }
        if (year() > firstYear && st == 8) {
            nextSeason = true;
            if (one("SELECT COUNT(*) FROM Games WHERE Completed = True") > 0) break;
        }
        auto doc = pages->currentDocument();
        ASSERT_TRUE(doc);
        auto has = [&](const char* id) { return doc->getElementById(id) != nullptr; };
        if (page == ui::kPageHome) {
            bool acted = false;
            for (const char* id : {"ActionSpring", "ActionFinalize", "ActionExpansionFinalize", "ActionTodaysGames",
                                   "Playoffs", "WorldSeries", "EndSeason", "ActionDraft", "ActionFree"}) {
                auto action = doc->getElementById(id);
                if (!action || !shown(action)) continue;
                acted = clickMain(id);
                break;
            }
            if (!acted) {
                auto panel = doc->getElementById("StatusDiv");
                FAIL() << "the home page offers no way on in state " << st << ": "
                       << (panel ? panel->innerText() : std::string("(no panel)"));
            }
        } else if (page == ui::kPageTodaysGames) {
            const bool open = one("SELECT COUNT(*) FROM Games WHERE Completed = False AND GameType <> -1") > 0;
            if (!open) {
                ASSERT_TRUE(clickMain("MainMenu"));
            } else {
                ++sims;
                const int stops = user_->stopsAgreed();
                ASSERT_TRUE(clickMain(nextSeason ? "SimWeek" : "SimSeason"));
                // A run he stopped ends on his club's page, as its end says.
                if (user_->stopsAgreed() > stops) {
                    EXPECT_EQ(pages->currentPageIndex(), ui::kPageTeamView) << "a run stopped at his word";
                    ++stoppedRuns;
                }
            }
        } else if (page == ui::kPageTeamView) {
            if (st == 3) {
                // The protected roster is final: home, where the expansion draft runs.
                ASSERT_TRUE(clickMain("MainMenu"));
            } else if (has("mod_AutoRosters") && shown(doc->getElementById("mod_AutoRosters"))) {
                // A short organisation is filled by the computer's signings first.
                if (one("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1") <
                    core::worldInfo().getLong(core::winRosterSize)) {
                    ASSERT_TRUE(clickMain("auto_fill"));
                }
                ASSERT_TRUE(clickMain("mod_AutoRosters"));
                ASSERT_TRUE(clickMain("mod_Close"));
            } else {
                ASSERT_TRUE(clickMain("Schedule"));
            }
        } else if (page == ui::kPageSeasonRecap) {
            ASSERT_TRUE(clickMain("MNUEndSeason"));
        } else if (page == ui::kPageDraft || page == ui::kPageFreeAgents) {
            ASSERT_TRUE(clickMain("StartDraft"));
        } else {
            FAIL() << "a page nobody expected: " << page;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::cout << "{\"season\":\"" << s.name << "\",\"seconds\":" << seconds << ",\"steps\":" << steps
              << ",\"runs\":" << sims << ",\"stopped\":" << stoppedRuns << ",\"asked\":" << user_->heard().size() << ",\"clicksGivenAgain\":" << hand.repeated() << "}" << std::endl;
    if (s.expandTo != 0) {
        // The two new clubs were drafted, shown, and played their whole season with their own starters.
        EXPECT_EQ(hand.draftReports(), 1);
        EXPECT_EQ(one("SELECT COUNT(*) FROM Team"), s.expandTo);
        EXPECT_EQ(one("SELECT COUNT(*) FROM Team WHERE TeamName = 'Harbor Point' AND NickName = 'Harbor Comets'"), 1);
        // Each new club's news bite reached an issue.
        EXPECT_EQ(one("SELECT COUNT(*) FROM KVSNStories WHERE HeaderText LIKE 'Expansion Year!%'"), 2);
        const std::string newClubs = "TeamID > " + std::to_string(s.expandTo - 2);
        EXPECT_EQ(one("SELECT COUNT(*) FROM Team WHERE " + newClubs +
                      " AND Wins + Losses = " + std::to_string(kExpansionSeasonGames)),
                  2);
        EXPECT_EQ(one("SELECT COUNT(DISTINCT TeamID) FROM PitchingStaffRoles WHERE Role = 1 AND PlayLevel = 2 AND " +
                      newClubs),
                  2);
        EXPECT_EQ(one("SELECT COUNT(*) FROM Team WHERE HumanOwned <> 0"), 1);
        EXPECT_TRUE(roster::areLineupsComplete(1));
        return;
    }
    ASSERT_TRUE(nextSeason) << "the next season was not reached in " << steps << " steps";
    EXPECT_GE(stoppedRuns, 1) << "he stopped no run";
    EXPECT_EQ(year(), firstYear + 1);
    EXPECT_EQ(ui::uiSession().openWindowCount(), 0u);
    // The season was the user's: his club's injuries were his to hear of,
    // he signed a man by hand and made an offer in the free-agent period.
    EXPECT_GT(user_->count(" sustained a "), 0u);
    EXPECT_GE(hand.picks(), 1);
    EXPECT_GE(hand.weeks(), 1);
    // Before the new season the home page showed how his players' ratings moved.
    if (!core::worldInfo().getBool(core::winReplayMode)) EXPECT_EQ(hand.ratingsChanges(), 1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SeasonResults WHERE WorldChamp = -1 AND YearNumber = " +
                  std::to_string(firstYear)),
              1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM Team WHERE HumanOwned <> 0"), 1);
    EXPECT_TRUE(roster::areLineupsComplete(1));
    auto check = core::session().assocDb->OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
    EXPECT_EQ(check->getValue(0).toText(), "ok");
}

// A career-ending injury of a man of the user's club in a run of days:
// before his club's next game the check tells him and opens his roster, the
// run stops there, and the computer has moved none of his players; he fills
// the roster with the editor's own commands and plays on.
class UsersShortClub : public AttendedSeason {
protected:
    // The club's men and their levels, in order.
    static std::string clubPlayers() {
        auto rs = core::session().assocDb->OpenRecordset(
            "SELECT group_concat(PlayerID || ':' || PlayLevel) FROM (SELECT Player.PlayerID, Player.PlayLevel FROM "
            "TeamPlayer INNER JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = 1 "
            "ORDER BY Player.PlayerID)",
            dao::dbOpenSnapshot);
        return rs->getValue(0).toText();
    }
    static long long gamesPlayed() {
        return one("SELECT COUNT(*) FROM Games WHERE Completed = True AND (HomeTeamID = 1 OR VisTeamID = 1)");
    }
};

TEST_P(UsersShortClub, ACareerEndingInjuryStopsTheRunBeforeHisNextGameAndLeavesTheClubToHim) {
    const std::string file = build(GetParam());
    auto* pages = ui::mainPages();
    ASSERT_NE(pages, nullptr);
    pages->SetActiveHandlerByIndex(ui::kPageTitle);
    settle();
    WindowHand hand(file);
    ASSERT_TRUE(clickMain("load"));
    for (int steps = 0; steps < 10 && pages->currentPageIndex() != ui::kPageTodaysGames; ++steps) {
        ASSERT_EQ(pages->currentPageIndex(), ui::kPageHome);
        auto doc = pages->currentDocument();
        bool acted = false;
        for (const char* id : {"ActionSpring", "ActionFinalize", "ActionTodaysGames"}) {
            auto action = doc->getElementById(id);
            if (!action || !shown(action)) continue;
            acted = clickMain(id);
            break;
        }
        ASSERT_TRUE(acted) << "the home page offers no way to the schedule in state " << state();
    }
    ASSERT_EQ(pages->currentPageIndex(), ui::kPageTodaysGames);
    ASSERT_EQ(gamesPlayed(), 0);

    // The first game of his club ends a pitcher's career, as the injury step
    // of the game's end does it.
    auto& services = sim::autoPlayServices();
    const auto gameEnd = services.extensionsGameEnd;
    std::int32_t retired = 0;
    std::string before;
    services.extensionsGameEnd = [&, gameEnd](std::int32_t gameID) {
        if (gameEnd) gameEnd(gameID);
        if (retired != 0 || one("SELECT COUNT(*) FROM Games WHERE GamesID = " + std::to_string(gameID) +
                                " AND (HomeTeamID = 1 OR VisTeamID = 1)") == 0)
            return;
        retired = static_cast<std::int32_t>(
            one("SELECT TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = 1 AND Player.PlayLevel = 2 AND Player.PrimaryPos = 1 "
                "ORDER BY Player.PlayerID LIMIT 1"));
        const auto& injuries = sim::gameInjuryServices();
        injuries.recordInjury(retired, 1, sim::kSeverityCareerEnding, 1);
        injuries.retirePlayer(retired);
        before = clubPlayers();
    };
    ASSERT_TRUE(clickMain("SimWeek"));
    services.extensionsGameEnd = gameEnd;
    ASSERT_NE(retired, 0) << "his club played no game";

    EXPECT_EQ(user_->count("You will now be taken to the modify roster page."), 1u);
    EXPECT_EQ(user_->count("In order to continue "), 1u);
    EXPECT_EQ(gamesPlayed(), 1) << "the run did not stop before his club's next game";
    EXPECT_EQ(clubPlayers(), before) << "the computer moved his players";
    EXPECT_EQ(one("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1"),
              core::worldInfo().getLong(core::winRosterSize) - 1);
    ASSERT_EQ(pages->currentPageIndex(), ui::kPageTeamView);
    auto doc = pages->currentDocument();
    ASSERT_TRUE(doc && doc->getElementById("mod_AutoRosters") && shown(doc->getElementById("mod_AutoRosters")))
        << "the roster editor is not open";

    // He fills his roster and plays on.
    ASSERT_TRUE(clickMain("auto_fill"));
    ASSERT_TRUE(clickMain("mod_AutoRosters"));
    ASSERT_TRUE(clickMain("mod_Close"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1"),
              core::worldInfo().getLong(core::winRosterSize));
    ASSERT_TRUE(clickMain("Schedule"));
    ASSERT_EQ(pages->currentPageIndex(), ui::kPageTodaysGames);
    ASSERT_TRUE(clickMain("SimWeek"));
    EXPECT_GT(gamesPlayed(), 1);
    EXPECT_EQ(ui::uiSession().openWindowCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Career, UsersShortClub,
                         testing::Values(Season{"Attended short club", 2019, league::ac_30Teams_2Leagues_3Div_5PerDiv,
                                                true, false}),
                         [](const testing::TestParamInfo<Season>&) { return std::string("Attended2019"); });

// The modern game with thirty clubs; the game of 1968 without closers, two
// leagues and no divisions; a sandbox association of sixteen clubs; eighteen
// clubs grown to twenty before a short season.
const Season kSeasons[] = {
    {"Attended 2019", 2019, league::ac_30Teams_2Leagues_3Div_5PerDiv, true, false},
    {"Attended 1968", 1968, league::ac_16Teams_2Leagues_1Div_8PerDiv, false, false},
    {"Attended sandbox", 2019, league::ac_16Teams_2Leagues_2Div_4PerDiv, true, true},
    {"Attended expansion", 2019, league::ac_18Teams_2Leagues_1Div, true, false, 20},
};

INSTANTIATE_TEST_SUITE_P(Seasons, AttendedSeason, testing::ValuesIn(kSeasons),
                         [](const testing::TestParamInfo<Season>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace corvane::bench
