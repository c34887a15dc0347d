// SDL events to engine input events. The one place that turns SDL's top-left window points into
// bottom-left drawable pixels.
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <map>
#include <vector>

namespace engine {

namespace {

// Relates a window's size in points to its drawable size in pixels: an 800 point wide window with
// a 1600 pixel wide drawable has scaleX 2. Callers must check valid before using the rest.
struct Drawable {
    float scaleX = 1, scaleY = 1;
    int width = 0, height = 0;
    bool valid = false;
};

Drawable DrawableOf(SDL_Window* window) {
    Drawable d;
    if (!window) return d;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Without a renderer the window size stands in for the drawable size, which makes both scales
    // 1.
    int dw = ww, dh = wh;
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &dw, &dh);
    // Keeps the divisions below from dividing by zero, and leaves valid false for a window with no
    // area.
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return d;
    d.scaleX = static_cast<float>(dw) / ww;
    d.scaleY = static_cast<float>(dh) / wh;
    d.width = dw;
    d.height = dh;
    d.valid = true;
    return d;
}

Vector2 FromWindowPoint(Uint32 windowId, int x, int y) {
    Drawable d = DrawableOf(SDL_GetWindowFromID(windowId));
    if (!d.valid) return {static_cast<float>(x), static_cast<float>(y)};
    // x is scaled from the middle of the window point: at scale 2, x = 10 gives 10.5 * 2 - 0.5 =
    // 20.5, midway between the pixels 20 and 21 that the point covers.
    return {(x + 0.5f) * d.scaleX - 0.5f, d.height - (y + 0.5f) * d.scaleY + 0.5f};
}

// SDL gives finger positions as fractions of the window from its top-left corner. In an 800 by 600
// drawable, (0.25, 0.1) becomes (200, 540).
Vector2 FromTouchPoint(Uint32 windowId, float nx, float ny) {
    // When the event names no window, the one with the mouse focus, or else the keyboard focus,
    // supplies the size.
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    Drawable d = DrawableOf(w);
    if (!d.valid) return {nx, 1 - ny};
    return {nx * d.width, (1 - ny) * d.height};
}

// The results index InputSystem::mouse, so SDL's order of left, middle, right has to be changed
// here; -1 tells the caller to drop the event.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

KeyCode FromSdlKey(SDL_Keycode k) {
    // SDL's keycodes for letters and digits are their ASCII values, and those of F1 to F12 are
    // consecutive, so an offset is enough: SDLK_c - SDLK_a = 2 gives C. KeyCode must keep these
    // runs in the same order.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape; // Android's back button arrives as AC_BACK
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_PLUS:
    // On a US keyboard plus is the shifted equals key, and SDL's keycode ignores shift, so both
    // count as Plus.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCode::Minus;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    default:
        return KeyCode::None;
    }
}

InputEvent Pointer(PointerEventType type, int id, int button, Vector2 pos, bool touch) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.pointer = {type, id, button, pos, touch};
    return e;
}

// Gives a new finger the smallest id not in use: with 0, 1 and 2 down, lifting 1 frees it for the
// next finger. Id 0 matters because that touch also drives the mouse. Without create an unknown
// finger gives -1, so a motion or lift whose landing was not seen is dropped.
int FingerId(std::map<int64_t, int>& ids, int64_t finger, bool create) {
    if (auto it = ids.find(finger); it != ids.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (;;) {
        bool taken = false;
        for (auto& entry : ids)
            if (entry.second == id) taken = true;
        if (!taken) break;
        ++id;
    }
    ids[finger] = id;
    return id;
}

} // namespace

void PumpSdlEvents(std::vector<InputEvent>& out, std::map<int64_t, int>& fingerIds) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event ev;
    // Drains the queue, so events of kinds not handled below are taken off it and dropped.
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: {
            InputEvent e;
            e.kind = InputEvent::Kind::Quit;
            out.push_back(e);
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break; // touches arrive as touches
            out.push_back(Pointer(PointerEventType::Move, 0, 0,
                                  FromWindowPoint(ev.motion.windowID, ev.motion.x, ev.motion.y), false));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches; passing them on would report the same
            // finger twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MouseButton(ev.button.button);
            if (b < 0) break;
            out.push_back(
                Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Down : PointerEventType::Up, 0, b,
                        FromWindowPoint(ev.button.windowID, ev.button.x, ev.button.y), false));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent e;
            e.kind = InputEvent::Kind::Wheel;
            // A flipped direction means SDL's values have the opposite sign, so they are turned
            // back. The precise values keep fractions of a step, such as 0.5.
            float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.wheel = {ev.wheel.preciseX * sign, ev.wheel.preciseY * sign};
            out.push_back(e);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = ev.type == SDL_FINGERDOWN;
            int id = FingerId(fingerIds, static_cast<int64_t>(ev.tfinger.fingerId), down);
            if (id < 0) break;
            Vector2 pos = FromTouchPoint(ev.tfinger.windowID, ev.tfinger.x, ev.tfinger.y);
            PointerEventType type = down                      ? PointerEventType::Down
                                    : ev.type == SDL_FINGERUP ? PointerEventType::Up
                                                              : PointerEventType::Move;
            out.push_back(Pointer(type, id, 0, pos, true));
            // Erased after the id went into the event; this is what frees it for another finger.
            if (ev.type == SDL_FINGERUP) fingerIds.erase(static_cast<int64_t>(ev.tfinger.fingerId));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = FromSdlKey(ev.key.keysym.sym);
            if (k == KeyCode::None) break;
            InputEvent e;
            e.kind = InputEvent::Kind::Key;
            // Repeats are passed on, marked as such, for listeners; InputSystem::Apply ignores
            // them while the key is held.
            e.key = {ev.type == SDL_KEYDOWN, k, ev.key.repeat != 0};
            out.push_back(e);
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent e;
            e.kind = InputEvent::Kind::Text;
            e.text = ev.text.text;
            out.push_back(e);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace engine
