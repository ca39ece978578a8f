// The scouts' evaluations the general managers read every day, kept in
// memory: the front office's own writes go into the copy as written, the
// rows anyone else writes are read again by row.
// The table is keyed by player and every club's scout rates every player,
// so reading one scout's view by SQL costs a keyed search per player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::frontoffice {

// One evaluation as stored; a NULL value is NaN.
struct ScoutValue {
    std::int64_t row = 0;  // the rowid, for writes
    double potential = 0, contact = 0, power = 0, speed = 0, arm = 0, range = 0, hands = 0, stuff = 0,
           control = 0, endurance = 0, percentRank = 0;
    double current = 0, original = 0, inSeasonStuff = 0, inSeasonContact = 0, inSeasonPower = 0;
    // The whole numbers of the ratings (0 for NULL), made as the row is
    // read: only others' writes change the ratings, and they are read again.
    struct Wholes {
        std::int32_t potential = 0, contact = 0, power = 0, speed = 0, arm = 0, range = 0, hands = 0, stuff = 0,
                     control = 0, endurance = 0;
    } wholes;
};

// Asks for the evaluation's memory ahead of its reads: a pass over one
// scout's rows of some players meets each row in a line of its own, far from
// the last one.
inline void prefetch(const ScoutValue* v) {
    const char* at = reinterpret_cast<const char*>(v);
    for (std::size_t line = 0; line < sizeof(ScoutValue); line += 64) __builtin_prefetch(at + line);
}

class ScoutValues {
public:
    // The copy as the table now holds it; valid until the next write to the
    // table.
    static ScoutValues current();

    // The scout's evaluation of the player; null without one. Inline: the
    // passes over the players ask millions of times a season.
    const ScoutValue* find(std::int32_t scoutID, std::int32_t playerID) const {
        const auto s = static_cast<std::uint32_t>(scoutID), p = static_cast<std::uint32_t>(playerID);
        if (s < dense_->size() && p < (*dense_)[s].size()) return (*dense_)[s][p];
        return findBeyond(scoutID, playerID);
    }
    // The scout's current trade value of the player; 0 without one.
    static std::int32_t tradeValue(std::int32_t scoutID, std::int32_t playerID);

    // The front office's writes by rowid, kept in the copy as written. A
    // deferrable one waits in the copy while a Deferral lives.
    enum class Write { Now, Deferrable };
    static void setTradeValue(std::int64_t row, std::int32_t value, Write how = Write::Now);
    // One of the writes above: the trade value, with the pitcher's stuff or
    // the hitter's contact and power.
    struct Change {
        enum class Kind { Trade, Pitcher, Hitter };
        std::int64_t row;
        std::int32_t value;
        Kind kind = Kind::Trade;
        std::int32_t stuff = 0, contact = 0, power = 0;
        // The row's scout and player when known (0: not): the copy then
        // finds the row without a search by rowid.
        std::int32_t scoutID = 0, playerID = 0;
    };
    // Many rows' writes in their order, the table looked at once for all.
    static void setValues(const std::vector<Change>& changes, Write how);
    static void setPitcherValue(std::int64_t row, std::int32_t value, std::int32_t stuff, Write how = Write::Now);
    static void setHitterValue(std::int64_t row, std::int32_t value, std::int32_t contact, std::int32_t power,
                               Write how = Write::Now);

    // A club's evaluation writes most values twice (its base value, then a
    // raise for its needs that lands where the last evaluation left it):
    // while one lives, deferrable writes go to the copy only, and reach the
    // table at flush, only for rows that then differ from what the table
    // holds. Left without flush (an error), the copy is dropped.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
        void flush();
        // The flush as a league-wide evaluation's statements then leave the
        // rows: a trade value of 0 becomes 1, and the original value takes
        // the trade value (one write a row, not one for each).
        void flushAsBaseline();
    };
    // Writes what waits, before something reads the table by SQL.
    static void flushDeferred();

    // Runs a statement over the table whose change to a row's kept columns
    // `same` makes to the row's copy (false: it cannot tell): the rows the
    // statement wrote are brought up to date by it, the others it could not
    // tell read again, instead of reading the whole table again.
    static void executeAndFollow(const std::string& sql, bool (*same)(ScoutValue&));

    // Runs `copy`, which gives scouts 2 to lastScout scout 1's rows
    // (firstRows, by rowid), scout after scout in that order with rowids from
    // firstNew on, in place of their rows of those players: the copy takes
    // the same change, unless the rows the table was told of are not
    // exactly those (then it is read again).
    static void followCopy(const std::function<void()>& copy, const std::vector<std::int64_t>& firstRows,
                           std::int64_t firstNew, std::int32_t lastScout);

    // How often a copy was read from the table (for the tests).
    static std::int64_t loads();

    struct Held;

private:
    explicit ScoutValues(const Held& held);
    // An evaluation past the rows kept by scout, then player.
    const ScoutValue* findBeyond(std::int32_t scoutID, std::int32_t playerID) const;
    const Held* held_;
    const std::vector<std::vector<ScoutValue*>>* dense_;
};

}  // namespace corvane::frontoffice
