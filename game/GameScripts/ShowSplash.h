#pragma once
// The splash of the first scene, "Logo": the logo centred on black, drawn after every camera. Once
// `timeMin` seconds of real time have passed since launch it loads the next scene beside its own,
// waits for the game state that scene creates, then unloads "Logo" (which ends this component and
// its routine with it). Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Rect.h"

#include <string>

class ShowSplash : public engine::Behaviour {
public:
    std::string keyLoadScene = "Intro";
    // Share of the logo box the logo's fitting rectangle takes.
    float logoFullScreenScale = 0.8f;
    // Seconds of real time since launch before the next scene loads.
    float timeMin = 3;
    // The logo; without one the screen stays black.
    engine::SpriteHandle texture;
    // Set once the next scene's load has begun, so that it begins once.
    bool isLoadingPreloadingScene = false;

    static constexpr const char* OWN_SCENE = "Logo";
    // How long the game state may take before its absence is worth an error in the log.
    static constexpr float GAME_STATE_PATIENCE_SECONDS = 10;

    struct TextureUtil {
        enum ScaleMode { StretchToFill = 0, ScaleAndCrop = 1, ScaleToFit = 2 };
        // Where an image of `imageAspect` (width / height) goes in `position` and which part of it
        // is shown (0..1). False for an unknown mode, leaving both results untouched.
        static bool CalculateScaledTextureRects(engine::Rect position, int scaleMode, float imageAspect,
                                                engine::Rect& outScreenRect, engine::Rect& outSourceRect);
    };

    // The logo's rectangle on a screen of `width` x `height` pixels, for an image of `aspect`.
    static engine::Rect LogoRect(float width, float height, float aspect, float scale);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Task<void> LoadPreloadingScene();

private:
    void Draw(engine::Renderer& renderer);

    engine::Renderer::OverlayToken overlay = 0;
};
