#pragma once
// A log handler for code that wants its records on the engine log: formatted records go straight to
// the log's handler (the caller already decided to write them), exceptions go through the log's
// switch and filter. Nothing creates one by default; install it where a handler is wanted.
#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

class QvLogContext {
public:
    virtual ~QvLogContext() = default;

    // "{0}", "{1}", ... in `format` are replaced by the arguments' text; nothing else in it is read.
    template <typename... Args>
    void LogFormat(engine::LogType logType, const engine::Object* context, std::string_view format,
                   const Args&... args) {
        LogFormatTexts(logType, context, format, {ToText(args)...});
    }
    virtual void LogException(const std::exception& exception, const engine::Object* context);

protected:
    virtual void LogFormatTexts(engine::LogType logType, const engine::Object* context,
                                std::string_view format, const std::vector<std::string>& args);

private:
    template <typename T> static std::string ToText(const T& value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
};
