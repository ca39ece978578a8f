/*
 * Builds one filtered and sorted query over a scout's ratings, then hands out the current row's
 * values by number. load has to come first: it settles the scout, assembles the SQL and opens
 * rows_, the recordset that the other methods share. findPlayer moves that same cursor, so Fields
 * afterwards reads the row it found. Fields looks for a plain column, then a rating, and for 25 to
 * 27 loads a separate object from the row's PlayerID.
 */
#include "stats/scout_evals_by_team.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "records/player.h"
#include "records/player_io.h"
#include "stats/accum_summary_stats.h"
#include "stats/player_accum_stats.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

constexpr const char* kRowsQuery = "ScoutRosterAnalysis";

// The query's columns, the only texts a sort may name.
constexpr std::array<std::string_view, 25> kColumns = {
    "ScoutID", "PercentRank", "FuturePotential", "Contact", "Power", "Eye", "Stuff", "Control", "Velocity",
    "Hands", "Range", "Arm", "Speed", "Endurance", "HoldRunner", "PlayerID", "LastName", "PrimaryPos",
    "PitcherClass", "PlayLevel", "SalaryRequest1", "SalaryPercentRank", "Age", "ContractYearsRemaining", "TeamID"};

// Ignores case. The length test comes first because std::equal is given no end for b; the casts
// are needed because tolower is undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Sort column and direction go into the SQL text: only the query's own
// column names and the two keywords pass.
std::string orderClause(const std::string& column, const std::string& direction) {
    const bool known = std::any_of(kColumns.begin(), kColumns.end(), [&](std::string_view c) { return sameText(c, column); });
    const bool dirOk = sameText(direction, "ASC") || sameText(direction, "DESC");
    // An empty column or direction fails too, so there is no unsorted load. "lastname" with "desc"
    // passes and keeps its spelling: ORDER BY [lastname] desc.
    if (!known || !dirOk)
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "Invalid sort: " + column + " " + direction);
    return " ORDER BY [" + column + "] " + direction;
}

// Team 0 gets no special case here, so a load over every team should name its scout.
std::int32_t teamScout(std::int32_t teamID) {
    if (core::worldInfo().WorldInfoData(corvane::core::winMultiPlayer).toBool())
        return records::getScoutIDByTeam(teamID);
    db::ScopedClose rs(db::open("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot, dao::dbForwardOnly,
                                {teamID}));
    if (rs->IsEOF()) throw corvane::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return rs->get("ScoutID").toLong();
}

// Field numbers 9 and 13 to 24: the scout's ratings, shown on the
// association's ratings scale.
const char* ratingColumn(std::int32_t f) {
    // Null is a signal rather than an error: Fields then goes on to the object fields.
    switch (f) {
        case 9: return "FuturePotential";
        case 13: return "Contact";
        case 14: return "Power";
        case 15: return "Eye";
        case 16: return "Stuff";
        case 17: return "Control";
        case 18: return "Velocity";
        case 19: return "Hands";
        case 20: return "Range";
        case 21: return "Arm";
        case 22: return "Speed";
        case 23: return "Endurance";
        case 24: return "HoldRunner";
        default: return nullptr;
    }
}

// Fields 1 to 8 and 10 to 12: columns as stored.
const char* plainColumn(std::int32_t f) {
    // The index is the field number, so 7 gives SalaryPercentRank. Slot 9 is null because that
    // field is a rating and must reach ratingColumn.
    static constexpr const char* kPlain[] = {nullptr,        "PlayerID",  "PrimaryPos", "PitcherClass",
                                             "PlayLevel",    "SalaryRequest1", "PercentRank", "SalaryPercentRank",
                                             "ScoutID",      nullptr,     "Age",        "TeamID",
                                             "ContractYearsRemaining"};
    return f >= 1 && f <= 12 ? kPlain[f] : nullptr;
}

// Wraps the value so that a Variant can carry it as an Object; the reader casts back to
// FieldObject<T> to reach it.
template <class T>
corvane::Variant asField(std::shared_ptr<T> v) {
    return corvane::Variant(std::shared_ptr<corvane::Object>(std::make_shared<FieldObject<T>>(std::move(v))));
}

}  // namespace

