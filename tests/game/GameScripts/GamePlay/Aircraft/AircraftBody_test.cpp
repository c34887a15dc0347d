// Side-view aircraft art stays upright whichever way the aircraft flies: heading left, its body is
// mirrored across the flight line instead of being drawn turned upside down.
#include "../Ballistic/BattleFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;

struct HeadingCase {
    const char* path;
    float rotation; // of the aircraft; 0 flies up in the turning kinds, left in the side-view ones
    bool mirrored;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.path << " at " << c.rotation;
}

class BodyArt : public testing::TestWithParam<HeadingCase> {};

TEST_P(BodyArt, IsDrawnUprightForItsHeading) {
    const HeadingCase& c = GetParam();
    Battle b;
    engine::TemplateRef tpl = engine::ResolveTemplate(c.path);
    ASSERT_TRUE(tpl);
    engine::GameObject* aircraft = engine::Instantiate(*tpl, engine::Vector3{0, 40, 0}, c.rotation);
    ASSERT_NE(aircraft, nullptr);
    b.Advance(0.05f);
    engine::Transform* body = aircraft->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    auto* sprite = body->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->flipY, c.mirrored);
    // The art's own up, as drawn, points up in the world.
    EXPECT_GT(body->up().y * (sprite->flipY ? -1.0f : 1.0f), 0);
    // Physics is left alone: the aircraft keeps the heading it was given.
    EXPECT_NEAR(aircraft->transform().rotation(), c.rotation, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, BodyArt,
                         testing::Values(HeadingCase{"templates/GamePlay/Aircraft/MIG21", 90, true},
                                         HeadingCase{"templates/GamePlay/Aircraft/MIG21", -90, false},
                                         HeadingCase{"templates/GamePlay/Aircraft/MIG21", 150, true},
                                         HeadingCase{"templates/GamePlay/Aircraft/MIG21", -30, false},
                                         HeadingCase{"templates/GamePlay/Aircraft/F4Phantom2D", 90, true},
                                         HeadingCase{"templates/GamePlay/Aircraft/F4Phantom2D", -120, false},
                                         HeadingCase{"templates/GamePlay/Aircraft/B52", 60, true},
                                         HeadingCase{"templates/GamePlay/Aircraft/B52Horizontal", 0, false},
                                         HeadingCase{"templates/GamePlay/Aircraft/F4Horizontal", 0, false}));

TEST(BodyArt, TurningBackToTheRightUndoesTheMirror) {
    Battle b;
    engine::GameObject* mig = engine::Instantiate(
        *engine::ResolveTemplate("templates/GamePlay/Aircraft/MIG21"), engine::Vector3{0, 40, 0}, 90);
    ASSERT_NE(mig, nullptr);
    auto* sprite = mig->transform().Find("Body")->GetComponent<engine::SpriteRenderer>();
    b.Advance(0.05f);
    EXPECT_TRUE(sprite->flipY);
    // Straight up sits in the dead band: the art keeps the side it had.
    mig->transform().SetRotation(1);
    b.Advance(0.05f);
    EXPECT_TRUE(sprite->flipY);
    mig->transform().SetRotation(-90);
    b.Advance(0.05f);
    EXPECT_FALSE(sprite->flipY);
}

} // namespace
