/*
 * Looks up a photo for each player who is not retired, imports it and points the player's row at
 * the picture. The players are read into memory first, then one shared picture assigner serves
 * them all while the updates run in a single transaction. A player with a historical id is
 * searched for by the name in the historical database, the others by their name in the
 * association.
 */
#include "historical/conversion/player_photos.h"

#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "historical/conversion/lahman_replay.h"
#include "platform/dao/dao.h"
#include "records/pic_assign.h"
#include "records/pictures.h"

namespace corvane::historical {
namespace {

std::string textOf(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

// A real player's photo, found by his historical names; "" when the
// historical database does not know him (or is not there).
std::string historicalPhotoPath(records::CPicAssign& assigner, dao::Database* hist, const std::string& historicalID) {
    // Without the historical database real players get no photo, while created players are still
    // served.
    if (!hist) return {};
    auto rs = hist->OpenRecordset("SELECT nameFirst, nameLast FROM Master WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                  dao::dbForwardOnly, {corvane::Variant(historicalID)});
    if (rs->IsEOF()) return {};
    const std::string first = textOf(rs->getValue(0)), last = textOf(rs->getValue(1));
    rs->Close();
    return assigner.autoAssignPlayerFacePic(first, last, 0, 0, false, true);
}

}  // namespace

std::int32_t assignPlayerPhotos(corvane::core::Answerer& owner) {
    struct Row {
        std::int32_t id;
        std::string first, last, historicalID;
    };
    // Reading the players out first lets the record set close before the loop below updates the
    // same table.
    std::vector<Row> players;
    auto rs = core::openAssocRecordset("SELECT * FROM Player WHERE Retired = False", dao::dbOpenSnapshot, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        players.push_back({rs->get("PlayerID").toLong(), textOf(rs->get("FirstName")), textOf(rs->get("LastName")),
                           textOf(rs->get("SpareTextField1"))});
    }
    rs->Close();
    // One look-up of the photo cache serves every player, real or created.
    records::CPicAssign shared;
    shared.init();
    const auto hist = openHomeHistoricalDatabase(owner);
    auto& db = core::assocDatabase();
    dao::Transaction tx(db);
    std::int32_t count = 0;
    for (const Row& p : players) {
        // A real player the historical database does not know is not tried again under his
        // association name.
        const std::string photo = !p.historicalID.empty()
                                      ? historicalPhotoPath(shared, hist.get(), p.historicalID)
                                      : shared.autoAssignPlayerFacePic(p.first, p.last, 0, 0, false, false);
        // Nothing found: the player keeps the picture he has and is not counted.
        if (photo.empty()) continue;
        ++count;
        const std::int32_t pic = records::importPlayerPicture(p.id, photo);
        db.Execute("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = ?", {pic, p.id});
    }
    tx.commit();
    return count;
}

}  // namespace corvane::historical
