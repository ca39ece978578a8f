// The owners' windows of a multiplayer association: the trading block's
// comment, and the owner's contact details, to edit and to view.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

// What the owner wants for a player he puts on the block; closing the
// window by its close box (Esc) counts as OK.
class frmBlock : public CHtmlDialog {
public:
    static constexpr const char* kPresetComment = "Make me an offer!";

    void init(std::int32_t playerID) { playerID_ = playerID; }
    // Valid once the window has closed.
    const std::string& Comment() const { return comment_; }

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3900; }
    std::int32_t InitialWidth() override { return 7200; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    void closeDown() override;

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t playerID_ = 0;
    std::string comment_ = kPresetComment;
};

// The owner's name, e-mail, web site and other ways of contact, saved into
// the team's row on OK; Esc is Cancel.
class frmOwnerInfo : public CHtmlDialog {
public:
    void init(std::int32_t teamID) { teamID_ = teamID; }

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 4700; }
    std::int32_t InitialWidth() override { return 7600; }
    bool AllowESC() override { return true; }
    void closeDown() override;

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::string box(const char* id) const;
    bool save();

    std::int32_t teamID_ = 0;
};

// Another team's owner details; the e-mail address and the web site open in
// the user's own mail program and browser.
class frmViewContactInfo : public CHtmlDialog {
public:
    void init(std::int32_t teamID) { teamID_ = teamID; }

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 4300; }
    std::int32_t InitialWidth() override { return 6600; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    void closeDown() override;

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t teamID_ = 0;
    std::string email_;
    std::string webSite_;
};

// The address a web-site link opens: a plain web address as typed, anything
// else with the web prefix in front (so the desktop opens only web pages).
std::string webSiteAddress(const std::string& typed);

// The player window's trading-block commands: true when the block changed.
bool putOnTradingBlockWithConfirm(std::int32_t playerID);
bool takeOffTradingBlockWithConfirm(std::int32_t playerID);

}  // namespace corvane::ui
