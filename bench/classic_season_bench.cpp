// A Classic association made through the pages as a user makes it, then its
// first season played unattended: the first options dialog (Classic, the
// start year), the wizard (realistic finances, 30 clubs in two leagues of
// three divisions, random clubs above the least finances, one club the
// user's), the customization options (real players of the year, the
// designated hitter as the real leagues had it; the rest as offered), the
// initial draft, the roster pass and the regular season in fast mode; then
// the league's rates and their spread beside the real year's, as
// season_bench prints them.
//
//   classic_season_bench --year Y --seed S --home DIR [--databank DIR] [--app DIR]
//                        [--fictional]
//
// --fictional leaves the customization options' players as they are offered:
// generated ones (the year is then the start year alone).
//
// Without the historical data (the databank's CSV release, or a historical
// database already in the home folder) it says so and ends with 0.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "headless_season.h"
#include "league/league_structure.h"
#include "league_rates.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"
#include "season_rosters.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/newassoc/create_assn_page.h"
#include "ui/newassoc/new_association.h"

namespace {

using namespace corvane;
using ui::test::post;
using ui::test::ScriptedUser;

struct Options {
    int year = 2015;
    int seed = 1;
    std::string home;
    std::string app = CORVANE_BENCH_APP_DIR;
    std::string databank = std::string(CORVANE_BENCH_SOURCE_DIR) + "/../shared/data/lahman";
    bool fictional = false;  // the options' own choice: generated players
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fictional") {
            o.fictional = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (arg == "--year") o.year = std::atoi(v.c_str());
        else if (arg == "--seed") o.seed = std::atoi(v.c_str());
        else if (arg == "--home") o.home = v;
        else if (arg == "--app") o.app = v;
        else if (arg == "--databank") o.databank = v;
        else return false;
    }
    return !o.home.empty() && o.year >= 1900;
}

bool has(const dom::Document& d, const char* id) { return d.getElementById(id) != nullptr; }

// A click of the user on the main page, as the browser sends it.
void click(const dom::Document& doc, const dom::NodePtr& node) {
    web::InboundMessage m;
    m.event.doc = doc.id();
    m.event.type = "click";
    m.event.node = node->nid();
    ui::uiSession().receive(m);
}

dom::NodePtr optionOf(const dom::Document& doc, const char* name, const char* attribute, std::int32_t value) {
    for (const auto& el : doc.getElementsByName(name)) {
        if (el->attributeLong(attribute) == value) return el;
    }
    throw std::runtime_error(std::string("the page offers no ") + name + " of " + std::to_string(value));
}

// The option of the list with that value chosen, and its change sent.
void choose(const dom::Document& d, const char* list, std::int32_t value) {
    const auto box = d.getElementById(list);
    const auto options = box->options();
    for (std::size_t i = 0; i < options.length(); ++i) {
        if (options.item(i)->attributeLong("value") != value) continue;
        box->setSelectedIndex(static_cast<std::int32_t>(i));
        post(d, list, "change");
        return;
    }
    throw std::runtime_error(std::string("the list ") + list + " offers no " + std::to_string(value));
}

void check(const dom::Document& d, const char* box) {
    d.getElementById(box)->setChecked(true);
    post(d, box, "change");
}

