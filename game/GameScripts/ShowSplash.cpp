/*
 * Draws a centred logo through a renderer overlay while the next scene is brought in behind it.
 * Awake registers the overlay and OnDestroy removes it, so the picture lasts as long as the
 * component. Update waits for the minimum time and then starts LoadPreloadingScene once. That
 * routine loads the scene, waits for GMController and unloads the splash's own scene. TextureUtil
 * and LogoRect are pure geometry and touch no state of the component.
 */
#include "GameScripts/ShowSplash.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {

// Above the UI overlays: while "Intro" opens beside "Logo", the logo stays in front of it.
constexpr int SPLASH_SORT_KEY = 200;

const bool registered =
    engine::RegisterType<ShowSplash>("ShowSplash", [](engine::TypeBuilder<ShowSplash>& t) {
        t.Base<engine::Behaviour>();
        t.Field("keyLoadScene", &ShowSplash::keyLoadScene);
        t.Field("logoFullScreenScale", &ShowSplash::logoFullScreenScale);
        t.Field("timeMin", &ShowSplash::timeMin);
        t.Field("texture", &ShowSplash::texture);
    });

} // namespace

// Compares the two aspects to find which side limits the image. The box needs a height above 0,
// and both the box and the image need an aspect above 0, because each may be a divisor.
bool ShowSplash::TextureUtil::CalculateScaledTextureRects(engine::Rect position, int scaleMode,
                                                          float imageAspect, engine::Rect& outScreenRect,
                                                          engine::Rect& outSourceRect) {
    const float boxAspect = position.width / position.height;
    switch (scaleMode) {
    case StretchToFill:
        outScreenRect = position;
        outSourceRect = {0, 0, 1, 1};
        return true;
    case ScaleAndCrop:
        outScreenRect = position;
        // The wider image loses its sides and the narrower one its top and bottom. In a 200 x 100
        // box, an image of aspect 4 has a share of 0.5 and shows x from 0.25 to 0.75; one of
        // aspect 1 shows y from 0.25 to 0.75.
        if (imageAspect >= boxAspect) {
            const float share = boxAspect / imageAspect;
            outSourceRect = {0.5f - share / 2, 0, share, 1};
        } else {
            const float share = imageAspect / boxAspect;
            outSourceRect = {0, (1 - share) / 2, 1, share};
        }
        return true;
    case ScaleToFit:
        outScreenRect = position;
        // The image stays whole and the box shrinks around its centre. In a 200 x 100 box, aspect
        // 4 gives a height of 50, moved in by 25; aspect 1 gives a width of 100, moved in by 50.
        if (imageAspect >= boxAspect) {
            outScreenRect.height = position.height * (boxAspect / imageAspect);
            outScreenRect.y = position.y + (position.height - outScreenRect.height) / 2;
        } else {
            outScreenRect.width = position.width * (imageAspect / boxAspect);
            outScreenRect.x = position.x + (position.width - outScreenRect.width) / 2;
        }
        outSourceRect = {0, 0, 1, 1};
        return true;
    default:
        return false;
    }
}

// Each box side is the scaled average of the screen side and the shorter screen side. For 1920 x
// 1080 at scale 0.8 the box is 1200 x 864 at (360, 108). An image of aspect 2 then fits as 1200 x
// 600 at (360, 240).
engine::Rect ShowSplash::LogoRect(float width, float height, float aspect, float scale) {
    const float m = std::min(width, height);
    const float tw = scale * (width + m) / 2, th = scale * (height + m) / 2;
    const engine::Rect box{width / 2 - tw / 2, height / 2 - th / 2, tw, th};
    engine::Rect screen, source;
    // The result can be ignored, since ScaleToFit is a known mode and both rectangles get filled.
    TextureUtil::CalculateScaledTextureRects(box, TextureUtil::ScaleToFit, aspect, screen, source);
    return screen;
}

void ShowSplash::Awake() {
    // The renderer keeps the callback, so it holds a Ref that can be tested on each draw instead
    // of a bare this that could outlive the component.
    engine::Ref<ShowSplash> self(this);
    overlay = engine::Renderer::AddOverlay(SPLASH_SORT_KEY, [self](engine::Renderer& r) {
        if (self && self->isActiveAndEnabled()) self->Draw(r);
    });
}

void ShowSplash::Start() {
    engine::Log::SetFilter(engine::LogType::Error);
}

void ShowSplash::Update() {
    if (isLoadingPreloadingScene || timeMin > engine::Time::realtimeSinceStartup()) return;
    // Set before the routine starts, because loading spans several frames and Update would
    // otherwise start it again in each of them.
    isLoadingPreloadingScene = true;
    LoadPreloadingScene().Forget();
}

void ShowSplash::OnDestroy() {
    engine::Renderer::RemoveOverlay(overlay);
    overlay = 0;
}

void ShowSplash::Draw(engine::Renderer& renderer) {
    // Clearing comes before the texture test, so the screen is black even with no logo to draw.
    renderer.Clear(engine::Color{0, 0, 0, 1});
    // The height test also protects the aspect division below from a zero divisor.
    if (!texture || texture->height() <= 0) return;
    const float w = static_cast<float>(renderer.width()), h = static_cast<float>(renderer.height());
    const float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    const engine::Rect at = LogoRect(w, h, aspect, logoFullScreenScale);
    const engine::TextureHandle tex = texture->TextureForHeight(at.height);
    const engine::Color white = engine::Color::White();
    // Screen and uv both have their origin bottom-left; the logo is centred, so the rect is the same.
    const engine::Vertex quad[4] = {{{at.xMin(), at.yMin()}, white, {0, 0}},
                                    {{at.xMax(), at.yMin()}, white, {1, 0}},
                                    {{at.xMax(), at.yMax()}, white, {1, 1}},
                                    {{at.xMin(), at.yMax()}, white, {0, 1}}};
    renderer.DrawQuad(tex, quad);
}

engine::Task<void> ShowSplash::LoadPreloadingScene() {
    // Additive loading keeps the splash's scene, and with it this routine, alive while the next
    // one opens.
    co_await engine::SceneManager::LoadSceneAsync(keyLoadScene, engine::LoadSceneMode::Additive);
    // Taken after the load has finished, so a slow load does not count towards the patience time.
    const float since = engine::Time::realtimeSinceStartup();
    bool complained = false;
    // Waits without a limit. The flag keeps the error to a single entry, and the splash stays up
    // until the game state exists.
    while (!GMController::instance) {
        co_await engine::NextFrame();
        if (!complained && engine::Time::realtimeSinceStartup() - since >= GAME_STATE_PATIENCE_SECONDS) {
            complained = true;
            engine::Log::Error("ShowSplash: no game state " + std::to_string(GAME_STATE_PATIENCE_SECONDS) +
                               " s after '" + keyLoadScene +
                               "' loaded; still waiting before leaving the splash");
        }
    }
    // Unloading our own scene ends this routine with the component; only a splash living elsewhere
    // gets past it and removes itself.
    if (engine::World::Get().GetSceneByName(OWN_SCENE))
        co_await engine::SceneManager::UnloadSceneAsync(OWN_SCENE);
    engine::Destroy(this);
}
