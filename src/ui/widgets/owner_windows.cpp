/*
 * Runs three modal dialogs over the dimmed main window, plus the two confirmed trading-block
 * commands. Each dialog is given its id by init, fills its page in load, reacts in onEvent and
 * lifts the dimming in closeDown. The two contact dialogs read the same Team row through
 * contactRow, while only frmOwnerInfo writes it back. The block command shows frmBlock and then
 * takes the comment out of the closed dialog.
 */
#include "ui/widgets/owner_windows.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/shell_helpers.h"
#include "online/owner_contact.h"
#include "online/trading_block.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "season/league_calendar.h"
#include "ui/framework/main_window_paint.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr const char* kWebPrefix = "http://";

// Null and empty columns both become an empty string, so callers need only test for empty before
// they touch the page.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

// Characters of UTF-8 text, as the columns count them.
std::size_t characters(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so only the first byte of each
    // character counts: "José" is five bytes but gives 4.
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

struct ContactColumn {
    const char* box;
    const char* column;
    std::size_t length;
};
// Pairs each text box with its column and the column's width in characters. The order matters:
// save collects the values in this order and passes them on by position.
constexpr ContactColumn kContactColumns[] = {{"txtOwnerName", "OwnerName", 50},
                                             {"txtEmail", "eMail", 50},
                                             {"txtAdditionalContact", "OtherInfo", 255},
                                             {"txtWebSite", "WebSite", 255}};

// The result is at EOF when no team has this id, and both callers test that before reading a
// column.
std::shared_ptr<dao::Recordset> contactRow(std::int32_t teamID) {
    return core::openAssocRecordset("SELECT OwnerName, eMail, OtherInfo, WebSite FROM Team WHERE TeamID = ?",
                                          dao::dbOpenSnapshot, 0, {teamID});
}

// The tag is upper-cased first, so the test does not depend on how the document spells it.
bool isTextBox(const dom::NodePtr& e) {
    const std::string tag = upperAscii(e->tagName());
    return tag == "INPUT" || tag == "TEXTAREA";
}

}  // namespace

// The test runs on a lower-cased copy, so a prefix typed in capitals is recognised too, while the
// text returned keeps the case it was typed in. Only a match at position 0 counts; a prefix
// further inside the text does not stop the default one from being added.
std::string webSiteAddress(const std::string& typed) {
    const std::string lower = lowerAscii(typed);
    // A secure address is as plain a web address as the older kind.
    if (lower.rfind(kWebPrefix, 0) == 0 || lower.rfind("https://", 0) == 0) return typed;
    return kWebPrefix + typed;
}

// --- The trading block's comment ---

std::string frmBlock::DocName() { return core::programPath("\\html\\tradingblock.html"); }

// The dimming set here is lifted in closeDown, so the two calls must stay paired.
void frmBlock::load() {
    dimMainWindow(true, 2);
    setText("Caption", records::player_getPlayerNameByID(playerID_) + " - Trading block comments.");
    if (auto box = pageElement(doc_, "txtComment")) {
        box->setValue(kPresetComment);
        box->focus();
    }
}

void frmBlock::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "txtComment" && (e.type == "focus" || e.type == "click")) {
        // Selecting the whole comment on focus or click lets the owner replace the preset by
        // simply typing.
        core::selectAllText(*e.srcElement);
    } else if (id == "cmdOK" && e.type == "click") {
        close();
    }
}

