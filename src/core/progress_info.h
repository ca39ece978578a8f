// The progress-text sink that long operations receive.
#pragma once

#include <string>

namespace corvane::core {

class IProgessInfo {
public:
    virtual ~IProgessInfo() = default;
    virtual void statusMessage(std::string& /*text*/) {}
    virtual void Clear() {}
};

}  // namespace corvane::core
