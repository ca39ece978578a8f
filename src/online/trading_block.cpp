/*
 * Keeps the trading block as rows of mp_PlayersOnBlock. Adding inserts without looking for an
 * earlier row, and the presence test asks only whether some row exists.
 */
#include "online/trading_block.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"

namespace corvane::online {
namespace {

// The first `count` characters of UTF-8 text (a character is never split).
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character and is not counted: with count 2,
        // "aéb" is cut at i = 3, where b finds chars already at 2.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == count) return text.substr(0, i);
    }
    return text;
}

}  // namespace

bool isOnTradingBlock(std::int32_t playerID) {
    auto rs = core::openAssocRecordset("SELECT PlayerID FROM mp_PlayersOnBlock WHERE PlayerID = ?", dao::dbOpenSnapshot, 0,
                                 {playerID});
    return !rs->IsEOF();
}

void addToTradingBlock(std::int32_t playerID, const std::string& comment) {
    core::assocDatabase().Execute("INSERT INTO mp_PlayersOnBlock (PlayerID, TeamID, Comment) VALUES (?, ?, ?)",
                            {playerID, records::getTeamIDOfPlayer(playerID),
                             firstCharacters(comment, kTradingBlockCommentLength)});
}

void removeFromTradingBlock(std::int32_t playerID) {
    // Only the lowest rowid goes, so a player added twice stays listed until a second call.
    core::assocDatabase().Execute(
        "DELETE FROM mp_PlayersOnBlock WHERE rowid = (SELECT MIN(rowid) FROM mp_PlayersOnBlock WHERE PlayerID = ?)",
        {playerID});
}

}  // namespace corvane::online
