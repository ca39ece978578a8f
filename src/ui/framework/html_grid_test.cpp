// The grid headless: a page with grid declarations shown in the session,
// rows kept in the work database, events injected as the browser sends them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// Five columns: a linked name (text), a team (text), AVG (double), HR
// (long, editable), ERA (double, editable, not sortable).
constexpr const char* kPage =
    "<html><body><div id=Top></div>"
    "<div id=Stats cols=5 DIVHeader=StatsHead DIVBody=StatsBody GridHeight=300 AllowSelect=true AllowEdit=1 "
    "Col1='Name,150,0,1,1,,Left,String' Col2='Team,80,0,1,1,,Left,String' Col3='AVG,50,0,1,1,,Right,Double' "
    "Col4='HR,40,1,1,1,,Right,Long' Col5='ERA,50,1,0,1,,Right,Double'></div>"
    "<div id=Plain cols=1 DIVHeader=PlainHead DIVBody=PlainBody Col1='X,10,0,0,1,,,Long'></div>"
    "</body></html>";

// One row of test data. The figures are text because the grid is given cell contents as written
// and makes its typed sort keys from them; id serves both as the row's item data and as the
// PlayerID in its link.
struct Player {
    std::int32_t id;
    const char* name;
    const char* team;
    const char* avg;
    const char* hr;
    const char* era;
};

// Chosen so that a wrong comparison shows: as text "9" would sort above "31", a case-sensitive
// sort would part "baker" from the other names, and Dunn's empty HR tests a missing key. The
// pinned row (-13) stands fourth, so a sort has to move it to get it last, and its 50 home runs
// would otherwise win.
const std::vector<Player> kPlayers = {
    {11, "Abel", "reds", ".301", "9", "3.10"},
    {12, "baker", "Blues", ".255", "31", "4.75"},
    {13, "Cole", "greens", ".290", "10", "2.05"},
    {-13, "Totals", "", ".282", "50", "3.30"},
    {14, "Dunn", "Aces", ".310", "", "5.00"},
};

// What the owner hears, as text.
class Owner : public IHTMLGridEvents {
public:
    // CellClick and RowSelect write to the same log, so a test can check their order as well as
    // their arguments.
    void CellClick(std::int32_t row, std::int32_t col, const dom::NodePtr&) override {
        log.push_back("cell " + std::to_string(row) + "," + std::to_string(col));
    }
    // The flag is logged as it arrives, before refuse can change it: "false" is an offer to
    // select, "true" a deselection.
    void RowSelect(std::int32_t row, dom::NodePtr&, bool& cancel) override {
        log.push_back("select " + std::to_string(row) + (cancel ? " true" : " false"));
        // Only an offer can be refused; a deselection arrives with the flag already true and is
        // left as it is.
        if (!cancel && refuse) cancel = true;
    }
    // Direction 2 is descending and 1 ascending. The answer is set on each call, so a test may
    // switch customSort between two clicks.
    void HeaderClick(dom::NodePtr& el, std::int32_t dir, bool& custom) override {
        log.push_back("header " + el->attribute("ColIndex") + " " + std::to_string(dir));
        custom = customSort;
    }
    void SortComplete() override { log.push_back("sorted"); }
    void RowMouseOver(dom::NodePtr&) override { log.push_back("over"); }
    void RowMouseOut(dom::NodePtr&) override { log.push_back("out"); }
    // Returns the log and leaves it empty, so each expectation covers only what was raised since
    // the last take.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    bool refuse = false;
    bool customSort = false;
};

