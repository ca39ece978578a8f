/*
 * Packs the play-by-play text of a game into a database row and unpacks it again. Storing turns
 * the UTF-8 text into code-page 1252 bytes, compresses them and adds a row through a persistent
 * recordset; reading runs its own query and reverses both steps. The two sizes in the row tie the
 * halves together, since expanding is given the packed and the plain length.
 */
#include "core/game_log_store.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/invariants.h"
#include "platform/compress/compress.h"
#include "platform/base/codepage.h"
#include "platform/dao/dao.h"

namespace corvane::core {

namespace {

constexpr int kLevelMajors = 2;  // every stored log is of a major-league game

}  // namespace

void storeGameLog(std::int32_t gameID, const std::string& text) {
    if (corvane::core::simulation().fastSimulationMode) return;
    // The log is found by its game: one of game 0 would never be shown.
    CORVANE_ASSERT(gameID > 0, "the log of game " + std::to_string(gameID));
    namespace cz = corvane::compress;
    const corvane::Bytes source = corvane::utf8ToCp1252(text);
    const auto realSize = static_cast<std::int64_t>(source.size());
    corvane::Bytes packed(static_cast<size_t>(cz::compressCapacity(realSize)));
    const std::int64_t packedSize =
        cz::compress(source.data(), realSize, packed.data(), static_cast<std::int64_t>(packed.size()), cz::kLevel);
    // The buffer was made for the worst case, 18 bytes for a text of 5; it is cut to the part
    // written, so the blob's length equals CompressedSize.
    packed.resize(static_cast<size_t>(packedSize));

    auto rs = persistentRecordset(corvane::core::kRsPlayByPlay);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    rs->AddNew();
    rs->set("GamesID", gameID);
    rs->set("PlayLevel", kLevelMajors);
    rs->set("RealSize", static_cast<long long>(realSize));
    rs->set("CompressedLog", std::move(packed));
    rs->set("CompressedSize", static_cast<long long>(packedSize));
    rs->Update();
}

std::optional<std::string> readGameLog(std::int32_t gameID) {
    auto rs = openAssocRecordset("SELECT * FROM PlayByPlay WHERE GamesID = ?", dao::dbOpenSnapshot, dao::dbForwardOnly,
                                 {gameID});
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    const corvane::Variant packed = rs->get("CompressedLog");
    const std::int64_t packedSize = rs->get("CompressedSize").toInt64();
    const std::int64_t realSize = rs->get("RealSize").toInt64();
    rs->Close();
    const corvane::Bytes& bytes = packed.bytes();
    // Checked before the buffer is made: a negative size would turn into a huge size_t, and a
    // packed size beyond the blob would let expand read past its end.
    if (packedSize < 0 || realSize < 0 || packedSize > static_cast<std::int64_t>(bytes.size())) {
        throw corvane::Error(corvane::err::kInvalidFileFormat, "The stored game log is damaged.");
    }
    corvane::Bytes plain(static_cast<size_t>(realSize));
    corvane::compress::expand(bytes.data(), packedSize, plain.data(), realSize);
    return corvane::cp1252ToUtf8(plain);
}

}  // namespace corvane::core
