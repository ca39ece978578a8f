// "Import a Real Player": finds player-seasons of the historical database
// by season, real club, name and kind, lists them with their real lines,
// and makes the chosen ones players of the association, for one of its
// teams or for the free-agent pool.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/progress_info.h"
#include "ui/framework/html_dialog.h"

namespace dao {
class Database;
}

namespace corvane::historical {

inline constexpr int kRealPlayerColumns = 13;
enum RealPlayerColumn {
    colName = 1, colAge, colYear, colG, colPos, colAVG, colHR, colIP, colERA, colW, colL, colSV, colLahmanID
};

class frmImportRealPlayer : public ui::CHtmlDialog, public core::IProgessInfo {
public:
    frmImportRealPlayer();
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 10095; }
    std::int32_t InitialWidth() override { return 13395; }

    // True when a player was imported while the window was open.
    bool playersImported() const { return importedCount_ > 0; }

    // IProgessInfo: the wait panel's texts.
    void statusMessage(std::string& text) override;
    void Clear() override;

    // The search and its results (tests read them).
    bool checkFilters(bool showMessage);
    void rerunSearch();
    void cmdFind_Click();
    std::int32_t rowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    const std::string& cell(std::int32_t row, int column) const;
    // Selects a row as a click does (ctrl adds it to the selection).
    void selectRow(std::int32_t row, bool ctrl);
    void headerClick(int column);

    void cmdImport_Click();
    void cmdImportAll_Click();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    struct Row {
        std::string cells[kRealPlayerColumns + 1];
    };
    enum class SortKind { Numeric, Text, TextNoCase };
    enum class SortOrder { None, Ascending, Descending };

    void fillHistoricalTeams();
    void fillYears();
    void fillPlayerTypes();
    void fillTargetTeams();
    void updateRenameOption();
    void hideAssignControls();
    void cboYear_Click();
    void cboTeam_Click();
    void cboCorvaneTeam_Click();
    void runPass(bool pitchers, std::set<std::string>& keys);
    void drawGrid();
    void showWaitPicture(const std::string& text);
    void setWaitText(const std::string& text);
    void hideWaitPicture();
    void disableCommands();
    void resetSearch();
    bool onlyYearChosen();
    void importRows(bool importAll, std::int32_t target);
    void importWholeSeason(std::int32_t season);
    void renameTeam(std::int32_t teamID);
    std::string text(const char* id) const;

    std::shared_ptr<dao::Database> hist_;
    bool isLoading_ = false;
    std::vector<std::pair<std::int32_t, std::string>> historicalTeams_;
    std::string selectedPlayerID_;
    std::int32_t selectedYear_ = 0;
    bool lastNameEdited_ = false, firstNameEdited_ = false;
    std::int32_t importedCount_ = 0;
    std::vector<std::int32_t> importedIDs_;
    std::vector<Row> rows_;
    std::set<std::int32_t> selected_;
    SortOrder order_[kRealPlayerColumns + 1] = {};
};

// Opens the window modally; true when it imported a player.
bool showImportRealPlayer();

}  // namespace corvane::historical
