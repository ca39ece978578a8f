// The file chooser, the load dialog and the title menu's load command,
// headless: a scripted user acts on the windows as they come up, posting its
// events as the browser does, so that a window it opens runs its own loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/association.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/tests/fresh_context_test_support.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "ui/framework/main_window.h"
#include "core/world_info_types.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/xml/document.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/load_dialog.h"
#include "ui/framework/page_host.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/framework/ui_timer.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;
using test::eventFor;
using test::post;
using test::ScriptedUser;
using test::topWindow;
using test::typeAndClick;

// Repeats the text of the chooser's own constant, which is local to its source file, so the two
// have to change together.
constexpr const char* kOutsideText = "That place is outside the folders this game may use.";

// rfind with position 0 can match at the start alone, which makes this a prefix test; what follows
// the prefix in the id does not matter.
bool isChooser(const dom::Document& doc) { return doc.id().rfind("filedialog-", 0) == 0; }
bool isLoadDialog(const dom::Document& doc) { return doc.id().rfind("loaddialog-", 0) == 0; }

// Expects the element to be on the page, as the pointer is used unchecked.
std::string text(const dom::Document& doc, const char* id) { return doc.getElementById(id)->innerText(); }

// The names the chooser lists, in order.
std::vector<std::string> listed(const dom::Document& doc) {
    std::vector<std::string> out;
    for (const auto& row : doc.getElementById("FileList")->children()) {
        // The message for an empty folder is also a child of FileList but has no entry attribute,
        // so it is skipped. Child 0 of a row is the icon and child 1 the name.
        if (row->hasAttribute("entry")) out.push_back(row->children().item(1)->innerText());
    }
    return out;
}

// Finds a row's id by the name shown in it, because the ids are numbered by sorted position and
// shift when files are added.
std::string entryId(const dom::Document& doc, const std::string& name) {
    for (const auto& row : doc.getElementById("FileList")->children()) {
        if (row->hasAttribute("entry") && row->children().item(1)->innerText() == name) return row->id();
    }
    // The failure is recorded and the test goes on with an empty id, so the steps after it may
    // fail as well.
    ADD_FAILURE() << name << " is not listed";
    return {};
}

// Reads the entries of the load dialog's list as text, in the order shown.
std::vector<std::string> optionTexts(const dom::Document& doc) {
    std::vector<std::string> out;
    for (const auto& o : doc.getElementById("cmbAssociation")->options()) out.push_back(o->text());
    return out;
}

// Gives each test a home folder of its own on disk, user settings in memory and message services
// that record what they are asked. Nothing waits for a person: questions take scripted answers and
// message boxes return OK at once.
class DialogTest : public corvane::test::FreshContextTest {
protected:
    void SetUp() override {
        // The chooser's page is loaded from the program folder, and makeAssociation copies its
        // template from the same place.
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        // The process id keeps test processes that run at the same time apart; leftovers under the
        // same number are removed first.
        root_ = fs::temp_directory_path() / ("corvane-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The home lies one level below root_, so a test can put a folder beside it that is
        // outside the allowed ones.
        home_ = root_ / "home";
        kva_ = home_ / "kva";
        fs::create_directories(kva_);
        core::process().homeFolder = home_.string();
        corvane::ui::framework().messageService = messages_;
        // A root element is needed here, since addFolder refuses to remember anything in settings
        // that have none. There is no folder list yet, so the home folder is the one place allowed
        // at the start.
        core::settings().userSettings = std::make_shared<xml::Document>();
        core::settings().userSettings->loadString(
            "<USER_SETTINGS><LAST_ASSOCIATION></LAST_ASSOCIATION></USER_SETTINGS>");
    }
    void TearDown() override {
        core::resetGlobals();
        fs::remove_all(root_);
    }

    static void touch(const fs::path& file, const std::string& content = "x") {
        fs::create_directories(file.parent_path());
        // Opening the stream this way replaces the content of a file that exists.
        std::ofstream(file) << content;
    }
    // A copy of the association template whose World row names it.
    static void makeAssociation(const fs::path& file, const std::string& worldName) {
        fs::create_directories(file.parent_path());
        // copy_file without options fails when the target exists, so each association needs a path
        // not yet taken.
        fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "data.dat", file);
        auto db = dao::openDatabase(file.string());
        // The name is bound as a parameter, so names holding quotes or markup arrive in the table
        // unchanged.
        db->Execute("INSERT INTO World (WorldName, State, CurrentYear, CurrentMonth, CurrentDay) VALUES (?, 8, 2007, "
                    "5, 14)",
                    {worldName});
        db->Close();
    }
    // Takes the date text from the header reader itself, so the expected list entries do not
    // repeat its format.
    static std::string headerDate(const fs::path& file) {
        std::string date;
        core::readAssociationHeader(file.string(), date);
        return date;
    }
    // The dialogs return resolved paths, and the temporary folder may be reached through a link,
    // so expected paths are resolved too. The path must exist; for a new file the tests resolve
    // its folder and append the name.
    static std::string canon(const fs::path& p) { return fs::canonical(p).string(); }

