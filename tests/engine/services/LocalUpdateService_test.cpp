/*
 * Runs a LocalUpdateService with fixed configurations and checks that queries and immediate
 * updates are answered through their callbacks by the following Update, not inside the request. A
 * request made while an answer is being delivered waits for the Update after that.
 */
#include "engine/services/LocalUpdateService.h"

#include <gtest/gtest.h>

#include <optional>

using engine::LocalUpdateConfig;
using engine::LocalUpdateService;
using engine::UpdateQueryStatus;
using engine::UpdateResult;

namespace {

TEST(LocalUpdateService, AnswersFromConfigOneUpdateLater) {
    struct Case {
        LocalUpdateConfig config;
        UpdateQueryStatus status;
        bool available;
        UpdateResult immediate;
    };
    // An immediate update fails when nothing is available, although the query itself succeeds. In
    // the last case queryFails outweighs updateAvailable, so both answers are Failed.
    const Case cases[] = {
        {{}, UpdateQueryStatus::Ok, false, UpdateResult::Failed},
        {{.updateAvailable = true}, UpdateQueryStatus::Ok, true, UpdateResult::Completed},
        {{.updateAvailable = true, .immediateUpdateResult = UpdateResult::Cancelled},
         UpdateQueryStatus::Ok,
         true,
         UpdateResult::Cancelled},
        {{.queryFails = true, .updateAvailable = true},
         UpdateQueryStatus::Failed,
         false,
         UpdateResult::Failed},
    };
    for (const auto& c : cases) {
        LocalUpdateService service(c.config);
        std::optional<engine::UpdateInfo> info;
        std::optional<UpdateResult> result;
        service.RequestUpdateInfo([&](const engine::UpdateInfo& i) { info = i; });
        service.StartImmediateUpdate([&](UpdateResult r) { result = r; });
        EXPECT_FALSE(info || result) << "answered inside the request";
        service.Update(0.016);
        // Must be an ASSERT, since the checks below dereference both optionals.
        ASSERT_TRUE(info && result);
        EXPECT_EQ(info->status, c.status);
        if (c.status == UpdateQueryStatus::Ok) {
            EXPECT_EQ(info->updateAvailable, c.available);
        } else {
            EXPECT_FALSE(info->error.empty());
        }
        EXPECT_EQ(*result, c.immediate);
    }
}

TEST(LocalUpdateService, RequestFromACallbackIsAnsweredAtTheNextUpdate) {
    LocalUpdateService service;
    int answers = 0;
    service.RequestUpdateInfo([&](const engine::UpdateInfo&) {
        ++answers;
        // Asked for while Update is handing out answers, so it must not join the same pass:
        // answers is 1 after the first Update and 2 after the second.
        service.RequestUpdateInfo([&](const engine::UpdateInfo&) { ++answers; });
    });
    service.Update(0);
    EXPECT_EQ(answers, 1);
    service.Update(0);
    EXPECT_EQ(answers, 2);
}

} // namespace
