// Seasons of the program's unattended play, driven from outside: the
// program binary is started with --auto, --seasons and --autoresume, its
// progress lines are read and timed, and it may be killed (SIGKILL) at given
// moments and resumed. What a season leaves is read from the association
// file once the program has ended on the season's end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dao {
class Database;
}

namespace corvane::bench {

struct DynastyOptions {
    std::string program;  // the corvane binary
    std::string app;      // its program folder
    std::string home;
    std::int32_t year = 2019;
    std::int32_t seed = 1;
    std::int32_t numGames = 0;  // 0: the full schedule
    bool checkRosters = true;   // the program's debug check after every day
    bool echo = true;           // the program's progress lines on stdout
    bool resumes = false;       // the home holds its association already
};

// The seconds of each phase of one season.
struct PhaseSeconds {
    double offseason = 0, regularSeason = 0, playoffs = 0, rollover = 0;
};

// When a start is killed: `seconds` after it began or, with `afterLines`,
// a moment after its afterLines-th progress line: `ofPace` of the mean time
// between its lines so far (the run's own pace, so that the moment falls
// within the work on any machine).
struct Kill {
    double seconds = 0;
    std::int32_t afterLines = 0;
    double ofPace = 0;
};

// One start of the program until it ends or is killed.
struct ProgramRun {
    int status = -1;      // its exit status (128 + signal when killed)
    bool killed = false;  // killed by us
    std::vector<std::string> invalidRosters;  // the debug check's lines
    std::vector<std::string> errors;          // what it wrote on stderr
};

class DynastyRun {
public:
    explicit DynastyRun(DynastyOptions options);

    // Plays on until `seasons` seasons from the start year are over (the
    // first call builds the association). Each kill is followed by a start
    // with --autoresume. Stops early when the program fails. The figures are
    // those of the starts made.
    ProgramRun playThrough(std::int32_t seasons, std::vector<Kill> kills = {});
    // Builds the association and ends the program (SIGTERM) once its first
    // state is entered, so that its settings can be changed before the first
    // season; playThrough then resumes it.
    ProgramRun create();
    // Rolls the last played season over: resumes with one more season and
    // ends the program (SIGTERM) once the next year's off-season has begun.
    ProgramRun rollOverLastSeason(std::int32_t seasonsPlayed);

    // One start that plays on as playThrough does and ends where the
    // program kills itself: at the named point of CORVANE_KILL_AT (see
    // core/kill_points.h); status 128 + 9 when it got there.
    ProgramRun runUntil(std::int32_t seasons, const std::string& point);

    // The association file (the one in the home folder's kva folder).
    std::string associationFile() const;
    const std::map<std::int32_t, PhaseSeconds>& phaseSeconds() const { return phases_; }
    std::int32_t kills() const { return kills_; }
    // The progress lines the program wrote in a season, over every start.
    std::int32_t progressLines(std::int32_t year) const {
        const auto at = lines_.find(year);
        return at == lines_.end() ? 0 : at->second;
    }
    std::int32_t starts() const { return starts_; }
    // The largest resident memory the program reached, over every start.
    double peakRssMb() const { return peakRssMb_; }

private:
    ProgramRun start(const std::vector<std::string>& args, const Kill& kill,
                     const std::function<bool(std::int32_t year, std::int32_t state)>& stopWhen = {});
    void credit(double now);
    // The program's unattended options for `seasons` seasons (the start year
    // only where it may build the association).
    std::vector<std::string> programArgs(std::int32_t seasons, bool withYear) const;

    DynastyOptions o_;
    std::string killAt_;  // CORVANE_KILL_AT of the next start
    bool created_ = false;
    std::int32_t kills_ = 0, starts_ = 0;
    double peakRssMb_ = 0;
    // The phase the program is in, and since when (seconds of the run).
    std::int32_t season_ = 0;
    int phase_ = 0;
    double since_ = 0;
    std::map<std::int32_t, PhaseSeconds> phases_;
    std::map<std::int32_t, std::int32_t> lines_;
};

// A copy of a home folder whose association has been played: its last
// association named in the copy's own settings, so that a resume there
// goes on from the copy.
void copyHome(const std::string& from, const std::string& to);
// The tables whose rows differ between two associations (the rows compared
// as sets of whole rows), with a count of each side's rows.
std::vector<std::string> differingTables(dao::Database& a, dao::Database& b);

// What one season leaves in the association, read while it is in the
// season's end (before its rollover) or after.
struct SeasonTransactions {
    std::int64_t trades = 0, signings = 0, releases = 0, callups = 0, retirements = 0;
};
SeasonTransactions seasonTransactions(dao::Database& db, std::int32_t year);
double majorsMeanAge(dao::Database& db);
std::int64_t hallOfFameInductees(dao::Database& db, std::int32_t year);
std::int64_t allStars(dao::Database& db, std::int32_t year);
// PRAGMA integrity_check's answer ("ok" when sound).
std::string integrityCheck(dao::Database& db);
// Every club's games and wins equal to losses league-wide, for every season
// rolled over (the SeasonResults rows); one text per failure.
std::vector<std::string> seasonResultsFailures(dao::Database& db, std::int32_t gamesPerClub);

}  // namespace corvane::bench