// The page session, the work database, the home folder and the current navigator are shared by the
// whole process, so each test builds them in SetUp and takes them down in TearDown.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        home_ = fs::temp_directory_path() / ("corvane-grid-" + std::to_string(::getpid()));
        fs::create_directories(home_);
        core::process().homeFolder = home_.string();
        // A failure here ends SetUp and skips the test body, but TearDown still runs, so it has to
        // cope with a half-built fixture.
        ASSERT_TRUE(core::buildWorkDatabase());
        doc_ = dom::Document::parse(kPage, uiSession().newDocumentId("page"));
        // The sender captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        uiSession().setSender([this](std::string message) { sent_ += message; });
        uiSession().showMain(doc_);
        // Showing the page may itself send output; dropping it lets patches() start with what the
        // test causes.
        sent_.clear();
    }
    // What went to the browser since the last call.
    std::string patches() { return std::exchange(sent_, {}); }
    // The order matters: grids first, then the page and the sender, then the database, and the
    // folder last, once the database is closed.
    void TearDown() override {
        grid_.reset();
        // A click on a player's name leaves the navigator sharing ownership of the grid. The grid
        // drops its row table when it is destroyed, so this reference must go while the work
        // database is still open.
        core::windows().currentRecordNavigator.reset();
        uiSession().showMain(nullptr);
        uiSession().setSender(nullptr);
        core::closeWorkDatabase();
        core::session().workDb.reset();
        fs::remove_all(home_);
    }

    // The grid must be made with make_shared because it hands out references to itself. init puts
    // the frame in place of the host element, so a given host can be used only once per page.
    std::shared_ptr<CHTMLGrid> makeGrid(const char* host = "Stats", bool navigable = false) {
        auto grid = std::make_shared<CHTMLGrid>();
        grid->setEvents(&owner_);
        grid->init(doc_, doc_->getElementById(host), navigable);
        return grid;
    }
    // Needs a grid with the five columns of Stats: each row passes ten entries, a content and an
    // attribute string for each column. Rows added before are cleared, and the new ones are shown
    // in the order of kPlayers.
    void fill(CHTMLGrid& grid) {
        grid.clear();
        for (const auto& p : kPlayers) {
            std::vector<corvane::Variant> cells = {
                std::string("<SPAN PlayerLink=1 PlayerID=") + std::to_string(p.id) + ">" + p.name + "</SPAN>", "",
                p.team, "", p.avg, "", p.hr, "", p.era, ""};
            // addRow takes this by non-const reference, so it needs a named string; a fresh one
            // for each row keeps one row's attributes out of the next.
            std::string extra;
            grid.addRow("", p.id, extra, cells);
        }
        grid.refreshDisplay();
    }
    // The item data of the body rows, in order.
    std::vector<std::int32_t> shownOrder(CHTMLGrid& grid) {
        // Reads the order from the document rather than the row table, so a sort that reached only
        // the database would fail the test.
        std::vector<std::int32_t> out;
        for (const auto& row : grid.bodyTable()->rows()) out.push_back(row->attributeLong("ItemData"));
        return out;
    }
    // Takes the path of a real browser event: the session receives a message naming the document
    // and node by id, and the grid hears of it through its document. Key code 9 is Tab and 27 is
    // Escape.
    void send(const dom::NodePtr& el, const char* type, int keyCode = 0, bool shift = false) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.node = el->nid();
        m.event.type = type;
        m.event.keyCode = keyCode;
        m.event.shift = shift;
        uiSession().receive(m);
    }
    // As send, but with the current value of an input. el holds the value and target gets the
    // event; they differ when the user types in the editor and then clicks another cell.
    void sendValue(const dom::NodePtr& el, const std::string& value, const dom::NodePtr& target, const char* type,
                   int keyCode = 0) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.node = target->nid();
        m.event.type = type;
        m.event.keyCode = keyCode;
        m.event.values.push_back({el->nid(), value});
        uiSession().receive(m);
    }
    // Header cells are found by id, made of the DIVHeader name and a column number from 1, so this
    // helper reaches only the Stats grid.
    dom::NodePtr header(int n) { return doc_->getElementById("COL_StatsHead_" + std::to_string(n)); }
    // Rows are numbered from 1 as in the owner's events, while item() counts from 0. The row is
    // looked up anew on each call, so after a sort the same number may give another player.
    dom::NodePtr row(CHTMLGrid& grid, int n) { return grid.bodyTable()->rows().item(static_cast<std::size_t>(n - 1)); }
    dom::NodePtr cell(CHTMLGrid& grid, int r, int c) {
        return row(grid, r)->cells().item(static_cast<std::size_t>(c - 1));
    }

    fs::path home_;
    // Collects all messages sent to the browser until patches() takes them.
    std::string sent_;
    std::shared_ptr<dom::Document> doc_;
    std::shared_ptr<CHTMLGrid> grid_;
    // Grids hold a bare pointer to this, so it has to outlive them; the tests' local grids are
    // gone before the fixture's members are destroyed.
    Owner owner_;
};

// Plain declares no colours, selection or editing, so whatever shows here comes from the grid's
// defaults.
TEST_F(GridTest, AnUndecoratedDeclarationRendersTheDefaultsAndItsRowTableGoesWithTheGrid) {
    auto grid = makeGrid("Plain");
    auto head = doc_->getElementById("COL_PlainHead_1");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->style().get("color"), "white");
    EXPECT_EQ(head->style().get("background-color"), "blue");
    EXPECT_EQ(head->attribute("ParentGrid"), "Plain");
    EXPECT_FALSE(doc_->getElementById("Plain")) << "the host is replaced";
    EXPECT_FALSE(doc_->getElementById("TextBox")) << "no editor without AllowEdit";
    std::vector<corvane::Variant> cells = {"7", ""};
    std::string extra;
    grid->addRow("", 7, extra, cells);
    grid->refreshDisplay();
    auto tr = grid->bodyTable()->rows().item(0);
    EXPECT_EQ(tr->style().get("color"), "rgb(170,184,161)");
    EXPECT_EQ(tr->style().get("background-color"), "black");
    EXPECT_EQ(grid->bodyTable()->attribute("GridName"), "Plain");

    // The name is copied because it is still needed after the grid is gone.
    const std::string table = grid->rowTableName();
    ASSERT_EQ(table.size(), 32u);
    auto& db = *core::session().workDb;
    EXPECT_TRUE(db.tableExists(table));
    // This is the last reference, so the grid is destroyed here, and the table must vanish
    // although clear was never called.
    grid.reset();
    EXPECT_FALSE(db.tableExists(table)) << "dropped without clear";
}

