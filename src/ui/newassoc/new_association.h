// A new association from the title menu or the command line: the first
// options dialog, then the new-association page, then the hand-over to
// the association's first page.
#pragma once

#include "ui/framework/page_handler.h"

namespace corvane::ui {

class CPageHost;

// What page 2 shows when it is asked for: the first options dialog (not in
// unattended creation), then the new-association page for its answers;
// empty when the dialog was cancelled or finished the request itself.
HandlerPtr newAssociationPage();

// Page 2: the first options dialog (not in unattended creation), then the
// page; a cancelled dialog ends the request.
void registerNewAssociationPages(CPageHost& host);

// After a build: the home page when there is one, else the title menu with
// the new association open.
void handOverNewAssociation();

// "/AUTO_<n>": builds the association of configuration n unattended.
void startUnattendedCreation();
// "/AUTORESUME": opens the last association and goes on from its season
// state; with "/AUTO_<n>" too and no association made yet, builds one.
void resumeUnattendedPlay();

}  // namespace corvane::ui
