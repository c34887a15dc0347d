// Sheets: the placement of every edge and corner with and without the pivot effect, the move ending at the
// duration and the fade and pointer blocking at twice it, the overlay, switched-off objects,
// re-selection following the toggle, and the one-or-many rules.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Sheet/DynamicSheetContainer.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::DynamicSheetContainer;
using P = ScreenPosition;

namespace {

// One row of the table: the input of SheetTarget and the position expected while the sheet is
// shown (on) and while it is away (off). Positions are measured from the canvas centre, y up, so
// the edges of the 1920 by 1080 canvas lie at 960 and 540 either way.
struct PlacementCase {
    // Also used as the end of the generated test's name, so it must be unique in the table and
    // hold letters, digits and underscores.
    const char* name;
    P edge;
    engine::Vector2 size, pivot;
    // Without the effect the sheet is shifted inwards by its pivot so that its border touches the
    // canvas edge. With it the pivot itself lies on the edge: a 200 high sheet at the top with a
    // centred pivot stands at 540 instead of 440.
    bool pivotEffect;
    // Off is one sheet size further out than on. At the corners the sheet leaves sideways only:
    // the top left case goes from -810 to -1110, its width of 300, and keeps y = 440. An edge of
    // NONE has the same target in both states.
    float onX, onY, offX, offY;
};

// GoogleTest finds this through the argument's namespace and prints the case by name when a test
// fails, instead of dumping its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Canvas 1920 x 1080, offset (0, 0) unless the case says otherwise.
TEST_P(SheetPlacement, OnAndOffTargets) {
    // SheetTarget is static and takes all it needs as arguments, so the placement is checked
    // without a world or a container.
    const PlacementCase& c = GetParam();
    const engine::Vector2 canvas{1920, 1080};
    auto on =
        DynamicSheetContainer::SheetTarget(c.edge, c.size, c.pivot, canvas, c.pivotEffect, {0, 0}, true);
    auto off =
        DynamicSheetContainer::SheetTarget(c.edge, c.size, c.pivot, canvas, c.pivotEffect, {0, 0}, false);
    EXPECT_FLOAT_EQ(on.x, c.onX);
    EXPECT_FLOAT_EQ(on.y, c.onY);
    EXPECT_FLOAT_EQ(off.x, c.offX);
    EXPECT_FLOAT_EQ(off.y, c.offY);
}

// With this pivot half the sheet lies on each side of its position. Other pivots shift it: (0.25,
// 0) on a 400 by 200 sheet at the top gives x = (0.25 - 0.5) * 400 = -100 and y = 540 - 200 = 340.
const engine::Vector2 MID{0.5f, 0.5f};
INSTANTIATE_TEST_SUITE_P(
    Edges, SheetPlacement,
    ::testing::Values(
        PlacementCase{"top", P::TOP, {400, 200}, MID, false, 0, 440, 0, 640},
        PlacementCase{"top_pivot", P::TOP, {400, 200}, MID, true, 0, 540, 0, 740},
        PlacementCase{"top_low_pivot", P::TOP, {400, 200}, {0.25f, 0}, false, -100, 340, -100, 540},
        PlacementCase{"bottom", P::BOTTOM, {400, 200}, MID, false, 0, -440, 0, -640},
        PlacementCase{"bottom_pivot", P::BOTTOM, {400, 200}, MID, true, 0, -540, 0, -740},
        PlacementCase{"left", P::LEFT, {300, 500}, {0, 0.5f}, false, -960, 0, -1260, 0},
        PlacementCase{"left_pivot", P::LEFT, {300, 500}, {0, 0.5f}, true, -960, 0, -1260, 0},
        PlacementCase{"left_mid", P::LEFT, {300, 500}, MID, false, -810, 0, -1110, 0},
        PlacementCase{"right", P::RIGHT, {300, 500}, MID, false, 810, 0, 1110, 0},
        PlacementCase{"right_pivot_high", P::RIGHT, {300, 500}, {0.5f, 1}, true, 960, 0, 1260, 0},
        PlacementCase{"right_high", P::RIGHT, {300, 500}, {0.5f, 1}, false, 810, 250, 1110, 250},
        PlacementCase{"topleft", P::TOPLEFT, {300, 200}, MID, false, -810, 440, -1110, 440},
        PlacementCase{"topright", P::TOPRIGHT, {300, 200}, MID, false, 810, 440, 1110, 440},
        PlacementCase{"bottomleft", P::BOTTOMLEFT, {300, 200}, MID, true, -960, -540, -1260, -540},
        PlacementCase{"bottomright", P::BOTTOMRIGHT, {300, 200}, MID, false, 810, -440, 1110, -440},
        PlacementCase{"topleft_pivot", P::TOPLEFT, {300, 200}, MID, true, -960, 540, -1260, 540},
        PlacementCase{"topright_pivot", P::TOPRIGHT, {300, 200}, MID, true, 960, 540, 1260, 540},
        PlacementCase{"bottomleft_edge", P::BOTTOMLEFT, {300, 200}, MID, false, -810, -440, -1110, -440},
        PlacementCase{"bottomright_pivot", P::BOTTOMRIGHT, {300, 200}, MID, true, 960, -540, 1260, -540},
        PlacementCase{"none", P::NONE, {300, 200}, MID, false, 0, 0, 0, 0},
        PlacementCase{"none_pivot", P::NONE, {300, 200}, {0, 1}, true, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the suite name here, because the table above is registered under its
// prefix as Edges/SheetPlacement.
TEST(SheetPlacement, OffsetIsAddedInBothStates) {
    auto on =
        DynamicSheetContainer::SheetTarget(P::NONE, {300, 200}, MID, {1920, 1080}, false, {15, -25}, true);
    auto off =
        DynamicSheetContainer::SheetTarget(P::TOP, {400, 200}, MID, {1920, 1080}, false, {15, -25}, false);
    EXPECT_FLOAT_EQ(on.x, 15);
    EXPECT_FLOAT_EQ(on.y, -25);
    EXPECT_FLOAT_EQ(off.x, 15);
    // The off position of this sheet without an offset is 640; adding -25 gives 615.
    EXPECT_FLOAT_EQ(off.y, 615);
}

// ---- a container in a scene ------------------------------------------------------------------------

struct Sheets : ::testing::Test {
    UINavigatorWorld w;
    // Null until Build has loaded the scene. The object belongs to the world, so it is not deleted
    // here.
    DynamicSheetContainer* container = nullptr;

    // A sheet starts transparent and lets pointers through, so an alpha of 1 or blocking seen
    // later must come from the container. No position is given, for the same reason.
    engine::Json SheetObject(const std::string& name) {
        return {{"name", name},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {400, 200}}},
                  {{"type", "CanvasGroup"}, {"alpha", 0}, {"blocksRaycasts", false}},
                  {{"type", "Image"}}}}};
    }
    engine::Json ToggleObject(const std::string& name, bool on, bool grouped) {
        engine::Json toggle = {{"type", "Toggle"}, {"isOn", on}};
        // Grouped toggles turn each other off, as one sheet at a time needs. Tests that switch a
        // sheet off by itself or want two on leave the group out.
        if (grouped) toggle["group"] = {{"ref", "Ui/Toggles"}, {"component", "ToggleGroup"}};
        return {{"name", name},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {100, 100}}}, {{"type", "Image"}}, toggle}}};
    }
    // Loads the whole scene and sets container, so it comes first in each test. The settings are
    // fields of DynamicSheetContainer laid over the defaults below; firstOn is the initial state
    // of A's toggle, while B's starts off.
    void Build(const engine::Json& settings, bool firstOn = true, bool grouped = true) {
        engine::Json sheets = engine::Json::array();
        // The paths must match the names in the scene below, since the references are given by
        // path. Both sheets share one cancel button.
        for (const char* n : {"A", "B"})
            sheets.push_back(
                {{"rectTransform", {{"ref", std::string("Ui/Canvas/") + n}, {"component", "RectTransform"}}},
                 {"canvasGroup", {{"ref", std::string("Ui/Canvas/") + n}, {"component", "CanvasGroup"}}},
                 {"toggle", {{"ref", std::string("Ui/Toggles/T") + n}, {"component", "Toggle"}}},
                 {"cancelButton", {{"ref", "Ui/Cancel"}, {"component", "Button"}}}});
        // No edge is set, and the tests expect the container's own default to be the top: a 200
        // high sheet stands at 440 when shown and at 640 when away. With a duration of 0.2 the
        // fade ends at 0.4, which is why most tests advance by 0.5.
        engine::Json c = {{"type", "DynamicSheetContainer"},
                          {"canvas", {{"ref", "Ui/Canvas"}, {"component", "RectTransform"}}},
                          {"sheets", sheets},
                          {"duration", 0.2},
                          {"overlay", {{"ref", "Ui/Overlay"}, {"component", "CanvasGroup"}}}};
        // Keys from the test replace or extend the defaults. Anything that is not an object is
        // skipped, so a call without settings keeps them as they are.
        if (settings.is_object()) c.update(settings);
        w.world.LoadSceneFromJson(
            {{"objects",
              {{{"name", "Ui"},
                {"components",
                 {{{"type", "RectTransform"}}, {{"type", "Canvas"}}, {{"type", "CanvasScaler"}}, c}},
                {"children",
                 {{{"name", "Canvas"},
                   {"components", {{{"type", "RectTransform"}, {"sizeDelta", {1920, 1080}}}}},
                   {"children", {SheetObject("A"), SheetObject("B")}}},
                  {{"name", "Toggles"},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "ToggleGroup"}}}},
                   {"children", {ToggleObject("TA", firstOn, grouped), ToggleObject("TB", false, grouped)}}},
                  {{"name", "Cancel"},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}}},
                  {{"name", "Overlay"},
                   {"active", false},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "CanvasGroup"}}}}}}}}}}},
            "Sheets");
        container = w.world.Find("Ui")->GetComponent<DynamicSheetContainer>();
    }
    // Takes the first object with exactly this path, and the path must exist, as the result is
    // dereferenced unchecked. Switched-off objects are found too, which the checks on the inactive
    // overlay rely on.
    engine::GameObject& Obj(const char* path) {
        engine::GameObject* found = nullptr;
        w.world.ForEachObject([&](engine::GameObject& g) {
            if (!found && g.Path() == path) found = &g;
        });
        return *found;
    }
    engine::ui::CanvasGroup& Group(const char* n) {
        return *Obj((std::string("Ui/Canvas/") + n).c_str()).GetComponent<engine::ui::CanvasGroup>();
    }
    engine::ui::Toggle& Toggle(const char* n) {
        return *Obj((std::string("Ui/Toggles/T") + n).c_str()).GetComponent<engine::ui::Toggle>();
    }
    // The local height tells where a sheet is: 440 in place, 640 away, and something between
    // during the move.
    float Y(const char* n) {
        return Obj((std::string("Ui/Canvas/") + n).c_str()).transform().localPosition().y;
    }
};

