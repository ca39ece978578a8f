// Previous and Next over the players of a plain list (a page's table that
// is no grid): the page hands the ids in the order it shows them and the
// one clicked; the player window walks them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/record_navigate.h"

namespace corvane::ui {

class CListNavigator : public core::IRecordNavigate {
public:
    CListNavigator(std::vector<std::int32_t> ids, std::int32_t current, std::string key);
    std::int32_t getNextRecord() override;
    std::int32_t getPrevRecord() override;
    std::string getDesc() override { return key_; }
    std::string Key() override { return key_; }

private:
    std::vector<std::int32_t> ids_;
    std::size_t at_ = 0;
    std::string key_;
};

// Makes the list the player window's Previous and Next walk.
void navigateList(std::vector<std::int32_t> ids, std::int32_t current, std::string key);

}  // namespace corvane::ui
