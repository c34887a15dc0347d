#pragma once
// The world's render slot. Each frame (OnRender): every enabled renderer on an active object
// advances its effects by the frame's scaled time; then, when a Renderer backend is attached, the
// cameras draw in depth order (their target textures first use the same order), and the overlays
// (UI) draw on top of the screen. Without a backend only the simulation runs, so tests of particles
// and trails need no window.
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class RenderComponent;

class RenderSystem : public WorldModule {
public:
    RenderSystem();
    static RenderSystem& Get(); // of the current world, created on demand

    void SetRenderer(std::shared_ptr<Renderer> renderer);
    const std::shared_ptr<Renderer>& renderer() const { return backend; }

    // The backend's drawable size, else the size set here, else Screen's default.
    int screenWidth() const;
    int screenHeight() const;
    void SetScreenSize(int width, int height);

    Renderer::OverlayToken AddOverlay(int sortKey, Renderer::OverlayCallback callback);
    void RemoveOverlay(Renderer::OverlayToken token);

    void OnRender() override;
    // Draws the current state now (OnRender calls it after simulating); false without a backend.
    bool DrawFrame();

    struct Stats {
        int cameras = 0;
        int renderers = 0; // renderer draws over all cameras
    };
    const Stats& lastFrame() const { return stats; }

private:
    struct Overlay {
        int sortKey;
        uint64_t token;
        Renderer::OverlayCallback callback;
    };
    struct DrawItem {
        RenderComponent* renderer;
        int layerOrder;
        int order;
    };
    std::shared_ptr<Renderer> backend;
    std::vector<DrawItem> items;                 // reused every frame
    std::vector<Ref<RenderComponent>> simulated; // reused every frame
    int width = 0, height = 0;
    std::vector<Overlay> overlays;
    uint64_t nextToken = 1;
    Stats stats;
};

} // namespace engine
