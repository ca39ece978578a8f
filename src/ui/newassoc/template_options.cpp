#include "ui/newassoc/template_options.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "core/app_loop.h"
#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "platform/base/text.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr std::size_t kMaxNameLength = 50;

// Emptied, in this order, when the template starts with a new player pool.
constexpr const char* kPoolTables[] = {"SpringTrainingResults", "FielderDraft", "Lineup", "LineupPlayer",
                                       "PitcherDraft", "PitchingStaffRoles", "PlayerPics", "KVSNStories",
                                       "KVSN", "ScoutEvals", "SplitControlStats", "TeamPlayer",
                                       "Transactions", "Player"};

constexpr std::int32_t kStateInitialDraft = 1;
constexpr std::int32_t kStateRegularSeason = 8;

std::string kvaFile(const std::string& name) { return core::homePath("\\kva\\" + name + ".kva"); }

bool validName(const std::string& name) {
    if (name.size() > kMaxNameLength) return false;
    for (const unsigned char c : name) {
        if (!(std::isalnum(c) || c == ' ' || c == '_')) return false;
    }
    return true;
}

bool hasRow(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

}  // namespace

std::string templateWorkFile() { return core::homePath("\\kva\\template_interim.kva"); }

void writeMiscData(dao::Database& db, const std::string& key, std::int32_t longValue, const std::string& memo) {
    db.Execute("DELETE FROM MiscData WHERE UniqueKey = ?", {corvane::Variant(key)});
    db.Execute("INSERT INTO MiscData (UniqueKey, DataValueLong, DataValueMemo) VALUES (?, ?, ?)",
               {corvane::Variant(key), corvane::Variant(longValue),
                memo.empty() ? corvane::Variant(corvane::Null) : corvane::Variant(memo)});
}

frmUseTemplateOptions::~frmUseTemplateOptions() { closeWork(); }

std::string frmUseTemplateOptions::DocName() { return core::programPath("\\html\\usetemplateoptions.html"); }

void frmUseTemplateOptions::closeWork() {
    if (!work_) return;
    try {
        work_->Close();
    } catch (const std::exception&) {
    }
    work_.reset();
}

void frmUseTemplateOptions::load() {
    ui::hideBusyMessage(true);
    try {
        dao::OpenOptions options;
        options.outside = true;
        options.requiredTables = {"MiscData", "World", "Team"};
        options.connect = dao::sharedConnect();
        work_ = dao::openDatabase(templateWorkFile(), options);
        work_->Execute("UPDATE Team SET HumanOwned = False");
        addOption("cboTeams", "< Select a Team >", 0);
        auto teams = work_->OpenRecordset("SELECT TeamID, TeamName FROM Team", dao::dbOpenSnapshot);
        for (; !teams->IsEOF(); teams->MoveNext()) {
            addOption("cboTeams", teams->get("TeamName").toText(), teams->get("TeamID").toLong());
        }
        teams->Close();
        if (auto list = pageElement(doc_, "cboTeams")) list->setSelectedIndex(0);
        newPoolAllowed_ =
            !hasRow(*work_, "SELECT * FROM MiscData WHERE UniqueKey = 'mbForceUseExisting' AND DataValueLong = 1");
        std::string info = kNoTemplateInfo;
        auto memo = work_->OpenRecordset(
            "SELECT DataValueMemo FROM MiscData WHERE UniqueKey = 'mdTemplateDatabaseDescription'", dao::dbOpenSnapshot);
        if (!memo->IsEOF() && !memo->getValue(0).isNull()) info = memo->getValue(0).toText();
        memo->Close();
        setText("lblAdditionalInfo", info);
        auto world = work_->OpenRecordset("SELECT WorldName FROM World", dao::dbOpenSnapshot);
        const std::string w = world->IsEOF() ? std::string() : world->get("WorldName").toText();
        world->Close();
        std::string suggestion = w;
        for (int n = 1; corvane::os::exists(kvaFile(suggestion)); ++n) suggestion = w + "_" + std::to_string(n);
        if (auto box = pageElement(doc_, "txtAssociationName")) box->setValue(suggestion);
    } catch (const std::exception& e) {
        closeWork();
        ui::common().inform(std::string("The template could not be opened: ") + records::escapeHtml(e.what()),
                                    true);
        cancelled_ = true;
        // Closed once the window is up: it is still being shown.
        core::appLoop().post([this] { close(); });
        return;
    }
    enable("optPool0", newPoolAllowed_);
    if (!newPoolAllowed_) {
        if (auto o = pageElement(doc_, "optPool1")) o->setChecked(true);
    }
}

void frmUseTemplateOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (e.type == "change" && (id == "optpool0" || id == "optpool1")) {
        // The browser reports the option chosen; the other goes off.
        if (auto other = el(id == "optpool0" ? "optPool1" : "optPool0"); other && e.srcElement->checked())
            other->setChecked(false);
        return;
    }
    if (e.type != "click" || e.srcElement->disabled()) return;
    if (id == "cmdcontinue") {
        proceed();
    } else if (id == "cmdcancel") {
        cancelled_ = true;
        closeWork();
        close();
    }
}

void frmUseTemplateOptions::proceed() {
    if (!work_) return;
    const std::int32_t team = selectedValue("cboTeams");
    if (team == 0 && ui::common().confirm(kAllComputerTeams) != core::kConfirmYes) return;
    auto box = el("txtAssociationName");
    const std::string name = corvane::trimWhitespace(box ? box->value() : std::string());
    if (name.empty()) return;
    if (!validName(name)) {
        ui::common().inform(kTemplateNameRule, false);
        if (box) box->focus();
        return;
    }
    if (corvane::os::exists(kvaFile(name))) {
        ui::common().inform("There is already an association named <b>" + records::escapeHtml(name) +
                                        "</b>.  Please enter a unique name for this association.",
                                    false);
        return;
    }
    showElement("picWait", true);
    const bool newPool = newPoolAllowed_ && isChecked("optPool0");
    const std::string target = kvaFile(name);
    try {
        {
            dao::Transaction t(*work_);
            writeMiscData(*work_, "mdNeedPlayers", newPool ? 1 : 0);
            std::int32_t state = kStateRegularSeason;
            if (newPool) {
                // The draft tables exist only while a draft runs.
                for (const char* table : kPoolTables) {
                    if (work_->tableExists(table)) work_->Execute(std::string("DELETE FROM ") + table);
                }
                state = kStateInitialDraft;
            } else if (!hasRow(*work_, "SELECT * FROM TeamPlayer")) {
                // A template saved before its initial draft keeps its pool
                // for that draft: a season of empty rosters cannot be played.
                state = kStateInitialDraft;
            }
            work_->Execute("UPDATE World SET State = ?, WorldName = ?",
                           {corvane::Variant(state), corvane::Variant(name)});
            if (team != 0) work_->Execute("UPDATE Team SET HumanOwned = True WHERE TeamID = ?", {corvane::Variant(team)});
            t.commit();
        }
        closeWork();
        corvane::os::copyFile(templateWorkFile(), target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        showElement("picWait", false);
        ui::common().inform("The association could not be created from the template: " +
                                        records::escapeHtml(e.what()),
                                    true);
        cancelled_ = true;
        close();
        return;
    }
    newFile_ = target;
    close();
}

}  // namespace corvane::ui
