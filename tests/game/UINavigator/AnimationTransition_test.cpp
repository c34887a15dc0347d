// Transitions: edge placements by a table, the defaults (0.15 s, alpha 0 to 1, scale left at 0),
// the move form awaiting the move and the positioned form awaiting the scale, and where each
// leaves its target.
#include "UINavigatorWorld.h"

#include "UINavigator/AnimationTransition/AnimationTransition.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::AnimationTransition;
using TesmarGames::Core::UINavigator::PositionTransitionEnum;
using P = PositionTransitionEnum;

namespace {

// A transition with some fields set from data, the rest at their defaults.
std::shared_ptr<AnimationTransition> Transition(const engine::Json& fields) {
    // Keys missing from the JSON leave the member at its default, so an empty object yields a
    // fully default transition. The read result and the error count are checked apart, and both
    // are soft checks: a bad field fails the test but the object is still returned.
    auto t = std::make_shared<AnimationTransition>();
    engine::LoadContext ctx;
    EXPECT_TRUE(engine::FieldCodec<AnimationTransition>::Read(fields, *t, ctx));
    EXPECT_EQ(ctx.errorCount, 0);
    return t;
}

// The three pointers are borrowed. The objects belong to w's world, so they are valid just as long
// as the Rig lives.
struct Rig {
    UINavigatorWorld w;
    engine::ui::RectTransform* container = nullptr;
    engine::ui::RectTransform* target = nullptr;
    engine::ui::CanvasGroup* group = nullptr;