TEST_F(Sheets, FirstFrameShowsTheFirstSheetMoveAtTheDurationFadeAndBlockingAtTwice) {
    // The overlay is inactive in the scene, so finding it active after one frame shows that the
    // container started a transition by itself.
    Build({});
    w.Frame(); // first frame: the first sheet's toggle is on, so it is shown
    EXPECT_TRUE(Obj("Ui/Overlay").activeSelf());
    w.Advance(0.2f);
    EXPECT_NEAR(Y("A"), 440, 0.5f) << "in place at the duration";
    // At 0.2 of the 0.4 seconds the fade is still under way although the sheet has arrived.
    EXPECT_LT(Group("A").alpha, 1);
    EXPECT_FALSE(Group("A").blocksRaycasts) << "blocking changes only at the end of the fade";
    w.Advance(0.2f);
    EXPECT_FLOAT_EQ(Group("A").alpha, 1);
    EXPECT_TRUE(Group("A").blocksRaycasts);
}

TEST_F(Sheets, SwitchingToAnotherSheetSendsTheFirstOff) {
    Build({});
    w.Advance(0.5f);
    // One call starts two transitions, A off and then B on. In the other order A's switch-off
    // would be the last one started and the overlay would end up hidden.
    Toggle("B").SetIsOn(true); // the group turns A off first
    w.Advance(0.5f);
    EXPECT_NEAR(Y("A"), 640, 0.5f);
    EXPECT_EQ(Group("A").alpha, 0);
    EXPECT_FALSE(Group("A").blocksRaycasts);
    EXPECT_NEAR(Y("B"), 440, 0.5f);
    EXPECT_FLOAT_EQ(Group("B").alpha, 1);
    EXPECT_TRUE(Obj("Ui/Overlay").activeSelf()) << "the last transition started was a switch-on";
}