// For each column the row table holds a sort key without markup (F1), the HTML as added (F1_ALL)
// and the cell's attributes (F1_Expandos). Keys are typed by the column, so "<b>12</b>" in the
// Long column gives the number 12.
TEST_F(GridTest, TheRowTableKeepsTypedPlainSortKeysAndTheCellHtml) {
    auto grid = makeGrid();
    // Entries go in pairs: places 0 and 1 are the first column, places 6 and 7 the fourth, so
    // "x=1" belongs to the HR cell.
    std::vector<corvane::Variant> cells = {"<b>Ann &amp; Bo</b>", "", "", "", "0.3", "", "<b>12</b>", "x=1", "", ""};
    std::string extra = "PlayerRow=1";
    grid->addRow("color:red", 5, extra, cells);
    // No refreshDisplay comes before this: addRow has already stored the row. The brackets are
    // needed because the table's name may start with a digit.
    auto rs = core::session().workDb->OpenRecordset("SELECT * FROM [" + grid->rowTableName() + "]");
    EXPECT_EQ(rs->get("F1").toText(), "Ann & Bo");
    EXPECT_EQ(rs->get("F1_ALL").toText(), "<b>Ann &amp; Bo</b>");
    EXPECT_TRUE(rs->get("F2").isNull()) << "an empty content leaves the key null";
    EXPECT_EQ(rs->get("F4").toLong(), 12);
    EXPECT_EQ(rs->get("F4_Expandos").toText(), "x=1");
    EXPECT_EQ(rs->get("Expando").toText(), "PlayerRow=1");
    EXPECT_EQ(rs->get("AdditionalRowStyles").toText(), "color:red");
}

// A name from data goes into a cell escaped, inside a link as the statistics
// grids write it: however long its escaped form, the row is kept, shows the
// name as typed, sorts by it, and is written again from the row table alike.
TEST_F(GridTest, NamesOfEveryKindShowAsTypedAndSortByTheirText) {
    // 245 characters as typed, but over 400 once escaped, since each of the 40 ampersands grows to
    // five characters.
    const std::string longName = "K" + std::string(40, '&') + std::string(200, 'w') + "\"<i>";
    // The names begin with A to K in turn, so the list is its own ascending order and its reverse
    // the descending one. A new name must keep to this, and needs an id of its own in the list
    // below.
    const std::vector<std::string> names = {
        "A\"x",
        "B\"><b class=\"xq\">&amp;</b>",
        "C<script>x()</script>",
        "D<img src=x onerror=y()>",
        "E &amp; &lt;b&gt; &#39; &nbsp;",
        "F O'Neil & Sons",
        "G Zo\xC3\xAB \xC3\x85str\xC3\xB6m Pe\xC3\xB1" "a",
        "H" + std::string(60, '"'),
        "I a > b < c",
        "J </td></tr><tr><td>",
        longName,
    };
    auto grid = makeGrid();
    grid->clear();
    // Item data in an order of their own: a key taken from the markup would sort by them.
    const std::int32_t ids[] = {5, 9, 2, 11, 7, 1, 10, 3, 8, 4, 6};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string id = std::to_string(ids[i]);
        std::vector<corvane::Variant> cells = {
            "<SPAN style='color:;cursor:hand;;font-size:8pt' QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" +
                id + " TeamID=12 ScoutID=12>" + records::escapeHtml(names[i]) +
                "</SPAN>&nbsp;<SPAN style='font-size:8pt;font-family:arial'>SS</SPAN>",
            "FullName", "", "", "", "", "", "", "", ""};
        std::string extra = "Batter=1 Level=2 PlayerID=" + id;
        // Stops at the first row that is refused and names it; going on would only make the later
        // comparisons fail less clearly.
        ASSERT_NO_THROW(grid->addRow("font-weight:bold", ids[i], extra, cells)) << names[i];
    }
    grid->refreshDisplay();
    // Reads only the first child of the name cell, the link, so the position written after it
    // stays out. A name taken for markup would give the link child elements or lose characters
    // from its text.
    auto shownNames = [&] {
        std::vector<std::string> out;
        for (const auto& tr : grid->bodyTable()->rows()) {
            auto link = tr->cells().item(0)->firstChild();
            EXPECT_EQ(link->children().length(), 0u) << "no element made of a name: " << link->innerHTML();
            out.push_back(link->innerText());
        }
        return out;
    };
    EXPECT_EQ(shownNames(), names);
    // The first click on the Name header sorts descending, hence the reversed list.
    std::vector<std::string> descending(names.rbegin(), names.rend());
    send(header(1), "click");
    EXPECT_EQ(shownNames(), descending) << "moved in place";
    // With the set of visible columns changed, the shown rows no longer fit and cannot just be
    // moved; the next sort has to write them from the stored HTML, which tests that path with the
    // same names.
    grid->ColVisible(2, false);
    send(header(1), "click");
    EXPECT_EQ(shownNames(), names) << "written again from the row table";
    // The long name begins with K and so comes last of the eleven. The two bytes are a
    // non-breaking space in UTF-8, which the cell's text keeps between name and position.
    EXPECT_EQ(cell(*grid, 11, 1)->innerText(), longName + "\xC2\xA0SS");
}

