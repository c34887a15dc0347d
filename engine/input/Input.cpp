/*
 * Answers questions about the mouse, touches, wheel and keys by reading the current world's
 * InputSystem, and hands injected events and listeners over to it. No input state is kept here.
 * Lookups by name turn the name into a KeyCode first and then take the same path as lookups by
 * code. Answers change when InputSystem::OnInput runs, so an injected event shows up after the
 * next input slot and not right after Inject.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

#include <set>

namespace engine {

namespace {

InputSystem& Sys() {
    return InputSystem::Get();
}

// Null for a button outside 0 to 2, which the getters below turn into false, so a bad index reads
// as not pressed.
const InputSystem::Button* MouseButton(int button) {
    if (button < 0 || button >= 3) return nullptr;
    return &Sys().mouse[static_cast<size_t>(button)];
}

const InputSystem::Button* Key(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // Index 0 is KeyCode::None, the result for an unknown name, so an unknown key becomes null
    // here and reads as not pressed.
    if (i == 0 || i >= static_cast<size_t>(KeyCode::Count)) return nullptr;
    return &Sys().keys[i];
}

struct KeyNameEntry {
    KeyCode code;
    const char* name;
};

// The first name of a code is its display name; the others are accepted spellings.
const KeyNameEntry KEY_NAMES[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Return, "Enter"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Escape, "Esc"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::UpArrow, "Up"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::DownArrow, "Down"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::LeftArrow, "Left"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::RightArrow, "Right"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Plus, "Plus"},
    {KeyCode::Plus, "Equals"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A bad name polled once a frame would flood the log, so the set lets the first report through and
// drops repeats. The kind is part of the key: an axis and a key of the same unknown name are
// reported separately.
void WarnUnknown(std::string_view what, std::string_view name) {
    static std::set<std::string, std::less<>> warned;
    std::string key = std::string(what) + ":" + std::string(name);
    if (warned.insert(key).second)
        Log::Error("Input: unknown " + std::string(what) + " \"" + std::string(name) + "\"");
}

KeyCode NamedKey(std::string_view name) {
    KeyCode k = Input::KeyFromName(name);
    if (k == KeyCode::None) WarnUnknown("key", name);
    return k;
}

} // namespace

KeyCode Input::KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        // Relies on A to Z being consecutive in KeyCode, as are Alpha0 to Alpha9 below: "c" gives
        // A + 2, which is C.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // The length test comes first, so name[5] exists: "alpha7" gives Alpha0 + 7, while "alpha12"
    // has seven characters and falls through to the table, which does not hold it.
    if (name.size() == 6 && EqualsIgnoreCase(name.substr(0, 5), "alpha") && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    for (const auto& e : KEY_NAMES)
        if (EqualsIgnoreCase(name, e.name)) return e.code;
    return KeyCode::None;
}

// Gives a name that KeyFromName turns back into the same code; the two must be changed together.
// None and Count have no name of their own and give "None".
std::string Input::KeyName(KeyCode key) {
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return "Alpha" + std::to_string(k - static_cast<int>(KeyCode::Alpha0));
    for (const auto& e : KEY_NAMES)
        if (e.code == key) return e.name;
    return "None";
}

// down and up hold for the whole frame, while held is the state after the frame's last event. A
// click pressed and released between two input slots therefore reads down and up true but held
// false.
bool Input::GetMouseButtonDown(int button) {
    auto* b = MouseButton(button);
    return b && b->down;
}
bool Input::GetMouseButton(int button) {
    auto* b = MouseButton(button);
    return b && b->held;
}
bool Input::GetMouseButtonUp(int button) {
    auto* b = MouseButton(button);
    return b && b->up;
}
Vector3 Input::mousePosition() {
    return Vector3(Sys().mousePos);
}
Vector2 Input::mouseScrollDelta() {
    return Sys().wheel;
}

// Matches names exactly, case included, unlike key names. Three wheel steps up give 0.3, and a
// pointer that moved 20 pixels left gives -2 for "Mouse X".
float Input::GetAxis(std::string_view name) {
    if (name == "Mouse ScrollWheel") return Sys().wheel.y * 0.1f;
    if (name == "Mouse X") return Sys().mouseMoved.x * 0.1f;
    if (name == "Mouse Y") return Sys().mouseMoved.y * 0.1f;
    WarnUnknown("axis", name);
    return 0;
}

// Touches that ended or were canceled in this frame still count; BeginFrame drops them at the
// start of the next input slot.
int Input::touchCount() {
    return static_cast<int>(Sys().touchList.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = Sys().touchList;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
// The live list, not a copy: the next input slot changes it, so copy what must outlast the frame.
const std::vector<Touch>& Input::touches() {
    return Sys().touchList;
}
void Input::SetSimulateTouchWithMouse(bool value) {
    Sys().simulateTouch = value;
}

bool Input::GetKey(KeyCode key) {
    auto* k = Key(key);
    return k && k->held;
}
bool Input::GetKeyDown(KeyCode key) {
    auto* k = Key(key);
    return k && k->down;
}
bool Input::GetKeyUp(KeyCode key) {
    auto* k = Key(key);
    return k && k->up;
}
bool Input::GetKey(std::string_view name) {
    return GetKey(NamedKey(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(NamedKey(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(NamedKey(name));
}

bool Input::anyKey() {
    for (auto& k : Sys().keys)
        if (k.held) return true;
    for (auto& b : Sys().mouse)
        if (b.held) return true;
    return false;
}
bool Input::anyKeyDown() {
    // anyDown is set by key presses alone, so mouse buttons are checked separately. It stays set
    // when the key is released in the same frame.
    if (Sys().anyDown) return true;
    for (auto& b : Sys().mouse)
        if (b.down) return true;
    return false;
}

const std::vector<InputEvent>& Input::FrameEvents() {
    return Sys().frameEvents;
}
bool Input::QuitRequested() {
    return Sys().quit;
}

void Input::Inject(const PointerEvent& event) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.pointer = event;
    Sys().Enqueue(std::move(e));
}
void Input::Inject(const KeyEvent& event) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = event;
    Sys().Enqueue(std::move(e));
}
void Input::InjectWheel(Vector2 steps) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheel = steps;
    Sys().Enqueue(std::move(e));
}
void Input::Inject(const InputEvent& event) {
    Sys().Enqueue(event);
}

Input::Token Input::Subscribe(Listener listener) {
    return Sys().Subscribe(std::move(listener));
}
// Looks for the world and its module without creating them, so unsubscribing late, when either is
// gone, does nothing.
void Input::Unsubscribe(Token token) {
    if (World* w = World::Current())
        if (auto* s = w->FindModule<InputSystem>()) s->Unsubscribe(token);
}

} // namespace engine
