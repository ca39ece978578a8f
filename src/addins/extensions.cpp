/*
 * Keeps the connected extensions in registration order and passes the program's events to them
 * through their tables of function pointers. registerExtension fills the list; the events then go
 * through each, which filters by capability bit and hands a failure to failed. The list, the count
 * of outcome listeners and the core's database notices change together, and clear resets them as
 * one. Menus and stories take two calls: menuItems gives out the numbers menuItemClick looks up,
 * and storyPositions gives the positions writeStory accepts.
 */
#include "addins/extensions.h"

#include <stdexcept>

#include "core/app_context.h"
#include "core/debug_log.h"
#include "core/expack_extension.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::addins {

namespace {

// menuItems refuses a page bit outside this set, and menuItemClick passes over an extension that
// holds none of them.
constexpr std::int32_t kMenuBits = CORVANE_MENU_TEAM | CORVANE_MENU_STATS | CORVANE_MENU_ALMANAC |
                                   CORVANE_MENU_SCHEDULE | CORVANE_MENU_STANDINGS | CORVANE_MENU_HIGHLIGHTS;

// The core services hand databases to the extensions through this: an
// extension learns the file's name; the database stays the program's.
class DatabaseNotice : public corvane::core::IExPackExtension {
public:
    DatabaseNotice(AddInObjectPtr object) : object_(std::move(object)) {}
    void setWorkDatabase(std::shared_ptr<dao::Database>& db, const std::string& name) override {
        // An empty name stands for no open database, as it does in registerExtension.
        call(object_->extension()->setWorkDatabase, db ? name : std::string());
    }
    void setLeagueDatabase(std::shared_ptr<dao::Database>& db, const std::string& name) override {
        call(object_->extension()->setLeagueDatabase, db ? name : std::string());
    }

private:
    // The function pointer is optional. A failure goes to the debug log alone and is not added to
    // the registry's failures().
    void call(void (*fn)(void*, const char*), const std::string& name) {
        if (!fn) return;
        std::string problem;
        if (!guarded("database notice", problem, [&] { fn(object_->self(), name.c_str()); }))
            core::writeDebugLog(object_->classId() + ": " + problem);
    }
    AddInObjectPtr object_;
};

}  // namespace

ExtensionRegistry& extensionRegistry() { return corvane::core::perContext<ExtensionRegistry>(); }

// Pages 7 and 20 share a bit, so an extension asking for it gets an item on both. The 0 of other
// pages makes menuItems return an empty list.
std::int32_t menuBitOfPage(int pageNumber) {
    switch (pageNumber) {
    case 6: return CORVANE_MENU_SCHEDULE;
    case 7: return CORVANE_MENU_STANDINGS;
    case 8: return CORVANE_MENU_TEAM;
    case 12: return CORVANE_MENU_STATS;
    case 14: return CORVANE_MENU_HIGHLIGHTS;
    case 15: return CORVANE_MENU_ALMANAC;
    case 20: return CORVANE_MENU_STANDINGS;
    default: return 0;
    }
}

// Nothing is stored until the last step has passed, so a failure at any of them leaves the list,
// the listener count and the notices as they were. The extension is connected to its host before
// it hears of the databases.
bool ExtensionRegistry::registerExtension(const AddInObjectPtr& object, const CorvaneHost* host, std::string& problem) {
    const CorvaneExtension& x = *object->extension();
    void* self = object->self();
    RegisteredExtension entry;
    entry.object = object;
    // Without a capabilities function the bits stay 0, and each then skips this extension for
    // every event that asks for a bit.
    if (x.capabilities && !guarded("Capabilities", problem, [&] { entry.capabilities = x.capabilities(self); }))
        return false;
    if (x.connect && !guarded("connect", problem, [&] { x.connect(self, host); })) return false;
    const std::string league = core::session().assocDb ? core::session().assocDb->Name() : std::string();
    if (x.setLeagueDatabase && !guarded("setLeagueDatabase", problem, [&] { x.setLeagueDatabase(self, league.c_str()); }))
        return false;
    const std::string work = core::session().workDb ? core::session().workDb->Name() : std::string();
    if (x.setWorkDatabase && !guarded("setWorkDatabase", problem, [&] { x.setWorkDatabase(self, work.c_str()); }))
        return false;
    // A 0 here still registers the extension, so a false result alone does not mean that a step
    // failed.
    int show = 0;
    if (x.showInAddInList && !guarded("ShowInAddInList", problem, [&] { show = x.showInAddInList(self); })) return false;
    if (entry.capabilities & CORVANE_OUTCOMES) ++outcomeListeners_;
    extensions_.push_back(entry);
    // The notice serves later database changes; the names current at registration were sent above.
    core::addInExtensions().registeredExtensions.push_back(std::make_shared<DatabaseNotice>(object));
    // Each add-in is told of a database change once, through its own notice.
    CORVANE_ASSERT(core::addInExtensions().registeredExtensions.size() == extensions_.size(),
                   std::to_string(core::addInExtensions().registeredExtensions.size()) + " database notices for " +
                       std::to_string(extensions_.size()) + " add-ins");
    return show != 0;
}