CScoutEvalsByTeam::~CScoutEvalsByTeam() {
    // An exception leaving a destructor would end the program. rows_ is null if load never ran.
    try {
        if (rows_ && rows_->isOpen()) rows_->Close();
    } catch (...) {
        // Closing only releases the statement.
    }
}

void CScoutEvalsByTeam::load(std::int32_t teamID, std::int32_t scoutID, std::int32_t levelFilter,
                             const std::string& sortColumn, const std::string& sortDirection, std::int32_t playerID) {
    teamID_ = teamID;
    scoutID_ = scoutID != 0 ? scoutID : teamScout(teamID);
    CORVANE_ASSERT(scoutID_ > 0, "the ratings of club " + std::to_string(teamID) + " by scout " + std::to_string(scoutID_));
    std::string sql = std::string("SELECT * FROM ") + kRowsQuery + " WHERE ScoutID = ?";
    // Values are bound in the order of their question marks: scout, team, player. A new condition
    // must append its text and its value together.
    std::vector<corvane::Variant> params{scoutID_};
    if (teamID != 0) {
        sql += " AND TeamID = ?";
        params.emplace_back(teamID);
    }
    // Any other filter number adds no condition. Rows with a null PlayLevel match neither test.
    if (levelFilter == kMinorLevels) sql += " AND PlayLevel <> 2";
    if (levelFilter == kMajorLevel) sql += " AND PlayLevel = 2";
    if (playerID != 0) {
        sql += " AND PlayerID = ?";
        params.emplace_back(playerID);
    }
    // A rejected sort throws before rows_ is replaced, so the earlier rows stay open although
    // teamID_ and scoutID_ have already changed.
    sql += orderClause(sortColumn, sortDirection);
    rows_ = db::open(sql, dao::dbOpenDynaset, 0, params);
}

bool CScoutEvalsByTeam::findPlayer(std::int32_t playerID) {
    CORVANE_ASSERT(rows_ != nullptr, "a scout's rows searched before they were loaded");
    // Both ends at once means no rows, and MoveFirst needs at least one.
    if (rows_->IsEOF() && rows_->IsBOF()) return false;
    // Restarting at the top makes the result independent of the cursor's position. A miss leaves
    // the cursor at the end, with no row for Fields to read.
    rows_->MoveFirst();
    for (; !rows_->IsEOF(); rows_->MoveNext())
        if (rows_->get("PlayerID").toLong() == playerID) return true;
    return false;
}

bool CScoutEvalsByTeam::isAtEnd() const { return rows_->IsEOF(); }

void CScoutEvalsByTeam::moveNext() { rows_->MoveNext(); }

corvane::Variant CScoutEvalsByTeam::Fields(std::int32_t lFld) const {
    CORVANE_ASSERT(rows_ != nullptr, "field " + std::to_string(lFld) + " of a scout's rows not loaded");
    if (const char* c = plainColumn(lFld)) return rows_->get(c);
    // Sorting uses the stored rating, not this converted one.
    if (const char* c = ratingColumn(lFld)) return records::toRatingsScale(rows_->get(c));
    switch (lFld) {
        case 25:
            return asField(std::make_shared<corvane::records::CPlayer>(
                records::loadPlayer(rows_->get("PlayerID").toLong(), false)));
        case 26: {
            auto stats = std::make_shared<CPlayerAccumStats>();
            const std::int32_t lastGame = 0;
            // Counts games instead of copying season totals: in the tests pitcher 1 gets 2 earned
            // runs over 20 outs, 2 * 27 / 20 = 2.70, where his row says 2.66.
            stats->loadRange(rows_->get("PlayerID").toLong(), lastGame, 0, false, false, true);
            return asField(std::move(stats));
        }
        case 27: {
            auto summary = std::make_shared<CAccumSummaryStats>();
            // Year 0 is the current season; an archived year's number would read that season
            // instead.
            summary->load(rows_->get("PlayerID").toLong(), 0);
            return asField(std::move(summary));
        }
        default:
            return {};
    }
}

}  // namespace corvane::stats
