/*
 * Loads add-in libraries, makes objects from their classes and looks after the add-in folder.
 * AddInLibrary::load opens a file and checks its module step by step; create then builds an object
 * that holds a reference to the library, so the code stays mapped until the last object and other
 * holder are gone. A process-wide map counts open handles by path, and libraryInUse answers from
 * it. The entry point, create and destroy run through guarded, which turns an exception into a
 * problem text. The folder functions work on files alone and do not consult the map.
 */
#include "addins/addin_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <map>
#include <sstream>

#include "core/debug_log.h"
#include "core/app_context.h"
#include "platform/base/text.h"
#include "platform/os/files.h"

namespace corvane::addins {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRegistrationFile = "registered.txt";
constexpr const char* kHoldFolder = "hold";
constexpr const char* kHoldMarker = "hold.txt";

// The loaded libraries by path, with their number of handles: they are
// loaded into the process, whichever context asked.
std::map<std::string, int>& loaded() {
    static std::map<std::string, int> paths;
    return paths;
}

// Gives different spellings of a path one key, so that load, the destructor and libraryInUse meet
// at the same map entry. If the path cannot be resolved, it serves as its own key.
std::string canonical(const std::string& path) {
    std::error_code ec;
    const auto c = fs::weakly_canonical(path, ec);
    return ec ? path : c.string();
}

}  // namespace

AddInObject::AddInObject(std::shared_ptr<AddInLibrary> library, const CorvaneAddInClass* cls, CorvaneAddIn* object,
                         std::string classId)
    : library_(std::move(library)), class_(cls), object_(object), classId_(std::move(classId)) {}

// The body runs before library_ is released, so the code of destroy is still mapped. The guard
// matters here because an exception leaving a destructor would end the program.
AddInObject::~AddInObject() {
    if (!class_->destroy) return;
    std::string ignored;
    guarded("destroy", ignored, [&] { class_->destroy(object_); });
}

AddInLibrary::~AddInLibrary() {
    // Without a handle dlopen failed and load never raised the count, so there is nothing to undo.
    // With two handles, the first to go lowers the count to 1 and the second removes the entry.
    if (!handle_) return;
    const auto it = loaded().find(canonical(path_));
    if (it != loaded().end() && --it->second <= 0) loaded().erase(it);
    dlclose(handle_);
}

bool libraryInUse(const std::string& path) { return loaded().count(canonical(path)) > 0; }

std::shared_ptr<AddInLibrary> AddInLibrary::load(const std::string& path, std::string& problem) {
    // Plain new, because make_shared cannot reach the private constructor. From here lib owns the
    // handle, so each early return below closes the library and lowers its count.
    std::shared_ptr<AddInLibrary> lib(new AddInLibrary());
    lib->path_ = path;
    lib->name_ = corvane::lowerAscii(fs::path(path).stem().string());
    // Local symbols: two add-ins may use the same names.
    lib->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->handle_) {
        // dlerror hands out its message once and then forgets it, so it is read once and kept.
        const char* why = dlerror();
        problem = "not a loadable library (" + text(why) + ")";
        return nullptr;
    }
    ++loaded()[canonical(path)];
    auto entry = reinterpret_cast<CorvaneAddInEntryFn>(dlsym(lib->handle_, CORVANE_ADDIN_ENTRY));
    if (!entry) {
        problem = std::string("not an add-in: it has no ") + CORVANE_ADDIN_ENTRY;
        return nullptr;
    }
    const CorvaneAddInModule* module = nullptr;
    if (!guarded(CORVANE_ADDIN_ENTRY, problem, [&] { module = entry(CORVANE_ADDIN_CONTRACT); })) return nullptr;
    if (!module) {
        problem = "its entry point gave no module";
        return nullptr;
    }
    // Checked before the other members are read, since another contract may lay them out
    // differently. A module with contract 99 is refused with "it was built for add-in contract 99,
    // this program offers 2".
    if (module->contract != CORVANE_ADDIN_CONTRACT) {
        problem = "it was built for add-in contract " + std::to_string(module->contract) + ", this program offers " +
                  std::to_string(CORVANE_ADDIN_CONTRACT);
        return nullptr;
    }
    if (module->classCount <= 0 || !module->classes) {
        problem = "it offers no add-in class";
        return nullptr;
    }
    // Set only after all checks, so module() can be dereferenced on any library that load returns.
    lib->module_ = module;
    return lib;
}

