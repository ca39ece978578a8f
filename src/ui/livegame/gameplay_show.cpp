// The live page's show: the pitch, the ball in play with the bat's crack
// and the result label at the landing point, the crowd, and the fireworks.
// The server draws every random number and computes every path; the
// browser plays each animation from one command and reports it done or
// skipped, and the game waits for that report, its messages running.
#include <chrono>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/app_loop.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/audio.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/framework/page_state.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::sim::CTeamGameState;
using corvane::sim::gameOrders;
using corvane::sim::idxHome;
using corvane::sim::idxvis;
using corvane::sim::tyGameState;
using livegame::FlightPlan;
using livegame::Point;

namespace {

// How long past its planned end the game waits for a show's report.
constexpr std::int64_t kReportGraceMs = 3000;
constexpr std::int32_t kZBall = 10001;
constexpr std::int32_t kZShadow = 10000;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string stepsJson(const FlightPlan& plan) {
    std::string s = "[";
    bool first = true;
    for (const auto& st : plan.steps) {
        if (!first) s += ',';
        first = false;
        s += std::to_string(st.ball.x) + ',' + std::to_string(st.ball.y) + ',' + std::to_string(st.shadow.x) + ',' +
             std::to_string(st.shadow.y);
    }
    return s + "]";
}

}  // namespace

// ---- Running a command in the browser ----

void CGamePlayHTMLHandler::runShow(const std::string& opJson, std::int64_t plannedMs) {
    const std::int32_t number = ++mlShowNumber;
    auto& session = uiSession();
    // Headless there is nothing to watch: the game goes on at once.
    if (!moDoc || !session.clientShowing()) return;
    auto ball = el("AnimatedBall");
    const std::string nid = ball ? std::to_string(ball->nid()) : "0";
    session.command(*moDoc, "{" + opJson + ",\"seq\":" + std::to_string(number) + ",\"reportTo\":" + nid + "}");
    const std::int64_t deadline = nowMs() + plannedMs + kReportGraceMs;
    while (mlShowDone < number && !mbSkipFlight && moDoc && session.clientShowing() && nowMs() < deadline &&
           !core::process().quitting) {
        core::pumpMessages();
    }
}

void CGamePlayHTMLHandler::onShowReport(const dom::Event& e) {
    if (e.keyCode > mlShowDone) mlShowDone = e.keyCode;
}

// ---- The ball in play ----

void CGamePlayHTMLHandler::showPlayOnField() {
    const auto& options = core::settings().userOptions;
    if (options.animateball) animatePitch();
    // A pitch with no ball in play ends at the plate.
    if (msPlayLocation.empty()) return;
    // The park's points are keyed by a tidied location code.
    const livegame::LandingCode code = livegame::landingCode(msPlayLocation, mbPlayWasHit);
    msPlayLocation = code.code;
    // A park without a point for the code draws nothing more.
    auto spot = core::openAssocRecordset("SELECT x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code = ?",
                                               dao::dbOpenSnapshot, 0,
                                               {corvane::Variant(mlStadiumID), corvane::Variant(code.code)});
    if (spot->IsEOF()) {
        spot->Close();
        showWindowsAfterPlay();
        return;
    }
    Point landing{spot->getValue(0).toLongOrZero(), spot->getValue(1).toLongOrZero()};
    spot->Close();
    landing.x += livegame::landingScatter(code.code, moShowRandom);
    // A home run lands beyond its point, the farther the longer it went.
    if (mlPlayHitType == livegame::kHitHomeRun) landing.y -= livegame::homeRunDepth(mlPlayDistance, code.code, moShowRandom);
    if (!mbAutoPlaying) playBatCrack();
    if (options.animateball && !mbAutoPlaying) animateBallFlight(mlOriginX, mlOriginY, landing.x, landing.y);
    // A key pressed during the flight does not count for the next wait.
    auto& G = ui::pageState();
    G.keyPressed = false;
    G.lastKeyCode = 0;
    // The result box stands over the landing point, green for a hit, red for an out.
    if (!options.hideOnFieldMsg) {
        if (auto box = pageElement(moDoc, "LineResult")) {
            const int w = static_cast<int>(roundHalfEven(box->style().pos("width")));
            box->style().setPixel("left", landing.x - w / 2);
            box->style().setPixel("top", landing.y - 55);
            box->setInnerHTML("");
            box->style().set("border-style", "none");
            box->style().set("background-color", "transparent");
            box->style().set("display", "");
            const char* colour = mbPlayWasHit ? "green" : "red";
            box->style().set("color", colour);
            box->style().set("border-color", colour);
        }
    }
    if (code.offWall) statusMessage("<I>Off the wall!!</I>", 500);
    // The ball leaves the field before the next pitch.
    setDisplay("AnimatedBall", "none");
    setDisplay("AnimatedBallShadow", "none");
    // Let the page draw before the cheer.
    core::pumpMessages();
    // A home run for the home side: the crowd cheers and the fireworks go up.
    if (mlPlayHitType == livegame::kHitHomeRun && mbHomeBatting && !mbAutoPlaying) {
        audio().playSound(kEffectCheer, 0);
        showFireworks(0);
    }
}

