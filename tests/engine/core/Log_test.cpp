/*
 * Checks what the static Log functions let through, using a LogCapture made before the first
 * message to collect the entries.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;
using engine::LogType;

TEST(Log, FilterDropsLessSevereMessages) {
    LogCapture cap;
    Log::SetFilter(LogType::Error);
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    Log::Exception("d");
    ASSERT_EQ(cap.Entries().size(), 2u);
    EXPECT_EQ(cap.Entries()[0].message, "c");
    EXPECT_EQ(cap.Entries()[1].type, LogType::Exception);
}

TEST(Log, DisabledLogsNothingAndTextIsNotAFormat) {
    LogCapture cap;
    Log::SetEnabled(false);
    Log::Error("hidden");
    Log::SetEnabled(true);
    // Used as a printf format, this text would make %s and %n access arguments nobody passed.
    Log::Error("%s%n%d");
    ASSERT_EQ(cap.Entries().size(), 1u);
    EXPECT_EQ(cap.Entries()[0].message, "%s%n%d");
}
