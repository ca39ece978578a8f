// Sorts one club's organisation from scratch into a 25-man major-league
// roster (locked players first, a rotation, then by value with every
// position covered) and the three minor levels by quota and age.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "core/questions.h"

namespace corvane::frontoffice {

// While one lives, a repair of the club's roster is under way: the
// assignments it runs ask for no other. A club with no pitcher to find would
// otherwise ask its repair for one without end.
class RosterRepairScope {
public:
    explicit RosterRepairScope(std::int32_t teamID);
    ~RosterRepairScope();
    RosterRepairScope(const RosterRepairScope&) = delete;
    RosterRepairScope& operator=(const RosterRepairScope&) = delete;
    static bool underWay(std::int32_t teamID);

private:
    std::int32_t teamID_;
    bool first_;
};

// Who asks for an assignment: the team page refuses a lock set that cannot
// fit, with a message and the offer to clear it; elsewhere a computer
// club's is set aside and a human club's used as it stands.
enum class AssignedFrom { Elsewhere, TeamPage };

class CRosterAssigner {
public:
    // The owner answers whether invalid locked roles on the team page are
    // cleared; a computer club's assignment passes core::defaultAnswers().
    explicit CRosterAssigner(core::Answerer& owner, AssignedFrom from = AssignedFrom::Elsewhere)
        : owner_(owner), from_(from) {}

    // True when a roster was built and committed; false when the assignment
    // was abandoned (invalid locked roles asked from the team page, or ten
    // passes without an end): then every change is undone. The second
    // argument is not read.
    bool assignRoster(std::int32_t teamID, std::int32_t unused = 0);
    // Spreads the club's healthy minor leaguers (and unassigned players)
    // over AAA, AA and A.
    void autoAssignAllMinorLevels(std::int32_t lTeamID);
    // The most players one minor level takes by quota in a run.
    static std::int32_t getMinorLevelCapacity();

private:
    enum class Locks { Abandon, Honoured, Dropped };
    struct Club;
    struct Work;
    struct ClubRead;

    bool wasOnMajors(std::int32_t playerID) const;
    Locks applyLockedRoles(Work& w, std::int32_t teamID, std::int32_t rotationSize);
    void assignMinorLevels(std::int32_t teamID, Club& club, ClubRead& read, double factor);
    void loadCurrentMajors(const Club& club);
    void recordPromotion(Club& club, std::int32_t teamID, std::int32_t playerID);
    void buildRotation(Work& w, std::int32_t teamID, std::int32_t scoutID, std::int32_t rotationSize);
    void placeInMajors(Work& w, std::int32_t teamID, std::int32_t playerID, bool pitcher, bool catcher);
    void fillOpenPlaces(Work& w, std::int32_t teamID, std::int32_t scoutID);
    // false: ten passes without an end.
    bool runPasses(Work& w, std::int32_t teamID, std::int32_t scoutID, std::int32_t rotationSize);

    core::Answerer& owner_;
    AssignedFrom from_;
    bool noPriorMajors_ = false;
    std::vector<std::int32_t> priorMajors_;
};

}  // namespace corvane::frontoffice