AddInObjectPtr AddInLibrary::create(const CorvaneAddInClass& cls, std::string& problem) {
    // A file Hello_Addin.so with class Hello gives "hello_addin.Hello": only the library part is
    // lowered.
    const std::string id = name_ + "." + text(cls.className);
    if (!cls.create) {
        problem = id + " has no create";
        return nullptr;
    }
    CorvaneAddIn* object = nullptr;
    if (!guarded("create", problem, [&] { object = cls.create(); })) return nullptr;
    if (!object) {
        problem = id + " could not be created";
        return nullptr;
    }
    // Made before the member check, so that a refused object is still freed through its class's
    // destroy when holder goes.
    auto holder = std::make_shared<AddInObject>(shared_from_this(), &cls, object, id);
    const CorvaneAddIn& a = *object;
    // The members not tested here, such as webSite, tagClicked and extension, can be null in an
    // accepted object.
    if (!a.name || !a.description || !a.author || !a.initialize || !a.flags || !a.terminate) {
        problem = id + " lacks a member the contract requires";
        return nullptr;
    }
    return holder;
}

// The call returns nothing, so results come back through variables the lambda captures. On success
// problem keeps its earlier text; only the return value tells the outcome.
bool guarded(const char* what, std::string& problem, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        problem = std::string(what) + " failed: " + e.what();
    } catch (...) {
        problem = std::string(what) + " failed with an unknown error";
    }
    return false;
}

std::string addInFolder() { return (fs::path(core::process().homeFolder) / "mods" / "addins").string(); }

std::vector<std::string> addInLibraryFiles(const std::string& folder) {
    std::vector<std::string> files = corvane::os::listFiles(folder, "*.so");
    std::erase_if(files, [](const std::string& f) { return corvane::lowerAscii(f).find("interop.") != std::string::npos; });
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return corvane::lowerAscii(a) < corvane::lowerAscii(b); });
    return files;
}

std::vector<Registration> readRegistrations(const std::string& folder) {
    std::vector<Registration> lines;
    const fs::path file = fs::path(folder) / kRegistrationFile;
    if (!corvane::os::exists(file)) return lines;
    std::istringstream in(corvane::os::readTextFile(file));
    std::string line;
    while (std::getline(in, line)) {
        // The first tab splits the line. Lines without a tab or with an empty identifier are
        // skipped, and the rest are still read.
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::string library = line.substr(tab + 1);
        // Only a plain file name of the folder: nothing else is loaded.
        if (library.empty() || library.find('/') != std::string::npos || library == "." || library == "..") continue;
        lines.push_back({line.substr(0, tab), library});
    }
    return lines;
}

// Values are written as they are, so an identifier must hold no tab or line break to be read back
// whole.
void writeRegistrations(const std::string& folder, const std::vector<Registration>& lines) {
    std::string out;
    for (const auto& r : lines) out += r.classId + "\t" + r.libraryFile + "\n";
    corvane::os::createFolders(folder);
    corvane::os::writeTextFileAtomic(fs::path(folder) / kRegistrationFile, out);
}

void installPackFiles(const std::string& folder) {
    try {
        for (const auto& name : corvane::os::listFiles(folder, "*.pack")) {
            std::string target = corvane::lowerAscii(name);
            // The five characters of ".pack" give way to ".so": Hello.pack becomes hello.so. One
            // failure ends the loop, unlike in installHeldAddIns, where each file has its own try.
            target.replace(target.size() - 5, 5, ".so");
            corvane::os::renameFile(fs::path(folder) / name, fs::path(folder) / target);
        }
    } catch (...) {
        // The rest waits for the next scan.
    }
}

void installHeldAddIns(const std::string& folder) {
    const fs::path hold = fs::path(folder) / kHoldFolder;
    try {
        // An empty listing leads to the folder and its marker being written. The marker then keeps
        // the listing from being empty, so its time is not rewritten, and the loop below passes
        // over it.
        if (corvane::os::listFiles(hold, "*").empty()) {
            corvane::os::createFolders(hold);
            corvane::os::writeTextFile(hold / kHoldMarker, "Hold folder created: " + core::generalDateTimeText() + "\n");
        }
    } catch (...) {
    }
    std::vector<std::string> held;
    try {
        held = corvane::os::listFiles(hold, "*");
    } catch (...) {
        return;
    }
    for (const auto& name : held) {
        if (corvane::os::equalsIgnoreCase(name, kHoldMarker)) continue;
        try {
            // Copied first and deleted after, so a failed copy leaves the held file in place. If
            // only the delete fails, the next scan copies it again.
            corvane::os::copyFile(hold / name, fs::path(folder) / name);
            corvane::os::deleteFile(hold / name);
        } catch (...) {
            // Kept in the hold folder for the next scan.
        }
    }
}

}  // namespace corvane::addins
