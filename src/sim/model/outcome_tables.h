// Where a batted ball goes and who fields it: the hit, out and fielder
// lotteries built from the reference database at every settings load.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane::core {
class CSimulator;
class CRandom2;
}  // namespace corvane::core
namespace corvane::xml {
class Document;
}
namespace dao {
class Database;
}

namespace corvane::sim {

// Out codes as keys that ignore letter case (ASCII).
struct CodeHash {
    std::size_t operator()(const std::string& code) const;
};
struct CodeEqual {
    bool operator()(const std::string& a, const std::string& b) const;
};

// A batted-ball code split once, when its lottery is filled, into what a
// play reads: a ball in play then copies no text out of a Variant.
struct BattedBall {
    std::string code;      // type letter, "_", location code
    std::string type;      // its first character
    std::string location;  // from its third character
    bool ground = false;   // the code holds a "G"
    // The fielder lottery of an out code (PlayOutcomeTables::linkFielders);
    // null for hit codes.
    std::shared_ptr<corvane::core::CSimulator> fielders;

    static BattedBall of(std::string code);
};

// A lottery of batted-ball codes and its codes split, in the order of its items.
struct BattedBallLottery {
    std::shared_ptr<corvane::core::CSimulator> lottery;  // values: the codes
    std::vector<BattedBall> balls;

    // Adds the code with the weight to the lottery (addWeightedItem).
    void add(double weight, std::string code);
    // One draw of the lottery; an empty ball when nothing is drawn.
    const BattedBall& draw() const;
};

struct PlayOutcomeTables {
    using Lottery = std::shared_ptr<corvane::core::CSimulator>;
    // [hit value 1..4][batter side 1..2]; slot 0 unused.
    std::array<std::array<BattedBallLottery, 3>, 5> hitLotteries;
    // [batter side 1..2]; slot 0 unused.
    std::array<BattedBallLottery, 3> outLotteries;
    // By out code; values: fielding positions 1 to 9.
    std::unordered_map<std::string, Lottery, CodeHash, CodeEqual> fielderLotteries;

    // The lottery of a kind of hit (roll1B .. rollHr) for a batter side.
    corvane::core::CSimulator& hitLottery(std::int32_t hitKind, std::int32_t side) const;
    corvane::core::CSimulator& outLottery(std::int32_t side) const;
    // Null when the code has no fielders.
    corvane::core::CSimulator* fielderLottery(const std::string& code) const;

    // One draw of those lotteries.
    const BattedBall& drawHit(std::int32_t hitKind, std::int32_t side) const;
    const BattedBall& drawOut(std::int32_t side) const;
    // Gives every out code its fielder lottery, so that a play draws the
    // fielder without a look-up; after the out or fielder lotteries change.
    void linkFielders();
};

// Builds the three families from the reference database and the
// OUTS_ADJUST element of the settings document (none: no adjustment). A
// missing table, column or row, a Null weight, an empty lottery, a repeated
// out code or an out code without fielders raises corvane::Error naming it.
// The lotteries draw on `random` (empty: the program-wide source).
PlayOutcomeTables buildPlayOutcomeTables(dao::Database& tables, const corvane::xml::Document* settings,
                                         const std::shared_ptr<corvane::core::CRandom2>& random = {});

}  // namespace corvane::sim

namespace corvane::sim {

// The tables of the last load (empty lotteries before the first).
const corvane::sim::PlayOutcomeTables& playOutcomeTables();
// Rebuilds them from tablesDb and the engine settings document; a failed
// load leaves the previous tables in place.
void loadPlayOutcomeTables();

}  // namespace corvane::sim
