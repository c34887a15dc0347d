/*
 * Runs a dialog as one awaitable request: Init fills in the texts, shows the view, waits for a
 * button and hides the view before returning the answer. The click handlers and the waiting
 * coroutine meet in _callbackStatus, a completion source that each Init replaces. Destroying the
 * dialog cancels the current source, so the caller's await ends with an exception instead of a
 * status.
 */
#include "UINavigator/UINavigator/Popup/Alert/Alert.h"

#include "engine/core/GameObject.h"

namespace TesmarGames::Core::UINavigator {

void Alert::Awake() {
    EView::Awake();
    // Each button is optional, so a dialog template may leave out those it does not need.
    if (positiveBtn) positiveBtn->onClick.AddListener([this] { PositiveClick(); });
    if (negativeBtn) negativeBtn->onClick.AddListener([this] { NegativeClick(); });
    if (neutralBtn) neutralBtn->onClick.AddListener([this] { NeutralClick(); });
}

void Alert::OnDestroy() {
    EView::OnDestroy();
    // Nobody can answer any more: the request waiting on this dialog ends instead of hanging.
    _callbackStatus.TrySetCanceled();
}

void Alert::PositiveClick() {
    // The first answer wins: once the source is completed, further clicks change nothing.
    _callbackStatus.TrySetResult(CallbackStatus::Positive);
}
void Alert::NegativeClick() {
    _callbackStatus.TrySetResult(CallbackStatus::Negative);
}
void Alert::NeutralClick() {
    _callbackStatus.TrySetResult(CallbackStatus::Neutral);
}

void Alert::InitButton(const AlertText& txtPositive, const AlertText& txtNegative,
                       const AlertText& txtNeutral) {
    auto apply = [](const AlertText& label, const engine::Ref<engine::ui::Button>& button,
                    const engine::Ref<engine::ui::Text>& text) {
        // An empty label means the button is not wanted, so its object is switched off; otherwise
        // only the caption changes.
        if (label.IsNullOrEmpty()) {
            if (button) button->gameObject().SetActive(false);
        } else if (text) {
            text->SetText(label.text);
        }
    };
    apply(txtPositive, positiveBtn, positiveTxt);
    apply(txtNegative, negativeBtn, negativeTxt);
    apply(txtNeutral, neutralBtn, neutralTxt);
    // With three empty labels the step above has hidden every button, and the dialog could not be
    // answered. The positive one is switched back on and keeps the caption it had.
    if (txtPositive.IsNullOrEmpty() && txtNegative.IsNullOrEmpty() && txtNeutral.IsNullOrEmpty() &&
        positiveBtn)
        positiveBtn->gameObject().SetActive(true);
}

engine::Task<CallbackStatus> Alert::Init(AlertText title, AlertText content, AlertText buttonPositive,
                                         AlertText buttonNegative, AlertText buttonNeutral) {
    // Replaced before AwaitAnswer copies it, as the previous source may already hold an answer
    // that would end this request at once.
    _callbackStatus = engine::CompletionSource<CallbackStatus>();
    if (!title.IsNullOrEmpty() && titleTxt) titleTxt->SetText(title.text);
    if (!content.IsNullOrEmpty() && contentTxt) contentTxt->SetText(content.text);
    InitButton(buttonPositive, buttonNegative, buttonNeutral);
    co_return co_await AwaitAnswer(false);
}

engine::Task<CallbackStatus> Alert::Init(AlertText title, engine::Ref<engine::Object>,
                                         AlertText buttonPositive, AlertText buttonNegative,
                                         AlertText buttonNeutral) {
    _callbackStatus = engine::CompletionSource<CallbackStatus>();
    if (!title.IsNullOrEmpty() && titleTxt) titleTxt->SetText(title.text);
    InitButton(buttonPositive, buttonNegative, buttonNeutral);
    // True puts the one-frame wait before the show; the overload with a content text waits after
    // it.
    co_return co_await AwaitAnswer(true);
}

engine::Task<CallbackStatus> Alert::AwaitAnswer(bool frameBeforeShow) {
    engine::Ref<UIView> self(this);
    // This Init's own answer, even if the dialog is initialised again meanwhile.
    engine::CompletionSource<CallbackStatus> answer = _callbackStatus;
    if (frameBeforeShow) {
        co_await engine::NextFrame();
        ThrowIfGone(self);
    }
    co_await OnShow();
    if (!frameBeforeShow) {
        co_await engine::NextFrame();
        ThrowIfGone(self);
    }
    // A click made while the show was still running is kept in the source, so this await then
    // returns at once.
    CallbackStatus status = co_await answer.GetTask();
    // Still needed after an answer: if the dialog dies between the click and this point, the
    // cancel in OnDestroy comes too late to replace the result, and OnHide would run on a dead
    // view.
    ThrowIfGone(self);
    // The caller gets the status only once the hide is over, so whatever it does next starts after
    // the dialog's transition.
    co_await OnHide();
    co_return status;
}

void Alert::Reflect() {
    engine::RegisterType<Alert>("Alert", [](engine::TypeBuilder<Alert>& t) {
        t.Base<EView>();
        t.Field("titleTxt", &Alert::titleTxt);
        t.Field("contentTxt", &Alert::contentTxt);
        t.Field("positiveBtn", &Alert::positiveBtn);
        t.Field("negativeBtn", &Alert::negativeBtn);
        t.Field("neutralBtn", &Alert::neutralBtn);
        t.Field("positiveTxt", &Alert::positiveTxt);
        t.Field("negativeTxt", &Alert::negativeTxt);
        t.Field("neutralTxt", &Alert::neutralTxt);
        t.Method("PositiveClick", &Alert::PositiveClick);
        t.Method("NegativeClick", &Alert::NegativeClick);
        t.Method("NeutralClick", &Alert::NeutralClick);
    });
}

namespace {
const bool registered = (Alert::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator
