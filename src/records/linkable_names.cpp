/*
 * Builds the HTML spans that show players and teams as links, and the sentence that describes a
 * trade. Spans and team or scout look-ups are kept in the association's cache under text keys that
 * start with a prefix and a number. Before a player's entries are read, the changes reported by
 * the row watches on Player and TeamPlayer are worked off and the affected entries removed;
 * reading the cache first would show old names or clubs. Whoever caches a club found on a live row
 * also notes the row and its player, which is how a deleted row is traced back to him.
 */
#include "records/linkable_names.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/text_support.h"
#include "records/view_targets.h"
#include "records/world_values.h"

namespace db = corvane::records::db;
namespace text = corvane::records::text;
using corvane::Variant;
using text::num;

namespace {

// Entries are removed by prefix, so each player key must go on with the PlayerID and an
// underscore. The two look-up prefixes share their start, which forgetClubsIfMoved uses to drop
// both kinds at once.
constexpr const char* kPlayerKeyPrefix = "buildLinkablePlayerName_";
constexpr const char* kTeamKeyPrefix = "buildLinkableTeamName_";
constexpr const char* kTeamLookUpKeyPrefix = "teamAndScoutLookUp_Team_";
constexpr const char* kScoutLookUpKeyPrefix = "teamAndScoutLookUp_Scout_";
constexpr const char* kFreeAgentSuffix = "<SPAN style='color:black'>&nbsp;(Free Agent)</SPAN>";
constexpr const char* kRetiredSuffix = "<SPAN style='color:black'>&nbsp;(Retired)</SPAN>";
// Hover attributes of the team names in a trade sentence (this spelling of
// QZUnderlineOver is the sentence's own).
constexpr const char* kTradeTeamLink = "TeamLink=1 QZMouseOver=1 QZUnderlineOver=1 ";

// A player's club is kept, in his team look-up and in his spans, from the
// first time it is asked for: a write of his club row since (a trade, a
// signing, a release) may have moved him, so his are asked again; a change
// the watch cannot list has them all asked again.
struct ClubRowsSeen : corvane::Object {
    // Only compared with the open database, to notice that another one has been opened since.
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
    // The player of the club row each kept team look-up came from, by rowid:
    // a row deleted (a release) no longer tells whose it was.
    std::unordered_map<std::int64_t, std::int32_t> players;
};

void forgetPlayer(corvane::core::CAssocCache& cache, std::int32_t playerID) {
    // The closing underscore keeps the prefix of player 12 from also matching the keys of player
    // 123.
    const std::string id = num(playerID) + "_";
    cache.removeByPrefix(kPlayerKeyPrefix + id, false);
    cache.removeByPrefix(kTeamLookUpKeyPrefix + id, false);
    cache.removeByPrefix(kScoutLookUpKeyPrefix + id, false);
}

// A write of a player's names or his retirement has his spans and his plain
// name built again.
struct NameRowsSeen : corvane::Object {
    const void* db = nullptr;
    std::shared_ptr<dao::RowWatch> watch;
};

void forgetRenamed(corvane::core::CAssocCache& cache) {
    auto seen = corvane::core::cachedObject<NameRowsSeen>(cache, "linkableNamesNameRowsSeen");
    const auto& database = corvane::core::session().assocDb;
    if (!database) return;
    dao::RowWatch::Changes changed;
    if (seen->db != database.get() || !seen->watch) {
        // On the first call there is no earlier database whose entries could be out of date, so
        // nothing is dropped. After a change of database everything is.
        changed.all = seen->db != nullptr;
        seen->db = database.get();
        seen->watch = database->watchRows("Player", {"FirstName", "LastName", "NickName", "Retired"});
    } else {
        changed = seen->watch->take();
    }
    if (changed.all) {
        cache.removeByPrefix(kPlayerKeyPrefix, false);
        cache.removeByPrefix(corvane::records::kPlayerNameKeyPrefix, false);
        return;
    }
    if (changed.rows.empty()) return;
    // The numbers are collected first, so that the recordset is closed at the end of the block
    // before any name is forgotten.
    std::vector<std::int32_t> renamed;
    {
        // The changed rowids go in as one JSON list, so a single parameter covers any number of
        // them. In SQLite, CROSS JOIN keeps the order of the tables: the list is walked and each
        // Player row fetched by its rowid, without scanning the table. A row that no longer exists
        // yields nothing.
        db::ScopedClose rs(db::open("SELECT Player.PlayerID FROM json_each(?) AS j CROSS JOIN Player ON "
                                    "Player.rowid = j.value",
                                    dao::dbOpenForwardOnly, dao::dbReadOnly,
                                    {Variant(corvane::jsonNumberList(changed.rows))}));
        for (; !rs->IsEOF(); rs->MoveNext()) renamed.push_back(rs->getValue(0).toLong());
    }
    for (const std::int32_t player : renamed) {
        cache.removeByPrefix(kPlayerKeyPrefix + num(player) + "_", false);
        corvane::records::forgetPlayerName(player);
    }
}

// Works off renames and club changes together, and returns the shared record so that the caller
// can note the rows of the clubs it caches. Without an open database nothing is checked and the
// record comes back as it is.
std::shared_ptr<ClubRowsSeen> forgetClubsIfMoved(corvane::core::CAssocCache& cache) {
    auto seen = corvane::core::cachedObject<ClubRowsSeen>(cache, "linkableNamesClubRowsSeen");
    const auto& database = corvane::core::session().assocDb;
    if (!database) return seen;
    forgetRenamed(cache);
    dao::RowWatch::Changes changed;
    if (seen->db != database.get() || !seen->watch) {
        changed.all = seen->db != nullptr;
        seen->db = database.get();
        seen->watch = database->watchRows("TeamPlayer", {"TeamID", "PlayerID"});
    } else {
        changed = seen->watch->take();
    }
    if (changed.all) {
        // The spans go along with the look-ups because they carry the TeamID and may name the
        // club.
        cache.removeByPrefix("teamAndScoutLookUp_", false);
        cache.removeByPrefix(kPlayerKeyPrefix, false);
        seen->players.clear();
        return seen;
    }
    if (changed.rows.empty()) return seen;
    std::vector<std::int32_t> moved;
    // A changed row can concern two players: the one it held when his club was cached, known from
    // the map, and the one it holds now, read by the query below. If a row passes from player 12
    // to player 30, both are forgotten; if it is deleted, only the map still leads to 12.
    for (const std::int64_t row : changed.rows) {
        if (auto it = seen->players.find(row); it != seen->players.end()) {
            moved.push_back(it->second);
            // His entries are about to be removed, and the row is noted again when his club is
            // next cached.
            seen->players.erase(it);
        }
    }
    {
        db::ScopedClose rs(db::open("SELECT TeamPlayer.PlayerID FROM json_each(?) AS j CROSS JOIN TeamPlayer ON "
                                    "TeamPlayer.rowid = j.value",
                                    dao::dbOpenForwardOnly, dao::dbReadOnly,
                                    {Variant(corvane::jsonNumberList(changed.rows))}));
        for (; !rs->IsEOF(); rs->MoveNext()) moved.push_back(rs->getValue(0).toLong());
    }
    // A player can be listed twice, once from the map and once from the query; the second removal
    // finds nothing left to do.
    for (const std::int32_t player : moved) forgetPlayer(cache, player);
    return seen;
}

// The team of the player's row in TeamPlayer (by PlayerID); 0 for none.
// row: that row's rowid, when there is one.
std::int32_t teamOfPlayer(std::int32_t playerID, std::optional<std::int64_t>& row) {
    dao::Recordset& tp = db::persistent(corvane::core::kRsTeamPlayerByPlayer);
    // Without a match row is left untouched, so callers can tell from it whether a club row was
    // found.
    if (!db::seekEqual(tp, playerID)) return 0;
    row = tp.bookmark();
    return tp.get("TeamID").toLong();
}

std::int32_t teamInYear(std::int32_t playerID, std::int32_t year) {
    db::ScopedClose rs(db::open("SELECT * FROM PlayerTeamHistory WHERE PlayerID = ? AND YearNumber = ?",
                                dao::dbOpenDynaset, 0, {playerID, year}));
    // Only the first matching row is read; a year without one gives 0, the same as having no club.
    return rs->IsEOF() ? 0 : rs->get("TeamID").toLong();
}

}  // namespace

