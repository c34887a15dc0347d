/*
 * Builds a small UI tree once and then copies the local advert service's state onto it. Awake
 * creates a full-screen panel and a banner strip, both hidden, and keeps references to the parts
 * that change; Update polls the service and shows, labels or places them. The close button only
 * asks the service to close: the panel goes away when Update next finds no full-screen advert.
 */
#include "engine/runtime/AdPlaceholder.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/runtime/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {
namespace {
// The variable exists so that the registration runs during static initialisation.
const bool registered =
    RegisterType<AdPlaceholder>("AdPlaceholder", [](TypeBuilder<AdPlaceholder>& t) { t.Base<Behaviour>(); });

// Above every game canvas.
constexpr int SORTING_ORDER = 30000;
constexpr float BANNER_HEIGHT = 100;
constexpr float CLOSE_SIZE = 120;

// Adds the RectTransform here, which is why callers use the result of GetComponent without a null
// check.
GameObject& Child(GameObject& parent, const std::string& name) {
    auto& go = World::Get().CreateGameObject(name, &parent.transform());
    go.AddComponent<ui::RectTransform>();
    return go;
}

ui::Text& Label(GameObject& go, const std::string& text, int size) {
    auto& t = go.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = ui::TextAnchor::MiddleCenter;
    t.SetColor(Color::White());
    // Labels lie stretched over their parents, so the "X" would otherwise catch the clicks meant
    // for the close button.
    t.raycastTarget = false;
    return t;
}
} // namespace

GameObject& AdPlaceholder::Create() {
    auto& go = World::Get().CreateGameObject("AdPlaceholder");
    go.AddComponent<AdPlaceholder>();
    DontDestroyOnLoad(go);
    return go;
}

void AdPlaceholder::Awake() {
    GameObject& root = gameObject();
    // The root may already have one, so it is added only when absent.
    if (!root.GetComponent<ui::RectTransform>()) root.AddComponent<ui::RectTransform>();
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.sortingOrder = SORTING_ORDER;
    root.AddComponent<ui::CanvasScaler>().matchWidthOrHeight = 1;

    GameObject& full = Child(root, "Fullscreen");
    full.GetComponent<ui::RectTransform>()->Stretch();
    full.AddComponent<ui::Image>().SetColor({0.08f, 0.09f, 0.07f, 0.96f});
    GameObject& text = Child(full, "Caption");
    text.GetComponent<ui::RectTransform>()->Stretch();
    caption = Ref<ui::Text>(&Label(text, "Advertisement", 56));
    GameObject& button = Child(full, "Close");
    auto* rt = button.GetComponent<ui::RectTransform>();
    // Anchors and pivot are all the top right corner, so the offset of -24, -24 puts the button's
    // own corner 24 units in from both edges.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-24, -24});
    rt->SetSizeDelta({CLOSE_SIZE, CLOSE_SIZE});
    button.AddComponent<ui::Image>().SetColor({0.35f, 0.38f, 0.25f, 1});
    auto& b = button.AddComponent<ui::Button>();
    // Looks the service up at each click instead of capturing a pointer, because
    // Services::Configure rebuilds the services.
    b.onClick.AddListener([] {
        if (auto* ads = Services::LocalAds()) ads->Close();
    });
    close = Ref<ui::Button>(&b);
    GameObject& x = Child(button, "Label");
    x.GetComponent<ui::RectTransform>()->Stretch();
    Label(x, "X", 64);
    fullscreen = Ref<GameObject>(&full);

    GameObject& strip = Child(root, "Banner");
    strip.AddComponent<ui::Image>().SetColor({0.82f, 0.62f, 0.12f, 1});
    GameObject& bannerText = Child(strip, "Label");
    bannerText.GetComponent<ui::RectTransform>()->Stretch();
    Label(bannerText, "Advertisement", 40).SetColor(Color::Black());
    banner = Ref<GameObject>(&strip);

    // Both start hidden; Update shows them when the service has something to show.
    full.SetActive(false);
    strip.SetActive(false);
}

void AdPlaceholder::Update() {
    LocalAdService* ads = Services::LocalAds();
    if (!ads) return;
    FullscreenAdView view = ads->CurrentFullscreen();
    bool showing = view.kind != FullscreenAdKind::None;
    if (fullscreen) fullscreen->SetActive(showing);
    if (showing) {
        std::string text = view.kind == FullscreenAdKind::Rewarded ? "Rewarded advert" : "Advertisement";
        if (view.kind == FullscreenAdKind::Rewarded) {
            // Rounded up and held at zero: 4.2 seconds left reads "5 s", and a late frame never
            // shows a negative number.
            double left = LocalAdService::REWARDED_LENGTH_SECONDS - view.elapsedSeconds;
            text += view.rewardEarned
                        ? "\nReward earned"
                        : "\nReward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, left)))) +
                              " s";
        }
        // The text changes about once a second, so most frames skip setting it.
        if (caption && caption->text() != text) caption->SetText(text);
        if (close) close->SetInteractable(view.closable);
    }
    if (banner) {
        bool visible = ads->BannerVisible();
        // Must be read before SetActive below, since a strip that was hidden counts as not placed.
        // That forces a layout on first showing, even at the bottom, where placedAtTop already
        // matches.
        bool placed =
            visible && banner->activeSelf() && placedAtTop == (ads->BannerPosition() == BannerPosition::Top);
        banner->SetActive(visible);
        if (visible && !placed) {
            placedAtTop = ads->BannerPosition() == BannerPosition::Top;
            auto* rt = banner->GetComponent<ui::RectTransform>();
            bool top = ads->BannerPosition() == BannerPosition::Top;
            // The anchors span the full width at one edge, so a width delta of 0 means as wide as
            // the parent. The pivot on the same edge makes the height extend inwards.
            rt->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
            rt->SetPivot({0.5f, top ? 1.0f : 0.0f});
            rt->SetAnchoredPosition({0, 0});
            rt->SetSizeDelta({0, BANNER_HEIGHT});
        }
    }
}

} // namespace engine
