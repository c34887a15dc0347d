#include "GameScripts/Menu/Adsbundle/LoadBundle.h"

#include "GameScripts/CallApi/CallApi.h"
#include "GameScripts/CallApi/NotificationModel.h"
#include "GameScripts/CallApi/RemoteKeys.h"
#include "GameScripts/Menu/Adsbundle/MyAdsBundle.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/net/Http.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"

#include <set>

namespace {

// What a promotion card may be built from: layout, pictures, labels, buttons and the card itself.
const std::set<std::string, std::less<>>& CardTypes() {
    // A function-local static is built at the first call, so it does not depend on the
    // initialisation order of other globals.
    static const std::set<std::string, std::less<>> types{"RectTransform", "Image",  "Text",       "Button",
                                                          "CanvasGroup",   "Canvas", "MyAdsBundle"};
    return types;
}

} // namespace

void LoadBundle::Awake() {
    if (urlChecking.empty()) urlChecking = engine::Settings::Main().GetString("remote.house_ads_check_url");
    if (urlBundle.empty()) urlBundle = engine::Settings::Main().GetString("remote.promotion_bundle_url");
}

void LoadBundle::Start() {
    CheckAndShow().Forget();
}

bool LoadBundle::BundleAddressAllowed() const {
    if (urlBundle.empty()) return false; // offline
    // The bundle decides what the menu shows, so it must not be open to change on the way; plain
    // http is for the local test server only. Its pictures are beside it, on the same scheme.
    if (engine::IsHttpsOrLoopbackUrl(urlBundle)) return true;
    engine::Log::Error("LoadBundle: refused the promotion bundle address '" + urlBundle.substr(0, 200) +
                       "': https only (plain http only to 127.0.0.1, [::1] or localhost)");
    return false;
}

engine::Task<void> LoadBundle::CheckAndShow() {
    if (!BundleAddressAllowed()) co_return;
    std::optional<std::string> json = co_await CallApi::GetWebContent(urlChecking);
    if (!json) co_return;
    std::optional<BundleModel> model = BundleModel::FromJson(*json);
    if (!model || !model->isNewBundle) co_return;
    // The id becomes a stored key: it must not be one of the game's own.
    if (!RemoteKeys::IsSafeRemoteKey(model->id)) {
        engine::Log::Warning("LoadBundle: refused a promotion whose id could overwrite a game key");
        co_return;
    }
    if (engine::PlayerPrefs::HasKey(model->id)) co_return;
    co_await GetAssetBundle(std::move(*model));
}

engine::Task<void> LoadBundle::GetAssetBundle(BundleModel data) {
    if (!BundleAddressAllowed()) co_return;
    // Redirected, it stays on https: a loopback address may not send it elsewhere in the clear.
    engine::HttpResponse response = co_await CallApi::GetText(urlBundle, {}, MAX_BUNDLE_BYTES, true);
    if (!response.Ok()) {
        engine::Log::Error("LoadBundle: promotion bundle download failed: " + response.errorText);
        co_return;
    }
    std::string error;
    std::optional<engine::AssetBundle> bundle =
        engine::AssetBundle::Parse(response.body, "promotion bundle", CardTypes(), error);
    if (!bundle) {
        engine::Log::Error("LoadBundle: promotion bundle refused: " + error);
        co_return;
    }
    engine::TemplateRef card = bundle->LoadAsset(CARD_NAME);
    if (!card || !myadsPnl) co_return;

    // Every picture first, so a card is shown whole or not at all.
    std::vector<std::pair<std::string, engine::SpriteHandle>> pictures;
    for (const auto& [path, file] : bundle->Images(CARD_NAME)) {
        const std::string url = engine::AssetBundle::ResolveUrl(urlBundle, file);
        engine::HttpImage image = co_await CallApi::GetPicture(url, true);
        if (!image.Ok()) {
            engine::Log::Error("LoadBundle: promotion picture " + file + " failed: " + image.errorText);
            co_return;
        }
        auto texture =
            engine::Texture::FromPixels(image.image.width, image.image.height, image.image.rgba.data());
        if (!texture) co_return;
        pictures.emplace_back(path, engine::Sprite::FromTexture(texture));
    }
    if (!myadsPnl) co_return;
    engine::GameObject* copy = engine::Instantiate(*card, myadsPnl.Get());
    if (!copy) co_return;
    for (auto& [path, sprite] : pictures) {
        engine::Transform* at = path.empty() ? &copy->transform() : copy->transform().Find(path);
        engine::ui::Image* image = at ? at->gameObject().GetComponent<engine::ui::Image>() : nullptr;
        if (image) image->sprite = sprite;
    }
    if (auto* ads = copy->GetComponent<MyAdsBundle>()) ads->Init(data);
    engine::PlayerPrefs::SetInt(data.id, 0);
}

namespace {
const bool registered =
    engine::RegisterType<LoadBundle>("LoadBundle", [](engine::TypeBuilder<LoadBundle>& t) {
        t.Base<engine::Behaviour>();
        t.Field("myadsPnl", &LoadBundle::myadsPnl);
        t.Field("urlChecking", &LoadBundle::urlChecking);
        t.Field("urlBundle", &LoadBundle::urlBundle);
    });
} // namespace
