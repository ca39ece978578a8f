// The signing phases of the program: free agency with the news network's
// bites and the online league's files it needs.
#pragma once

#include <memory>

#include "freeagency/other_drafts.h"

namespace corvane::core {
class Answerer;
class IProgessInfo;
class IStateChangeNotify;
}  // namespace corvane::core

namespace corvane::orchestration {

// Each call goes to its subsystem directly.
class CFreeAgencyCalls final : public freeagency::IFreeAgencyCalls {
public:
    void postFranchiseSaved(std::int32_t teamID) override;
    void postFranchiseRelocation(std::int32_t teamID, std::int32_t oldRegion, std::int32_t newRegion) override;
    void importGoalsFile(std::int32_t teamID) override;
    void deleteServerFile(const std::string& name) override;
};

// The program's calls (one for the process).
CFreeAgencyCalls& freeAgencyCalls();

// The association's signing phase of its state: the amateur draft (state 4)
// or the free-agent period, to its end and the state after it (after the
// amateur draft the free-agent period with finances, else the rosters'
// finalizing), told to the listener.
void runSigningPhaseOfTheState(core::Answerer& answers, freeagency::ISigningScreens* screens,
                               core::IProgessInfo* progress, const std::shared_ptr<core::IStateChangeNotify>& listener);

}  // namespace corvane::orchestration
