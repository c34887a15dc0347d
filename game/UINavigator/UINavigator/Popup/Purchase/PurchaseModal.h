#pragma once
// The buy-packs dialog: an item's title, description and picture, a stepper for the number of
// packs, the amount of items and the total cost in the caller's unit, and a confirm button.
// Confirming hands (packs, id) to the caller's callback before the dialog hides; it moves no
// currency and no stock itself. PurchaseModalContainer makes and releases the copy around Init.
#include "UINavigator/Common/NumberStepper/NumberStepper.h"
#include "UINavigator/UINavigator/Master/EView.h"
#include "UINavigator/UINavigator/Popup/Alert/CallbackStatus.h"

#include "engine/render/Sprite.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace TesmarGames::Core::UINavigator {

class PurchaseModal : public EView {
public:
    using Callback = std::function<void(int, std::string)>;

    engine::Ref<engine::ui::Text> titleTxt;
    engine::Ref<engine::ui::Text> descriptionTxt;
    engine::Ref<engine::ui::Image> itemImage;
    engine::Ref<engine::ui::Text> txtAmountItem;
    engine::Ref<NumberStepper> buyCountPack;
    engine::Ref<engine::ui::Button> confirmBtn;
    engine::Ref<engine::ui::Text> confirmTxt;
    engine::Ref<engine::ui::Text> txtCost;
    engine::Ref<engine::ui::Image> iconUnit;

    void Awake() override;
    void OnDestroy() override;

    // Fills the dialog (an empty title or description keeps the template's), shows it a frame
    // later, waits for the answer, calls back on a confirm, then hides it. Ends as cancelled when
    // the dialog is destroyed before that.
    engine::Task<void> Init(std::string id, std::string title, std::string description,
                            engine::SpriteHandle iconItem, int pack, int cost, engine::SpriteHandle unitIcon,
                            std::string nameUnit, std::string buttonConfirm, Callback callback,
                            int maxPack = 1);

    // An empty label keeps the template's.
    virtual void InitButton(const std::string& buttonConfirm);
    // Answers Neutral: no callback. A close control of the template calls it.
    virtual void Close();

    static void Reflect();

protected:
    // "x{0}" items and the cost for `count` packs.
    virtual void OnChangeBuyCount(int count);
    // "{0} {1}": the cost of `count` packs and the unit's name.
    virtual void SetupTextCost(int count);
    // Takes the stepper's value and answers Positive.
    void BuyClick();

private:
    engine::CompletionSource<CallbackStatus> _callbackStatus;
    int _buyAmountPack = 0;
    int _pack = 0;
    std::string _nameUnit;
    int _cost = 0;
};

} // namespace TesmarGames::Core::UINavigator
