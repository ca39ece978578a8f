// The live page as the engine's display host: what each callback writes
// into the play-by-play pane, the result box and the scoreboard, and which
// callbacks go on to the play-by-play log writer.
#include <algorithm>
#include <utility>

#include "core/shell_helpers.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/speech_news.h"
#include "platform/dao/dao.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/stat_lines.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/audio.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::sim::CTeamGameState;
using corvane::sim::gameOrders;
using corvane::sim::idxHome;
using corvane::sim::idxvis;

namespace {

constexpr std::int32_t kHitHomeRun = 5;
constexpr int kMaxHistoryLines = 7;
constexpr int kScoreColumns = 10;

bool containsNoCase(const std::string& text, std::string_view part) {
    return lowerAscii(text).find(lowerAscii(std::string(part))) != std::string::npos;
}

std::int32_t column(std::int32_t inning) { return std::clamp(inning, 1, kScoreColumns); }

// Every "Thrown Out" in any case becomes the bold words.
std::string boldThrownOut(const std::string& text) {
    static constexpr std::string_view kWords = "Thrown Out";
    std::string out;
    const std::string lower = lowerAscii(text);
    std::size_t from = 0;
    for (std::size_t at; (at = lower.find("thrown out", from)) != std::string::npos; from = at + kWords.size()) {
        out += text.substr(from, at - from);
        out += "<B>Thrown Out</B>";
    }
    return out + text.substr(from);
}

}  // namespace

// ---- The pane and the result box ----

void CGamePlayHTMLHandler::writePlayByPlay(const std::string& text, bool bWait) {
    // Nothing is written while the game plays itself or before the page is up.
    if (mbAutoPlaying || !moDoc) return;
    auto scratch = el("GetText");
    auto history = el("StatusMsgHistory");
    if (!scratch || !history) return;
    // The text may hold markup: the hidden scratch box turns it into plain text.
    scratch->setInnerHTML(text);
    const std::string plain = scratch->innerText();
    if (core::settings().userOptions.pbpDir != 0) {
        // Newest at the bottom: the oldest line falls off the top once the pane is full.
        ++mlStatusCount;
        std::string markup = history->innerHTML();
        if (mlStatusCount > kMaxHistoryLines) {
            const std::string lower = lowerAscii(markup);
            const std::size_t br = lower.find("<br>");
            markup = br == std::string::npos ? std::string() : markup.substr(br + 4);
        }
        // Only the newest line is bold.
        for (const std::string_view bold : {"font-weight: bold", "font-weight:bold"}) {
            for (std::size_t at; (at = lowerAscii(markup).find(bold)) != std::string::npos;) {
                markup.replace(at, bold.size(), "font-weight: normal");
            }
        }
        markup += (mlStatusCount > 1 ? "<BR>" : "") +
                  std::string("<SPAN style='font-size:9pt;color:white;font-weight:bold'>") +
                  records::escapeHtml(plain) + "</SPAN>";
        history->setInnerHTML(markup);
    } else {
        // Newest at the top: the line that stood there moves down into the history.
        ++mlStatusCount;
        auto first = el("StatusMsg1");
        if (!first) return;
        const std::string previous = "<SPAN style='font-family:arial;color:white;font-size:9pt'>" +
                                     records::escapeHtml(first->innerText()) + "</SPAN>";
        first->setInnerHTML(boldThrownOut(records::escapeHtml(plain)));
        if (mlStatusCount > 1) history->insertAdjacentHTML("afterbegin", previous + "<BR>");
    }
    // Wait for the user's click after each line, except while the game's end is being written:
    // those lines follow at once.
    if (bWait && onlyMainWindowOpen() && !(moWrites && moWrites->writing())) waitForContinue(true);
}

