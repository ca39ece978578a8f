/*
 * Turns a strategy number into the SQL text that ranks and filters draft candidates, and moves
 * draft profiles, which assign strategies to ranges of rounds, between files and memory. A profile
 * file is a run of 32-bit integers, low byte first: the kind, the number of instructions, then
 * first round, last round and strategy for each instruction. One reader expands the instructions
 * into an entry per club and round and accepts a file that ends early; the other returns the
 * instruction list and insists on an exact size and gapless rounds. Both fill a local container
 * first, so a refused file leaves the caller's strategies or lines as they were.
 */
#include "money/draft_strategies.h"

#include "core/app_context.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/paths.h"

namespace corvane::money {

// Beyond any organisation's size: no draft has that many rounds.
constexpr std::int32_t kMaxProfileRound = 200;

namespace {

// One row of the strategy table. The row's place is its number: row 0 is strategy 1. Profile files
// store that number, so inserting or reordering rows would change what existing profiles mean.
struct Strategy {
    const char* text;
    const char* hitterOrder;
    const char* pitcherFilter;
    const char* pitcherOrder;
};

// The spacing inside the texts is as the rankings have always been written.
const std::array<Strategy, 16> kStrategies{{
    {"Neutral strategy -- whatever the scout thinks is best", " CurrentTradeValue DESC", " (PrimaryPos = 1) ",
     " CurrentTradeValue DESC"},
    {"Look for Starting pitching (Focusing on All Ratings)", " CurrentTradeValue DESC", " (PitcherClass = 1)",
     " CurrentTradeValue DESC"},
    {"Look for Relief pitching (Focusing on All Ratings)", " CurrentTradeValue DESC", " (PitcherClass IN (2, 3))",
     " CurrentTradeValue DESC"},
    {"Look for Starting pitching (Focusing on Power Pitchers)", " CurrentTradeValue DESC", " (PitcherClass = 1)",
     " (CurrentTradeValue +  (Scoutevals.velocity * 8)) DESC"},
    {"Look for Starting pitching (Focusing on Control Pitchers)", " CurrentTradeValue DESC", " (PitcherClass = 1)",
     " (CurrentTradeValue +  (Scoutevals.control * 8)) DESC"},
    {"Look for Starting pitching (Focusing on Pitcher's Stuff)", " CurrentTradeValue DESC", " (PitcherClass = 1)",
     " (CurrentTradeValue +  (Scoutevals.stuff * 8)) DESC"},
    {"Look for Relief pitching (Focusing on Power Pitchers)", " CurrentTradeValue DESC", " (PitcherClass IN (2, 3))",
     " (CurrentTradeValue +  (Scoutevals.velocity * 8)) DESC"},
    {"Look for Relief pitching (Focusing on Control Pitchers)", " CurrentTradeValue DESC",
     " (PitcherClass IN (2, 3))", " (CurrentTradeValue +  (Scoutevals.control * 8)) DESC"},
    {"Look for Relief pitching (Focusing on Pitcher's Stuff)", " CurrentTradeValue DESC", " (PitcherClass IN (2, 3))",
     " (CurrentTradeValue +  (Scoutevals.stuff * 8)) DESC"},
    {"Look for Contact hitters", " (CurrentTradeValue + (Scoutevals.contact * 5)) DESC", " (PrimaryPos = 1) ",
     " PitcherDraftRating DESC"},
    {"Look for Power hitters", " (CurrentTradeValue + (Scoutevals.power * 5)) DESC", " (PrimaryPos = 1) ",
     " PitcherDraftRating DESC"},
    {"Look for Overall hitters (balancing the importance of power, contact and eye)", " CurrentTradeValue DESC",
     " (PrimaryPos = 1) ", " PitcherDraftRating DESC"},
    {"Favor Youth and potential (Look for Future Prospects)", " HitterDraftRatingYouth DESC", " (PrimaryPos = 1) ",
     " PitcherDraftRatingYouth DESC"},
    {"Slash Spending (Take the cheapest players available)", " SalaryRequest1 Asc", " (PrimaryPos = 1) ",
     " SalaryRequest1 Asc"},
    {"Speed and Defense", " (CurrentTradeValue + ((Scoutevals.speed + ScoutEvals.hands) * 3)) DESC",
     " (PrimaryPos = 1) ", " PitcherDraftRating DESC"},
    {"Look for Veteran (established) players over unpredictable youngsters", " ((Age * 25) + CurrentTradeValue) DESC",
     " (PrimaryPos = 1) ", " ((Age * 40) + CurrentTradeValue) DESC"},
}};

// Maps 1 to row 0 and 16 to row 15; anything else, such as 0 or 17, gives null, which the callers
// turn into their defaults. The upper bound has to grow with the table.
const Strategy* strategyOf(std::int32_t s) {
    return s >= 1 && s <= 16 ? &kStrategies[static_cast<std::size_t>(s - 1)] : nullptr;
}

// Assembles the value from single bytes, so the result does not depend on the machine's byte
// order: 2C 01 00 00 is 44 + 1 * 256 = 300. With fewer than four bytes left it returns false and
// leaves value alone.
bool readInt(std::ifstream& in, std::int32_t& value) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    // Copies the bit pattern, so FF FF FF FF comes back as -1.
    std::memcpy(&value, &u, 4);
    return true;
}

// Empty for a strategy of the table; else what is wrong with the instruction.
std::string strategyProblem(std::int32_t instruction, std::int32_t strategy) {
    if (strategyOf(strategy)) return {};
    return "instruction " + std::to_string(instruction) + " has the strategy " + std::to_string(strategy) +
           ", which is none.";
}

// The inverse of readInt: 300 goes out as 2C 01 00 00. The two must change together.
bool writeInt(std::ofstream& out, std::int32_t value) {
    std::uint32_t u = 0;
    std::memcpy(&u, &value, 4);
    const char b[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                       static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
    return static_cast<bool>(out.write(b, 4));
}

}  // namespace

std::string getDraftStrategyText(std::int32_t strategy) {
    const Strategy* s = strategyOf(strategy);
    return s ? s->text : "";
}

// An unknown strategy ranks hitters as strategy 1 does.
std::string getHitterDraftOrderBy(std::int32_t strategy) {
    const Strategy* s = strategyOf(strategy);
    return s ? s->hitterOrder : " CurrentTradeValue DESC";
}

// The ranking is the return value; filter is purely an output and is overwritten on every call. An
// unknown strategy admits all pitchers but ranks them by PitcherDraftRating, unlike strategy 1.
std::string getPitcherDraftOrderBy(std::string& filter, std::int32_t strategy) {
    const Strategy* s = strategyOf(strategy);
    filter = s ? s->pitcherFilter : " (PrimaryPos = 1) ";
    return s ? s->pitcherOrder : " PitcherDraftRating DESC";
}

// Club 7 gets profile_7.pi for the initial draft and profile_7.pa for the other kind. An unknown
// kind gives an empty name, which loadDraftProfile takes as nothing to load.
std::string getDraftProfileFileName(std::int32_t teamID, std::int32_t kind) {
    if (kind == corvane::money::pdt_Initial) return "profile_" + std::to_string(teamID) + ".pi";
    if (kind == corvane::money::pdt_Ammy) return "profile_" + std::to_string(teamID) + ".pa";
    return "";
}

// False has two meanings: with problem untouched there is no such file, with problem set the file
// was refused. True does not promise any strategies, since a file too short for its header also
// returns it.
bool loadDraftProfileFile(const std::string& path, std::int32_t teamID, corvane::money::DraftStrategies& strategies,
                          std::string* problem) {
    if (!core::isRegularFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    std::int32_t kind = 0, count = 0;
    if (!readInt(in, kind) || !readInt(in, count)) return true;
    DraftStrategies read;
    // The count is only an upper limit here: zero or less reads nothing, and one too large ends at
    // the break below.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t from = 0, to = 0, strategy = 0;
        // A file cut short ends its instructions there.
        if (!readInt(in, from) || !readInt(in, to) || !readInt(in, strategy)) break;
        // A strategy outside the table would leave the draft no kind of player to take.
        if (std::string why = strategyProblem(i + 1, strategy); !why.empty()) {
            if (problem) *problem = std::move(why);
            return false;
        }
        // Rounds beyond any organisation's size are no draft's: not kept.
        for (std::int32_t r = std::max(from, 1); r <= std::min(to, kMaxProfileRound); ++r) {
            // A later instruction wins where ranges overlap: rounds 1 to 10 with strategy 2, then
            // 5 to 8 with 13, leave 13 in rounds 5 to 8. A range of 0 to 500 is cut to 1 to 200.
            read[{teamID, r}] = strategy;
        }
    }
    // Merged only after every instruction read has passed. Entries for the same club and round are
    // replaced; rounds the file does not cover keep what they had.
    for (const auto& [key, strategy] : read) strategies[key] = strategy;
    return true;
}

bool loadDraftProfile(std::int32_t teamID, std::int32_t kind, corvane::money::DraftStrategies& strategies,
                      std::string* problem) {
    const std::string name = getDraftProfileFileName(teamID, kind);
    if (name.empty()) return false;
    // Downloaded profiles are written files: they live in the home folder.
    return loadDraftProfileFile(core::homePath("\\" + name), teamID, strategies, problem);
}

// The problem lands in mid-sentence, so it has to start in lower case and bring its own full stop,
// as strategyProblem's text does.
std::string draftProfileRefusal(std::int32_t teamID, std::int32_t kind, const std::string& problem) {
    return "The draft profile " + getDraftProfileFileName(teamID, kind) + " is not used: " + problem +
           "  The computer drafts for its club by its own rules.";
}

}  // namespace corvane::money

