/*
 * Advances the effects of active renderers, then draws the scene and the overlays through the
 * attached backend. OnRender and DrawFrame each walk the object tree for themselves, because a
 * Simulate call may destroy or disable renderers, so the first list can't be reused for drawing.
 * DrawFrame sorts its list once and every camera goes through that same list with its own culling
 * mask. The backend pointer decides how far a frame gets: without one the simulation still runs
 * and DrawFrame stops early.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponent.h"

#include <algorithm>

namespace engine {

int ScreenFallbackWidth();
int ScreenFallbackHeight();

RenderSystem::RenderSystem() {
    order = 100;
}

RenderSystem& RenderSystem::Get() {
    return World::Get().GetOrAddModule<RenderSystem>();
}

void RenderSystem::SetRenderer(std::shared_ptr<Renderer> renderer) {
    backend = std::move(renderer);
}

int RenderSystem::screenWidth() const {
    if (backend) return backend->width();
    return width > 0 ? width : ScreenFallbackWidth();
}

int RenderSystem::screenHeight() const {
    if (backend) return backend->height();
    return height > 0 ? height : ScreenFallbackHeight();
}

void RenderSystem::SetScreenSize(int w, int h) {
    if (w < 1 || h < 1) return;
    width = w;
    height = h;
}

Renderer::OverlayToken RenderSystem::AddOverlay(int sortKey, Renderer::OverlayCallback callback) {
    const uint64_t token = nextToken++;
    Overlay o{sortKey, token, std::move(callback)};
    // upper_bound finds the place after equal keys, so ties keep the order they were added in:
    // with keys 0, 10, 20 a new 10 goes between 10 and 20.
    auto at = std::upper_bound(overlays.begin(), overlays.end(), sortKey,
                               [](int key, const Overlay& e) { return key < e.sortKey; });
    overlays.insert(at, std::move(o));
    return token;
}

void RenderSystem::RemoveOverlay(Renderer::OverlayToken token) {
    std::erase_if(overlays, [token](const Overlay& o) { return o.token == token; });
}

void RenderSystem::OnRender() {
    World& world = World::Get();
    const float dt = world.time().deltaTime;
    simulated.clear();
    world.ForEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& c : g.Components())
            if (auto* r = dynamic_cast<RenderComponent*>(c.get());
                r && r->enabled() && !r->IsDestroyRequested())
                simulated.emplace_back(r);
    });
    // Handles: a renderer's Simulate may destroy another.
    for (auto& ref : simulated)
        if (RenderComponent* r = ref.Get()) World::RunAs(r, [&] { r->Simulate(dt); });
    simulated.clear();
    DrawFrame();
}

bool RenderSystem::DrawFrame() {
    // Reset before the backend check, so lastFrame() reads zeros rather than old counts when
    // nothing is drawn.
    stats = {};
    if (!backend) return false;
    World& world = World::Get();
    Renderer& r = *backend;

    // Collected in hierarchy order; the stable sort keeps it among equals.
    items.clear();
    world.ForEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& c : g.Components())
            if (auto* rc = dynamic_cast<RenderComponent*>(c.get());
                rc && rc->enabled() && !rc->IsDestroyRequested())
                items.push_back({rc, rc->sortingLayer.Order(), rc->sortingOrder});
    });
    // The layer outranks the order in it: layer 1 with order -5 still draws after layer 0 with
    // order 50.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        return a.order < b.order;
    });

    auto cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        // Cameras that feed textures draw before the screen ones so the screen can show them.
        if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture))
            return static_cast<bool>(a->targetTexture);
        return a->depth < b->depth;
    });

    r.BeginFrame();
    r.SetRenderTarget(nullptr);
    r.Clear(Color::Black());
    for (Camera* cam : cameras) {
        ++stats.cameras;
        r.SetRenderTarget(cam->targetTexture);
        ScreenRect px = cam->pixelRect();
        r.PushClipRect(px);
        // A clipped fill instead of Clear, which ignores the clip and would wipe what other
        // cameras drew elsewhere on the same target.
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            // Opaque, so a background colour with low alpha can't let earlier pixels show through.
            bg.a = 1;
            r.FillRect({static_cast<float>(px.x), static_cast<float>(px.y)},
                       {static_cast<float>(px.x + px.width), static_cast<float>(px.y + px.height)}, bg);
        }
        DrawContext ctx{r, *cam, cam->WorldToScreenMatrix(), cam->PixelsPerUnit()};
        for (auto& item : items) {
            if (cam->Culls(item.renderer->gameObject().layer)) continue;
            ++stats.renderers;
            World::RunAs(item.renderer, [&] { item.renderer->Draw(ctx); });
        }
        r.PopClipRect();
    }
    // The last camera may have drawn into a texture; this returns to the screen and drops any
    // clip.
    r.SetRenderTarget(nullptr);
    // A copy: an overlay may add or remove overlays.
    auto current = overlays;
    for (auto& o : current) {
        // Caught per overlay, so one that throws a std::exception doesn't stop the later ones or
        // keep EndFrame from running.
        try {
            o.callback(r);
        } catch (const std::exception& e) {
            Log::Exception(std::string("render overlay: ") + e.what());
        }
    }
    r.EndFrame();
    items.clear();
    return true;
}

} // namespace engine
