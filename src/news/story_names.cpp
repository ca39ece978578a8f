/*
 * Turns player IDs into the text that stories print, a linked name with a stat line, and tells
 * whether a monthly standings issue is stored. joinNameList calls playerNameWithStatLine for each
 * ID in turn. That lookup needs the association's open player recordset.
 */
#include "news/story_names.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/linkable_names.h"
#include "records/record_types.h"
#include "records/stat_lines.h"

namespace corvane::news {

std::string playerNameWithStatLine(std::int32_t playerID) {
    auto player = core::persistentRecordset(core::kRsPlayer);
    // Stories are written only while the association, and so its recordsets, are open.
    CORVANE_ASSERT(player != nullptr, "a player's story line with no association open");
    player->Seek("=", corvane::Variant(playerID));
    // An ID with no player gives empty text rather than an error.
    if (player->NoMatch()) return {};
    if (player->get("PrimaryPos").toLongOrZero() == records::posP) return records::buildPitcherRecordText(playerID, true);
    return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false) + " (" +
           records::buildBatterStatLine(playerID, 0, true, false) + ")";
}

// Keeps the order given: three players read as A,  B and C, two as A and B, and an empty list
// gives empty text.
std::string joinNameList(const std::vector<std::int32_t>& playerIDs) {
    std::string text;
    for (std::size_t i = 0; i < playerIDs.size(); ++i) {
        const std::string name = playerNameWithStatLine(playerIDs[i]);
        if (i == 0) {
            text = name;
        } else if (i + 1 == playerIDs.size()) {
            text += " and " + name;
        } else {
            text += ",  " + name;
        }
    }
    return text;
}

bool monthlyStandingsIssueExists() {
    // When publication is skipped the answer is no, whatever the table holds.
    if (core::process().skipNewsPublication) return false;
    auto rs = core::openAssocRecordset("SELECT KVSNID FROM KVSN WHERE SpecialCode = 2", dao::dbOpenSnapshot,
                                             dao::dbForwardOnly);
    const bool exists = !rs->IsEOF();
    rs->Close();
    return exists;
}

}  // namespace corvane::news
