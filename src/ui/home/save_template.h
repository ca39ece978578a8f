// Saving the open association as a template: a whole copy of its file,
// taken while it is closed, marked and described in its MiscData rows, in
// the home folder's template folder under the association's file name.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

inline constexpr const char* kSaveTemplatePrompt =
    "Are you sure you want to save the current association's configuration as a template?  This will make it easy "
    "to quickly create associations in the future that match this association's configuration.";

// The folder user templates are saved in (created when missing).
std::filesystem::path userTemplateFolder();

// The default description: leagues, divisions, teams and the players.
std::string defaultTemplateDescription();

// The copy of the closed association file to the template's place; a
// test may put a failing one in. Empty: the file system's copy.
std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>& templateCopyHook();

// The description dialog: starts with the default text; OK keeps the edited
// text without leading and trailing blanks, any other close the default.
class frmTemplateDesc : public CHtmlDialog {
public:
    std::string Description;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 2700; }
    std::int32_t InitialWidth() override { return 7500; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;
};

// True when saved or declined at the first question; false when the user
// declined to replace an existing template or an error ended the save. The
// association is open again afterwards on every path.
bool saveAsTemplate();

}  // namespace corvane::ui
