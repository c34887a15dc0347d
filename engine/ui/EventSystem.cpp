/*
 * Turns pointer and wheel input into handler calls on UI objects. OnUI gathers the frame's input
 * and fed events, Process finds what is hit and updates a record per pointer, and Down, Move and
 * Up run the press, drag and click steps on that record. Hover changes go through EnterExit.
 * Handlers may destroy objects or alter the record at any call, so objects are held as Refs and
 * read again after handlers run. A mouse button's record outlives its release, while a touch's
 * record is erased after Up or Cancel.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/settings/Settings.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine::ui {

namespace {
constexpr float DOUBLE_CLICK_SECONDS = 0.3f;

// A component that is not a Behaviour has no enabled state and counts as long as it is not being
// destroyed. Execute applies the same tests.
template <class I> bool HasHandler(const GameObject& go) {
    for (auto& c : go.Components()) {
        if (!dynamic_cast<I*>(c.get()) || c->IsDestroyRequested()) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->isActiveAndEnabled()) return true;
    }
    return false;
}

// Calls every enabled handler of I on `go`; false when there was none.
template <class I, class F> bool Execute(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy()) return false;
    // Collected first, because a handler may add or remove components while the calls run; each
    // Ref is checked again just before its turn.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsDestroyRequested()) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->isActiveAndEnabled()) continue;
        I* handler = dynamic_cast<I*>(c);
        World::RunAs(b, [&] { f(*handler); });
        any = true;
    }
    return any;
}

template <class I> GameObject* HandlerAbove(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (g->activeInHierarchy() && HasHandler<I>(*g)) return g;
    return nullptr;
}

// Returns the object that was found even if its handler destroyed or disabled things during the
// call, so callers wrap the result in a Ref.
template <class I, class F> GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    GameObject* target = HandlerAbove<I>(go);
    if (target) Execute<I>(target, std::forward<F>(f));
    return target;
}

// Walks up from `a`, so the first match is the deepest shared object. It is `a` itself when `b` is
// the same object or lies below it, and null for separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

// Buttons 0, 1 and 2 get MOUSE_LEFT and the two ids below it; other numbers are clamped to the
// nearest of these.
int MouseId(int button) {
    return MOUSE_LEFT - std::clamp(button, 0, 2);
}

const bool registered =
    RegisterType<EventSystemSettings>("EventSystem", [](TypeBuilder<EventSystemSettings>& t) {
        t.Base<Behaviour>();
        t.Field("pixelDragThreshold", &EventSystemSettings::pixelDragThreshold);
    });
} // namespace

void EventSystemSettings::InternalOnEnable() {
    // A negative value leaves the module's current threshold as it is.
    if (pixelDragThreshold >= 0) EventSystem::Get().pixelDragThreshold = pixelDragThreshold;
}

EventSystem::EventSystem() {
    order = 0;
    pixelDragThreshold = Settings::Main().GetInt("input.drag_threshold_px", 10);
    // Move squares the threshold, so a negative one would act like its positive counterpart.
    if (pixelDragThreshold < 0) pixelDragThreshold = 0;
}

EventSystem& EventSystem::Get() {
    return World::Get().GetOrAddModule<EventSystem>();
}

void EventSystem::Feed(const PointerEvent& e) {
    InputEvent ie;
    ie.kind = InputEvent::Kind::Pointer;
    ie.pointer = e;
    fed.push_back(ie);
}

void EventSystem::FeedScroll(Vector2 steps) {
    InputEvent ie;
    ie.kind = InputEvent::Kind::Wheel;
    ie.wheel = steps;
    fed.push_back(ie);
}

void EventSystem::OnUI() {
    std::vector<InputEvent> events;
    if (readInput) events = Input::FrameEvents();
    // Input events come first, then fed ones in the order they were fed.
    events.insert(events.end(), fed.begin(), fed.end());
    // Emptied before processing, so events fed by a handler wait for the next OnUI.
    fed.clear();
    for (auto& e : events) {
        if (e.kind == InputEvent::Kind::Pointer)
            Process(e.pointer);
        else if (e.kind == InputEvent::Kind::Wheel)
            ProcessScroll(mousePosition, e.wheel);
    }
}

// Uses the first hit of the raycast. `world` is written only on a hit, and null is returned when
// there is no UISystem.
GameObject* EventSystem::HitAt(Vector2 screen, Vector3* world) const {
    World* w = World::Current();
    auto* ui = w ? w->FindModule<UISystem>() : nullptr;
    if (!ui) return nullptr;
    auto hits = ui->RaycastAll(screen);
    if (hits.empty()) return nullptr;
    if (world) *world = hits.front().worldPoint;
    return &hits.front().graphic->gameObject();
}

void EventSystem::Process(const PointerEvent& e) {
    const bool touch = e.isTouch;
    if (!touch) mousePosition = e.position;
    // A mouse move carries every button along; hover belongs to the left button's pointer.
    if (!touch && e.type == PointerEventType::Move) {
        Vector3 world;
        GameObject* hit = HitAt(e.position, &world);
        // One raycast serves all three buttons; the Ref lets each later turn notice that the
        // object has gone.
        Ref<GameObject> hitRef(hit);
        for (int b = 0; b < 3; ++b) {
            auto it = pointers.find(MouseId(b));
            // Only the left button's record is made on a plain move, since it carries hover; the
            // others exist once their button has been used.
            if (b == 0 && it == pointers.end()) {
                PointerEventData fresh;
                fresh.pointerId = MOUSE_LEFT;
                fresh.position = e.position;
                it = pointers.emplace(MOUSE_LEFT, fresh).first;
            }
            if (it == pointers.end()) continue;
            PointerEventData& p = it->second;
            // Must come before the position is overwritten, or the delta would be zero.
            p.delta = e.position - p.position;
            p.position = e.position;
            p.pointerCurrentRaycast = hitRef;
            p.worldPosition = world;
            Move(p, hitRef.Get(), b == 0); // a handler of an earlier button may have removed it
        }
        return;
    }
    const int id = touch ? e.pointerId : MouseId(e.button);
    auto it = pointers.find(id);
    if (it == pointers.end()) {
        PointerEventData fresh;
        fresh.pointerId = id;
        fresh.isTouch = touch;
        fresh.position = e.position;
        it = pointers.emplace(id, fresh).first;
    }
    PointerEventData& p = it->second;
    p.isTouch = touch;
    p.button = touch ? PointerButton::Left : static_cast<PointerButton>(std::clamp(e.button, 0, 2));
    p.delta = e.position - p.position;
    p.position = e.position;
    Vector3 world;
    GameObject* hit = HitAt(e.position, &world);
    p.pointerCurrentRaycast = Ref<GameObject>(hit);
    p.worldPosition = world;

    switch (e.type) {
    case PointerEventType::Down:
        Down(p, hit);
        break;
    case PointerEventType::Move:
        // A touch hovers as it moves; mouse moves were handled above and never get here.
        Move(p, hit, touch);
        break;
    case PointerEventType::Up:
        Up(p, hit, false);
        break;
    case PointerEventType::Cancel:
        Up(p, hit, true);
        break;
    }
    // Only after Up has returned, as it works on a reference into this map.
    if (touch && (e.type == PointerEventType::Up || e.type == PointerEventType::Cancel)) pointers.erase(id);
}

// Moves hover from the old object to `target`, leaving shared ancestors alone. Going from Panel/A
// to Panel/B exits A and enters B, while Panel hears nothing. Going from Panel/A to Panel only
// exits A.
void EventSystem::EnterExit(PointerEventData& p, GameObject* target) {
    GameObject* old = p.pointerEnter.Get();
    if (!target || !old) {
        // Iterates a copy, since handlers receive the record. This branch also covers an old
        // object that was destroyed: everything still hovered is exited, then the target's chain
        // is entered up to the root.
        auto hovered = p.hovered;
        for (auto& h : hovered)
            Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        p.hovered.clear();
        if (!target) {
            p.pointerEnter.Reset();
            return;
        }
    }
    if (old == target && !p.hovered.empty()) return;
    GameObject* common = old ? CommonRoot(old, target) : nullptr;
    if (old) {
        for (GameObject* g = old; g && g != common; g = g->parent()) {
            Ref<GameObject> keep(g);
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
            std::erase_if(p.hovered, [&](const Ref<GameObject>& r) { return !r || r.Get() == keep.Get(); });
            if (!keep) break; // a handler destroyed it: its parents are gone as well
        }
    }
    p.pointerEnter = Ref<GameObject>(target);
    // The target's chain up to the common root, each once.
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = target; g && g != common; g = g->parent())
        chain.emplace_back(g);
    for (auto& ref : chain) {
        GameObject* g = ref.Get();
        if (!g) continue;
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
        p.hovered.push_back(ref);
    }
}

void EventSystem::Down(PointerEventData& p, GameObject* hit) {
    // The press state is reset before any handler runs, so a handler can change it, for example by
    // clearing useDragThreshold to start dragging at the first move.
    p.eligibleForClick = true;
    p.delta = {};
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = Ref<GameObject>(hit);
    EnterExit(p, hit);

    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // Without a down handler the press belongs to the nearest click handler, which is what Up
    // compares the release with.
    if (!pressed) pressed = HandlerAbove<IPointerClickHandler>(hit);
    const float now = Time::unscaledTime();
    // Timed from press to press: presses on one object at 1.0 and 1.2 seconds give a count of 2,
    // and one at 1.6 starts again at 1.
    if (pressed && pressed == p.lastPress.Get() && now - p.clickTime < DOUBLE_CLICK_SECONDS)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = Ref<GameObject>(pressed);
    p.rawPointerPress = Ref<GameObject>(hit);
    // Kept separately because Up clears pointerPress, and the next press needs it for the count.
    p.lastPress = Ref<GameObject>(pressed);

    // Searched from the hit object, so the dragged object can differ from the pressed one, such as
    // a button inside a draggable area.
    GameObject* drag = HandlerAbove<IDragHandler>(hit);
    p.pointerDrag = Ref<GameObject>(drag);
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(PointerEventData& p, GameObject* hit, bool hover) {
    if (hover) EnterExit(p, hit);
    GameObject* drag = p.pointerDrag.Get();
    if (!drag) return;
    if (!p.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compared in squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100
        // and starts the drag.
        bool far = (p.position - p.pressPosition).SqrMagnitude() >= threshold * threshold;
        if (!p.useDragThreshold || far) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
            // Set after the begin handlers, and even when the object has none, so OnDrag follows
            // in the same move.
            p.dragging = true;
        }
    }
    if (!p.dragging) return;
    // Dragging something else than what was pressed takes the press back: no click.
    GameObject* pressed = p.pointerPress.Get();
    // When the pressed object is also the dragged one the press stays, and releasing over it still
    // clicks.
    if (pressed && pressed != p.pointerDrag.Get()) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    // Looked up again because the begin or up handlers may have destroyed it.
    if (GameObject* d = p.pointerDrag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

// The order is last drag, up, click, drop, end drag, then the reset. Drop comes before end drag,
// so the dragged object hears last. A cancel still sends up and end drag but neither click nor
// drop.
void EventSystem::Up(PointerEventData& p, GameObject* hit, bool cancel) {
    // Up is also a last move: a drag follows the finger to where it was lifted.
    if (p.dragging && p.delta.SqrMagnitude() > 0)
        if (GameObject* d = p.pointerDrag.Get())
            Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
    if (GameObject* pressed = p.pointerPress.Get()) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        // The up handlers ran first: a press they made ineligible, or an object they took away,
        // gets no click.
        GameObject* clickTarget = HandlerAbove<IPointerClickHandler>(hit);
        if (!cancel && p.eligibleForClick && p.pointerPress.Get() && clickTarget == p.pointerPress.Get())
            Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (!cancel && p.dragging) ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(p); });
    if (p.dragging)
        if (GameObject* d = p.pointerDrag.Get())
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    // Cleared only now, because the handlers above read these fields from the record.
    p.eligibleForClick = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.pointerDrag.Reset();
    p.dragging = false;
    if (p.isTouch)
        EnterExit(p, nullptr); // a lifted finger hovers nothing
    else if (p.pointerId == MOUSE_LEFT)
        EnterExit(p, hit);
}

// Scrolling borrows the left button's record, made here if the mouse has not moved yet. The steps
// are in it only during the call, so later events do not carry them.
void EventSystem::ProcessScroll(Vector2 position, Vector2 steps) {
    auto it = pointers.find(MOUSE_LEFT);
    if (it == pointers.end()) {
        PointerEventData fresh;
        fresh.pointerId = MOUSE_LEFT;
        fresh.position = position;
        it = pointers.emplace(MOUSE_LEFT, fresh).first;
    }
    PointerEventData& p = it->second;
    p.scrollDelta = steps;
    GameObject* hit = HitAt(position, &p.worldPosition);
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(p); });
    p.scrollDelta = {};
}

bool EventSystem::IsPointerOverUI(Vector2 screen) const {
    return HitAt(screen, nullptr) != nullptr;
}

// Negative ids ask about the mouse at its current input position. Other ids look among the current
// touches first, then in the records, which also covers pointers that exist only through Feed.
bool EventSystem::IsPointerOverUI(int pointerId) const {
    if (pointerId < 0) {
        Vector3 m = Input::mousePosition();
        return IsPointerOverUI(Vector2{m.x, m.y});
    }
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return IsPointerOverUI(t.position);
    auto it = pointers.find(pointerId);
    return it != pointers.end() && IsPointerOverUI(it->second.position);
}

// The result points into the map: it goes stale when the record is erased, which for a touch
// happens at the end of its Up or Cancel.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

} // namespace engine::ui
