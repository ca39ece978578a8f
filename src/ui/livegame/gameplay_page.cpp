#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/usage_hints_dialog.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/player_menu.h"

#include <exception>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "core/speech_news.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "ui/framework/click_routing.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/park_picture.h"
#include "records/pictures.h"
#include "season/league_calendar.h"
#include "orchestration/live_game.h"
#include "sim/results/auto_player.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/audio.h"
#include "ui/livegame/pbp_options.h"
#include "season_end/playoff_helper.h"
#include "ui/framework/page_state.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::sim::CTeamGameState;
using corvane::sim::gameOrders;
using corvane::sim::idxHome;
using corvane::sim::idxvis;
using corvane::sim::tyGameState;

namespace {

constexpr int kKeyEnter = 13;
constexpr int kScoreColumns = 10;
// The intro music and the jet's fly-by are this long.
constexpr std::int32_t kIntroMusicMs = 5500;
constexpr std::int32_t kFlyByMs = 3500;

bool soundsHeard() { return core::settings().userOptions.SoundFX && uiSession().clientShowing(); }
constexpr const char* kTemporaryLogos[] = {"\\html\\images\\_vislogo.gif", "\\html\\images\\_homelogo.gif"};

void removeHomeFile(const char* specPath) {
    try {
        const std::string path = core::homePath(specPath);
        if (os::exists(path)) os::deleteFile(path);
    } catch (...) {
        // A file that cannot be deleted stays.
    }
}

}  // namespace

CGamePlayHTMLHandler::CGamePlayHTMLHandler() {
    ui::pageState().keyboardPageActive = true;
    mlPitchDelay = pitchDelayMs();
}

CGamePlayHTMLHandler::~CGamePlayHTMLHandler() {
    auto& G = ui::pageState();
    G.keyboardPageActive = false;
    audio().StopAll();
    removeHomeFile("\\html\\images\\park.jpg");
    removeHomeFile("\\html\\images\\park_drawn.svg");
    for (std::int32_t pic : mExtractedPics) {
        removeHomeFile(("\\html\\images\\playerPic_" + std::to_string(pic) + ".jpg").c_str());
    }
    if (mbLogosWritten) {
        for (const char* file : kTemporaryLogos) removeHomeFile(file);
    }
    if (moTimer) moTimer->setInterval(0);
    if (moContinuousTimer) moContinuousTimer->setInterval(0);
}

std::string CGamePlayHTMLHandler::GetHTMLDocument() { return core::programPath("\\html\\gameplay.html"); }

void CGamePlayHTMLHandler::setArgs(const corvane::Variant& args) {
    const auto* values = args.isObject() ? dynamic_cast<const CPageArgs*>(args.object().get()) : nullptr;
    if (!values) {
        mlGameID = args.toLongOrZero();
        return;
    }
    if (!values->values.empty()) mlGameID = values->values[0].toLongOrZero();
    if (values->values.size() > 3) mbManageGame = values->values[3].toBool();
}

void CGamePlayHTMLHandler::QueryUnload(bool& bCancel) {
    if (!mbGameComplete) {
        ui::common().inform(kCompleteGameFirst, false);
        bCancel = true;
        return;
    }
    bCancel = false;
}

bool CGamePlayHTMLHandler::unload() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (moSim) {
        moSim->setEventReceiver(nullptr);
        moSim->releaseTeamStates();
    }
    moSim.reset();
    moDoc.reset();
    return true;
}

dom::NodePtr CGamePlayHTMLHandler::el(const char* id) const {
    return moDoc ? moDoc->getElementById(id) : nullptr;
}

void CGamePlayHTMLHandler::setDisplay(const char* id, const char* display) {
    if (auto e = el(id)) e->style().set("display", display);
}

void CGamePlayHTMLHandler::pumpMessages() { core::pumpMessages(); }

bool CGamePlayHTMLHandler::onlyMainWindowOpen() const { return uiSession().openWindowCount() == 0; }

void CGamePlayHTMLHandler::postContinue() {
    auto& G = ui::pageState();
    G.keyPressed = true;
    G.lastKeyCode = kKeyEnter;
}

void CGamePlayHTMLHandler::checkParkPhotoSize() {
    try {
        std::int32_t width = 0, height = 0;
        if (!records::loadJPG(core::homePath("\\html\\images\\park.jpg"), width, height)) {
            ui::msgBox(records::kJpgUnreadable, vbExclamation);
            return;
        }
        if (width != 1024 || height != 768) ui::common().inform(kParkPhotoSize, false);
    } catch (const std::exception&) {
    }
}

