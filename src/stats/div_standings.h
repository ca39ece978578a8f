// The standings of one division as an ordered, keyed collection of team
// lines: the current season from the teams' running totals, a past season
// from the archived season results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::records {
class CTeamRecordInfo;
}

namespace corvane::stats {

class CDivStandings {
public:
    using RecordPtr = std::shared_ptr<corvane::records::CTeamRecordInfo>;

    // yearNumber 0: the current season. A stop team of the division ends the
    // list right after its own record; any other id loads the whole division.
    void load(std::int32_t leagueID, std::int32_t divisionID, std::int32_t stopTeamID, std::int32_t yearNumber);

    // A 1-based position in standings order; raises an error outside 1..Count.
    const RecordPtr& Item(std::int32_t position) const;
    // A team id in decimal; raises an error for a key not in the collection.
    const RecordPtr& Item(const std::string& key) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }

    // What a for-each over the standings walks, in standings order.
    std::vector<RecordPtr>::const_iterator begin() const { return records_.begin(); }
    std::vector<RecordPtr>::const_iterator end() const { return records_.end(); }

private:
    std::vector<RecordPtr> records_;
};

}  // namespace corvane::stats
