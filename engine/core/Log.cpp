/*
 * Routes messages through one mutex-protected state holding the switch, the filter and an optional
 * handler. Write applies the switch and filter, then Dispatch passes the message to the handler
 * or, without one, to stderr. LogCapture temporarily opens the filter and installs a handler that
 * collects entries for counting.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    bool enabled = true;
    LogType filter = LogType::Log;
    Log::Handler handler;
};
// A function-local static is built on first use, so logging also works from static initialisers in
// other source files.
LogState& State() {
    static LogState state;
    return state;
}
void DefaultHandler(LogType type, std::string_view message) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
}
} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Log:
        return "log";
    case LogType::Warning:
        return "warning";
    case LogType::Assert:
        return "assert";
    case LogType::Error:
        return "error";
    case LogType::Exception:
        return "exception";
    }
    // Reached only by a value outside the listed types.
    return "log";
}

void Log::Write(LogType type, std::string_view message) {
    {
        // The lock ends before Dispatch, which takes the same non-recursive mutex; holding it
        // across the call would deadlock.
        std::lock_guard lock(State().mutex);
        if (!State().enabled || static_cast<int>(type) < static_cast<int>(State().filter)) return;
    }
    Dispatch(type, message);
}

// Checks neither the switch nor the filter. The handler is copied under the lock and called
// outside it, so it may itself log or change log settings.
void Log::Dispatch(LogType type, std::string_view message) {
    Handler handler;
    {
        std::lock_guard lock(State().mutex);
        handler = State().handler;
    }
    if (handler)
        handler(type, message);
    else
        DefaultHandler(type, message);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}
bool Log::Enabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}
void Log::SetFilter(LogType minimum) {
    std::lock_guard lock(State().mutex);
    State().filter = minimum;
}
LogType Log::Filter() {
    std::lock_guard lock(State().mutex);
    return State().filter;
}
void Log::SetHandler(Handler handler) {
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
}

// The old switch and filter are read in the initialiser list, before the body overwrites them.
LogCapture::LogCapture(bool alsoPrint) : wasEnabled(Log::Enabled()), oldFilter(Log::Filter()) {
    Log::SetEnabled(true);
    Log::SetFilter(LogType::Log);
    Log::SetHandler([this, alsoPrint](LogType type, std::string_view message) {
        // The text is copied because the view may not outlive the call.
        entries.push_back({type, std::string(message)});
        if (alsoPrint) DefaultHandler(type, message);
    });
}
LogCapture::~LogCapture() {
    // The handler captures this object, so it is removed before the entries are destroyed.
    Log::SetHandler({});
    Log::SetEnabled(wasEnabled);
    Log::SetFilter(oldFilter);
}
// Types must match exactly, and an empty needle counts every entry of that type.
int LogCapture::Count(LogType type, std::string_view needle) const {
    int n = 0;
    for (const auto& e : entries)
        if (e.type == type && (needle.empty() || e.message.find(needle) != std::string::npos)) ++n;
    return n;
}

} // namespace engine
