// Windows, pages and services of later subsystems that the click routing
// and the view openers of the pages (ui/framework) and the condition texts
// call. Each is an abstract class
// (or a function) held in one program-wide table (the main window's page
// switching is its IHost, ui/framework/main_window.h); the subsystem that owns it
// sets its entry when it lands. An opener whose entry is empty raises an
// error; the effects that the program may skip (sound, dimming, hover
// underlines) are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/date.h"

namespace corvane::core {
class CWorldInfo;
}

namespace corvane::records {

// An element of a page as the text builders and the click routing use it.
class IPageElement {
public:
    virtual ~IPageElement() = default;
    // The attribute's text, its name matched ignoring case; nothing when absent.
    virtual std::optional<std::string> getAttribute(std::string_view name) const = 0;
    // One declaration of the element's style ("fontWeight", "bold").
    virtual void setStyle(std::string_view property, std::string_view value) = 0;
    virtual std::string innerHTML() const = 0;
    virtual void setInnerHTML(std::string_view html) = 0;
    virtual void setInnerText(std::string_view text) = 0;
};

// A table row of a page.
class IPageTableRow : public IPageElement {
public:
    // Appends a cell to the row and returns it.
    virtual std::shared_ptr<IPageElement> insertCell() = 0;
};

// The cues the windows play (the audio object's ids): the message window's
// chime, the page switch's crack of the bat, the player window's beep, and
// the title theme.
inline constexpr std::int32_t kSoundMessage = 1002;
inline constexpr std::int32_t kSoundPageSwitch = 1003;
inline constexpr std::int32_t kSoundPlayerWindow = 1004;
inline constexpr std::int32_t kMusicTitleTheme = 4;

// The sound and music object.
class IAudio {
public:
    virtual ~IAudio() = default;
    // Ids above 1000 play the sound-bank effect id - 1000; errors are ignored.
    virtual void playSound(std::int32_t soundID, std::int32_t frequency) = 0;
};

// The injury state of one player as the injury catalogue loads it.
class IInjuryInfo {
public:
    virtual ~IInjuryInfo() = default;
    // Also moves the persistent Player recordset to the player; an unknown
    // id raises the no-current-record error.
    virtual void initWithPlayer(std::int32_t playerID) = 0;
    virtual std::int32_t getSeverity() const = 0;
    virtual bool canPlayInjured() const = 0;
    // "<severity word> <description> injury."
    virtual std::string InjuryText() const = 0;
    // The time span of the severity in days, in words.
    virtual std::string recoveryTimeText() const = 0;
};

// The player data window.
class IPlayerDataWindow {
public:
    virtual ~IPlayerDataWindow() = default;
    virtual void showPlayer(std::int32_t playerID, std::int32_t& unused, std::int32_t navigationMode,
                            bool hideRosterCommands, bool hideTradeCommand, bool& reuseDocument) = 0;
    // Shows the window modally; returns when it closes.
    virtual void showModal() = 0;
    virtual bool RosterChanged() const = 0;
    virtual bool PlayerDataChanged() const = 0;
    virtual bool TradeActionTaken() const = 0;
};

// Pop-up views of the history, report and draft subsystems.
class IGameLogView {
public:
    virtual ~IGameLogView() = default;
    virtual void showGameLog(std::int32_t gameID) = 0;
};
class IBoxScoreView {
public:
    virtual ~IBoxScoreView() = default;
    virtual void showBoxScore(std::int32_t gameID, corvane::core::CWorldInfo* worldInfo, bool captureOnly) = 0;
};
class IDraftRosterView {
public:
    virtual ~IDraftRosterView() = default;
    // As the player links answer: -1 when a player window opened from the
    // list reported a change, else 1.
    virtual std::int32_t showRoster(std::int32_t teamID) = 0;
};
// The ratings changes report and the amateur draft history report.
class IReportView {
public:
    virtual ~IReportView() = default;
    virtual void showReport(std::int32_t teamID) = 0;
    virtual void releaseDocument() = 0;
};
// The news-issue window.
class INewsIssueView {
public:
    virtual ~INewsIssueView() = default;
    virtual void init(const corvane::core::Date& issueDate, bool useLatestDate, bool htmlOnly, bool hideButtons) = 0;
    // The body an off-screen init rendered.
    virtual const std::string& IssueHTML() const = 0;
};
// A modal window with nothing to set up (the unattended auto-play options).
class IModalWindow {
public:
    virtual ~IModalWindow() = default;
    virtual void showModal() = 0;
};
// The almanac browser window.
class IWebBrowserWindow {
public:
    virtual ~IWebBrowserWindow() = default;
    // Browser type 1 is the almanac browser.
    virtual void init(const std::string& initialFile, std::int32_t browserType, bool generateNow) = 0;
    virtual void showModal() = 0;
};

// What the open-file dialog is asked to show.
struct FileDialogRequest {
    std::string title;
    std::string filter;  // "JPG Graphic Files (*.JPG)|*.JPG"
    std::string defaultExt;
    std::string initialFolder;
    // A chosen file with another extension is refused ("This file is not a
    // valid type.") and gives "".
    bool checkExtension = false;
};

template <class T>
using Factory = std::function<std::shared_ptr<T>()>;

struct ViewTargets {
    std::shared_ptr<IAudio> audio;
    // The program-wide injury object.
    std::shared_ptr<IInjuryInfo> injury;
    // The publish date of the newest news issue (the zero date when none).
    std::function<corvane::core::Date()> latestIssueDate;
    // The real-player import window, modal (with its commissioner rule);
    // true when it imported a player. Empty: the pages offer no import.
    std::function<bool()> showImportRealPlayer;

    // The chosen file's path; "" when the user cancels.
    std::function<std::string(const FileDialogRequest&)> showOpenFileDialog;

    Factory<IPlayerDataWindow> newPlayerDataWindow;
    // The player window while it is shown.
    std::shared_ptr<IPlayerDataWindow> openPlayerWindow;

    Factory<IGameLogView> newGameLogView;
    Factory<IBoxScoreView> newBoxScoreView;
    Factory<IDraftRosterView> newDraftRosterView;
    Factory<INewsIssueView> newNewsIssueView;
    Factory<IReportView> newRatingsChangesReport;
    Factory<IReportView> newAmateurDraftHistoryReport;
    Factory<IReportView> newExpansionDraftReport;
    Factory<IModalWindow> newUnattendedOptionsWindow;
    Factory<IWebBrowserWindow> newWebBrowserWindow;
};

// Error number of an opener whose view is not there.
inline constexpr int kViewNotAvailable = 429;

}  // namespace corvane::records

namespace corvane::records {

// The program-wide table.
corvane::records::ViewTargets& viewTargets();
// Empties it (tests).
void resetViewTargets();

}  // namespace corvane::records
