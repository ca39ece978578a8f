/*
 * Builds an association without any pages and plays its regular season, timing the games and the
 * end-of-day passes apart in wall-clock and CPU seconds. startHeadlessProgram comes first, because
 * the later steps find the home folder, the open association and the unattended flag in the core
 * state rather than in arguments. Either builder then creates the league, and playRegularSeason
 * runs the auto-player with a HeadlessSink whose totals it turns into SeasonTimes.
 */
#include "headless_season.h"

#include "headless_sink.h"
#include "cpu_time.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/program_hooks.h"
#include "core/app_context.h"
#include "core/startup.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "creation/build_sequence.h"
#include "creation/replay_season.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "orchestration/day_end.h"
#include "sim/results/auto_player.h"
#include "ui/framework/main_window.h"

namespace corvane::bench {

namespace {

// A tiring starter in a save situation of the ninth comes out only for a
// closer; without one he finishes. Created leagues of 1973-1987 without
// closers finished 1.4 to 1.7 times the real complete games, with them
// 0.76 to 0.90; those of 1968 and 1972 without them 0.9, with them 0.35.
constexpr std::int32_t kFirstCloserSeason = 1973;

using Clock = std::chrono::steady_clock;

}  // namespace

DesignatedHitter realDesignatedHitter(std::int32_t year) {
    // The second flag has a gap: 2020 gives {true, true}, 2021 gives {true, false} and 2022 gives
    // {true, true} again; 1972 gives {false, false}.
    return {year >= 1973, year == 2020 || year >= 2022};
}

std::int32_t realDesignatedHitterChoice(std::int32_t year) {
    const auto dh = realDesignatedHitter(year);
    // Tested before the single leagues, since 2022 sets both flags and would otherwise end as
    // dh_League_1.
    if (dh.first && dh.second) return creation::dh_Both;
    if (dh.first) return creation::dh_League_1;
    if (dh.second) return creation::dh_League_2;
    return creation::dh_None;
}

bool startHeadlessProgram(const std::string& programFolder, const std::string& home, std::int32_t seed) {
    // Makes missing parent folders too and accepts an existing folder; a failure here throws
    // instead of returning false.
    std::filesystem::create_directories(home);
    core::StartupOptions start;
    start.programFolder = programFolder;
    start.homeOption = home;
    start.seed = seed;
    start.commandLine = "/FAST";
    start.settingsStoreFile = std::filesystem::path(home) / "settings.ini";
    // Both sets of hooks are installed before core::Main, so they are in place for the whole of
    // start-up.
    app::installProgramHooks();
    corvane::ui::installMainWindowHooks();
    if (core::Main(start) != core::StartupResult::Started) return false;
    core::simulation().unattendedAutoPlay = true;
    return true;
}

// Values are settled in three layers: the fixed defaults, then the arguments, then whatever the
// variant sets. The variant comes last and therefore wins, for example over the designated hitter
// worked out from the year.
void buildSeasonAssociation(std::int32_t year, std::int32_t seed, std::optional<bool> closers,
                            std::int32_t configuration, std::int32_t games, const SeasonVariant& variant) {
    creation::NewAssociationChoices choices;
    choices.seed = seed;
    // The benchmark's home is its own scratch folder: a rerun rebuilds it.
    choices.replaceExisting = true;
    choices.name = "Season " + std::to_string(year);
    choices.configuration = configuration != 0 ? configuration : league::ac_30Teams_2Leagues_3Div_5PerDiv;
    choices.startYear = year;
    choices.rosterSize = 50;
    choices.numGames = games != 0 ? games : 162;
    // Passing 162 is not the same as passing 0: both give 162 games, but only 0 keeps the standard
    // schedule.
    choices.customSchedule = games != 0;
    choices.dhChoice = realDesignatedHitterChoice(year);
    // An explicit false is kept; only an empty optional falls back on the year, which gives false
    // for 1972 and true for 1973.
    choices.closer = closers.value_or(year >= kFirstCloserSeason);
    choices.rotationSize = variant.rotationSize.value_or(choices.rotationSize);
    choices.rosterSize = variant.rosterSize.value_or(choices.rosterSize);
    choices.dhChoice = variant.dhChoice.value_or(choices.dhChoice);
    creation::buildAssociation(choices);
}

bool ensureHistoricalDatabase(const std::string& databank) {
    const auto file = std::filesystem::path(core::process().homeFolder) / historical::getHistoricalDbFileName();
    // Existence alone decides: a database already in the home folder is used as it is, even when
    // databank names another release.
    if (std::filesystem::exists(file)) return true;
    if (!std::filesystem::exists(std::filesystem::path(databank) / "People.csv")) return false;
    historical::makeHistoricalDatabase(databank, file);
    return true;
}

void buildReplayAssociation(std::int32_t year, std::int32_t seed, const std::string& databank) {
    // Done before any choice is made, so a missing source ends the build before an existing
    // association is replaced.
    if (!ensureHistoricalDatabase(databank))
        throw std::runtime_error("no historical database, and no databank's CSV release in " + databank);
    creation::NewAssociationChoices choices;
    choices.seed = seed;
    choices.replaceExisting = true;
    choices.name = "Replay " + std::to_string(year);
    choices.rosterSize = 50;
    choices.numGames = 162;
    choices.dhChoice = realDesignatedHitterChoice(year);
    choices.closer = year >= kFirstCloserSeason;
    choices.replayMode = true;
    choices.appendRealYear = false;
    // The cast is to a reference, so a replay object of another type throws std::bad_cast instead
    // of yielding null.
    auto& replay = dynamic_cast<historical::CLahmanReplay&>(creation::replaySeason());
    // Takes the replay object and the choices together, so it belongs after the choices are filled
    // in and before the build uses them.
    historical::applyReplayLayout(replay, year, choices);
    creation::buildAssociation(choices);
}

std::pair<std::int32_t, std::int32_t> dateOfGame(std::int32_t n) {
    // n counts from 1, so the first game has offset 0. The order is that of GamesID, not of the
    // date columns.
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 ORDER BY GamesID LIMIT 1 OFFSET ?",
        dao::dbOpenSnapshot, 0, {n - 1});
    // Handing this {0, 0} on to playRegularSeason would play the whole rest of the season, because
    // a month of 0 means no limit there.
    if (rs->IsEOF()) return {0, 0};
    return {rs->getValue(0).toLong(), rs->getValue(1).toLong()};
}

