/*
 * Turns the add-in folder into a list of usable add-ins, and a class identifier back into a live
 * object. A scan installs what waits, loads each library, makes an object of each class to read
 * its names, and hands the classes that gave them to the registration file. createAddIn finds the
 * library again through that file, so it depends on an earlier scan having recorded the class. A
 * library or class that fails becomes a problem entry and the scan goes on.
 */
#include "addins/discovery.h"

#include <filesystem>

#include "addins/extensions.h"
#include "platform/os/files.h"

namespace corvane::addins {

namespace fs = std::filesystem;

namespace {

void scanLibrary(const std::string& folder, const std::string& file, const CorvaneHost* registerWith,
                 std::vector<Registration>& registrations, std::vector<AddInEntry>& addIns,
                 std::vector<LoadProblem>& problems) {
    std::string problem;
    auto library = AddInLibrary::load((fs::path(folder) / file).string(), problem);
    if (!library) {
        problems.push_back({file, problem});
        return;
    }
    const auto& module = library->module();
    for (std::int32_t i = 0; i < module.classCount; ++i) {
        const CorvaneAddInClass& cls = module.classes[i];
        auto object = library->create(cls, problem);
        if (!object) {
            problems.push_back({file, problem});
            continue;
        }
        AddInEntry entry;
        entry.path = library->path();
        entry.coClass = object->classId();
        const CorvaneAddIn& a = object->api();
        // The add-in's own functions run inside guarded, so a failure reported there costs this
        // class and not the scan. A null webSite or picture pointer is allowed and reads as an
        // empty string.
        const bool read = guarded("reading its names", problem, [&] {
            entry.description = text(a.description(a.self));
            entry.name = text(a.name(a.self));
            entry.author = text(a.author(a.self));
            entry.webSite = a.webSite ? text(a.webSite(a.self)) : std::string();
            entry.picture = a.picture ? text(a.picture(a.self)) : std::string();
        });
        if (!read) {
            problems.push_back({file, object->classId() + ": " + problem});
            continue;
        }
        if (entry.name.empty() || entry.description.empty() || entry.author.empty()) {
            problems.push_back({file, object->classId() + " gives no name, description or author"});
            continue;
        }
        // Recorded before the extension checks, so an extension left out of the list, for want of
        // a host or because registerExtension returned false, still goes into the registrations.
        registrations.push_back({entry.coClass, file});
        if (object->extension()) {
            // Only the application-wide host registers extensions; the page's lists none.
            if (!registerWith) continue;
            // The string is shared by the classes of the library. Without the reset, an extension
            // turned down without a reason would be reported with the text an earlier class left
            // behind.
            problem.clear();
            if (!extensionRegistry().registerExtension(object, registerWith, problem)) {
                if (!problem.empty()) problems.push_back({file, object->classId() + ": " + problem});
                continue;
            }
        }
        addIns.push_back(std::move(entry));
    }
}

}  // namespace

void scanAddInFolder(const CorvaneHost* registerWith, std::vector<AddInEntry>& addIns,
                     std::vector<LoadProblem>& problems) {
    const std::string folder = addInFolder();
    // Both installs come before the folder is listed, so the libraries they put there belong to
    // this same scan.
    installPackFiles(folder);
    installHeldAddIns(folder);
    std::vector<Registration> registrations;
    for (const auto& file : addInLibraryFiles(folder))
        scanLibrary(folder, file, registerWith, registrations, addIns, problems);
    try {
        writeRegistrations(folder, registrations);
    } catch (const std::exception& e) {
        problems.push_back({"registered.txt", std::string("could not be written: ") + e.what()});
    }
}

AddInObjectPtr createAddIn(const std::string& coClass, std::string& problem) {
    const std::string folder = addInFolder();
    for (const auto& r : readRegistrations(folder)) {
        if (!corvane::os::equalsIgnoreCase(r.classId, coClass)) continue;
        auto library = AddInLibrary::load((fs::path(folder) / r.libraryFile).string(), problem);
        if (!library) return nullptr;
        const auto& module = library->module();
        for (std::int32_t i = 0; i < module.classCount; ++i) {
            // The identifier is built from the names without making an object; library hello and
            // class Greeter also answer to HELLO.greeter.
            if (corvane::os::equalsIgnoreCase(library->libraryName() + "." + text(module.classes[i].className), coClass))
                return library->create(module.classes[i], problem);
        }
        problem = coClass + " is no longer in " + r.libraryFile;
        return nullptr;
    }
    problem = coClass + " is not registered";
    return nullptr;
}

}  // namespace corvane::addins
