// "Edit Region Information": where a club comes from and what it has to
// spend: its city and nickname (handed back to the opener, which stores
// them), its region's name, finances and climate, and the names of its
// three minor-league affiliates (written by `league/club_region.h`).
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmChangeCity : public CHtmlDialog {
public:
    // The club, then its nickname and city as the opener puts them in.
    void setTeamID(std::int32_t teamID) { teamID_ = teamID; }
    void setNickname(const std::string& name) { nicknameIn_ = name; }
    void setCityName(const std::string& name) { cityIn_ = name; }
    // The validated names; empty when the user cancelled.
    const std::string& Nickname() const { return nickname_; }
    const std::string& CityName() const { return city_; }

    std::string Caption() override { return "Edit Region Information"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7200; }
    std::int32_t InitialWidth() override { return 6885; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    void closeDown() override;
    bool OKToUnload() override;

    // OK: the checks, then the writes; false keeps the dialog open.
    bool ok();
    void cancel();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t boxFinances() const;
    std::string value(const char* id) const;

    std::int32_t teamID_ = 0;
    std::string nicknameIn_, cityIn_;
    std::string nickname_, city_;
    double payroll_ = 0;
    bool finances_ = false;
    bool simMinors_ = false;
    bool regionChanged_ = false;
    bool affiliatesChanged_ = false;
    bool done_ = false;
    std::string loaded_[7];
};

}  // namespace corvane::ui
