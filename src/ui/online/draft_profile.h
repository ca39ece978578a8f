// The owner's draft instruction profile: strategies by round ranges that
// the computer follows for his club's picks in the drafts the commissioner
// runs ("Define Custom Draft Profile" and its "Add new profile instruction").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "money/draft_strategies.h"
#include "ui/framework/html_dialog.h"

namespace corvane::online {

// The rounds a profile of that kind must cover: the amateur draft's 5 with
// finances on (10 without), the initial draft's one a roster place.
std::int32_t draftProfileRoundLimit(std::int32_t kind);
// The strategies the instruction window offers for the kind, in order.
std::vector<std::int32_t> offeredDraftStrategies(std::int32_t kind);
// A list line: "Round 3 - ..." or "Round 1 to 4 - ...".
std::string draftInstructionLine(const money::DraftInstruction& line);

class frmNewInstruction : public ui::CHtmlDialog {
public:
    void init(std::int32_t firstRound, std::int32_t lastRound, std::int32_t kind);
    // 0 after Cancel.
    std::int32_t Strategy = 0;
    std::int32_t UntilRound = 0;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3315; }
    std::int32_t InitialWidth() override { return 6930; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    std::int32_t first_ = 2, last_ = 2, kind_ = money::pdt_Initial;
};

class frmDProfile : public ui::CHtmlDialog {
public:
    void init(std::int32_t kind);

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 5115; }
    std::int32_t InitialWidth() override { return 8685; }
    bool showX() override { return true; }
    bool OKToUnload() override;

    // The pieces of the commands, for the window and its tests.
    std::int32_t kind() const { return kind_; }
    std::int32_t roundLimit() const { return roundLimit_; }
    const std::vector<money::DraftInstruction>& instructions() const { return lines_; }
    // The rounds the next instruction may end at (first, last).
    std::pair<std::int32_t, std::int32_t> nextRounds() const;
    void addInstruction(std::int32_t strategy, std::int32_t untilRound);
    void removeLast();
    bool complete() const { return !lines_.empty() && lines_.back().toRound == roundLimit_; }
    // Submits the profile; false (with the message) while it is incomplete.
    bool submit();
    // Reads a chosen file into the window; false (with a message) when it is no profile.
    bool loadFile(const std::string& path);

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void refresh();
    void finish();

    std::int32_t kind_ = money::pdt_Initial;
    std::int32_t roundLimit_ = 0;
    std::vector<money::DraftInstruction> lines_;
    bool closing_ = false;
};

}  // namespace corvane::online
