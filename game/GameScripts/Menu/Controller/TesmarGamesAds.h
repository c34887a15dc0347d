#pragma once
// The house-ads card: one of the makers' other games, picked at random from a remote list, with its
// picture and a link to its store page. The player can dismiss a game for good. Any failure leaves
// the card hidden.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TesmarGameAdData {
    std::string ImgUrl;
    std::string PlayUrl;
};

struct TesmarGamesListAds {
    std::vector<TesmarGameAdData> TesmarAds;

    // Member names match without regard to letter case; unknown members are ignored. Entries whose
    // addresses are not text are refused with the whole document.
    static std::optional<TesmarGamesListAds> FromJson(std::string_view text);
};

class TesmarGamesAds : public engine::Behaviour {
public:
    static constexpr int DISMISSED = 112;

    engine::Ref<engine::ui::Image> imgGame;
    engine::Ref<engine::ui::Button> btnClick;
    engine::Ref<engine::ui::Button> btnClickClose;
    engine::Ref<engine::ui::Toggle> toggleOpenAds;
    TesmarGamesListAds gameList;
    TesmarGameAdData currentDataGame;
    // Empty in the scene: taken from the setting "remote.house_ads_list_url".
    std::string endPoint;

    void Awake() override;
    void Start() override;

    // A sprite over the whole picture with its pivot at the lower-left corner, or null.
    engine::Task<engine::SpriteHandle> LoadImage(std::string imageUrl);
    void OnChangeToggleOpenAds();
    void OnClickPlay();

private:
    engine::Task<void> ShowCard();
};
