/*
 * Turns a source pointer and a streamable message into one tagged line and hands it to the engine
 * log at one of three levels. The three public log calls differ only in level and share TypeName,
 * Text and Write.
 */
#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/DiContainer.h"
#include "platform/core/Log.h"

// A tagged front for the engine log: "[<full type name of source>] => message".
class LogManager {
public:
    template <class S, class M>
    static void Log(const S* source, const M& message) {
        Write(platform::LogLevel::Info, TypeName(source), Text(message));
    }
    template <class S, class M>
    static void LogWarning(const S* source, const M& message) {
        Write(platform::LogLevel::Warn, TypeName(source), Text(message));
    }
    template <class S, class M>
    static void LogError(const S* source, const M& message) {
        Write(platform::LogLevel::Error, TypeName(source), Text(message));
    }

    static std::string Format(std::string_view typeName, std::string_view message) {
        std::string s = "[";
        s.append(typeName).append("] => ").append(message);
        return s;
    }

private:
    template <class S>
    static std::string TypeName(const S* source) {
        // For a polymorphic S, typeid gives the object's actual class, otherwise the declared one.
        // A null source gives an empty name, so the line starts with "[] => ".
        return source ? platform::detail::Demangle(typeid(*source).name()) : std::string();
    }
    template <class M>
    static std::string Text(const M& message) {
        std::ostringstream os;
        os << message;
        return os.str();
    }
    // Preferred over the template for string literals and const char* values, so a null pointer
    // becomes empty text and never reaches operator<<.
    static std::string Text(const char* message) { return message ? message : ""; }
    static void Write(platform::LogLevel level, const std::string& type, const std::string& message) {
        platform::log::Write(level, {}, Format(type, message));
    }
};
