// Add-in libraries: finding them in the add-in folder, loading them with
// dlopen behind the contract version, the registration file that maps a
// class identifier to its library, and the guard every call into an add-in
// goes through, so that nothing an add-in throws reaches the host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addins/corvane_addin.h"

namespace corvane::addins {

class AddInLibrary;

// One add-in object; destroyed through its class when the last holder goes.
class AddInObject {
public:
    AddInObject(std::shared_ptr<AddInLibrary> library, const CorvaneAddInClass* cls, CorvaneAddIn* object,
                std::string classId);
    ~AddInObject();
    AddInObject(const AddInObject&) = delete;
    AddInObject& operator=(const AddInObject&) = delete;

    const CorvaneAddIn& api() const { return *object_; }
    const CorvaneExtension* extension() const { return object_->extension; }
    void* self() const { return object_->self; }
    const std::string& classId() const { return classId_; }

private:
    std::shared_ptr<AddInLibrary> library_;
    const CorvaneAddInClass* class_;
    CorvaneAddIn* object_;
    std::string classId_;
};
using AddInObjectPtr = std::shared_ptr<AddInObject>;

// A loaded library and its module; unloaded when no object of it is left.
class AddInLibrary : public std::enable_shared_from_this<AddInLibrary> {
public:
    ~AddInLibrary();
    // The library at path, or null with the reason in `problem`.
    static std::shared_ptr<AddInLibrary> load(const std::string& path, std::string& problem);
    const std::string& path() const { return path_; }
    // The stem of the file, lower case: the first part of its class ids.
    const std::string& libraryName() const { return name_; }
    const CorvaneAddInModule& module() const { return *module_; }
    // A new object of the class, or null with the reason in `problem`.
    AddInObjectPtr create(const CorvaneAddInClass& cls, std::string& problem);

private:
    AddInLibrary() = default;
    void* handle_ = nullptr;
    std::string path_;
    std::string name_;
    const CorvaneAddInModule* module_ = nullptr;
};

// Whether a library of that path is loaded now (its file cannot be replaced
// under the running program).
bool libraryInUse(const std::string& path);

// Runs one call into an add-in. false when it threw; `problem` then says
// what the add-in did, `what` naming the call.
bool guarded(const char* what, std::string& problem, const std::function<void()>& call);
// A text an add-in returned (null counts as empty).
inline std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// The folder add-ins are installed in: <home>/mods/addins.
std::string addInFolder();
// The .so files of the folder, sorted by name (case ignored); interop
// libraries ("interop." in the name, any case) are never add-ins.
std::vector<std::string> addInLibraryFiles(const std::string& folder);

// The registration file (<add-in folder>/registered.txt): one line per
// class, its identifier, a tab and its library's file name.
struct Registration {
    std::string classId;
    std::string libraryFile;
};
std::vector<Registration> readRegistrations(const std::string& folder);
// Replaces the file with these lines, written whole or not at all.
void writeRegistrations(const std::string& folder, const std::vector<Registration>& lines);

// Pending installations, as discovery finishes them first: <name>.pack
// becomes <name lower case>.so, and what waits in hold/ replaces its
// namesake. Failures leave the file for the next scan.
void installPackFiles(const std::string& folder);
void installHeldAddIns(const std::string& folder);

}  // namespace corvane::addins
