#pragma once
// The per-World queue of suspended routines. Internal to engine/tasks; exposed for the frame loop
// and for tests that inspect it.
#include "engine/core/World.h"
#include "engine/tasks/Task.h"

#include <deque>
#include <unordered_map>

namespace engine {

class Scheduler : public WorldModule {
public:
    Scheduler() { order = -100; }
    ~Scheduler() override;
    void OnContinuations() override;
    void OnObjectsDestroyed() override;
    void OnComponentsFreeing(const std::vector<Component*>& dying) override;

    void Post(const detail::WaitNodePtr& n) { ready.push_back(n); }
    void AddFrames(const detail::WaitNodePtr& n, uint64_t frame) { frames.push_back({n, frame}); }
    void AddTimer(const detail::WaitNodePtr& n, double due, bool unscaled);
    void AddPredicate(const detail::WaitNodePtr& n, std::function<bool()> p);
    void Track(const std::shared_ptr<detail::FrameRecord>& r);
    void Kill(detail::FrameRecord& r);
    uint64_t ProcessedFrame() const { return processedFrame; }
    size_t LiveFrames() const;
    bool ShuttingDown() const { return shuttingDown; }

private:
    struct FrameWait {
        detail::WaitNodePtr node;
        uint64_t frame;
    };
    struct Timer {
        detail::WaitNodePtr node;
        double due;
        bool unscaled;
        uint64_t frame;
        uint64_t seq;
    };
    struct Predicate {
        detail::WaitNodePtr node;
        std::function<bool()> test;
        uint64_t frame;
    };
    void DrainReady();
    std::deque<detail::WaitNodePtr> ready;
    std::vector<FrameWait> frames;
    std::vector<Timer> timers;
    std::vector<Predicate> predicates;
    std::vector<std::weak_ptr<detail::FrameRecord>> live;
    // Bound frames by their owner's slot, to end them before the owner is freed.
    struct OwnedFrames {
        std::shared_ptr<ObjectSlot> slot; // keeps the key valid
        std::vector<std::weak_ptr<detail::FrameRecord>> frames;
    };
    std::unordered_map<const ObjectSlot*, OwnedFrames> byOwner;
    uint64_t seq = 0;
    uint64_t processedFrame = 0;
    bool shuttingDown = false;
};

} // namespace engine
