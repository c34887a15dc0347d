#pragma once
// The world's input slot behind the Input facade: owns the queue of pending events, the state of
// the current frame and the subscribers. One per world; OnInput runs first in every frame.
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <array>
#include <map>

namespace engine {

class InputSystem : public WorldModule {
public:
    InputSystem();
    static InputSystem& Get(); // of the current world, created on demand

    void Enqueue(InputEvent event);
    void OnInput() override;
    // Reads SDL's event queue in OnInput when SDL video is running (default true).
    void SetReadSdlEvents(bool value) { readSdl = value; }

    // ---- state, read by the Input facade
    struct Button {
        bool held = false, down = false, up = false;
    };
    std::array<Button, 3> mouse;
    Vector2 mousePos;
    Vector2 mouseMoved; // this frame
    Vector2 wheel;      // steps this frame
    std::vector<Touch> touchList;
    std::array<Button, static_cast<size_t>(KeyCode::Count)> keys;
    bool anyDown = false;
    bool quit = false;
    bool simulateTouch = true;
    std::vector<InputEvent> frameEvents;

    Input::Token Subscribe(Input::Listener listener);
    void Unsubscribe(Input::Token token);

private:
    void BeginFrame();
    void PumpSdl();
    void Apply(const InputEvent& e);
    void ApplyPointer(const PointerEvent& p);
    void TouchEvent(int id, PointerEventType type, Vector2 position);
    void Notify(const InputEvent& e);

    std::vector<InputEvent> queue;
    std::vector<std::pair<Input::Token, Input::Listener>> listeners;
    Input::Token nextToken = 1;
    bool readSdl = true;
    std::map<int64_t, int> fingerIds; // SDL finger -> our touch id
};

} // namespace engine