SeasonTimes playRegularSeason(std::int32_t throughMonth, std::int32_t throughDay, std::function<void()> afterDay) {
    // A new sink for each call starts the totals at zero, so gamesPlayed covers this run only; a
    // caller can loop until it comes back 0.
    auto sink = std::make_shared<HeadlessSink>(orchestration::dayEndSteps());
    sink->afterDay = std::move(afterDay);
    sim::CAutoPlayer player;
    player.init(sink, core::worldInfo().getLong(core::winAssnConfig));
    std::int32_t none = 0;
    // The month alone decides; a day given with month 0 is ignored.
    const bool through = throughMonth > 0;
    const auto start = Clock::now();
    const double startCpu = processCpuSeconds();
    player.autoPlay(nullptr, through ? sim::auto_PlayThroughDate : sim::auto_PlayRestOfSeason,
                    through ? throughMonth : 12, through ? throughDay : 31, none);
    SeasonTimes times;
    times.endOfDay = std::chrono::duration<double>(sink->dayPasses).count();
    // The sink runs inside autoPlay, so its time is taken out of the total: 60 s in all with 5 s
    // of checks and 20 s of passes leaves 35 s of games. endOfDay must be set before this line.
    times.games = std::chrono::duration<double>(Clock::now() - start - sink->checks).count() - times.endOfDay;
    times.endOfDayCpu = sink->dayPassesCpu;
    times.gamesCpu = processCpuSeconds() - startCpu - sink->checksCpu - times.endOfDayCpu;
    times.gamesPlayed = sink->games;
    times.days = sink->days;
    return times;
}

long long countOf(const std::string& sql) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot);
    const long long n = rs->IsEOF() ? 0 : rs->getValue(0).toLong();
    rs->Close();
    return n;
}

}  // namespace corvane::bench
