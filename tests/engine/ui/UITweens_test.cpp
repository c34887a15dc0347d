/*
 * Runs tweens on canvas groups, rects and images inside the fixture's world and compares the
 * fields with the values due at a given frame. Nothing changes until the world steps, so each test
 * starts its tweens first and then advances frames of 1/60 s. Time scale and object lifetime are
 * the two outside influences tried here.
 */
#include "UiFixture.h"

#include "engine/ui/UITweens.h"

using namespace uitest;

TEST_F(UiFixture, TweensFadeGroupsAndMoveRects) {
    Canvas& canvas = MakeCanvas();
    auto& panel = MakeImage("Panel", canvas, {0, 0}, {100, 100});
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    auto* rt = panel.GetComponent<RectTransform>();
    DOFade(group, 0, 0.5f).SetEase(Ease::Linear);
    DOAnchorPos(*rt, {200, 100}, 0.5f).SetEase(Ease::Linear);
    DOSizeDelta(*rt, {300, 50}, 0.5f).SetEase(Ease::Linear);
    DOColor(panel, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    // Fifteen frames are 0.25 s, half of each tween, so linear easing puts every value midway: a
    // width going from 100 to 300 reads 200.
    world.StepFrames(15, 1.0f / 60);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, 100, 0.1f);
    EXPECT_NEAR(rt->rect().width, 200, 0.1f);
    EXPECT_NEAR(panel.color.g, 0.5f, 1e-3f);
    world.StepFrames(15, 1.0f / 60);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{200, 100}));
    EXPECT_EQ(rt->sizeDelta(), (Vector2{300, 50}));
    EXPECT_EQ(panel.color, (Color{1, 0, 0, 1}));
    // The mesh follows the tweened colour.
    EXPECT_EQ(panel.mesh().vertices[0].color, (Color{1, 0, 0, 1}));
}

TEST_F(UiFixture, AFadeWhilePausedNeedsUnscaledTime) {
    Canvas& canvas = MakeCanvas();
    auto& group = MakeImage("Menu", canvas, {0, 0}, {100, 100}).gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0;
    Time::SetTimeScale(0);
    Tween still = DOFade(group, 1, 0.2f);
    world.StepFrames(30, 1.0f / 60);
    EXPECT_EQ(group.alpha, 0.0f);
    // Ended before the second fade starts, so that only one tween drives the alpha.
    still.Kill();
    DOFade(group, 1, 0.2f).SetUpdate(TweenUpdate::Unscaled);
    world.StepFrames(30, 1.0f / 60);
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(UiFixture, DestroyingTheRectEndsItsTweens) {
    Canvas& canvas = MakeCanvas();
    auto& img = MakeImage("Toast", canvas, {0, 0}, {100, 100});
    Tween punch = DOPunchAnchorPos(*img.GetComponent<RectTransform>(), {0, 30}, 1);
    Tween fade = DOFade(img, 0, 1);
    world.StepFrames(5, 1.0f / 60);
    Destroy(&img.gameObject());
    world.StepFrames(5, 1.0f / 60);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_FALSE(fade.IsActive());
}