void frmBlock::closeDown() {
    // The text is taken before the base class closes the dialog. A missing or emptied box leaves
    // comment_ as it was, so the preset "Make me an offer!" is what gets posted.
    if (auto box = el("txtComment"); box && !box->value().empty()) comment_ = box->value();
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

// Nothing changes when the deadline has passed or the question is not answered with yes. After a
// yes the player always goes on the block, because the dialog offers a comment but no way to
// cancel.
bool putOnTradingBlockWithConfirm(std::int32_t playerID) {
    auto& common = ui::common();
    if (season::isPastTradingDeadline()) {
        common.inform("The trading deadline has passed.");
        return false;
    }
    if (common.confirm("Are you sure you want to put " +
                       records::escapeHtml(records::player_getPlayerNameByID(playerID)) +
                       " on the trading block?") != core::kConfirmYes)
        return false;
    frmBlock dialog;
    dialog.init(playerID);
    dialog.show();
    // Comment() is read only after show() has returned, since closeDown is what fills it.
    online::addToTradingBlock(playerID, dialog.Comment());
    return true;
}

// Needs just the confirmation: neither the trading deadline nor a comment plays a part in removal.
bool takeOffTradingBlockWithConfirm(std::int32_t playerID) {
    if (ui::common().confirm("Are you sure you want to take " +
                                     records::escapeHtml(records::player_getPlayerNameByID(playerID)) +
                                     " off the trading block?") != core::kConfirmYes)
        return false;
    online::removeFromTradingBlock(playerID);
    return true;
}

// --- Entering the owner's details ---

std::string frmOwnerInfo::DocName() { return core::programPath("\\html\\ownerinfo.html"); }

// A box missing from the page reads as empty text, which save then stores like any other empty
// value.
std::string frmOwnerInfo::box(const char* id) const {
    auto b = el(id);
    return b ? b->value() : std::string();
}

void frmOwnerInfo::load() {
    dimMainWindow(true, 2);
    setText("Caption", "Enter Owner Contact Information - " + records::team_getTeamNameByID(teamID_));
    auto rs = contactRow(teamID_);
    if (rs->IsEOF()) return;
    for (const auto& c : kContactColumns) {
        const std::string value = text(rs->get(c.column));
        // Only columns with text are written, so the other boxes keep what the page put in them.
        if (!value.empty())
            if (auto b = el(c.box)) b->setValue(value);
    }
}

// Checks the widths first and saves only when all values fit. A value that is too long throws into
// the catch below, so it is reported through the same message as a failed save. The false result
// keeps the window open with the typed text still in it.
bool frmOwnerInfo::save() {
    try {
        std::vector<std::string> values;
        for (const auto& c : kContactColumns) {
            const std::string value = box(c.box);
            // The column's width, as the file format keeps it.
            if (characters(value) > c.length)
                throw corvane::Error(3163,
                                     "The field is too small to accept the amount of data you attempted to add.  Try "
                                     "inserting or pasting less data.");
            values.emplace_back(value);
        }
        // The boxes in the order of the contact's fields.
        online::saveOwnerContact(teamID_, {values[0], values[1], values[2], values[3]});
    } catch (const corvane::Error& e) {
        ui::common().inform("Unable to save owner information.  Error: " + records::escapeHtml(e.description()));
        return false;
    }
    return true;
}

void frmOwnerInfo::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    // The web-site box is left out, so a click there places the caret instead of selecting
    // everything.
    if ((e.type == "focus" || e.type == "click") && id != "txtWebSite" && isTextBox(e.srcElement)) {
        core::selectAllText(*e.srcElement);
    } else if (e.type == "click" && id == "cmdOK") {
        // The window closes only after a successful save; Cancel below closes it without saving.
        if (save()) close();
    } else if (e.type == "click" && id == "cmdCancel") {
        close();
    }
}

void frmOwnerInfo::closeDown() {
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

// --- Viewing another owner's details ---

std::string frmViewContactInfo::DocName() { return core::programPath("\\html\\contactinfo.html"); }

// Fills the labels and keeps the address and the site in email_ and webSite_, because the click
// handler works from these members and not from the label text.
void frmViewContactInfo::load() {
    dimMainWindow(true, 2);
    const std::string team = records::team_getTeamNameByID(teamID_);
    setText("Caption", "Contact Information - " + team);
    auto rs = contactRow(teamID_);
    if (rs->IsEOF()) return;
    email_ = text(rs->get("eMail"));
    webSite_ = text(rs->get("WebSite"));
    // Only a label with a value gets the link look and the tip; without one it stays as the page
    // wrote it, and a click on it does nothing.
    auto link = [&](const char* id, const std::string& value, const std::string& tip) {
        if (value.empty()) return;
        if (auto e = el(id)) {
            e->setInnerText(value);
            e->setTitle(tip);
            e->setClassName(std::string(id) == "lblEmail" ? "ob-link ob-mail" : "ob-link ob-web");
        }
    };
    link("lblEmail", email_, "Click here to email the " + team + " owner.");
    link("lblWebSite", webSite_, "Click here to visit the " + team + " web site.");
    if (const std::string name = text(rs->get("OwnerName")); !name.empty()) setText("lblName", name);
    if (const std::string other = text(rs->get("OtherInfo")); !other.empty()) setText("lblAdditionalInfo", other);
}

void frmViewContactInfo::onEvent(dom::Event& e) {
    if (!e.srcElement || e.type != "click") return;
    const std::string id = e.srcElement->id();
    if (id == "lblEmail") {
        // An empty address would start the mail program with no recipient, so the click is
        // ignored.
        if (!email_.empty()) shellOpen("mailto:" + email_);
    } else if (id == "lblWebSite") {
        // The site goes through webSiteAddress, so text that was stored without a web prefix still
        // opens as a web page.
        if (!webSite_.empty()) shellOpen(webSiteAddress(webSite_));
    } else if (id == "cmdOK") {
        close();
    }
}

void frmViewContactInfo::closeDown() {
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

}  // namespace corvane::ui