void CGamePlayHTMLHandler::animatePitch() {
    if (mbAutoPlaying) return;
    // The path from the mound to the plate is built once a page.
    if (mPitchPath.empty()) {
        auto pitcher = el("Player_1");
        if (!pitcher) return;
        mPitchStart = {whole(pitcher->style().pos("left") + pitcher->offsetWidth() / 2.0),
                       whole(pitcher->style().pos("top") + 8)};
        mPitchPath = livegame::computeLinePath(mPitchStart.x, mPitchStart.y, mlOriginX, mlOriginY);
        if (mPitchPath.empty()) return;
    }
    const FlightPlan plan = livegame::planPitch(mPitchStart, {mlOriginX, mlOriginY});
    // The browser moves the ball and its shadow along the plan.
    runShow("\"op\":\"lg-pitch\",\"ball\":[" + std::to_string(mPitchStart.x) + "," + std::to_string(mPitchStart.y) +
                "],\"shadow\":[" + std::to_string(mlOriginX) + "," + std::to_string(mlOriginY + 2) +
                "],\"zBall\":" + std::to_string(kZBall) + ",\"zShadow\":" + std::to_string(kZShadow) +
                ",\"stepMs\":" + std::to_string(livegame::kPitchStepMs) + ",\"steps\":" + stepsJson(plan),
            plan.durationMs());
    mbSkipFlight = false;
    setDisplay("AnimatedBall", "none");
    setDisplay("AnimatedBallShadow", "none");
    setDisplay("BatterLabelBG", "none");
    setDisplay("BatterLabel", "none");
}

void CGamePlayHTMLHandler::animateBallFlight(std::int32_t startX, std::int32_t startY, std::int32_t endX,
                                             std::int32_t endY) {
    mbBallInFlight = true;
    const auto& o = gameOrders();
    livegame::BattedBall ball;
    ball.kind = msPlayKind.empty() ? 0 : upperAsciiChar(msPlayKind[0]);
    ball.hit = mbPlayWasHit;
    ball.hitType = mlPlayHitType;
    ball.bunt = o.BuntForHit || (o.SacBunt && !o.BuntNotDown);
    ball.fielder = livegame::fielderDigit(msPlayLocation);
    const FlightPlan plan = livegame::planBallFlight({startX, startY}, {endX, endY}, ball, moShowRandom);
    // The browser draws the flight; a plan without steps draws nothing.
    if (!plan.steps.empty()) {
        runShow("\"op\":\"lg-flight\",\"origin\":[" + std::to_string(mlOriginX) + "," + std::to_string(mlOriginY) +
                    "],\"zBall\":" + std::to_string(kZBall) + ",\"zShadow\":" + std::to_string(kZShadow) +
                    ",\"stepMs\":" + std::to_string(roundHalfEvenInt(plan.stepMs)) + ",\"steps\":" + stepsJson(plan),
                plan.durationMs());
    }
    mbBallInFlight = false;
    mbSkipFlight = false;
}

void CGamePlayHTMLHandler::playBatCrack() {
    livegame::BattedBall ball;
    ball.kind = msPlayKind.empty() ? 0 : upperAsciiChar(msPlayKind[0]);
    ball.hit = mbPlayWasHit;
    const std::int32_t rate = livegame::batCrackRate(ball, moShowRandom);
    if (rate != 0) audio().playSound(kEffectBatCrack, rate);
}

// ---- The fireworks ----

void CGamePlayHTMLHandler::showFireworks(std::int32_t durationMs) {
    // Nothing to show while the game plays itself.
    if (mbAutoPlaying) return;
    const livegame::FireworksPlan plan = livegame::planFireworks(durationMs, moShowRandom);
    std::string bursts = "[";
    for (std::size_t i = 0; i < plan.bursts.size(); ++i) {
        const auto& b = plan.bursts[i];
        if (i) bursts += ',';
        // The sound goes with the burst only when the audio service would play it.
        const bool sound = audio().effectAudible(b.sound);
        bursts += "{\"at\":" + std::to_string(b.atMs) + ",\"g\":" + std::to_string(b.strength) +
                  ",\"rgb\":[" + std::to_string(b.red) + "," + std::to_string(b.green) + "," +
                  std::to_string(b.blue) + "],\"s1\":" + std::to_string(b.size1) + ",\"s2\":" +
                  std::to_string(b.size2) + ",\"x\":" + std::to_string(b.at.x) + ",\"y\":" + std::to_string(b.at.y) +
                  ",\"slot\":" + std::to_string(sound ? b.sound - kEffectBase : 0) + "}";
    }
    bursts += "]";
    // The pause before, the launches and the fade are the browser's.
    runShow("\"op\":\"lg-fireworks\",\"pauseMs\":" + std::to_string(livegame::kFireworksPauseMs) +
                ",\"durationMs\":" + std::to_string(plan.durationMs) +
                ",\"fadeMs\":" + std::to_string(livegame::kFireworksFadeMs) + ",\"bursts\":" + bursts,
            livegame::kFireworksPauseMs + plan.durationMs + livegame::kFireworksFadeMs);
    mbSkipFlight = false;
}

