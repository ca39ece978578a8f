/*
 * Decides whether roster changes are allowed, brings in the clubs' roster moves, queues requests
 * for the commissioner's run, and checks and stores passwords. Requests and passwords go straight
 * into the open association's database, while questions about the league's folder go through
 * internet(). installExchangeServices puts these functions into the slots that the lifecycle,
 * roster, money and simulation code call, so it has to run before they use them.
 */
#include "online/online_session.h"

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "online/changes_file.h"
#include "money/draft_strategies.h"
#include "money/transactions.h"
#include "online/internet.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/password.h"
#include "platform/os/clock.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "sim/results/auto_player.h"

namespace corvane::online {
using corvane::online::CInternet;
using corvane::online::CMPChangesProc;
using corvane::online::internet;

namespace {

// Records a request and leaves the player himself unchanged. Type 1 is a release and carries no
// values, type 2 a signing with the years in value1, type 3 an extension with the years in value1
// and the salary in value2.
void queueRequest(std::int32_t type, std::int32_t playerID, std::int32_t teamID, std::int32_t value1,
                  std::int32_t value2) {
    // The commissioner's run applies each request to its player and club.
    CORVANE_ASSERT(type >= 1 && type <= 3 && playerID > 0 && teamID > 0,
                   "request " + std::to_string(type) + " of player " + std::to_string(playerID) + " for club " +
                       std::to_string(teamID));
    core::assocExecute("INSERT INTO mp_Requests (MessageType, PlayerID, TeamID, RequestProcessed, MsgDate, NumericValue1, "
                 "NumericValue2) VALUES (?, ?, ?, False, ?, ?, ?)",
                 {type, playerID, teamID, corvane::os::localNow().isoText(), value1, value2});
}

}  // namespace

void setLoggedInTeam(std::int32_t teamID) {
    CORVANE_ASSERT(teamID > 0, "logged in as club " + std::to_string(teamID));
    // Read before the session is touched, so a query that throws leaves the previous login as it
    // was.
    auto rs = core::openAssocRecordset("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, 0, {teamID});
    const std::int32_t scout = rs->getValue(0).toLong();
    core::setCommissionerMode(false);
    corvane::core::session().humanTeamID = teamID;
    corvane::core::session().userScoutID = scout;
}

// Returns the text to show the user, or an empty one when changes are allowed. Offline
// associations and the commissioner are never refused, and for them the server is not asked.
std::string rosterChangesRefusal() {
    const bool online = roster::isOnlineAssociation();
    if (online && !core::isCommissionerMode()) {
        auto& net = internet();
        const bool accepts = net.serverAcceptsChanges();
        const bool newer = net.newerAssocFileExists();
        if (!accepts || newer) {
            corvane::online::hideOnlineBusy();
            return "Roster moves and other changes are not allowed at this time.  Either the commissioner is currently "
                   "simulating games or a newer copy of the association has been uploaded.  You may make moves and "
                   "changes once you download the latest copy of the association.";
        }
    }
    if (online) corvane::online::hideOnlineBusy();
    if (!online || core::isCommissionerMode()) return {};
    // The season's state comes from the local copy, so it is looked at only after the server is
    // known to hold no newer one. States 3 to 5 refuse; 2 and 6 pass.
    const std::int32_t state = core::worldInfo().getLong(corvane::core::winState);
    if (state == 3 || state == 4 || state == 5) {
        corvane::online::hideOnlineBusy();
        return "Roster moves and other changes are not allowed at this stage in the season.";
    }
    return {};
}

// A teamID of 0 stands for all clubs.
void importAllRosterMoves(std::int32_t teamID, bool showMessages) {
    corvane::online::showOnlineBusy("Checking for roster moves...");
    try {
        auto& net = internet();
        if (net.connectedToInternet()) net.initRosterMovesExistFlags();
        // An association with an address but no connection gets a notice and imports nothing. One
        // without an address goes on, as it has no server to wait for.
        if (!core::worldInfo().getText(corvane::core::winFTPAddress).empty() && !net.connectedToInternet()) {
            corvane::core::leaveNotice(kNoFtpConnection);
        } else {
            std::vector<std::int32_t> teams;
            auto rs = teamID != 0 ? core::openAssocRecordset("SELECT TeamID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                                       0, {teamID})
                                  : core::openAssocRecordset("SELECT TeamID FROM Team", dao::dbOpenSnapshot, 0);
            // The club numbers are gathered and the recordset released first, so no query on Team
            // is open while the imports run.
            for (; !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
            rs.reset();
            for (auto t : teams)
                if (net.rosterMoveExistsFlag(t)) CMPChangesProc().import(t, 1, showMessages);
            corvane::online::showOnlineBusy("Finalizing roster moves, please wait...");
            // Comes after the last import. An error or a missing connection skips it, and the
            // local files stay.
            CMPChangesProc::deleteLocalRosterMovesFiles(teamID);
        }
    } catch (const corvane::Error&) {
    }
    // Reached after a corvane::Error as well, so the busy message does not stay up when an import
    // breaks off.
    corvane::online::hideOnlineBusy();
}

void queueReleaseRequest(std::int32_t playerID, std::int32_t teamID) { queueRequest(1, playerID, teamID, 0, 0); }
void queueFreeAgentSigningRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years) {
    queueRequest(2, playerID, teamID, years, 0);
}
void queueContractExtensionRequest(std::int32_t playerID, std::int32_t teamID, std::int32_t years,
                                   std::int32_t salary) {
    queueRequest(3, playerID, teamID, years, salary);
}

}  // namespace corvane::online

namespace corvane::online {

bool passwordMatches(const std::string& typed, const std::string& stored) {
    // No stored password means that only an empty entry matches.
    if (stored.empty()) return typed.empty();
    if (os::verifyPassword(typed, stored)) return true;
    // A file made before passwords were hashed keeps the typed text (at
    // most 8 characters, no hash form): compared exactly, as it was.
    const bool hashed = stored.rfind("$argon2", 0) == 0 || stored.rfind("pbkdf2-sha256$", 0) == 0;
    // A hash that failed to verify ends here, so typing the stored hash text itself does not
    // match.
    if (hashed || stored.size() > 8 || typed.size() != stored.size()) return false;
    unsigned char diff = 0;
    // Collects the differences over the full length instead of stopping at the first, so the time
    // taken does not tell how many characters were right. For abc against abd the last pair gives
    // 0x63 ^ 0x64 = 0x07, and the result is false.
    for (std::size_t i = 0; i < typed.size(); ++i) diff |= static_cast<unsigned char>(typed[i] ^ stored[i]);
    return diff == 0;
}

std::string storedPassword(bool commissioner, std::int32_t teamID) {
    auto rs = commissioner ? core::openAssocRecordset("SELECT Password FROM World", dao::dbOpenSnapshot, 0)
                           : core::openAssocRecordset("SELECT Password FROM Team WHERE TeamID = ?",
                                                            dao::dbOpenSnapshot, 0, {teamID});
    // A missing row and a Null both come back as empty text, which passwordMatches takes as no
    // password set. The end is tested first because without a row there is no value to read.
    return rs->IsEOF() || rs->getValue(0).isNull() ? std::string() : rs->getValue(0).toText();
}

// An empty entry is stored as empty and not hashed, since passwordMatches recognises a missing
// password by the empty text.
std::string passwordToStore(const std::string& typed) { return typed.empty() ? std::string() : os::hashPassword(typed); }

// Writes the text as it is given, so callers pass what passwordToStore returned and not what was
// typed.
void storePassword(bool commissioner, std::int32_t teamID, const std::string& stored) {
    // A club's password is its row's: club 0 would set none and say nothing.
    CORVANE_ASSERT(commissioner || teamID > 0, "the password of club " + std::to_string(teamID));
    const Variant value(stored);
    auto& db = core::assocDatabase();
    dao::Transaction write(db);
    if (commissioner) {
        db.Execute("UPDATE World SET Password = ?", {value});
    } else {
        db.Execute("UPDATE Team SET Password = ? WHERE TeamID = ?", {value, teamID});
    }
    write.commit();
}

// The functions below call internet() each time they run and keep no reference to it, so they go
// on working after renewInternet() has replaced the object.
void installExchangeServices() {
    auto& hooks = core::lifecycleHooks();
    hooks.renewOnlineLeagueObject = [] { renewInternet(); };
    hooks.markOnlineConnectionUnchecked = [] { internet().connectionChecked = false; };
    auto& roster = roster::rosterServices();
    roster.queueReleaseRequest = [](std::int32_t player, std::int32_t team) {
        online::queueReleaseRequest(player, team);
    };
    money::transactionServices().queueContractExtensionRequest = online::queueContractExtensionRequest;
    sim::autoPlayServices().isOnlineAssociation = [] { return roster::isOnlineAssociation(); };
    sim::autoPlayServices().dropSimmingBreadCrumb = [] {
        // Only the commissioner marks the league as simulating. An owner's automatic play must
        // not, because the mark makes the server refuse everyone's changes.
        if (core::isCommissionerMode()) internet().dropSimmingBreadCrumb();
    };
    // Draft profiles lie in the same league folder, so their lookup, download and removal use the
    // exchange's own file calls.
    auto& profiles = money::draftProfileServer();
    profiles.fileExists = [](const std::string& name) { return internet().fileExistsOnFTP(name); };
    profiles.download = [](const std::string& name, const std::string& local) {
        return internet().downloadFile(name, local);
    };
    profiles.remove = [](const std::string& name) { internet().deleteFileFTP(name); };
}

}  // namespace corvane::online
