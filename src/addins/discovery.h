// Discovery: what waits to be installed goes in, every library of the
// add-in folder is loaded, and the add-ins that give their names are listed
// (and written to the registration file); an extension is registered with
// the host it is to call back into. An add-in class is made again from the
// registration file by its identifier when it runs.
#pragma once

#include <string>
#include <vector>

#include "addins/addin_library.h"
#include "addins/corvane_addin.h"

namespace corvane::addins {

struct AddInEntry {
    std::string path;  // the library
    std::string name, description, author, webSite, picture;
    std::string coClass;  // "<library>.<class>"
};

// A library or class that was not taken, and why.
struct LoadProblem {
    std::string file;
    std::string problem;
};

// Scans the add-in folder, adding to `addIns` and `problems`. With a host,
// the extensions are registered with it and listed when they ask to be;
// without one (the page's own scan) they are neither registered nor listed.
void scanAddInFolder(const CorvaneHost* registerWith, std::vector<AddInEntry>& addIns,
                     std::vector<LoadProblem>& problems);

// A new object of the registered class, or null with the reason in `problem`.
AddInObjectPtr createAddIn(const std::string& coClass, std::string& problem);

}  // namespace corvane::addins
