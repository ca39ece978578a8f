/*
 * Reads and writes one player's hints through a recordset shared by all instances, so each access
 * seeks its own row first. load finds out whether the player has rows at all, and hint skips the
 * table when he had none. setHint creates a missing row before it edits it, and setHints runs it
 * over a list inside one transaction. A separate check remembers whether the whole table is empty,
 * tied to the table's version.
 */
#include "sim/teamstate/ai_hints.h"

#include <array>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

constexpr const char* kIndexPrimaryKey = "PrimaryKey";
constexpr const char* kIndexPlayerID = "PlayerID";

dao::Recordset& hintsTable() { return loadsupport::persistent(corvane::core::kRsAIHints); }

// Seeks the row of the player and type on "PrimaryKey"; true when found.
bool seekHint(dao::Recordset& rs, std::int32_t playerID, std::int32_t hintType) {
    // The keys go in the order player, then type.
    const std::array<corvane::Variant, 2> keys{playerID, hintType};
    rs.SeekKeys("=", keys.data(), keys.size());
    return !rs.NoMatch();
}

}  // namespace

bool associationHasNoHints() {
    const auto& open = core::session().assocDb;
    // Without the table the callers' own reads raise as they always did.
    if (!open || !open->tableExists("AIHints")) return false;
    struct Known {
        bool read = false, empty = false;
    };
    // The table version is part of the look-up, so an answer kept before a write is not used after
    // it.
    Known& known = corvane::core::keptRows<Known>(core::assocCache(), "sim_ai_hints_empty", open.get(),
                                                  open->tableVersion("AIHints"));
    if (!known.read) {
        // One row is enough to settle the question, so the query stops there.
        known.empty = loadsupport::QueryRows("SELECT 1 FROM AIHints LIMIT 1").empty();
        known.read = true;
    }
    return known.empty;
}

// Type 3 is boolean and type 8 numeric; 0 and 18 are neither, so a false answer here does not mean
// numeric.
bool isBooleanHintType(std::int32_t t) { return t >= kFirstHintType && t <= kLastHintType && !isNumericHintType(t); }

void CPlayerAIHints::load(std::int32_t lPlayerID) {
    dao::Recordset& rs = hintsTable();
    rs.setIndex(kIndexPlayerID);
    rs.Seek("=", corvane::Variant(lPlayerID));
    hasHints_ = !rs.NoMatch();
    // hint and setHint of every instance seek on the primary key.
    rs.setIndex(kIndexPrimaryKey);
    playerID_ = lPlayerID;
}

corvane::Variant CPlayerAIHints::hint(std::int32_t lHintType) const {
    const bool numeric = isNumericHintType(lHintType);
    if (!numeric && !isBooleanHintType(lHintType)) return {};
    if (hasHints_) {
        dao::Recordset& rs = hintsTable();
        // A player with other hints can still lack this one; the miss falls through to the default
        // below.
        if (seekHint(rs, playerID_, lHintType)) {
            return numeric ? corvane::Variant(rs.get("HintValueNumeric").toLong())
                           : corvane::Variant(rs.get("HintValueBoolean").toBool());
        }
    }
    return numeric ? corvane::Variant(kHintManagerDecides) : corvane::Variant(false);
}

void CPlayerAIHints::setHint(std::int32_t lHintType, const corvane::Variant& vValue) {
    dao::Recordset& rs = hintsTable();
    // Seeks whatever hasHints_ says, since a row may have been created after load.
    if (!seekHint(rs, playerID_, lHintType)) {
        rs.AddNew();
        rs.set("PlayerID", playerID_);
        rs.set("TeamID", records::getTeamIDOfPlayer(playerID_));
        rs.set("HintType", lHintType);
        rs.Update();
        // Saving an added row does not make it the current one, so it is sought again before Edit.
        seekHint(rs, playerID_, lHintType);
    }
    rs.Edit();
    if (isNumericHintType(lHintType)) {
        rs.set("HintValueNumeric", vValue.toLong());
    } else if (isBooleanHintType(lHintType)) {
        rs.set("HintValueBoolean", vValue.toBool());
    }
    rs.Update();
}

void CPlayerAIHints::setHints(const std::vector<std::pair<std::int32_t, corvane::Variant>>& values) {
    dao::Transaction tx(core::assocDatabase());
    // A type listed twice edits the same row twice, and the later value stays.
    for (const auto& [type, value] : values) setHint(type, value);
    tx.commit();
}

}  // namespace corvane::sim
