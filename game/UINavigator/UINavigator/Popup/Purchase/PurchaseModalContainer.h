#pragma once
// Opens buy-packs dialogs from templates by key as the last children of the latest
// PurchaseModalContainer, behind one shared overlay. Requests less than 0.25 s apart on the
// fixed-step clock are refused (a double tap opens one dialog); once a dialog closes the next
// request is accepted at once. The overlay stays while any request is open. A request that cannot
// make its dialog logs why, releases the copy, lets the overlay go and resets the clock.
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModal.h"

#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

namespace TesmarGames::Core::UINavigator {

class PurchaseModalContainer : public UIContainer {
public:
    engine::TemplateRef modalBlockOverlayOverride; // required

    inline static float s_durationBlockOverlay = 0.15f;
    inline static engine::Ref<engine::ui::CanvasGroup> modalBlockOverlay;
    inline static engine::Ref<UIContainer> Container;
    inline static float timeIntervalPush = 0.25f;
    inline static float currentTime = -0.5f;

    void Awake() override;

    // Opens one dialog unless refused by the request rate; returns at once. The callback gets the
    // number of packs confirmed and `id`.
    static void Show(std::string keyModal, std::string id, std::string title, engine::SpriteHandle unitIcon,
                     int pack, int cost, std::string nameUnit, std::string description,
                     engine::SpriteHandle itemIcon, PurchaseModal::Callback callback,
                     std::string buttonConfirm = {}, int maxPack = 1);

    static int OpenRequests() { return s_openRequests; }

protected:
    static bool ValidPush();

private:
    static engine::Task<void> SpawnAndInitModal(std::string keyModal, std::string id, std::string title,
                                                engine::SpriteHandle unitIcon, std::string nameUnit, int pack,
                                                int cost, std::string description,
                                                engine::SpriteHandle itemIcon,
                                                PurchaseModal::Callback callback, std::string buttonConfirm,
                                                int maxPack);
    static engine::Task<void> ReleaseOverlay();

    inline static int s_openRequests = 0;
};

} // namespace TesmarGames::Core::UINavigator
