// The work of the upgrade steps that is more than a statement, and the
// state of the run they share with the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/questions.h"

namespace corvane::maintenance::work {

// The state of one upgrade run.
struct RunState {
    bool photoCacheDeleted = false;
    // Answers asked before the step's transaction began.
    bool keepPhotos = true;
    bool removeCloser = false;
    // Information messages a step leaves; shown once its version is committed.
    std::vector<std::string> notices;
};
RunState& run();

// Questions of a step, put to owner before its transaction begins.
void askBeforeStep(std::int32_t version, corvane::core::Answerer& owner);

void raiseCompact();
void raiseTradeValues();
void raiseRosterPass();

void stampGMStateDates();
void giveRowsTheFirstHumanTeam(const std::string& table);
void copyReferenceRegions();
void veteranRuleNote();
void setDefaultEngineSettingsFile();
void giveTeamsScoutsOfTheirOwn();
void askAboutPlayerPhotos();
void writeUploadToken();
void deletePhotoCacheFile();
void repairFictionalSplits();
void datePlateAppearances();
void moveMinorStats();
void nameAffiliates();
void rollAgeingArcs();
void numberTeamsInDivisions();
void askAboutTheCloser();

}  // namespace corvane::maintenance::work