namespace corvane::records {

// Fills in only what comes in as 0; a number the caller already has is kept. The team is settled
// first, because both the scout's key and the fallback to the team's scout need it.
void lookUpTeamAndScout(std::int32_t playerID, std::int32_t& teamID, std::int32_t& scoutID) {
    auto& cache = text::cache();
    // Must come before the cache is asked, or a traded player would still be given his old club.
    const auto seen = forgetClubsIfMoved(cache);
    if (teamID == 0) {
        const std::string key = std::string(kTeamLookUpKeyPrefix) + num(playerID) + "_0";
        if (cache.exists(key)) {
            teamID = cache.getValue(key).toLong();
        } else {
            std::optional<std::int64_t> row;
            teamID = teamOfPlayer(playerID, row);
            // A free agent is looked up again next time.
            if (teamID != 0) {
                // A club was found on a row: its rowid came with it.
                CORVANE_ASSERT(row.has_value(), "club " + std::to_string(teamID) + " of player " +
                                                    std::to_string(playerID) + " without its row");
                cache.addValue(key, teamID);
                seen->players[*row] = playerID;
            }
        }
    }
    if (scoutID == 0) {
        // The team is part of the key, since a caller may pass in a team of its own and another
        // team can have another scout.
        const std::string key = std::string(kScoutLookUpKeyPrefix) + num(playerID) + "_" + num(teamID);
        if (cache.exists(key)) {
            scoutID = cache.getValue(key).toLong();
        } else {
            // The user's scout takes precedence; the team's ScoutID is read only when there is
            // none.
            scoutID = corvane::core::session().userScoutID;
            if (scoutID == 0 && teamID != 0) {
                dao::Recordset& team = db::persistent(corvane::core::kRsTeam);
                if (db::seekEqual(team, teamID)) scoutID = team.get("ScoutID").toLong();
            }
            // A scout of 0 is not kept, so the search is repeated next time.
            if (scoutID != 0) cache.addValue(key, scoutID);
        }
    }
}

// Returns the opening tag only; the caller adds the name and the closing tag. The attribute and
// style texts go in as given, and because the style stands in single quotes it must not contain
// one.
std::string playerLinkTag(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID,
                          const std::string& extraAttributes, bool underline, const std::string& extraStyle) {
    // Here one missing number is enough for a look-up, while playerLinkAttributes needs both to be
    // 0. With team 5 and scout 0 this tag can still get a scout, whereas the two tag builders
    // below write ScoutID=0.
    if (teamID == 0 || scoutID == 0) lookUpTeamAndScout(playerID, teamID, scoutID);
    return "<SPAN " + extraAttributes + " style='cursor:hand;" + (underline ? "text-decoration:Underline" : "") + ";" +
           extraStyle + "'" + corvane::records::playerLinkAttributes(playerID, teamID, scoutID) + ">";
}

std::string styledPlayerLinkTag(std::int32_t playerID, const std::string& style, std::int32_t teamID,
                                std::int32_t scoutID) {
    return "<SPAN style='cursor:hand;" + style + "'" + corvane::records::playerLinkAttributes(playerID, teamID, scoutID) + ">";
}

std::string playerLinkClassTag(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID,
                               const std::string& style, const std::string& extraAttributes) {
    return "<SPAN class=PlayerLink " + extraAttributes + " style='cursor:hand;" + style + "'" +
           corvane::records::playerLinkAttributes(playerID, teamID, scoutID) + ">";
}

}  // namespace corvane::records

