// The replay of a historical season (CLahmanReplay) as league creation uses
// it: the season's league structure and its teams. It needs the historical
// database, which the historical-data subsystem provides; until it installs
// an implementation, asking for it raises a clear error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::creation {

struct ReplayTeam {
    std::string nickname;
    std::string city;
    std::int32_t number = 0;
    std::string teamCode;  // the historical Teams.TeamID
    std::string other;
    std::int32_t year = 0;  // 0: none
};

class IReplaySeason {
public:
    virtual ~IReplaySeason() = default;
    // Loads the season's teams.
    virtual void init(std::int32_t year) = 0;
    // The configuration of the season's league structure; 0 when none fits.
    virtual std::int32_t getConfigurationForYear(std::int32_t year) = 0;
    // The team of that slot; `team` is left as it was when there is none.
    virtual void getReplayTeam(std::int32_t league, std::int32_t division, std::int32_t sequence,
                               ReplayTeam& team) = 0;
};

void setReplaySeason(std::shared_ptr<IReplaySeason> replay);
// The installed replay; raises an error saying historical replays are not
// available when none is installed.
IReplaySeason& replaySeason();

}  // namespace corvane::creation
