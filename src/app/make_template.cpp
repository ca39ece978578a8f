// Builds the association template that ships with the program: a small
// fictional association made by the program's own build, marked as a
// template and described, written to the program's template folder.
//
//   corvane_mktemplate --app DIR --home DIR --out FILE
#include <filesystem>
#include <iostream>
#include <string>

#include "app/program_hooks.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/startup.h"
#include "creation/build_sequence.h"
#include "creation/template_work.h"
#include "league/league_structure.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "ui/framework/main_window.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr const char* kName = "Founders League";
constexpr const char* kDescription =
    "Twelve fictional clubs in two leagues of six, with their ball parks, scouts and a pool of fictional "
    "players ready for the initial draft.  Finances are on and the designated hitter is used in both leagues.";
// The same league every build.
constexpr std::int32_t kSeed = 1901;

}  // namespace

int main(int argc, char** argv) {
    corvane::core::OwnContext context;
    std::string app, home, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--app") app = argv[i + 1];
        else if (arg == "--home") home = argv[i + 1];
        else if (arg == "--out") out = argv[i + 1];
    }
    if (app.empty() || home.empty() || out.empty()) {
        std::cerr << "usage: corvane_mktemplate --app DIR --home DIR --out FILE\n";
        return 2;
    }
    try {
        // A scratch home: nothing of a user's is touched.
        fs::remove_all(home);
        fs::create_directories(home);
        core::StartupOptions start;
        start.programFolder = app;
        start.homeOption = home;
        start.seed = kSeed;
        start.commandLine = "/FAST";
        start.settingsStoreFile = fs::path(home) / "settings.ini";
        app::installProgramHooks();
        corvane::ui::installMainWindowHooks();
        if (corvane::core::Main(start) != core::StartupResult::Started) {
            std::cerr << "corvane_mktemplate: the program did not start\n";
            return 1;
        }
        corvane::core::simulation().unattendedAutoPlay = true;
        creation::NewAssociationChoices c;
        c.seed = kSeed;
        c.name = kName;
        c.configuration = league::ac_12Teams_2Leagues_1Div_6PerDiv;
        c.dhChoice = creation::dh_Both;
        const std::string built = creation::buildAssociation(c);
        auto& db = *corvane::core::session().assocDb;
        {
            dao::Transaction t(db);
            creation::writeMiscData(db, "mdTemplateDatabase", 1);
            creation::writeMiscData(db, "mdTemplateDatabaseDescription", 0, kDescription);
            t.commit();
        }
        corvane::core::closeAssociation();
        fs::create_directories(fs::path(out).parent_path());
        corvane::os::copyFile(built, out);
        // Shipped files are opened read-only: a rollback journal needs no
        // -shm/-wal files beside them in the install folder.
        {
            auto shipped = dao::openDatabase(out);
            shipped->Execute("PRAGMA journal_mode = DELETE");
            shipped->Close();
        }
        fs::remove_all(home);
    } catch (const std::exception& e) {
        std::cerr << "corvane_mktemplate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