void CGamePlayHTMLHandler::showOnFieldResult(const std::string& text) {
    if (core::settings().userOptions.hideOnFieldMsg) return;
    auto box = el("LineResult");
    auto scratch = el("GetText");
    if (!box || !scratch) return;
    const std::string lower = lowerAscii(text);
    const bool situation = lower.find("outs") != std::string::npos || lower.find("bottom of") != std::string::npos ||
                           lower.find("top of") != std::string::npos;
    if (situation && lowerAscii(box->style().get("display")) != "none") return;
    scratch->setInnerHTML(text);
    box->style().set("border-style", "solid");
    box->style().set("background-color", "white");
    box->setInnerText(scratch->innerText());
}

void CGamePlayHTMLHandler::writePlayAndResult(const std::string& text, bool bWait) {
    showOnFieldResult(text);
    writePlayByPlay(text, bWait);
}

void CGamePlayHTMLHandler::showStrikeoutOrWalkMark(const std::string& text) {
    if (core::settings().userOptions.hideOnFieldMsg) return;
    auto box = el("LineResult");
    if (!box) return;
    const std::string color = containsNoCase(text, "struck") ? "red" : "green";
    auto spot = core::openAssocRecordset("SELECT x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code = '2'",
                                               dao::dbOpenSnapshot, 0, {corvane::Variant(mlStadiumID)});
    // A park without the catcher's spot keeps the box where it is.
    if (!spot->IsEOF()) {
        const int width = static_cast<int>(box->style().pos("width") + 0.5);
        box->style().setPixel("left", (*spot)["x"].value().toLongOrZero() - width / 2);
        box->style().setPixel("top", (*spot)["y"].value().toLongOrZero());
    }
    spot->Close();
    box->setInnerHTML(text);
    box->style().set("color", color);
    box->style().set("border-color", color);
    box->style().set("display", "");
}

void CGamePlayHTMLHandler::flushQueuedMessages() {
    const std::vector<std::string> queued = std::exchange(msQueuedMessages, {});
    for (const std::string& text : queued) detailMessage(text);
}

// ---- The callbacks ----

void CGamePlayHTMLHandler::OnDeck(const std::string& sPlayer, std::int32_t lPlayerID) {
    if (auto* w = log()) w->OnDeck(sPlayer, lPlayerID);
}

void CGamePlayHTMLHandler::newHalfInning(const std::string& sInningTrans, std::int32_t lInningValue) {
    // A game playing itself up to a chosen half inning hands back to the user when that half inning starts.
    if (mbAutoPlaying && mlAutoPlayInning != kAutoPlayToEnd) {
        const std::int32_t inning = (lInningValue + 1) / 2;
        const bool bottom = lInningValue % 2 == 0;
        if (inning == mlAutoPlayInning && bottom == mbAutoPlayBottom) {
            // The auto-play message would stand over the notice.
            ui::hideBusyMessage(true);
            ui::common().inform("Picking up the action in the " + std::string(bottom ? "bottom" : "top") +
                                            " of inning " + std::to_string(inning) + "...",
                                        false);
            resumeNormalPlay();
        }
    }
    mbHomeBatting = containsNoCase(sInningTrans, "bottom");
    // The buttons and windows hidden during the last play come back between half innings.
    showWindowsAfterPlay();
    if (auto* w = log()) w->newHalfInning(sInningTrans, lInningValue);
    writePlayAndResult("<SPAN style='font-size:150%'>" + sInningTrans + "</SPAN>", false);
    // The first half inning starts without waiting for a click.
    if (lInningValue != 1) waitForContinue(true);
}

void CGamePlayHTMLHandler::finalScore(const std::string& sMsg) {
    writePlayByPlay(sMsg, true);
    if (auto* w = log()) w->finalScore(sMsg);
}

