// The association customization options: the rules and the player
// generation model of a new association. The page sets the configuration
// and the league names, shows it, and reads the values once it has closed.
#pragma once

#include <cstdint>
#include <string>

#include "ui/newassoc/dialog_base.h"

namespace corvane::ui {

inline constexpr const char* kCreateOptionsCaption = "Association Customization Options";

class frmCreateOptions : public CNewAssnDialog {
public:
    std::int32_t Configuration = 0;
    std::string LeagueName[2];

    bool Cancelled() const { return cancelled_; }
    std::int32_t DHConfig() const { return dhConfig_; }
    bool UseFictionalPlayers() const { return fictional_; }
    std::int32_t RealPlayersYear() const { return realYear_; }
    bool CustomSchedule() const { return customSchedule_; }
    std::int32_t NumGames() const { return numGames_; }
    bool ReplayMode() const { return replayMode_; }
    bool RevealRatings() const { return true; }
    bool InjuriesCanHappen() const { return injuries_; }
    bool AllowTrades() const { return trades_; }
    bool AppendRealYear() const { return appendYear_; }
    bool SimMinors() const { return simMinors_; }
    std::int32_t RosterSize() const { return simMinors_ ? rosterSize_ : 35; }
    bool Photos() const { return photos_; }
    bool Closer() const { return closer_; }
    bool ExpansionPossible() const { return expansion_; }
    bool PlayerAffinity() const { return affinity_; }
    std::int32_t RotationSize() const { return rotation_; }

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 9780; }
    std::int32_t InitialWidth() override { return 12750; }

    // The roster tip of a roster size.
    static std::string rosterTip(std::int32_t rosterSize);

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void rosterChosen();
    void realPlayersChosen();
    void readControls();
    void cancel();

    bool cancelled_ = false;
    std::int32_t dhConfig_ = 0;
    bool fictional_ = true;
    std::int32_t realYear_ = 0;
    bool customSchedule_ = false;
    std::int32_t numGames_ = 162;
    bool replayMode_ = false;
    bool injuries_ = true;
    bool trades_ = true;
    bool appendYear_ = true;
    bool simMinors_ = true;
    std::int32_t rosterSize_ = 60;
    bool photos_ = false;
    bool closer_ = true;
    // Shown unchecked and starting false, so that box and value agree.
    bool expansion_ = false;
    bool affinity_ = false;
    std::int32_t rotation_ = 5;
};

}  // namespace corvane::ui
