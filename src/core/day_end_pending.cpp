/*
 * Keeps one pending day's end as a text row in CustomSettings, and decides when it is noted, still
 * due or finished. A completed day writes the row with its three steps due; striking a step reads
 * the row, clears one flag and writes it back, until no flag is left and no row is stored. The
 * writing helpers open no transaction of their own, so noting a day or striking a step belongs in
 * the caller's, while dropping a stale row and moving the date open one here.
 */
#include "core/day_end_pending.h"

#include <cstdio>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/association.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/dao/dao.h"

namespace corvane::core {

namespace {

// A row of the association's key-value table.
constexpr const char* kKey = "DayEndPending";

// "<played> <next game> <move to> <steps due>", the dates ISO, the steps the
// letters r, e and d.
std::string encode(const PendingDayEnd& p) {
    std::string steps = std::string(p.restDue ? "r" : "") + (p.endDue ? "e" : "") + (p.dateDue ? "d" : "");
    return p.played.toIso() + " " + p.nextGame.toIso() + " " + p.moveTo.toIso() + " " + steps;
}

std::optional<PendingDayEnd> decode(const std::string& text) {
    // Three dates of 10 characters and a space after each make 33, so the dates start at 0, 11 and
    // 22 and the letters at 33. A row with no letters still decodes, with no step due.
    if (text.size() < 33) return std::nullopt;
    const auto played = Date::fromIso(std::string_view(text).substr(0, 10));
    const auto next = Date::fromIso(std::string_view(text).substr(11, 10));
    const auto move = Date::fromIso(std::string_view(text).substr(22, 10));
    if (!played || !next || !move) return std::nullopt;
    const std::string steps = text.substr(32);  // the space and the letters
    PendingDayEnd p{*played, *next, *move, steps.find('r') != std::string::npos,
                    steps.find('e') != std::string::npos, steps.find('d') != std::string::npos};
    return p;
}

void write(const std::optional<PendingDayEnd>& p) {
    // Deleting first keeps a single row under the key. With no value, or with every step struck,
    // nothing is inserted and the row is gone.
    assocExecute("DELETE FROM CustomSettings WHERE SettingsName = ?", {corvane::Variant(std::string(kKey))});
    if (p && (p->restDue || p->endDue || p->dateDue)) {
        assocExecute("INSERT INTO CustomSettings (SettingsName, SettingsValue) VALUES (?, ?)",
                     {corvane::Variant(std::string(kKey)), corvane::Variant(encode(*p))});
    }
}

}  // namespace

bool noteDayEndIfDayComplete(const Date& played, bool singleGame) {
    auto open = openAssocRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE Completed = False AND GameType <> -1 "
        "ORDER BY GameMonth, GameDay, GamesID LIMIT 1",
        dao::dbOpenSnapshot, 0);
    // With no open game left there is no next date to move to, so nothing is noted.
    if (open->IsEOF()) {
        open->Close();
        return false;
    }
    // The query yields only month and day; the year is taken from the day played.
    const Date next{played.year, static_cast<int>(open->get("GameMonth").toLong()),
                    static_cast<int>(open->get("GameDay").toLong())};
    open->Close();
    // An open game on the day (or before it, played out of turn) leaves the day open.
    if (!(next > played)) return false;
    PendingDayEnd p;
    p.played = played;
    p.nextGame = next;
    // After a single game on 3 May with the next on 6 May, the date moves to 4 May; otherwise
    // straight to 6 May.
    p.moveTo = singleGame ? addDays(played, 1) : next;
    write(p);
    return true;
}

std::optional<PendingDayEnd> pendingDayEnd() {
    auto rs = openAssocRecordset("SELECT SettingsValue FROM CustomSettings WHERE SettingsName = ?",
                                 dao::dbOpenSnapshot, 0, {corvane::Variant(std::string(kKey))});
    std::optional<PendingDayEnd> p;
    if (!rs->IsEOF()) p = decode(rs->getValue(0).toText());
    rs->Close();
    return p;
}

std::optional<PendingDayEnd> dueDayEnd() {
    auto p = pendingDayEnd();
    if (!p) return p;
    auto& world = worldInfo();
    const Date& d = p->played;
    bool stands = world.getLong(winCurrentYear) == d.year && world.getLong(winState) == assnState::kRegularSeason;
    if (stands) {
        // Counts completed games later in the year than the day played: for 5 April, those of
        // month 5 and up, or of month 4 from day 6. One is enough to make the row stale.
        auto later = openAssocRecordset(
            "SELECT COUNT(*) FROM Games WHERE Completed = True AND GameType <> -1 AND (GameMonth > ? OR (GameMonth = ? "
            "AND GameDay > ?))",
            dao::dbOpenSnapshot, 0, {d.month, d.month, d.day});
        stands = later->getValue(0).toLongOrZero() == 0;
        later->Close();
    }
    if (stands) return p;
    dao::Transaction drop(session().assocDb);
    write(std::nullopt);
    drop.commit();
    return std::nullopt;
}

void strikeDayEndStep(DayEndStep step) {
    // The row is read afresh, so steps struck earlier stay struck.
    auto p = pendingDayEnd();
    if (!p) return;
    switch (step) {
        case DayEndStep::Rest: p->restDue = false; break;
        case DayEndStep::End: p->endDue = false; break;
        case DayEndStep::Date: p->dateDue = false; break;
    }
    write(p);
}

void moveDateAfterDayEnd(std::int32_t month, std::int32_t day) {
    // The date and the struck step commit together; apart, a stop in between could leave a moved
    // date with its step still due.
    dao::Transaction move(session().assocDb);
    worldInfo().WorldInfoData(winCurrentMonth, corvane::Variant(month));
    worldInfo().WorldInfoData(winCurrentDay, corvane::Variant(day));
    strikeDayEndStep(DayEndStep::Date);
    move.commit();
}

}  // namespace corvane::core