void CGamePlayHTMLHandler::withdrawContinue() { ui::pageState().keyPressed = false; }

// ---- Set-up ----

void CGamePlayHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    moTimer = std::make_unique<CTimer>([this] { moTimer_ThatTime(); });
    moContinuousTimer = std::make_unique<CTimer>([this] { moContinuousTimer_ThatTime(); });
    // Events of the page reach the handler from here on.
    moDoc = doc;
    listening_ = uiSession().listen(*doc, [this](dom::Event& e) { onEvent(e); });
    // The play buttons stay hidden until the first at bat; the park window shows only when it can be opened.
    setDisplay("Auto", "none");
    setDisplay("Options", "none");
    setDisplay("ParkWindow", "none");
    // The team windows and the direction of the play-by-play follow the user's options.
    applyTeamWindowsOption();
    applyTextDirectionLayout();
    unlockWindowUpdates(false);
    if (auto* pages = mainPages()) pages->DocVisible(true);

    // The park of the home team.
    auto games = core::openAssocRecordset("SELECT HomeTeamID, VisTeamID FROM Games WHERE GamesID = ?",
                                                dao::dbOpenSnapshot, 0, {corvane::Variant(mlGameID)});
    if (!games->IsEOF()) {
        mlHomeTeamID = (*games)["HomeTeamID"].value().toLongOrZero();
        mlVisTeamID = (*games)["VisTeamID"].value().toLongOrZero();
    }
    games->Close();
    auto team = core::openAssocRecordset("SELECT HomeStadium FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                               0, {corvane::Variant(mlHomeTeamID)});
    if (!team->IsEOF()) mlStadiumID = (*team)["HomeStadium"].value().toLongOrZero();
    team->Close();
    auto stadium = core::openAssocRecordset(
        "SELECT StadiumName, BackgroundOffset, Pic FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot, 0,
        {corvane::Variant(mlStadiumID)});
    if (!stadium->IsEOF()) {
        msStadiumName = (*stadium)["StadiumName"].value().toText();
        // A park without a photo is drawn from its own fence.
        const std::string photo = records::exportParkPicture(mlStadiumID);
        if (auto back = pageElement(moDoc, "StadiumBackDrop")) {
            back->setSrc(photo.empty() ? records::exportDrawnParkPicture(mlStadiumID) : "images/park.jpg");
            back->style().setPixel("top", (*stadium)["BackgroundOffset"].value().toLongOrZero());
        }
        if (!photo.empty()) checkParkPhotoSize();
    }
    stadium->Close();
    if (auto name = pageElement(moDoc, "StadiumName")) name->setInnerText(msStadiumName);
    positionFieldMarkers();

    // The game-cast layout, and the scoreboard at the place the main window keeps for it.
    applyGameCastLayout(*doc, true);
    if (corvane::ui::mainWindow()) {
        if (auto board = pageElement(moDoc, "picScoreBoard")) {
            const auto& place = corvane::ui::mainWindow()->scoreBoardPlace();
            board->style().setPixel("left", place.left / kTwipsPerPixel);
            board->style().setPixel("top", place.top / kTwipsPerPixel);
            board->style().setPixel("width", place.width / kTwipsPerPixel);
        }
    }
    // The park's origin, from which the ball's flight is drawn.
    auto origin = core::openAssocRecordset(
        "SELECT x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code = 'Origin'", dao::dbOpenSnapshot, 0,
        {corvane::Variant(mlStadiumID)});
    if (!origin->IsEOF()) {
        mlOriginX = (*origin)["x"].value().toLongOrZero();
        mlOriginY = (*origin)["y"].value().toLongOrZero();
    }
    origin->Close();

    // Keep the game's log when the options ask for every game's, or for the user's and this is one of his.
    const std::int32_t mode = core::settings().userOptions.save_all_logs;
    const std::int32_t user = core::getHumanTeamID();
    mbStoreLog = mode == corvane::sim::lm_SaveALL ||
                 (mode == corvane::sim::lm_SaveUser && (mlHomeTeamID == user || mlVisTeamID == user));
    if (mbStoreLog) moLogWriter = std::make_unique<corvane::sim::CFastSimHandler>();

    corvane::sim::clearGameOutcomes(mlGameID);
    moSim = std::make_unique<corvane::sim::CGameSimulator>();
    moSim->setEventReceiver(this);
    bool human = false;
    moWrites = std::make_unique<orchestration::CLiveGameWrites>();
    struct EndWrites {
        std::unique_ptr<orchestration::CLiveGameWrites>& writes;
        ~EndWrites() { writes.reset(); }
    } endWrites{moWrites};
    try {
        if (!moSim->Init(mlGameID, human, mbIsPostSeason, this, true)) {
            mbGameComplete = true;
            leaveForSchedule();
            return;
        }
        if (mbIsPostSeason) mlFirstPlayoffGameID = corvane::season::CPlayoffHelper().getFirstPlayoffGameID();
        playGame();
        if (corvane::core::quitAsked()) {
            // Broken off by a quit request: nothing of it is kept, and the
            // game is played again from its start.
            mbGameComplete = true;
            moWrites->abandon();
            return;
        }
        moWrites->begin();
        endOfGame();
        moWrites->commit();
    } catch (...) {
        // The page can be left after a failure; the game is played again later.
        mbGameComplete = true;
        moWrites->abandon();
        throw;
    }
    // Leave for the schedule page once the game is written.
    leaveForSchedule();
}

