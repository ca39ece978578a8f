// The news network: its three tables, the schedule of its issues, the three
// kinds of issue and the rule every story follows when it writes its row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/speech_news.h"
#include "core/table_keepers.h"
#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::news {

// The kinds stored in KVSN.SpecialCode and KVSNNotables.SpecialCode.
enum class KVSNSpecials : std::int32_t {
    kvsnSpecial_FirstIssue = 1,
    kvsnSpecial_PostSeason = 3,
    kvsnSpecial_SpecialEventsHappened = 4,
    kvsnSpecial_WalkOff = 5,
};
inline constexpr std::int32_t kRegularIssue = 0;
inline constexpr std::int32_t code(KVSNSpecials s) { return static_cast<std::int32_t>(s); }

class CKVSNGenerator;

// One story's row of the issue being built: started by the constructor with
// the issue's id and the headline, written by save; a row never saved is
// cancelled when the object goes, so the issue gets no row for a story with
// nothing to report.
// The extensions that write stories of their own (add-ins): their positions
// in the list of extensions, and the story of one. Empty: none.
struct NewsAddInStories {
    std::function<std::vector<std::int32_t>()> positions;
    // Header, short text and body; false when it gave none.
    std::function<bool(std::int32_t position, std::string& header, std::string& lead, std::string& body)> story;
};
NewsAddInStories& newsAddInStories();

class StoryRow {
public:
    StoryRow(CKVSNGenerator& generator, const std::string& header);
    ~StoryRow();
    StoryRow(const StoryRow&) = delete;
    StoryRow& operator=(const StoryRow&) = delete;

    void setHeader(const std::string& header);
    // MiscData1 to MiscData3: a story's own tags against repeating a subject.
    void setMisc(int which, std::int32_t value);
    void save(const std::string& detail);
    void cancel();

private:
    dao::Recordset* rs_ = nullptr;
    bool pending_ = false;
};

// The longest home runs of the plays read so far, longest first (equal
// distances: the earlier play first), and the newest play read. The plays'
// ids only grow, so the next issue reads just the plays stored since.
struct LongestHomersSeen {
    struct Homer {
        std::int32_t distance = 0;
        std::int64_t playID = 0;
    };
    std::vector<Homer> longest;
    std::int64_t lastPlayID = 0;
};

// A story of the catalogue or of an issue builder, called by its name.
using StoryMethod = std::function<void(CKVSNGenerator& generator, const corvane::Variant& argument)>;

class CKVSNGenerator : public core::IKVSNGenerator, public core::IKeepsTablesOpen {
public:
    static constexpr const char* kUniqueID = "CKVSNGenerator";
    static constexpr std::int32_t kBuiltInStories = 19;

    CKVSNGenerator();
    ~CKVSNGenerator() override;

    // IKeepsTablesOpen
    void openTables() override;
    void closeTables() override;
    corvane::Variant UniqueID() const override { return corvane::Variant(kUniqueID); }

    // IKVSNGenerator
    core::Date publishIssue(core::Date& issueDate) override;
    bool IssueBuilt() const override;
    core::Date latestIssueDate() override;
    bool SpecialReport() const override;
    void setSpecialReport(bool on) override;
    std::string SpecialReportTitle() const override;
    void setSpecialReportTitle(const std::string& title) override;
    void postExpansionTeams(std::int32_t teamID) override;

    bool isIssueDue(core::Date& date);
    bool endOfSeasonIssueDue();
    bool preSeasonIssueExists();
    void addIssueRow(std::int32_t specialCode);
    // The on-demand page's own instance writes its stories to a scratch table.
    void setStoriesRecordset(std::shared_ptr<dao::Recordset> stories);
    bool monthlySpecialDue() const { return monthlySpecialDue_; }
    std::int32_t currentIssueID() const { return currentIssueID_; }
    const core::Date& issueDate() const { return issueDate_; }

    // The recordsets stories and news bites append to (error 3420 when the
    // tables are not open).
    dao::Recordset& storiesRecordset();
    dao::Recordset& notablesRecordset();

    // The catalogue: name, argument, name, argument... (Empty: no argument).
    void buildStoryCatalogue();
    std::int32_t numPossibleStories() const { return numPossibleStories_; }
    std::string storyName(std::int32_t) const { return {}; }
    std::string storyDesc(std::int32_t) const { return {}; }
    std::vector<corvane::Variant>& storyCatalogue() { return storyCatalogue_; }
    void shuffleStoryCatalogue(std::vector<corvane::Variant>& catalogue);

    // Calls the story of that name (case ignored); false when no story of
    // that name is registered.
    bool callStory(const std::string& name, const corvane::Variant& argument = {});
    // Makes a story callable by name, for every instance.
    static void registerStory(const std::string& name, StoryMethod method);

    void copyNotablesToIssue(bool all);
    void writeAddInStory(std::int32_t position);

    void writePreSeasonIssue();
    void writeRegularIssue();
    void writeEndOfSeasonIssue();

    // Story HTML pieces.
    static std::string newsBiteDiv(const std::string& html);
    static std::string pictureBackgroundDiv(const std::string& url, const std::string& position);
    // holdsTable: the division holds the story's table, so the height is
    // its least and no row or figure of the table is cut off.
    static std::string fixedHeightPictureDiv(const std::string& url, const std::string& position,
                                             const std::string& height, bool holdsTable = false);
    static std::string storyTableStart(const std::string& url, const std::string& position, const std::string& width);
    // The URL of a picture of the program's html/images folder.
    static std::string pictureURL(const std::string& fileName);

    // The stories of this half of the network.
    void doPreSeasonHittersToWatch();
    void doWhosHotColdBatting(bool cold);
    void doWhosHotColdPitching(bool cold);
    void doInjuries();
    void doMinorLeaguePhenomsPitcher();
    void doMinorLeaguePhenomsHitter();
    void doPlayerHighLights();
    void writePreSeasonPowerRankings();

    // Kept while the association is open.
    LongestHomersSeen& longestHomersSeen() { return longestHomers_; }

    // Helpers the stories share.
    core::Date twoWeeksAgo();
    std::string associationDisplayName();
    std::string gameResultLink(std::int32_t gameID, std::int32_t teamID, std::int32_t opponentID);
    std::string pickHitVerb();
    std::string pickHomerNoun();

private:
    void buildIssueOfItsKind();

    std::shared_ptr<dao::Recordset> issuesRs_;
    std::shared_ptr<dao::Recordset> storiesRs_;
    std::shared_ptr<dao::Recordset> notablesRs_;
    LongestHomersSeen longestHomers_;
    core::Date issueDate_{};
    bool issueBuilt_ = false;
    std::int32_t currentIssueID_ = 0;
    bool specialReport_ = false;
    std::string specialReportTitle_;
    bool monthlySpecialDue_ = false;
    std::vector<corvane::Variant> storyCatalogue_;
    std::int32_t numPossibleStories_ = 0;
};

// The program's generator (the table keeper registered at start-up); empty
// before start-up or when the news network is not installed.
std::shared_ptr<CKVSNGenerator> newsGenerator();

// Registers the generator with start-up and the lifecycle, and the stories
// of both halves of the network by name.
void installNewsHooks();

}  // namespace corvane::news
