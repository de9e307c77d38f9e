#pragma once
#include <string>

#include "platform/core/Log.h"

// One log record, as a diagnostics view would keep it.
struct LogMessage {
    std::string Time;
    std::string Condition;
    std::string Trace;
    platform::LogLevel LogType = platform::LogLevel::Info;
};
