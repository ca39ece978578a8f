// One procedure per pop-up view or page that many places open: the caller
// passes an id; the view classes, page switching and the confirmations that
// guard some of them stay here. Each call makes a fresh view.
#pragma once

#include <cstdint>

namespace modGlobals {

// The schedule page of the main window; it runs unattended play.
inline constexpr int kPageSchedule = 6;

void showGameLog(std::int32_t gameID);
void showBoxScore(std::int32_t gameID);
// The association home page.
void showMainMenu();
// The view's answer: 1 or -1.
std::int32_t showDraftRosterView(std::int32_t teamID);
// The news-issue window on the newest issue.
void showNewsPage();
// Team 0: the team the logged-in user manages.
void showRatingsChangesReport(std::int32_t teamID);
// Team 0: the whole association.
void showAmateurDraftHistoryReport(std::int32_t teamID);

// Lets the life cycle show the newest issue (the news page hook); without
// the issue viewer (headless runs) no issue is shown. Called once by the
// program as the pages land.
void installViewOpeners();

// Starts unattended auto-play after the commissioner check and (unless
// noPrompt) the user's confirmation; true when it was started.
bool confirmUnattendedAutoPlay(bool noPrompt, bool showOptions);
// The almanac page of the team, else of the player, else the index (with
// the offer to generate the almanac when it does not exist).
void browseAlmanac(std::int32_t teamID, std::int32_t playerID);

}  // namespace modGlobals
