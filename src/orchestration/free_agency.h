// The signing phases of the program: free agency with the news network's
// bites and the online league's files it needs.
#pragma once

#include "freeagency/other_drafts.h"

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

}  // namespace corvane::orchestration
