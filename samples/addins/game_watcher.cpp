// An extension: it counts the games auto-play simulates, keeps the page
// numbers it sees, puts a note on each page, offers a menu item on the
// schedule and standings pages, and writes what it received to a log file
// named by the environment variable CORVANE_WATCHER_LOG (nothing without it).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "corvane_addin.h"

namespace {

// State of one add-in object, made by create and freed by destroy. A new object starts again at
// zero games.
struct Watcher {
    const CorvaneHost* host = nullptr;
    int games = 0;
    // Storage for the text writeStory hands out: the host reads the pointer after the call has
    // returned, so a local string would be gone by then.
    std::string lead;
};

Watcher* me(void* self) { return static_cast<Watcher*>(self); }

// Opens, appends and closes for each line, so a line is handed to the system before the next event
// comes. If the file cannot be opened, the line is dropped.
void note(const std::string& line) {
    const char* path = std::getenv("CORVANE_WATCHER_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

const char* name(void*) { return "Game Watcher"; }
const char* description(void*) { return "Counts the games played and marks every page"; }
const char* author(void*) { return "Corvane"; }
const char* empty(void*) { return ""; }
int initialize(void* self, const CorvaneHost* host, double) {
    // connect stores the same pointer. menuItemClick dereferences it, so one of the two must have
    // run before a click.
    me(self)->host = host;
    std::string html = "<DIV id=WatcherCount>Games seen: " + std::to_string(me(self)->games) + "</DIV>";
    host->renderHTML(host->host, html.c_str());
    return 0;
}
int32_t flags(void*) { return CORVANE_SHOW_IN_PAGE; }
void terminate(void*) { note("terminate"); }

// Each bit asks for events or menu items that kExtension has a function for. A new bit needs its
// member filled in there too.
int32_t capabilities(void*) {
    return CORVANE_GAME_EVENTS | CORVANE_STATE_CHANGES | CORVANE_MENU_SCHEDULE | CORVANE_MENU_STANDINGS |
           CORVANE_NEWS_STORY;
}
void connect(void* self, const CorvaneHost* host) {
    me(self)->host = host;
    note("connect");
}
void setLeagueDatabase(void*, const char* name) { note(std::string("league ") + name); }
void pageLoaded(void*, CorvanePage*, int32_t number) { note("page " + std::to_string(number)); }
void beforeGame(void*, int32_t game) { note("before " + std::to_string(game)); }
void afterGame(void* self, int32_t game) {
    ++me(self)->games;
    note("after " + std::to_string(game));
}
void stateChanged(void*, int32_t state) { note("state " + std::to_string(state)); }
int showInAddInList(void*) { return 1; }
const char* caption(void*) { return "Watcher Report"; }
// Clicks on the schedule and standings pages pass team 0, which is logged as "menu 0".
void menuItemClick(void* self, int32_t team) {
    note("menu " + std::to_string(team));
    const CorvaneHost& h = *me(self)->host;
    const std::string html = "<DIV id=WatcherReport>Games seen: " + std::to_string(me(self)->games) +
                             "</DIV><SPAN id=WatcherPark ParkLinkID=1 style='cursor:hand;text-decoration:underline'>"
                             "The first park</SPAN>";
    // Headless runs have no window to show it in.
    if (!std::getenv("CORVANE_WATCHER_LOG")) h.showReport(h.host, "Game Watcher", html.c_str());
}

// After three games the lead reads "The watcher has seen 3 games." Header and body are literals
// and last as long as the library, while the lead lasts until the next story overwrites it.
void writeStory(void* self, const char** header, const char** lead, const char** body) {
    me(self)->lead = "The watcher has seen " + std::to_string(me(self)->games) + " games.";
    *header = "Watcher's Corner";
    *lead = me(self)->lead.c_str();
    *body = "More games are on the way.";
}

// Filled by position, so the order must follow the struct. The nulls stand for setWorkDatabase,
// liveAtBat and outcomeRecorded, whose events are not asked for in capabilities.
const CorvaneExtension kExtension = {capabilities, connect,     setLeagueDatabase, nullptr,         pageLoaded,
                                     beforeGame,   afterGame,   nullptr,           stateChanged,    nullptr,
                                     showInAddInList, caption, menuItemClick, writeStory};

CorvaneAddIn* create() {
    return new CorvaneAddIn{new Watcher(), name,  description, author, empty, empty, initialize, flags,
                            nullptr,       nullptr, terminate, &kExtension};
}

// The state goes first, because its address is read from the struct that the second delete frees.
void destroy(CorvaneAddIn* a) {
    delete me(a->self);
    delete a;
}

const CorvaneAddInClass kClasses[] = {{"Watcher", create, destroy}};
const CorvaneAddInModule kModule = {CORVANE_ADDIN_CONTRACT, 1, kClasses};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CorvaneAddInModule* corvane_addin_entry(uint32_t) {
    return &kModule;
}
