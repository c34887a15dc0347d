#pragma once
// A modal panel made from a template by key and kept on ModalContainer's stack; its close button
// closes the newest modal. ModalCustomize stays uninitialised, and so unseen, until SetUpAsync has
// finished.
#include "UINavigator/UINavigator/Master/EView.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertText.h"

#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace TesmarGames::Core::UINavigator {

class Modal : public EView {
public:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Text> titleTxt;
    bool isClose = false;

    void Start() override;

    // Sets the title (an empty one keeps the template's), waits a frame, then shows the modal.
    engine::Task<void> Init(AlertText title);

    static void Reflect();

protected:
    // Closes the newest modal (ModalContainer::Pop), without waiting.
    virtual void OnClose();
};

class ModalCustomize : public Modal {
public:
    bool isSetAsync = false;

    // Marks the modal set up 2000 ms of game time later; the argument is not used.
    void SetUpAsync(const std::string& unused);

protected:
    engine::Task<void> Initialize() override;

private:
    engine::Task<void> SetUpLater();
};

} // namespace TesmarGames::Core::UINavigator
