// The engine-settings tables an association builder makes when it is
// constructed (private to this library): the college lottery of player
// generation and the range tables of the salary scales and of veteran
// status.
#pragma once

#include "core/range_table.h"
#include "core/simulator.h"
#include "creation/league_generator.h"

namespace corvane::creation {

struct CLeagueGenerator::BuilderTables {
    // One table entry per weight unit of each //COLLEGES/COLLEGE (its text
    // the college's name, its attribute "weight" the weight).
    core::CSimulator colleges;
    core::CXMLRangeTable ageAdjust;      // AGE_ADJUST
    core::CXMLRangeTable veteranStatus;  // VETERAN_STATUS
};

}  // namespace corvane::creation
