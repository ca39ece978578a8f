// "Custom Filters": narrows the pool's lists by hand, position or role and
// up to three conditions on age or the user's scout's ratings, one of which
// may sort the list. The result is a sub-select of Player.PlayerID that the
// lists add as "AND (Player.PlayerID IN " + FilterSQL + ")". One object
// serves the whole run (customFilters()), so the settings carry over from
// one screen and one opening to the next until they are removed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace corvane::ui {

class CFilters {
public:
    // One condition row; field 0 is an empty row.
    struct Criterion {
        std::int32_t field = 0;
        std::int32_t op = 0;
        std::int32_t value = 0;
        bool sort = false;
    };
    static constexpr int kRows = 3;
    // filterModes: only an in-season list offers the play level.
    static constexpr std::int32_t fmInitialDraft = 0;
    static constexpr std::int32_t fmInSeason = 1;

    // Scout 0: the user's scout.
    void init(std::int32_t scoutID, bool pitchersOnly, std::int32_t level);
    // Modal; afterwards Changed, FilterSQL and customFilters() tell what happened.
    void showDialog();

    bool PitchersOnly() const { return pitchersOnly_; }
    void setPitchersOnly(bool on) { pitchersOnly_ = on; }
    void setMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t Mode() const { return mode_; }
    bool Changed() const { return changed_; }
    const std::string& FilterSQL() const { return filterSQL_; }
    // The column of the first row with a field marked to sort by; "" when none.
    std::string SortField() const;

    // The "Player.Age", "ScoutEvals.Contact" ... of a field code; "" for another code.
    static std::string columnName(std::int32_t field);
    // " > ", " < ", " = "; "" for another code.
    static std::string operatorText(std::int32_t op);
    // The factor from the association's ratings scale to 1-100 (0 for an unknown scale).
    static double ratingScaleFactor();

    // The settings, as the dialog shows and changes them.
    std::array<bool, 10> positions{};        // 2 to 9
    std::array<bool, 4> pitcherClasses{};    // 1 to 3
    std::array<Criterion, kRows + 1> rows{};  // 1 to 3
    std::int32_t level = 0;
    std::int32_t throws = 0;
    std::int32_t bats = 0;

    void buildSQL();

private:
    bool pitchersOnly_ = false;
    bool changed_ = false;
    std::string filterSQL_;
    std::int32_t scoutID_ = 0;
    std::int32_t mode_ = fmInitialDraft;
};

// The program's one filter object; empty until a list asks for it and after
// "Remove All Filters".
std::shared_ptr<CFilters>& customFilters();

// What a list's "Custom Filters" command left: the filters removed, or the
// list to show and, when changed, its sub-select and sort column.
struct CustomFilterOutcome {
    bool removed = false;
    bool pitchersOnly = false;
    bool changed = false;
    std::string filterSQL;
    std::string sortField;
};
// Opens the shared filter (made with the defaults when there is none) on
// the list the page shows; modal.
CustomFilterOutcome runSharedCustomFilters(bool pitchersShown, std::int32_t mode = CFilters::fmInitialDraft);

}  // namespace corvane::ui
