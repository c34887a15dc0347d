/*
 * Turns each request into a closure that already holds its answer, and queues it until the next
 * Update() runs it. A callback therefore never runs inside the call that made the request.
 */
#include "engine/services/LocalUpdateService.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {

void LocalUpdateService::RequestUpdateInfo(std::function<void(const UpdateInfo&)> done) {
    // The answer is fixed now: a config change after the request does not rewrite it.
    UpdateInfo info;
    if (config.queryFails) {
        info.status = UpdateQueryStatus::Failed;
        info.error = "Update information unavailable";
    } else {
        info.status = UpdateQueryStatus::Ok;
        info.updateAvailable = config.updateAvailable;
    }
    answers.push_back([done = std::move(done), info] {
        if (done) done(info);
    });
}

void LocalUpdateService::StartImmediateUpdate(std::function<void(UpdateResult)> done) {
    // The same config that fails a query also fails the update itself: with queryFails set the
    // result is Failed, whatever immediateUpdateResult holds.
    UpdateResult result =
        config.updateAvailable && !config.queryFails ? config.immediateUpdateResult : UpdateResult::Failed;
    answers.push_back([done = std::move(done), result] {
        if (done) done(result);
    });
}

void LocalUpdateService::Update(double) {
    std::vector<std::function<void()>> batch;
    batch.swap(answers); // requests made by these callbacks are answered next time
    for (auto& answer : batch) {
        // Each answer has its own try, so one that throws is logged and those behind it still run.
        try {
            answer();
        } catch (const std::exception& e) {
            Log::Exception(std::string("update service callback threw: ") + e.what());
        } catch (...) {
            Log::Exception("update service callback threw an unknown exception");
        }
    }
}

} // namespace engine
