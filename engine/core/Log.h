#pragma once
// Engine log: one sink for every module. Messages are plain text, never a format string.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Ordered by severity; a filter keeps messages at or above its level.
enum class LogType { Log = 0, Warning = 1, Assert = 2, Error = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Log {
public:
    using Handler = std::function<void(LogType, std::string_view)>;

    static void Write(LogType type, std::string_view message);
    // Hands the message straight to the handler, past the switch and the filter: for a handler
    // that forwards records another logger already filtered.
    static void Dispatch(LogType type, std::string_view message);
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }
    static void Assert(std::string_view message) { Write(LogType::Assert, message); }

    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Messages less severe than `minimum` are dropped.
    static void SetFilter(LogType minimum);
    static LogType Filter();
    // Replaces the handler (stderr by default); an empty handler restores the default.
    static void SetHandler(Handler handler);
};

// Test helper: records every message while alive, restoring the previous handler and filter after.
class LogCapture {
public:
    struct Entry {
        LogType type;
        std::string message;
    };
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries; }
    // Messages of `type` that contain `needle`.
    int Count(LogType type, std::string_view needle = {}) const;
    int Errors() const { return Count(LogType::Error) + Count(LogType::Exception); }
    void Clear() { entries.clear(); }

private:
    std::vector<Entry> entries;
    bool wasEnabled;
    LogType oldFilter;
};

} // namespace engine
