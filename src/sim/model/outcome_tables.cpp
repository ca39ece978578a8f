/*
 * Turns the rows of the reference database into weighted draws of batted-ball codes and fielders,
 * and refuses data a play could not use. The build fills a hit lottery for each hit value and
 * batter side, the out lotteries during the first hit value, then a fielder lottery for each
 * listed out code. It next checks that the out and bunt codes have fielders, and links the out
 * balls to their lotteries last. Item i of a lottery and element i of its balls describe the same
 * code, which is what makes a draw by index work. The finished set lives in the sim model's shared
 * slot and is replaced there by each successful load.
 */
#include "sim/model/outcome_tables.h"

#include "platform/base/text.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/simulator.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

using corvane::core::CSimulator;

// A key added twice to a keyed collection.
constexpr int kDuplicateKey = 457;
constexpr int kSides = 2;
constexpr int kHitValues = 4;
// Bunt locations the outcome model builds itself: their ground-ball codes
// must have fielders although no out table draws them.
constexpr const char* kBuntLocations[] = {"5S", "56S", "15", "1", "13", "34S", "3S", "25", "23", "2"};

// Any side other than handLeft selects the right-hand table, so a side must be checked before it
// gets here.
const char* hitTable(int side) { return side == static_cast<int>(handedNess::handLeft) ? "LeftyHits" : "RightyHits"; }
const char* outTable(int side) { return side == static_cast<int>(handedNess::handLeft) ? "LeftyOuts" : "RightyOuts"; }

// Being noreturn lets the checks below call this as a guard and go straight on to use the value
// they tested.
[[noreturn]] void dataError(int number, const std::string& what) {
    throw corvane::Error(number, "tables.dat: " + what);
}

// Opens a row source; a missing table or a bad query names the source.
dao::RecordsetPtr openRows(dao::Database& db, const std::string& sql, const std::string& source,
                           const std::vector<corvane::Variant>& params = {}) {
    // The original error number is kept, so callers can still tell a missing table from a bad
    // query; only the text gains the source name.
    try {
        return db.OpenRecordset(sql, dao::dbOpenDynaset, 0, params);
    } catch (const corvane::Error& e) {
        dataError(e.number(), source + ": " + e.description());
    }
}

int column(const dao::Recordset& rs, const char* name, const std::string& source) {
    const int ordinal = rs.fieldOrdinal(name);
    if (ordinal < 0) dataError(dao::errnum::kObjectNotFound, source + " has no column " + name);
    return ordinal;
}

// A Null is refused here because a weight, code or position read from it would have no meaning in
// a lottery.
corvane::Variant required(const dao::Recordset& rs, int ordinal, const std::string& source) {
    corvane::Variant v = rs.getValue(ordinal);
    if (v.isNull()) dataError(corvane::err::kInvalidUseOfNull, source + " has a Null " + rs.fieldName(ordinal));
    return v;
}

// Passing one generator to the whole build makes its lotteries share a single random sequence; an
// empty pointer leaves the choice to CSimulator's default constructor.
PlayOutcomeTables::Lottery newLottery(std::int32_t mode, const std::shared_ptr<corvane::core::CRandom2>& random) {
    auto lottery = random ? std::make_shared<CSimulator>(random) : std::make_shared<CSimulator>();
    lottery->setMode(mode);
    return lottery;
}

// Rows of one table into a batted-ball lottery; the weight of a row is its
// count plus the adjustment of its location. Answers whether any weight is positive.
template <typename Adjust>
bool fillCodes(dao::Recordset& rs, BattedBallLottery& lottery, const char* countColumn, const std::string& source,
               Adjust adjust, std::vector<std::string>* codes = nullptr) {
    // Ordinals are resolved before the loop, so a missing column is reported even when the query
    // returns no rows.
    const int count = column(rs, countColumn, source);
    const int type = column(rs, "hitBallType", source);
    const int location = column(rs, "hit_location", source);
    bool positive = false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string loc = required(rs, location, source).toText();
        // A count of 3 with an adjustment of -3 weighs 0, and with -5 it weighs -2. Such a row is
        // still added, but does not count as positive.
        const double weight = required(rs, count, source).toDouble() + adjust(loc);
        positive = positive || roundHalfEven(weight) > 0;
        // Type "F" and location "7" give "F_7", the form that BattedBall::of splits and that keys
        // the fielder lotteries.
        std::string code = required(rs, type, source).toText() + "_" + loc;
        if (codes) codes->push_back(code);
        lottery.add(weight, std::move(code));
    }
    rs.Close();
    return positive;
}

}  // namespace

