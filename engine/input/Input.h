#pragma once
// engine/input: the player's pointer, touch, wheel and key input as per-frame state and as an event
// stream. Events from SDL (window backend) and injected ones (tests, scripted runs) take the same
// path: they queue, and the world's input slot (OnInput, first in the frame) applies them in order,
// so "down this frame" means "went down since the previous frame's input slot".
//
// Positions are screen pixels, origin bottom-left. Pointer ids: the mouse is pointer 0 (its buttons
// are told apart by `button`); touches get small ids from 0 in the order fingers land, and the
// first finger also drives mouse button 0 ("primary pointer"). With no touch screen the mouse acts
// as touch 0, so code written for touches works on a desktop.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class PointerEventType { Down, Up, Move, Cancel };

struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    int pointerId = 0;    // 0 = mouse or first touch
    int button = 0;       // mouse: 0 left, 1 right, 2 middle; touches: 0
    Vector2 position;     // pixels, bottom-left origin
    bool isTouch = false; // from a touch screen rather than the mouse
};

// Key codes independent of SDL. Names (GetKey("Escape")) are case-insensitive; letters "a".."z",
// digits "0".."9" (or "Alpha0"), and the names in the table of Input.cpp.
enum class KeyCode : int {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Plus,
    Minus,
    Comma,
    Period,
    Slash,
    Count
};

struct KeyEvent {
    bool down = true;
    KeyCode key = KeyCode::None;
    bool repeat = false;
};

struct InputEvent {
    enum class Kind { Pointer, Wheel, Key, Text, Quit };
    Kind kind = Kind::Pointer;
    PointerEvent pointer; // Pointer
    Vector2 wheel;        // Wheel: steps, y up
    KeyEvent key;         // Key
    std::string text;     // Text (UTF-8 typed text)
};

class Input {
public:
    // ---- state of this frame (valid after the input slot)
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    // "Mouse ScrollWheel": wheel steps of the frame x 0.1; "Mouse X"/"Mouse Y": pointer movement of
    // the frame in pixels x 0.1. Unknown names log an error once and read 0.
    static float GetAxis(std::string_view name);
    static Vector2 mouseScrollDelta();

    static int touchCount();
    static Touch GetTouch(int index); // default Touch for a bad index
    static const std::vector<Touch>& touches();
    // Mouse acts as touch 0 (default true).
    static void SetSimulateTouchWithMouse(bool value);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();
    // KeyCode::None for unknown names.
    static KeyCode KeyFromName(std::string_view name);
    static std::string KeyName(KeyCode key);

    // Every event applied in this frame's input slot, in order.
    static const std::vector<InputEvent>& FrameEvents();
    // The window was asked to close (or a Quit event was injected).
    static bool QuitRequested();

    // ---- injection: queued and applied in the next input slot, exactly like SDL events
    static void Inject(const PointerEvent& event);
    static void Inject(const KeyEvent& event);
    static void InjectWheel(Vector2 steps);
    static void Inject(const InputEvent& event);

    // ---- event stream: called from the input slot for every event, in order
    using Listener = std::function<void(const InputEvent&)>;
    using Token = uint64_t;
    static Token Subscribe(Listener listener);
    // Unknown or spent tokens are ignored; safe from inside a listener.
    static void Unsubscribe(Token token);
};

} // namespace engine
