// The online league's dialogs: the login ("Select Team") and the
// commissioner's FTP site settings.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::online {

class frmLogin : public ui::CHtmlDialog {
public:
    bool InitialLogin = false;
    bool cancel = false;
    std::int32_t SelectedTeamID = 0;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3000; }
    std::int32_t InitialWidth() override { return 6200; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;
};

class frmCommishInfo : public ui::CHtmlDialog {
public:
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7600; }
    std::int32_t InitialWidth() override { return 8400; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::string text(const char* id) const;
    void updateTestButton();
    void checkConnection();
    bool ok();
    bool isDirty() const;
    void unloadNote();

    std::string loaded_[5];
    bool loadedPassive_ = true;
};

// Sets a team's password (teamID) or the commissioner's (-1), written at
// once as a salted hash; a blank password is the empty text. Without
// writeToDB it only hands the typed password back (a league not yet made).
class frmPassword : public ui::CHtmlDialog {
public:
    void init(std::int32_t teamID, bool writeToDB = true) {
        teamID_ = teamID;
        writeToDB_ = writeToDB;
    }
    // The typed password, once the window has closed without writing.
    const std::string& NewPassword() const { return newPassword_; }

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 4800; }
    std::int32_t InitialWidth() override { return 6400; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    bool commissioner() const { return teamID_ == -1; }
    std::string box(const char* id) const;
    void ok();
    void reset();

    std::int32_t teamID_ = -1;
    bool writeToDB_ = true;
    std::string newPassword_;
    std::string stored_;
    bool changed_ = false;
};

}  // namespace corvane::online
