/*
 * Reads and tests elements of a page's document, makes small edits to its markup, and builds the
 * injury report as one HTML string. The id and tag tests share a single upward walk, and the
 * dismiss and hover checks go through the typed attribute read, so its errors reach them too. The
 * browser version comes from a function held per context: until one is set, the version reads as
 * 0. The injury report joins two queries in memory and depends on the row order of the first. The
 * last two functions work on a list of commands that point at their services.
 */
#include "ui/framework/html_helpers.h"

#include <map>
#include <utility>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/paths.h"
#include "core/speech_news.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/string_builder.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/record_types.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using corvane::dom::NodePtr;

// Hands out a reference to the stored function, so the setter assigns through it and the reader
// sees the change in the same context.
std::function<int()>& browserVersionSource() {
    struct Source {
        std::function<int()> source;
    };
    return corvane::core::perContext<Source>().source;
}

// The walk of the ancestor tests: the element, then its parents, up to but
// not including BODY.
template <typename Test>
bool anyBelowBody(const NodePtr& element, Test test) {
    // BODY is checked before the test runs, so it can never match. An element outside any document
    // has no parent, and the null pointer ends the walk.
    for (NodePtr el = element; el && !el->is("body"); el = el->parentElement())
        if (test(*el)) return true;
    return false;
}

std::string num(std::int64_t n) { return std::to_string(n); }

