// Number stepper: presses move by the step within the bounds and always tell the listeners, also
// at a bound; Setup clamps silently; SetMaxValue never goes below the minimum and leaves a count
// above it until the next press; disabling resets to the minimum without a callback.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/NumberStepper/NumberStepper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uinav_test;

namespace {

struct Stepper : ::testing::Test {
    UINavigatorWorld w;
    engine::ui::Button* plus = nullptr;
    engine::ui::Button* minus = nullptr;
    engine::ui::Text* label = nullptr;
    NumberStepper* stepper = nullptr;
    std::vector<int> calls;

    engine::ui::Button& MakeButton(const char* name) {
        auto& go = w.world.CreateGameObject(name);
        go.transform().SetParent(&w.Canvas().transform());
        go.AddComponent<engine::ui::RectTransform>();
        return go.AddComponent<engine::ui::Button>();
    }
    // Built inactive so that the fields are set before its creation step, as a template's are.
    NumberStepper& Make(int min, int max, int step = 1) {
        plus = &MakeButton("Plus");
        minus = &MakeButton("Minus");
        auto& textGo = w.world.CreateGameObject("Number");
        textGo.AddComponent<engine::ui::RectTransform>();
        label = &textGo.AddComponent<engine::ui::Text>();
        auto& go = w.world.CreateGameObject("Stepper");
        go.SetActive(false);
        go.transform().SetParent(&w.Canvas().transform());
        go.AddComponent<engine::ui::RectTransform>();
        stepper = &go.AddComponent<NumberStepper>();
        stepper->addButton = engine::Ref<engine::ui::Button>(plus);
        stepper->minusButton = engine::Ref<engine::ui::Button>(minus);
        stepper->numberText = engine::Ref<engine::ui::Text>(label);
        stepper->minValue = min;
        stepper->maxValue = max;
        stepper->step = step;
        go.SetActive(true);
        stepper->AddListener([this](int v) { calls.push_back(v); });
        return *stepper;
    }
};

TEST_F(Stepper, StartsAtTheMinimumShownInTheLabel) {
    Make(3, 9);
    EXPECT_EQ(stepper->Value(), 3);
    EXPECT_EQ(label->TextOrEmpty(), "3");
    EXPECT_TRUE(calls.empty());
}

struct PressCase {
    int min, max, step, start;
    bool plusPressed;
    int expected;
};

TEST_F(Stepper, PressesMoveByTheStepWithinTheBoundsAndAlwaysCallBack) {
    const PressCase cases[] = {
        {1, 5, 1, 5, true, 5},     // at the maximum: unchanged, still told
        {1, 5, 1, 1, false, 1},    // at the minimum
        {1, 5, 1, 3, true, 4},     // plain step up
        {1, 5, 1, 3, false, 2},    // plain step down
        {0, 10, 4, 8, true, 10},   // a step past the maximum stops at it
        {0, 10, 4, 2, false, 0},   // and past the minimum
        {0, 100, 5, 10, true, 15}, // larger step
    };
    for (const PressCase& c : cases) {
        calls.clear();
        Make(c.min, c.max, c.step);
        stepper->Setup(c.start);
        ASSERT_EQ(stepper->Value(), c.start);
        EXPECT_TRUE(calls.empty()) << "Setup tells nobody";
        (c.plusPressed ? plus : minus)->Press();
        EXPECT_EQ(stepper->Value(), c.expected) << c.start << (c.plusPressed ? " +" : " -") << c.step;
        EXPECT_EQ(label->TextOrEmpty(), std::to_string(c.expected));
        EXPECT_EQ(calls, std::vector<int>{c.expected});
    }
}

TEST_F(Stepper, SetupClampsToTheBounds) {
    Make(1, 5);
    stepper->Setup(9);
    EXPECT_EQ(stepper->Value(), 5);
    stepper->Setup(-3);
    EXPECT_EQ(stepper->Value(), 1);
    EXPECT_EQ(label->TextOrEmpty(), "1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Stepper, SetMaxValueNeverGoesBelowTheMinimumAndDoesNotClampTheCount) {
    Make(1, 5);
    stepper->SetMaxValue(0);
    EXPECT_EQ(stepper->maxValue, 1);
    stepper->SetMaxValue(8);
    stepper->Setup(7);
    stepper->SetMaxValue(3);
    EXPECT_EQ(stepper->maxValue, 3);
    EXPECT_EQ(stepper->Value(), 7) << "a count above the new maximum stays";
    minus->Press();
    EXPECT_EQ(stepper->Value(), 3) << "until the next change";
    EXPECT_EQ(calls, std::vector<int>{3});
}

TEST_F(Stepper, DisablingResetsToTheMinimumWithoutACallback) {
    Make(2, 9);
    plus->Press();
    plus->Press();
    ASSERT_EQ(stepper->Value(), 4);
    calls.clear();
    stepper->gameObject().SetActive(false);
    EXPECT_EQ(stepper->Value(), 2);
    EXPECT_EQ(label->TextOrEmpty(), "2");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Stepper, TheSameCallbackAddedTwiceRunsTwice) {
    Make(0, 9);
    int runs = 0;
    auto cb = [&runs](int) { ++runs; };
    stepper->AddListener(cb);
    stepper->AddListener(cb);
    plus->Press();
    EXPECT_EQ(runs, 2);
}

TEST_F(Stepper, AStepNearTheIntLimitClampsInsteadOfWrapping) {
    Make(0, 2147483647, 1000);
    stepper->Setup(2147483000);
    plus->Press();
    EXPECT_EQ(stepper->Value(), 2147483647);
}

} // namespace
