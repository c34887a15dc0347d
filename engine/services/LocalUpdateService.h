#pragma once
// Update service for desktop and tests: the answers come from the configuration, one Update()
// after the request. Frame loop only.
#include "engine/services/IUpdateService.h"

#include <functional>
#include <vector>

namespace engine {

struct LocalUpdateConfig {
    bool queryFails = false;
    bool updateAvailable = false;
    UpdateResult immediateUpdateResult = UpdateResult::Completed; // when an update is available
};

class LocalUpdateService final : public IUpdateService {
public:
    explicit LocalUpdateService(LocalUpdateConfig config = {}) : config(config) {}

    void RequestUpdateInfo(std::function<void(const UpdateInfo&)> done) override;
    void StartImmediateUpdate(std::function<void(UpdateResult)> done) override;
    void Update(double unscaledDt) override;

    // Applies to requests made afterwards.
    void SetConfig(LocalUpdateConfig value) { config = value; }
    const LocalUpdateConfig& Config() const { return config; }

private:
    LocalUpdateConfig config;
    std::vector<std::function<void()>> answers;
};

} // namespace engine
