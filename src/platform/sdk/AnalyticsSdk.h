#pragma once
#include <string>

namespace platform::sdk {

// The analytics SDK: named design events.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void DesignEvent(const std::string& name) = 0;
};

}  // namespace platform::sdk