// Each declaration has one error of its own, and init must raise corvane::Error for it rather than
// fall back to a default.
TEST_F(GridTest, ADeclarationThatDoesNotReadFailsInit) {
    const std::vector<std::string> hosts = {
        "<div id=G cols=1 DIVHeader=H DIVBody=B Col1='X,10,0,0'></div>",                         // fields missing
        "<div id=G cols=1 DIVHeader=H DIVBody=B Col1='X,wide,0,0,1,,,Long'></div>",              // width
        "<div id=G cols=1 DIVHeader=H DIVBody=B AllowSelect=maybe Col1='X,10,0,0,1,,,Long'></div>",  // flag
        "<div id=G cols=1 DIVHeader=H DIVBody=B Col1='X,10,0,0,1,,,Long); DROP TABLE x'></div>",  // type word
        "<div id=G cols=1 DIVHeader=H DIVBody=B Col1='X,10,0,0,1,,,Gadget'></div>",              // unknown type
    };
    for (const auto& html : hosts) {
        // Replacing the content of Top removes what the round before left there, so the id G names
        // just one element.
        doc_->getElementById("Top")->setInnerHTML(html);
        // A new grid for each declaration, so that nothing left by a failed init reaches the next.
        auto grid = std::make_shared<CHTMLGrid>();
        EXPECT_THROW(grid->init(doc_, doc_->getElementById("G"), false), corvane::Error) << html;
    }
}

// The steps build on each other: whether a click reverses or starts afresh depends on the header
// clicked before, so their order cannot be changed freely.
TEST_F(GridTest, HeaderClicksSortInTheDatabaseWithPinnedRowsLast) {
    auto grid = makeGrid();
    fill(*grid);
    owner_.take();
    struct Step {
        int header;
        std::vector<std::int32_t> order;
        const char* dir;
    };
    // In the first step the HR keys are 31, 10, 9 and none, giving 12, 13, 11, 14; Totals has 50
    // but is pinned and stays last. In the fourth the ERAs 2.05, 3.10, 4.75 and 5.00 give 13, 11,
    // 12, 14, and Totals with 3.30 does not slip in between.
    const std::vector<Step> steps = {
        {4, {12, 13, 11, 14, -13}, "DESC"},  // numbers numerically; the empty key falls last descending
        {4, {14, 11, 13, 12, -13}, "ASC"},   // the second click reverses; pinned still last
        {1, {14, 13, 12, 11, -13}, "DESC"},  // another header starts afresh; text ignores case
        {5, {13, 11, 12, 14, -13}, "ASC"},   // "ERA" starts ascending; not sortable still sorts
        {2, {11, 13, 12, 14, -13}, "DESC"},
    };
    for (const auto& s : steps) {
        send(header(s.header), "click");
        EXPECT_EQ(shownOrder(*grid), s.order) << "header " << s.header;
        EXPECT_EQ(header(s.header)->attribute("SortDir"), s.dir);
        EXPECT_EQ(grid->sortColumn(), s.header);
        // Only the header last sorted by may keep a direction; a stale one elsewhere would spoil
        // the next click there.
        for (int other = 1; other <= 5; ++other)
            if (other != s.header) {
                EXPECT_EQ(header(other)->attribute("SortDir"), "") << other;
            }
    }
    // Each click gives two entries: HeaderClick before the sort, with the direction about to be
    // used, and SortComplete after it.
    EXPECT_EQ(owner_.take(), (std::vector<std::string>{"header 4 2", "sorted", "header 4 1", "sorted", "header 1 2",
                                                       "sorted", "header 5 1", "sorted", "header 2 2", "sorted"}));
    // The pinned row is bold, and a sorted row has the sort column's colours
    // except on the pinned row.
    EXPECT_EQ(row(*grid, 5)->style().get("font-weight"), "bold");
    // The last step sorted by column 2, so its cells carry the colour.
    EXPECT_EQ(cell(*grid, 1, 2)->style().get("background-color"), "skyblue");
    EXPECT_EQ(cell(*grid, 5, 2)->style().get("background-color"), "");

    // resort keeps the direction and raises no HeaderClick.
    grid->resort();
    // The direction was descending and stays so; a click on the same header would have reversed
    // it.
    EXPECT_EQ(shownOrder(*grid), (std::vector<std::int32_t>{11, 13, 12, 14, -13}));
    EXPECT_EQ(owner_.take(), std::vector<std::string>{"sorted"});
}

