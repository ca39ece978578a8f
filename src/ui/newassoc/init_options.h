// The first dialog of a new association: the game style and the settings
// that go with it. It creates nothing; the main window reads its answers
// once it has closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/newassoc/dialog_base.h"

namespace corvane::ui {

inline constexpr const char* kInitOptionsCaption = "Initial Association Creation Options";
inline constexpr const char* kSelectTemplateMessage = "Please select an association template.";
inline constexpr const char* kStartYearMessage = "Please select a start year between 1871 and 2199.";
inline constexpr std::int32_t kFirstStartYear = 1871;
inline constexpr std::int32_t kLastStartYear = 2199;

// The options of the style group, by index.
enum InitAssnOption : std::int32_t { opt_Classic = 0, opt_QuickStart = 1, opt_RealPlayers = 2, opt_Sandbox = 3, opt_Template = 4 };

class frmInitAssnCreateOptions : public CNewAssnDialog {
public:
    bool Cancelled() const { return !ok_; }
    std::int32_t GameStyle() const { return gameStyle_; }
    std::int32_t HistoricalYear() const { return historicalYear_; }
    std::int32_t QuickStartConfiguration() const { return quickConfig_; }
    std::int32_t QuickMarketSize() const { return quickMarkets_; }
    std::int32_t StartYear() const { return startYear_; }
    const std::string& EngineFile() const { return engineFile_; }
    bool UseFinances() const { return useFinances_; }
    double MoneyScale() const { return moneyScale_; }
    std::int32_t RatingsScale() const { return ratingsScale_; }
    bool SandboxMode() const { return sandbox_; }
    bool Multiplayer() const { return multiplayer_; }
    const std::string& CommissionerPassword() const { return password_; }
    // "Quick Association n": the first n whose file the kva folder lacks.
    const std::string& QuickAssociationName() const { return quickName_; }
    // The association finished from a template; empty for the other styles.
    const std::string& TemplateAssociationFile() const { return templateFile_; }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 9870; }
    std::int32_t InitialWidth() override { return 11805; }

    // The money scale of a start year (per cent); 0 leaves it as it is.
    static int moneyScaleForYear(std::int32_t year);

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void fillTemplates();
    void chooseStyle(std::int32_t option);
    std::int32_t chosenOption() const;
    void startYearChanged();
    void clampStartYear();
    void clampMoneyScale();
    void showTemplateInfo();
    // The historical seasons into the list; false when there is no
    // historical database (the style is then off, and the databank's
    // folder can be converted from here).
    bool fillHistoricalYears();
    void convertDatabank();
    void historicalYearChosen();
    bool startFromTemplate(const std::string& path);
    void ok();
    void closing();

    bool ok_ = false;
    std::int32_t gameStyle_ = 0;
    std::int32_t historicalYear_ = 0;
    bool historicalReady_ = false;
    std::int32_t quickConfig_ = 1;
    std::int32_t quickMarkets_ = 1;
    std::int32_t startYear_ = 0;
    std::string engineFile_;
    bool useFinances_ = true;
    double moneyScale_ = 100;
    std::int32_t ratingsScale_ = 0;
    bool sandbox_ = false;
    bool multiplayer_ = false;
    std::string password_;
    std::string quickName_;
    std::string templateFile_;
    std::vector<std::string> templatePaths_;
};

}  // namespace corvane::ui
