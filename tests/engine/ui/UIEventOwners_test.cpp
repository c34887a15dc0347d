// Who a code listener belongs to when it is added from outside any behaviour.
#include "engine/core/World.h"
#include "engine/ui/UIEvent.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class Hud : public Behaviour {
public:
    int clicks = 0;
    int lastValue = 0;
    void OnClick() { ++clicks; }
    void OnValue(int v) { lastValue = v; }
};
} // namespace

TEST(UIEventOwners, AListenerWithAnOwnerIsDroppedWhenTheOwnerDies) {
    World world;
    ui::UIEvent<> clicked;
    ui::UIEvent<int> changed;
    auto& hudGo = world.CreateGameObject("Hud");
    auto& hud = hudGo.AddComponent<Hud>();
    int byLambda = 0, unowned = 0;
    Behaviour* ranAs = nullptr;
    // Added by set-up code, not by a behaviour: the owner is named, or is the method's object.
    clicked.AddListener(hud, [&byLambda, &ranAs] {
        ++byLambda;
        ranAs = World::CurrentCaller();
    });
    clicked.AddListener(hud, &Hud::OnClick);
    changed.AddListener(hud, &Hud::OnValue);
    clicked.AddListener([&unowned] { ++unowned; });
    clicked.Invoke();
    changed.Invoke(7);
    EXPECT_EQ(byLambda, 1);
    EXPECT_EQ(hud.clicks, 1);
    EXPECT_EQ(hud.lastValue, 7);
    EXPECT_EQ(ranAs, &hud) << "an owned listener runs as its owner";
    EXPECT_EQ(clicked.ListenerCount(), 3);

    Destroy(&hudGo);
    world.Step(0.02f);
    clicked.Invoke(); // under ASan, a call into the freed behaviour would fail
    changed.Invoke(9);
    EXPECT_EQ(byLambda, 1);
    EXPECT_EQ(unowned, 2);
    EXPECT_EQ(clicked.ListenerCount(), 1);
    EXPECT_EQ(changed.ListenerCount(), 0);
}