TEST_F(Sheets, CancelButtonSwitchesTheActiveSheetOff) {
    // A's toggle is on in the scene, but with allowSwitchOff that does not open its sheet, so the
    // test has to ask for it.
    Build({{"allowSwitchOff", true}}, true, false);
    w.Frame();
    container->TransitionOn(&Toggle("A")); // with switch-off allowed nothing is shown at the first frame
    w.Advance(0.5f);
    ASSERT_FLOAT_EQ(Group("A").alpha, 1);
    // Cancelling must reach the toggle as well as the sheet. If the toggle stayed on, it would no
    // longer tell whether its sheet is shown.
    Obj("Ui/Cancel").GetComponent<engine::ui::Button>()->Press();
    w.Advance(0.5f);
    EXPECT_FALSE(Toggle("A").isOn());
    EXPECT_EQ(Group("A").alpha, 0);
    EXPECT_FALSE(Obj("Ui/Overlay").activeSelf());
}

TEST_F(Sheets, WithoutActiveSelfSheetsAreSwitchedOffAtOnceAndCancelDoesNothing) {
    // With activeSelfSheet false a sheet is shown and hidden by switching its object on and off as
    // well, so the tests look at activeSelf here rather than at alpha.
    Build({{"activeSelfSheet", false}}, true, false);
    w.Advance(0.5f);
    ASSERT_TRUE(Obj("Ui/Canvas/A").activeSelf());
    Obj("Ui/Cancel").GetComponent<engine::ui::Button>()->Press();
    w.Frame();
    EXPECT_TRUE(Toggle("A").isOn()) << "TransitionOff needs activeSelfSheet";
    // No frame runs between this call and the next check, so the object must be switched off
    // inside SetIsOn itself, without waiting for the fade.
    Toggle("A").SetIsOn(false);
    EXPECT_FALSE(Obj("Ui/Canvas/A").activeSelf()) << "deactivated at the start of its switch-off";
}

