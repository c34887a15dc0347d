// The logging facades write nothing, MLOG drops whole calls without ALL_LOG, and the log handler
// forwards formatted records past the log's switch and filter but exceptions through them.
#include "CoreSystem/Logger/AdminLog.h"
#include "CoreSystem/Logger/MLog.h"
#include "CoreSystem/Logger/QvLogContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Defined in AllLog_test.cpp, which is compiled with ALL_LOG.
int CallMLogWithAllLog(int& evaluated);

namespace {

int Touch(int& evaluated) {
    return ++evaluated;
}

TEST(Facades, WithoutTheSwitchMLogCallsAndTheirArgumentsAreLeftOut) {
    engine::LogCapture capture;
    int evaluated = 0;
    MLOG(Log(Touch(evaluated)));
    MLOG(LogWarning(Touch(evaluated)));
    MLOG(LogError(Touch(evaluated)));
    MLOG(LogFormat("{0}", Touch(evaluated)));
    MLOG(LogErrorFormat("{0}", Touch(evaluated)));
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Facades, WithTheSwitchMLogCallsRunButWriteNothing) {
    engine::LogCapture capture;
    int evaluated = 0;
    CallMLogWithAllLog(evaluated);
    EXPECT_EQ(evaluated, 5);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Facades, AdminLogIsAlwaysCompiledAndWritesNothing) {
    engine::LogCapture capture;
    int evaluated = 0;
    AdminLog::Log(Touch(evaluated));
    AdminLog::LogError(std::string("boom"));
    // A format text with specifiers is harmless: it is never interpreted.
    AdminLog::LogFormat("%s%s%n {0} {99}", Touch(evaluated));
    AdminLog::LogErrorFormat("{0}", 1, 2, 3);
    EXPECT_EQ(evaluated, 2);
    EXPECT_TRUE(capture.Entries().empty());
}

struct Switches {
    bool enabled;
    engine::LogType filter;
};

class LogHandlerForwarding : public testing::TestWithParam<Switches> {};

TEST_P(LogHandlerForwarding, FormattedRecordsPassTheSwitchAndFilterExceptionsDoNot) {
    engine::LogCapture capture; // resets the switch and filter, so set them after
    engine::Log::SetEnabled(GetParam().enabled);
    engine::Log::SetFilter(GetParam().filter);
    QvLogContext handler;
    engine::GameObject context("Radar");

    handler.LogFormat(engine::LogType::Warning, &context, "turn {0} of {1}, {2} {5} %s", 3, 12, "left");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].type, engine::LogType::Warning);
    EXPECT_EQ(capture.Entries()[0].message, "turn 3 of 12, left {5} %s (Radar)");

    handler.LogException(std::runtime_error("lost the radar"), nullptr);
    const bool passes = GetParam().enabled && GetParam().filter <= engine::LogType::Exception;
    EXPECT_EQ(capture.Count(engine::LogType::Exception, "lost the radar"), passes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Logger, LogHandlerForwarding,
    testing::Values(Switches{true, engine::LogType::Log}, Switches{false, engine::LogType::Log},
                    Switches{true, engine::LogType::Exception}, Switches{false, engine::LogType::Exception}),
    [](const auto& info) {
        return std::string(info.param.enabled ? "On" : "Off") +
               (info.param.filter == engine::LogType::Log ? "AllTypes" : "ExceptionsOnly");
    });

} // namespace
