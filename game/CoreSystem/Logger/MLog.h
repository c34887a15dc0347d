#pragma once
// Developer log calls that cost nothing in a shipped build. Write them through MLOG so that without
// the build switch ALL_LOG the whole call, its argument expressions included, is left out:
//     MLOG(Log(ExpensiveDescription()));
// With ALL_LOG the calls are compiled and still write nothing: these facades are a place to hang
// logging later, not a logger.
#include <initializer_list>
#include <string_view>

class MLog {
public:
    template <typename T> static void Log(const T&) {}
    template <typename T> static void LogWarning(const T&) {}
    template <typename T> static void LogError(const T&) {}
    // The format is never interpreted, so outside text cannot act as a format string.
    template <typename... Args> static void LogFormat(std::string_view, const Args&...) {}
    template <typename... Args> static void LogErrorFormat(std::string_view, const Args&...) {}
};

#ifdef ALL_LOG
#define MLOG(call) (::MLog::call)
#else
#define MLOG(call) ((void)0)
#endif
