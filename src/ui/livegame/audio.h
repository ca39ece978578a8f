// The program's one audio service: music and the 29 sound effects. The
// browser plays them (Web Audio, synthesized there); this object decides
// what sounds, by the user's sound options, and sends one command for each.
#pragma once

#include <cstdint>
#include <string>

#include "core/random2.h"
#include "records/view_targets.h"

namespace corvane::ui {

// Music ids (1000 or less) and effect ids (above; the slot is id - 1000).
inline constexpr std::int32_t kMusicBallgame = 2;
inline constexpr std::int32_t kMusicIntro = 3;
inline constexpr std::int32_t kMusicTitle = 4;
inline constexpr std::int32_t kEffectBatCrack = 1003;
inline constexpr std::int32_t kEffectCheer = 1008;
inline constexpr std::int32_t kEffectMitt = 1017;
inline constexpr std::int32_t kEffectBase = 1000;

class CAudio : public records::IAudio {
public:
    CAudio();

    // lFrequency: the effect's playback rate in samples a second, 0 its own.
    void playSound(std::int32_t lSound, std::int32_t lFrequency) override;
    void playCrowdLoop();
    void StopAll();
    void playCrowdClap();
    void playCrowdCheer();
    void playCrowdOhh();
    void playCrowdBoo();
    void playStrike3();
    void playBall4();
    void playBoo();
    void playJetFlyBy();
    void stopActiveMP3();
    // The browser synthesizes every effect: the bank is filled at once.
    void loadSounds();

    // Whether an effect id would sound now (the options and the bank).
    bool effectAudible(std::int32_t lSound) const;
    // The slot's rate as last set (0: its own).
    std::int32_t slotRate(std::int32_t slot) const;

private:
    void playMusicFile(std::int32_t id, const std::string& file);
    // Plays one slot when the ambient effects may sound.
    void playAmbientSlot(std::int32_t slot, bool loop);
    void send(const std::string& opJson);

    static constexpr std::int32_t kSlots = 44;
    bool mbSoundsLoaded = false;
    std::int32_t rates_[kSlots + 1] = {};
    // Its own draws, so that the crowd never moves the game's random sequence.
    core::CRandom2 random_;
};

// The program-wide audio object.
CAudio& audio();
// Makes it the one the other windows play their cues on.
void installAudio();

}  // namespace corvane::ui
