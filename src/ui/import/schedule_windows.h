// The windows that replace an association's schedule from a file:
// "Import Retrosheet Schedule" and "Import an OOTP Schedule"; and the
// options dialog's export and import of schedule definition files.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"
#include "ui/framework/html_dialog.h"

namespace corvane::historical {

inline constexpr const char* kUnableToImportSchedule = "Unable to import schedule.";

class frmRetrosheet : public ui::CHtmlDialog {
public:
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3000; }
    std::int32_t InitialWidth() override { return 7800; }
    bool AllowESC() override { return true; }

    // Usable without the window. Empty when the file's visiting clubs and
    // leagues are as many as the association's, else what is wrong.
    static std::string teamCountsFault(const std::string& path);
    // Replaces the schedule; a failure is told ("Unable to import
    // schedule.") and leaves the old one. With busy the main window shows
    // the busy text and no closing message is given.
    static bool importSchedule(const std::string& path, bool busy);

    // "Click to Select and Import Retrosheet Schedule...": the file dialog,
    // then checkAndImport of the chosen file.
    void Command3_Click();
    void checkAndImport(const std::string& path);

protected:
    void load() override;
    void onEvent(dom::Event& e) override;
};

class frmImportOOTP : public ui::CHtmlDialog {
public:
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 6600; }
    std::int32_t InitialWidth() override { return 8400; }
    bool AllowESC() override { return true; }

    // "Open custom schedule file...": the file dialog, then chooseFile.
    void Command1_Click();
    // Checks the file and takes it, or returns to the no-file state.
    void chooseFile(const std::string& path);
    void importSchedule();
    void resetSelection();
    void updateStartDate();
    const std::string& chosenFile() const { return path_; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void fillDays();
    void enableChoice(bool on);
    std::int32_t year() const;

    std::string path_;
    corvane::core::Date start_;
};

// The association tab's "Export Schedule" (0) and "Import Schedule" (1).
void exportScheduleDefinitionFile();
void importScheduleDefinitionFile();
// The same with the file named (tests; the dialog's answer otherwise).
void exportScheduleDefinitionTo(const std::string& path);
void importScheduleDefinitionFrom(const std::string& path);

// The home page's offer of the year's real schedule at the start of a
// replay season: silently nothing when the file is missing or does not fit.
void offerRealSchedule();

// The options dialog's schedule commands, registered by their window ids.
void registerScheduleWindows();

}  // namespace corvane::historical