namespace corvane::records {

std::string playerLinkAttributes(std::int32_t playerID, std::int32_t teamID, std::int32_t scoutID) {
    // The numbers are passed by value, so what the look-up fills in reaches the text but not the
    // caller.
    if (teamID == 0 && scoutID == 0) lookUpTeamAndScout(playerID, teamID, scoutID);
    // The leading blank lets the text follow directly after a quoted attribute.
    return " QZMouseOver=1 QZUnderLineOver=1 PlayerLink=1 PlayerID=" + num(playerID) + " TeamID=" + num(teamID) +
           " ScoutID=" + num(scoutID);
}

}  // namespace corvane::records

namespace corvane::records {

// Answers from the cache where it can; otherwise it reads the player's row, finds the club for the
// wanted year, and puts tag, name and suffix together. An unknown player gives an empty text,
// which is not cached.
std::string buildLinkablePlayerName(std::int32_t playerID, const std::string& style, bool initialOnly,
                                    bool showNickname, bool showTeam, std::int32_t year, bool lastNameOnly,
                                    const std::string& title) {
    auto& cache = text::cache();
    const auto seen = forgetClubsIfMoved(cache);
    // Only spans with neither title nor style are read from the cache or put into it. That is why
    // the title does not appear in the key.
    const bool plain = title.empty() && style.empty();
    // Every team load asks for every player's: one string built, one look-up.
    std::string key;
    key.reserve(64 + style.size());
    key.append(kPlayerKeyPrefix).append(num(playerID)).append("_").append(style).append("_");
    key.append(text::boolWord(initialOnly)).append("_").append(text::boolWord(showNickname)).append("_");
    key.append(text::boolWord(showTeam)).append("_").append(num(year)).append("_").append(text::boolWord(lastNameOnly));
    if (plain) {
        if (const Variant* known = cache.findValue(key)) return known->toText();
    }

    dao::Recordset& player = db::persistent(corvane::core::kRsPlayer);
    if (!db::seekEqual(player, playerID)) return {};
    const std::string firstName = db::textOrEmpty(player.get("FirstName"));
    const std::string lastName = db::textOrEmpty(player.get("LastName"));
    const std::string nickName = db::textOrEmpty(player.get("NickName"));
    const bool retired = player.get("Retired").toBool();

    const std::int32_t currentYear = corvane::records::world::currentYear();
    if (showTeam && year == 0) year = currentYear;
    std::optional<std::int64_t> row;
    // Another year takes the club from PlayerTeamHistory and leaves row empty. The current year,
    // or no year, takes it from the live club row, whose rowid is then at hand for the map.
    const std::int32_t teamID =
        year != 0 && year != currentYear ? teamInYear(playerID, year) : teamOfPlayer(playerID, row);

    std::string suffix;
    if (showTeam) {
        // The club is named whenever there is one; the retired and free-agent marks appear only
        // without a club.
        if (teamID != 0) suffix = ", " + buildLinkableTeamName(teamID, style);
        else suffix = retired ? kRetiredSuffix : kFreeAgentSuffix;
    }
    std::string extra = "QZMouseOver=1 ";
    if (!title.empty()) extra += "Title='" + escapeHtml(title) + "'";
    // With neither a club nor a user scout both numbers are 0, and playerLinkAttributes then does
    // its own look-up.
    const std::string tag =
        playerLinkClassTag(playerID, teamID, corvane::core::session().userScoutID, style, extra);

    std::string span;
    // The short form leaves out the nickname and also the suffix, even if the team was asked for.
    if (lastNameOnly) {
        span = tag + escapeHtml(lastName) + "</SPAN>";
    } else {
        const std::string first = initialOnly ? corvane::firstCharacter(firstName) + "." : firstName;
        const std::string nick =
            showNickname && !nickName.empty() ? " \"" + escapeHtml(nickName) + "\"" : std::string();
        span = tag + escapeHtml(first) + nick + " " + escapeHtml(lastName) + "</SPAN>" + suffix;
    }
    if (plain && !cache.exists(key)) {
        cache.addValue(key, span);
        // A free agent has no row to note. If he is signed later, the changed club row itself
        // names him, and forgetClubsIfMoved drops this span.
        if (row) seen->players[*row] = playerID;
    }
    return span;
}

// For a caller that knows which player changed: his spans, look-ups and plain name go at once,
// whatever the watches report.
void forgetPlayerNames(std::int32_t playerID) {
    forgetPlayer(text::cache(), playerID);
    forgetPlayerName(playerID);
}

// Works off the watch on names and retirement only; club moves are left for the next club check.
void forgetStalePlayerNames() { forgetRenamed(text::cache()); }

std::uint64_t plainPlayerNamesVersion() {
    auto& cache = text::cache();
    // Pending changes are worked off first, so that the removals they cause are already part of
    // the returned number.
    forgetClubsIfMoved(cache);
    return cache.removalsUnder(kPlayerKeyPrefix);
}

std::string buildLinkableTeamName(std::int32_t teamID, const std::string& style) {
    auto& cache = text::cache();
    // The style is written into the span, so each style has its own entry.
    const std::string key = kTeamKeyPrefix + num(teamID) + "_" + style;
    if (cache.exists(key)) return cache.getValue(key).toText();
    dao::Recordset& team = db::persistent(corvane::core::kRsTeam);
    // An unknown team gives an empty text, and nothing is cached for it.
    if (!db::seekEqual(team, teamID)) return {};
    std::string span = "<SPAN style='cursor:hand;" + style + "' TeamLink=1 TeamID=" + num(teamID) + ">" +
                       escapeHtml(team.get("TeamName").toText()) + "</SPAN>";
    cache.addValue(key, span);
    return span;
}

// The player form writes the sentence into a new cell of the row and returns an empty text. The
// other form returns the sentence and also writes it into the cell when there is a row.
std::string buildTradeText(const corvane::core::Date& tradeDate, std::int32_t sourceTeamID, std::int32_t playerID,
                           std::int32_t targetTeamID, std::int32_t otherPlayerID, std::int32_t cash,
                           corvane::records::IPageTableRow* row, bool playerForm, bool dateCell,
                           const std::string& colour) {
    if (dateCell && row) {
        auto dateCellElement = row->insertCell();
        dateCellElement->setStyle("fontWeight", "bold");
        dateCellElement->setInnerText(formatShortDate(tradeDate));
    }
    std::shared_ptr<corvane::records::IPageElement> cell;
    if (row) {
        cell = row->insertCell();
        cell->setStyle("color", playerForm ? "blue" : colour);
    }

    db::ScopedClose target(
        db::open("SELECT TeamName, TeamID FROM Team WHERE TeamID = ?", dao::dbOpenDynaset, 0, {targetTeamID}));
    // An unknown target team raises the error here, before any sentence is written but after the
    // row's cells have been inserted.
    db::requireRow(*target);
    const std::string targetID = num(target->get("TeamID").toLong());

    // The escaped colour is for the markup put together below; setStyle above gets the plain
    // value.
    const std::string safeColour = escapeHtml(colour);
    const std::string traded = playerForm
                                   ? std::string("<SPAN style='font-weight:normal;color:blue'>Traded&nbsp;</SPAN>")
                                   : "<SPAN style='font-weight:normal;color:" + safeColour + "'>&nbsp;Traded&nbsp;</SPAN>";
    const std::string targetSpan = std::string("<SPAN ") + (playerForm ? "" : kTradeTeamLink) + " TeamID=" + targetID +
                                   ">" + escapeHtml(team_getTeamNameByID(targetTeamID)) + "</SPAN>";
    const std::string sourceName = escapeHtml(team_getTeamNameByID(sourceTeamID));
    const std::string sourceSpan =
        playerForm ? "<SPAN style='color:blue' TeamID=" + num(sourceTeamID) + ">" + sourceName + "</SPAN>"
                   : "<SPAN style='color:" + safeColour + "'" + kTradeTeamLink + " TeamID=" + num(sourceTeamID) + ">" +
                         sourceName + "</SPAN>";
    // With no title and no style this span can come from the cache.
    const std::string otherSpan = buildLinkablePlayerName(otherPlayerID, "", false, false, false, 0, false);

    std::string result;
    if (playerForm) {
        // This form returns no text, so without a cell the sentence would be lost.
        if (!cell) throw corvane::Error(corvane::err::kObjectNotSet, "The player form of a trade sentence needs a table row.");
        cell->setInnerHTML(traded + "by " + sourceSpan + " to " + targetSpan + " for " + otherSpan + "</SPAN>");
    } else {
        result = sourceSpan + traded + buildLinkablePlayerName(playerID, "", false, false, false, 0, false) +
                 "</SPAN> to " + targetSpan + " for " + otherSpan + "</SPAN>";
        if (cell) cell->setInnerHTML(result);
    }
    // The cash note goes into the cell only; the returned sentence does not contain it.
    if (cell && cash != 0) {
        const std::string note = std::string(cash < 0 ? " (Also paid " : " (Also received ") + num(cash) + " " +
                                 escapeHtml(corvane::core::settings().moneyUnitWord) + ".";
        cell->setInnerHTML(cell->innerHTML() + note);
    }
    return result;
}

}  // namespace corvane::records
