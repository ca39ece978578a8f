/*
 * Answers season-statistic requests by field number, each tied in one table to a database column
 * and a display form. A load for year 0 keeps just the player id, and each lookup then seeks that
 * player in the shared player recordset; any other year holds an open snapshot of the archived
 * row. Call load before Fields, because it selects the player and which of the two sources is
 * read.
 */
#include "stats/accum_summary_stats.h"

#include <array>
#include <string>

#include "core/assoc_data.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "stats/stats_db.h"

namespace corvane::stats {
namespace {

// Stored hands back the column as it is; the other forms return formatted text. Outs pitched
// appear in two entries, as innings in field 19 and as the plain count in field 20.
enum class Form { Stored, Rate, Era, Innings };

struct FieldDef {
    const char* column;
    Form form;
};

// Field n is entry n; entry 0 is no field.
constexpr std::array<FieldDef, 44> kFields{{
    {nullptr, Form::Stored},
    {"B_AVG", Form::Rate},        {"B_AB", Form::Stored},         {"B_Hits", Form::Stored},
    {"B_2b", Form::Stored},       {"B_3b", Form::Stored},         {"B_HR", Form::Stored},
    {"rbi", Form::Stored},        {"SB", Form::Stored},           {"g", Form::Stored},
    {"P_Appearances", Form::Stored}, {"GS", Form::Stored},        {"CG", Form::Stored},
    {"P_ERA", Form::Era},         {"Wins", Form::Stored},         {"Losses", Form::Stored},
    {"Saves", Form::Stored},      {"P_K", Form::Stored},          {"P_BB", Form::Stored},
    {"OutsPitched", Form::Innings}, {"OutsPitched", Form::Stored}, {"ER", Form::Stored},
    {"P_R", Form::Stored},        {"SHO", Form::Stored},          {"CS", Form::Stored},
    {"sac", Form::Stored},        {"r", Form::Stored},            {"g", Form::Stored},
    {"BlownSaves", Form::Stored}, {"Holds", Form::Stored},        {"B_PA", Form::Stored},
    {"B_BB", Form::Stored},       {"B_K", Form::Stored},          {"B_SLUG", Form::Rate},
    {"B_OPS", Form::Rate},        {"B_OBP", Form::Rate},          {"B_TB", Form::Stored},
    {"P_AB_Against", Form::Stored}, {"P_BF", Form::Stored},       {"P_Avg_Against", Form::Rate},
    {"P_Hits", Form::Stored},     {"P_HR", Form::Stored},         {"P_RunSupport", Form::Stored},
    {"P_NumPitches", Form::Stored},
}};

constexpr int kRateDecimals = 3;
constexpr int kEraDecimals = 2;

// Null and empty are tested before the conversion, so a rate or ERA without a value is formatted
// as zero.
double numberOrZero(const corvane::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

}  // namespace

void CAccumSummaryStats::load(std::int32_t playerID, std::int32_t yearNumber) {
    playerID_ = playerID;
    if (yearNumber == 0) {
        // The running totals are read from the player's row at each call.
        row_.reset();
        return;
    }
    // A year without a row raises nothing here: the first Fields call with a valid number finds
    // the end of the recordset and throws.
    row_ = db::open("SELECT * FROM PlayerAccum WHERE PlayerID = ? AND YearNumber = ?", dao::dbOpenSnapshot, 0,
                    {playerID, yearNumber});
}

// An exception leaving a destructor would end the program, so an error from Close stops here.
CAccumSummaryStats::~CAccumSummaryStats() {
    try {
        if (row_ && row_->isOpen()) row_->Close();
    } catch (...) {
        // Releasing the row only.
    }
}

corvane::Variant CAccumSummaryStats::Fields(std::int32_t lFld) const {
    // Entry 0 has a null column name, so this test also keeps it from reaching the database.
    if (lFld < 1 || lFld >= static_cast<std::int32_t>(kFields.size())) return {};
    const FieldDef& def = kFields[static_cast<std::size_t>(lFld)];
    corvane::Variant value;
    if (row_) {
        if (row_->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        value = row_->get(def.column);
    } else {
        // Others move the shared cursor between calls: seek the player again.
        auto player = core::persistentRecordset(corvane::core::kRsPlayer);
        if (!player) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
        player->Seek("=", corvane::Variant(playerID_));
        if (player->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        value = player->get(def.column);
    }
    switch (def.form) {
    case Form::Rate:
        return records::formatFixed(numberOrZero(value), kRateDecimals, false, true);
    case Form::Era:
        return records::formatFixed(numberOrZero(value), kEraDecimals, true, true);
    case Form::Innings:
        return records::outsToInnings(db::wholeOrZero(value));
    case Form::Stored:
        break;
    }
    // Reached by Stored alone: a null column comes back as null, not as zero.
    return value;
}

}  // namespace corvane::stats
