/*
 * Draws random names in two steps: a random key picks a row of a hash table, and that row points
 * to the name itself. A name that several hash rows point to comes up more often, which is how the
 * weighting works. The unique draw repeats whole pairs until the association's table for that kind
 * of person has no match. The four tables stay open, each with its index set, for the life of the
 * generator.
 */
#include "league/name_generator.h"

#include <string>

#include "league/pool_internal.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "players/player_gen.h"

namespace corvane::league {

namespace {

using corvane::Variant;

// Seek works only on a table-type recordset with a current index, so both are set up here, before
// the first draw.
std::shared_ptr<dao::Recordset> openIndexed(const char* table, const char* index) {
    auto rs = pool::referenceTables().OpenRecordset(table, dao::dbOpenTable, dao::dbReadOnly);
    rs->setIndex(index);
    return rs;
}

const char* tableOfKind(std::int32_t kind) {
    switch (kind) {
        case players::namePlayer: return "Player";
        case players::nameScout: return "Scouts";
        case players::nameCoach: return "Coaches";
    }
    // The table name becomes part of the SQL text, so it comes from this fixed list only and an
    // unknown kind throws.
    throw corvane::Error(corvane::err::kInvalidProcedureCall, "Name kind " + std::to_string(kind) + " is unknown.");
}

}  // namespace

CNameGenerator::CNameGenerator() { openNameTables(); }

CNameGenerator::~CNameGenerator() {
    if (!opened_) return;
    for (auto* rs : {&firstHash_, &first_, &lastHash_, &last_}) {
        // Each table has its own try, so one that fails to close does not keep the others open,
        // and no exception leaves the destructor.
        try {
            if (*rs && (*rs)->isOpen()) (*rs)->Close();
        } catch (...) {
            // The reference database may be gone already at shutdown.
        }
    }
}

void CNameGenerator::openNameTables() {
    firstHash_ = openIndexed("FirstHash", "PrimaryKey");
    first_ = openIndexed("First", "PrimaryKey");
    lastHash_ = openIndexed("LastHash", "PrimaryKey");
    last_ = openIndexed("Last", "ID");
    lastCount_ = pool::countRows(*lastHash_);
    firstCount_ = pool::countRows(*firstHash_);
    // Set last, so the flag stands only when all four tables are open and both counts are known.
    opened_ = true;
}

std::string CNameGenerator::drawName(std::int32_t which) {
    if (!opened_) openNameTables();
    const bool firstName = which == kFirstName;
    dao::Recordset& draws = firstName ? *firstHash_ : *lastHash_;
    dao::Recordset& names = firstName ? *first_ : *last_;
    const std::int64_t count = firstName ? firstCount_ : lastCount_;
    const char* pointer = firstName ? "FKFirst" : "FKLast";
    const char* column = firstName ? "First" : "Last";
    // A missing key or a pointer to no name costs another draw; tables that
    // never give a name are an error rather than an endless loop.
    for (std::int32_t attempt = 0; count > 0 && attempt < kMaxDraws; ++attempt) {
        // Keys are expected to run from 1 to the row count. With rows 1, 2 and 4 the count is 3,
        // and a draw of the missing 3 is simply repeated.
        const Variant k(pool::randomInt(1, static_cast<std::int32_t>(count)));
        draws.Seek("=", k);
        if (draws.NoMatch()) continue;
        names.Seek("=", draws.get(pointer));
        if (names.NoMatch()) continue;
        return names.get(column).toText();
    }
    throw corvane::Error(corvane::err::kInvalidProcedureCall,
                         std::string("The name table ") + (firstName ? "FirstHash" : "LastHash") +
                             " of tables.dat gives no name.");
}

bool CNameGenerator::nameTaken(std::int32_t kind, const std::string& firstName, const std::string& lastName) {
    const std::string sql = std::string("SELECT 1 FROM ") + tableOfKind(kind) + " WHERE FirstName = ? AND LastName = ?";
    // Names go in as parameters, so an apostrophe as in O'Brien needs no escaping.
    auto rs = pool::database().OpenRecordset(sql, dao::dbOpenForwardOnly, dao::dbReadOnly,
                                             {Variant(firstName), Variant(lastName)});
    const bool taken = !rs->IsEOF();
    rs->Close();
    return taken;
}

// The pair is compared with stored rows only and is not reserved: store the person before asking
// for the next name, or the same pair may come again.
void CNameGenerator::generateUniqueName(std::int32_t kind, std::string& firstName, std::string& lastName) {
    if (!opened_) openNameTables();
    for (std::int32_t attempt = 0; attempt < kMaxPairDraws; ++attempt) {
        // Drawn into locals, so the caller's strings stay as they were when no free pair is found
        // and the call throws.
        std::string first = drawName(kFirstName);
        std::string last = drawName(kLastName);
        if (nameTaken(kind, first, last)) continue;
        firstName = std::move(first);
        lastName = std::move(last);
        return;
    }
    throw corvane::Error(corvane::err::kInvalidProcedureCall,
                         "The name tables of tables.dat give no name that is not taken yet.");
}

}  // namespace corvane::league
