/*
 * Lets the user build a draft profile as a run of round ranges with one strategy each, and load,
 * save or upload it. frmDProfile keeps the ranges in lines_: nextRounds says where the next one
 * may end, frmNewInstruction asks for a strategy and an end round within that, and addInstruction
 * checks both again before appending. Whatever changes lines_ calls refresh, which redraws the
 * list and sets the buttons. The profile is complete when its last range ends at roundLimit_, and
 * saving or submitting needs that. init must run before either window loads.
 */
#include "ui/online/draft_profile.h"

#include <filesystem>

#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "online/internet.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/main_window_paint.h"
#include "ui/online/online_pages.h"
#include "ui/framework/html_helpers.h"

namespace corvane::online {
namespace {

core::CWorldInfo& world() { return core::worldInfo(); }
// Callers escape texts that hold a path or a file error before passing them here.
void inform(const std::string& text) { tellAfterExchange(text); }

constexpr const char* kInitialText =
    "Use this dialog to define a customized draft strategy you would like to be employed by the AI as it makes draft "
    "picks.";
constexpr const char* kAmateurText =
    "Use this dialog to define a customized amateur draft strategy you would like to be employed by the AI as it "
    "makes draft picks.";

}  // namespace

std::int32_t draftProfileRoundLimit(std::int32_t kind) {
    if (kind == money::pdt_Ammy) return world().getBool(core::winFinances) ? 5 : 10;
    return world().getLong(core::winRosterSize);
}

std::vector<std::int32_t> offeredDraftStrategies(std::int32_t kind) {
    std::vector<std::int32_t> out;
    // Runs over the whole range from dp_First to dp_Last, so a strategy added between them is
    // offered for the initial draft without a change here.
    for (std::int32_t s = money::dp_First; s <= money::dp_Last; ++s) {
        // Amateurs are all young and cheap: age and money strategies mean nothing there.
        if (kind == money::pdt_Ammy && (s == money::dp_Youth || s == money::dp_ConservePoints || s == money::dp_Veterans))
            continue;
        out.push_back(s);
    }
    return out;
}

std::string draftInstructionLine(const money::DraftInstruction& line) {
    const std::string text = money::getDraftStrategyText(line.strategy);
    if (line.fromRound == line.toRound) return "Round " + std::to_string(line.fromRound) + " - " + text;
    return "Round " + std::to_string(line.fromRound) + " to " + std::to_string(line.toRound) + " - " + text;
}

// ------------------------------------------------------ frmNewInstruction --

void frmNewInstruction::init(std::int32_t firstRound, std::int32_t lastRound, std::int32_t kind) {
    first_ = firstRound;
    last_ = lastRound;
    kind_ = kind;
}

std::string frmNewInstruction::DocName() { return core::programPath("\\html\\newinstruction.html"); }

void frmNewInstruction::load() {
    // The option's value is the strategy number itself, so selectedValue returns it without a
    // lookup.
    for (std::int32_t s : offeredDraftStrategies(kind_)) addOption("cboStrat", money::getDraftStrategyText(s), s);
    // With 4 and 5 the list offers "Until Round 4" and "Until Round 5"; with a first round above
    // the last it stays empty.
    for (std::int32_t r = first_; r <= last_; ++r) addOption("cboUntil", "Until Round " + std::to_string(r), r);
    Strategy = selectedValue("cboStrat");
    UntilRound = selectedValue("cboUntil");
}

void frmNewInstruction::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && (id == "cboStrat" || id == "cboUntil")) {
        Strategy = selectedValue("cboStrat");
        UntilRound = selectedValue("cboUntil");
        return;
    }
    if (e.type != "click") return;
    if (id == "cmdOK") {
        // Read again here so the result does not hang on a change event having come first.
        Strategy = selectedValue("cboStrat");
        UntilRound = selectedValue("cboUntil");
        // No round to offer (a round limit below 2): nothing to add.
        if (UntilRound == 0) Strategy = 0;
        close();
    } else if (id == "cmdCancel") {
        // A Strategy of 0 tells the caller that nothing was chosen.
        Strategy = 0;
        UntilRound = 0;
        close();
    }
}

// ------------------------------------------------------------ frmDProfile --

void frmDProfile::init(std::int32_t kind) {
    kind_ = kind;
    // Fixed here for the dialog's life; loadFile may change kind_ later but leaves the limit
    // alone.
    roundLimit_ = draftProfileRoundLimit(kind);
}

std::string frmDProfile::DocName() { return core::programPath("\\html\\dprofile.html"); }

void frmDProfile::load() {
    ui::dimMainWindow(true, 2);
    setText("lblHeader", kind_ == money::pdt_Initial ? kInitialText : kAmateurText);
    refresh();
}

// After a range ending at 4 with a limit of 5 this gives 5 to 5. Once the limit is reached it
// gives 6 to 5, an empty span, so addInstruction refuses every round.
std::pair<std::int32_t, std::int32_t> frmDProfile::nextRounds() const {
    // The first instruction always covers at least rounds 1 and 2.
    return {lines_.empty() ? 2 : lines_.back().toRound + 1, roundLimit_};
}

