// The ball-park editor "Modify Ball Park": one team's park, its name,
// altitude, roof, surface, the distance and wall height at its nine fence
// points and its photo, drawn live to scale (the fence points can be
// dragged); a pre-built park's dimensions, park definition files, and the
// GameCast layout of the park (gamecast_editor.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "records/park_files.h"
#include "ui/framework/html_dialog.h"
#include "ui/widgets/stadium_diagram.h"

namespace corvane::ui {

inline constexpr const char* kPhotoSizeFirst = "Park photos must be 1024x768 .jpg files.  This photo's dimensions are ";
inline constexpr const char* kPhotoSizeLast = ". Please resize the image to 1024x768 before attempting to import it.";
inline constexpr const char* kPhotoUnreadable =
    "Unable to determine image size.  Please make sure this is a 1024x768 .jpg file.";
// The park that is never changed in place: opening it edits a copy.
inline constexpr std::int32_t kCopyOnOpenStadium = 3;

inline constexpr const char* kParkExported = "Park Information Exported to file: ";
inline constexpr const char* kImportFailed = "Error importing Park: ";
// The park's limits; the altitude box takes more while typed.
using records::kHighestAltitude;
using records::kHighestDistance;
using records::kHighestHeight;
using records::kLowestDistance;
using records::kLowestHeight;
inline constexpr std::int32_t kHighestAltitudeTyped = 35000;

// The number a field's text begins with ("10.." is 10, "abc" 0).
double leadingNumber(const std::string& text);

class frmStadium : public CHtmlDialog {
public:
    // Fills the window from the park (a copy of park 3 is made and edited).
    void loadPark(std::int32_t teamID, std::int32_t stadiumID);
    // Something was changed (read by the opener after the window closed).
    bool parkChanged() const { return changed_; }
    std::int32_t stadiumID() const { return stadiumID_; }

    // Redraws the park from the field texts.
    void renderPark();
    // Writes the fields into the park's row.
    void saveParkFields();

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 10470; }
    std::int32_t InitialWidth() override { return 13710; }
    bool showX() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void fillFields();
    void loadPrebuiltPark(std::int32_t stadiumID);
    void assignPhoto();
    void showPhoto(const std::string& path);
    void enablePhotoViews();
    void selectView(int index);
    void domeClicked();
    void fieldLeft(const std::string& id);
    void done();
    void exportPark();
    void importPark();
    void configureGameCast();
    std::int32_t fieldNumber(const char* prefix, int index) const;
    static bool noPicture(const corvane::Variant& pic);
    void fillDimensions(dao::Recordset& rs, std::int32_t& roof, std::int32_t& surface);

    std::int32_t teamID_ = 0;
    std::int32_t stadiumID_ = 0;
    bool changed_ = false;
    bool loading_ = false;
    bool pendingLoad_ = false;
    std::string photoPath_;
    int photoDrawing_ = 0;
};

// The team page's command: the editor for the team's park; true when
// something was changed.
bool editTeamPark(std::int32_t teamID);

}  // namespace corvane::ui
