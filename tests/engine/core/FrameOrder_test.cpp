/*
 * Checks the order in which one World step calls component hooks and module slots. A module and a
 * component write into the same Trace list, so one comparison covers how their calls interleave.
 * The first frame owes two fixed steps and destroys an object; the second has zero length and
 * shows what drops out.
 */
#include "Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_core::Trace;
using testing_core::Tracer;
using V = std::vector<std::string>;

namespace {
class SlotRecorder : public WorldModule {
public:
    void OnInput() override { Trace().push_back("input"); }
    void OnPhysicsStep(float) override { Trace().push_back("physics"); }
    void OnContinuations() override { Trace().push_back("continuations"); }
    void OnAnimation() override { Trace().push_back("animation"); }
    void OnTweens() override { Trace().push_back("tweens"); }
    void OnUI() override { Trace().push_back("ui"); }
    void OnRender() override { Trace().push_back("render"); }
    void OnObjectsDestroyed() override { Trace().push_back("destroyed"); }
    void OnEndOfFrame() override { Trace().push_back("end"); }
};
} // namespace

TEST(FrameOrder, EverySlotInItsPlace) {
    World world;
    world.GetOrAddModule<SlotRecorder>();
    auto& go = world.CreateGameObject("A");
    auto& a = go.AddComponent<Tracer>();
    a.label = "a";
    a.onUpdate = [&](Tracer& self) {
        // A zero delay does not mean now: the call misses this frame and shows up as a.Ping in the
        // next one.
        self.Invoke("Ping", 0);
        // Gives the frame something to destroy; the second frame destroys nothing, and its trace
        // has no "destroyed" entry.
        Destroy(&world.CreateGameObject("Doomed"));
    };
    Trace().clear();
    world.Step(0.04f); // two fixed steps
    EXPECT_EQ(Trace(), (V{"input", "a.Start", "a.FixedUpdate", "physics", "a.FixedUpdate", "physics",
                          "a.Update", "continuations", "animation", "a.LateUpdate", "tweens", "ui", "render",
                          "destroyed", "end"}));
    Trace().clear();
    a.onUpdate = nullptr;
    world.Step(0.0f);
    EXPECT_EQ(Trace(), (V{"input", "a.Update", "continuations", "a.Ping", "animation", "a.LateUpdate",
                          "tweens", "ui", "render", "end"}))
        << "delayed calls run after task continuations; no fixed step for a zero frame";
}
