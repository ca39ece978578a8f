// Building a new association without the new-association page: the choices
// its wizard and its two creation options dialogs would leave, then the
// page's build sequence (the builder filled, Create, the designated hitter
// and the further World settings, the schedule, the season start, the
// finished file reopened). The program and the benchmarks call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "creation/league_generator.h"
#include "league/league_structure.h"

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::creation {

// The designated-hitter choices of the creation options.
enum DHConfigs : std::int32_t { dh_None = 0, dh_League_1 = 1, dh_League_2 = 2, dh_Both = 3 };
// The preferred markets of a quick start.
enum qsMarketsizes : std::int32_t { qs_Size_Mixed = 1, qs_Size_Large = 2, qs_Size_Medium = 3, qs_Size_Small = 4 };

struct NewAssociationChoices {
    // An association of the same name exists and the user has confirmed that
    // it is to be replaced; without it the build refuses such a name.
    bool replaceExisting = false;

    // A seed makes the whole creation repeatable (the program's random
    // source is seeded with it); without one the source goes on as it is.
    std::optional<std::int32_t> seed;

    // The first creation options dialog.
    std::int32_t gameStyle = league::kv_game_Classic;
    std::int32_t startYear = 0;  // 0: the present year
    bool useFinances = true;
    // Per cent of //FRANCHISE_POINT_MULT that becomes the points multiplier.
    double moneyScalePercent = 100;
    std::int32_t ratingsScale = 0;
    bool sandbox = false;
    bool multiplayer = false;
    bool onlineLeague = false;
    std::string commissionerPassword;
    // The engine settings file the association names; empty: the standard one.
    std::string engineFile;
    std::int32_t quickMarketSize = qs_Size_Mixed;

    // The new-association page. Empty league and division names become
    // "League n" and "Division d". A team's empty nickname and a region of
    // 0 are drawn at random as the page's random teams are: nicknames from
    // //TEAMNAMES/TEAM of the engine settings, regions of custom.dat with at
    // least 900,000 franchise points (any region with equal finances, the
    // preferred markets in a quick start), no region twice. A team of a
    // region of its own (CLeagueGenerator::kCustomRegion) names its
    // description, points and ClimatesID.
    std::string name = "The Corvane Association";
    std::int32_t configuration = league::ac_30Teams_2Leagues_3Div_5PerDiv;
    std::string leagueNames[league::kMaxLeagues];
    std::string divisionNames[league::kMaxLeagues][league::kMaxDivisions];
    CLeagueGenerator::TeamSlot teams[league::kMaxLeagues][league::kMaxDivisions][league::kMaxTeamsPerDivision];
    // Equal finances: every team's amount in money (the points multiplier
    // applied); 0: each team's points come from its region.
    std::int32_t equalFranchisePoints = 0;

    // The association customization options dialog.
    std::int32_t dhChoice = dh_None;
    bool fictionalPlayers = true;
    std::int32_t seedYear = 0;  // real players of that season when not fictional
    bool customSchedule = false;
    std::int32_t numGames = 162;  // used with customSchedule
    bool replayMode = false;
    bool revealRatings = true;
    bool injuries = true;
    bool trades = true;
    bool appendRealYear = true;
    // Players per organisation: 35 (no minor-league rosters), 50, 55, 60 or 70.
    std::int32_t rosterSize = 60;
    bool photos = false;
    bool closer = true;
    bool expansionPossible = false;
    bool playerAffinity = false;
    std::int32_t rotationSize = 5;
};

// The creation settings the first options dialog leaves for the page and
// the build: the style flags and the points multiplier, kept (scaled by the
// money scale) until a build ends.
void applyCreationSettings(const NewAssociationChoices& choices);

// Draws the nicknames and regions the choices leave open (empty nickname,
// region 0), as the page's random teams are drawn: one nickname of the pool
// at a time (never twice), regions by id until one in the franchise band
// that no team has yet. minimumMoney, when above 0, is the least franchise
// value (in money) a drawn region offers, with no cap. Raises when the pool
// or the regions are too few. Needs the creation settings applied.
void drawOpenTeams(NewAssociationChoices& choices, double minimumMoney = 0);

// Builds the association and leaves it open, in state 1 (ready for the
// initial draft); returns its file, <home>/kva/<name>.kva. Needs a started
// program (reference databases, engine settings, World record). An
// association of that name is replaced only with replaceExisting; else the
// build raises error 58 before it starts. An error leaves no file of that
// name behind (an earlier association of the name stays as it was) and
// reaches the caller.
std::string buildAssociation(const NewAssociationChoices& choices, core::IProgessInfo* progress = nullptr);

}  // namespace corvane::creation
