/*
 * Turns queued events into the state of the frame. OnInput clears the one-frame flags, appends
 * SDL's events to those injected earlier, then applies, records and announces them one at a time.
 * A listener therefore sees the state as of its own event, with later events of the frame not yet
 * applied. Listeners may subscribe, unsubscribe and inject while being called, which is why the
 * queue is moved aside and unused listener slots are erased at the end.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Implemented in SdlEvents.cpp: appends the translated SDL events; fingerIds maps SDL fingers.
void PumpSdlEvents(std::vector<InputEvent>& out, std::map<int64_t, int>& fingerIds);

InputSystem::InputSystem() {
    order = -1000;
}

InputSystem& InputSystem::Get() {
    return World::Get().GetOrAddModule<InputSystem>();
}

void InputSystem::Enqueue(InputEvent event) {
    queue.push_back(std::move(event));
}

Input::Token InputSystem::Subscribe(Input::Listener listener) {
    Input::Token t = nextToken++;
    listeners.emplace_back(t, std::move(listener));
    return t;
}

// Erasing here would shift the slots that Notify is walking by index, so the slot is emptied and
// OnInput erases it once the frame's events are done.
void InputSystem::Unsubscribe(Input::Token token) {
    for (auto& l : listeners)
        if (l.first == token) l.second = nullptr; // removed after the current notification
}

void InputSystem::BeginFrame() {
    for (auto& b : mouse)
        b.down = b.up = false;
    for (auto& k : keys)
        k.down = k.up = false;
    anyDown = false;
    wheel = {};
    mouseMoved = {};
    frameEvents.clear();
    // Ended and canceled touches stay listed for one frame so that the game can see them; here
    // that frame is over.
    std::erase_if(touchList, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touchList) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void InputSystem::OnInput() {
    BeginFrame();
    if (readSdl) PumpSdlEvents(queue, fingerIds);
    // Listeners may inject: those events wait for the next frame.
    auto pending = std::move(queue);
    // A moved-from vector is valid but its content is unspecified; clearing it makes sure that
    // listeners inject into an empty queue.
    queue.clear();
    for (auto& e : pending) {
        Apply(e);
        frameEvents.push_back(e);
        Notify(e);
    }
    std::erase_if(listeners, [](const auto& l) { return !l.second; });
}

void InputSystem::Notify(const InputEvent& e) {
    // The count is fixed up front, so a listener added during the call first hears the next event.
    // Indexing and the copy below are also needed because Subscribe may reallocate the vector.
    const size_t n = listeners.size();
    for (size_t i = 0; i < n; ++i) {
        if (!listeners[i].second) continue;
        auto fn = listeners[i].second; // the listener may unsubscribe itself
        try {
            fn(e);
        } catch (const std::exception& ex) {
            Log::Exception(std::string("input listener: ") + ex.what());
        }
    }
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Pointer:
        ApplyPointer(e.pointer);
        break;
    case InputEvent::Kind::Wheel:
        wheel += e.wheel;
        break;
    case InputEvent::Kind::Key: {
        auto i = static_cast<size_t>(e.key.key);
        if (i == 0 || i >= keys.size()) break;
        Button& k = keys[i];
        if (e.key.down) {
            // Key repeat sends further downs while the key is held; they must not raise down
            // again.
            if (!k.held) {
                k.down = true;
                anyDown = true;
            }
            k.held = true;
        } else if (k.held) {
            k.held = false;
            k.up = true;
        }
        break;
    }
    case InputEvent::Kind::Text:
        break;
    case InputEvent::Kind::Quit:
        quit = true;
        break;
    }
}

void InputSystem::TouchEvent(int id, PointerEventType type, Vector2 position) {
    // Finished touches are skipped, so a finger that lifts and lands again in one frame gets a
    // second entry under the same id; the stable sort keeps the finished one first.
    auto it = std::find_if(touchList.begin(), touchList.end(), [id](const Touch& t) {
        return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (type == PointerEventType::Down) {
        if (it != touchList.end()) return; // already down
        Touch t;
        t.fingerId = id;
        t.position = position;
        t.phase = TouchPhase::Began;
        touchList.push_back(t);
        std::stable_sort(touchList.begin(), touchList.end(),
                         [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
        return;
    }
    if (it == touchList.end()) return;
    // Adds up over the frame: moves from 10 to 13 and on to 18 give 3 + 5 = 8.
    it->deltaPosition += position - it->position;
    it->position = position;
    switch (type) {
    case PointerEventType::Move:
        // Began outlasts moves in the same frame, or the landing would be missed.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
    case PointerEventType::Up:
        it->phase = TouchPhase::Ended;
        break;
    case PointerEventType::Cancel:
        it->phase = TouchPhase::Canceled;
        break;
    case PointerEventType::Down:
        break;
    }
}

void InputSystem::ApplyPointer(const PointerEvent& p) {
    const bool drivesMouse = !p.isTouch || p.pointerId == 0;
    if (drivesMouse) {
        mouseMoved += p.position - mousePos;
        mousePos = p.position;
        const int b = p.isTouch ? 0 : p.button;
        if (b >= 0 && b < static_cast<int>(mouse.size())) {
            Button& m = mouse[static_cast<size_t>(b)];
            if (p.type == PointerEventType::Down) {
                if (!m.held) m.down = true;
                m.held = true;
            } else if (p.type == PointerEventType::Up || p.type == PointerEventType::Cancel) {
                if (m.held) m.up = true;
                m.held = false;
            }
        }
    }
    if (p.isTouch) {
        TouchEvent(p.pointerId, p.type, p.position);
    } else if (simulateTouch && (p.button == 0 || p.type == PointerEventType::Move)) {
        // The mouse's left button is touch 0 while it is held.
        if (p.type == PointerEventType::Move && !mouse[0].held) return;
        // mouse[0] was updated above, so a move during a drag gets here while plain hovering has
        // already returned.
        TouchEvent(0, p.type, p.position);
    }
}

} // namespace engine
