/*
 * Fills and runs one buy-packs dialog from opening to answer. Awake links the stepper and the
 * confirm button to their handlers, then Init writes the texts and waits on the completion source,
 * which BuyClick, Close or OnDestroy settles. The first of them to settle it wins, and only a
 * Positive answer reaches the caller's callback. Pack size, unit cost and unit name are kept as
 * members because each stepper change recomputes both labels from them.
 */
#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

namespace {
// Items and costs are ints in the game's tables; a product past the int range shows its bound.
long long Product(int a, int b) {
    // Both factors are widened before multiplying, so 50000 packs of 50000 items give 2500000000
    // instead of overflowing int.
    return static_cast<long long>(a) * static_cast<long long>(b);
}
} // namespace

void PurchaseModal::Awake() {
    EView::Awake();
    if (buyCountPack) {
        // The count shown on opening is 1, and no count below 1 can be bought.
        if (buyCountPack->minValue < 1) {
            engine::Log::Error("PurchaseModal on " + gameObject().Path() +
                               ": the pack stepper's minimum is " + std::to_string(buyCountPack->minValue) +
                               "; it must be at least 1, 1 is used");
            // Raising the minimum alone could leave it above the maximum: a stepper set to 0..0
            // becomes 1..1 here.
            buyCountPack->minValue = 1;
            if (buyCountPack->maxValue < 1) buyCountPack->maxValue = 1;
        }
        buyCountPack->AddListener([this](int count) { OnChangeBuyCount(count); });
    }
    if (confirmBtn) confirmBtn->onClick.AddListener(*this, [this] { BuyClick(); });
    // Runs after the minimum is corrected, so the starting count of 1 lies within the stepper's
    // lower bound.
    if (buyCountPack) buyCountPack->Setup(1);
}

engine::Task<void> PurchaseModal::Init(std::string id, std::string title, std::string description,
                                       engine::SpriteHandle iconItem, int pack, int cost,
                                       engine::SpriteHandle unitIcon, std::string nameUnit,
                                       std::string buttonConfirm, Callback callback, int maxPack) {
    // A checked handle to this dialog, tested again after the frame, the answer and the callback,
    // since the object may be destroyed during any of them.
    engine::Ref<UIView> self(this);
    if (!title.empty() && titleTxt && titleTxt->text()) titleTxt->SetText(title);
    if (!description.empty() && descriptionTxt) descriptionTxt->SetText(description);
    if (itemImage) itemImage->sprite = iconItem;
    if (iconUnit) iconUnit->sprite = unitIcon;
    // These three must be stored before OnChangeBuyCount runs below, which reads them. With pack
    // 50, cost 30 and unit "gems", one pack shows "x50" and "30 gems", three show "x150" and "90
    // gems".
    _pack = pack;
    _nameUnit = nameUnit;
    _cost = cost;
    if (buyCountPack) {
        buyCountPack->SetMaxValue(maxPack);
        // With a limit of one pack there is nothing to choose, so the stepper is hidden.
        if (maxPack == 1) buyCountPack->gameObject().SetActive(false);
    }
    OnChangeBuyCount(1);
    InitButton(buttonConfirm);
    co_await engine::NextFrame();
    ThrowIfGone(self);
    co_await OnShow();
    // An answer given while the show transition still runs is kept by the completion source, so
    // this wait then ends at once.
    const CallbackStatus answer = co_await _callbackStatus.GetTask();
    ThrowIfGone(self);
    // The callback is the caller's code and may destroy the dialog, hence the check that follows
    // before hiding.
    if (answer == CallbackStatus::Positive && callback) callback(_buyAmountPack, id);
    ThrowIfGone(self);
    co_await OnHide();
}

void PurchaseModal::OnChangeBuyCount(int count) {
    if (txtAmountItem) txtAmountItem->SetText("x" + std::to_string(Product(count, _pack)));
    SetupTextCost(count);
}

void PurchaseModal::SetupTextCost(int count) {
    if (txtCost) txtCost->SetText(std::to_string(Product(count, _cost)) + " " + _nameUnit);
}

void PurchaseModal::InitButton(const std::string& buttonConfirm) {
    if (!buttonConfirm.empty() && confirmTxt) confirmTxt->SetText(buttonConfirm);
}

void PurchaseModal::OnDestroy() {
    EView::OnDestroy();
    _callbackStatus.TrySetCanceled(); // a dialog destroyed unanswered ends its Init
}

void PurchaseModal::BuyClick() {
    // Once an answer is in, a further tap must not change the amount that Init hands to the
    // callback.
    if (_callbackStatus.Status() != engine::TaskStatus::Pending) return;
    // Stored before the result is set, because setting it lets Init go on and read the amount.
    _buyAmountPack = buyCountPack ? buyCountPack->Value() : 1;
    _callbackStatus.TrySetResult(CallbackStatus::Positive);
}

void PurchaseModal::Close() {
    _callbackStatus.TrySetResult(CallbackStatus::Neutral);
}

void PurchaseModal::Reflect() {
    engine::RegisterType<PurchaseModal>("PurchaseModal", [](engine::TypeBuilder<PurchaseModal>& t) {
        t.Base<EView>();
        t.Field("titleTxt", &PurchaseModal::titleTxt);
        t.Field("descriptionTxt", &PurchaseModal::descriptionTxt);
        t.Field("itemImage", &PurchaseModal::itemImage);
        t.Field("txtAmountItem", &PurchaseModal::txtAmountItem);
        t.Field("buyCountPack", &PurchaseModal::buyCountPack);
        t.Field("confirmBtn", &PurchaseModal::confirmBtn);
        t.Field("confirmTxt", &PurchaseModal::confirmTxt);
        t.Field("txtCost", &PurchaseModal::txtCost);
        t.Field("iconUnit", &PurchaseModal::iconUnit);
        t.Method("Close", &PurchaseModal::Close);
    });
}

namespace {
const bool registered = (PurchaseModal::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator
