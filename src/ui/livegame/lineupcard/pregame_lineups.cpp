#include "ui/livegame/lineupcard/pregame_lineups.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/base/string_builder.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/view_targets.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "sim/engine/engine.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/weather.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/lineupcard/lineup_card.h"

namespace corvane::ui {

using corvane::Variant;
using namespace corvane::sim;

namespace {

constexpr int kKeyEnter = 13;
constexpr std::int32_t kStateRegularSeason = 8;
constexpr std::int32_t kPageCapacity = 32766;

std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double number(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::string num(std::int32_t v) { return std::to_string(v); }

std::string teamHeading(std::int32_t teamID) {
    return "<SPAN style='font-family:arial;font-size:14pt;color:black'>" +
           records::escapeHtml(records::team_getTeamNameByID(teamID)) + "</SPAN><BR>";
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

CPreGameLineupsHTML::CPreGameLineupsHTML() { core::session().gbRestrictPlayerWindow = true; }

CPreGameLineupsHTML::~CPreGameLineupsHTML() {
    core::session().gbRestrictPlayerWindow = false;
    if (listening_) uiSession().stopListening(listening_);
}

void CPreGameLineupsHTML::init(CGameSimulator& oSim, bool bManageGame) {
    moSim = &oSim;
    mbManageGame = bManageGame;
    moWindow = std::make_shared<CGenericHTMLWindow>(uiSession());
    auto keep = moWindow;
    keep->init(*this);
}

std::string CPreGameLineupsHTML::DocName() { return core::process().programFolder + "/html/preGame.html"; }

void CPreGameLineupsHTML::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc = oDoc;
    listening_ = uiSession().listen(*moDoc, [this](dom::Event& e) {
        if (e.type == "click") {
            moDoc_onclick(e);
        } else if (e.type == "keypress" && e.keyCode == kKeyEnter) {
            if (moWindow) moWindow->closeWindow();
        }
    });
    buildPage();
}

void CPreGameLineupsHTML::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc.reset();
    moWindow.reset();
}

void CPreGameLineupsHTML::buildPage() {
    if (!moDoc || !moSim) return;
    const auto set = [&](const char* id, const std::string& html) {
        if (auto e = moDoc->getElementById(id)) e->setInnerHTML(html);
    };
    // The conditions.
    std::string weather;
    if (const auto& w = simModel().weatherGen) weather = w->WeatherText();
    replaceAll(weather, "<BR><BR>", "<BR>");
    const CBallPark* park = moSim->getBallPark();
    set("weather", "<SPAN style='color:black;font-family:arial;font-size:15pt'>Game time conditions at " +
                       records::escapeHtml(park ? park->StadiumName : std::string()) +
                       ":</SPAN><BR><SPAN style='position:relative;left:20px;color:blue;font-family:arial;"
                       "font-size:11pt'>" +
                       weather + "</SPAN>");

    auto& players = core::requirePersistentRecordset(core::kRsPlayer);
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    const CTeamGameState* vis = moSim->getTeamState(idxvis);
    if (!home || !vis) return;
    // The lineups, home and visiting row of each slot in turn.
    corvane::CString homeTable, visTable;
    homeTable.init(kPageCapacity);
    visTable.init(kPageCapacity);
    homeTable.append(teamHeading(home->TeamID()) + "<TABLE style='font-size:9pt'>");
    visTable.append(teamHeading(vis->TeamID()) + "<TABLE style='font-size:9pt'>");
    for (std::int32_t slot = 1; slot <= CTeamGameState::kLineupSlots; ++slot) {
        for (const auto& [team, table] : {std::pair{home, &homeTable}, std::pair{vis, &visTable}}) {
            const CPlayerState* p = team->LineupSlot(slot);
            if (!p) continue;
            players.Seek("=", {Variant(p->playerID())});
            if (players.NoMatch()) continue;
            const std::string name = records::buildLinkablePlayerName(
                p->playerID(), conditionColorStyle(p->playerID()) + ";font-size:8pt;font-family:arial", true, false,
                false, 0, false);
            table->append("<TR style='color:black'><TD>" + num(slot) + ".&nbsp;" +
                          records::getPositionAbbrev(p->getLong(psd_CurPosition), false, 0) +
                          "&nbsp;&nbsp;</TD><TD>" + name + "</TD><TD>" +
                          records::formatFixed(number(players.get("B_AVG")), 3, false) + "</TD><TD>" +
                          num(whole(players.get("B_HR"))) + "</TD><TD>" + num(whole(players.get("rbi"))) +
                          "</TD></TR>");
        }
    }
    // The post-season shows the regular season's totals.
    if (core::worldInfo().getLong(core::winState) > kStateRegularSeason)
        homeTable.append("<TR><TD colspan=5>*Regular Season Statistics</TD></TR>");
    // The button for the user's club.
    if (mbManageGame) {
        const bool homeIsUsers = corvane::sim::teamIsHumanOwned(home->TeamID()) || core::isCommissionerMode();
        if (auto b = moDoc->getElementById(homeIsUsers ? "ChangeLineupH" : "ChangeLineupV")) b->style().set("display", "");
    }
    homeTable.append("</TABLE>");
    visTable.append("</TABLE>");
    set("HomeLineup", homeTable.text());
    set("VisLineup", visTable.text());
    // The starting pitchers.
    for (const auto& [team, id] : {std::pair{home, "HomePitcher"}, std::pair{vis, "VisPitcher"}}) {
        const CPlayerState* pitcher = team->CurrentPitcher();
        std::string html = teamHeading(team->TeamID()) + "<TABLE style='font-size:9pt'>";
        if (pitcher) {
            players.Seek("=", {Variant(pitcher->playerID())});
            const bool found = !players.NoMatch();
            html += "<TR style='color:black'><TD>" +
                    records::buildLinkablePlayerName(pitcher->playerID(), "", true, false, false, 0, false) +
                    (pitcher->getLong(psd_Throws) == 1 ? " (L)" : " (R)") + "</TD><TD>" +
                    num(found ? whole(players.get("Wins")) : 0) + "-" + num(found ? whole(players.get("Losses")) : 0) +
                    "</TD><TD>" + records::formatFixed(found ? number(players.get("P_ERA")) : 0.0, 2) +
                    "</TD></TR>";
        }
        set(id, html + "</TABLE>");
    }
    // The clubs' records.
    for (const auto& [team, id] : {std::pair{home, "HomeTeamFacts"}, std::pair{vis, "VisTeamFacts"}}) {
        auto rs = core::openAssocRecordset("SELECT Wins, Losses FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                 dao::dbForwardOnly, {team->TeamID()});
        const std::string record =
            rs->IsEOF() ? "0-0" : num(whole(rs->get("Wins"))) + "-" + num(whole(rs->get("Losses")));
        set(id, "<SPAN style='font-family:arial;font-size:14pt;color:black'>" +
                    records::escapeHtml(records::team_getTeamNameByID(team->TeamID())) + " is " + record +
                    "</SPAN>");
    }
}

void CPreGameLineupsHTML::moDoc_onclick(dom::Event& e) {
    const dom::NodePtr el = e.srcElement;
    if (!el) return;
    // A linkable name opens the player's window.
    if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0 &&
        records::viewTargets().newPlayerDataWindow) {
        handlePlayerLinkClick(nullptr, true, true, el->attributeLong("PlayerID"));
        if (!moDoc) return;
    }
    const std::string id = el->id();
    if (id == "OKSelect") {
        if (moWindow) moWindow->closeWindow();
        return;
    }
    // The user changes his lineup on the lineup card; not in a multi-player association.
    if (id == "ChangeLineupH" || id == "ChangeLineupV") {
        if (core::worldInfo().getBool(core::winMultiPlayer)) return;
        {
            CLineupCardView card;
            card.init(*moSim, false, 0);
        }
        // The card's own flag went with it; the pop-up still restricts.
        core::session().gbRestrictPlayerWindow = true;
        if (!moDoc) return;
        showBusyMessageIn(*moDoc, "");
        buildPage();
        hideBusyMessageIn(moDoc.get());
    }
}

}  // namespace corvane::ui
