// Page 15, the almanac: the association's history on one page, a section at
// a time: career and single-season records, team records, the Hall of Fame,
// the annual awards, past champions, the post-season list and the final
// standings of each completed season.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/menu_page.h"

namespace corvane::ui {

class CPageHost;

inline constexpr int kPageAlmanac = 15;

// The career-record qualifier: minimum plate appearances and innings.
struct CareerQualifier {
    std::int32_t plateAppearances = 1;
    std::int32_t innings = 0;
};
CareerQualifier careerQualifier(std::int32_t seasonsCompleted, std::int32_t gamesPlayed, std::int32_t gamesPerSeason);

class CAlmanacHTMLHandler : public CMenuPageHandler {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;

    std::string ActiveOption() override { return "Almanac"; }
    int NumCustomItems() override;
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;

    void buildPage();
    // teamID 0: every club, on the major-league career totals.
    std::string buildCareerRecords(std::int32_t teamID);
    std::string buildSingleSeasonRecords(std::int32_t teamID);
    void showSingleSeasonRecords();
    void buildAwardsList();
    void showStandingsForYear(std::int32_t year);
    // The news issues published in the year, each scaled down with a link
    // that opens it.
    void showKVSNYear(std::int32_t year);

protected:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;

private:
    struct Item {
        std::string id, caption;
    };
    const std::vector<Item>& items();
    void showSections(std::initializer_list<const char*> shown);
    void setTitle(const std::string& text);
    void buildTeamRecords();
    void buildHallOfFame();
    void buildAwardSelect();
    void buildChampions();
    void buildPostSeasonList();
    void buildYearSelect();
    std::string leaderTable(const std::string& title, const std::string& sql, int format, std::int32_t minPA);

    std::vector<Item> items_;
    bool pageLoading_ = false;
    // The year selects feed the news year while it is the section shown.
    bool kvsnView_ = false;
    bool singleSeasonShown_ = false;
    bool awardsShown_ = false;
    std::int32_t seasonsCompleted_ = 0;
    std::int32_t gamesPerSeason_ = 0;
    std::int32_t gamesPlayed_ = 0;
    std::int32_t leaderTables_ = 0;
};

void registerAlmanacPage(CPageHost& host);

}  // namespace corvane::ui
