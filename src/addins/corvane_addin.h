/* The whole contract between Corvane and an add-in.
 *
 * An add-in is a shared library (.so) put into the add-in folder
 * (<home>/mods/addins/). It exports one function:
 *
 *     extern "C" const CorvaneAddInModule* corvane_addin_entry(uint32_t hostContract);
 *
 * which returns a module that lives as long as the library is loaded: its
 * contract version (CORVANE_ADDIN_CONTRACT) and its classes. The host loads
 * a module only when its version equals the host's own.
 *
 * Everything crosses this boundary as C: texts are UTF-8 and NUL-terminated;
 * a text the add-in returns must stay valid until its next call on the same
 * object; a text the host returns stays valid until the next host call.
 * Never let a C++ exception leave a function of this header: the host
 * catches what it can and drops the add-in, but a library built without
 * unwind tables would end the program.
 *
 * HTML an add-in renders goes into the host's page as it is; it may use
 * these attributes, which the host acts on:
 *   CorvaneTag="x"            a click calls tagClicked with "x";
 *   PlayerLink=1 PlayerID=n   a click opens the player;
 *   TeamLink=1 TeamID=n       a click opens the team page.
 */
#ifndef CORVANE_ADDIN_H
#define CORVANE_ADDIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bumped whenever a struct of this header changes. */
#define CORVANE_ADDIN_CONTRACT 2u

/* The name of the one exported function. */
#define CORVANE_ADDIN_ENTRY "corvane_addin_entry"

/* Flags of CorvaneAddIn.flags. */
#define CORVANE_SHOW_IN_PAGE 0x2   /* runs in a page (the default) */
#define CORVANE_NO_PAGE 0x4        /* runs without a page */
#define CORVANE_DATA_OUTCOMES 0x8  /* the work database holds PlayOutcomes */
#define CORVANE_DATA_TEAMS 0x10    /* TeamInfo */
#define CORVANE_DATA_SEASONS 0x20  /* SeasonResults */
#define CORVANE_DATA_SCOUTS 0x40   /* Scouts */
#define CORVANE_DATA_LINEUPS 0x80  /* Lineups, LineupPlayers, PitchingStaffRoles */
#define CORVANE_DATA_GAMES 0x100   /* GameResults */
#define CORVANE_DATA_HISTORY 0x200 /* past seasons' rows in Players */

/* Capability bits of CorvaneExtension.capabilities. */
#define CORVANE_MENU_TEAM 0x2           /* a menu item on the team page */
#define CORVANE_MENU_STATS 0x4          /* on the statistics page */
#define CORVANE_MENU_ALMANAC 0x8        /* on the almanac page */
#define CORVANE_NEWS_STORY 0x40         /* writeStory in news issues */
#define CORVANE_GAME_EVENTS 0x200       /* beforeGame and afterGame */
#define CORVANE_LIVE_AT_BAT 0x400       /* liveAtBat */
#define CORVANE_STATE_CHANGES 0x800     /* stateChanged */
#define CORVANE_MENU_SCHEDULE 0x1000    /* on the schedule page */
#define CORVANE_MENU_STANDINGS 0x2000   /* on the standings and news on-demand pages */
#define CORVANE_MENU_HIGHLIGHTS 0x4000  /* on the highlights page */
#define CORVANE_OUTCOMES 0x10000        /* outcomeRecorded */

/* A page of the host, valid only during the call that passes it. */
typedef struct CorvanePage CorvanePage;

/* One row of a work-database query: column names and values as text (NULL
 * for a null value). Return 0 to go on, anything else to stop. */
typedef int (*CorvaneRowFn)(void* context, int columns, const char* const* names, const char* const* values);

