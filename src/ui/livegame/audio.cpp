/*
 * Turns a request for a sound into a JSON command for the page in the main document. Starting a
 * sound depends on the user's sound options, while the two stop commands go out whatever they say.
 * Music is named by id and file, an effect by slot and playback rate. playSound and the crowd cues
 * share the rates_ table: playSound writes a slot's rate, and a later cue for that slot sends the
 * same rate again.
 */
#include "ui/livegame/audio.h"

#include "core/app_context.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace {

// The files the sound bank is loaded from, by slot; the browser knows each
// by its slot and synthesizes it.
struct SlotFile {
    std::int32_t slot;
    const char* file;
};
// The slot numbers have gaps and stand in no order. Effect id 1007, for example, gives slot 7,
// which has no entry, so playSound keeps its rate but sends nothing.
constexpr SlotFile kBank[] = {
    {1, "ambient_crowd1.wav"}, {2, "diag.wav"},           {5, "fw2.wav"},           {6, "fw3.wav"},
    {8, "crowd_cheer.wav"},    {3, "batcrack.wav"},       {4, "beep.wav"},          {17, "ambient_catch.wav"},
    {11, "ambient_Rally1.wav"}, {12, "ambient_Rally2.wav"}, {13, "ambient_Rally3.wav"}, {14, "ambient_Rally4.wav"},
    {15, "ambient_Rally5.wav"}, {19, "crowd_clap1.wav"},    {20, "crowd_clap2.wav"},    {21, "crowd_clap3.wav"},
    {22, "crowd_clap4.wav"},    {25, "crowd_boo.wav"},      {28, "crowd_oh_01.wav"},    {29, "crowd_oh_02.wav"},
    {30, "crowd_oh_03.wav"},    {33, "Strike3_1.wav"},      {34, "Strike3_2.wav"},      {35, "Strike3_3.wav"},
    {36, "Strike3_4.wav"},      {39, "Ball4_1.wav"},        {40, "Ball4_2.wav"},        {41, "Ball4_3.wav"},
    {44, "KVFlyBy.wav"},
};
static_assert(std::size(kBank) == 29);

bool loadedSlot(std::int32_t slot) {
    for (const SlotFile& s : kBank) {
        if (s.slot == slot) return true;
    }
    return false;
}

// Read again at each call, so a changed option already counts for the next sound.
const auto& options() { return core::settings().userOptions; }

}  // namespace

CAudio::CAudio() { loadSounds(); }

void CAudio::loadSounds() { mbSoundsLoaded = true; }

// The text must already be valid JSON, as nothing is escaped here. Without a main document the
// command is dropped and not kept for later.
void CAudio::send(const std::string& opJson) {
    const auto& doc = uiSession().mainDocument();
    if (doc) uiSession().command(*doc, opJson);
}

// A slot indexes rates_ directly, which is why the array has one element more than kSlots. A slot
// outside 1 to 44 gives 0, the same answer as a slot whose rate was never set.
std::int32_t CAudio::slotRate(std::int32_t slot) const { return slot >= 1 && slot <= kSlots ? rates_[slot] : 0; }

// Makes the same tests as playSound but sends nothing and leaves the rates alone. A music id fails
// too: 2 gives slot -998, which is not in the bank. The bat crack is no ambient sound, so
// disableAmbientSound does not silence it.
bool CAudio::effectAudible(std::int32_t lSound) const {
    const std::int32_t slot = lSound - kEffectBase;
    return options().SoundFX && mbSoundsLoaded && loadedSlot(slot) &&
           (lSound == kEffectBatCrack || !options().disableAmbientSound);
}

void CAudio::playSound(std::int32_t lSound, std::int32_t lFrequency) {
    if (!options().SoundFX) return;
    // Music plays from its file; the effects from the slots loaded into the page.
    if (lSound <= kEffectBase) {
        if (lSound == kMusicBallgame) playMusicFile(lSound, "ballgame.mp3");
        else if (lSound == kMusicIntro) playMusicFile(lSound, "kv03homebrave.mp3");
        else if (lSound == kMusicTitle) playMusicFile(lSound, "kv04TakeMeOut1.mp3");
        return;
    }
    // The rate is set even when the effect does not sound.
    if (!mbSoundsLoaded) return;
    const std::int32_t slot = lSound - kEffectBase;
    // Protects the write to rates_ below: id 1044 gives slot 44, the last element, and 1045 is
    // turned away.
    if (slot < 1 || slot > kSlots) return;
    rates_[slot] = lFrequency;
    if (!loadedSlot(slot)) return;
    if (lSound == kEffectBatCrack || !options().disableAmbientSound) {
        send("{\"op\":\"lg-sound\",\"slot\":" + std::to_string(slot) + ",\"rate\":" + std::to_string(rates_[slot]) +
             "}");
    }
}

void CAudio::playMusicFile(std::int32_t id, const std::string& file) {
    if (!options().SoundFX) return;
    send("{\"op\":\"lg-music\",\"tune\":" + std::to_string(id) + ",\"file\":\"" + file + "\"}");
}

void CAudio::stopActiveMP3() { send("{\"op\":\"lg-music-stop\"}"); }

// Does not look in the bank, so callers must pass a slot that is in it.
void CAudio::playAmbientSlot(std::int32_t slot, bool loop) {
    if (!mbSoundsLoaded || !options().SoundFX || options().disableAmbientSound) return;
    send("{\"op\":\"lg-sound\",\"slot\":" + std::to_string(slot) + ",\"rate\":" + std::to_string(rates_[slot]) +
         (loop ? ",\"loop\":true}" : "}"));
}

void CAudio::playCrowdLoop() { playAmbientSlot(1, true); }
void CAudio::StopAll() { send("{\"op\":\"lg-stop-all\"}"); }
// The draw is made in effect ids; taking off kEffectBase turns 1019 to 1022 into slots 19 to 22.
void CAudio::playCrowdClap() { playAmbientSlot(random_.randomInt(1019, 1022) - kEffectBase, false); }
void CAudio::playCrowdCheer() { playAmbientSlot(8, false); }
void CAudio::playCrowdOhh() { playAmbientSlot(random_.randomInt(1028, 1030) - kEffectBase, false); }
void CAudio::playCrowdBoo() { playAmbientSlot(25, false); }
void CAudio::playStrike3() { playAmbientSlot(random_.randomInt(1033, 1036) - kEffectBase, false); }
void CAudio::playBall4() { playAmbientSlot(random_.randomInt(1039, 1041) - kEffectBase, false); }
void CAudio::playBoo() { playAmbientSlot(25, false); }
void CAudio::playJetFlyBy() { playAmbientSlot(44, false); }

// The process's own while the view targets, which hold it, are.
CAudio& audio() {
    static CAudio service;
    return service;
}

// The shared pointer is built on an empty owner, so it points at the static object without
// counting references, and dropping the last copy deletes nothing.
void installAudio() {
    // The object lives as long as the program: nothing to release.
    records::viewTargets().audio = std::shared_ptr<records::IAudio>(std::shared_ptr<void>(), &audio());
}

}  // namespace corvane::ui
