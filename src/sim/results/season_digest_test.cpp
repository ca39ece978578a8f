// Every row a run of games leaves in the association, folded into one
// digest: the games played by the auto-player with every post-game writer,
// from the engine's draws to the box scores, the totals, the condition of
// the players and the stored play-by-play. Speed work on the game's path
// must write the same rows from the same draws; any change in what the
// games compute or write changes the digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/random2.h"
#include "sim/results/results_test_support.h"

namespace corvane::sim {
namespace {

// FNV-1a over the values in the order they are added.
class Digest {
public:
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void add(const std::string& s) {
        add(static_cast<std::int64_t>(s.size()));
        for (const char c : s) byte(static_cast<unsigned char>(c));
    }
    void add(const Variant& v) {
        add(static_cast<std::int64_t>(v.type()));
        switch (v.type()) {
        case VarType::Empty:
        case VarType::Null: break;
        case VarType::Double: add(std::bit_cast<std::int64_t>(v.toDouble())); break;
        case VarType::Bytes:
            add(static_cast<std::int64_t>(v.bytes().size()));
            for (const std::uint8_t b : v.bytes()) byte(b);
            break;
        default: add(v.toText()); break;
        }
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(unsigned char b) { h_ = (h_ ^ b) * 1099511628211ull; }
    std::uint64_t h_ = 14695981039346656037ull;
};

class SeasonDigestTest : public testing::ScheduleTest {
protected:
    // Every table of the association, by name, its rows in the order they
    // were written.
    std::uint64_t associationDigest() {
        Digest d;
        std::vector<std::string> tables = db().tableNames();
        std::sort(tables.begin(), tables.end());
        for (const std::string& table : tables) {
            d.add(table);
            auto rs = db().OpenRecordset("SELECT * FROM [" + table + "] ORDER BY rowid", dao::dbOpenSnapshot);
            for (; !rs->IsEOF(); rs->MoveNext()) {
                for (int c = 0; c < rs->fieldCount(); ++c) d.add(rs->getValue(c));
            }
        }
        d.add(std::int64_t{core::randomSource().randomInt(1, 1000000000)});
        return d.value();
    }

    std::uint64_t playMonth(bool fast) {
        constexpr std::int32_t kGames = 30;
        replaceSchedule(kGames, 6);
        auto& g = modGlobals::g();
        g.fastSimulationMode = fast;
        g.commandLine = fast ? "/FAST" : "";
        g.userOptions.save_all_logs = kSaveAll;
        core::randomSource().seed(20050612);
        auto sink = std::make_shared<testing::RecordingSink>();
        autoPlay(sink, auto_PlayRestOfSeason);
        EXPECT_EQ(sink->gamesPlayed.size(), static_cast<std::size_t>(kGames));
        return associationDigest();
    }
};

// A month of games of the fixture's clubs; fast: the fast switch (no
// play-by-play stored, the World row not re-read after writes).
TEST_F(SeasonDigestTest, AMonthOfGamesWritesTheSameRows) {
    EXPECT_EQ(playMonth(false), 767846248058863991u);
}

TEST_F(SeasonDigestTest, AMonthOfFastGamesWritesTheSameRows) {
    EXPECT_EQ(playMonth(true), 5100953681491867243u);
}

}  // namespace
}  // namespace corvane::sim
