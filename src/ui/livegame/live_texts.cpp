#include "ui/livegame/live_texts.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/base/text.h"

namespace corvane::ui::livegame {
namespace {

using corvane::sim::tyGameState;
using corvane::sim::tyManagerOrders;

struct Phrase {
    std::string_view code;
    std::string_view text;
};

// "5D" and "6D" are chosen by the kind of hit in describeHitLocation.
constexpr std::array<Phrase, 37> kPhrases = {{
    {"34", "in the hole on the right side."},
    {"34D", "through the hole on the right side."},
    {"34S", "just through the hole on the right side."},
    {"3D", "behind first"},
    {"4D", "deep second"},
    {"4M", "up the middle past the second baseman"},
    {"4MD", "up the middle past the second baseman"},
    {"4MS", "just up the middle"},
    {"56", "in the hole on the left side."},
    {"56D", "through the hole on the left side."},
    {"56S", "just through the hole on the left side."},
    {"6M", "up the middle, past the SS"},
    {"6MD", "through the middle, past the SS"},
    {"6MS", "just through the middle, past the SS"},
    {"78", "to left center"},
    {"78D", "to deep left center"},
    {"78S", "to shallow left center"},
    {"78XD", "to very deep to left center"},
    {"7D", "to deep left"},
    {"7LD", "near the line in deep left"},
    {"7LS", "near the line in shallow left"},
    {"7S", "to shallow left"},
    {"89", "to right center"},
    {"89D", "to deep right center"},
    {"89S", "to shallow right center"},
    {"89XD", "to very deep right center"},
    {"8D", "to deep center"},
    {"8S", "to shallow center"},
    {"8XD", "to very deep center"},
    {"9D", "to deep right"},
    {"9L", "near the line in right"},
    {"9LD", "near the line in deep right"},
    {"9LS", "near the line in shallow right"},
    {"9S", "to shallow right"},
    {"5D", ""},
    {"6D", ""},
    {"", ""},
}};

constexpr std::string_view kItemStart =
    "&nbsp;|&nbsp;<SPAN style='font-size:8pt;cursor:hand;' QZOverColor=White QZMouseOver=1 QZUnderlineOver=1 ";
constexpr std::string_view kContinueItem =
    "<SPAN style='font-size:8pt;cursor:hand;font-weight:bold' ID=Continue QZOverColor=White QZMouseOver=1 "
    "QZUnderlineOver=1>[ENTER]</SPAN>";
constexpr std::string_view kLineupItem =
    "<SPAN style='font-size:8pt;cursor:hand;' ID=LineupCard QZMouseOver=1 QZUnderlineOver=1 "
    "QZOverColor=White><b>[L]</b>ineup</SPAN>";
constexpr std::string_view kMoreItem =
    "&nbsp;|&nbsp;<SPAN style='font-size:8pt;cursor:hand;' ID=Strategy QZMouseOver=1 QZUnderlineOver=1 "
    "QZOverColor=White><b>[M]</b>ore</SPAN>";

std::string head(bool withLineupCard, std::string_view separator) {
    std::string s(kContinueItem);
    if (withLineupCard) {
        s += separator;
        s += kLineupItem;
    }
    return s;
}

void addItem(StrategyBar& bar, std::string_view id, char key, std::string_view label, bool draw = true) {
    if (draw) {
        bar.html += kItemStart;
        bar.html += "ID=" + std::string(id) + " Key='" + std::string(1, key) + "'>" + std::string(label) + "</SPAN>";
    }
    bar.keys.push_back({key, upperAscii(std::string(id))});
}

std::string word(std::int32_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + std::string(n == 1 ? one : many);
}

}  // namespace

std::string describeHitLocation(std::int32_t lHit, const std::string& sLocationCode, std::int32_t playHitType) {
    const std::string code = upperAscii(sLocationCode);
    if (code.empty()) return {};
    std::string phrase;
    if (code == "5D") {
        phrase = lHit == 1 ? "to deep third" : "to left";
    } else if (code == "6D") {
        phrase = lHit == 1 ? "to deep short" : "to left";
    } else {
        for (const Phrase& p : kPhrases) {
            if (!p.code.empty() && p.code == code) {
                phrase = p.text;
                break;
            }
        }
    }
    if (playHitType == 2) {
        // Every "shallow" goes; the blanks beside it stay.
        for (;;) {
            const std::size_t at = lowerAscii(phrase).find("shallow");
            if (at == std::string::npos) break;
            phrase.erase(at, 7);
        }
    }
    return phrase;
}

bool onBase(const tyGameState& s, int base) { return base >= 1 && base <= 3 && s.bases[base] != nullptr; }

StrategyBar buildOffenseStrategyMenu(const tyGameState& s, bool withLineupCard) {
    const bool first = onBase(s, 1), second = onBase(s, 2), third = onBase(s, 3);
    const bool underTwo = s.lOuts < 2;
    StrategyBar bar;
    bar.html = head(withLineupCard, " | ");
    if (first && !second) addItem(bar, "Steal2", '2', "Steal <b>[2]</b>nd");
    if (second && !third) addItem(bar, "Steal3", '3', "Steal <b>[3]</b>rd");
    if (third) addItem(bar, "Steal4", 'E', "Steal Hom<b>[E]</b>");
    if (underTwo && ((first && !second && !third) || (second && !third))) {
        addItem(bar, "SacBunt", 'B', "SAC <b>[B]</b>unt");
    }
    if (!first && !second && !third) addItem(bar, "BuntHit", 'U', "B<b>[U]</b>nt");
    if (underTwo && ((first && (!second || !third)) || (second && !first && !third))) {
        addItem(bar, "HitAndRun", 'H', "<b>[H]</b>it &amp; Run");
    }
    bar.html += kMoreItem;
    return bar;
}

StrategyBar buildDefenseStrategyMenu(const tyGameState& s, const tyManagerOrders& orders, bool withLineupCard) {
    const bool first = onBase(s, 1), second = onBase(s, 2), third = onBase(s, 3);
    StrategyBar bar;
    bar.html = head(withLineupCard, "&nbsp;|&nbsp;");
    addItem(bar, "IBB", 'W', "<b>[W]</b>alk");
    addItem(bar, "PitchAround", 'P', orders.PitchAround ? "NO <b>[P]</b>itch Around" : "<b>[P]</b>itch Around");
    if (third) addItem(bar, "InfieldIn", 'I', orders.InfieldDepth == 2 ? "<b>[I]</b>nf Back" : "<b>[I]</b>nf In");
    addItem(bar, "GuardLines", 'G', orders.InfieldDepth == 3 ? "NO <b>[G]</b>uard Lines" : "<b>[G]</b>uard Lines");
    static constexpr std::array<std::string_view, 3> kDepths = {"<b>[O]</b>F Normal", "<b>[O]</b>F Shallow",
                                                                "<b>[O]</b>F Deep"};
    const bool known = orders.OutfieldDepth >= 1 && orders.OutfieldDepth <= 3;
    addItem(bar, "OutfieldDepth", 'O', known ? kDepths[orders.OutfieldDepth - 1] : "", known);
    if ((first && !second) || (second && !third)) addItem(bar, "PitchOut", 'T', "Pitch Ou<b>[T]</b>");
    bar.html += kMoreItem;
    return bar;
}

bool isAlignmentKey(char key) {
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    return k == 'P' || k == 'I' || k == 'G' || k == 'O';
}

bool applyStrategyKey(char key, tyManagerOrders& orders) {
    switch (std::toupper(static_cast<unsigned char>(key))) {
    case 'T': orders.PitchOut = true; orders.PitchAround = false; return false;
    case 'W': orders.IntentionalWalk = true; orders.PitchAround = false; return false;
    case 'P': orders.PitchAround = !orders.PitchAround; return true;
    case 'I': orders.InfieldDepth = orders.InfieldDepth == 2 ? 1 : 2; return true;
    case 'G': orders.InfieldDepth = orders.InfieldDepth == 3 ? 1 : 3; return true;
    case '2': orders.Steal2nd = true; return false;
    case '3': orders.Steal3rd = true; return false;
    case 'E': orders.StealHome = true; return false;
    case 'O': orders.OutfieldDepth = orders.OutfieldDepth >= 3 ? 1 : orders.OutfieldDepth + 1; return true;
    case 'B': orders.SacBunt = true; return false;
    case 'U': orders.BuntForHit = true; return false;
    case 'H':
        orders.HitAndRun = true;
        orders.Steal2nd = orders.Steal3rd = orders.StealHome = false;
        return false;
    default: return false;
    }
}

std::string inningSummaryLine(std::int32_t runs, std::int32_t hits, std::int32_t errors, std::int32_t leftOn) {
    return "Inning Summary: <SPAN style='position:relative;left:5'>" + word(runs, " Run, ", " Runs, ") +
           word(hits, " Hit, ", " Hits, ") + word(errors, " Error, and  ", " Errors, and  ") +
           std::to_string(leftOn) + " Left on base.</SPAN>";
}

std::int32_t pitchDelayFor(std::int32_t pbpSpeed, std::int32_t pbpSpeedCustom) {
    switch (pbpSpeed) {
    case 0: return 2500;
    case 1: return 2000;
    case 3: return 1000;
    case 4: return 1;
    case 5: return pbpSpeedCustom;
    default: return 1500;
    }
}

std::vector<std::int32_t> autoPlayTargets(std::int32_t inning, bool topHalf) {
    constexpr std::int32_t kLastListedInning = 9;
    std::vector<std::int32_t> targets;
    // Half-innings numbered from 1 (the top of the first).
    const std::int32_t current = 2 * inning - (topHalf ? 1 : 0);
    for (std::int32_t h = current + 1; h <= 2 * kLastListedInning; ++h) {
        const std::int32_t n = (h + 1) / 2;
        targets.push_back(h % 2 == 1 ? n : -n);
    }
    return targets;
}

}  // namespace corvane::ui::livegame
