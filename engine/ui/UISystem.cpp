/*
 * Keeps the lists of enabled canvases and selectables and runs layout, hit testing and drawing
 * from them. Each UI step lays out the root canvases, then updates the selectables' visual state
 * and tints. Drawing happens later through the render overlay and does no layout itself, so it
 * shows what the last layout placed. Hit tests and drawing share one canvas order and one walk
 * over the graphics, which keeps what is clicked in step with what is seen.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenLocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UILocator.h"

#include <algorithm>

namespace engine::ui {

namespace {
constexpr int OVERLAY_SORT_KEY = 100;

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A canvas already marked for destruction is treated as gone, though its reference still resolves.
bool Live(const Canvas* c) {
    return c && c->isActiveAndEnabled() && !c->IsDestroyRequested();
}
} // namespace

UISystem::UISystem() {
    order = -10; // before the EventSystem in the UI slot
    RenderSystem::Get().AddOverlay(OVERLAY_SORT_KEY, [](Renderer& r) {
        if (World* w = World::Current())
            if (auto* ui = w->FindModule<UISystem>()) ui->Draw(r);
    });
    RegisterUILocator();
    World::Get().GetOrAddModule<EventSystem>(); // canvases without pointer routing make no sense
}

// The overlay stays with the world (it finds this module each frame, or nothing once it is gone):
// the world's modules may already be going when this one is.
UISystem::~UISystem() = default;

UISystem& UISystem::Get() {
    return World::Get().GetOrAddModule<UISystem>();
}

// Removing first means a second registration leaves one entry; the removal also sweeps out
// references to dead canvases.
void UISystem::Add(Canvas& c) {
    Remove(c);
    canvases.emplace_back(&c);
}

void UISystem::Remove(Canvas& c) {
    std::erase_if(canvases, [&c](const Ref<Canvas>& r) { return !r || r.Get() == &c; });
}

void UISystem::Add(Selectable& s) {
    Remove(s);
    selectables.emplace_back(&s);
}

void UISystem::Remove(Selectable& s) {
    std::erase_if(selectables, [&s](const Ref<Selectable>& r) { return !r || r.Get() == &s; });
}

void UISystem::OnUI() {
    Layout();
    const float dt = Time::unscaledDeltaTime();
    // A copy, because updating a visual state may enable or disable selectables and so change the
    // member list. Ones that died or were disabled meanwhile are skipped below.
    auto list = selectables;
    for (auto& ref : list) {
        Selectable* s = ref.Get();
        if (!s || !s->isActiveAndEnabled()) continue;
        s->UpdateVisualState();
        if (Graphic* g = s->targetGraphic.Get()) g->AdvanceTint(dt);
    }
}

void UISystem::Layout() {
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    auto list = canvases;
    for (auto& ref : list) {
        Canvas* c = ref.Get();
        if (!Live(c) || !c->isRootCanvas()) continue;
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        // Overlay canvases are sized from the screen; the others keep their own rect and only have
        // their children laid out.
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
            float scale = c->ownScaleFactor();
            if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
                scale = scaler->ComputeScaleFactor(screen);
            // Written as a negation so that NaN is caught along with zero and negatives, before
            // the division below.
            if (!(scale > 0)) scale = 1;
            c->SetEffectiveScale(scale);
            // The size is in canvas units and the position in pixels: a 1920x1080 screen at scale
            // 2 gives a 960x540 rect centred at (960, 540).
            rt->DriveAsCanvasRoot(screen / scale, {screen.x / 2, screen.y / 2, 0}, scale);
        } else {
            rt->UpdateLayout();
            float ppu = 1;
            if (Camera* cam = c->EffectiveCamera()) ppu = cam->PixelsPerUnit();
            // Pixels per canvas unit: a camera with 100 pixels per unit and a canvas scaled to
            // 0.01 gives 1. The absolute value handles mirrored canvases, and the floor keeps the
            // scale above zero.
            c->SetEffectiveScale(std::max(1e-3f, ppu * std::fabs(c->transform().lossyScale().y)));
        }
    }
}

std::vector<Canvas*> UISystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (auto& ref : canvases)
        if (Canvas* c = ref.Get(); Live(c) && c->isRootCanvas()) out.push_back(c);
    // Render mode outranks sorting order: a world-space canvas with order 50 still lies under an
    // overlay with order 0. Equal orders fall back to enable order, the later one on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw; // world space first (under the overlays)
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->EnableOrder() < b->EnableOrder();
    });
    return out;
}

// Parents come before children and siblings go in order, so later entries cover earlier ones. An
// inactive object cuts off its whole subtree. Nested canvases are not roots, so their graphics are
// gathered here through the root's walk.
void UISystem::CollectGraphics(GameObject& root, std::vector<Graphic*>& out) {
    if (!root.activeInHierarchy()) return;
    for (auto& c : root.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->IsDestroyRequested())
            out.push_back(g);
    for (auto& child : root.children())
        CollectGraphics(*child, out);
}

std::vector<UISystem::Hit> UISystem::RaycastAll(Vector2 screen) const {
    std::vector<Hit> hits;
    auto order = CanvasesInDrawOrder();
    std::vector<Graphic*> graphics;
    // Both loops run backwards over draw order, which puts the topmost graphic first without
    // sorting.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* c = *it;
        auto world = c->ScreenToWorld(screen);
        if (!world) continue;
        graphics.clear();
        CollectGraphics(c->gameObject(), graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* gr = *g;
            if (!gr->raycastTarget || !gr->rectTransform()) continue;
            if (!gr->RaycastWorld(*world)) continue;
            if (!GroupStateOf(gr->gameObject()).blocksRaycasts) continue;
            hits.push_back({gr, c, *world});
        }
    }
    return hits;
}

Graphic* UISystem::Raycast(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().graphic;
}

void UISystem::Draw(Renderer& renderer) {
    drawnGraphics = 0;
    for (Canvas* c : CanvasesInDrawOrder()) {
        Affine2D toScreen;
        if (c->renderMode == RenderMode::WorldSpace) {
            Camera* cam = c->EffectiveCamera();
            // A world canvas needs a camera that renders to the screen; one drawing into a texture
            // is skipped here.
            if (!cam || cam->targetTexture) continue;
            toScreen = cam->WorldToScreenMatrix();
        }
        scratchGraphics.clear();
        CollectGraphics(c->gameObject(), scratchGraphics);
        for (Graphic* g : scratchGraphics) {
            const UIMesh& m = g->mesh();
            if (m.vertices.empty() || m.indices.empty()) continue;
            // Group alpha multiplies with the tint's and the vertex's: 0.5 * 0.5 * 0.8 gives 0.2.
            // A graphic faded out entirely is neither submitted nor counted.
            const float alpha = GroupStateOf(g->gameObject()).alpha;
            if (alpha <= 0) continue;
            Color tint = g->tint();
            tint.a *= alpha;
            // Overlay canvases leave toScreen at its default, as layout has already placed them in
            // pixels.
            const Affine2D local = toScreen * g->transform().LocalToWorld();
            scratchVertices.resize(m.vertices.size());
            for (size_t i = 0; i < m.vertices.size(); ++i) {
                const UIVertex& v = m.vertices[i];
                Vector3 p = local.Apply({v.position.x, v.position.y, 0});
                scratchVertices[i] = {{p.x, p.y}, Mul(v.color, tint), v.uv};
            }
            renderer.DrawGeometry(m.texture, scratchVertices.data(), static_cast<int>(scratchVertices.size()),
                                  m.indices.data(), static_cast<int>(m.indices.size()));
            ++drawnGraphics;
        }
    }
}

} // namespace engine::ui
