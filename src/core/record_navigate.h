// Paging through records in the order a list shows them: the player
// window's previous and next commands ask the navigator a list left behind.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {

class IRecordNavigate {
public:
    virtual ~IRecordNavigate() = default;
    // The record after (before) the current one; 0 when there is none.
    virtual std::int32_t getNextRecord() = 0;
    virtual std::int32_t getPrevRecord() = 0;
    virtual std::string getDesc() = 0;
    virtual std::string Key() = 0;
};

}  // namespace corvane::core
