#pragma once
// The app store's update service: whether a newer version exists, and starting an immediate
// (blocking, store-driven) update. Answers arrive only from Update(), on the frame loop.
#include <functional>
#include <string>

namespace engine {

enum class UpdateQueryStatus { Ok, Failed };

struct UpdateInfo {
    UpdateQueryStatus status = UpdateQueryStatus::Failed;
    bool updateAvailable = false; // meaningful only when status is Ok
    std::string error;            // set when status is Failed
};

enum class UpdateResult { Completed, Cancelled, Failed };

class IUpdateService {
public:
    virtual ~IUpdateService() = default;
    virtual void RequestUpdateInfo(std::function<void(const UpdateInfo&)> done) = 0;
    // Fails when no update is available.
    virtual void StartImmediateUpdate(std::function<void(UpdateResult)> done) = 0;
    // Delivers the answers; `unscaledDt` in seconds of real time.
    virtual void Update(double unscaledDt) = 0;
};

} // namespace engine
