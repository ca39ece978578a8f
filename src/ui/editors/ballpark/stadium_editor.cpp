/*
 * Edits one team's park in a page whose fields are the working copy. Opening reads the park's row
 * into the fields, leaving a field applies its limits and redraws the fence, and the row is
 * written from the fields by Done, by an export and before the GameCast layout opens. A photo or
 * an imported park file is stored at once instead. The path of the exported photo is shared state:
 * while it is empty, the photo views are disabled and the park is saved as one drawn from its
 * fence. The opener must call loadPark before show, and it reads afterwards whether something was
 * changed.
 */
#include "ui/editors/ballpark/stadium_editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "records/park_edits.h"
#include "records/park_picture.h"
#include "records/pictures.h"
#include "ui/editors/ballpark/gamecast_editor.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/widgets/prebuilt_parks.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

constexpr std::int32_t kHomeX = 319;
constexpr std::int32_t kHomeY = 428;
constexpr double kScale = 0.78;
constexpr int kPhotoWidth = 1024;
constexpr int kPhotoHeight = 768;
constexpr std::int32_t kGrass = 1;
constexpr std::int32_t kTurf = 2;
constexpr std::int32_t kDome = 1;

// The order ties three numberings together: entry i names the row's columns, the page's fields
// ending in _i and the renderer's point i + 1. CF1 is entry 3, so CF1_Dist fills txtDist_3 and is
// drawn as point 4.
constexpr const char* kPrefixes[kFencePoints] = {"LF1", "LF2", "LF3", "CF1", "CF2", "CF3", "RF1", "RF2", "RF3"};

std::string fieldId(const char* prefix, int index) { return std::string(prefix) + "_" + std::to_string(index); }

std::string wholeText(double v) { return std::to_string(roundHalfEvenInt32(v)); }

// The folder of the program's mods that holds files of that kind, made
// when it is not there yet.
std::string modsFolder(const char* name) {
    const std::string folder = core::homePath(std::string("\\mods\\") + name);
    std::error_code ec;
    // The error code keeps a failure from throwing; the path is returned all the same and the
    // dialog opens with it.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// A file of that mods folder chosen in the open dialog; empty when cancelled.
std::string chooseModsFile(const char* folderName, const char* title, const char* filter, const char* ext) {
    CFileDialog files;
    files.DialogTitle = title;
    files.Filter = filter;
    files.DefaultExt = ext;
    return files.showOpen(commonDialog1(), modsFolder(folderName), true);
}

}  // namespace

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number: " 12.5 ft" gives 12.5 and ".5" gives 0.5. A sign is not accepted, so "-5" gives 0.
double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    const std::string number = text.substr(start, i - start);
    // std::stod throws on a text without a digit, so an empty one or a lone point is answered
    // here.
    if (number.empty() || number == ".") return 0;
    return std::stod(number);
}

std::string frmStadium::DocName() { return core::programPath("\\html\\des_stad.html"); }

// ---- Opening a park ----

void frmStadium::loadPark(std::int32_t teamID, std::int32_t stadiumID) {
    auto& G = core::session();
    // The engine builds the park anew from its row at its next game.
    teamID_ = teamID;
    stadiumID_ = stadiumID;
    if (G.assocCache) G.assocCache->removeByPrefix("parkCache_" + std::to_string(stadiumID), false);
    changed_ = false;
    // Park 3 is never changed here: the team gets a copy of it, with its
    // layout, so that the live game has its places.
    if (stadiumID == kCopyOnOpenStadium) {
        const std::int32_t id = records::copyParkForTeam(teamID, kCopyOnOpenStadium);
        // From here on every read and save uses the copy's number, so park 3's own row is left
        // alone.
        stadiumID_ = id;
    }
    if (doc_) fillFields();
}