// Rows with only their first cell filled, shown.
template <std::size_t N>
void addFirstColumnRows(CHTMLGrid& grid, const std::pair<std::int32_t, const char*> (&names)[N]) {
    // Adds to what the grid holds, so callers clear it first. The ten entries fit only a
    // five-column grid.
    for (const auto& [id, name] : names) {
        std::vector<corvane::Variant> cells = {std::string(name), "", "", "", "", "", "", "", "", ""};
        std::string extra;
        grid.addRow("", id, extra, cells);
    }
    grid.refreshDisplay();
}

// The key ends at the non-breaking space. Row 2 therefore sorts as "Hu", the start of all the
// other names, and comes last descending. By character code that space ranks above the letters, so
// a key that kept it would put row 2 first.
TEST_F(GridTest, ANameSortsByItselfWhateverFollowsItsNonBreakingSpace) {
    auto grid = makeGrid();
    grid->clear();
    const std::pair<std::int32_t, const char*> names[] = {
        {1, "<SPAN>Hunter</SPAN>&nbsp;<SPAN>C</SPAN>"}, {2, "<SPAN>Hu</SPAN>&nbsp;<SPAN>1B</SPAN>"},
        {3, "Huckaby&nbsp;SS"}, {4, "<SPAN>Hub</SPAN>&nbsp;<SPAN>LF</SPAN>"}};
    addFirstColumnRows(*grid, names);
    send(header(1), "click");
    EXPECT_EQ(shownOrder(*grid), (std::vector<std::int32_t>{1, 3, 4, 2}));
}

// A reader files Álvarez beside Alvarez, not after Avila.
TEST_F(GridTest, AccentedNamesSortBesideTheirPlainLetters) {
    auto grid = makeGrid();
    grid->clear();
    // The escapes are UTF-8 for a capital A with acute and a capital O with diaeresis. By byte
    // value both would sort after all plain letters.
    const std::pair<std::int32_t, const char*> names[] = {
        {1, "Avila"}, {2, "\xC3\x81lvarez"}, {3, "Alvarez"}, {4, "\xC3\x96sterberg"}, {5, "Ortiz"}, {6, "alves"}};
    addFirstColumnRows(*grid, names);
    send(header(1), "click");
    // Accents decide only between names otherwise equal: "alves" stays above both spellings of
    // Alvarez, and ascending the plain spelling comes first. The second click must give the exact
    // reverse.
    EXPECT_EQ(shownOrder(*grid), (std::vector<std::int32_t>{4, 5, 1, 6, 2, 3}));
    send(header(1), "click");
    EXPECT_EQ(shownOrder(*grid), (std::vector<std::int32_t>{3, 2, 6, 1, 5, 4}));
}

// The grid still records the column and direction, so the owner can read them, but leaves the rows
// in the order they were added, with the pinned one still fourth.
TEST_F(GridTest, AnOwnerThatSortsItselfFindsTheDirectionTurnedAndTheRowsAsTheyWere) {
    auto grid = makeGrid();
    fill(*grid);
    owner_.customSort = true;
    send(header(3), "click");
    EXPECT_EQ(header(3)->attribute("SortDir"), "DESC");
    EXPECT_EQ(grid->sortColumn(), 3);
    EXPECT_EQ(shownOrder(*grid), (std::vector<std::int32_t>{11, 12, 13, -13, 14}));
    EXPECT_FALSE(core::uiState().uiBusy) << "the busy state ends";
}