void CGamePlayHTMLHandler::leaveForSchedule() {
    // Until the schedule page is part of the program, the home page follows.
    const CPageHost* pages = mainPages();
    const bool schedule = !pages || pages->hasPage(kPageSchedule);
    mainHost().SetActiveHandlerByIndex(schedule ? kPageSchedule : kPageMainMenu, {});
}

void CGamePlayHTMLHandler::resetScoreboard() {
    CTeamGameState* home = moSim->getTeamState(idxHome);
    CTeamGameState* vis = moSim->getTeamState(idxvis);
    if (auto name = pageElement(moDoc, "lblVisTeamName")) {
        name->setInnerText(vis ? vis->TeamName() : std::string());
        name->style().set("color", "yellow");
    }
    if (auto name = pageElement(moDoc, "lblHomeTeamName")) {
        name->setInnerText(home ? home->TeamName() : std::string());
        name->style().set("color", "white");
    }
    for (int i = 1; i <= kScoreColumns; ++i) {
        for (const char* row : {"lblHome", "lblVis"}) {
            if (auto cell = el((row + std::to_string(i)).c_str())) {
                cell->setInnerText("0");
                cell->style().set("visibility", "hidden");
            }
        }
    }
    for (const char* id : {"lblHomeR", "lblHomeH", "lblHomeE", "lblVisR", "lblVisH", "lblVisE"}) {
        if (auto cell = el(id)) cell->setInnerText("0");
    }
}

void CGamePlayHTMLHandler::refreshHitsAndErrors() {
    const auto write = [this](CTeamGameState* team, const char* hitsId, const char* errorsId) {
        if (!team) return;
        std::int32_t hits = 0;
        std::int32_t errors = 0;
        team->countAppearedTotals(hits, errors);
        if (auto cell = el(hitsId)) cell->setInnerText(std::to_string(hits));
        if (auto cell = el(errorsId)) cell->setInnerText(std::to_string(errors));
    };
    // The lblVis cells carry the home team's line.
    write(moSim->getTeamState(idxHome), "lblVisH", "lblVisE");
    write(moSim->getTeamState(idxvis), "lblHomeH", "lblHomeE");
}

// ---- The game loop ----