// Needs the page and the park's row. A missing row throws before any field is touched, so the
// window never mixes two parks.
void frmStadium::fillFields() {
    auto rs = records::parksDatabase().OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot,
                                                     0, {stadiumID_});
    if (rs->IsEOF()) {
        rs->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record: there is no park " + std::to_string(stadiumID_) + ".");
    }
    // While this is set, domeClicked does not count a change of the dome box as the user's.
    loading_ = true;
    std::int32_t roof = 0, surface = 0;
    fillDimensions(*rs, roof, surface);
    // Asked while the recordset is still open, since the picture is a column of the same row.
    const bool hasPhoto = !noPicture(rs->get("Pic"));
    rs->Close();
    if (auto dome = pageElement(doc_, "Check1")) dome->setChecked(roof == kDome);
    enable("Option1_0", roof != kDome);
    // Selecting a surface is a change, also while loading.
    if (roof == kDome || surface != kGrass) {
        if (auto turf = pageElement(doc_, "Option1_1")) turf->setChecked(true);
        if (auto grass = pageElement(doc_, "Option1_0")) grass->setChecked(false);
        changed_ = true;
    } else {
        if (auto grass = pageElement(doc_, "Option1_0")) grass->setChecked(true);
        if (auto turf = pageElement(doc_, "Option1_1")) turf->setChecked(false);
    }
    // The park's photo, when it has one.
    photoPath_.clear();
    if (hasPhoto) {
        photoPath_ = records::exportParkPicture(stadiumID_);
        showPhoto(photoPath_);
    }
    loading_ = false;
    enablePhotoViews();
    renderPark();
}

// The name, altitude and the eighteen dimensions of a Stadium row into the
// fields; its roof and surface for the caller.
void frmStadium::fillDimensions(dao::Recordset& rs, std::int32_t& roof, std::int32_t& surface) {
    auto setValue = [&](const std::string& id, const Variant& v) {
        if (auto e = doc_->getElementById(id)) e->setValue(v.isNull() ? std::string() : v.toText());
    };
    setValue("txtPark", rs.get("StadiumName"));
    setValue("txtAlt", rs.get("Altitude"));
    for (int i = 0; i < kFencePoints; ++i) {
        setValue(fieldId("txtDist", i), rs.get(std::string(kPrefixes[i]) + "_Dist"));
        setValue(fieldId("txtHt", i), rs.get(std::string(kPrefixes[i]) + "_Ht"));
    }
    roof = rs.get("Roof").toLongOrZero();
    surface = rs.get("Surface").toLongOrZero();
}

// A stored picture can also be present but hold no bytes, which counts as no picture.
bool frmStadium::noPicture(const Variant& pic) {
    return pic.isNull() || pic.isEmpty() || records::storedPictureBytes(pic).empty();
}

void frmStadium::load() {
    // The opener's loadPark came before the page: fill it now.
    fillFields();
    selectView(0);
    if (auto name = pageElement(doc_, "txtPark")) name->focus();
}

// ---- Drawing ----

std::int32_t frmStadium::fieldNumber(const char* prefix, int index) const {
    auto e = doc_ ? doc_->getElementById(fieldId(prefix, index)) : nullptr;
    return e ? roundHalfEvenInt32(leadingNumber(e->value())) : 0;
}

void frmStadium::renderPark() {
    if (!doc_) return;
    // Both copies are drawn each time, the plain one and the one laid over the faded photo, so
    // that changing the view needs no new drawing.
    for (const char* id : {"ParkDimensions", "ParkDimensionsFaded"}) {
        auto target = el(id);
        if (!target) continue;
        // The old drawing is removed first; otherwise the new fence would be added to it.
        target->setInnerHTML("");
        CRenderStadium renderer;
        renderer.init(target, 0, 0);
        for (int i = 0; i < kFencePoints; ++i) {
            // The renderer counts its fence points from 1, the fields from 0.
            renderer.FenceDistance(i + 1, fieldNumber("txtDist", i));
            renderer.FenceHeight(i + 1, fieldNumber("txtHt", i));
        }
        renderer.renderPark(kHomeX, kHomeY, kScale, false, "black");
    }
}

// ---- Saving ----