    // A target of `size` centred in a container of `containerSize` on the canvas.
    Rig(engine::Vector2 size = {200, 100}, engine::Vector2 containerSize = {1920, 1080}) {
        // The nesting matters: the target is a child of the container, so its local position is
        // measured within the container, and the numbers in the tests are offsets from there.
        auto& c = w.world.CreateGameObject("Container", &w.Canvas().transform());
        container = &c.AddComponent<engine::ui::RectTransform>();
        container->SetSizeDelta(containerSize);
        auto& t = w.world.CreateGameObject("Target", &c.transform());
        target = &t.AddComponent<engine::ui::RectTransform>();
        target->SetSizeDelta(size);
        group = &t.AddComponent<engine::ui::CanvasGroup>();
    }
    engine::Vector3 LocalPosition() const { return target->transform().localPosition(); }
    engine::Vector3 Scale() const { return target->transform().localScale(); }
};

// The tolerance is absolute and applies to each axis. The checks don't stop at the first mismatch,
// so one failure shows which axes are off.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// With withContainer false the target is passed as its own container, which is how the "_self"
// rows are made.
struct PlacementCase {
    const char* name;
    P position;
    bool withContainer;
    engine::Vector3 offset;
    engine::Vector3 expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placements : public ::testing::TestWithParam<PlacementCase> {};

// Target 200 x 100; container 1920 x 1080, or the target's own rect when there is none.
TEST_P(Placements, EdgeValuePlusOffset) {
    const PlacementCase& c = GetParam();
    Rig r;
    // An edge puts the target just outside the container: half of each size is added. TOP gives
    // 1080/2 + 100/2 = 590, and against itself 100/2 + 100/2 = 100.
    engine::Vector3 got = AnimationTransition::GetPosition(
        c.position, r.target, c.withContainer ? r.container : r.target, c.offset);
    ExpectNear(got, c.expected);
}

// Offsets are added after the edge value, on z too: right_offset is 960 + 100 - 60 = 1000 and
// bottom_self is -(50 + 50) + 4 = -96. The row names become test names, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Placements,
    ::testing::Values(PlacementCase{"center", P::CENTER, true, {0, 0, 0}, {0, 0, 0}},
                      PlacementCase{"center_offset", P::CENTER, true, {5, -7, 2}, {5, -7, 2}},
                      PlacementCase{"top", P::TOP, true, {0, 0, 0}, {0, 590, 0}},
                      PlacementCase{"bottom", P::BOTTOM, true, {0, 0, 0}, {0, -590, 0}},
                      PlacementCase{"left", P::LEFT, true, {0, 0, 0}, {-1060, 0, 0}},
                      PlacementCase{"right", P::RIGHT, true, {0, 0, 0}, {1060, 0, 0}},
                      PlacementCase{"top_offset", P::TOP, true, {10, 20, 3}, {10, 610, 3}},
                      PlacementCase{"right_offset", P::RIGHT, true, {-60, 0, 0}, {1000, 0, 0}},
                      PlacementCase{"top_self", P::TOP, false, {0, 0, 0}, {0, 100, 0}},
                      PlacementCase{"bottom_self", P::BOTTOM, false, {0, 4, 0}, {0, -96, 0}},
                      PlacementCase{"left_self", P::LEFT, false, {0, 0, 0}, {-200, 0, 0}},
                      PlacementCase{"right_self", P::RIGHT, false, {0, 0, 1}, {200, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placements, UnknownValueIsCenterAndCenterReadsNoRect) {
    // Null rects show that neither path touches them; 9 lies outside the enum's values and falls
    // back to the bare offset.
    ExpectNear(AnimationTransition::GetPosition(static_cast<P>(9), nullptr, nullptr, {1, 2, 3}), {1, 2, 3});
    ExpectNear(AnimationTransition::GetPosition(P::CENTER, nullptr, nullptr, {0, 0, 0}), {0, 0, 0});
}

TEST(Transitions, DefaultsFadeInOverPoint15AndLeaveScaleZero) {
    Rig r;
    auto t = Transition(engine::Json::object());
    EXPECT_FLOAT_EQ(t->Duration(), 0.15f);
    // A value other than 0 and 1, so the 0 read after Excute proves that the start state is
    // written at once, before a frame runs.
    r.group->alpha = 0.5f;
    auto task = t->Excute(*r.group, nullptr);
    EXPECT_EQ(r.group->alpha, 0);
    ExpectNear(r.Scale(), {0, 0, 0});
    // Stops one DT short of the duration, so the next Frame must be the one that completes the
    // task.
    r.w.Advance(0.15f - DT);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_LT(r.group->alpha, 1);
    r.w.Frame();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FLOAT_EQ(r.group->alpha, 1);
    ExpectNear(r.Scale(), {0, 0, 0});
}

TEST(Transitions, MoveFormStartsAtTheBeforeEdgeAndEndsAtTheAfterOne) {
    Rig r;
    // Positions are stored as numbers: 1 is TOP and 0 is CENTER. The start is therefore 590 + 10 =
    // 600 on y, and the end is the centre plus 30 on x.
    auto t = Transition({{"duration", 0.3},
                         {"positionBefore", 1},
                         {"offsetBefore", {0, 10, 0}},
                         {"scaleBefore", {0.5, 0.5, 1}},
                         {"scaleAfter", {1, 1, 1}},
                         {"positionAfter", 0},
                         {"offsetAfter", {30, 0, 0}}});
    auto task = t->Excute(*r.group, r.container);
    ExpectNear(r.LocalPosition(), {0, 600, 0});
    ExpectNear(r.Scale(), {0.5f, 0.5f, 1});
    r.w.Advance(0.3f);
    EXPECT_TRUE(task.IsCompleted());
    ExpectNear(r.LocalPosition(), {30, 0, 0});
    ExpectNear(r.Scale(), {1, 1, 1});
    EXPECT_FLOAT_EQ(r.group->alpha, 1);
}

TEST(Transitions, WithoutContainerTopStartsOneOwnHeightUp) {
    Rig r;
    auto t = Transition({{"positionBefore", 1}, {"offsetBefore", {0, 7, 0}}});
    // A null container makes the target its own reference: 50 + 50 + 7 = 107.
    auto task = t->Excute(*r.group, nullptr);
    ExpectNear(r.LocalPosition(), {0, 107, 0});
    r.w.Advance(0.2f);
    EXPECT_TRUE(task.IsCompleted());
}

TEST(Transitions, PositionedFormPlacesAtAWorldPointAndNeverMoves) {
    Rig r;
    // Both edges and a large offsetAfter are set on purpose. This form must ignore them, and a
    // move would show up as a shift of hundreds of pixels.
    auto t = Transition({{"duration", 0.2},
                         {"positionBefore", 2},
                         {"positionAfter", 3},
                         {"offsetAfter", {500, 0, 0}},
                         {"scaleAfter", {1, 1, 1}}});
    r.w.Frame(); // the canvas takes its place on the screen in its first frame
    // The last argument picks the space: false reads the point as a world position, true as a
    // position local to the parent.
    auto task = t->Excute(*r.group, engine::Vector2{123, 45}, false);
    ExpectNear(r.target->transform().position(), {123, 45, 0});
    r.w.Advance(0.2f);
    EXPECT_TRUE(task.IsCompleted());
    ExpectNear(r.target->transform().position(), {123, 45, 0});
    ExpectNear(r.Scale(), {1, 1, 1});
}

TEST(Transitions, PositionedFormLocalPlacement) {
    Rig r;
    auto t = Transition({{"scaleAfter", {1, 1, 1}}});
    // No frame is needed first, since a local position doesn't depend on where the canvas sits.
    auto task = t->Excute(*r.group, engine::Vector2{-40, 25}, true);
    ExpectNear(r.LocalPosition(), {-40, 25, 0});
    r.w.Advance(0.15f);
    EXPECT_TRUE(task.IsCompleted());
    ExpectNear(r.LocalPosition(), {-40, 25, 0});
}

TEST(Transitions, ShippedDialogTransitionsShowAtFullScale) {
    Rig r;
    auto show = engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogShow");
    // Must stop here on failure, because the next line dereferences the resolved asset.
    ASSERT_TRUE(show);
    auto task = show->Excute(*r.group, nullptr);
    // Waits for the asset's own duration, so retiming the data doesn't break the test.
    r.w.Advance(show->Duration());
    EXPECT_TRUE(task.IsCompleted());
    ExpectNear(r.Scale(), {1, 1, 1});
    EXPECT_FLOAT_EQ(r.group->alpha, 1);
}

} // namespace
