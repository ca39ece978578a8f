// The GameCast layout editor of a park ("Configure KVSNCast..." of the
// ball-park editor): the park's picture at the live view's size with
// markers dragged over it, the nine fielders, the three runners, home plate
// and the landing spot of every hit-location code, the picture's vertical
// offset, and the live view's windows. "Done" stores the park's layout
// (Stadium and GraphicalLocs) and the windows' (GAMECAST of user.xml); the
// live game then draws the park's games there.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

inline constexpr const char* kClickHomePlate = "Please click on home plate.";
inline constexpr int kKeyF5 = 116;
inline constexpr const char* kGameCastHelpTopic = "help_configure_gamecast.html";
inline constexpr const char* kGameCastHelpTitle = "Configuring a ball park for GameCast";

// The text and tooltip of a ball-flight marker of that code.
std::string locationMarkerText(const std::string& code);
std::string locationMarkerTitle(const std::string& code);

class CGameCastEditor : public CHtmlDialog {
public:
    explicit CGameCastEditor(std::int32_t stadiumID) : stadiumID_(stadiumID) {}

    // Stores the park's layout and the window positions.
    void saveLayout();

    // IGenericHostCallBack: the whole stage; the browser drags the markers
    // (app/html/parkeditor.js) and reports where each was left.
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 768 * 15; }
    std::int32_t InitialWidth() override { return 1024 * 15; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    // buildMarkers: the ball-flight markers are made when not there yet.
    void showLayoutMarkers(bool show, bool buildMarkers);
    void buildBallFlightMarkers();
    void placeOriginMarker();
    void setMode(int index);
    void moveAll(int index);
    void showClass(const char* cls, bool shown);
    void showWindowMockups(bool shown);

    std::int32_t stadiumID_;
    bool markersBuilt_ = false;
    bool awaitingOriginClick_ = false;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
    std::int32_t backgroundOffset_ = 0;
    int mode_ = 0;
};

}  // namespace corvane::ui
