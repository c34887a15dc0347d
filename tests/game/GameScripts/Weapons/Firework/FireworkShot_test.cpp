// Each press of the primary pointer sets off exactly eight fireworks on the band; holding adds none.
#include "GameScripts/Weapons/Firework/FireworkShot.h"

#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float DT = 1.0f / 60.0f;

struct Band {
    float left, right;
};

class FireworkBands : public testing::TestWithParam<Band> {};

// Recognises the fireworks by the name in their template. The pointers are borrowed from the
// world, so each check collects them anew.
std::vector<engine::GameObject*> Fireworks(engine::World& world) {
    std::vector<engine::GameObject*> out;
    world.ForEachObject([&](engine::GameObject& go) {
        if (go.name == "Rocket") out.push_back(&go);
    });
    return out;
}

void Press(engine::PointerEventType type) {
    engine::Input::Inject(engine::PointerEvent{type, 0, 0, {640, 360}, false});
}

TEST_P(FireworkBands, EachPressMakesEightOnTheBandAtTheComponentsHeight) {
    engine::World world;
    auto& launcher = world.CreateGameObject("Launcher");
    // Height and angle differ from the defaults, so a firework left at the origin would show. An x
    // of 3 lies outside two of the three bands, so copying the launcher's x fails there.
    launcher.transform().SetPosition({3, 17.5f, 0});
    launcher.transform().SetRotation(15);
    auto& shot = launcher.AddComponent<FireworkShot>();
    shot.limitxl = GetParam().left;
    shot.limitxr = GetParam().right;
    shot.fireWork = engine::Template::FromJson({{"name", "Rocket"}}, "test firework");

    world.StepFrames(3, DT);
    EXPECT_TRUE(Fireworks(world).empty()) << "nothing without a press";

    Press(engine::PointerEventType::Down);
    world.Step(DT);
    auto made = Fireworks(world);
    ASSERT_EQ(made.size(), 8u);
    for (engine::GameObject* go : made) {
        EXPECT_EQ(go->transform().parent(), nullptr) << "placed at the top level";
        EXPECT_FLOAT_EQ(go->transform().position().y, 17.5f);
        EXPECT_FLOAT_EQ(go->transform().position().z, 0);
        EXPECT_GE(go->transform().position().x, GetParam().left);
        EXPECT_LE(go->transform().position().x, GetParam().right);
        EXPECT_NEAR(go->transform().rotation(), 15, 1e-4);
    }

    // Ten frames with the pointer down: one launch per held frame would give 8 + 80 = 88 fireworks
    // instead of 8.
    world.StepFrames(10, DT); // held
    EXPECT_EQ(Fireworks(world).size(), 8u);
    Press(engine::PointerEventType::Up);
    world.Step(DT);
    Press(engine::PointerEventType::Down);
    world.Step(DT);
    EXPECT_EQ(Fireworks(world).size(), 16u);
    // Input is shared by the process, so the pointer is let go, and a frame run, before the next
    // band's test.
    Press(engine::PointerEventType::Up);
    world.Step(DT);
}

// Equal limits are a valid band: all eight must then stand at exactly 12.5.
INSTANTIATE_TEST_SUITE_P(Firework, FireworkBands,
                         testing::Values(Band{-40, 40}, Band{12.5f, 12.5f}, Band{-8, -2}),
                         [](const auto& info) {
                             const Band b = info.param;
                             // A test name may hold only letters, digits and underscores, so it
                             // comes from the band's shape and not from numbers like -40. Names
                             // must also be unique: a second band of the same shape needs a new
                             // one.
                             if (b.left == b.right) return std::string("EqualLimits");
                             return std::string(b.left < 0 && b.right > 0 ? "AcrossZero" : "LeftOfZero");
                         });

} // namespace