void frmStadium::saveParkFields() {
    if (!doc_) return;
    auto text = [&](const char* id) {
        auto e = el(id);
        return e ? e->value() : std::string();
    };
    records::ParkFields fields;
    fields.name = text("txtPark");
    // Limited again here because the box accepts up to 35000 while typing, more than a park may
    // have.
    fields.altitude = std::clamp<std::int32_t>(roundHalfEvenInt32(leadingNumber(text("txtAlt"))), 0, kHighestAltitude);
    fields.roof = isChecked("Check1") ? kDome : 0;
    fields.surface = isChecked("Option1_0") ? kGrass : kTurf;
    for (int i = 0; i < kFencePoints; ++i) fields.distances[i] = fieldNumber("txtDist", i);
    for (int i = 0; i < kFencePoints; ++i) fields.heights[i] = fieldNumber("txtHt", i);
    // A park without a photo is drawn from its fence: its outfield places
    // follow the wall.
    records::saveParkFields(stadiumID_, fields, photoPath_.empty());
}

// ---- Events ----

void frmStadium::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    const std::string lower = corvane::lowerAscii(id);
    if (e.type == "keypress") {
        // Typing in a text field counts as a change at once, before the field is left. Check boxes
        // and radio buttons are left out because a key pressed on them need not change anything.
        if (e.srcElement->is("input") && e.srcElement->attribute("type") != "checkbox" &&
            e.srcElement->attribute("type") != "radio")
            changed_ = true;
        return;
    }
    if (e.type == "change") {
        if (lower == "check1") domeClicked();
        else if (lower == "option1_0" || lower == "option1_1") changed_ = true;
        else if (lower.rfind("optview_", 0) == 0) selectView(std::atoi(id.c_str() + 8));
        else fieldLeft(id);
        return;
    }
    if (e.type != "click" || e.srcElement->disabled()) return;
    // A command that throws leaves the window open and shows the error's text, escaped because the
    // message is shown as HTML.
    try {
        if (lower == "command3") {
            frmPreBuiltParks picker;
            picker.show();
            if (picker.SelectedStadiumID() != 0) loadPrebuiltPark(picker.SelectedStadiumID());
        } else if (lower == "command4") {
            assignPhoto();
        } else if (lower == "command5") {
            configureGameCast();
        } else if (lower == "command6") {
            exportPark();
        } else if (lower == "command7") {
            importPark();
        } else if (lower == "command1") {
            done();
        } else if (lower == "closebox") {
            close();
        }
    } catch (const std::exception& ex) {
        ui::common().inform(records::escapeHtml(ex.what()), true);
    }
}

// Ticking the dome moves the surface to turf and locks grass. Unticking only unlocks grass: turf
// stays selected until the user picks grass.
void frmStadium::domeClicked() {
    if (!loading_) changed_ = true;
    if (isChecked("Check1")) {
        enable("Option1_0", false);
        if (auto grass = pageElement(doc_, "Option1_0")) grass->setChecked(false);
        if (auto turf = pageElement(doc_, "Option1_1")) turf->setChecked(true);
    } else {
        enable("Option1_0", true);
    }
}

// A field left with a changed text: its limits, then the drawing.
void frmStadium::fieldLeft(const std::string& id) {
    auto field = doc_->getElementById(id);
    if (!field) return;
    const std::string lower = corvane::lowerAscii(id);
    // Only a number outside the limits is replaced; a text within them stays as typed. For the
    // altitude, "40000" becomes 35000, while "500 ft" stays and is later saved as 500.
    auto limit = [&](double low, double high) {
        const double v = leadingNumber(field->value());
        if (v < low) field->setValue(wholeText(low));
        else if (v > high) field->setValue(wholeText(high));
    };
    if (lower == "txtpark") {
        // An empty name sends the user back to the field; done refuses it as well, for a user who
        // goes straight to the button.
        if (corvane::trimWhitespace(field->value()).empty()) field->focus();
        changed_ = true;
        return;
    }
    if (lower == "txtalt") {
        limit(0, kHighestAltitudeTyped);
        changed_ = true;
        return;
    }
    for (int i = 0; i < kFencePoints; ++i) {
        // Each fence point has its own distance limits, while the wall heights share one pair.
        if (lower == corvane::lowerAscii(fieldId("txtDist", i))) limit(kLowestDistance[i], kHighestDistance[i]);
        else if (lower == corvane::lowerAscii(fieldId("txtHt", i))) limit(kLowestHeight, kHighestHeight);
        else continue;
        changed_ = true;
        // Only the fence fields reach this, because the name and the altitude are not part of the
        // drawing. It follows the limit, so the drawing shows the corrected number.
        renderPark();
        return;
    }
}