    // The questions asked so far through the message service. Message boxes are collected apart
    // from these, in boxes_.
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto& s : messages_->shown()) out.push_back(s.prompt);
        return out;
    }

    fs::path root_, home_, kva_;
    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    // Declared before box_, whose handler writes to it, so it is destroyed after the handler.
    std::vector<std::string> boxes_;
    // Joins text, style and title into one string, so a test can compare a whole box at once, as
    // in "This file is not a valid type.|48|Corvane", where 48 is the exclamation style.
    ui::ScopedMsgBoxHandler box_{[this](const std::string& text, int style, const std::string& title) {
        boxes_.push_back(text + "|" + std::to_string(style) + "|" + title);
        return vbOK;
    }};
};

// The first type is the one the extension check accepts, the second one it refuses.
constexpr const char* kTwoTypes = "Corvane Association Files (*.KVA)|*.KVA|Text Files (*.TXT)|*.TXT";

// A single showing seen at three moments: as it opens, after a missing file was asked for, and
// after the file type was changed. The last step picks a file that the chooser accepts but
// showOpen then turns down.
TEST_F(DialogTest, OpenListsFoldersAndFilesOfTheChosenTypeAndRefusesAFileThatDoesNotExist) {
    // One name in each case shows that patterns ignore case, and the name with a leading dot must
    // stay out of the list.
    for (const char* name : {"One.kva", "two.KVA", "notes.txt", ".hidden.kva"}) touch(kva_ / name);
    fs::create_directories(kva_ / "backups");
    CCommonDialog control(uiSession());
    CFileDialog files;
    files.DialogTitle = "Select Association File";
    files.Filter = kTwoTypes;
    files.DefaultExt = "KVA";
    std::vector<std::string> first, second;
    std::string title, refusal, okText;
    bool stillOpen = false, dimmed = false;
    ScriptedUser user({
        {isChooser,
         [&](const dom::Document& d) {
             first = listed(d);
             dimmed = uiSession().dimmed();
             title = text(d, "DialogTitle");
             okText = text(d, "OKButton");
             // No such file exists and an open requires one, so the chooser has to stay up; the
             // next step depends on that.
             typeAndClick(d, "FileName", "missing.kva", "OKButton");
         }},
        {isChooser,
         [&](const dom::Document& d) {
             refusal = text(d, "Status");
             // The change event carries the new index with it; 1 is the second type of the filter.
             post(d, "FileType", "change", 0, {{"FileType", "1"}});
         }},
        {isChooser,
         [&](const dom::Document& d) {
             second = listed(d);
             stillOpen = true;
             // A double click on the row opens the file at once, without the OK button.
             post(d, entryId(d, "notes.txt"), "dblclick");
         }},
    });
    EXPECT_EQ(files.showOpen(control, kva_.string(), true), "") << "a text file, with the extension checked";
    EXPECT_TRUE(user.finished());
    // The folder comes first although the type filter does not match its name, and the text file
    // and the hidden file are missing.
    EXPECT_EQ(first, (std::vector<std::string>{"backups", "One.kva", "two.KVA"}));
    EXPECT_EQ(title, "Select Association File");
    EXPECT_EQ(okText, "Open");
    EXPECT_NE(refusal.find("missing.kva"), std::string::npos) << refusal;
    EXPECT_TRUE(stillOpen);
    // The folder stays in the list when the type changes.
    EXPECT_EQ(second, (std::vector<std::string>{"backups", "notes.txt"}));
    // The warning comes from showOpen after the chooser has closed, because the extension txt
    // differs from the default KVA.
    EXPECT_EQ(boxes_, std::vector<std::string>{"This file is not a valid type.|48|Corvane"});
    // Both the window and the dimming must be gone once the call returns.
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
    EXPECT_TRUE(dimmed) << "the main page, behind the dialog";
    EXPECT_FALSE(uiSession().dimmed());
}

