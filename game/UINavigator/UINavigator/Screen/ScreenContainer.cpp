/*
 * Moves between screens on a shared stack whose back is the current one. Start adopts the screens
 * already under the container, Push loads a new one and runs the exit and enter transitions, and
 * Pop reveals the screen below before it destroys the top. Push and Pop run their routines bound
 * to no behaviour, since the screen whose button called them may be destroyed on the way. Handles
 * are checked again after waits because screens can disappear meanwhile.
 */
#include "UINavigator/UINavigator/Screen/ScreenContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <stdexcept>

namespace TesmarGames::Core::UINavigator {

void ScreenContainer::Awake() {
    UIContainer::Awake();
    Container = engine::Ref<UIContainer>(this);
}

void ScreenContainer::Start() {
    UIContainer* current = Container.Get();
    if (!current) return;
    // Adopted in child order, so the last child with a Screen becomes the top and is the only one
    // entered.
    for (const auto& child : current->gameObject().children())
        if (auto* screen = child->GetComponent<Screen>()) stackScreen.push_back(engine::Ref<Screen>(screen));
    if (!stackScreen.empty()) EnterTop(stackScreen.back()).Forget();
}

engine::Task<void> ScreenContainer::EnterTop(engine::Ref<Screen> top) {
    co_await top->OnPushEnter();
}

void ScreenContainer::OnDestroy() {
    UIContainer::OnDestroy();
    // Destroyed from the top down; entries whose screen is already gone are skipped.
    for (auto it = stackScreen.rbegin(); it != stackScreen.rend(); ++it)
        if (Screen* s = it->Get()) engine::Destroy(&s->gameObject());
    stackScreen.clear();
}

void ScreenContainer::DropDeadEntries() {
    std::erase_if(stackScreen, [](const engine::Ref<Screen>& s) { return !s; });
}

engine::Task<engine::Ref<Screen>> ScreenContainer::Push(std::string keyAddressable) {
    engine::Task<engine::Ref<Screen>> work;
    // Bound to nobody: a push outlives the screen or button that asked for it.
    engine::World::RunAs(nullptr, [&] { work = PushRoutine(std::move(keyAddressable)); });
    co_return co_await work;
}

engine::Task<engine::Ref<Screen>> ScreenContainer::PushRoutine(std::string keyAddressable) {
    engine::Ref<UIContainer> container = Container;
    // Without a container the push throws, while a template without a Screen completes with an
    // empty handle; callers have to expect both.
    if (!container) {
        engine::Log::Error("ScreenContainer: no screen container; '" + keyAddressable + "' is not pushed");
        throw std::runtime_error("no screen container");
    }
    engine::Ref<engine::GameObject> copy =
        co_await SpawnGO(keyAddressable, engine::Ref<engine::Transform>(container->TransformContainer()));
    Screen* made = copy ? copy->GetComponent<Screen>() : nullptr;
    if (!made) {
        engine::Log::Error("ScreenContainer: the template '" + keyAddressable + "' has no Screen");
        co_return nullptr;
    }
    engine::Ref<Screen> screen(made);
    // Done after the load, during which stacked screens may have been destroyed.
    DropDeadEntries();
    // The old top finishes its exit before the new screen enters, and the new one joins the stack
    // only after its enter. Until then the old screen is still the back of the stack.
    if (!stackScreen.empty()) co_await stackScreen.back()->OnPushExit(screen);
    co_await screen->OnPushEnter();
    stackScreen.push_back(screen);
    co_await engine::NextFrame();
    co_return screen;
}

engine::Task<void> ScreenContainer::Pop() {
    engine::Task<void> work;
    engine::World::RunAs(nullptr, [&] { work = PopRoutine(); });
    co_await work;
}

engine::Task<void> ScreenContainer::PopRoutine() {
    DropDeadEntries();
    if (!stackScreen.empty()) {
        engine::Ref<Screen> popped = stackScreen.back();
        // Removed before any transition is awaited, so a Pop that starts meanwhile works on the
        // next screen. With a single screen the stack becomes empty and nothing is revealed.
        stackScreen.pop_back();
        if (!stackScreen.empty()) {
            engine::Ref<Screen> revealed = stackScreen.back();
            // A screen below that is still active gets no enter transition.
            if (!revealed->gameObject().activeSelf()) {
                // Active first: a screen never activated is not initialised, and would wait forever.
                revealed->gameObject().SetActive(true);
                co_await revealed->OnPopEnter();
                if (revealed) revealed->gameObject().SetActive(true);
            }
        }
        // The popped screen may have been destroyed during the reveal above, and again during its
        // own exit.
        if (popped) {
            co_await popped->OnPopExit();
            if (popped) engine::Destroy(&popped->gameObject());
        }
    }
    // Reached with an empty stack too, so a Pop takes at least this one frame.
    co_await engine::NextFrame();
}

namespace {
const bool registered = engine::RegisterType<ScreenContainer>(
    "ScreenContainer", [](engine::TypeBuilder<ScreenContainer>& t) { t.Base<UIContainer>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator
