// The computer's draft strategies (how it ranks candidates for a club) and
// the owners' draft profiles: strategies by round ranges, read from small
// binary files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvane::money {

enum draftPhilosophy : std::int32_t {
    dp_Neutral = 1,
    dp_StartingPitchers = 2,
    dp_ReliefPitchers = 3,
    dp_StartingPowerPitchers = 4,
    dp_StartingControlPitchers = 5,
    dp_StartingStuffPitchers = 6,
    dp_ReliefPowerPitchers = 7,
    dp_ReliefControlPitchers = 8,
    dp_ReliefStuffPitchers = 9,
    dp_ContactHitters = 10,
    dp_PowerHitters = 11,
    dp_OverallHitters = 12,
    dp_Youth = 13,
    dp_ConservePoints = 14,
    dp_SpeedAndDefense = 15,
    dp_Veterans = 16,
    dp_First = dp_Neutral,
    dp_Last = dp_Veterans,
};

enum profileDraftTypes : std::int32_t { pdt_Initial = 1, pdt_Ammy = 2 };

// Strategy by (TeamID, round).
using DraftStrategies = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

// One line of an owner's profile: a strategy for rounds from..to.
struct DraftInstruction {
    std::int32_t fromRound = 0;
    std::int32_t toRound = 0;
    std::int32_t strategy = 0;
    bool operator==(const DraftInstruction&) const = default;
};

// Writes a profile file whole, replacing any earlier one; false when it
// cannot be written.
bool writeDraftProfileFile(const std::string& path, std::int32_t kind, const std::vector<DraftInstruction>& lines);
// Reads a profile file's kind and instructions; false, with the reason in
// problem when one is given, when the file is missing, is no profile's size,
// or its kind, rounds or strategies are none a profile has (the rounds run
// on from round 1 without a gap).
bool readDraftProfileFile(const std::string& path, std::int32_t& kind, std::vector<DraftInstruction>& lines,
                          std::string* problem = nullptr);

// The association's FTP folder, as the drafts that the commissioner runs
// fetch the owners' profiles from it (the online exchange fills these in;
// empty hooks: no server).
struct DraftProfileServer {
    std::function<bool(const std::string& name)> fileExists;
    std::function<bool(const std::string& name, const std::string& localPath)> download;
    std::function<void(const std::string& name)> remove;
};
DraftProfileServer& draftProfileServer();

}  // namespace corvane::money

namespace corvane::money {

// Empty outside 1..16.
std::string getDraftStrategyText(std::int32_t strategy);
// The texts go after " ORDER BY " of a candidate query over Player and the
// picking club's ScoutEvals; the pitcher filter after " AND ".
std::string getHitterDraftOrderBy(std::int32_t strategy);
std::string getPitcherDraftOrderBy(std::string& filter, std::int32_t strategy);
// Empty for a kind other than 1 or 2.
std::string getDraftProfileFileName(std::int32_t teamID, std::int32_t kind);
// Reads the club's profile from the program folder into strategies; false
// when there is no such file, and false, with the reason in problem when one
// is given and strategies as they were, when an instruction's strategy is
// none of the table's.
bool loadDraftProfile(std::int32_t teamID, std::int32_t kind, corvane::money::DraftStrategies& strategies,
                      std::string* problem = nullptr);
// The same from a given file (a downloaded or chosen profile).
bool loadDraftProfileFile(const std::string& path, std::int32_t teamID, corvane::money::DraftStrategies& strategies,
                          std::string* problem = nullptr);
// What the draft says of a club's profile it refused for the problem.
std::string draftProfileRefusal(std::int32_t teamID, std::int32_t kind, const std::string& problem);

}  // namespace corvane::money