TEST_F(DialogTest, TheExtensionCheckAndTheNameTypedWithoutOne) {
    for (const char* name : {"One.kva", "two.KVA", "notes.txt"}) touch(kva_ / name);
    // One typed name with the extension check on or off, and the file expected back.
    struct Case {
        bool check;
        const char* typed;
        const char* chosen;  // nullptr: nothing, after the warning
    };
    const Case cases[] = {
        {true, "two.KVA", "two.KVA"},
        {true, "One.kva", "One.kva"},
        {true, "one", "One.kva"},  // the default extension, the name's case as it is on disk
        {true, "notes.txt", nullptr},
        {false, "notes.txt", "notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes_.clear();
        // A new control for each case, so that a default extension or flag set by one case cannot
        // reach the next.
        CCommonDialog control(uiSession());
        CFileDialog files;
        files.Filter = kTwoTypes;
        files.DefaultExt = "KVA";
        ScriptedUser user(
            {{isChooser, [&](const dom::Document& d) { typeAndClick(d, "FileName", c.typed, "OKButton"); }}});
        const std::string result = files.showOpen(control, kva_.string(), c.check);
        // For "one" the chooser appends the default and looks for one.KVA; the search without case
        // then finds One.kva, and the result carries the name as it is on disk.
        EXPECT_EQ(result, c.chosen ? canon(kva_ / c.chosen) : std::string());
        // The refused file is the one case with a message box.
        EXPECT_EQ(boxes_.size(), c.chosen ? 0u : 1u);
    }
}

// First asks resolveAllowed directly, then drives the chooser through the same kinds of path, and
// last adds the outside folder and opens a file in it.
TEST_F(DialogTest, PathsThatLeadOutsideTheAllowedFoldersAreRefusedUntilTheFolderIsAdded) {
    const fs::path outside = root_ / "outside";
    touch(outside / "secret.kva");
    touch(kva_ / "One.kva");
    // Both links lie inside the home folder but lead out of it: one to a file, the other to a
    // folder.
    fs::create_symlink(outside / "secret.kva", kva_ / "link.kva");
    fs::create_directory_symlink(outside, kva_ / "elsewhere");

    // An empty string stands for a refusal. The cases cover an existing file, a new one, a way out
    // by "..", two ways out by links, a missing folder and the root of the disk.
    const struct {
        fs::path path;
        std::string resolved;
    } paths[] = {
        {kva_ / "One.kva", canon(kva_ / "One.kva")},
        {kva_ / "new.kva", canon(kva_) + "/new.kva"},  // a file to be saved
        {kva_ / ".." / ".." / "outside" / "secret.kva", ""},
        {kva_ / "link.kva", ""},
        {kva_ / "elsewhere" / "secret.kva", ""},
        {home_ / "no folder" / "x.kva", ""},
        {"/", ""},
    };
    for (const auto& p : paths) EXPECT_EQ(CCommonDialog::resolveAllowed(p.path).string(), p.resolved) << p.path;

    CCommonDialog control(uiSession());
    CFileDialog files;
    files.Filter = "Association Files (*.KVA)|*.KVA";
    std::vector<std::string> shown, refusals, addRefusals, shownOutside;
    // Builds a step that first reads the status left by the previous attempt and then types the
    // next path, so each refusal is recorded one step after the path that caused it.
    const auto refused = [&](const std::string& typed) {
        // typed is captured by value, because the step runs after this call has returned and its
        // parameter is gone.
        return ScriptedUser::Step{isChooser, [&, typed](const dom::Document& d) {
                                      refusals.push_back(text(d, "Status"));
                                      typeAndClick(d, "FileName", typed, "OKButton");
                                  }};
    };
    ScriptedUser user({
        {isChooser,
         [&](const dom::Document& d) {
             shown = listed(d);
             // The name is taken from the folder shown, home/kva, so two steps up lead to the
             // folder beside the home.
             typeAndClick(d, "FileName", "../../outside/secret.kva", "OKButton");
         }},
        refused((outside / "secret.kva").string()),
        refused("elsewhere"),
        refused("/etc"),
        {isChooser,
         [&](const dom::Document& d) {
             // Reads the fourth and last refusal, the one for "/etc", before the add panel is
             // opened.
             refusals.push_back(text(d, "Status"));
             post(d, "AddFolder");
         }},
        {isChooser, [&](const dom::Document& d) { typeAndClick(d, "NewFolder", "outside", "AddOK"); }},
        {isChooser,
         [&](const dom::Document& d) {
             // The first folder typed was relative and is refused for that; the second is absolute
             // but does not exist.
             addRefusals.push_back(text(d, "AddStatus"));
             typeAndClick(d, "NewFolder", (root_ / "no such folder").string(), "AddOK");
         }},
        {isChooser,
         [&](const dom::Document& d) {
             addRefusals.push_back(text(d, "AddStatus"));
             typeAndClick(d, "NewFolder", outside.string(), "AddOK");
         }},
        {isChooser,
         [&](const dom::Document& d) {
             // After the folder is added the chooser moves there by itself, so this listing is
             // that of the outside folder.
             shownOutside = listed(d);
             post(d, entryId(d, "secret.kva"), "dblclick");
         }},
    });
    EXPECT_EQ(files.showOpen(control, kva_.string(), false), canon(outside / "secret.kva"));
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(shown, std::vector<std::string>{"One.kva"}) << "links out of the allowed folders are not shown";
    // Four paths were typed and each must give the same message, whether it leads out by "..",
    // directly or through a link.
    EXPECT_EQ(refusals, std::vector<std::string>(4, kOutsideText));
    // Stops the test here if the count is wrong, since the next lines index the vector.
    ASSERT_EQ(addRefusals.size(), 2u);
    EXPECT_NE(addRefusals[0].find("full path"), std::string::npos) << addRefusals[0];
    EXPECT_NE(addRefusals[1].find("There is no folder"), std::string::npos) << addRefusals[1];
    EXPECT_EQ(shownOutside, std::vector<std::string>{"secret.kva"});

    // Remembered in the user settings, written to the home folder.
    const std::string saved = os::readTextFile(home_ / "user.xml");
    EXPECT_NE(saved.find("<FOLDER>" + canon(outside) + "</FOLDER>"), std::string::npos) << saved;
    // The home folder comes first and the added one after it.
    EXPECT_EQ(CCommonDialog::allowedRoots(), (std::vector<fs::path>{canon(home_), canon(outside)}));
}

TEST_F(DialogTest, SaveAsksBeforeReplacingAFileAndNoKeepsTheChooserOpen) {
    // The ampersand in the name shows whether the question escapes it.
    touch(home_ / "a&b.csv");
    CCommonDialog control(uiSession());
    CFileDialog files;
    files.Filter = "CSV Files (*.CSV)|*.CSV";
    // The answers are used in the order given: No to the first OK, Yes to the second.
    messages_->scriptAnswer(core::kConfirmNo);
    messages_->scriptAnswer(core::kConfirmYes);
    std::string nameBox, okText, title, listedNames;
    bool openAfterNo = false;
    ScriptedUser user({
        {isChooser,
         [&](const dom::Document& d) {
             nameBox = d.getElementById("FileName")->value();
             okText = text(d, "OKButton");
             title = text(d, "DialogTitle");
             // The name box was filled from the path given, so OK can be pressed without typing.
             post(d, "OKButton");
         }},
        {isChooser,
         [&](const dom::Document& d) {
             // This step can run only if the chooser is still up after the No.
             openAfterNo = true;
             post(d, "OKButton");
         }},
    });
    const std::string given = (home_ / "a&b.csv").string();
    EXPECT_EQ(files.showSave(control, given, "Export Statistics"), canon(home_ / "a&b.csv"));
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(nameBox, "a&b.csv");
    EXPECT_EQ(okText, "Save");
    EXPECT_EQ(title, "Export Statistics");
    EXPECT_TRUE(openAfterNo);
    // The question is HTML, so the name appears escaped in it, while the name box above holds the
    // plain text.
    EXPECT_EQ(prompts(), std::vector<std::string>(2, "a&amp;b.csv already exists.<BR>Do you want to replace it?"));

    // A new name is not asked about; cancel and the close box give nothing.
    ScriptedUser fresh({{isChooser, [&](const dom::Document& d) { typeAndClick(d, "FileName", "new.csv", "OKButton"); }}});
    // The file does not exist, neither before nor after the call, as the dialog returns a path and
    // creates nothing; so just the folder is resolved.
    EXPECT_EQ(files.showSave(control, given, "Export Statistics"), canon(home_) + "/new.csv");
    // Still the two questions from before, so the new name was not asked about.
    EXPECT_EQ(prompts().size(), 2u);
    for (const char* closer : {"CancelButton", "CloseBox"}) {
        const auto closes = [&](const dom::Document& d) { post(d, closer); };
        // Two steps because the same way out is tried on a save and then on an open.
        ScriptedUser cancels({{isChooser, closes}, {isChooser, closes}});
        EXPECT_EQ(files.showSave(control, given, "Export Statistics"), "") << closer;
        EXPECT_EQ(files.showOpen(control, "", false), "") << closer;
        EXPECT_TRUE(cancels.finished());
    }
}

// No save anywhere may write over an association, its history or the
// settings: the chooser refuses them before any question and stays open.
TEST_F(DialogTest, SaveRefusesTheHomesAssociationsAndSettingsBeforeAnyQuestion) {
    // Made from the template, so it is a real association and not merely a file with that
    // extension.
    makeAssociation(kva_ / "Other.kva", "Other");
    touch(kva_ / "Other_history.kva");
    touch(home_ / "user.xml", "<USER_SETTINGS/>");
    touch(home_ / "notes.txt");
    CCommonDialog control(uiSession());
    CFileDialog files;
    files.Filter = "All Files (*.*)|*.*";
    for (const fs::path target : {kva_ / "Other.kva", home_ / "user.xml"}) {
        SCOPED_TRACE(target.string());
        std::string refusal;
        ScriptedUser user({
            {isChooser, [&](const dom::Document& d) { typeAndClick(d, "FileName", target.string(), "OKButton"); }},
            {isChooser,
             [&](const dom::Document& d) {
                 // The refusal must leave the chooser open, or there would be no window to read it
                 // from and cancel.
                 refusal = text(d, "Status");
                 post(d, "CancelButton");
             }},
        });
        // The name offered is harmless; the protected path is typed over it in the chooser.
        EXPECT_EQ(files.showSave(control, (home_ / "out.csv").string(), "Enter Output FileName"), "");
        EXPECT_TRUE(user.finished());
        EXPECT_NE(refusal.find(target.filename().string() + " is one of Corvane's own files"), std::string::npos)
            << refusal;
    }
    // No answer was scripted up to here: the refusal has to come before the question about
    // replacing.
    EXPECT_TRUE(prompts().empty()) << "nothing asked";
    // Any other file is still offered for replacing.
    messages_->scriptAnswer(core::kConfirmYes);
    ScriptedUser other({{isChooser, [&](const dom::Document& d) {
                             typeAndClick(d, "FileName", (home_ / "notes.txt").string(), "OKButton");
                         }}});
    // An ordinary file in the same folder passes once the question is answered with Yes, so the
    // refusal is not about the folder.
    EXPECT_EQ(files.showSave(control, (home_ / "out.csv").string(), "Enter Output FileName"), canon(home_ / "notes.txt"));
}

// Three calls on one control: an open that chooses, a save that is cancelled and an open without
// an initial folder. The first two steps belong to the first call, and each later step to a call
// of its own.
TEST_F(DialogTest, TheControlKeepsWhatACallDoesNotSet) {
    touch(kva_ / "notes.txt");
    touch(kva_ / "One.kva");
    CCommonDialog control(uiSession());
    CFileDialog files;
    files.Filter = kTwoTypes;
    std::string saveFolder, saveName, openFolder;
    int saveType = -1, openType = -1;
    ScriptedUser user({
        {isChooser, [&](const dom::Document& d) { post(d, "FileType", "change", 0, {{"FileType", "1"}}); }},
        {isChooser, [&](const dom::Document& d) { post(d, entryId(d, "notes.txt"), "dblclick"); }},
        {isChooser,
         [&](const dom::Document& d) {
             saveFolder = text(d, "LookIn");
             saveName = d.getElementById("FileName")->value();
             saveType = d.getElementById("FileType")->selectedIndex();
             post(d, "CancelButton");
         }},
        {isChooser,
         [&](const dom::Document& d) {
             openFolder = text(d, "LookIn");
             openType = d.getElementById("FileType")->selectedIndex();
             post(d, "CancelButton");
         }},
    });
    EXPECT_EQ(files.showOpen(control, kva_.string(), false), canon(kva_ / "notes.txt"));
    // The second type is written back as 2, since the property counts from 1.
    EXPECT_EQ(control.FilterIndex, 2);
    // The name given has no folder, so the start must come from what the control remembers.
    EXPECT_EQ(files.showSave(control, "report.txt", "Save Report"), "");
    EXPECT_EQ(files.showOpen(control, "", false), "");
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(saveFolder, canon(kva_)) << "the initial folder of the last open";
    EXPECT_EQ(saveName, "report.txt");
    // Index 1 on the page is the FilterIndex 2 written by the first open; showSave does not set
    // it.
    EXPECT_EQ(saveType, 1) << "the save keeps the file type chosen last";
    EXPECT_EQ(openFolder, canon(kva_));
    // The cancelled save changed nothing, but showOpen sets the index back to 1 itself.
    EXPECT_EQ(openType, 0) << "the open starts with the first type";
}

// The readable associations by their headers, then every one that cannot be
// opened, with its reason.
TEST_F(DialogTest, TheLoadDialogListsEveryAssociationByItsHeaderOrWhyItCannotBeOpened) {
    // Two associations share a name, so the entries can be told apart by their file names alone;
    // the third name is made of markup.
    makeAssociation(kva_ / "one.kva", "Diamond League");
    makeAssociation(kva_ / "two.kva", "Diamond League");
    makeAssociation(kva_ / "odd.kva", "<b>Smith & Sons</b>");
    fs::copy_file(fs::path(CORVANE_TEST_APP_DIR) / "data.dat", kva_ / "blank.kva");  // World without a row
    touch(kva_ / "junk.kva", "not a database");
    // A readable association with another extension, which must not appear in the list.
    makeAssociation(kva_ / "other.dat", "Not Listed");
    // Makes a complete association and then breaks it with one statement, so each file has a
    // single fault.
    const auto damaged = [&](const char* name, const std::string& statement) {
        makeAssociation(kva_ / name, "Damaged");
        auto db = dao::openDatabase((kva_ / name).string());
        db->Execute(statement);
        db->Close();
    };
    damaged("newer.kva", "UPDATE Version SET VersionNumber = 999");
    damaged("older.kva", "UPDATE Version SET VersionNumber = 100");
    damaged("noworld.kva", "DROP TABLE World");
    makeAssociation(kva_ / "cut.kva", "Cut Short");
    // The full size is kept because the expected message names both the remaining and the whole
    // number of bytes.
    const auto whole = fs::file_size(kva_ / "cut.kva");
    fs::resize_file(kva_ / "cut.kva", whole / 2);
    // The associations made here get the same date from makeAssociation, so one header's text
    // serves for all the entries.
    const std::string date = headerDate(kva_ / "one.kva");
    ASSERT_FALSE(date.empty());

    // Set so that the test can see the dialog clear it; the script reads it while the window is
    // up.
    core::uiState().uiBusy = true;  // the caller's busy message
    std::vector<std::string> options;
    std::string markup;
    int selected = -1;
    bool okEnabled = false, delEnabled = false, busyWhileOpen = true;
    frmSimpleLoad dialog(uiSession());
    ScriptedUser user({{isLoadDialog, [&](const dom::Document& d) {
                            options = optionTexts(d);
                            // The markup is kept beside the decoded option texts, as escaping can
                            // be seen only there.
                            markup = d.getElementById("cmbAssociation")->innerHTML();
                            selected = d.getElementById("cmbAssociation")->selectedIndex();
                            okEnabled = !d.getElementById("cmdOK")->disabled();
                            delEnabled = !d.getElementById("cmdDel")->disabled();
                            busyWhileOpen = core::uiState().uiBusy;
                            // Index 2 is the third entry, two.kva, the second of the two with
                            // equal names.
                            post(d, "cmdOK", "click", 0, {{"cmbAssociation", "2"}});
                        }}});
    dialog.show();
    EXPECT_TRUE(user.finished());
    // Three entries with name, file and date, then six with a reason. The file with the other
    // extension is not among them.
    EXPECT_EQ(options, (std::vector<std::string>{
                           "<b>Smith & Sons</b> (odd.kva) - " + date,
                           "Diamond League (one.kva) - " + date,
                           "Diamond League (two.kva) - " + date,
                           "blank.kva - cannot be opened: damaged: its World table holds no row",
                           "cut.kva - cannot be opened: damaged: it is cut short (" + std::to_string(whole / 2) +
                               " of " + std::to_string(whole) + " bytes)",
                           "junk.kva - cannot be opened: damaged, or no database",
                           "newer.kva - cannot be opened: made by a newer version of Corvane (file version 999, "
                           "this program knows 374)",
                           "noworld.kva - cannot be opened: damaged: its World table is missing",
                           "older.kva - cannot be opened: made by an older version of Corvane",
                       }));
    // The option text above shows the name with its tags; here they must be escaped, or the name
    // would act as markup.
    EXPECT_NE(markup.find("&lt;b&gt;Smith &amp; Sons&lt;/b&gt;"), std::string::npos) << markup;
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(okEnabled);
    EXPECT_TRUE(delEnabled);
    EXPECT_FALSE(busyWhileOpen) << "the dialog ends the busy message";
    // Picking the right one of two equal names shows that the entry leads to its own file.
    EXPECT_EQ(dialog.selectedFile(), (kva_ / "two.kva").string());
    EXPECT_EQ(uiSession().openWindowCount(), 0u);
}

// Empties the list by deleting and then leaves in two ways, once for each pass of the loop.
// Neither may return a file.
TEST_F(DialogTest, DeletingTheLastAssociationDisablesOKAndDeleteAndCancelStillGivesNothing) {
    for (const char* closer : {"cmbCancel", "CloseBox"}) {
        SCOPED_TRACE(closer);
        // A new recorder for each pass, so that the three questions counted at the end belong to
        // this pass alone.
        messages_ = std::make_shared<ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = messages_;
        // The first pass has deleted both files by its end, which is what lets the second one copy
        // them here again.
        makeAssociation(kva_ / "one.kva", "First");
        makeAssociation(kva_ / "two.kva", "Second");
        messages_->scriptAnswer(core::kConfirmNo);
        messages_->scriptAnswer(core::kConfirmYes);
        messages_->scriptAnswer(core::kConfirmYes);
        std::vector<std::vector<std::string>> lists;
        // Each flag starts with the opposite of what is expected, so a step that did not run
        // cannot pass unnoticed.
        bool oneLeft = true, okEnabled = true, delEnabled = true, browseEnabled = false;
        frmSimpleLoad dialog(uiSession());
        // Records the list before pressing Delete, so each list shows the effect of the previous
        // step's answer.
        const auto deleting = [&](const dom::Document& d) {
            lists.push_back(optionTexts(d));
            post(d, "cmdDel");
        };
        ScriptedUser user({
            {isLoadDialog, deleting},  // answered No
            {isLoadDialog, deleting},
            {isLoadDialog,
             [&](const dom::Document& d) {
                 // By now the first Yes has been given, so one.kva, the first entry, must be gone.
                 oneLeft = fs::exists(kva_ / "one.kva");
                 deleting(d);
             }},
            {isLoadDialog,
             [&](const dom::Document& d) {
                 lists.push_back(optionTexts(d));
                 okEnabled = !d.getElementById("cmdOK")->disabled();
                 delEnabled = !d.getElementById("cmdDel")->disabled();
                 browseEnabled = !d.getElementById("cmdBrowse")->disabled();
                 // Were this button to act, the dialog would close here and could return a file.
                 post(d, "cmdOK");  // disabled: nothing
                 post(d, closer);
             }},
        });
        dialog.show();
        EXPECT_TRUE(user.finished());
        // Two deletes with both files present, one with a single file, and the final look at the
        // empty list.
        ASSERT_EQ(lists.size(), 4u);
        EXPECT_EQ(lists[0].size(), 2u);
        EXPECT_EQ(lists[1].size(), 2u) << "No deletes nothing";
        EXPECT_EQ(lists[2].size(), 1u);
        EXPECT_TRUE(lists[3].empty());
        EXPECT_FALSE(oneLeft);
        EXPECT_FALSE(fs::exists(kva_ / "two.kva"));
        EXPECT_FALSE(okEnabled);
        EXPECT_FALSE(delEnabled);
        EXPECT_TRUE(browseEnabled);
        EXPECT_EQ(dialog.selectedFile(), "") << "not the path deleted last";
        // One question for each press of Delete, the refused one included.
        EXPECT_EQ(prompts(), std::vector<std::string>(3, kDeleteAssociationQuestion));
    }
}

// Browses three times from one load dialog: cancelled, refused for the extension, and at last
// successful.
TEST_F(DialogTest, BrowsingReturnsAFileOutsideTheKvaFolderAndACancelledBrowseLeavesTheDialogOpen) {
    makeAssociation(kva_ / "one.kva", "First");
    touch(kva_ / "notes.txt");
    // Outside the kva folder but within the home, so the chooser can reach it without adding a
    // folder.
    makeAssociation(home_ / "saved" / "other.kva", "Other");
    std::string startFolder, title, filter;
    int afterCancel = 0;
    bool dimmedAfterChooser = false;
    frmSimpleLoad dialog(uiSession());
    ScriptedUser user({
        {isLoadDialog, [&](const dom::Document& d) { post(d, "cmdBrowse"); }},
        {isChooser,
         [&](const dom::Document& d) {
             startFolder = text(d, "LookIn");
             title = text(d, "DialogTitle");
             filter = d.getElementById("FileType")->options().item(0)->text();
             post(d, "CancelButton");
         }},
        {isLoadDialog, [&](const dom::Document& d) {
             ++afterCancel;
             // Taken after the chooser has closed while the load dialog is still open.
             dimmedAfterChooser = uiSession().dimmed();
             post(d, "cmdBrowse");
         }},
        {isChooser, [&](const dom::Document& d) { typeAndClick(d, "FileName", "notes.txt", "OKButton"); }},
        {isLoadDialog, [&](const dom::Document& d) {
             ++afterCancel;
             post(d, "cmdBrowse");
         }},
        {isChooser, [&](const dom::Document& d) { post(d, "UpFolder"); }},
        {isChooser, [&](const dom::Document& d) { post(d, entryId(d, "saved"), "dblclick"); }},
        {isChooser, [&](const dom::Document& d) { post(d, entryId(d, "other.kva"), "dblclick"); }},
    });
    dialog.show();
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(startFolder, canon(kva_));
    EXPECT_EQ(title, "Select Association File");
    EXPECT_EQ(filter, "Corvane Association Files (*.KVA)");
    // Counts the two returns to the load dialog, one after the cancel and one after the refusal.
    EXPECT_EQ(afterCancel, 2) << "a cancelled browse and a refused file leave the dialog open";
    EXPECT_EQ(boxes_, std::vector<std::string>{"This file is not a valid type.|48|Corvane"});
    // Resolved, because this path comes from the chooser and not from the load dialog's own list.
    EXPECT_EQ(dialog.selectedFile(), canon(home_ / "saved" / "other.kva"));
    EXPECT_TRUE(dimmedAfterChooser) << "the chooser above the dialog leaves the dimming to it";
    EXPECT_FALSE(uiSession().dimmed());
}

// The title menu's Load: the dialog, then the file it chose opened and the
// page switched; the main window here only remembers the page it was asked for.
class TitleMenuLoadTest : public corvane::test::PageLifecycleTest {
protected:
    void SetUp() override {
        PageLifecycleTest::SetUp();
        corvane::test::installLeagueCalendar();
        // Installed before the menu is shown, so the page changes it asks for arrive at this
        // window.
        window_ = std::make_shared<ui::frmMain>();
        corvane::ui::mainWindow() = window_;
        shown_.emplace();
    }
    void TearDown() override {
        // The menu is dropped before the base class takes down the context it was shown in.
        shown_.reset();
        PageLifecycleTest::TearDown();
    }
    // Clicks Load; the user picks the entry of the file, or cancels.
    void load(const std::string& fileName) {
        ScriptedUser user({{isLoadDialog, [&](const dom::Document& d) {
                                const auto names = optionTexts(d);
                                // Looks the entry up by its text, as its position depends on the
                                // other files. A readable file stands in brackets after its name;
                                // one that cannot be opened begins with the file name.
                                for (std::size_t i = 0; i < names.size(); ++i) {
                                    if (names[i].find("(" + fileName + ")") != std::string::npos ||
                                        names[i].rfind(fileName + " - cannot be opened", 0) == 0) {
                                        post(d, "cmdOK", "click", 0, {{"cmbAssociation", std::to_string(i)}});
                                        return;
                                    }
                                }
                                // A name that matches no entry, such as "none", cancels the
                                // dialog.
                                post(d, "cmbCancel");
                            }}});
        // The event is handled within this call, so the dialog has come and gone when it returns.
        uiSession().receive(eventFor(*shown_->doc, "load"));
        EXPECT_TRUE(user.finished());
    }

    std::shared_ptr<ui::frmMain> window_;
    std::optional<test::ShownTitleMenu> shown_;
};

// Loads three times on the same menu: cancelled, with a file that cannot be opened and with a good
// one. The page asked for and the open database tell the outcomes apart.
TEST_F(TitleMenuLoadTest, TheChosenAssociationIsOpenedAndTheHomePageAskedFor) {
    load("none");
    EXPECT_EQ(window_->currentPageIndex(), 0) << "cancelled: nothing more";
    EXPECT_FALSE(core::session().assocDb);
    EXPECT_FALSE(core::uiState().uiBusy);

    // A file of a newer program is listed but does not open: the title page again.
    const fs::path newer = fs::path(file_).parent_path() / "newer.kva";
    fs::copy_file(file_, newer);
    {
        auto db = dao::openDatabase(newer.string());
        db->Execute("UPDATE Version SET VersionNumber = 999");
        db->Close();
    }
    // The count before the click, so that exactly one new message can be expected after it.
    const auto before = prompts().size();
    load("newer.kva");
    EXPECT_EQ(window_->currentPageIndex(), kPageTitleMenu);
    // Why, once the click's message returns.
    const auto why = said();
    ASSERT_EQ(why.size(), before + 1);
    EXPECT_NE(why.back().find("newer version"), std::string::npos) << why.back();

    // The open is the user's: a rollover left unfinished is recovered.
    {
        // Leaves the association in a state that needs recovery; the message about it at the end
        // shows that the recovery took place.
        auto db = dao::openDatabase(file_);
        db->Execute("UPDATE World SET State = ?", {core::assnState::kRolloverWritten});
        db->Close();
    }
    load("Test League.kva");
    EXPECT_EQ(window_->currentPageIndex(), kPageMainMenu);
    ASSERT_TRUE(core::session().assocDb);
    EXPECT_EQ(core::session().currentAssociationFile, file_);
    ASSERT_FALSE(said().empty());
    EXPECT_NE(said().back().find("closed down improperly"), std::string::npos) << said().back();
}

TEST_F(TitleMenuLoadTest, QuickLoadIsTheUsersOpenOfTheLastAssociation) {
    {
        auto db = dao::openDatabase(file_);
        db->Execute("UPDATE World SET State = ?", {core::assnState::kRolloverWritten});
        db->Close();
    }
    // Quick Load takes its file from this setting.
    core::setXMLValue("//LAST_ASSOCIATION", file_, core::settings().userSettings);
    // The menu is built anew, so the page is made with the setting just written.
    shown_.reset();
    shown_.emplace();
    uiSession().receive(eventFor(*shown_->doc, "quick"));
    EXPECT_EQ(window_->currentPageIndex(), kPageMainMenu);
    ASSERT_TRUE(core::session().assocDb);
    ASSERT_FALSE(said().empty());
    EXPECT_NE(said().back().find("closed down improperly"), std::string::npos)
        << "a rollover left unfinished is recovered only in the user's open";
}

// A home folder copied elsewhere: Quick Load there opens the copy's own
// association and leaves the original home's alone, also when older
// settings name the original by its full path.
TEST_F(TitleMenuLoadTest, AHomeCopiedElsewhereQuickLoadsItsOwnAssociation) {
    load("Test League.kva");
    ASSERT_TRUE(core::session().assocDb);
    // Closed before the copy is made, so the files are not in use while they are copied.
    core::closeAssociation();
    const fs::path original = core::process().homeFolder;
    // The copy lies beside the original home and not within it, so this test removes it itself,
    // here in case an earlier run left one and again at its end.
    const fs::path copy = original.string() + "-copy";
    fs::remove_all(copy);
    fs::copy(original, copy, fs::copy_options::recursive);
    const fs::path copied = copy / "kva" / "Test League.kva";
    {
        auto db = dao::openDatabase(copied.string());
        // A different name makes it visible which of the two files the menu read.
        db->Execute("UPDATE World SET WorldName = 'Copied League'");
        db->Close();
    }
    // The time of the last write serves as proof: it must be the same after each Quick Load.
    const auto untouched = fs::last_write_time(file_);
    // Just the home folder changes; the settings in memory stay the same.
    core::process().homeFolder = copy.string();

    shown_.reset();
    shown_.emplace();
    // The greeting names the association before anything is opened, so the right file must be
    // found while the page is built.
    const std::string welcome = shown_->doc->getElementById("Welcome")->innerHTML();
    EXPECT_NE(welcome.find("Your Quick Load Association is <B>Copied League</B>"), std::string::npos) << welcome;
    uiSession().receive(eventFor(*shown_->doc, "quick"));
    ASSERT_TRUE(core::session().assocDb);
    EXPECT_EQ(core::session().currentAssociationFile, copied.string());
    // Closed before the times are compared, so a write made on closing would show as well.
    core::closeAssociation();
    EXPECT_EQ(fs::last_write_time(file_), untouched) << "the original home's association was written";

    // An older setting's full path into the original home is not followed.
    core::setXMLValue("//LAST_ASSOCIATION", file_, core::settings().userSettings);
    shown_.reset();
    shown_.emplace();
    uiSession().receive(eventFor(*shown_->doc, "quick"));
    // Nothing may be opened, neither the original nor the copy.
    EXPECT_FALSE(core::session().assocDb);
    ASSERT_FALSE(said().empty());
    EXPECT_EQ(said().back(), "No Quick-Load Association exists.");
    EXPECT_EQ(fs::last_write_time(file_), untouched);
    fs::remove_all(copy);
}

}  // namespace
}  // namespace corvane::ui
