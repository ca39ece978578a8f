// The small reads and number texts every almanac page uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "platform/base/rounding.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::almanac {

using corvane::Variant;
using Rows = std::shared_ptr<dao::Recordset>;

inline Rows query(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly, params);
}

inline std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
inline double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
inline std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
inline std::string num(long long n) { return std::to_string(n); }

// The first column of the first row as a number; 0 without a row or a value.
inline double scalarReal(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = query(sql, params);
    const double v = rs->IsEOF() ? 0.0 : real(rs->getValue(0));
    rs->Close();
    return v;
}
inline long long scalar(const std::string& sql, const std::vector<Variant>& params = {}) {
    return static_cast<long long>(std::llround(scalarReal(sql, params)));
}

// Halves away from zero, as the number patterns of every screen round; the
// C library alone sends an exact binary half (.8125) to the even side.
inline std::string fixed(double value, int decimals) {
    char buf[64];
    double r = roundHalfAway(value, decimals);
    if (r == 0) r = 0;  // no "-0.000"
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}
// Decimals without a digit before the point below 1: .312, 1.045, .8.
inline std::string noLeadingZero(double value, int decimals) {
    std::string s = fixed(value, decimals);
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}
inline std::string rateText(double value) { return noLeadingZero(value, 3); }
inline std::string perGameText(double value) { return noLeadingZero(value, 1); }
// 9 earned runs a nine innings: "0.00" without outs or earned runs.
inline std::string eraText(long long er, long long outs) {
    if (outs <= 0 || er == 0) return "0.00";
    return fixed(27.0 * static_cast<double>(er) / static_cast<double>(outs), 2);
}
// Outs as innings: 437 outs are 145.2, 438 are 146.
inline std::string inningsText(long long outs) {
    return outs % 3 ? num(outs / 3) + "." + num(outs % 3) : num(outs / 3);
}
// A table's head row of centred column titles.
inline std::string headRow(std::initializer_list<const char*> columns) {
    std::string head = "<thead><tr>";
    for (const char* c : columns) head += std::string("<td align=center>") + c + "</td>";
    return head + "</tr></thead>";
}
// On-base percentage (H + BB) / (AB + BB + SAC) and slugging, total bases
// H + 2B + 2 x 3B + 3 x HR over AB; 0 when numerator or divisor is below 1.
inline double onBasePct(long long h, long long bb, long long ab, long long sac) {
    const long long on = h + bb, chances = ab + bb + sac;
    return on < 1 || chances < 1 ? 0.0 : static_cast<double>(on) / static_cast<double>(chances);
}
inline double sluggingPct(long long h, long long d, long long t, long long hr, long long ab) {
    const long long tb = h + d + 2 * t + 3 * hr;
    return tb < 1 || ab < 1 ? 0.0 : static_cast<double>(tb) / static_cast<double>(ab);
}

// A leaderboard box, its players given best first: the first ten with a
// value, and the others tied with the tenth.
struct LeaderBox {
    struct Line {
        std::int32_t playerID, teamID;
        std::string value;
    };
    std::vector<Line> lines;
    std::int32_t others = 0;
    std::string tied;
    double tenth = 0;
    // False once no further player can be in the box.
    bool add(std::int32_t playerID, std::int32_t teamID, double v,
             const std::function<std::string(double)>& format) {
        if (v == 0) return false;
        if (lines.size() < 10) {
            tenth = v;
            lines.push_back({playerID, teamID, format(v)});
        } else if (v == tenth) {
            ++others;
            tied = format(v);
        } else {
            return false;
        }
        return true;
    }
};
// A box read from its query (player, value, team; best first).
inline LeaderBox readLeaderBox(const Rows& rs, const std::function<std::string(double)>& format) {
    LeaderBox box;
    for (; !rs->IsEOF(); rs->MoveNext())
        if (!box.add(whole(rs->getValue(0)), whole(rs->getValue(2)), real(rs->getValue(1)), format)) break;
    rs->Close();
    return box;
}
inline std::string othersTiedText(const LeaderBox& box) {
    return num(box.others) + " other" + (box.others > 1 ? "s" : "") + " tied at " + box.tied;
}

inline const char* stripe(std::int32_t row) { return row % 2 ? "tableRowOdd" : "tableRowEven"; }

}  // namespace corvane::almanac
