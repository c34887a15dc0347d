#pragma once
// Operator log calls that do nothing in this game; unlike MLog they are always compiled.
#include <string_view>

class AdminLog {
public:
    template <typename T> static void Log(const T&) {}
    template <typename T> static void LogError(const T&) {}
    // The format is never interpreted, so outside text cannot act as a format string.
    template <typename... Args> static void LogFormat(std::string_view, const Args&...) {}
    template <typename... Args> static void LogErrorFormat(std::string_view, const Args&...) {}
};
