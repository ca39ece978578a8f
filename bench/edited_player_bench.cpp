// A player edited by the commissioner, in games: one hitter of club 1 (its
// weakest contact hitter in a lineup) plays the first weeks of a season
// twice from the same association and seed, once as generated and once
// after the player editor raised his Contact and Power, and his batting
// lines are printed side by side with the league's.
//
//   edited_player_bench [--app DIR] [--home DIR] [--seed N] [--through M/D]
//                       [--contact N] [--power N]
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dom/document.h"
#include "season_rosters.h"
#include "ui/editors/player/edit_player.h"

namespace fs = std::filesystem;

namespace {

// Without arguments both runs play through June 15 with seed 7, and the edited hitter gets 100 in
// each rating. The --through option sets month and day together.
struct Options {
    std::string app = CORVANE_BENCH_APP_DIR;
    std::string home = (fs::temp_directory_path() / "corvane-edited-player").string();
    std::int32_t seed = 7;
    std::int32_t month = 6;
    std::int32_t day = 15;
    std::int32_t contact = 100;
    std::int32_t power = 100;
};

// Season totals, kept as doubles so that the rates below divide without integer truncation. Each
// rate gives 0 when its denominator is 0, so a hitter who never came to bat still prints.
struct Line {
    double pa = 0, ab = 0, hits = 0, doubles = 0, hr = 0, bb = 0, k = 0;
    double avg() const { return ab > 0 ? hits / ab : 0; }
    // Every hit counts one base, a double adds one more and a home run three more: 30 hits with 6
    // doubles and 4 home runs in 100 at-bats give (30 + 6 + 12) / 100 = 0.480.
    double slg() const { return ab > 0 ? (hits + doubles + 3 * hr) / ab : 0; }
    double hrRate() const { return pa > 0 ? hr / pa : 0; }
    double kRate() const { return pa > 0 ? k / pa : 0; }
};

// The condition is pasted into the SQL as it stands, so callers build it from a number. Sums
// without a GROUP BY come back as a single row, which is why no end-of-rows check is made.
Line lineOf(const std::string& where) {
    auto rs = corvane::core::assocDatabase().OpenRecordset(
        "SELECT SUM(B_PA), SUM(B_AB), SUM(B_Hits), SUM(B_2b), SUM(B_HR), SUM(B_BB), SUM(B_K) FROM Player WHERE " + where,
        dao::dbOpenSnapshot);
    Line l;
    // These pointers follow the column order of the SELECT; a new column needs its pointer in the
    // same place and a higher loop bound.
    double* fields[] = {&l.pa, &l.ab, &l.hits, &l.doubles, &l.hr, &l.bb, &l.k};
    for (int i = 0; i < 7; ++i) *fields[i] = rs->getValue(i).toDouble();
    return l;
}

// Ties in ContactRating go to the lowest PlayerID, so the same association gives the same hitter
// again. A result of 0 means that nobody qualified, and main stops on it.
std::int32_t pickHitter() {
    auto rs = corvane::core::assocDatabase().OpenRecordset(
        "SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND t.TeamID = 1 "
        "WHERE p.PlayLevel = 2 AND p.PrimaryPos <> 1 AND p.PlayerID IN (SELECT PlayerID FROM LineupPlayer) "
        "ORDER BY p.ContactRating, p.PlayerID LIMIT 1",
        dao::dbOpenSnapshot);
    return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
}

// The user's steps in the editor: the two boxes typed, OK pressed.
void editInEditor(std::int32_t playerID, const Options& o) {
    // The ratings go through the editor's own event handler and not through an UPDATE, so whatever
    // the editor does on a change or on OK is part of what the second run measures.
    corvane::ui::frmEditPlayer editor;
    editor.loadPlayer(playerID, false);
    auto doc = corvane::dom::Document::loadFile(fs::path(o.app) / "html" / "editplayer.html");
    editor.DocumentComplete(doc);
    const auto send = [&](const char* id, const char* type) {
        corvane::dom::Event e;
        e.type = type;
        e.srcElement = doc->getElementById(id);
        editor.handle(e);
    };
    // The text is in the box before its change event is sent, so the handler finds the new rating
    // there. The click on OK comes after both boxes.
    doc->getElementById("txtRating_1")->setValue(std::to_string(o.contact));
    send("txtRating_1", "change");
    doc->getElementById("txtRating_2")->setValue(std::to_string(o.power));
    send("txtRating_2", "change");
    send("Command1_0", "click");
}

struct Run {
    Line player;
    Line league;
    std::int32_t games = 0;
};

// Opens one association file, plays it to the given date and reads the totals. The season is
// written into that file, so each call needs a file of its own that has not been played yet.
Run play(const fs::path& file, std::int32_t playerID, bool edit, const Options& o) {
    if (!corvane::core::openAssociation(file.string(), false, 0, false)) throw std::runtime_error("cannot open " + file.string());
    if (edit) editInEditor(playerID, o);
    // Seeded after the edit, so random numbers drawn while opening or editing cannot shift the
    // season: both runs start play from the same random state.
    corvane::core::randomSource().seed(o.seed);
    const auto times = corvane::bench::playRegularSeason(o.month, o.day);
    Run r;
    r.player = lineOf("PlayerID = " + std::to_string(playerID));
    // The hitter is left out of the league's line, so a difference between the two league lines
    // does not contain his own batting.
    r.league = lineOf("PlayerID <> " + std::to_string(playerID));
    r.games = times.gamesPlayed;
    // Both lines are read before this, since lineOf queries the open association.
    corvane::core::closeAssociation();
    return r;
}

// The column widths repeat those of the heading in main, 26 for the name and then 6, 6, 5, 5, 6, 6
// and four times 8; change both together. At-bats are not printed, though AVG and SLG divide by
// them.
void print(const char* name, const Line& l) {
    std::cout << std::left << std::setw(26) << name << std::right << std::fixed << std::setprecision(0) << std::setw(6)
              << l.pa << std::setw(6) << l.hits << std::setw(5) << l.doubles << std::setw(5) << l.hr << std::setw(6)
              << l.bb << std::setw(6) << l.k << std::setprecision(3) << std::setw(8) << l.avg() << std::setw(8)
              << l.slg() << std::setw(8) << l.hrRate() << std::setw(8) << l.kRate() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not take it for an option. After the last
        // argument it gives an empty string, which atoi reads as 0.
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--app") o.app = next();
        else if (a == "--home") o.home = next();
        else if (a == "--seed") o.seed = std::atoi(next().c_str());
        else if (a == "--contact") o.contact = std::atoi(next().c_str());
        else if (a == "--power") o.power = std::atoi(next().c_str());
        else if (a == "--through") {
            // For 6/15, atoi stops at the slash and gives month 6, and the text after the slash
            // gives day 15. Without a slash, npos + 1 wraps to 0 and the whole text serves for
            // both, so 7 means 7/7.
            const std::string d = next();
            o.month = std::atoi(d.c_str());
            o.day = std::atoi(d.substr(d.find('/') + 1).c_str());
        } else {
            std::cerr << "usage: edited_player_bench [--app DIR] [--home DIR] [--seed N] [--through M/D] [--contact N] "
                         "[--power N]\n";
            return 2;
        }
    }
    if (!corvane::bench::startHeadlessProgram(o.app, o.home, o.seed)) {
        std::cerr << "edited_player_bench: the program did not start\n";
        return 1;
    }
    corvane::bench::buildSeasonAssociation(2019, o.seed);
    corvane::bench::dealPoolToTeams();
    const std::int32_t hitter = pickHitter();
    if (hitter == 0) {
        std::cerr << "edited_player_bench: club 1 has no hitter in a lineup\n";
        return 1;
    }
    // Name and ratings are read before any play or edit, so the report shows the values the hitter
    // was generated with.
    const auto before = corvane::core::assocDatabase().OpenRecordset(
        "SELECT FirstName || ' ' || LastName, ContactRating, PowerRating FROM Player WHERE PlayerID = " +
            std::to_string(hitter),
        dao::dbOpenSnapshot);
    const std::string name = before->getValue(0).toText();
    const std::int32_t contact = before->getValue(1).toLong();
    const std::int32_t power = before->getValue(2).toLong();
    const fs::path file = corvane::core::session().currentAssociationFile;
    // Closed before the copy, so the file is not copied while this program has it open.
    corvane::core::closeAssociation();
    const fs::path edited = fs::path(o.home) / "edited.kva";
    // The copy has to come before the first play call, which writes its season into the original.
    // An edited.kva left in the same home by an earlier run is replaced.
    fs::copy_file(file, edited, fs::copy_options::overwrite_existing);

    const Run asGenerated = play(file, hitter, false, o);
    const Run afterEdit = play(edited, hitter, true, o);

    std::cout << name << " (player " << hitter << "), Contact " << contact << " and Power " << power << " raised to "
              << o.contact << " and " << o.power << "; " << asGenerated.games << " and " << afterEdit.games
              << " games through " << o.month << "/" << o.day << ", seed " << o.seed << ".\n";
    std::cout << std::left << std::setw(26) << "" << std::right << std::setw(6) << "PA" << std::setw(6) << "H"
              << std::setw(5) << "2B" << std::setw(5) << "HR" << std::setw(6) << "BB" << std::setw(6) << "K"
              << std::setw(8) << "AVG" << std::setw(8) << "SLG" << std::setw(8) << "HR/PA" << std::setw(8) << "K/PA"
              << "\n";
    print("as generated", asGenerated.player);
    print("after the edit", afterEdit.player);
    print("league, as generated", asGenerated.league);
    print("league, after the edit", afterEdit.league);
    return 0;
}
