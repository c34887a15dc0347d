/*
 * Fetches a list of games, picks one at random and opens a card with its picture, unless the
 * player has dismissed that picture before. Start launches ShowCard, which goes in sequence
 * through download, FromJson, pick, address check, dismissal check and LoadImage, and leaves at
 * the first step that fails. The pick stays in currentDataGame, which the two button handlers read
 * later. The toggle is switched on last, so the card opens with its picture and play button ready.
 */
#include "GameScripts/Menu/Controller/TesmarGamesAds.h"

#include "GameScripts/CallApi/CallApi.h"
#include "GameScripts/CallApi/RemoteKeys.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"

#include <algorithm>
#include <cctype>

namespace {

// The size test comes first because std::equal takes its length from a alone and would read past
// the end of a shorter b. The casts are needed because std::tolower is undefined for negative char
// values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Walks the members because a keyed lookup would be case-sensitive. If two names differ only in
// case, the first in iteration order wins. The pointer refers into object and is valid only as
// long as that is.
const engine::Json* Member(const engine::Json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (SameName(it.key(), name)) return &*it;
    return nullptr;
}

} // namespace

// Keeps two outcomes apart: nullopt for a document of the wrong shape, and an empty list when
// TesmarAds is absent or null. For example, {"tesmarads":[{"imgurl":"a"}]} gives one entry with
// ImgUrl "a" and an empty PlayUrl, while an ImgUrl of 5 refuses the whole document.
std::optional<TesmarGamesListAds> TesmarGamesListAds::FromJson(std::string_view text) {
    // The final false turns exceptions off, so bad text comes back as a discarded value, tested on
    // the next line.
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    TesmarGamesListAds list;
    const engine::Json* ads = Member(doc, "TesmarAds");
    if (!ads || ads->is_null()) return list;
    if (!ads->is_array()) return std::nullopt;
    for (const engine::Json& entry : *ads) {
        if (!entry.is_object()) return std::nullopt;
        TesmarGameAdData data;
        for (auto [name, field] : {std::pair{"ImgUrl", &data.ImgUrl}, std::pair{"PlayUrl", &data.PlayUrl}}) {
            const engine::Json* value = Member(entry, name);
            if (!value || value->is_null()) continue;
            if (!value->is_string()) return std::nullopt;
            *field = value->get<std::string>();
        }
        list.TesmarAds.push_back(std::move(data));
    }
    return list;
}

void TesmarGamesAds::Awake() {
    if (endPoint.empty()) endPoint = engine::Settings::Main().GetString("remote.house_ads_list_url");
}

void TesmarGamesAds::Start() {
    ShowCard().Forget();
}

engine::Task<void> TesmarGamesAds::ShowCard() {
    // Attached before the first wait, so the close button works even if the routine leaves early.
    if (btnClickClose) btnClickClose->onClick.AddListener([this] { OnChangeToggleOpenAds(); });
    std::optional<std::string> body = co_await CallApi::GetWebContent(endPoint);
    if (!body) co_return;
    std::optional<TesmarGamesListAds> list = TesmarGamesListAds::FromJson(*body);
    if (!list) {
        engine::Log::Warning("TesmarGamesAds: the games list is not a readable document");
        co_return;
    }
    gameList = std::move(*list);
    // An empty list has to leave here, since the pick below indexes the vector and needs at least
    // one entry.
    if (gameList.TesmarAds.empty()) co_return;
    currentDataGame =
        gameList.TesmarAds[engine::Random::Range(0, static_cast<int>(gameList.TesmarAds.size()))];
    // The picture address doubles as the dismissal key: only a real address, never a game key.
    if (!engine::Device::IsOpenableUrl(currentDataGame.ImgUrl) ||
        !RemoteKeys::IsSafeRemoteKey(currentDataGame.ImgUrl)) {
        engine::Log::Warning("TesmarGamesAds: refused a game whose picture is not an http(s) address");
        co_return;
    }
    // Tested before the picture is fetched, which saves the download. A dismissed pick ends the
    // routine without drawing another game, so the card stays hidden until ShowCard runs again.
    if (engine::PlayerPrefs::GetInt(currentDataGame.ImgUrl) == DISMISSED) co_return;
    engine::SpriteHandle sprite = co_await LoadImage(currentDataGame.ImgUrl);
    if (!sprite || !imgGame || !btnClick || !toggleOpenAds) co_return;
    imgGame->sprite = sprite;
    btnClick->onClick.AddListener([this] { OnClickPlay(); });
    toggleOpenAds->SetIsOn(true);
}

// The address is taken by value because the coroutine keeps its own copy across the wait.
engine::Task<engine::SpriteHandle> TesmarGamesAds::LoadImage(std::string imageUrl) {
    engine::HttpImage image = co_await CallApi::GetPicture(std::move(imageUrl));
    if (!image.Ok() || image.image.Empty()) co_return nullptr;
    engine::TextureHandle texture =
        engine::Texture::FromPixels(image.image.width, image.image.height, image.image.rgba.data());
    if (!texture) co_return nullptr;
    engine::SpriteMeta meta;
    meta.pivot = {0, 0};
    co_return engine::Sprite::FromTexture(texture, meta);
}

// The address is tested again because currentDataGame is filled before ShowCard checks it, so it
// may hold one that was refused. Such an address is not written as a key, but the card still
// closes.
void TesmarGamesAds::OnChangeToggleOpenAds() {
    if (RemoteKeys::IsSafeRemoteKey(currentDataGame.ImgUrl))
        engine::PlayerPrefs::SetInt(currentDataGame.ImgUrl, DISMISSED);
    if (toggleOpenAds) toggleOpenAds->SetIsOn(false);
}

void TesmarGamesAds::OnClickPlay() {
    engine::Device::Main().OpenURL(currentDataGame.PlayUrl);
}

namespace {
// Initialising this constant performs the registration, so no other code has to call it. gameList
// and currentDataGame are not registered, as ShowCard fills them at run time.
const bool registered =
    engine::RegisterType<TesmarGamesAds>("TesmarGamesAds", [](engine::TypeBuilder<TesmarGamesAds>& t) {
        t.Base<engine::Behaviour>();
        t.Field("imgGame", &TesmarGamesAds::imgGame);
        t.Field("btnClick", &TesmarGamesAds::btnClick);
        t.Field("btnClickClose", &TesmarGamesAds::btnClickClose);
        t.Field("toggleOpenAds", &TesmarGamesAds::toggleOpenAds);
        t.Field("endPoint", &TesmarGamesAds::endPoint);
        t.Method("OnChangeToggleOpenAds", &TesmarGamesAds::OnChangeToggleOpenAds);
        t.Method("OnClickPlay", &TesmarGamesAds::OnClickPlay);
    });
} // namespace
