// A run's private scratch copy of the almanac's work database, made before
// its first page and removed, with the leftovers of runs that were killed,
// when its generator ends (the program's start removes them too).
#include <filesystem>

#include "almanac/almanac_generator.h"
#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/os/files.h"

namespace corvane::almanac {

namespace fs = std::filesystem;

namespace {

fs::path workFolder() { return fs::path(core::process().homeFolder); }

}  // namespace

void CAlmanacGenerator::openWorkDatabase() {
    const fs::path tmpl = fs::path(core::process().programFolder) / "almanac.dat";
    // Nothing reads the copy, so a program folder without the template
    // builds the site without it.
    std::error_code ec;
    if (!fs::is_regular_file(tmpl, ec)) return;
    const fs::path copy =
        workFolder() / (core::kAlmanacWorkPrefix + core::CGUIDGen::CreateGUID("{}-") + ".mdb");
    corvane::os::copyFile(tmpl, copy);
    workDbPath_ = copy.string();
    workDb_ = dao::openDatabase(workDbPath_);
}

CAlmanacGenerator::~CAlmanacGenerator() {
    if (workDbPath_.empty()) return;
    try {
        if (workDb_ && workDb_->isOpen()) workDb_->Close();
    } catch (...) {
    }
    workDb_.reset();
    // The folder the copy was made in: the program may have let go of its
    // home by the time the generator ends.
    core::deleteAlmanacWorkFiles(fs::path(workDbPath_).parent_path().string());
}

}  // namespace corvane::almanac