// failures_ is left alone, so earlier failures can still be read once the list is empty.
void ExtensionRegistry::clear() {
    extensions_.clear();
    outcomeListeners_ = 0;
    core::addInExtensions().registeredExtensions.clear();
}

void ExtensionRegistry::unloadAll() {
    // Taken out first: a terminate that reaches back finds no extension.
    auto gone = std::move(extensions_);
    // The database notices go too, before the first terminate runs, while gone still holds the
    // objects those calls need.
    clear();
    for (const auto& e : gone) {
        std::string problem;
        if (!guarded("terminate", problem, [&] { e.object->api().terminate(e.object->self()); })) failed(e, problem);
    }
}

void ExtensionRegistry::failed(const RegisteredExtension& e, const std::string& problem) {
    failures_.push_back(e.object->classId() + ": " + problem);
    core::writeDebugLog("Add-in " + failures_.back());
}

// A bit of 0 means no filter. The copied entries hold their own object pointers, so an add-in that
// unloads the registry during its call does not pull the object from under the loop.
template <class Fn>
void ExtensionRegistry::each(std::int32_t bit, const char* what, Fn&& fn) {
    if (extensions_.empty()) return;
    // A call may register or unload: it goes over the list as it stood.
    const auto list = extensions_;
    for (const auto& e : list) {
        if (bit && !(e.capabilities & bit)) continue;
        std::string problem;
        if (!guarded(what, problem, [&] { fn(*e.object->extension(), e.object->self()); })) failed(e, problem);
    }
}

// Goes to every extension that has the function, whatever its capabilities. The page lives on this
// stack frame, so an extension must not keep the pointer after its call returns.
void ExtensionRegistry::pageLoaded(const std::shared_ptr<dom::Document>& doc, int pageNumber) {
    if (extensions_.empty() || !doc) return;
    CorvanePage page{PageRef{doc}};
    each(0, "pageLoaded", [&](const CorvaneExtension& x, void* self) {
        if (x.pageLoaded) x.pageLoaded(self, &page, pageNumber);
    });
}

void ExtensionRegistry::beforeGame(std::int32_t gameID) {
    // Holding the bit does not promise the function, so the pointer is tested as well.
    each(CORVANE_GAME_EVENTS, "beforeGame", [&](const CorvaneExtension& x, void* self) {
        if (x.beforeGame) x.beforeGame(self, gameID);
    });
}

void ExtensionRegistry::afterGame(std::int32_t gameID) {
    each(CORVANE_GAME_EVENTS, "afterGame", [&](const CorvaneExtension& x, void* self) {
        if (x.afterGame) x.afterGame(self, gameID);
    });
}

void ExtensionRegistry::liveAtBat(const std::shared_ptr<dom::Document>& doc, std::int32_t gameID,
                                  std::int32_t pitcherID, std::int32_t batterID) {
    if (extensions_.empty()) return;
    CorvanePage page{PageRef{doc}};
    each(CORVANE_LIVE_AT_BAT, "liveAtBat", [&](const CorvaneExtension& x, void* self) {
        if (x.liveAtBat) x.liveAtBat(self, &page, gameID, pitcherID, batterID);
    });
}