// ---- The crowd ----

bool CGamePlayHTMLHandler::isHomeTeamPitching() const {
    if (!moSim) return false;
    tyGameState s;
    moSim->getGameState(s);
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    return s.oPitTeam && home && s.oPitTeam->TeamID() == home->TeamID();
}

void CGamePlayHTMLHandler::clapForOut() {
    if (!mbAutoPlaying && isHomeTeamPitching()) audio().playCrowdClap();
}

void CGamePlayHTMLHandler::clapForHit() {
    if (!mbAutoPlaying && !isHomeTeamPitching()) audio().playCrowdClap();
}

void CGamePlayHTMLHandler::crowdOhh() {
    if (!mbAutoPlaying) audio().playCrowdOhh();
}

bool CGamePlayHTMLHandler::playRallySound() {
    // The chant is the home crowd's: only while the home side bats, once the first half inning is over.
    if (mbAutoPlaying || isHomeTeamPitching() || mlInning == 0 || !moSim) return false;
    // The first chant comes 5 to 10 seconds into the game.
    if (mlRallyIntervalMs == 0) mlRallyIntervalMs = moShowRandom.randomInt(5000, 10000);
    // The margin as the chant counts it: a trailing home side counts its runners as runs already.
    tyGameState s;
    moSim->getGameState(s);
    std::int32_t runners = 0;
    for (int b = 1; b <= 3; ++b) runners += s.bases[static_cast<std::size_t>(b)] ? 1 : 0;
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    const CTeamGameState* vis = moSim->getTeamState(idxvis);
    const std::int32_t homeRuns = home ? home->Runs() : 0;
    const std::int32_t visRuns = vis ? vis->Runs() : 0;
    std::int32_t margin = std::abs(homeRuns - visRuns);
    // The home team bats here.
    if (homeRuns < visRuns) margin -= runners;
    const std::int32_t weight = livegame::rallyWeight(mlInning, margin, runners, moShowRandom);
    // A chant once the interval has passed, by the weight's chance, never the same one twice in a row.
    const std::int64_t now = nowMs();
    bool started = false;
    if (mlLastRallyTick != 0 && now - mlLastRallyTick >= mlRallyIntervalMs &&
        moShowRandom.randomInt(1, 1000) <= weight) {
        std::int32_t id = 0;
        do {
            id = 1010 + moShowRandom.randomInt(1, 5);
        } while (id == mlLastRallySound);
        mlLastRallySound = id;
        mlLastRallyTick = nowMs();
        mlRallyIntervalMs = moShowRandom.randomInt(5000, 15000);
        audio().playSound(id, 0);
        started = true;
    }
    // The interval runs from the first time here.
    if (mlLastRallyTick == 0) mlLastRallyTick = now;
    return started;
}

void CGamePlayHTMLHandler::playEndOfCountSounds(bool strikeThree) {
    if (mbAutoPlaying) return;
    audio().playSound(kEffectMitt, 0);
    // The umpire's call between two short pauses; a walk by the home pitcher may draw boos.
    core::waitMilliseconds(moShowRandom.randomInt(100, 300));
    if (strikeThree) audio().playStrike3();
    else audio().playBall4();
    core::waitMilliseconds(moShowRandom.randomInt(100, 500));
    if (!strikeThree && isHomeTeamPitching() && moShowRandom.randomInt(1, 100) <= 25) audio().playBoo();
    if (strikeThree) clapForOut();
}

void CGamePlayHTMLHandler::startCrowdAmbience(bool bCheer) {
    if (bCheer) audio().playCrowdCheer();
    audio().playCrowdLoop();
}

bool CGamePlayHTMLHandler::isHomeOpener() {
    auto game = core::openAssocRecordset("SELECT GameType, HomeTeamID FROM Games WHERE GamesID = ?",
                                               dao::dbOpenSnapshot, 0, {corvane::Variant(mlGameID)});
    if (game->IsEOF()) return false;
    const corvane::Variant type = game->getValue(0);
    const corvane::Variant homeTeam = game->getValue(1);
    game->Close();
    auto first = core::openAssocRecordset("SELECT MIN(GamesID) FROM Games WHERE HomeTeamID = ? AND GameType = ?",
                                                dao::dbOpenSnapshot, 0, {homeTeam, type});
    const bool opener = !first->IsEOF() && !first->getValue(0).isNull() && first->getValue(0).toLongOrZero() == mlGameID;
    first->Close();
    return opener;
}

}  // namespace corvane::ui