TEST_F(GridTest, SelectionEventsReclickDeselectsAndARefusalKeepsTheSelection) {
    auto grid = makeGrid();
    fill(*grid);
    // Sorting first makes row numbers differ from the order of adding, so the events must report
    // places as shown: row 2 is still Abel, but row 1 is now Dunn.
    send(header(3), "click");  // AVG descending: 14, 11, 13, 12, -13
    owner_.take();
    send(cell(*grid, 2, 2), "click");
    EXPECT_EQ(owner_.take(), (std::vector<std::string>{"cell 2,2", "select 2 false"}));
    EXPECT_EQ(grid->SelectedRow(), row(*grid, 2));
    EXPECT_EQ(row(*grid, 2)->runtimeStyle().get("background-color"), "RGB(170, 184, 161)");
    EXPECT_EQ(cell(*grid, 2, 3)->runtimeStyle().get("background-color"), "RGB(170, 184, 161)")
        << "the sort column's cell is highlighted too";

    send(cell(*grid, 2, 1), "click");
    // A click on the selected row, in whichever cell, first offers the selection like any other
    // click, then reports the deselection with true.
    EXPECT_EQ(owner_.take(), (std::vector<std::string>{"cell 2,1", "select 2 false", "select 2 true"}));
    EXPECT_FALSE(grid->SelectedRow());
    EXPECT_EQ(row(*grid, 2)->runtimeStyle().get("background-color"), "");

    send(cell(*grid, 1, 1), "click");
    owner_.refuse = true;
    // Empties the output, so the search below finds only what the refused click sends.
    patches();
    send(cell(*grid, 3, 1), "click");
    EXPECT_EQ(grid->SelectedRow(), row(*grid, 1));
    // The browser coloured the refused row at once: its colours in force go out again.
    const auto patch = patches();
    // The messages are searched as text for the node id of row 3 and the property; the value of
    // the colour is not checked.
    EXPECT_NE(patch.find("\"id\":" + std::to_string(row(*grid, 3)->nid()) + ",\"prop\":\"background-color\""),
              std::string::npos)
        << patch;

    // A struck row cannot be selected, also after a sort struck it again.
    owner_.refuse = false;
    // The row is named by its item data, not its place, so the mark can follow it through a sort.
    grid->strikeRow(13);
    send(header(3), "click");
    owner_.take();
    auto struck = grid->findRowByAttribute("ItemData", 13);
    EXPECT_EQ(struck->style().get("text-decoration"), "line-through");
    send(struck->cells().item(0), "click");
    // rowIndex counts from 0 and events from 1. Only CellClick is heard: a struck row is not even
    // offered for selection.
    EXPECT_EQ(owner_.take(), std::vector<std::string>{"cell " + std::to_string(struck->rowIndex() + 1) + ",1"});
}

TEST_F(GridTest, HoverColoursOnlyWithSelectionAndHeaderCellsLightUp) {
    auto grid = makeGrid();
    fill(*grid);
    owner_.take();
    // The event reaches a cell, but the colour goes on its whole row.
    send(cell(*grid, 1, 2), "mouseover");
    EXPECT_EQ(row(*grid, 1)->runtimeStyle().get("background-color"), "navy");
    send(cell(*grid, 1, 2), "mouseout");
    EXPECT_EQ(row(*grid, 1)->runtimeStyle().get("background-color"), "");
    EXPECT_EQ(owner_.take(), (std::vector<std::string>{"over", "out"}));
    send(header(1), "mouseover");
    EXPECT_EQ(header(1)->runtimeStyle().get("background-color"), "skyblue");
    send(header(1), "mouseout");
    EXPECT_EQ(header(1)->runtimeStyle().get("background-color"), "");

    grid->allowSelect(false);
    send(cell(*grid, 1, 2), "mouseover");
    send(cell(*grid, 1, 2), "mouseout");
    // The log was last taken before the header was hovered, so the single entry also shows that
    // header cells raise no row events.
    EXPECT_EQ(owner_.take(), std::vector<std::string>{"over"}) << "no colour, so no RowMouseOut";
    EXPECT_EQ(row(*grid, 1)->runtimeStyle().get("background-color"), "");
}

