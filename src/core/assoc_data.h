// Access to the open association: the query procedure, the thirty persistent
// table-type recordsets shared by all code, the kept stored query and the
// development-mode test.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::core {

// Persistent recordset numbers used by name elsewhere.
inline constexpr int kPersistentRecordsetCount = 30;
inline constexpr int kRsPlayer = 1;
inline constexpr int kRsTeam = 2;
inline constexpr int kRsPlayByPlay = 11;
inline constexpr int kRsOutcomes2 = 17;

// The fields of `Outcomes2` bound once per association, so that the engine
// appends a row per plate appearance without a look-up by name.
struct COutcomesWriter {
    enum Field {
        PitcherID, BatterID, PitcherHand, NumOutsOnPlay, LocationCode, RBIsOnPlay, BatterHand,
        PlayLevel, EventType, HitType, HRDistance, SAC, HitToWhere, OutType, HitDepth,
        Runner1stID, Runner2ndID, Runner3rdID, Outs, Inning, BattingOrderSlot, PitchSequence,
        balls, strikes, GamesID, GameMonth, GameDay, GameTemp, HomeTeamPlayerID,
        kFieldCount
    };
    std::shared_ptr<dao::Recordset> recordset;
    std::array<int, kFieldCount> ordinal{};

    // Sets a field of the row being added.
    void set(Field f, const corvane::Variant& v);
};

}  // namespace corvane::core

namespace modGlobals {

// Opens a recordset on the association database (params: the values of the
// SQL's ? parameters); the forward-only option (256) forces the forward-only
// type. Raises the database's error when no association is open or the
// source is wrong.
std::shared_ptr<dao::Recordset> openAssocRecordset(std::string_view source, int type, int options,
                                                   const std::vector<corvane::Variant>& params = {});

// A write transaction of the open association is in progress.
bool associationWriteOpen();

// Persistent recordset no. n (1 to 30); empty when it is not open.
std::shared_ptr<dao::Recordset> persistentRecordset(int n);
// The same, raising the database's error when no association holds it open.
dao::Recordset& requirePersistentRecordset(int n);

void openPersistentRecordsets();
void closePersistentRecordsets();
// Opens `Outcomes2` as persistent recordset no. 17 and binds its fields.
void openOutcomesWriter();

void openStoredQueries();
void closeStoredQueries();

bool InIDE();
bool isInIDEForced();

}  // namespace modGlobals