/* What the host offers an add-in. `host` goes back as the first argument. */
typedef struct CorvaneHost {
    uint32_t contract;
    void* host;
    /* Puts the HTML into the add-in's part of its page or window. */
    void (*renderHTML)(void* host, const char* html);
    /* Puts a file's text (lines joined) there; 0 when it could not be read. */
    int (*renderHTMLFromFile)(void* host, const char* path);
    const char* (*currentAssociationName)(void* host);
    /* The user's club; 0 for an observer and during auto-play. */
    int32_t (*usersTeamID)(void* host);
    /* The league's current date, "YYYY-MM-DD". */
    const char* (*currentAssocDate)(void* host);
    /* The SQLite file of the current run's work database; "" when none. */
    const char* (*workDatabasePath)(void* host);
    /* Runs a read-only statement on the work database, one call of `row`
     * per row. 0 when it ran; otherwise the error's text is in lastError. */
    int (*queryWorkDatabase)(void* host, const char* sql, CorvaneRowFn row, void* context);
    const char* (*lastError)(void* host);
    const char* (*helperBuildLinkPlayerName)(void* host, int32_t playerID);
    void (*helperShowPleaseWaitMessage)(void* host, const char* message);
    void (*helperClearPleaseWaitMessage)(void* host);
    /* A SELECT with id "teamsComboAddin"; its changes call teamSelected. */
    const char* (*helperInsertTeamSelectorControl)(void* host);
    void (*helperShowBoxScore)(void* host, int32_t gameID);
    const char* (*helperGetTeamLogoPicHTML)(void* host, int32_t teamID);
    /* "modalmode" ("1" while in a modal window), "scaleRating" (the
     * argument on the association's ratings scale); others give "". */
    const char* (*helperCallExtenderMethod)(void* host, const char* method, const char* argument);
    /* The text and the HTML of an element of a page passed to pageLoaded or
     * liveAtBat; the setter returns 0 when the page has no such element. */
    const char* (*pageElementText)(void* host, CorvanePage* page, const char* id);
    int (*pageSetElementHTML)(void* host, CorvanePage* page, const char* id, const char* html);
    /* Opens a report window with this HTML over the main window. */
    void (*showReport)(void* host, const char* caption, const char* html);
    /* An IMG of the player's photo, written for the add-in until it is
     * released; "" for a player without one. */
    const char* (*helperGetPlayerPicHTML)(void* host, int32_t playerID);
} CorvaneHost;

struct CorvaneExtension;

/* One add-in object, made by its class's create. */
typedef struct CorvaneAddIn {
    void* self;
    /* Name, Description and Author must not be empty; WebSite and Picture
     * may be (Picture: a file in the add-in folder or an http address). */
    const char* (*name)(void* self);
    const char* (*description)(void* self);
    const char* (*author)(void* self);
    const char* (*webSite)(void* self);
    const char* (*picture)(void* self);
    /* Each run, after the work database is built. The version is the
     * program's, major plus minor/10 plus revision/100. Nonzero: failed. */
    int (*initialize)(void* self, const CorvaneHost* host, double version);
    int32_t (*flags)(void* self);
    void (*tagClicked)(void* self, const char* tag);
    void (*teamSelected)(void* self, const char* teamName);
    /* Its page or window closes; for an extension, also at program end. */
    void (*terminate)(void* self);
    /* NULL for an add-in that is not an extension. */
    const struct CorvaneExtension* extension;
} CorvaneAddIn;

/* The events an extension receives. Any member may be NULL. */
typedef struct CorvaneExtension {
    int32_t (*capabilities)(void* self);
    /* Once at registration, before any event. */
    void (*connect)(void* self, const CorvaneHost* host);
    /* The association's file name, "" when it closes. */
    void (*setLeagueDatabase)(void* self, const char* name);
    void (*setWorkDatabase)(void* self, const char* name);
    /* Each page but the title page, with its number. */
    void (*pageLoaded)(void* self, CorvanePage* page, int32_t pageNumber);
    void (*beforeGame)(void* self, int32_t gameID);
    void (*afterGame)(void* self, int32_t gameID);
    /* Each plate appearance of a game watched live, with the live page. */
    void (*liveAtBat)(void* self, CorvanePage* page, int32_t gameID, int32_t pitcherID, int32_t batterID);
    void (*stateChanged)(void* self, int32_t newState);
    void (*outcomeRecorded)(void* self, int32_t gameEventID);
    /* Nonzero: listed in the add-in selector too. */
    int (*showInAddInList)(void* self);
    const char* (*menuItemCaption)(void* self);
    /* The team page passes its club; the other pages 0. */
    void (*menuItemClick)(void* self, int32_t teamID);
    /* Its story when a news issue draws it: header, short text and body, as
     * HTML; texts valid until the next call. A null header: no story. */
    void (*writeStory)(void* self, const char** header, const char** lead, const char** body);
} CorvaneExtension;

typedef struct CorvaneAddInClass {
    /* Unique in its library; the class's identifier is "<library>.<name>". */
    const char* className;
    CorvaneAddIn* (*create)(void);
    void (*destroy)(CorvaneAddIn* addIn);
} CorvaneAddInClass;

typedef struct CorvaneAddInModule {
    uint32_t contract;
    int32_t classCount;
    const CorvaneAddInClass* classes;
} CorvaneAddInModule;

typedef const CorvaneAddInModule* (*CorvaneAddInEntryFn)(uint32_t hostContract);

#ifdef __cplusplus
}
#endif

#endif