TEST_F(GridTest, TheEditorMovesIntoCellsEscapeRestoresAndShiftTabGoesBack) {
    auto grid = makeGrid();
    fill(*grid);
    auto editor = doc_->getElementById("TextBox");
    ASSERT_TRUE(editor);
    // Sends out what making and filling the grid left waiting and drops it, so later checks for
    // empty output count only the editing.
    uiSession().flush();
    patches();
    EXPECT_FALSE(grid->selectionMayStart());

    send(cell(*grid, 1, 4), "click");  // Abel's HR
    EXPECT_EQ(grid->editedCell(), cell(*grid, 1, 4));
    EXPECT_EQ(editor->parentElement(), cell(*grid, 1, 4));
    EXPECT_EQ(editor->value(), "9");
    EXPECT_EQ(editor->style().get("display"), "");
    // The text has moved into the editor's value; the cell now holds just the editor element.
    EXPECT_EQ(cell(*grid, 1, 4)->innerText(), "");
    EXPECT_TRUE(grid->selectionMayStart());
    EXPECT_TRUE(owner_.take().empty()) << "an editable cell raises no CellClick";
    // The browser moved the editor itself: nothing of it goes back.
    EXPECT_EQ(patches(), "");

    // Another editable cell takes the editor; the one left gets the typed text.
    sendValue(editor, "42", cell(*grid, 2, 5), "click");
    EXPECT_EQ(cell(*grid, 1, 4)->innerText(), "42");
    EXPECT_EQ(cell(*grid, 1, 4)->style().get("background"), "white");
    EXPECT_EQ(editor->value(), "4.75");

    // Shift+Tab: back to the cell before it (HR of the same row).
    sendValue(editor, "4.80", editor, "keydown", 9);
    EXPECT_EQ(grid->editedCell(), cell(*grid, 2, 5)) << "plain Tab does not move the editor";
    // Carries no value: the editor still holds 4.80 from the message before, and that is what gets
    // written to the ERA cell.
    send(editor, "keydown", 9, true);
    EXPECT_EQ(cell(*grid, 2, 5)->innerText(), "4.80");
    EXPECT_EQ(grid->editedCell(), cell(*grid, 2, 4));
    EXPECT_EQ(editor->value(), "31");

    // Escape puts the text back and ends the edit.
    sendValue(editor, "77", editor, "keyup", 27);
    EXPECT_EQ(cell(*grid, 2, 4)->innerText(), "31");
    EXPECT_FALSE(grid->editedCell());
    EXPECT_EQ(editor->style().get("display"), "none");
    EXPECT_EQ(patches(), "");

    // The edit changed the page only: a sort shows what the rows were added with.
    send(header(1), "click");
    // Cell 4 of Abel's row was edited to 42 above, but the row table still holds 9, and a sort
    // shows the stored contents.
    EXPECT_EQ(grid->findRowByAttribute("ItemData", 11)->cells().item(3)->innerText(), "9");
}

TEST_F(GridTest, PagingFollowsTheOrderShownFromTheClickedPlayer) {
    auto grid = makeGrid("Stats", true);
    fill(*grid);
    EXPECT_EQ(grid->Key().size(), 32u);
    send(header(1), "click");  // names descending: Dunn, Cole, baker, Abel, Totals
    // The first child of the cell is the link with the player's name; a click elsewhere in the row
    // would not start the paging.
    auto abel = grid->findRowByAttribute("ItemData", 11)->cells().item(0)->firstChild();
    send(abel, "click");
    EXPECT_EQ(core::windows().currentRecordNavigator, grid);
    // Abel is fourth of five, so the pinned row follows. It is walked like any other, and 0 then
    // marks the end.
    EXPECT_EQ(grid->getNextRecord(), -13);
    EXPECT_EQ(grid->getNextRecord(), 0);
    auto dunn = grid->findRowByAttribute("ItemData", 14)->cells().item(0)->firstChild();
    send(dunn, "click");
    // Dunn is first, so there is no row before it and the answer is 0. The place does not move
    // past the edge: the next step gives Cole (13), the second row, and the step back gives Dunn
    // again.
    EXPECT_EQ(grid->getPrevRecord(), 0);
    EXPECT_EQ(grid->getNextRecord(), 13);
    EXPECT_EQ(grid->getPrevRecord(), 14);
}

// Both grids listen to one document and report to one owner, so a grid that answered for the
// other's cells would add entries to the log.
TEST_F(GridTest, TwoGridsOnOnePageKeepApart) {
    auto stats = makeGrid();
    auto plain = makeGrid("Plain");
    fill(*stats);
    std::vector<corvane::Variant> cells = {"1", ""};
    std::string extra;
    plain->addRow("", 1, extra, cells);
    plain->refreshDisplay();
    owner_.take();
    send(header(2), "click");
    EXPECT_EQ(owner_.take(), (std::vector<std::string>{"header 2 2", "sorted"})) << "one grid hears its header";
    send(plain->bodyTable()->rows().item(0)->cells().item(0), "click");
    EXPECT_EQ(owner_.take(), std::vector<std::string>{"cell 1,1"}) << "the plain grid selects nothing";
    EXPECT_FALSE(stats->SelectedRow());
}