// Copies a park of the program's tables into the fields only. The window keeps its own park number
// and photo, and nothing is stored until the fields are saved. Without the tables or the row, the
// fields stay as they are.
void frmStadium::loadPrebuiltPark(std::int32_t stadiumID) {
    const auto& tables = core::session().tablesDb;
    if (!tables) return;
    auto rs = tables->OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot, 0, {stadiumID});
    if (rs->IsEOF()) {
        rs->Close();
        return;
    }
    std::int32_t roof = 0, surface = 0;
    fillDimensions(*rs, roof, surface);
    rs->Close();
    if (auto dome = pageElement(doc_, "Check1")) dome->setChecked(roof == kDome);
    enable("Option1_0", roof != kDome);
    const bool grass = roof != kDome && surface == kGrass;
    if (auto e = pageElement(doc_, "Option1_0")) e->setChecked(grass);
    if (auto e = pageElement(doc_, "Option1_1")) e->setChecked(!grass);
    changed_ = true;
    renderPark();
    // Back to the drawing, since the photo may be in view and would hide the new dimensions.
    selectView(0);
}

// ---- The photo ----

void frmStadium::assignPhoto() {
    const std::string path = chooseModsFile("BallParks", "Select Ballpark Photo", "JPEG Files (*.JPG)|*.JPG", "JPG");
    if (path.empty()) return;
    // The photo must be a JPEG that can be read, of the size the live game shows.
    std::int32_t width = 0, height = 0;
    try {
        // Two failures are told apart: false means the file is not a readable JPEG, while an
        // exception gives the message about its size.
        if (!records::loadJPG(path, width, height)) {
            ui::msgBox(records::kJpgUnreadable, vbExclamation);
            return;
        }
    } catch (const std::exception&) {
        ui::common().inform(kPhotoUnreadable, false);
        return;
    }
    // The size must match exactly; nothing is scaled, and a refused file leaves the present photo
    // in place.
    if (width != kPhotoWidth || height != kPhotoHeight) {
        ui::common().inform(std::string(kPhotoSizeFirst) + std::to_string(width) + "x" + std::to_string(height) +
                                        kPhotoSizeLast,
                                    false);
        return;
    }
    // Written at once: closing the window keeps it.
    const corvane::Bytes bytes = corvane::os::readFile(path);
    records::saveParkPhoto(stadiumID_, bytes);
    // Exported again from the park's row, so the window shows the stored photo and not the chosen
    // file. The path is set before enablePhotoViews, which tests it.
    photoPath_ = records::exportParkPicture(stadiumID_);
    showPhoto(photoPath_);
    enablePhotoViews();
    selectView(1);
}

// The path is only tested for being empty. The page loads a fixed address with a running number,
// so the first photo shown ends in p=1 and the next in p=2.
void frmStadium::showPhoto(const std::string& path) {
    if (path.empty()) return;
    // A new address for each photo, so that the browser loads it again.
    const std::string src = "images/park.jpg?p=" + std::to_string(++photoDrawing_);
    for (const char* id : {"ParkPic", "ParkPicFaded"}) {
        if (auto img = el(id)) {
            img->setSrc("");
            img->setSrc(src);
        }
    }
}

// View 1 is the photo and view 2 the drawing over the faded photo, so both need one.
void frmStadium::enablePhotoViews() {
    enable("optView_1", !photoPath_.empty());
    enable("optView_2", !photoPath_.empty());
}

