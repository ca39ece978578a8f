// The user's options as read from the user settings document, one field per
// attribute, named after it.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {

struct UserOptions {
    // The news network's interval when the file gives none or less than 1
    // day: the news check divides by it.
    static constexpr std::int32_t kDefaultNewsFrequencyDays = 7;

    // CONFIGURATION
    bool debug_1 = false;
    bool force1024 = false;
    bool color_mode_256 = false;
    bool manual_mode = false;
    std::int32_t save_all_logs = 0;
    bool SkipFX = false;
    bool SoundFX = false;
    bool speech = false;
    bool ShufflePix = false;
    std::int32_t KVSNFreqDays = kDefaultNewsFrequencyDays;
    bool continuousAuto = false;
    std::int32_t pbpDir = 1;
    bool preserveballgfx = false;
    bool disableAmbientSound = false;
    bool animateball = false;
    bool hideOnFieldMsg = false;
    bool keepwindows = true;
    bool showteaminfowindows = true;
    std::int32_t pbpSpeed = 0;
    std::int32_t pbpSpeedCustom = 0;
    bool autoCompressDatabase = false;
    bool autoBackupDatabase = false;
    std::int32_t autoBackupInterval = 0;
    // Texts tested as flags by their users; switched at run time by the debug
    // panel and unattended auto-play without being written to the file.
    std::string debug_0 = "false";
    std::string debug_2 = "false";

    // AUTO_PLAY_CONFIGURATION
    bool stopInjury = false;
    bool stopTrade = false;
    bool stopNoHitter = false;
    bool stopDLEligible = false;
    bool stopKVSN = false;
    bool stopShortList = false;
    bool stopNewPos = false;

    // The option "Use Graphical FX (Alpha Blending)".
    bool useGraphicalFX() const { return !SkipFX; }
};

}  // namespace corvane::core