// Codes are ASCII; the locale's toupper is far slower on this hot path.
std::size_t CodeHash::operator()(const std::string& code) const {
    // Letters are folded to upper case before mixing, because keys that CodeEqual treats as equal,
    // such as "f_7" and "F_7", must hash alike. The unsigned cast keeps a negative char from
    // spreading its sign bits over the hash.
    std::size_t h = 1469598103934665603ull;
    for (char c : code) h = (h ^ static_cast<unsigned char>(corvane::upperAsciiChar(c))) * 1099511628211ull;
    return h;
}

bool CodeEqual::operator()(const std::string& a, const std::string& b) const {
    // Equal lengths are settled first, so the loop can index both strings with one counter.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (corvane::upperAsciiChar(a[i]) != corvane::upperAsciiChar(b[i])) return false;
    return true;
}

BattedBall BattedBall::of(std::string code) {
    BattedBall ball;
    // "G_34S" gives location "34S", type "G" and ground true. A code of two characters or fewer
    // gets an empty location, since substr would throw when the start lies past the end.
    ball.location = code.size() > 2 ? code.substr(2) : std::string();
    ball.type = code.substr(0, 1);
    ball.ground = code.find('G') != std::string::npos;
    // The move comes last because the parts above are read from the same string.
    ball.code = std::move(code);
    return ball;
}

void BattedBallLottery::add(double weight, std::string code) {
    // The Variant is built from the code before the string is moved away, and both containers grow
    // together so their indexes stay matched.
    lottery->addWeightedItem(weight, corvane::Variant(code));
    balls.push_back(BattedBall::of(std::move(code)));
}

const BattedBall& BattedBallLottery::draw() const {
    static const BattedBall kNone;
    // A negative index means nothing was drawn. The reference returned otherwise points into
    // balls, so it ends when that vector is changed or replaced.
    const std::int32_t i = lottery->drawIndex();
    return i < 0 ? kNone : balls.at(static_cast<std::size_t>(i));
}

corvane::core::CSimulator& PlayOutcomeTables::hitLottery(std::int32_t hitKind, std::int32_t side) const {
    // A hit kind is one more than its hit value: a home run, value 4, arrives as 5. Side must be 1
    // or 2, because slot 0 holds no lottery.
    return *hitLotteries.at(hitKind - 1).at(side).lottery;
}

corvane::core::CSimulator& PlayOutcomeTables::outLottery(std::int32_t side) const {
    return *outLotteries.at(side).lottery;
}

const BattedBall& PlayOutcomeTables::drawHit(std::int32_t hitKind, std::int32_t side) const {
    return hitLotteries.at(hitKind - 1).at(side).draw();
}

const BattedBall& PlayOutcomeTables::drawOut(std::int32_t side) const { return outLotteries.at(side).draw(); }

void PlayOutcomeTables::linkFielders() {
    for (BattedBallLottery& outs : outLotteries) {
        for (BattedBall& ball : outs.balls) {
            const auto it = fielderLotteries.find(ball.code);
            // The pointer is overwritten either way, so running this again after a change also
            // clears links to codes that have lost their fielders.
            ball.fielders = it == fielderLotteries.end() ? nullptr : it->second;
        }
    }
}

corvane::core::CSimulator* PlayOutcomeTables::fielderLottery(const std::string& code) const {
    auto it = fielderLotteries.find(code);
    return it == fielderLotteries.end() ? nullptr : it->second.get();
}