namespace corvane::money {

// Replaces any existing file and writes the lines unchecked. For readDraftProfileFile to accept
// the result, the list must not be empty and its rounds must follow on from 1 without gaps.
bool writeDraftProfileFile(const std::string& path, std::int32_t kind, const std::vector<DraftInstruction>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    bool good = writeInt(out, kind) && writeInt(out, static_cast<std::int32_t>(lines.size()));
    for (const DraftInstruction& l : lines) {
        // Once a write has failed, the short circuit skips all later ones.
        good = good && writeInt(out, l.fromRound) && writeInt(out, l.toRound) &&
               writeInt(out, l.strategy);
    }
    // Closing flushes the buffer, so a full disk may show up only here; the stream is therefore
    // tested afterwards.
    out.close();
    return good && !out.fail();
}

bool readDraftProfileFile(const std::string& path, std::int32_t& kind, std::vector<DraftInstruction>& lines,
                          std::string* problem) {
    const auto refuse = [&](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    if (!core::isRegularFile(path)) return refuse("it cannot be read.");
    std::error_code ec;
    // Three instructions make 8 + 3 * 12 = 44 bytes. Each instruction covers at least one of the
    // 200 rounds, so 200 instructions, or 2408 bytes, is the most a valid profile can hold.
    const auto size = std::filesystem::file_size(path, ec);
    // The kind, the count and three numbers an instruction.
    if (ec || size < 8 || size > 8 + 12 * static_cast<std::uintmax_t>(kMaxProfileRound) || (size - 8) % 12 != 0)
        return refuse("its size (" + std::to_string(size) + " bytes) is no profile's.");
    std::ifstream in(path, std::ios::binary);
    std::int32_t k = 0, count = 0;
    if (!readInt(in, k) || !readInt(in, count)) return refuse("it cannot be read.");
    if (k != pdt_Initial && k != pdt_Ammy) return refuse("its kind " + std::to_string(k) + " is no draft's.");
    // A bare header of 8 bytes passes the size check and is refused here, because its count would
    // have to be 0.
    if (count <= 0 || static_cast<std::uintmax_t>(count) != (size - 8) / 12)
        return refuse("it says " + std::to_string(count) + " instructions and holds " + std::to_string((size - 8) / 12) + ".");
    std::vector<DraftInstruction> read;
    for (std::int32_t i = 0; i < count; ++i) {
        DraftInstruction l;
        if (!readInt(in, l.fromRound) || !readInt(in, l.toRound) ||
            !readInt(in, l.strategy))
            return refuse("it is cut short.");
        // After an instruction for rounds 1 to 5 the next must start at 6: 5 would overlap and 7
        // would leave a gap. The cap on toRound also keeps this addition from overflowing.
        const std::int32_t from = read.empty() ? 1 : read.back().toRound + 1;
        if (l.fromRound != from || l.toRound < l.fromRound || l.toRound > kMaxProfileRound)
            return refuse("instruction " + std::to_string(i + 1) + " covers rounds " + std::to_string(l.fromRound) +
                          " to " + std::to_string(l.toRound) + " where round " + std::to_string(from) + " comes next.");
        if (std::string why = strategyProblem(i + 1, l.strategy); !why.empty()) return refuse(why);
        read.push_back(l);
    }
    // The outputs are set only once everything has passed, so a refusal leaves both kind and lines
    // unchanged.
    kind = k;
    lines = std::move(read);
    return true;
}

DraftProfileServer& draftProfileServer() {
    return corvane::core::perContext<DraftProfileServer>();
}

}  // namespace corvane::money
