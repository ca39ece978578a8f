// Finishes a new association from a template: the work copy the first
// options dialog made is named, given its human team and player pool
// choice, and copied to the association's own file.
#pragma once

#include <memory>
#include <string>

#include "platform/dao/dao.h"
#include "ui/newassoc/dialog_base.h"

namespace corvane::ui {

inline constexpr const char* kTemplateOptionsCaption = "Association Template Options";
inline constexpr const char* kNoTemplateInfo = "No additional information found for this association.";
inline constexpr const char* kAllComputerTeams = "Are you sure you want the computer to control all teams?";
inline constexpr const char* kTemplateNameRule =
    "An association name may hold only letters, digits, blanks and underscores (at most 50 characters).";

// The template work file the first options dialog copies a template to.
std::string templateWorkFile();

class frmUseTemplateOptions : public CNewAssnDialog {
public:
    ~frmUseTemplateOptions() override;

    bool Cancelled() const { return cancelled_; }
    // The file created; empty until Continue succeeds.
    const std::string& NewAssociationFile() const { return newFile_; }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7500; }
    std::int32_t InitialWidth() override { return 9300; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void proceed();
    void closeWork();

    dao::DatabasePtr work_;
    bool newPoolAllowed_ = true;
    bool cancelled_ = false;
    std::string newFile_;
};

}  // namespace corvane::ui
