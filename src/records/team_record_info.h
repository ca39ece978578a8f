// One team's line of its division standings: a plain record whose
// properties hold what was last set.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::records {

class CTeamRecordInfo {
public:
    const std::string& TeamName() const { return teamName_; }
    void setTeamName(std::string v) { teamName_ = std::move(v); }
    std::int32_t Wins() const { return wins_; }
    void setWins(std::int32_t v) { wins_ = v; }
    std::int32_t Losses() const { return losses_; }
    void setLosses(std::int32_t v) { losses_ = v; }
    // Winning percentage in thousandths (.538 is 538).
    std::int32_t WinPct() const { return winPct_; }
    void setWinPct(std::int32_t v) { winPct_ = v; }
    // The games-behind text; Empty until set.
    const corvane::Variant& GamesBehind() const { return gamesBehind_; }
    void setGamesBehind(corvane::Variant v) { gamesBehind_ = std::move(v); }
    std::int32_t TeamID() const { return teamID_; }
    void setTeamID(std::int32_t v) { teamID_ = v; }
    std::int32_t RunsFrom() const { return runsFrom_; }
    void setRunsFrom(std::int32_t v) { runsFrom_ = v; }
    std::int32_t RunsAgainst() const { return runsAgainst_; }
    void setRunsAgainst(std::int32_t v) { runsAgainst_ = v; }
    std::int32_t RunsFromMinor() const { return runsFromMinor_; }
    void setRunsFromMinor(std::int32_t v) { runsFromMinor_ = v; }
    std::int32_t RunsAgainstMinor() const { return runsAgainstMinor_; }
    void setRunsAgainstMinor(std::int32_t v) { runsAgainstMinor_ = v; }
    // 1-based place in the division.
    std::int32_t Place() const { return place_; }
    void setPlace(std::int32_t v) { place_ = v; }

private:
    std::string teamName_;
    std::int32_t wins_ = 0;
    std::int32_t losses_ = 0;
    std::int32_t winPct_ = 0;
    corvane::Variant gamesBehind_;
    std::int32_t teamID_ = 0;
    std::int32_t runsFrom_ = 0;
    std::int32_t runsAgainst_ = 0;
    std::int32_t runsFromMinor_ = 0;
    std::int32_t runsAgainstMinor_ = 0;
    std::int32_t place_ = 0;
};

// Games behind a leader, from the two won-lost differences (wins minus
// losses): "0" when level, otherwise the half games with the pattern "##.0"
// (".5", "1.5", "10.0", "-2.0"). The leader himself shows "-", which the
// caller writes.
std::string gamesBehindText(std::int32_t leaderWinsMinusLosses, std::int32_t winsMinusLosses);

}  // namespace corvane::records
