#pragma once
// The world's UI slot: places the canvases (screen size, scaler), advances colour transitions in
// real time, answers hit tests for the event system and draws the canvases as a render overlay.
// Runs in OnUI before the EventSystem, so pointer events see this frame's layout.
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::ui {

class Canvas;
class Graphic;
class Selectable;

class UISystem : public WorldModule {
public:
    UISystem();
    ~UISystem() override;
    // The current world's (created on demand).
    static UISystem& Get();

    void OnUI() override;

    // Places every enabled root canvas and what is below it.
    void Layout();
    // Root canvases, bottom first (world-space ones, then overlays by sorting order).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // Enabled graphics on active objects below `root`, in draw order (bottom first).
    static void CollectGraphics(GameObject& root, std::vector<Graphic*>& out);

    struct Hit {
        Graphic* graphic = nullptr; // valid for the call only
        Canvas* canvas = nullptr;
        Vector3 worldPoint; // the screen point on the canvas
    };
    // Hits at a screen point (pixels, bottom-left origin), topmost first: graphics that are
    // raycast targets, active and enabled, and not below a group that lets rays through.
    std::vector<Hit> RaycastAll(Vector2 screen) const;
    // The topmost hit's graphic, nullptr when none.
    Graphic* Raycast(Vector2 screen) const;

    void Draw(Renderer& renderer);
    int DrawnGraphics() const { return drawnGraphics; }

    // Canvases and selectables register while enabled.
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(Selectable& s);
    void Remove(Selectable& s);
    uint64_t NextEnableOrder() { return ++enableCounter; }

private:
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Selectable>> selectables;
    uint64_t enableCounter = 0;
    int drawnGraphics = 0;
    std::vector<Graphic*> scratchGraphics;
    std::vector<Vertex> scratchVertices;
};

} // namespace engine::ui