void CGamePlayHTMLHandler::homeRun(const std::string& sWhere, std::int32_t lDistance) {
    if (isHomeTeamPitching()) crowdOhh();
    if (auto* w = log()) w->homeRun(sWhere, lDistance);
    writePlayAndResult("<SPAN style='font-weight:bold;color:green'>" + msBatterName + " Homered to " + sWhere +
                           "<BR> (Tale of the Tape: " + std::to_string(lDistance) + " feet.)</SPAN>",
                       true);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::baseHit(std::int32_t lHit, const std::string& sHitType, const std::string& sWhere,
                                   const std::string& sLocationCode, std::int32_t lWhere) {
    clapForHit();
    // Name where the ball went from its location code, falling back on the fielder's position.
    std::string place = sWhere;
    if (lHit > 0) {
        place = livegame::describeHitLocation(lHit, sLocationCode, mlPlayHitType);
        if (place.empty()) place = "to " + records::getPositionAbbrev(lWhere, false, 0);
    }
    if (auto* w = log()) w->baseHit(lHit, sHitType, place, sLocationCode, lWhere);
    if (!mbAutoPlaying) {
        writePlayAndResult("<SPAN style='color:green'>" + msBatterName + " " + sHitType + "d " + place + "</SPAN>",
                           true);
    }
    // Messages held back during the play (runners taking bases, say) follow the hit.
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::startGame(const std::string& sMsg) {
    if (auto* w = log()) w->startGame(sMsg);
}

void CGamePlayHTMLHandler::FlyOut(std::int32_t lWhere, std::int32_t lDistanceHit, const std::string& sDepth,
                                  const std::string& sLocationCode) {
    const bool foul = containsNoCase(sLocationCode, "F");
    clapForOut();
    if (!isHomeTeamPitching() && containsNoCase(sDepth, "deep")) crowdOhh();
    if (lWhere < 7) {
        const std::string verb = foul ? " fouled out to " : " popped out to ";
        const std::string pos = records::getPositionAbbrev(lWhere, false, 0);
        showOnFieldResult(msBatterName + verb + pos);
        writePlayByPlay("<SPAN class=o>" + msBatterName + verb + pos + "</SPAN>", true);
    } else {
        const std::string verb = foul ? " Fouled " : (lowerAscii(msPlayKind) == "l" ? " Lined " : " Flew ");
        std::string place = core::alignmentName(lWhere);
        if (sLocationCode.find("78") != std::string::npos) place = "Left Center";
        else if (sLocationCode.find("89") != std::string::npos) place = "Right Center";
        showOnFieldResult(msBatterName + verb + "out to " + sDepth + " " + place +
                          "<br><span style='font-weight:normal'>(Distance: " + std::to_string(lDistanceHit) + "')");
        writePlayByPlay("<SPAN class=o>" + msBatterName + verb + "out to " + sDepth + " " + place + "</SPAN>", true);
    }
    if (auto* w = log()) w->FlyOut(lWhere, lDistanceHit, sDepth, sLocationCode);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::LineOut(std::int32_t lPos, const std::string& sLocationCode) {
    clapForOut();
    writePlayAndResult(msBatterName + " Lined out to " + records::getPositionAbbrev(lPos, false, 0), true);
    if (auto* w = log()) w->LineOut(lPos, sLocationCode);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::moveRunner(const std::string& sMsg) {
    if (auto* w = log()) w->moveRunner(sMsg);
}

void CGamePlayHTMLHandler::groundOut(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                                     const std::string& sLocationCode) {
    clapForOut();
    writePlayAndResult(
        "<SPAN style='color:red'>" + msBatterName + " Grounded out.  Score it:  (" + sScoreIt + ")</SPAN>", true);
    if (auto* w = log()) w->groundOut(lAssistPos, lPOPos, sScoreIt, sLocationCode);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::groundIntoDP(std::int32_t lAssistPos, std::int32_t lPOPos, const std::string& sScoreIt,
                                        const std::string& sLocationCode) {
    clapForOut();
    writePlayAndResult(
        "<SPAN style='color:red'>" + msBatterName + " Grounded into a " + sScoreIt + " Double Play.</SPAN>", true);
    if (auto* w = log()) w->groundIntoDP(lAssistPos, lPOPos, sScoreIt, sLocationCode);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::Pitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
                                 std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch,
                                 std::int32_t lTotPitches, const std::string& sSeq) {
    if (!sPitch.empty()) {
        if (auto* w = log()) w->Pitch(sPitch, sAdditionalInfo, lBalls, lStrikes, bResPitch, lThisPitch, lTotPitches, sSeq);
    }
    // A pitch of a sequence that has not ended the count is only drawn on the field.
    if (!sSeq.empty() && lBalls != 4 && lStrikes != 3) {
        showPlayOnField();
        return;
    }
    // From here on the pitches need no click. Only the pitch that decides the at bat gets a count line,
    // showing the count before it; none while a runner is going.
    const bool countEnded = lStrikes == 3 || lBalls == 4;
    mlPitchMode = 2;
    if (!bResPitch) return;
    const std::int32_t balls = lBalls == 4 ? 3 : lBalls;
    const std::int32_t strikes = lStrikes == 3 ? 2 : lStrikes;
    const auto& orders = gameOrders();
    if (!orders.Steal2nd && !orders.Steal3rd && !orders.StealHome) {
        writePlayByPlay("The " + std::to_string(balls) + " - " + std::to_string(strikes) + " Pitch...",
                        msPlayLocation.empty());
    }
    if (!msPlayLocation.empty() || countEnded) {
        showPlayOnField();
        if (countEnded) playEndOfCountSounds(lStrikes == 3);
    }
}

void CGamePlayHTMLHandler::announceAB(const std::string& sPitcher, std::int32_t lPitcherID, const std::string& sBatter,
                                      std::int32_t lBatterID, bool bIncludeBatterSummary, bool bIncludePitcherSummary) {
    // Messages queued for the last at bat do not carry over to this one.
    msQueuedMessages.clear();
    if (auto* w = log()) {
        w->announceAB(sPitcher, lPitcherID, sBatter, lBatterID, bIncludeBatterSummary, bIncludePitcherSummary);
    }
    // The voice says the batter's name up to an apostrophe.
    if (!mbAutoPlaying) {
        std::string name = records::player_getPlayerNameByID(lBatterID);
        if (const std::size_t quote = name.find('\''); quote != std::string::npos) name.erase(quote);
        core::speak("At Bat!, " + name, false);
    }
    msBatterName = sBatter;
    msPitcherName = sPitcher;
    writePlayAndResult("<IMG src=\"images/smallball.svg\"><SPAN style='color:white'>" + sPitcher + " Pitches to " +
                           sBatter + " (" + records::buildBatterStatLine(lBatterID, 0, true, mbIsPostSeason) +
                           ")</SPAN>",
                       true);
    hideWindowsForPlay();
}

void CGamePlayHTMLHandler::detailMessage(const std::string& s) {
    writePlayByPlay(s, true);
    if (auto* w = log()) w->detailMessage(s);
}

void CGamePlayHTMLHandler::summaryMessage(const std::string& s) {
    writePlayByPlay(s, true);
    if (auto* w = log()) w->summaryMessage(s);
}

void CGamePlayHTMLHandler::statusMessage(const std::string& s, std::int32_t /*lDelay*/) {
    if (s.empty()) return;
    const bool repeat = lowerAscii(s) == lowerAscii(msLastStatusMessage);
    // A status repeated word for word goes to the log and the pane once.
    if (!repeat) {
        if (auto* w = log()) w->statusMessage(s, 500);
    }
    // Messages marked as hidden markup are for the log only.
    if (s.find("<!--") != std::string::npos) return;
    if (!repeat) writePlayByPlay(s, true);
    // A pitching change shows at once in the lineup windows.
    if (containsNoCase(s, "pitching change")) refreshLineups(false);
    msLastStatusMessage = s;
}

void CGamePlayHTMLHandler::changeSides() {
    if (auto* w = log()) w->changeSides();
}

void CGamePlayHTMLHandler::InningSummary(std::int32_t lInning, std::int32_t lRuns, std::int32_t lHits,
                                         std::int32_t lErrors, std::int32_t lLeftOn) {
    // The engine counts half innings from 1; the scoreboard wants the inning.
    const bool top = lInning % 2 == 1;
    const std::int32_t inning = top ? (lInning + 1) / 2 : lInning / 2;
    mlInning = inning;
    if (auto* w = log()) w->InningSummary(lInning, lRuns, lHits, lErrors, lLeftOn);
    // The result box of the last play is taken down.
    setDisplay("LineResult", "none");
    writePlayAndResult(livegame::inningSummaryLine(lRuns, lHits, lErrors, lLeftOn), true);
    // Write the half inning's runs in its cell; the name of the side that bats next turns yellow.
    const std::string cell = (top ? "lblHome" : "lblVis") + std::to_string(column(inning));
    setScoreCell(cell, lRuns);
    if (auto vis = pageElement(moDoc, "lblVisTeamName")) vis->style().set("color", top ? "white" : "yellow");
    if (auto home = pageElement(moDoc, "lblHomeTeamName")) home->style().set("color", top ? "yellow" : "white");
    // Clear the ball's flight line and the ball from the field.
    if (auto canvas = pageElement(moDoc, "linecanvas")) canvas->setInnerHTML("");
    setDisplay("ball", "none");
    // The next half inning starts from zero runs.
    mlHalfInningRuns = 0;
    ++mlHalfInningsDone;
    refreshHitsAndErrors();
}

void CGamePlayHTMLHandler::setScoreCell(const std::string& id, std::int32_t value) {
    if (auto cell = el(id.c_str())) {
        cell->setInnerText(std::to_string(value));
        cell->style().set("visibility", "visible");
    }
}

void CGamePlayHTMLHandler::UpdateBases() {
    showRunners();
    if (auto* w = log()) w->UpdateBases();
}

void CGamePlayHTMLHandler::updateScore(const std::string& sScoreTrans) {
    // A home run for the home side has its own cheer; other runs get this one.
    if (mbHomeBatting && !mbAutoPlaying && mlPlayHitType != kHitHomeRun) audio().playSound(kEffectCheer, 0);
    if (auto* w = log()) w->updateScore(sScoreTrans);
    writePlayAndResult(sScoreTrans, true);
    // Each side's total. The cells named lblHome are the board's top row, the visitors'.
    const CTeamGameState* home = moSim->getTeamState(idxHome);
    const CTeamGameState* vis = moSim->getTeamState(idxvis);
    if (auto cell = pageElement(moDoc, "lblHomeR")) cell->setInnerText(std::to_string(vis ? vis->Runs() : 0));
    if (auto cell = pageElement(moDoc, "lblVisR")) cell->setInnerText(std::to_string(home ? home->Runs() : 0));
    // The run also goes into the cell of the half inning being played.
    ++mlHalfInningRuns;
    const std::int32_t half = mlHalfInningsDone + 1;
    const bool top = half % 2 == 1;
    const std::int32_t inning = (half + 1) / 2;
    setScoreCell((top ? "lblHome" : "lblVis") + std::to_string(column(inning)), mlHalfInningRuns);
    refreshHitsAndErrors();
}

void CGamePlayHTMLHandler::pitcherGetsUpInPen(const std::string& sPither) {
    if (auto* w = log()) w->pitcherGetsUpInPen(sPither);
}

void CGamePlayHTMLHandler::pinchHitter(const std::string& sOldBatter, const std::string& sNewBatter) {
    writePlayAndResult("<I>Pinch hitting for " + sOldBatter + ": " + sNewBatter + "</I>", true);
    if (!mbAutoPlaying) {
        bool change = false;
        updateMatchupData(change, true);
    }
    if (auto* w = log()) w->pinchHitter(sOldBatter, sNewBatter);
}

void CGamePlayHTMLHandler::playerScores(const std::string& sPlayer) {
    writePlayByPlay(sPlayer, true);
    if (auto* w = log()) w->playerScores(sPlayer);
}

void CGamePlayHTMLHandler::PitchByPitchDetailHTML(const std::string& sHTML) {
    if (auto* w = log()) w->PitchByPitchDetailHTML(sHTML);
}

void CGamePlayHTMLHandler::TodaysStats(const std::string& s) {
    writePlayByPlay(s, true);
    if (auto* w = log()) w->TodaysStats(s);
}

void CGamePlayHTMLHandler::EndGame() {
    core::worldInfo().checkSeasonComplete(mlGameID);
    if (auto* w = log()) w->EndGame();
}

void CGamePlayHTMLHandler::updateGameSituation(const std::string& s, bool bSkipLog, bool bEndOfPlay) {
    // The result box of the last play is taken down.
    setDisplay("LineResult", "none");
    // The situation after the third out is not shown.
    if (lowerAscii(s).find("3  outs") != std::string::npos) return;
    if (!bSkipLog) {
        if (auto* w = log()) w->updateGameSituation(s, false, false);
    }
    showRunners();
    if (auto e = pageElement(moDoc, "UpdatedMsg")) e->setInnerText(s);
    if (auto e = pageElement(moDoc, "Situation")) e->setInnerText(s);
    writePlayAndResult(s, true);
    // The windows hidden during the play come back once it has ended.
    if (bEndOfPlay) showWindowsAfterPlay();
}

void CGamePlayHTMLHandler::StrikeOut(const std::string& s) {
    showStrikeoutOrWalkMark(s);
    writePlayByPlay(s, true);
    if (auto* w = log()) w->StrikeOut(s);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::Walk(const std::string& s) {
    showStrikeoutOrWalkMark(s);
    writePlayByPlay(s, true);
    if (auto* w = log()) w->Walk(s);
    flushQueuedMessages();
}

void CGamePlayHTMLHandler::scoreSummary(const std::string& sHomeTeam, std::int32_t lHomeScore,
                                        const std::string& sVisTeam, std::int32_t lVisScore) {
    if (auto* w = log()) w->scoreSummary(sHomeTeam, lHomeScore, sVisTeam, lVisScore);
}

void CGamePlayHTMLHandler::updateLineup() {
    if (windowRegistered(windows::kPreGameLineups) && moSim) openWindow(windows::kPreGameLineups, *moSim, mbManageGame);
    if (mbManageGame) syncHumanManaged();
}

void CGamePlayHTMLHandler::setHitOrOutLocation(bool bHit, std::int32_t lHitType, const std::string& sLoc,
                                               const std::string& sResultCode, std::int32_t lDistance) {
    mbPlayWasHit = bHit;
    msPlayLocation = sLoc;
    mlPlayHitType = lHitType;
    mlPlayDistance = lDistance;
    msPlayKind = sResultCode.substr(0, 1);
}

void CGamePlayHTMLHandler::DefReplacement(const std::string& sNewPlayer, const std::string& sPos) {
    writePlayAndResult("<I>" + records::escapeHtml(sNewPlayer) +
                           " is entering the game as a defensive replacement at " + sPos + "</I>",
                       true);
    if (auto* w = log()) w->DefReplacement(sNewPlayer, sPos);
}

void CGamePlayHTMLHandler::RadarAndPitch(std::int32_t lRadar, const std::string& sPitch) {
    writePlayByPlay("Last pitch " + std::to_string(lRadar) + "mph (" + sPitch + ")", true);
}

void CGamePlayHTMLHandler::prePitchRadar(std::int32_t lRadar) { mlRadar = lRadar; }

void CGamePlayHTMLHandler::queMessage(const std::string& s, std::int32_t /*lQueCode*/) {
    msQueuedMessages.push_back(s);
}

void CGamePlayHTMLHandler::showLineResult(const corvane::sim::tyLineResult& line) {
    auto box = el("LineResult");
    if (!box) return;
    auto& style = box->style();
    const std::pair<const char*, const std::string*> styles[] = {{"border-color", &line.borderColor},
                                                                 {"color", &line.color},
                                                                 {"background-color", &line.backgroundColor},
                                                                 {"border-style", &line.borderStyle}};
    for (const auto& [name, value] : styles) {
        if (!value->empty()) style.set(name, *value);
    }
    if (line.hasText) box->setInnerText(line.text);
    style.set("display", "");
}

}  // namespace corvane::ui