void frmStadium::selectView(int index) {
    for (int i = 0; i < 3; ++i) {
        if (auto option = el(fieldId("optView", i).c_str())) option->setChecked(i == index);
    }
    // One row for each element and one column for each view: 0 the drawing, 1 the photo, 2 the
    // faded pair. A new view needs a column here and a wider limit below.
    struct View {
        const char* id;
        bool shown[3];
    };
    static constexpr View kViews[] = {
        {"ParkDimensions", {true, false, false}}, {"Default", {true, false, false}},
        {"Park", {false, true, false}},           {"ParkFaded", {false, false, false}},
        {"ParkDimensionsFaded", {false, false, true}}, {"Instructions", {false, false, false}},
    };
    // Keeps the column inside the table; an index of 5 would show view 2.
    const int v = std::clamp(index, 0, 2);
    for (const auto& view : kViews) showElement(view.id, view.shown[v]);
    if (v == 2) showElement("ParkFaded", true);
}

// ---- Done, files and the layout ----

void frmStadium::done() {
    // The window stays open and nothing is written until there is a name.
    if (auto name = el("txtPark"); name && corvane::trimWhitespace(name->value()).empty()) {
        ui::common().inform("Please give the park a name.", false);
        name->focus();
        return;
    }
    saveParkFields();
    close();
}

void frmStadium::exportPark() {
    // The file holds what the window shows.
    saveParkFields();
    auto name = el("txtPark");
    std::string suggestion = name ? name->value() : std::string();
    // Backslashes, slashes and points would be read as folders or an extension in a file name:
    // "St. Ann/East" is suggested as "St AnnEast".
    suggestion.erase(std::remove_if(suggestion.begin(), suggestion.end(), [](char c) { return c == '\\' || c == '.' || c == '/'; }),
                     suggestion.end());
    const std::string folder = modsFolder("ParkLayouts");
    auto& dialog = commonDialog1();
    dialog.InitDir = folder;
    CFileDialog files;
    files.Filter = std::string("Corvane Park Definition Files") + "(*" + records::kParkFileExt + ")|*" + records::kParkFileExt;
    const std::string path = files.showSave(dialog, (std::filesystem::path(folder) / (suggestion + records::kParkFileExt)).string(),
                                            "Enter Output FileName");
    // Cancelling writes no file, but the fields have already been saved to the park's row.
    if (path.empty()) return;
    // The result is the reason for a failure; an empty text means success. The import below
    // answers in the same way.
    const std::string failure = records::exportParkFile(stadiumID_, path);
    if (!failure.empty()) {
        ui::common().inform(records::escapeHtml("The park could not be exported: " + failure), false);
        return;
    }
    ui::common().inform(records::escapeHtml(std::string(kParkExported) + path), false);
}

void frmStadium::importPark() {
    const std::string path = chooseModsFile("ParkLayouts", "Select Corvane Park File", "Park Files (*.PRK)|*.PRK", "PRK");
    if (path.empty()) return;
    // Written straight into the park being edited, so what the fields held unsaved is replaced by
    // the reload below.
    const std::string failure = records::importParkFile(stadiumID_, path);
    if (!failure.empty()) {
        ui::common().inform(records::escapeHtml(std::string(kImportFailed) + failure), false);
        return;
    }
    // The window shows the imported park; nothing is left to save.
    loadPark(teamID_, stadiumID_);
    std::string name;
    // Read back from the page after the reload, so the message gives the imported name.
    if (auto e = pageElement(doc_, "txtPark")) name = e->value();
    ui::common().inform(records::escapeHtml("Import of " + name + "  Complete"), false);
}

void frmStadium::configureGameCast() {
    // The layout is drawn from the park as it stands: the fields first.
    saveParkFields();
    CGameCastEditor layout(stadiumID_);
    layout.show();
}

bool editTeamPark(std::int32_t teamID) {
    auto rs = records::parksDatabase().OpenRecordset("SELECT HomeStadium FROM Team WHERE TeamID = ?",
                                                     dao::dbOpenSnapshot, 0, {teamID});
    // An unknown team and a team without a park both give 0, and then no window opens.
    const std::int32_t stadiumID = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    if (stadiumID == 0) return false;
    frmStadium editor;
    editor.loadPark(teamID, stadiumID);
    editor.show();
    // Tells whether something was edited, not whether it was saved, because the close box leaves
    // without writing the fields.
    return editor.parkChanged();
}

}  // namespace corvane::ui
