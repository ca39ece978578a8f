/*
 * Builds the play-by-play of one game as a single HTML string. Callbacks turn their arguments into
 * markup and hand it to appendLine, which adds to moText; the constructor opens the enclosing DIV
 * and EndGame closes it. announceAB has to come before an out is reported, since it stores the
 * batter's name that the ground, line and fly out texts begin with. Remarks given to queMessage
 * wait in masQueued until a result is written and then follow it; the next announceAB drops what
 * is left.
 */
#include "sim/results/fast_sim_handler.h"

#include "core/shell_helpers.h"
#include "core/world_info.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/record_types.h"
#include "records/stat_lines.h"

namespace corvane::sim {

namespace {

// Preallocated so that appending a line does not copy the whole document.
constexpr std::size_t kInitialCapacity = 256000;
constexpr const char* kLineEnd = "<BR>";

std::string outLine(const std::string& text) { return "<SPAN class=o>" + text + "</SPAN>"; }

}  // namespace

// The postseason flag is read once here and kept for the batter summaries, so a handler made
// before the postseason begins does not switch over.
CFastSimHandler::CFastSimHandler() {
    moText.reserve(kInitialCapacity);
    mbAssnInPostSeason = core::isPostseason();
    appendLine("<DIV style='font-family:arial;font-size:9pt'>");
}

void CFastSimHandler::appendLine(const std::string& text) {
    moText += text;
    moText += kLineEnd;
}

// A remark carries its own break besides the one from appendLine, which leaves a blank line below
// it. The queue is emptied afterwards so that the next result does not repeat it.
void CFastSimHandler::flushQueuedMessages() {
    for (const std::string& remark : masQueued) {
        appendLine("<span style='color:black;font-weight:bold;'><I>" + remark + "</I></span><BR>");
    }
    masQueued.clear();
}

// The out callbacks receive no batter name, so msBatter, set here, is their only source; an out
// reported earlier would start with an empty name.
void CFastSimHandler::announceAB(const std::string& sPitcher, std::int32_t, const std::string& sBatter,
                                 std::int32_t lBatterID, bool bIncludeBatterSummary, bool) {
    // Remarks of the previous plate appearance that no result picked up.
    masQueued.clear();
    std::string line =
        "<IMG style='position:relative;top:2px' src=\"images\\smallball.gif\"><SPAN style='color:blue'>" + sPitcher +
        " Pitches to " + sBatter;
    // The stat line is built only on request, so an announcement without it looks up nothing about
    // the batter.
    if (bIncludeBatterSummary) {
        line += " (" + records::buildBatterStatLine(lBatterID, 0, true, mbAssnInPostSeason) + ")";
    }
    appendLine(line + "</SPAN>");
    msBatter = sBatter;
}

void CFastSimHandler::Pitch(const std::string&, const std::string& sAdditionalInfo, std::int32_t, std::int32_t,
                            bool, std::int32_t lThisPitch, std::int32_t lTotPitches, const std::string&) {
    appendLine("&nbsp;&nbsp;&nbsp;&nbsp;<B>Pitch " + std::to_string(lThisPitch) + ":&nbsp;(" +
               std::to_string(lTotPitches) + ")</B>&nbsp;" + sAdditionalInfo);
}

void CFastSimHandler::baseHit(std::int32_t, const std::string& sHitType, const std::string& sWhere,
                              const std::string&, std::int32_t) {
    appendLine("<SPAN style='color:green'>" + sHitType + " " + sWhere + "</SPAN>");
    flushQueuedMessages();
}

void CFastSimHandler::homeRun(const std::string& sWhere, std::int32_t lDistance) {
    appendLine("<SPAN style='font-weight:bold;color:green'>HOME RUN to " + sWhere +
               " (Tale of the Tape: " + std::to_string(lDistance) + " feet.)</SPAN>");
    flushQueuedMessages();
}

void CFastSimHandler::Walk(const std::string& s) {
    appendLine("<SPAN style='color:green'>" + s + "</SPAN>");
    flushQueuedMessages();
}

void CFastSimHandler::StrikeOut(const std::string& s) {
    appendLine(outLine(s));
    flushQueuedMessages();
}

void CFastSimHandler::groundOut(std::int32_t, std::int32_t, const std::string& sScoreIt, const std::string&) {
    appendLine(outLine(msBatter + " Grounded out.  Score it:  (" + sScoreIt + ")"));
    flushQueuedMessages();
}

void CFastSimHandler::groundIntoDP(std::int32_t, std::int32_t, const std::string& sScoreIt, const std::string&) {
    appendLine(outLine(msBatter + " Grounded into a " + sScoreIt + " double play."));
    flushQueuedMessages();
}

void CFastSimHandler::LineOut(std::int32_t lPos, const std::string&) {
    appendLine(outLine(msBatter + " lined out to " + records::getPositionAbbrev(lPos, false, 0)));
    flushQueuedMessages();
}

// A positive distance makes it a fly out whatever the position: 9 at 310 gives depth, field and
// distance. Without one the position decides: from posLF up it is a fly out, as with 8 for center,
// and below that a pop out, as with 4, shown as 2B.
void CFastSimHandler::FlyOut(std::int32_t lWhere, std::int32_t lDistanceHit, const std::string& sDepth,
                             const std::string&) {
    if (lDistanceHit > 0) {
        appendLine(outLine(msBatter + " Flew out to " + sDepth + " " + core::alignmentName(lWhere) +
                           " (Distance: " + std::to_string(lDistanceHit) + ")"));
    } else if (lWhere >= records::posLF) {
        appendLine(outLine(msBatter + " Flew out to " + sDepth + " " + core::alignmentName(lWhere)));
    } else {
        appendLine(outLine(msBatter + " popped out to " + records::getPositionAbbrev(lWhere, false, 0)));
    }
    flushQueuedMessages();
}

void CFastSimHandler::newHalfInning(const std::string& sInningTrans, std::int32_t lInningValue) {
    // Half-innings count from 1, so integer division pairs them: 17 gives 18 / 2 = 9 and 18 gives
    // 19 / 2 = 9, both the ninth.
    const std::int32_t inning = (lInningValue + 1) / 2;
    // The half comes from the text, not from the number, and the search is case-sensitive: a text
    // without "Top" gets the bottom ID. The result is an anchor such as inning_9_top.
    const char* half = sInningTrans.find("Top") != std::string::npos ? "_top" : "_bottom";
    appendLine("<SPAN ID=inning_" + std::to_string(inning) + half + " style='font-size:150%;font-weight:bold'>" +
               sInningTrans + "</SPAN>");
}

void CFastSimHandler::InningSummary(std::int32_t, std::int32_t lRuns, std::int32_t lHits, std::int32_t lErrors,
                                    std::int32_t lLeftOn) {
    appendLine("<HR>");
    appendLine("Inning Summary ");
    appendLine(std::to_string(lRuns) + " Runs, " + std::to_string(lHits) + " Hits, " + std::to_string(lErrors) +
               " Errors, and  " + std::to_string(lLeftOn) + " Left on.");
}

void CFastSimHandler::scoreSummary(const std::string& sHomeTeam, std::int32_t lHomeScore,
                                   const std::string& sVisTeam, std::int32_t lVisScore) {
    // Names are escaped so that ampersands and angle brackets in them show as text.
    const auto side = [](const std::string& team, std::int32_t score) {
        return records::escapeHtml(team) + " " + std::to_string(score);
    };
    // Strictly greater, so the leader comes first and a tie, such as 2 to 2, lists the visitors
    // first.
    const bool homeLeads = lHomeScore > lVisScore;
    const std::string first = homeLeads ? side(sHomeTeam, lHomeScore) : side(sVisTeam, lVisScore);
    const std::string second = homeLeads ? side(sVisTeam, lVisScore) : side(sHomeTeam, lHomeScore);
    appendLine("<B>The Score:</B> " + first + "&nbsp;&nbsp;&nbsp;" + second + "<BR>");
}

void CFastSimHandler::updateScore(const std::string& sScoreTrans) {
    appendLine("<SPAN style='color:purple'>" + sScoreTrans + "</SPAN>");
}

void CFastSimHandler::updateGameSituation(const std::string& s, bool, bool) {
    appendLine("<SPAN style='text-decoration:underline;color:black'>" + s + "</SPAN>");
}

void CFastSimHandler::TodaysStats(const std::string& s) {
    appendLine("<SPAN style='color:purple'>&nbsp;&nbsp;&nbsp;" + s + "</SPAN>");
}

void CFastSimHandler::statusMessage(const std::string& s, std::int32_t) { appendLine("<I>" + s + "</I>"); }

// An empty detail would leave a bare line break, so it is skipped.
void CFastSimHandler::detailMessage(const std::string& s) {
    if (!s.empty()) appendLine(s);
}

void CFastSimHandler::pinchHitter(const std::string& sOldBatter, const std::string& sNewBatter) {
    appendLine("<I>Pinch hitting for " + sOldBatter + ": " + sNewBatter + "</I>");
}

void CFastSimHandler::DefReplacement(const std::string& sNewPlayer, const std::string& sPos) {
    appendLine("<I>" + records::escapeHtml(sNewPlayer) + " is entering the game as a defensive replacement ar " + sPos +
               "</I>");
}

void CFastSimHandler::RadarAndPitch(std::int32_t lRadar, const std::string& sPitch) {
    appendLine("Last pitch " + std::to_string(lRadar) + "mph (" + sPitch + ")");
}

void CFastSimHandler::finalScore(const std::string& sMsg) { appendLine(sMsg); }

// Closes the DIV from the constructor; text taken from getLogText before this call still has it
// open.
void CFastSimHandler::EndGame() { appendLine("</DIV>"); }

// Inning, score and status lines do not flush the queue, so a remark can wait past them.
void CFastSimHandler::queMessage(const std::string& s, std::int32_t) { masQueued.push_back(s); }

}  // namespace corvane::sim
