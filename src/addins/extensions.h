// The program-wide registry of extensions and the events other subsystems
// hand it: every call goes to the extensions whose capability bits ask for
// it, in registration order, each behind the guard, a failing one never
// keeping the next from its call. With nothing registered each event costs
// one test of an empty list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addins/addin_library.h"
#include "platform/dom/document.h"

namespace corvane::addins {

// A page handed to an extension for the length of one call.
struct PageRef {
    std::shared_ptr<dom::Document> doc;
};

struct RegisteredExtension {
    AddInObjectPtr object;
    std::int32_t capabilities = 0;
    // The menu item's number on the page that built it last.
    int menuItemIndex = 0;
};

class ExtensionRegistry {
public:
    // Registers the extension with the host interface it is connected to;
    // its ShowInAddInList, or false when a step failed (`problem` says which).
    bool registerExtension(const AddInObjectPtr& object, const CorvaneHost* host, std::string& problem);
    // terminate for each, then the list is empty.
    void unloadAll();
    // Empties the list without terminate (a new scan registers anew).
    void clear();
    bool empty() const { return extensions_.empty(); }
    const std::vector<RegisteredExtension>& extensions() const { return extensions_; }

    void pageLoaded(const std::shared_ptr<dom::Document>& doc, int pageNumber);
    void beforeGame(std::int32_t gameID);
    void afterGame(std::int32_t gameID);
    void liveAtBat(const std::shared_ptr<dom::Document>& page, std::int32_t gameID, std::int32_t pitcherID,
                   std::int32_t batterID);
    void stateChanged(std::int32_t newState);
    bool hasOutcomeListeners() const { return outcomeListeners_ > 0; }
    void outcomeRecorded(std::int32_t gameEventID);

    // The menu items of the extensions that ask for a page with this bit,
    // numbered from firstNumber: (number, caption).
    std::vector<std::pair<int, std::string>> menuItems(std::int32_t pageBit, int firstNumber);
    // The click on item "custom_<number>": true when an extension had it.
    bool menuItemClick(int number, std::int32_t teamID);

    // The positions (from 1) of the extensions that write news stories, and
    // the story of the one at a position.
    std::vector<std::int32_t> storyPositions() const;
    bool writeStory(std::int32_t position, std::string& header, std::string& lead, std::string& body);

    // Failures of the extensions' calls, oldest first (the debug log has them too).
    const std::vector<std::string>& failures() const { return failures_; }

private:
    template <class Fn>
    void each(std::int32_t bit, const char* what, Fn&& fn);
    void failed(const RegisteredExtension& e, const std::string& problem);

    std::vector<RegisteredExtension> extensions_;
    int outcomeListeners_ = 0;
    std::vector<std::string> failures_;
};

ExtensionRegistry& extensionRegistry();

// The capability bit of a page's menu items, 0 for a page without them.
std::int32_t menuBitOfPage(int pageNumber);

}  // namespace corvane::addins

// The contract's opaque page.
struct CorvanePage {
    corvane::addins::PageRef ref;
};
