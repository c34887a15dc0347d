#pragma once
// The screen stack, shared by every screen container of the run: the top is the current screen.
// At its first frame a container adopts the screens placed under it (the last child on top) and
// enters the top one; Push makes a screen from a template by key and puts it on top once it has
// entered; Pop takes the top away and uncovers the one below. Destroying any screen container
// destroys every screen on the stack and empties it. Entries are checked handles: screens
// destroyed elsewhere are dropped.
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Screen/Screen.h"

#include "engine/tasks/Task.h"

#include <string>
#include <vector>

namespace TesmarGames::Core::UINavigator {

class ScreenContainer : public UIContainer {
public:
    inline static engine::Ref<UIContainer> Container;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The new screen once it has entered and is on top; an empty handle when the template has no
    // Screen (the copy stays). Fails when the key gives no template or there is no container.
    static engine::Task<engine::Ref<Screen>> Push(std::string keyAddressable);
    // Takes the top screen away (exit, then destroyed) and uncovers the one below.
    static engine::Task<void> Pop();

    // The stack from bottom to top, for inspection.
    static const std::vector<engine::Ref<Screen>>& StackScreen() { return stackScreen; }

private:
    static engine::Task<engine::Ref<Screen>> PushRoutine(std::string keyAddressable);
    static engine::Task<void> PopRoutine();
    static engine::Task<void> EnterTop(engine::Ref<Screen> top);
    static void DropDeadEntries();

    inline static std::vector<engine::Ref<Screen>> stackScreen; // back = top
};

} // namespace TesmarGames::Core::UINavigator
