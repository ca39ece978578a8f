// The replay of a historical season: the league structure that fits the
// season, its leagues and divisions, and the real club in each team slot
// with its city, nickname and club code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/questions.h"
#include "creation/replay_season.h"

namespace dao {
class Database;
}

namespace corvane::creation {
struct NewAssociationChoices;
}

namespace corvane::historical {

class CLahmanReplay : public creation::IReplaySeason {
public:
    using DatabaseGetter = std::function<std::shared_ptr<dao::Database>()>;
    // hist: the historical database (its Teams table); reference: the
    // reference database with TeamMaster. Both are asked for at init.
    CLahmanReplay(DatabaseGetter hist, DatabaseGetter reference)
        : hist_(std::move(hist)), reference_(std::move(reference)) {}

    void init(std::int32_t year) override;
    std::int32_t getConfigurationForYear(std::int32_t year) override;
    void getReplayTeam(std::int32_t league, std::int32_t division, std::int32_t sequence,
                       creation::ReplayTeam& team) override;
    std::string getLeagueName(std::int32_t league) const;
    std::string getDivisionName(std::int32_t league, std::int32_t division) const;

    struct Placed {
        std::int32_t league = 0, division = 0, sequence = 0;
        std::string nickname, city, teamCode;
    };
    const std::vector<Placed>& teams() const { return teams_; }

private:
    void markSharedCities();

    DatabaseGetter hist_;
    DatabaseGetter reference_;
    std::int32_t year_ = 0;
    std::string leagueNames_[3];
    std::string divisionNames_[3][3];
    std::vector<Placed> teams_;
};

// The context's shared connection to the historical database at `file`
// (HistoricalConnection::open), and its end (before a remake).
std::shared_ptr<dao::Database> openHistoricalDatabase(const std::filesystem::path& file,
                                                      const std::function<void(const std::string&)>& tell = {});
void closeHistoricalDatabase();

// The home folder's historical database (the shared connection); empty
// when it is absent or cannot be opened. A file that must be analysed first
// is announced through the owner's tellFirst before the wait begins.
std::shared_ptr<dao::Database> openHomeHistoricalDatabase(corvane::core::Answerer& owner = corvane::core::defaultAnswers());
// A real player's birthplace ("City, State  Country", the country left out
// when it is the USA); nothing when the database or the player is not there.
std::optional<std::string> historicalBirthplace(const std::string& historicalID);

// Lays the season's leagues, divisions and clubs into the choices of a new
// association of the historical style (configuration, names, nicknames).
void applyReplayLayout(CLahmanReplay& replay, std::int32_t year, creation::NewAssociationChoices& choices);

}  // namespace corvane::historical