void ExtensionRegistry::stateChanged(std::int32_t newState) {
    each(CORVANE_STATE_CHANGES, "stateChanged", [&](const CorvaneExtension& x, void* self) {
        if (x.stateChanged) x.stateChanged(self, newState);
    });
}

void ExtensionRegistry::outcomeRecorded(std::int32_t gameEventID) {
    // Extensions may be registered with none of them listening for outcomes; the count then saves
    // copying the list for each recorded event.
    if (outcomeListeners_ == 0) return;
    each(CORVANE_OUTCOMES, "outcomeRecorded", [&](const CorvaneExtension& x, void* self) {
        if (x.outcomeRecorded) x.outcomeRecorded(self, gameEventID);
    });
}

// A position counts all extensions, not just the story writers: with three registered and the
// first and third writing stories, the result is 1 and 3. It holds only until the list changes.
std::vector<std::int32_t> ExtensionRegistry::storyPositions() const {
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < extensions_.size(); ++i)
        if (extensions_[i].capabilities & CORVANE_NEWS_STORY) positions.push_back(static_cast<std::int32_t>(i + 1));
    return positions;
}

bool ExtensionRegistry::writeStory(std::int32_t position, std::string& header, std::string& lead, std::string& body) {
    if (position < 1 || position > static_cast<std::int32_t>(extensions_.size())) return false;
    // A copy, so the entry outlives a call that empties the list.
    const auto e = extensions_[static_cast<std::size_t>(position - 1)];
    auto* fn = e.object->extension()->writeStory;
    if (!fn || !(e.capabilities & CORVANE_NEWS_STORY)) return false;
    const char* h = nullptr;
    const char* l = nullptr;
    const char* b = nullptr;
    std::string problem;
    if (!guarded("writeStory", problem, [&] { fn(e.object->self(), &h, &l, &b); })) {
        failed(e, problem);
        return false;
    }
    // No header means no story, and the caller's three strings stay untouched. Otherwise the
    // extension's characters are copied into them before returning.
    if (!h) return false;
    header = h;
    lead = text(l);
    body = text(b);
    return true;
}

// Numbers run without gaps over the extensions that hold the bit: with firstNumber 10 and the
// first and third of three holding it, they get 10 and 11.
std::vector<std::pair<int, std::string>> ExtensionRegistry::menuItems(std::int32_t pageBit, int firstNumber) {
    std::vector<std::pair<int, std::string>> items;
    if (!(pageBit & kMenuBits)) return items;
    int number = firstNumber;
    // Walks the list itself, not a copy, because the number must be stored in the entry for
    // menuItemClick to find.
    for (auto& e : extensions_) {
        if (!(e.capabilities & pageBit)) continue;
        e.menuItemIndex = number++;
        std::string caption;
        std::string problem;
        auto* fn = e.object->extension()->menuItemCaption;
        if (fn && !guarded("MenuItemCaption", problem, [&] { caption = text(fn(e.object->self())); })) failed(e, problem);
        // Reached when the caption function is absent, failed or gave nothing; the item then shows
        // the add-in's name.
        if (caption.empty()) caption = text(e.object->api().name(e.object->self()));
        items.emplace_back(e.menuItemIndex, caption);
    }
    return items;
}

// Relies on menuItems having numbered the entries for the page clicked. An extension without a
// click function still counts as having had the click.
bool ExtensionRegistry::menuItemClick(int number, std::int32_t teamID) {
    for (const auto& e : extensions_) {
        if (e.menuItemIndex != number || !(e.capabilities & kMenuBits)) continue;
        const auto keep = e;
        std::string problem;
        auto* fn = keep.object->extension()->menuItemClick;
        if (fn && !guarded("menuItemClick", problem, [&] { fn(keep.object->self(), teamID); })) {
            failed(keep, problem);
            // Unlike the events, a failed click is also thrown to the caller after being recorded.
            throw std::runtime_error(problem);
        }
        // Returns without going on with the loop, since the click may have changed the list.
        return true;
    }
    return false;
}

}  // namespace corvane::addins