// The pages' own commands, from the first dialog to the built file; the
// file's name, empty when the build failed (its reason told).
std::string makeThroughPages(const Options& o) {
    auto& G = corvane::core::simulation();
    // A user is at the pages while the association is made.
    const bool unattended = G.unattendedAutoPlay;
    G.unattendedAutoPlay = false;
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    const auto kept = corvane::ui::framework().messageService;
    corvane::ui::framework().messageService = messages;
    // The page's own name; a rerun in the same home replaces the file, as
    // the user says when asked.
    if (std::filesystem::exists(ui::associationTargetFile(ui::kDefaultAssnName)))
        messages->scriptAnswer(core::kConfirmYes);

    std::shared_ptr<ui::CCreateAssnHTMLHandler> page;
    {
        ScriptedUser classic({{[](const dom::Document& d) { return has(d, "optAssn0"); },
                               [&o](const dom::Document& d) {
                                   check(d, "optAssn0");
                                   post(d, "cmdOK", "click", 0, {{"txtStartYear", std::to_string(o.year)}});
                               }}});
        page = std::dynamic_pointer_cast<ui::CCreateAssnHTMLHandler>(ui::newAssociationPage());
    }
    if (!page) throw std::runtime_error("the first options dialog gave no new-association page");
    page->handOverAfterBuild = false;
    auto doc = dom::Document::loadFile(page->GetHTMLDocument(), ui::uiSession().newDocumentId("page"));
    ui::uiSession().showMain(doc);
    page->DocumentComplete(doc);

    click(*doc, optionOf(*doc, "playModes", "Mode", ui::fpMode_Realistic));
    click(*doc, doc->getElementById("WizNext"));
    click(*doc, optionOf(*doc, "Format", "Config", league::ac_MajorLeagueCompatible));
    click(*doc, doc->getElementById("WizNext"));
    {
        ScriptedUser least({{[](const dom::Document& d) { return has(d, "MinFPs"); },
                             [](const dom::Document& d) { post(d, "MinFPs"); }}});
        click(*doc, doc->getElementById("randomTeams"));
    }
    click(*doc, doc->getElementById("WizNext"));
    // The user's club: the first of the owners' list.
    click(*doc, doc->getElementsById("Owner").item(0));
    {
        const std::int32_t dh = bench::realDesignatedHitterChoice(o.year);
        ScriptedUser customize({{[](const dom::Document& d) { return has(d, "cmbNumPlayers"); },
                                 [&o, dh](const dom::Document& d) {
                                     if (!o.fictional) {
                                         check(d, "Option1_1");
                                         choose(d, "cmbRealYear", o.year);
                                     }
                                     choose(d, "cmbDH", dh);
                                     post(d, "Command1");
                                 }}});
        click(*doc, doc->getElementById("WizNext"));
    }
    for (const auto& shown : messages->shown()) std::cout << "the pages said: " << shown.prompt << "\n";
    const std::string file = page->builtFile();
    if (file.empty()) std::cerr << "classic_season_bench: the page's build failed: " << page->failure() << "\n";
    page->unload();
    ui::uiSession().showMain(nullptr);
    corvane::ui::framework().messageService = kept;
    G.unattendedAutoPlay = unattended;
    return file;
}

int run(const Options& o) {
    if (!bench::startHeadlessProgram(o.app, o.home, o.seed)) {
        std::cerr << "classic_season_bench: the program did not start\n";
        return 1;
    }
    if (!o.fictional && !bench::ensureHistoricalDatabase(o.databank)) {
        std::cout << "classic_season_bench: no historical data (no historical database in " << o.home
                  << " and no databank's CSV release in " << o.databank << "): nothing measured\n";
        return 0;
    }
    if (makeThroughPages(o).empty()) return 1;
    auto& db = *corvane::core::session().assocDb;
    const auto count = [&db](const char* sql) {
        auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
        return rs->IsEOF() ? 0L : static_cast<long>(rs->getValue(0).toLong());
    };
    std::cout << "made through the pages: " << count("SELECT COUNT(*) FROM Team") << " clubs, "
              << count("SELECT COUNT(*) FROM Team WHERE HumanOwned <> 0") << " the user's; "
              << count("SELECT COUNT(*) FROM Player WHERE SpareTextField1 <> ''") << " real players of " << o.year
              << " and " << count("SELECT COUNT(*) FROM Player WHERE SpareTextField1 = '' OR SpareTextField1 IS NULL")
              << " others\n";
    const bench::PoolDealResult dealt = bench::dealPoolToTeams();
    std::cout << "rosters: " << dealt.majorLeaguers << " major and " << dealt.minorLeaguers << " minor leaguers, "
              << dealt.leftFree << " left free; real players among the major leaguers: "
              << count("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID "
                       "WHERE PlayLevel = 2 AND SpareTextField1 <> ''")
              << "\n";
    const bench::SeasonTimes season = bench::playRegularSeason();
    std::cout << "games " << season.gamesPlayed << ", days " << season.days << "\n";
    std::cout << bench::seasonTables(db, o.databank + "/Teams.csv", o.databank, o.year).text;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "Usage: classic_season_bench --year Y --seed S --home DIR [--databank DIR] [--app DIR] "
                     "[--fictional]\n";
        return 2;
    }
    try {
        return run(o);
    } catch (const corvane::Error& e) {
        std::cerr << "classic_season_bench: " << e.description() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << "classic_season_bench: " << e.what() << "\n";
    }
    return 1;
}