void frmDProfile::addInstruction(std::int32_t strategy, std::int32_t untilRound) {
    const auto [first, last] = nextRounds();
    // A strategy or round out of bounds is dropped without a message and the list stays as it was.
    if (strategy < money::dp_First || strategy > money::dp_Last || untilRound < first || untilRound > last) return;
    // The start is worked out, not asked for: 1 for the first range, otherwise the round after the
    // previous end. That keeps the added ranges free of gaps and overlaps.
    lines_.push_back({lines_.empty() ? 1 : lines_.back().toRound + 1, untilRound, strategy});
    refresh();
}

// Only the last range can go, because taking one from the middle would leave a gap.
void frmDProfile::removeLast() {
    if (!lines_.empty()) lines_.pop_back();
    refresh();
}

void frmDProfile::refresh() {
    if (auto list = ui::pageElement(doc_, "lstInstructions")) list->setInnerHTML("");
    for (const auto& l : lines_) addOption("lstInstructions", draftInstructionLine(l), l.fromRound);
    const bool any = !lines_.empty();
    enable("cmdAdd", !any || lines_.back().toRound < roundLimit_);
    enable("cmdSave", complete());
    enable("cmdDelete", any);
}

// onEvent closes the window on true, so false keeps it open for the user to add the rounds still
// lacking.
bool frmDProfile::submit() {
    if (!complete()) {
        inform("Please enter instructions through round " + std::to_string(roundLimit_));
        return false;
    }
    if (world().getText(core::winFTPAddress).empty()) {
        inform("This association is not configured for FTP upload.");
        return true;
    }
    // The name carries the team and the kind; team 1 with an amateur profile gives profile_1.pa.
    const std::string name = money::getDraftProfileFileName(core::getHumanTeamID(), kind_);
    // A temporary copy in the program's home folder, needed only for the upload.
    const std::string local = core::homePath("\\" + name);
    bool uploaded = false;
    if (money::writeDraftProfileFile(local, kind_, lines_)) {
        uploaded = internet().uploadFile(local, name);
    } else {
        inform("Error uploading file: the profile could not be written.");
    }
    std::error_code ec;
    // Runs whether or not the upload worked. The error_code form keeps a file that was never
    // written from raising an exception.
    std::filesystem::remove(local, ec);
    if (uploaded)
        inform("Profile upload complete.  You can change/re-upload your instructions as many times as you'd like up "
               "until the commissioner starts the draft.");
    return true;
}

bool frmDProfile::loadFile(const std::string& path) {
    std::int32_t kind = 0;
    // Reading into locals first means a refused file leaves kind_ and lines_ untouched.
    std::vector<money::DraftInstruction> read;
    std::string problem;
    if (!money::readDraftProfileFile(path, kind, read, &problem)) {
        inform("This file is not a valid draft instruction file.  " + records::escapeHtml(os::fileFault(path, problem)));
        return false;
    }
    // The file's kind decides the name it is submitted under; the rounds stay the dialog's.
    kind_ = kind;
    lines_ = std::move(read);
    refresh();
    return true;
}

bool frmDProfile::OKToUnload() {
    // finish sets the flag, so closing by Done or Cancel asks no question.
    if (closing_) return true;
    // The window's close box.
    return ui::common().confirm("Are you sure you want to cancel?") == core::kConfirmYes;
}

void frmDProfile::finish() {
    // Must be set before close(), or OKToUnload would ask for a confirmation.
    closing_ = true;
    ui::dimMainWindow(false, 1);
    close();
}

void frmDProfile::onEvent(dom::Event& e) {
    if (!e.srcElement || e.type != "click") return;
    const std::string id = e.srcElement->id();
    if (id == "cmdAdd") {
        const auto [first, last] = nextRounds();
        frmNewInstruction add;
        add.init(first, last, kind_);
        add.show();
        // Read straight after show(), which therefore has to return only when the window has
        // closed.
        if (add.Strategy != 0) addInstruction(add.Strategy, add.UntilRound);
    } else if (id == "cmdDelete") {
        removeLast();
    } else if (id == "cmdDone") {
        if (submit()) finish();
    } else if (id == "cmdCancel") {
        finish();
    } else if (id == "cmdLoad") {
        ui::CFileDialog files;
        const bool initial = kind_ == money::pdt_Initial;
        // Follows kind_ as it is now, so after loading a file of the other kind the next Load
        // offers that kind's extension.
        const std::string ext = initial ? ".pi" : ".pa";
        files.Filter = std::string(initial ? "Corvane Initial Draft Instruction Files" : "Corvane Amateur Draft Instruction Files") +
                       "(*" + ext + ")|*" + ext;
        // Drops the dot: ".pi" becomes "pi".
        files.DefaultExt = ext.substr(1);
        const std::string path = files.showOpen(ui::commonDialog1(), core::homePath(""), true);
        if (!path.empty()) loadFile(path);
    } else if (id == "cmdSave") {
        // Repeats the condition behind the button's enabled state, so an incomplete list is not
        // written even if a click arrives.
        if (!complete()) return;
        ui::CFileDialog files;
        files.Filter = "Corvane Initial Draft Instruction Files(*.pi)|*.pi";
        const std::string path =
            files.showSave(ui::commonDialog1(), core::homePath("\\profile.pi"), "Enter Output FileName");
        if (path.empty()) return;
        if (!money::writeDraftProfileFile(path, kind_, lines_)) {
            inform(records::escapeHtml("The profile could not be saved to file: " + path));
            return;
        }
        inform(records::escapeHtml("Profile saved to file: " + path));
    }
}

}  // namespace corvane::online