// Ends the busy message however the report ends.
struct BusyScope {
    explicit BusyScope(const std::string& text) { showBusyMessage(true, text, false, false); }
    // Runs during a throw as well, so a failing query does not leave the message up.
    ~BusyScope() { hideBusyMessage(true); }
    // A copy would hide the message at its own end, while the first scope is still at work.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

Variant getElementAttribute(const NodePtr& element, std::string_view name, int kind) {
    if (!element) return {};
    // A failed conversion is not caught here; clearHoverUnderlines relies on the error to
    // recognise a mark that is no number.
    switch (kind) {
        case attrText: return element->attribute(name);
        case attrLong: return element->attributeLong(name);
        case attrBoolean: return element->attributeBool(name);
        default: return {};
    }
}

// A missing element or attribute counts as False, but a text such as "yes" raises an error instead
// of answering.
bool isDismissElement(const NodePtr& element) { return getElementAttribute(element, "QZDismiss", attrBoolean).toBool(); }

bool hasAncestorWithId(std::string_view id, const NodePtr& element) {
    return anyBelowBody(element, [&](const corvane::dom::Node& el) { return corvane::equalsNoCase(el.id(), id); });
}

bool hasAncestorWithTag(std::string_view tagName, const NodePtr& element) {
    return anyBelowBody(element, [&](const corvane::dom::Node& el) { return corvane::equalsNoCase(el.tagName(), tagName); });
}

bool isModalCancelClick(const NodePtr& element) { return hasAncestorWithTag("MODALCANCEL", element); }

std::string templatePath(int number) {
    switch (number) {
        // programPath changes the backslashes: with the program folder /opt/corvane this gives
        // /opt/corvane/html/box prototype.html.
        case 2: return corvane::core::programPath("\\html\\box prototype.html");
        case 5: return corvane::core::programPath("\\html\\rep_container.html");
        default: return {};
    }
}

std::string repeatNbsp(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "&nbsp;";
    return out;
}

void clearHoverUnderlines(corvane::dom::Document& doc) {
    if (!doc.body()) return;
    for (const auto& el : doc.body()->getElementsByTagName("*")) {
        // The try sits inside the loop, so a bad mark skips its own element and the rest are still
        // visited.
        try {
            // A missing mark reads as 0 and a mark of 1.4 as 1. Setting the empty text removes
            // this one property and keeps the rest of the style.
            if (getElementAttribute(el, "QZMouseOver", attrLong).toLong() == 1) el->style().set("text-decoration", "");
        } catch (const std::exception&) {
            // A mark that is no number: not a hover element.
        }
    }
}

std::int32_t pixelsToTwipsX(std::int32_t pixels) {
    return corvane::whole(static_cast<double>(pixels) * corvane::ui::kTwipsPerPixel);
}

std::int32_t pixelsToTwipsY(std::int32_t pixels) {
    return corvane::whole(static_cast<double>(pixels) * corvane::ui::kTwipsPerPixel);
}

void insertVMLLine(corvane::dom::Node& container, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, const Variant& strokeColour, const std::string& strokeWeight) {
    // Colour and weight are escaped so that no value can end the attribute.
    container.insertAdjacentHTML("beforeend", "<v:line style='position:absolute' from='" + num(x1) + "px," + num(y1) +
                                                  "px' to='" + num(x2) + "px," + num(y2) + "px' strokeweight='" +
                                                  records::escapeHtml(strokeWeight) + "' strokecolor='" +
                                                  records::escapeHtml(strokeColour.toText()) + "'/>");
}

void saveDocumentToFile(const corvane::dom::Document& doc, const std::string& path) {
    corvane::os::writeTextFile(path, doc.serialize());
}

int browserMajorVersion() {
    const auto& source = browserVersionSource();
    // Calling an empty std::function would throw std::bad_function_call, so it is tested first.
    return source ? source() : 0;
}

// Passing nullptr empties the stored function, which brings the version back to 0.
void setBrowserVersionSource(std::function<int()> source) { browserVersionSource() = std::move(source); }

std::string buildInjuryReport(std::int32_t teamID) {
    using corvane::core::ScopedClose;
    // Declared ahead of the recordset, so the message is the last of the two to go when the
    // function is left.
    BusyScope busy("Loading Injury Reports, Please Wait...");
    corvane::CString sb;
    sb.init(8192);
    const bool wholeAssociation = teamID == 0;
    const std::string width = wholeAssociation ? "30%" : "20%";

    // Truth values are -1 and 0: Disabled descending lists the active players first.
    const std::string sql =
        wholeAssociation
            ? "SELECT * FROM RostersWithInjuries WHERE ((InjurySeverity > 0) OR (Disabled)) "
              "ORDER BY Disabled DESC, TeamName COLLATE NAMES ASC, PlayLevel DESC, InjurySeverity ASC"
            : "SELECT * FROM RostersWithInjuries WHERE TeamID = " + num(teamID) +
                  " AND ((InjurySeverity > 0) OR (Disabled)) ORDER BY Disabled DESC, PlayLevel DESC, InjurySeverity ASC";
    // The loop below needs this order. Once the disabled heading is written, a later active row
    // would land in the disabled players' table.
    ScopedClose rows(corvane::core::openAssocRecordset(sql, dao::dbOpenDynaset, 0));

    // The disabled list read once: (original days, days remaining) by player.
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> disabledList;
    {
        ScopedClose dl(corvane::core::openAssocRecordset(
            "SELECT PlayerID, OriginalDays, DaysRemaining FROM DisabledList", dao::dbOpenSnapshot, 0));
        // try_emplace keeps the first row of a player; further rows with the same PlayerID are
        // ignored.
        for (; !dl->IsEOF(); dl->MoveNext())
            disabledList.try_emplace(dl->get("PlayerID").toLongOrZero(), dl->get("OriginalDays").toLongOrZero(),
                                     dl->get("DaysRemaining").toLongOrZero());
    }

    bool activeTitled = false;
    bool disabledTitled = false;
    int count = 0;
    // Both steps stand in the loop header, so the continue for active players still moves to the
    // next row and counts this one.
    for (; !rows->IsEOF(); rows->MoveNext(), ++count) {
        const std::int32_t playerID = rows->get("PlayerID").toLongOrZero();
        const bool disabled = rows->get("Disabled").toBool();
        const std::int32_t position = rows->get("PrimaryPos").toLongOrZero();
        const std::int32_t severity = rows->get("InjurySeverity").toLongOrZero();

        // A title is written when the first row of its group arrives, so a group without players
        // gets neither title nor table.
        if (disabled && !disabledTitled) {
            disabledTitled = true;
            sb.append("</TABLE><BR>");
            sb.append("<SPAN class=screenTitle>Players on Disabled List</span><br>");
            sb.append("<TABLE ID=DisabledInjured cellpadding=2 cellspacing=1 style='font-size:9pt'>");
        } else if (!disabled && !activeTitled) {
            activeTitled = true;
            sb.append("<SPAN class=screenTitle>Active Injured Players</span><br>");
            sb.append("<TABLE ID=ActiveInjured cellpadding=2 cellspacing=1 style='font-size:9pt'>");
        }

        std::int32_t level;
        if (position == corvane::records::posP) {
            // A pitcher without a pitch count has nothing to be tired from.
            const std::int32_t pitches = rows->get("Pitches").toLongOrZero();
            // The 100.0 makes the division a floating one before rounding: 60 available of 80
            // pitches gives 75, where whole-number division of 60 by 80 would give 0.
            const std::int32_t condition =
                pitches > 0 ? corvane::whole(100.0 * rows->get("AvailPitches").toLongOrZero() / pitches) : 100;
            level = corvane::records::getConditionLevel(condition, severity, true);
        } else {
            level = corvane::records::getConditionLevel(rows->get("Rest").toLongOrZero(), severity, false);
        }
        std::string colour = "white";
        const std::string condition = corvane::records::getConditionText(level, playerID, colour, false);

        // Stays empty in a team's own report, where all rows belong to the same club.
        std::string team;
        if (wholeAssociation)
            team = " " + corvane::records::buildLinkableTeamName(rows->get("TeamID").toLongOrZero(), "color:white");
        const std::string name =
            corvane::records::buildLinkablePlayerName(playerID, disabled ? "" : "color:white;", false, false, false, 0, false);
        // The second cell is left open, so that the sentence on the disabled list can follow
        // inside it. Both ways out of the loop body close it.
        sb.append("<TR><TD valign=top width=" + width + ">" + name + " (" +
                  corvane::records::getPositionAbbrev(position, false, playerID) + ")" + team + "</TD><TD>" +
                  "<SPAN style='color:white'>" + condition + "</SPAN>");
        if (!disabled) {
            sb.append("</TD></TR>");
            continue;
        }
        // A disabled player without a row of the list gets no sentence on it.
        auto dl = disabledList.find(playerID);
        if (dl != disabledList.end()) {
            const auto [originalDays, daysRemaining] = dl->second;
            // With 15 original days and 3 remaining this reads "15 day DL (Eligible to return in 3
            // days.)"; at 0 or below the player may return now.
            sb.append(" -- Currently On the " + num(originalDays) + " day DL " +
                      (daysRemaining > 0 ? "(Eligible to return " + corvane::core::describeTimeSpan(daysRemaining) + ")"
                                         : std::string(" Eligible to return now.")));
        }
        sb.append("</TD></TR>");
    }
    if (count > 0) sb.append("</TABLE>");
    rows.close();
    return sb.length() < 1 ? std::string() : sb.text();
}

}  // namespace corvane::ui

namespace corvane::ui {

void removeUnservedCommands(dom::Document& doc, const std::vector<ServedCommand>& commands) {
    for (const auto& c : commands) {
        // The list holds pointers to the services, so this sees whether a service is set at the
        // time of the call. The pointer itself must not be null.
        if (*c.service) continue;
        // An element that is not on the page is passed over, so a second call changes nothing
        // more.
        if (auto el = doc.getElementById(c.id)) el->remove();
    }
}

// The result can point at a service that is empty, so a caller has to test both the pointer and
// the function before calling. With repeated ids the first entry wins.
const std::function<void()>* servedCommand(std::string_view id, const std::vector<ServedCommand>& commands) {
    for (const auto& c : commands) {
        if (corvane::equalsNoCase(id, c.id)) return c.service;
    }
    return nullptr;
}

}  // namespace corvane::ui
