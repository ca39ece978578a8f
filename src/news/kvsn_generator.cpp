/*
 * Decides whether a news issue is owed on a given date and, if so, writes its row and stories to
 * the association database. Control starts in publishIssue, which tests the date, opens one
 * transaction and hands over to the writer for the pre-season, end-of-season or regular issue. A
 * writer adds the issue's row first, because that sets the id StoryRow puts on the stories that
 * follow. Many stories are called by name through a registry filled beforehand, and a regular
 * issue draws some of them from a shuffled catalogue. The process-wide news switch turns most
 * entry points into no-ops.
 */
#include "news/kvsn_generator.h"

#include "core/app_context.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "season/league_calendar.h"
#include "season_end/playoff_helper.h"

namespace corvane::news {

using corvane::Variant;
using core::Date;

namespace {

constexpr const char* kBusyRegular = "Building new KVSN Issue.  Please wait...";
constexpr const char* kBusySpecial = "Building SPECIAL REPORT KVSN Issue.  Please wait...";
// A gap longer than this since the newest issue makes one due whatever the cycle.
constexpr std::int32_t kMaxDaysWithoutIssue = 14;
// The monthly standings special waits until the season is under way.
constexpr std::int32_t kMonthlySpecialAfterGames = 10;
// The lowest limit on a catalogue index, not a count of stories. Names stand at even indexes, so a
// limit of 5 lets through 0, 2 and 4, which is three stories.
constexpr std::int32_t kMinDrawnStories = 5;
// The chance in 100 that the current leaders follow a drawn story.
constexpr std::int32_t kLeadersChance = 33;

// Read afresh at each call, so a change of the switch takes effect at the next method entered.
bool skipped() { return core::process().skipNewsPublication; }

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The stories registered by the program's start, by lower-case name.
std::map<std::string, StoryMethod>& storyRegistry() {
    // The registry is looked up by this type, which is local to the function, so other code can
    // reach the map only through storyRegistry.
    struct Registry {
        std::map<std::string, StoryMethod> stories;
    };
    return core::perContext<Registry>().stories;
}

// Keeps the first ten characters, so "2031-04-05 00:00:00" is read as 2031-04-05. Null, empty or
// unparsable values give a default Date rather than an error.
Date dateOf(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return Date{};
    const std::string text = v.toText();
    const auto d = Date::fromIso(text.substr(0, 10));
    return d ? *d : Date{};
}

// Dates go into rows and query parameters as ISO text, the form dateOf reads back.
Variant isoOf(const Date& d) { return Variant(d.toIso()); }

// Turns a recordset that was not opened, or was closed since, into a database error instead of a
// null dereference.
dao::Recordset& require(const std::shared_ptr<dao::Recordset>& rs) {
    if (!rs || !rs->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "The news tables are not open.");
    return *rs;
}

// The 19 built-in pairs of the catalogue, in their order before the shuffle.
const std::vector<std::pair<const char*, Variant>>& builtInStories() {
    // The same name may stand twice with different arguments, and each pair can be drawn on its
    // own. The list is built once and shared, so buildStoryCatalogue copies from it and the
    // shuffle works on the copy.
    static const std::vector<std::pair<const char*, Variant>> pairs = {
        {"doWhosHotColdBatting", Variant()},     {"doWhosHotColdBatting", Variant(true)},
        {"doMinorLeaguePhenomsPitcher", Variant()}, {"doMinorLeaguePhenomsHitter", Variant()},
        {"doWhosHotColdPitching", Variant()},    {"doWhosHotColdPitching", Variant(true)},
        {"CoolNames", Variant()},                {"LongestHR", Variant()},
        {"PastHeroes", Variant()},               {"doLylesRC27", Variant()},
        {"doLylesISOPower", Variant()},          {"doLylesQS", Variant()},
        {"doLylesPowerSpeedNumber", Variant()},  {"doLylesWHIP", Variant()},
        {"pitchingStatLeaders", Variant(true)},  {"battingStatLeaders", Variant(true)},
        {"doLylesLinearWeights", Variant()},     {"expectedWP", Variant()},
        {"colleges", Variant()},
    };
    return pairs;
}

}  // namespace

// ------------------------------------------------------------- story rows

StoryRow::StoryRow(CKVSNGenerator& generator, const std::string& header) {
    // Borrowed from the generator, not owned: the stories table must stay open while this row is
    // pending. The recordset is shared, so one StoryRow has to be saved or cancelled before the
    // next is made.
    rs_ = &generator.storiesRecordset();
    rs_->AddNew();
    pending_ = true;
    rs_->set("KVSNID", Variant(generator.currentIssueID()));
    setHeader(header);
}

// A row left unsaved, for instance because a story threw halfway, is dropped here and does not
// block the next AddNew.
StoryRow::~StoryRow() { cancel(); }

void StoryRow::setHeader(const std::string& header) {
    // The column holds 255 characters.
    rs_->set("HeaderText", Variant(header.substr(0, 255)));
}

// The number picks the column, so 2 writes MiscData2. It must be called before save, while the row
// is still being added.
void StoryRow::setMisc(int which, std::int32_t value) {
    CORVANE_ASSERT(which >= 1 && which <= 3 && pending_, "MiscData" + std::to_string(which) + " of a story not being added");
    rs_->set("MiscData" + std::to_string(which), Variant(value));
}

void StoryRow::save(const std::string& detail) {
    CORVANE_ASSERT(pending_, "a story saved twice");
    rs_->set("StoryDetail", Variant(detail));
    rs_->Update();
    // Cleared only after Update succeeds. If Update throws, the row still counts as pending and
    // the destructor cancels it.
    pending_ = false;
}

void StoryRow::cancel() {
    if (!pending_) return;
    // Cleared before the attempt, so a second call does nothing. Together with the catch below
    // this lets the destructor call cancel without an exception escaping.
    pending_ = false;
    try {
        rs_->CancelUpdate();
    } catch (...) {
        // The row was never written; nothing is left to undo.
    }
}

// ------------------------------------------------------------- generator

CKVSNGenerator::CKVSNGenerator() = default;
CKVSNGenerator::~CKVSNGenerator() = default;

void CKVSNGenerator::openTables() {
    // Reset before the switch is tested, so figures kept from an earlier association are dropped
    // even with the news off.
    longestHomers_ = {};
    if (skipped()) return;
    issuesRs_ = core::openAssocRecordset("KVSN", dao::dbOpenTable, 0);
    storiesRs_ = core::openAssocRecordset("KVSNStories", dao::dbOpenTable, 0);
    notablesRs_ = core::openAssocRecordset("KVSNNotables", dao::dbOpenTable, 0);
}

void CKVSNGenerator::closeTables() {
    longestHomers_ = {};
    if (skipped()) return;
    for (auto* rs : {&issuesRs_, &storiesRs_, &notablesRs_}) {
        if (*rs && (*rs)->isOpen()) (*rs)->Close();
        // Dropping the pointer as well makes require throw on later use, and publishIssue open the
        // tables again.
        rs->reset();
    }
}

dao::Recordset& CKVSNGenerator::storiesRecordset() { return require(storiesRs_); }
dao::Recordset& CKVSNGenerator::notablesRecordset() { return require(notablesRs_); }

// Tells whether the last publishIssue went on to write an issue. The date publishIssue returns
// cannot tell this, since it also returns one when nothing was written.
bool CKVSNGenerator::IssueBuilt() const { return !skipped() && issueBuilt_; }
bool CKVSNGenerator::SpecialReport() const { return !skipped() && specialReport_; }
// A request made while the news is off is dropped, not kept for later.
void CKVSNGenerator::setSpecialReport(bool on) {
    if (!skipped()) specialReport_ = on;
}
std::string CKVSNGenerator::SpecialReportTitle() const { return skipped() ? std::string() : specialReportTitle_; }
void CKVSNGenerator::setSpecialReportTitle(const std::string& title) {
    if (!skipped()) specialReportTitle_ = title;
}

// Goes by the highest publish date, not by the row added last. With no issues it returns a default
// Date.
Date CKVSNGenerator::latestIssueDate() {
    if (skipped()) return Date{};
    auto rs = core::openAssocRecordset("SELECT TOP 1 PublishDate FROM KVSN ORDER BY PublishDate DESC",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    const Date latest = rs->IsEOF() ? Date{} : dateOf(rs->getValue(0));
    rs->Close();
    return latest;
}

// Looks at the calendar year of the current league date. The upper bound is exclusive: for 2031
// the range runs from 2031-01-01 up to, but not including, 2032-01-01.
bool CKVSNGenerator::preSeasonIssueExists() {
    const int year = season::getCurrentDate(true).year;
    auto rs = core::openAssocRecordset(
        "SELECT KVSNID FROM KVSN WHERE SpecialCode = 1 AND PublishDate >= ? AND PublishDate < ?", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {isoOf(Date{year, 1, 1}), isoOf(Date{year + 1, 1, 1})});
    const bool exists = !rs->IsEOF();
    rs->Close();
    return exists;
}

// Both conditions must hold: the flag in the world info is set and the playoff helper reports the
// playoffs complete. The helper is not built while the flag is off.
bool CKVSNGenerator::endOfSeasonIssueDue() {
    if (!core::worldInfo().getBool(core::winAnnouncedChamps)) return false;
    return season::CPlayoffHelper().playoffsComplete();
}

// Applies its rules in order, and a later one can overturn an earlier: the cycle, then the long
// gap, then the postseason ban. Apart from a special report, it also settles monthlySpecialDue_
// for writeRegularIssue. It throws if the schedule holds no games.
bool CKVSNGenerator::isIssueDue(Date& date) {
    // A special report is always due.
    if (specialReport_) return true;
    // The cycle counts from the season's first game.
    auto first = core::openAssocRecordset("SELECT TOP 1 GameMonth, GameDay FROM Games ORDER BY GamesID",
                                                dao::dbOpenSnapshot, dao::dbForwardOnly);
    if (first->IsEOF()) {
        first->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    }
    const Date start = core::makeLeagueDate(core::worldInfo().getLong(core::winCurrentYear),
                                                  first->getValue(0).toLongOrZero(), first->getValue(1).toLongOrZero());
    first->Close();
    const std::int32_t d = core::toDaySerial(date) - core::toDaySerial(start);
    // A cycle below one day would divide by nothing: every day is then due.
    const std::int32_t freq = std::max<std::int32_t>(1, core::settings().userOptions.KVSNFreqDays);
    // With a cycle of 7, day 14 after the first game is due (remainder 0) and day 15 is not
    // (remainder 1). The first game's own day, at 0, is due for any cycle.
    bool due = d % freq == 0;
    const Date today = season::getCurrentDate(true);
    // Newest here means the highest id, that is the row added last, unlike latestIssueDate, which
    // sorts by date. The result is empty when there is no issue yet, and then neither the gap rule
    // nor the monthly standings apply.
    auto newest = [] {
        auto rs = core::openAssocRecordset("SELECT TOP 1 PublishDate FROM KVSN ORDER BY KVSNID DESC",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly);
        std::optional<Date> d;
        if (!rs->IsEOF()) d = dateOf(rs->getValue(0));
        rs->Close();
        return d;
    };
    // Too many days since the last issue make one due anyway.
    if (!due) {
        // The distance is taken without sign. A gap of exactly 14 days is not enough; 15 is.
        if (const auto last = newest();
            last && std::abs(core::toDaySerial(*last) - core::toDaySerial(today)) > kMaxDaysWithoutIssue)
            due = true;
    }
    // No regular issue in the postseason.
    if (core::isPostseason()) due = false;
    // The first issue of a new month, once the season is under way, brings the monthly standings.
    monthlySpecialDue_ = false;
    if (due) {
        if (const auto last = newest()) {
            // With the last issue on April 25 and today May 2, 5 > 4 holds, and the standings
            // follow if team 1 has played at least 11 games.
            monthlySpecialDue_ =
                today.month > last->month && records::getTeamGamesPlayed(1) > kMonthlySpecialAfterGames;
        }
    }
    return due;
}

// Returns the newest issue's date when nothing is owed, and otherwise the date asked for, even if
// that date already had its issue. Callers who need to know whether something was written must ask
// IssueBuilt.
Date CKVSNGenerator::publishIssue(Date& issueDate) {
    // With the news switched off nothing is published.
    if (skipped()) {
        issueBuilt_ = false;
        return Date{};
    }
    // The switch may have been turned off since the association opened.
    if (!issuesRs_ || !issuesRs_->isOpen()) openTables();
    // Without a due issue, an end-of-season issue or a special report, the newest issue stands.
    issueDate_ = issueDate;
    // Called before the busy text goes up, so an error from an empty schedule leaves no message on
    // the screen.
    const bool due = isIssueDue(issueDate);
    const bool endOfSeason = endOfSeasonIssueDue();
    if (!due && !endOfSeason && !specialReport_) {
        issueBuilt_ = false;
        return latestIssueDate();
    }
    core::showBusyText(specialReport_ ? kBusySpecial : kBusyRegular);
    try {
        // A date that has its issue gets no second one (a restart after a
        // kill asks again), unless a special report is pending.
        auto same = core::openAssocRecordset("SELECT KVSNID FROM KVSN WHERE PublishDate = ?", dao::dbOpenSnapshot,
                                                   dao::dbForwardOnly, {isoOf(issueDate)});
        issueBuilt_ = same->IsEOF() || specialReport_;
        same->Close();
        // The issue is one write: a kill leaves all of it or none.
        if (issueBuilt_) {
            dao::Transaction write(core::assocDatabase());
            // Cleared once the busy text and the same-date test have used it, so that one request
            // does not force further issues on later calls.
            specialReport_ = false;
            buildIssueOfItsKind();
            write.commit();
        }
    } catch (...) {
        // Taken down on failure too, or the message would stay up while the error travels to the
        // caller.
        core::hideBusyText();
        throw;
    }
    core::hideBusyText();
    return issueDate;
}

void CKVSNGenerator::buildIssueOfItsKind() {
    // All of an issue or none of it: its rows are written in the caller's transaction.
    CORVANE_ASSERT(core::assocDatabase().transactionDepth() > 0, "an issue written outside a transaction");
    // The order of the tests sets the priority. While the year has no pre-season issue, that one
    // is written first, even if a regular issue or a special report was what made the call go
    // ahead.
    if (!preSeasonIssueExists()) {
        writePreSeasonIssue();
    } else if (endOfSeasonIssueDue()) {
        writeEndOfSeasonIssue();
        // The champion's issue is shown at once, once the write has ended.
        if (!core::simulation().unattendedAutoPlay) {
            core::afterWrite([] {
                if (const auto& show = core::lifecycleHooks().showNewsPage) show();
            });
        }
    } else {
        writeRegularIssue();
    }
}

void CKVSNGenerator::addIssueRow(std::int32_t specialCode) {
    if (skipped()) return;
    auto& rs = require(issuesRs_);
    rs.AddNew();
    if (specialCode != kRegularIssue) rs.set("SpecialCode", Variant(specialCode));
    rs.set("PublishDate", isoOf(issueDate_));
    rs.Update();
    // After Update the new row is not the current one. Moving to the row last modified makes the
    // KVSNID read next the id of this issue, not of some other row.
    rs.setBookmark(rs.LastModified());
    currentIssueID_ = rs.get("KVSNID").toLongOrZero();
    CORVANE_ASSERT(currentIssueID_ > 0, "the issue's row was given id " + std::to_string(currentIssueID_));
}

// Swaps in another stories table, which StoryRow then writes to, and refills the catalogue in its
// unshuffled order. The issues and notables tables stay as they were.
void CKVSNGenerator::setStoriesRecordset(std::shared_ptr<dao::Recordset> stories) {
    storiesRs_ = std::move(stories);
    buildStoryCatalogue();
}

// ------------------------------------------------------------- catalogue

void CKVSNGenerator::registerStory(const std::string& name, StoryMethod method) {
    storyRegistry()[lower(name)] = std::move(method);
}

// An unknown name is not an error: it returns false. The issue writers ignore that result, so an
// issue simply lacks a story nobody registered. An exception thrown by a story does pass through
// and stops the issue.
bool CKVSNGenerator::callStory(const std::string& name, const Variant& argument) {
    const auto& stories = storyRegistry();
    const auto it = stories.find(lower(name));
    if (it == stories.end()) return false;
    it->second(*this, argument);
    return true;
}

// Holds the two callbacks through which extensions take part: positions lists them and story
// writes one. Either may be unset, and its callers test for that.
NewsAddInStories& newsAddInStories() {
    return corvane::core::perContext<NewsAddInStories>();
}

// Lays the stories out flat, with the name at each even index and its argument right after it. The
// 19 built-in pairs and two extensions make 21 stories in 42 entries.
void CKVSNGenerator::buildStoryCatalogue() {
    storyCatalogue_.clear();
    for (const auto& [name, argument] : builtInStories()) {
        storyCatalogue_.push_back(Variant(std::string(name)));
        storyCatalogue_.push_back(argument);
    }
    numPossibleStories_ = static_cast<std::int32_t>(builtInStories().size());
    // Then a pair for each extension that writes stories.
    if (const auto& positions = newsAddInStories().positions) {
        for (const std::int32_t n : positions()) {
            // The '%' tells writeRegularIssue that this is an extension's story, and the number
            // starts at the third character: position 7 becomes "%_7".
            storyCatalogue_.push_back(Variant("%_" + std::to_string(n)));
            storyCatalogue_.push_back(Variant());
            ++numPossibleStories_;
        }
    }
    CORVANE_ASSERT(storyCatalogue_.size() == 2 * static_cast<std::size_t>(numPossibleStories_),
                   std::to_string(storyCatalogue_.size()) + " entries for " + std::to_string(numPossibleStories_) + " stories");
}

void CKVSNGenerator::shuffleStoryCatalogue(std::vector<Variant>& catalogue) {
    // Name and argument pairs: an odd entry would pair every later name with the wrong argument.
    CORVANE_ASSERT(catalogue.size() % 2 == 0, "a story catalogue of " + std::to_string(catalogue.size()) + " entries");
    const auto highest = static_cast<std::int32_t>(catalogue.size()) - 1;
    auto& random = core::randomSource();
    // Steps through the names only. With 38 entries the last name is at index 36, which is also
    // the upper bound of the draw. An empty catalogue gives highest = -1 and the loop does not
    // run.
    for (std::int32_t i = 0; i <= highest - 1; i += 2) {
        std::int32_t j = 0;
        do {
            // Odd draws are repeated because they would land on an argument. A draw equal to i
            // swaps the pair with itself, which is harmless.
            j = random.randomInt(0, highest - 1);
        } while (j % 2 != 0);
        std::swap(catalogue[i], catalogue[j]);
        std::swap(catalogue[i + 1], catalogue[j + 1]);
    }
}

// Moves the waiting notables into the current issue as stories, in the order of their ids, then
// deletes them. Without "all", rows with code 5 are neither copied nor deleted and wait for a
// later call; a null code counts as 0.
void CKVSNGenerator::copyNotablesToIssue(bool all) {
    if (skipped()) return;
    const std::string where = all ? std::string() : std::string(" WHERE Nz(SpecialCode, 0) <> 5");
    auto bites = core::openAssocRecordset("SELECT HeaderText, StoryDetail, SpecialCode FROM KVSNNotables" +
                                                    where + " ORDER BY NotableID",
                                                dao::dbOpenSnapshot, dao::dbForwardOnly);
    bool notable = false;
    for (; !bites->IsEOF(); bites->MoveNext()) {
        const Variant header = bites->getValue(0);
        const Variant detail = bites->getValue(1);
        const std::int32_t kind = bites->getValue(2).toLongOrZero();
        StoryRow row(*this, header.isNull() ? std::string() : header.toText());
        row.save(detail.isNull() ? std::string() : detail.toText());
        // Any coded notable other than a walk-off marks the whole issue; one is enough.
        notable = notable || (kind != 0 && kind != code(KVSNSpecials::kvsnSpecial_WalkOff));
    }
    bites->Close();
    auto& db = core::assocDatabase();
    if (notable) {
        // The test on 0 keeps an issue that already has another code, such as the pre-season one,
        // from being relabelled.
        db.Execute("UPDATE KVSN SET SpecialCode = 4 WHERE KVSNID = ? AND SpecialCode = 0", {Variant(currentIssueID_)});
    }
    // Uses the same condition as the SELECT, so that exactly the kinds of rows copied above are
    // removed. Change the two together.
    db.Execute("DELETE FROM KVSNNotables" + where);
}

void CKVSNGenerator::writeAddInStory(std::int32_t position) {
    const auto& story = newsAddInStories().story;
    std::string header, lead, body;
    // The extension answers before a StoryRow is made, so one that has nothing to say leaves no
    // half-added row behind.
    if (!story || !story(position, header, lead, body)) return;
    StoryRow row(*this, header);
    row.save(newsBiteDiv(lead) + "<BR>" + body);
}

// ------------------------------------------------------------- issues

void CKVSNGenerator::writePreSeasonIssue() {
    if (skipped()) return;
    addIssueRow(code(KVSNSpecials::kvsnSpecial_FirstIssue));
    // Notables with code 5 stay in their table here and go out with a later regular issue.
    copyNotablesToIssue(false);
    writePreSeasonPowerRankings();
    doPreSeasonHittersToWatch();
    callStory("writePayrollReport");
    callStory("writeOffSeasonSignings");
}

void CKVSNGenerator::writeRegularIssue() {
    if (skipped()) return;
    // The issue's row, the notable events and, when due, the monthly standings.
    addIssueRow(kRegularIssue);
    copyNotablesToIssue(false);
    if (monthlySpecialDue_) callStory("writeMonthlyStandingsSpecial");
    // A shuffled catalogue of stories, of which a drawn number is written.
    buildStoryCatalogue();
    shuffleStoryCatalogue(storyCatalogue_);
    auto& random = core::randomSource();
    const auto highest = static_cast<std::int32_t>(storyCatalogue_.size()) - 1;
    // Half of the last index, with ties rounded to even in the default rounding mode: 38 entries
    // give 37 / 2 = 18.5, so 18, while 40 entries give 19.5, so 20.
    const auto m = static_cast<std::int32_t>(std::nearbyint(highest / 2.0));
    const std::int32_t n = random.randomInt(kMinDrawnStories, m);
    // Each drawn story; add-ins' stories are marked with a '%'.
    bool pitchingLeaders = false;
    bool battingLeaders = false;
    // The drawn n limits the index, and k moves by pairs, so about half as many stories are
    // written: n = 5 gives 3 and n = 18 gives 10. The second test keeps the argument at k + 1
    // inside the catalogue.
    for (std::int32_t k = 0; k <= n && k + 1 <= highest; k += 2) {
        const std::string name = storyCatalogue_[k].toText();
        const Variant& argument = storyCatalogue_[k + 1];
        if (!name.empty() && name[0] == '%') {
            // Skips the two characters "%_" and reads the position that follows.
            writeAddInStory(static_cast<std::int32_t>(std::strtol(name.c_str() + 2, nullptr, 10)));
        } else {
            callStory(name, argument);
        }
        // Drawn anew after each story until it succeeds, which scatters the leaders through the
        // issue but writes them at most once. The catalogue's own entry for the same method passes
        // true, so it is a separate story and does not set this flag.
        if (!pitchingLeaders && random.randomInt(1, 100) <= kLeadersChance) {
            callStory("pitchingStatLeaders", Variant(false));
            pitchingLeaders = true;
        }
        if (!battingLeaders && random.randomInt(1, 100) <= kLeadersChance) {
            callStory("battingStatLeaders", Variant(false));
            battingLeaders = true;
        }
    }
    // The leaders a drawn story did not give, then the streaks, transactions, highlights and injuries every issue has.
    if (!pitchingLeaders) callStory("pitchingStatLeaders", Variant(false));
    if (!battingLeaders) callStory("battingStatLeaders", Variant(false));
    callStory("writeHittingStreaks");
    callStory("doTransactions");
    // The first call removed everything but code 5, so this one takes those rows and any notables
    // added by the stories in between.
    copyNotablesToIssue(true);
    doPlayerHighLights();
    doInjuries();
}

// Relies on publishIssue having tested the news switch. Waiting notables are not copied, so they
// remain in their table.
void CKVSNGenerator::writeEndOfSeasonIssue() {
    addIssueRow(code(KVSNSpecials::kvsnSpecial_PostSeason));
    callStory("doWorldChamps");
    const std::int32_t leagues = core::worldInfo().getLong(core::winNumLeagues);
    // Leagues count from 1, and the number is passed as the story's argument. All the awards of
    // one league come before those of the next.
    for (std::int32_t league = 1; league <= leagues; ++league) {
        for (const char* award : {"doCYYoung", "doMVP", "doRoyB", "doRoyP", "doGold", "doCorvaneSluggers", "doLeaders"})
            callStory(award, Variant(league));
    }
    callStory("doNotableFA");
}

// ------------------------------------------------------------- HTML pieces

std::string CKVSNGenerator::newsBiteDiv(const std::string& html) {
    return "<DIV class=newsbite style='font-size:8pt;color:black'>" + html + "</DIV>";
}

// Leaves the DIV open; the caller adds the content and the closing tag.
std::string CKVSNGenerator::pictureBackgroundDiv(const std::string& url, const std::string& position) {
    return "<DIV style='background-image:url(" + url + ");background-position:" + position +
           ";background-repeat:no-repeat;overflow:auto'>";
}

// Returns nothing for an empty url, so the caller must close a DIV only when a picture was given.
// With a table inside, min-height lets the box grow; otherwise the fixed height cuts off what
// overflows.
std::string CKVSNGenerator::fixedHeightPictureDiv(const std::string& url, const std::string& position,
                                                  const std::string& height, bool holdsTable) {
    if (url.empty()) return {};
    return std::string("<DIV style='overflow:hidden;") + (holdsTable ? "min-height:" : "height:") + height +
           ";background-image:url(" + url +
           ");background-position:" + position + ";background-repeat:no-repeat;'>";
}

// Leaves the TABLE open and, when a url is given, the DIV around it too. The caller has to close
// them in that order.
std::string CKVSNGenerator::storyTableStart(const std::string& url, const std::string& position,
                                            const std::string& width) {
    std::string html = url.empty() ? std::string() : pictureBackgroundDiv(url, position);
    return html + "<TABLE width=" + width + " style='font-size:9pt;font-family:arial;color:blue'>";
}

std::string CKVSNGenerator::pictureURL(const std::string& fileName) { return "images/" + fileName; }

// ------------------------------------------------------------- helpers

Date CKVSNGenerator::twoWeeksAgo() {
    if (skipped()) return Date{};
    return core::addDays(season::getCurrentDate(true), -14);
}

// Adds only what the name lacks, ignoring case: "Northern" becomes "The Northern Association", and
// "The Big Association" stays as it is. Names under three characters skip the tests and get both
// additions.
std::string CKVSNGenerator::associationDisplayName() {
    if (skipped()) return {};
    const std::string name = core::worldInfo().WorldInfoData(core::winWorldName).toText();
    bool addThe = true;
    bool addAssociation = true;
    if (name.size() >= 3) {
        std::string upperName = name;
        for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        addThe = upperName.compare(0, 3, "THE") != 0;
        addAssociation = upperName.find(" ASSOCIATION") == std::string::npos;
    }
    return (addThe ? "The " : "") + name + (addAssociation ? " Association" : "");
}

}  // namespace corvane::news
