// A run's private scratch copy of the almanac's work database, made before
// its first page and removed, with the leftovers of runs that were killed,
// when its generator ends.
#include <filesystem>

#include "almanac/almanac_generator.h"
#include "core/globals.h"
#include "core/work_db.h"

namespace corvane::almanac {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWorkPrefix = "atemp_";

fs::path workFolder() { return fs::path(modGlobals::g().homeFolder); }

}  // namespace

void CAlmanacGenerator::openWorkDatabase() {
    const fs::path tmpl = fs::path(modGlobals::g().programFolder) / "almanac.dat";
    // Nothing reads the copy, so a program folder without the template
    // builds the site without it.
    std::error_code ec;
    if (!fs::is_regular_file(tmpl, ec)) return;
    const fs::path copy = workFolder() / (kWorkPrefix + core::CGUIDGen::CreateGUID("{}-") + ".mdb");
    fs::copy_file(tmpl, copy, fs::copy_options::overwrite_existing);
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
    std::error_code ec;
    // The folder the copy was made in: the program may have let go of its
    // home by the time the generator ends.
    for (fs::directory_iterator it(fs::path(workDbPath_).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kWorkPrefix, 0) == 0) fs::remove(it->path(), ec);
    }
}

}  // namespace corvane::almanac
