// A plain add-in with a page: it lists the clubs of the work database and
// greets the club picked in its team selector. Build it as a shared library
// against the one header and copy the .so into <home>/mods/addins/.
#include <string>

#include "corvane_addin.h"

namespace {

struct Hello {
    const CorvaneHost* host = nullptr;
    std::string page;
    // Kept between renders, so "Again" shows the last greeting. It is empty until a club is
    // picked.
    std::string greeting;
};

Hello* me(void* self) { return static_cast<Hello*>(self); }

// Called once per row of the query in render, whose column order it relies on: 0 is the name, 1
// the player count, 2 the team ID. A null ID or count becomes 0.
int addRow(void* context, int, const char* const*, const char* const* values) {
    auto* html = static_cast<std::string*>(context);
    // The club's name links to its team page.
    *html += "<TR><TD TeamLink=1 TeamID=";
    *html += values[2] ? values[2] : "0";
    *html += " style='cursor:hand;text-decoration:underline'>";
    *html += values[0] ? values[0] : "";
    *html += "</TD><TD align=right>";
    *html += values[1] ? values[1] : "0";
    *html += "</TD></TR>";
    return 0;
}

// Builds the whole page anew on each call and needs h.host to be set. Each text from the host is
// appended before the next host call, since it stays valid only that long.
void render(Hello& h) {
    const CorvaneHost& host = *h.host;
    std::string html = "<DIV id=HelloTitle style='font-size:14pt;font-weight:bold'>Hello from ";
    html += host.currentAssociationName(host.host);
    html += "</DIV><DIV>Today is ";
    html += host.currentAssocDate(host.host);
    html += ".</DIV><DIV>";
    html += host.helperInsertTeamSelectorControl(host.host);
    html += "</DIV><DIV id=HelloGreeting>" + h.greeting + "</DIV>";
    html += "<TABLE id=HelloTeams><TR><TD><B>Club</B></TD><TD><B>Players</B></TD></TR>";
    // The address of html is the context, so addRow writes its rows straight into the open table.
    // MIN(TeamID) gives each name a single ID for its link. If the query fails midway, rows
    // already added stay above the error row.
    if (host.queryWorkDatabase(host.host,
                               "SELECT TeamName, COUNT(*), MIN(TeamID) FROM Players WHERE TeamName <> '' GROUP BY TeamName "
                               "ORDER BY TeamName",
                               addRow, &html) != 0) {
        html += "<TR><TD colspan=2>The work database could not be read.</TD></TR>";
    }
    // A click on this element reaches tagClicked with "again", and the two spellings must match.
    html += "</TABLE><SPAN id=HelloAgain CorvaneTag=again style='cursor:hand;text-decoration:underline'>Again</SPAN>";
    host.renderHTML(host.host, html.c_str());
}

const char* name(void*) { return "Hello Clubs"; }
const char* description(void*) { return "Lists the clubs and their players"; }
const char* author(void*) { return "Corvane"; }
const char* webSite(void*) { return ""; }
const char* picture(void*) { return ""; }
int initialize(void* self, const CorvaneHost* host, double) {
    // Must come before render, which reads the host from the object.
    me(self)->host = host;
    render(*me(self));
    return 0;
}
int32_t flags(void*) { return CORVANE_SHOW_IN_PAGE | CORVANE_DATA_TEAMS; }
void tagClicked(void* self, const char* tag) {
    if (std::string(tag) == "again") render(*me(self));
}
// Picking a club named Harbor stores "Hello, Harbor!" and redraws the page with it.
void teamSelected(void* self, const char* team) {
    me(self)->greeting = std::string("Hello, ") + team + "!";
    render(*me(self));
}
// The object lives on without a host. The next initialize sets it again, and render must not run
// before that.
void terminate(void* self) { me(self)->host = nullptr; }

// The last null marks an add-in that is no extension, so it gets page calls but no events.
CorvaneAddIn* create() {
    auto* h = new Hello();
    return new CorvaneAddIn{h, name, description, author, webSite, picture, initialize, flags,
                            tagClicked, teamSelected, terminate, nullptr};
}

void destroy(CorvaneAddIn* a) {
    delete me(a->self);
    delete a;
}

const CorvaneAddInClass kClasses[] = {{"Hello", create, destroy}};
const CorvaneAddInModule kModule = {CORVANE_ADDIN_CONTRACT, 1, kClasses};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CorvaneAddInModule* corvane_addin_entry(uint32_t) {
    return &kModule;
}