void CGamePlayHTMLHandler::playGame() {
    // A clean scoreboard before the first pitch.
    resetScoreboard();
    setDisplay("picScoreBoard", "block");
    ui::refreshBrowser(false);
    // The fielders, lineups and totals of the first at bat.
    positionFieldMarkers();
    showFielders();
    refreshLineups(false);
    refreshHitsAndErrors();
    refreshBenchSummary();
    pumpMessages();
    // The pre-game lineups; then the user takes over his team.
    updateLineup();
    // The waits are the music's and the fly-by's: none while nothing sounds.
    const bool sounding = soundsHeard();
    audio().playSound(kMusicIntro, 0);
    if (sounding) core::waitMilliseconds(kIntroMusicMs);
    if (isHomeOpener()) {
        audio().playJetFlyBy();
        if (sounding) core::waitMilliseconds(kFlyByMs);
        showFireworks(0);
    }
    startCrowdAmbience(true);

    bool over = false;
    // Between plays: a quit asked for breaks the game off (it is played again whole).
    while (!over && !corvane::core::quitAsked()) {
        if (mbAutoPlaying) {
            mlPitchDelay = 1;
            moTimer->setInterval(0);
            ui::showBusyMessage(true, kAutoPlayBusy, false, false);
            do {
                over = moSim->playNextAtBat();
                if (!mbAutoPlaying || corvane::core::quitAsked()) break;
                if (!over) {
                    showFielders();
                    refreshMatchup(true);
                    refreshHitsAndErrors();
                    refreshBenchSummary();
                }
            } while (!over);
            if (mbAutoPlaying) break;
            continue;
        }
        playRallySound();
        // Orders of the last at bat do not carry over.
        gameOrders().blank();
        // Offer the buttons again; the park window only when it can be opened.
        setDisplay("Auto", "");
        setDisplay("Options", "");
        if (windowRegistered(windows::kParkWindow)) setDisplay("ParkWindow", "");
        mbPlayWasHit = false;
        msPlayLocation.clear();
        positionFieldMarkers();
        showFielders();
        refreshLineups(false);
        refreshHitsAndErrors();
        refreshBenchSummary();
        waitForContinue(false);
        // Each at bat starts with an empty play-by-play pane.
        mlStatusCount = 0;
        if (auto history = pageElement(moDoc, "StatusMsgHistory")) history->setInnerHTML("");
        over = moSim->playNextAtBat();
    }
    refreshHitsAndErrors();
}

void CGamePlayHTMLHandler::endOfGame() {
    // Let the page's last messages run before the game is written.
    pumpMessages();
    // The log goes in with the game; a new writer for the next one.
    std::string logText;
    const bool keepLog = mbStoreLog && moLogWriter;
    if (keepLog) {
        logText = moLogWriter->getLogText();
        moLogWriter = std::make_unique<corvane::sim::CFastSimHandler>();
    }
    moWrites->writeGameEnd(mlGameID, mbIsPostSeason, keepLog ? &logText : nullptr);
    if (mbAutoPlaying) ui::hideBusyMessage(true);
    mbGameComplete = true;
}

// ---- Pacing ----

void CGamePlayHTMLHandler::waitForContinue(bool bTimedPause) {
    const bool continuous = core::settings().userOptions.continuousAuto && !mbManageGame;
    bool barShown = false;
    // The prompt between plays always offers the buttons: a plate appearance broken off by a steal or a wild
    // pitch, and the third out, end a play without the situation line that brings them back.
    if (!bTimedPause) showWindowsAfterPlay();
    auto key = el("keyMessage");
    // The prompt under the field says what ends the wait.
    if (key) {
        if (bTimedPause) {
            key->style().set("display", "none");
        } else if (continuous) {
            moContinuousTimer->setInterval(kContinuousNoticeMs);
            key->setInnerText(upperAscii(kContinuousNotice));
        } else if (mbManageGame) {
            showStrategyBar();
            key->style().set("color", "yellow");
            key->style().set("display", "");
            barShown = true;
        } else {
            key->setInnerHTML(kWatchPrompt);
            key->style().set("display", "");
        }
    }
    // A request posted before this point does not end the wait.
    pumpMessages();
    ui::pageState().keyPressed = false;
    // A timed pause, and the continuous auto play, end on their own when the timer fires.
    if (bTimedPause || continuous) moTimer->setInterval(mlPitchDelay);
    // Wait for Enter (or the timer, which posts one) unless the game plays itself.
    if (!mbAutoPlaying) {
        do {
            mbWaitingForKey = true;
            pumpMessages();
        } while (!mbAutoPlaying && !(ui::pageState().keyPressed && ui::pageState().lastKeyCode == kKeyEnter) && moDoc &&
                 !core::process().quitting);
    }
    mbWaitingForKey = false;
    // The strategy bar goes once the user has gone on with Enter.
    if (barShown && ui::pageState().lastKeyCode == kKeyEnter) hideWindowsForPlay();
    ui::pageState().lastKeyCode = 0;
    if (key) key->style().set("display", "none");
    moTimer->setInterval(0);
    pumpMessages();
    // A wait between at bats also takes the last play's ball and result off the field.
    if (!bTimedPause) {
        setDisplay("ball", "none");
        setDisplay("LineResult", "none");
    }
}

