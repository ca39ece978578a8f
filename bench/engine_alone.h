// The match engine on its own: a scheduled game played with a silent host
// and every hook a game calls out through off, its set-up not timed, and
// undone afterwards so that the same books serve the next game.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/notices.h"
#include "sim/engine/engine.h"

namespace corvane::bench {

// Every event dropped.
class SilentHost : public sim::ISimHost {};

// Every hook a game can call out through to the rest of the program (its
// results, news, pages, add-ins, milestones, the ledger's news of a roster
// repair in its set-up), turned off while the object lives and set back
// after. The lineup and roster checks of the set-up stay: they are the
// game's own. Messages are held, not shown.
class HooksOff {
public:
    HooksOff();
    ~HooksOff();
    HooksOff(const HooksOff&) = delete;
    HooksOff& operator=(const HooksOff&) = delete;

    // The hooks that were set and are off.
    const std::vector<std::string>& names() const { return names_; }
    // The messages that came while off (those shown during unattended play).
    const std::vector<std::string>& held() const { return held_; }

private:
    template <class Hook>
    void off(const char* name, Hook& hook);

    std::vector<std::string> held_;
    core::NoticeShower shower_;
    std::vector<std::function<void()>> restore_;
    std::vector<std::string> names_;
};

// One game played and undone: the time of its plate-appearance steps and
// their number. False when the game did not set up.
struct EngineGame {
    std::chrono::steady_clock::duration steps{};
    std::int64_t stepCount = 0;
    std::int32_t runs = 0;
};
bool playUndone(std::int32_t gameID, sim::ISimHost& host, EngineGame& out);

// The association's regular-season games, completed or still to play.
std::vector<std::int32_t> regularSeasonGames(bool completed);

}  // namespace corvane::bench
