#pragma once
// The dialog view on the "prefab_dialog" template: a title, a content text and up to three
// buttons. Init fills it, shows it, waits for the first press and hides it again; the container
// (AlertContainer) makes and releases the copy around it.
#include "UINavigator/UINavigator/Master/EView.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertText.h"
#include "UINavigator/UINavigator/Popup/Alert/CallbackStatus.h"

#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace TesmarGames::Core::UINavigator {

class Alert : public EView {
public:
    engine::Ref<engine::ui::Text> titleTxt;
    engine::Ref<engine::ui::Text> contentTxt;
    engine::Ref<engine::ui::Button> positiveBtn;
    engine::Ref<engine::ui::Button> negativeBtn;
    engine::Ref<engine::ui::Button> neutralBtn;
    engine::Ref<engine::ui::Text> positiveTxt;
    engine::Ref<engine::ui::Text> negativeTxt;
    engine::Ref<engine::ui::Text> neutralTxt;

    void Awake() override;
    void OnDestroy() override;

    // Fills the dialog (an empty title or content keeps the template's), shows it, waits one frame
    // and for the first press, hides it and returns the answer. Ends as cancelled when the dialog
    // is destroyed before it was answered.
    engine::Task<CallbackStatus> Init(AlertText title, AlertText content, AlertText buttonPositive,
                                      AlertText buttonNegative, AlertText buttonNeutral);
    // The same without a content text, with the frame's wait before the show; `view` is not used.
    engine::Task<CallbackStatus> Init(AlertText title, engine::Ref<engine::Object> view,
                                      AlertText buttonPositive, AlertText buttonNegative,
                                      AlertText buttonNeutral);

    // An empty label hides its button; a label sets its button's text and leaves its visibility
    // alone. With all three empty, the positive button is shown with the template's label.
    void InitButton(const AlertText& txtPositive, const AlertText& txtNegative, const AlertText& txtNeutral);

    static void Reflect();

protected:
    // The first answer counts; later presses change nothing.
    virtual void PositiveClick();
    virtual void NegativeClick();
    virtual void NeutralClick();

private:
    engine::Task<CallbackStatus> AwaitAnswer(bool frameBeforeShow);

    engine::CompletionSource<CallbackStatus> _callbackStatus;
    engine::Ref<engine::ui::CanvasGroup> modalCG;
};

} // namespace TesmarGames::Core::UINavigator