void CGamePlayHTMLHandler::moTimer_ThatTime() {
    postContinue();
    moContinuousTimer->setInterval(0);
}

void CGamePlayHTMLHandler::moContinuousTimer_ThatTime() {
    auto key = el("keyMessage");
    if (!key || lowerAscii(key->style().get("display")) != "none") return;
    key->style().set("display", "");
    key->style().set("color", "white");
}

void CGamePlayHTMLHandler::WaitForNextPitch(bool& bContinue) {
    if (mlPitchMode == 2) {
        bContinue = true;
        return;
    }
    waitForContinue(true);
}

// ---- The engine's other events ----

void CGamePlayHTMLHandler::updateMatchupData(bool& /*bPitchingChange*/, bool bPinchHitter) {
    if (mbAutoPlaying) return;
    showFielders();
    refreshLineups(bPinchHitter);
    refreshHitsAndErrors();
}

void CGamePlayHTMLHandler::pitchingChange() {
    bool change = true;
    updateMatchupData(change, false);
}

void CGamePlayHTMLHandler::GetTagupDecision(bool& bTagup, const std::string& sMsg) {
    CTeamGameState* batting = moSim ? moSim->getBattingTeam() : nullptr;
    if (mbAutoPlaying || !batting || batting->TeamID() != core::getHumanTeamID()) return;
    bTagup = ui::common().confirm(sMsg) == core::kConfirmYes;
}

void CGamePlayHTMLHandler::GetTagupThrowDecision(bool& bMakeThrow, const std::string& sMsg) {
    CTeamGameState* batting = moSim ? moSim->getBattingTeam() : nullptr;
    if (mbAutoPlaying || !batting || batting->TeamID() == core::getHumanTeamID()) return;
    bMakeThrow = ui::common().confirm(sMsg) == core::kConfirmYes;
}

void CGamePlayHTMLHandler::ParkInformationLoaded() {
    std::string matchup;
    const auto side = [&](std::int32_t teamID, const char* logoFile, const char* dataId, const char* logoId) {
        auto rs = core::openAssocRecordset("SELECT Wins, Losses, Logo FROM Team WHERE TeamID = ?",
                                                 dao::dbOpenSnapshot, 0, {corvane::Variant(teamID)});
        std::string record;
        std::string logoPath;
        if (!rs->IsEOF()) {
            record = "(" + std::to_string((*rs)["Wins"].value().toLongOrZero()) + "-" +
                     std::to_string((*rs)["Losses"].value().toLongOrZero()) + ")";
            const corvane::Variant logo = (*rs)["Logo"].value();
            if (!logo.isNull() && !logo.isEmpty() && !logo.toText().empty()) {
                logoPath = records::exportTeamLogo(teamID, logoFile, {});
            }
        }
        rs->Close();
        auto data = el(dataId);
        if (logoPath.empty()) {
            if (data) data->style().setPixel("left", 65);
        } else if (auto img = el(logoId)) {
            img->style().set("display", "");
            img->setSrc(std::string("images/") + logoFile);
        }
        const std::string name = records::team_getTeamNameByID(teamID);
        if (data) {
            data->setInnerHTML("<div class='lg-team-name'>" + records::escapeHtml(name) + "</div><div>" + record +
                               "</div>");
        }
        return records::escapeHtml(name) + " " + record;
    };
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    const CTeamGameState* vis = moSim->getTeamState(idxvis);
    const std::string visText = side(vis ? vis->TeamID() : mlVisTeamID, "_vislogo.gif", "VisTeamData", "LogoVis");
    const std::string homeText =
        side(home ? home->TeamID() : mlHomeTeamID, "_homelogo.gif", "HomeTeamData", "LogoHome");
    matchup = visText + " @ " + homeText;
    if (auto cap = pageElement(moDoc, "PBPCap")) {
        cap->setInnerHTML(records::escapeHtml(core::longDateText(season::getCurrentDate(true))) + " " +
                          matchup);
    }
    mbLogosWritten = true;
}

void registerLiveGamePage(CPageHost& host) {
    installAudio();
    host.registerPage(kPageLiveGame, [] { return std::make_shared<CGamePlayHTMLHandler>(); });
    registerWindow(windows::kUsageHints, showUsageHints);
}

}  // namespace corvane::ui
