/*
 * Writes info lines; the first pointer is ignored, and the overload with a context appends the
 * object's name, as in "Hit (Player)".
 */
#pragma once
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// Log shortcuts for game objects.
class ObjectExtensions {
public:
    static void Log(const void*, std::string_view message) { platform::log::Info(message); }
    static void Log(const void*, std::string_view message, const platform::GameObject& context) {
        platform::log::Info(platform::Str(message, " (", context.name(), ")"));
    }
};
