#pragma once
// The world's running tweens, updated in the tween slot of the frame in creation order.
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class TweenManager : public WorldModule {
public:
    // The current world's manager (created on first use).
    static TweenManager& Get();

    void OnTweens() override;

    void Add(const std::shared_ptr<detail::TweenCore>& tween);
    // Kills (or completes) the top-level tweens on `target`; returns how many.
    int KillTarget(const Object& target, bool complete);
    int KillId(std::string_view id, bool complete);
    int KillAll(bool complete);
    // Tweens that are neither killed nor inside a sequence.
    int ActiveCount() const;
    std::vector<Tween> TweensOf(const Object& target) const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;
    uint64_t nextSerial = 1;
};

} // namespace engine
