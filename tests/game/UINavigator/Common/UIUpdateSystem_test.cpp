// The update loop: last registered first, only parts whose own object is active (also inside an
// inactive parent), twice with two systems, none after destruction; a part that unregisters
// several entries mid-walk does not break the walk; RotateForever turns by speed x frame time.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/UIUpdateSystem/RotateForever.h"
#include "UINavigator/Common/UIUpdateSystem/UIUpdateSystem.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace uinav_test;
using namespace TesmarGames::Core::UINavigator;

namespace {

std::string trace;

class Probe : public UIUpdateComp {
public:
    std::string tag;
    std::function<void()> onStep;
    void OnUpdate() override {
        trace += tag;
        if (onStep) onStep();
    }
};

struct UpdateLoop : ::testing::Test {
    UINavigatorWorld w;
    void SetUp() override {
        UIUpdateSystem::listComps.clear();
        trace.clear();
    }
    engine::GameObject& System() {
        auto& go = w.world.CreateGameObject("System");
        go.AddComponent<UIUpdateSystem>();
        return go;
    }
    Probe& Part(const std::string& tag, engine::GameObject* parent = nullptr) {
        auto& go = w.world.CreateGameObject("Part" + tag);
        if (parent) go.transform().SetParent(&parent->transform());
        auto& p = go.AddComponent<Probe>();
        p.tag = tag;
        return p;
    }
};

TEST_F(UpdateLoop, WalksFromTheLastRegisteredToTheFirst) {
    Part("a");
    Part("b");
    Part("c");
    w.Frame();
    EXPECT_EQ(trace, "") << "nothing drives them without a system";
    System();
    w.Frame();
    EXPECT_EQ(trace, "cba");
}

TEST_F(UpdateLoop, OwnActiveFlagDecidesNotTheParents) {
    System();
    auto& parent = w.world.CreateGameObject("Parent");
    Probe& inside = Part("i", &parent);
    Probe& off = Part("o");
    w.Frame(); // registered while active
    trace.clear();
    parent.SetActive(false);
    off.gameObject().SetActive(false);
    w.Frame();
    EXPECT_EQ(trace, "i") << "active inside an inactive parent: driven; own flag off: skipped";
    (void)inside;
}

TEST_F(UpdateLoop, TwoSystemsDriveEachPartTwice) {
    System();
    System();
    Part("x");
    w.Frame();
    EXPECT_EQ(trace, "xx");
}

TEST_F(UpdateLoop, RegisterKeepsDuplicatesAndUnRegisterRemovesTheFirst) {
    Probe& p = Part("p");
    UIUpdateSystem::Register(p);
    ASSERT_EQ(UIUpdateSystem::listComps.size(), 2u);
    System();
    w.Frame();
    EXPECT_EQ(trace, "pp");
    UIUpdateSystem::UnRegister(p);
    trace.clear();
    w.Frame();
    EXPECT_EQ(trace, "p");
}

TEST_F(UpdateLoop, DestroyedPartIsNoLongerListed) {
    System();
    Probe& p = Part("d");
    engine::Destroy(&p.gameObject());
    w.Frame();
    trace.clear();
    w.Frame();
    EXPECT_EQ(trace, "");
    EXPECT_TRUE(UIUpdateSystem::listComps.empty());
}

TEST_F(UpdateLoop, APartThatRemovesSeveralEntriesMidWalkDoesNotBreakTheWalk) {
    System();
    Probe& a = Part("a");
    Probe& b = Part("b");
    Probe& c = Part("c");
    Probe& d = Part("d");
    // d runs first and takes itself, c and b away: the walk goes on with a, once.
    d.onStep = [&] {
        UIUpdateSystem::UnRegister(d);
        UIUpdateSystem::UnRegister(c);
        UIUpdateSystem::UnRegister(b);
    };
    w.Frame();
    EXPECT_EQ(trace, "da");
    EXPECT_EQ(UIUpdateSystem::listComps.size(), 1u);
    EXPECT_EQ(UIUpdateSystem::listComps.front().Get(), &a);
    // Everything gone from the last entry: the walk just ends.
    UIUpdateSystem::Register(b);
    b.onStep = [] { UIUpdateSystem::listComps.clear(); };
    trace.clear();
    w.Frame();
    EXPECT_EQ(trace, "b");
}

TEST_F(UpdateLoop, RotateForeverTurnsBySpeedTimesFrameTime) {
    System();
    auto& go = w.world.CreateGameObject("Spinner");
    auto& r = go.AddComponent<RotateForever>();
    EXPECT_FLOAT_EQ(r.speed, 180);
    r.speed = 90;
    w.Frames(30);
    EXPECT_NEAR(go.transform().localRotation(), 90 * 30 * DT, 1e-3);
}

} // namespace
