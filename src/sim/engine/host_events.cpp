/*
 * Passes engine events on to moEvents when a listener is attached, and drops them without error
 * when none is. The two tag-up questions then fall back to no. The services object is looked up
 * through the current application context on each call.
 */
#include <string>

#include "core/app_context.h"
#include "sim/engine/engine.h"

namespace corvane::sim {

EngineServices& engineServices() {
    return corvane::core::perContext<EngineServices>();
}

void CGameSimulator::raisePitch(const std::string& sPitch, const std::string& sAdditionalInfo, std::int32_t lBalls,
                                std::int32_t lStrikes, bool bResPitch, std::int32_t lThisPitch,
                                std::int32_t lTotPitches) {
    if (moEvents) moEvents->Pitch(sPitch, sAdditionalInfo, lBalls, lStrikes, bResPitch, lThisPitch, lTotPitches);
}

void CGameSimulator::raiseAttemptSteal(std::int32_t stealCode, bool success) {
    if (moEvents) moEvents->attemptSteal(stealCode, success);
}

void CGameSimulator::raiseParkInformationLoaded() {
    if (moEvents) moEvents->ParkInformationLoaded();
}

bool CGameSimulator::raiseGetTagupDecision(const std::string& message) {
    // Comes back as set here unless the listener changes it, so with no listener the runner stays.
    bool tagUp = false;
    if (moEvents) moEvents->GetTagupDecision(tagUp, message);
    return tagUp;
}

bool CGameSimulator::raiseGetTagupThrowDecision(const std::string& message) {
    bool makeThrow = false;
    if (moEvents) moEvents->GetTagupThrowDecision(makeThrow, message);
    return makeThrow;
}

}  // namespace corvane::sim
