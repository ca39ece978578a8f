// The season end's three pop-ups: the single-season records broken, the
// players who retired and the players elected to the Hall of Fame. Each
// waits, modal, until its OK element closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "season_end/season_end_services.h"
#include "ui/widgets/popup_view.h"

namespace corvane::ui {

// The list of the retired players as the dialog shows it.
std::string retirementsListHTML(const std::vector<std::int32_t>& players);
// The lines of the single-season records the season set or tied.
std::string brokenRecordsHTML(const std::vector<season::BrokenRecord>& records);
// The players elected in the year, or the notice that nobody was.
std::string hallOfFameListHTML(std::int32_t year);

class CSeasonEndDialog : public CHistoryPopup {
public:
    enum class Kind { BrokenRecords, Retirements, HallOfFame };
    // Modal: returns once OK closed it. The text is the records' lines.
    void show(Kind kind, std::string detail, std::vector<std::int32_t> players = {}, std::int32_t year = 0);

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override;
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;

private:
    void onEvent(dom::Event& e) override;

    Kind kind_ = Kind::BrokenRecords;
    std::string detail_;
    std::vector<std::int32_t> players_;
    std::int32_t year_ = 0;
};

// Makes these the dialogs the season end opens.
void registerSeasonEndDialogs();

}  // namespace corvane::ui