// A sort moves the rows shown and recolours them; what the page then holds
// is what writing the rows again in that order gives, and the browser is
// told to move its rows, not sent them again.
TEST_F(GridTest, ASortMovesTheShownRowsToWhatWritingThemAgainGives) {
    struct UserColumn : Owner {
        // The text depends on the column number alone, so a moved row and a rewritten one get the
        // same HTML.
        void GetUserData(std::int32_t col, std::string& data) override { data = "<b>u" + std::to_string(col) + "</b>"; }
    } owner;
    doc_ = dom::Document::parse(
        "<html><body><div id=Big cols=10 DIVHeader=BigHead DIVBody=BigBody AllowSelect=1 AlternateColors=1 "
        "Row.Height=18 Col1='Name,90,0,1,1,,Left,String' Col2='HR,40,0,1,1,,Right,Long' "
        "Col3='Mark,40,0,1,1,*USER*,Right,String' Col4='ERA,40,0,1,1,,Right,Double' Col5='S5,30,0,1,1,,Right,Long' "
        "Col6='S6,30,0,1,1,,Right,Long' Col7='S7,30,0,1,1,,Right,Long' Col8='S8,30,0,1,1,,Right,Long' "
        "Col9='S9,30,0,1,1,,Right,Long' Col10='S10,30,0,1,1,,Right,Long'></div></body></html>",
        uiSession().newDocumentId("page"));
    uiSession().showMain(doc_);
    // Declared after owner, so it is destroyed before it; the grid keeps only a bare pointer to
    // its owner.
    auto grid = std::make_shared<CHTMLGrid>();
    grid->setEvents(&owner);
    // Column 4 is hidden from the start, yet each row must still pass its two entries.
    const std::vector<std::int32_t> hidden = {4};
    grid->init(doc_, doc_->getElementById("Big"), true, &hidden);
    for (std::int32_t r = 1; r <= 120; ++r) {
        // The pinned row is added halfway, so each sort has to carry it to the end.
        const std::int32_t item = r == 60 ? kPinnedRowItemData : r;
        // HR repeats every 50 rows (rows 1, 51 and 101 all have 37), so both ways of sorting must
        // settle ties alike. The cell style on each seventh row and the row style on each eleventh
        // must survive the recolouring.
        std::vector<corvane::Variant> cells = {"<SPAN PlayerLink=1>P" + std::to_string(r) + "</SPAN>", "",
                                               std::to_string((r * 37) % 50), r % 7 == 0 ? "style='color:red'" : "",
                                               "-", "", std::to_string(r % 9), ""};
        for (int c = 5; c <= 10; ++c) {
            cells.emplace_back(std::to_string((r * c) % 13));
            cells.emplace_back("");
        }
        std::string extra;
        grid->addRow(r % 11 == 0 ? "background-color:pink" : "", item, extra, cells);
    }
    grid->refreshDisplay();
    patches();
    auto head = [&](int n) { return doc_->getElementById("COL_BigHead_" + std::to_string(n)); };
    // Fetches the table anew on each call, since the display is cleared and written again between
    // calls.
    auto body = [&] { return grid->bodyTable()->outerHTML(); };
    // Covers a first sort, a change of header, a reversal by a second click, a column where all
    // rows were added with the same content, and a return to an earlier header.
    for (int h : {2, 1, 1, 3, 2}) {
        // A selected row and a hovered one lose their colours as rewritten rows would.
        send(grid->bodyTable()->rows().item(3)->cells().item(0), "click");
        send(grid->bodyTable()->rows().item(5)->cells().item(1), "mouseover");
        // Drops the output of selecting and hovering, so only the sort's own is measured.
        patches();
        send(head(h), "click");
        const std::string sent = patches();
        const std::string moved = body();
        EXPECT_NE(sent.find("\"op\":\"order\""), std::string::npos) << "header " << h;
        // Sending the rows again would take about as much text as the table's HTML; less than half
        // of it shows that they were only moved and recoloured.
        EXPECT_LT(sent.size(), moved.size() / 2) << "header " << h;
        EXPECT_EQ(moved.find("data-grid-sel"), std::string::npos);
        for (const auto& row : grid->bodyTable()->rows()) EXPECT_EQ(row->runtimeStyle().get("background-color"), "");
        const std::vector<std::int32_t> order = shownOrder(*grid);
        // Written again: the shown rows taken away, the same sort writes the table's rows.
        grid->clearDisplay();
        // resort keeps column and direction, so any difference from the moved rows comes from how
        // they were written and not from another order.
        grid->resort();
        EXPECT_EQ(body(), moved) << "header " << h;
        EXPECT_EQ(shownOrder(*grid), order);
        EXPECT_EQ(order.back(), kPinnedRowItemData);
    }
    // Rows added after a sort follow the rows as shown.
    std::vector<corvane::Variant> cells = {"Late", "", "1", "", "-", "", "1", "", "1", "", "1", "", "1", "", "1", "", "1", "", "1", ""};
    std::string extra;
    const std::vector<std::int32_t> before = shownOrder(*grid);
    send(head(1), "click");
    const std::vector<std::int32_t> sorted = shownOrder(*grid);
    // If the click had changed nothing, the check below could not tell rows kept as sorted from
    // rows kept as first written.
    ASSERT_NE(sorted, before);
    grid->addRow("", 500, extra, cells);
    grid->refreshDisplay();
    std::vector<std::int32_t> expected = sorted;
    // Adding does not sort: the late row goes to the very end, even after the pinned one.
    expected.push_back(500);
    EXPECT_EQ(shownOrder(*grid), expected);
    grid.reset();
}

}  // namespace
}  // namespace corvane::ui