TEST_F(Sheets, ASheetSwitchedOffAndOnAgainFollowsItsToggle) {
    // Without the group A goes off and on by itself while B stays off, so nothing but A's own
    // toggle drives the sheet.
    Build({}, true, false);
    w.Advance(0.5f);
    Toggle("A").SetIsOn(false);
    w.Advance(0.5f);
    // Asserted so that the second switch-on starts from a fully hidden sheet; otherwise the final
    // alpha of 1 could be left over from the first time.
    ASSERT_EQ(Group("A").alpha, 0);
    Toggle("A").SetIsOn(true);
    w.Advance(0.5f);
    EXPECT_FLOAT_EQ(Group("A").alpha, 1);
    EXPECT_NEAR(Y("A"), 440, 0.5f);
}

// Both toggles start off and are not grouped, so only the container's own rule can keep
// TransitionOnAll from turning them on.
TEST_F(Sheets, AllAtOnceDoesNothingForOneAtATime) {
    Build({}, false, false);
    w.Frame();
    container->TransitionOnAll();
    EXPECT_FALSE(Toggle("A").isOn());
    EXPECT_FALSE(Toggle("B").isOn());
}

TEST_F(Sheets, AllAtOnceWithMultiActive) {
    // The toggles must be ungrouped here: a group would turn one off as soon as the other came on.
    Build({{"allowMultiActive", true}}, false, false);
    w.Frame();
    container->TransitionOnAll();
    // Time passes before the check, so a toggle that is turned off again by a later frame would be
    // noticed.
    w.Advance(0.5f);
    EXPECT_TRUE(Toggle("A").isOn());
    EXPECT_TRUE(Toggle("B").isOn());
}

} // namespace