PlayOutcomeTables buildPlayOutcomeTables(dao::Database& tables, const corvane::xml::Document* settings,
                                         const std::shared_ptr<corvane::core::CRandom2>& random) {
    PlayOutcomeTables t;
    corvane::xml::Node adjustments;
    if (settings && settings->hasRoot()) adjustments = settings->selectSingleNode("//OUTS_ADJUST");
    // "o_" + location, a whole number added to every out weight there; none gives 0.
    auto outAdjust = [&](const std::string& location) {
        if (!adjustments) return 0.0;
        // The attribute is rounded before use, so "0.4" adds nothing to the weight.
        return roundHalfEven(core::getXMLAttribute(adjustments, "o_" + location, core::xmlDouble, "0").toDouble());
    };
    auto noAdjust = [](const std::string&) { return 0.0; };
    // Collects the codes of both sides; repeats do no harm, as each is merely looked up at the
    // end.
    std::vector<std::string> outCodes;

    // Hits by value and side; the out tables with the singles.
    for (int v = 1; v <= kHitValues; ++v) {
        for (int s = 1; s <= kSides; ++s) {
            t.hitLotteries[v][s].lottery = newLottery(CSimulator::kUnitTable, random);
            const std::string hits = hitTable(s);
            auto rs = openRows(tables, "SELECT * FROM " + hits + " WHERE hit_value = ?", hits, {v});
            if (!fillCodes(*rs, t.hitLotteries[v][s], "TotalHits", hits, noAdjust)) {
                dataError(corvane::err::kInvalidProcedureCall,
                          hits + " has no row with a positive TotalHits for hit_value " + std::to_string(v));
            }
            // Out tables do not depend on the hit value, so they are read once per side, in the
            // first pass.
            if (v != 1) continue;
            t.outLotteries[s].lottery = newLottery(CSimulator::kUnitTable, random);
            const std::string outs = outTable(s);
            auto outRows = openRows(tables, "SELECT * FROM " + outs, outs);
            // Each out code noted here must find its fielders below.
            if (!fillCodes(*outRows, t.outLotteries[s], "TotalOuts", outs, outAdjust, &outCodes)) {
                dataError(corvane::err::kInvalidProcedureCall, outs + " has no row with a positive weight");
            }
        }
    }

    // Fielders of every out code.
    auto codes = openRows(tables, "SELECT * FROM DistinctOutsWhoFielded", "DistinctOutsWhoFielded");
    // The code is taken from the first column whatever its name, so one column is all this source
    // must have.
    if (codes->fieldCount() < 1) dataError(dao::errnum::kObjectNotFound, "DistinctOutsWhoFielded has no column");
    for (; !codes->IsEOF(); codes->MoveNext()) {
        const std::string code = required(*codes, 0, "DistinctOutsWhoFielded").toText();
        auto lottery = newLottery(CSimulator::kWeightedItems, random);
        const std::string source = "OutsWhoFielded";
        // The code is bound, not spliced into the statement.
        auto rows = openRows(tables, "SELECT * FROM OutsWhoFielded WHERE code = ?", source, {code});
        const int total = column(*rows, "TotalFielded", source);
        const int by = column(*rows, "fielded_by", source);
        // Stays false both for a code without rows and for one whose weights all round to zero or
        // less, so both end in the same error.
        bool positive = false;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const double weight = required(*rows, total, source).toDouble();
            positive = positive || roundHalfEven(weight) > 0;
            const std::int32_t fielder = required(*rows, by, source).toLong();
            // Positions outside 1 to 9 stop the build here instead of turning up later as a drawn
            // fielder.
            if (fielder < records::posP || fielder > records::posRF) {
                dataError(corvane::err::kInvalidProcedureCall,
                          source + " has fielded_by " + std::to_string(fielder) + " for " + code);
            }
            lottery->addWeightedItem(weight, fielder);
        }
        rows->Close();
        if (!positive) dataError(corvane::err::kInvalidProcedureCall, source + " has no fielder for " + code);
        // emplace leaves an existing entry alone and reports false. As keys ignore case, "f_7"
        // after "F_7" counts as a repeat.
        if (!t.fielderLotteries.emplace(code, lottery).second) {
            dataError(kDuplicateKey, "DistinctOutsWhoFielded lists " + code + " twice");
        }
    }
    codes->Close();

    for (const char* bunt : kBuntLocations) outCodes.push_back(std::string("G_") + bunt);
    for (const auto& code : outCodes) {
        if (!t.fielderLottery(code)) dataError(corvane::err::kInvalidProcedureCall, "OutsWhoFielded has no fielder for " + code);
    }
    // Linking must wait until the fielder map is complete. The links are shared pointers, so they
    // stay valid when the tables are returned and assigned.
    t.linkFielders();
    return t;
}

}  // namespace corvane::sim

namespace corvane::sim {

namespace {
corvane::sim::PlayOutcomeTables& current() {
    // Bound by reference so that the empty tables made on first use are stored in the model
    // itself.
    auto& slot = corvane::sim::simModel().playOutcomeTables;
    if (!slot) slot = std::make_shared<corvane::sim::PlayOutcomeTables>();
    return *slot;
}
}  // namespace

const corvane::sim::PlayOutcomeTables& playOutcomeTables() { return current(); }

void loadPlayOutcomeTables() {
    if (!corvane::core::session().tablesDb)
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "tables.dat is not open");
    // The new set is built in full before the assignment, so an exception leaves the old one
    // untouched. The tables object is assigned in place, but references to its earlier balls and
    // lotteries do not survive a successful load.
    current() = corvane::sim::buildPlayOutcomeTables(*corvane::core::session().tablesDb,
                                                     corvane::core::settings().engineSettings.get());
}

}  // namespace corvane::sim
