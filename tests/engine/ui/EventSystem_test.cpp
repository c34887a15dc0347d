/*
 * Drives pointer input through a small UI and checks which objects receive the resulting events,
 * and in what order. A routing test builds controls on a canvas, injects input with Down, MoveTo
 * or Up, calls Step so that a frame processes it, and then reads click counters, logs or selection
 * states. The small behaviours at the top are probes that record what reaches them. Later tests
 * load scenes from JSON in which a control names its target and method as text, resolved through
 * the registration of a test menu. The final tests reach a world-space canvas through a camera and
 * set the drag threshold from scene data.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UILocator.h"

using namespace uitest;

namespace {

// Writes every pointer event it gets into a shared log, as "<object>:<event>[#pointer]".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // Borrowed from the test, which must keep the vector alive as long as events can arrive. While
    // it is null, Note drops the event.
    std::vector<std::string>* log = nullptr;
    // Needed when two pointers use the same object: without the suffix, the entries of finger 0
    // and finger 1 would read the same.
    bool withIds = false;
    void Note(const char* what, const PointerEventData& e) {
        if (!log) return;
        std::string s = gameObject().name + ":" + what;
        if (withIds) s += "#" + std::to_string(e.pointerId);
        log->push_back(s);
    }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
};

// Turns its button off while the pointer comes up on it.
class DisableOnUp : public Behaviour, public IPointerUpHandler {
public:
    // Has to sit on an object that also has a Button, since the result is used without a null
    // check. The up event comes before the click, so the button is already off when the click is
    // decided.
    void OnPointerUp(PointerEventData&) override { GetComponent<Button>()->SetInteractable(false); }
};

// Logs the drag sequence with x cut to a whole pixel, so a first drag at x = 161 gives "begin@161"
// and then "drag@161". The end entry has no position.
class Dragger : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string> log;
    // Overwritten by each drag event, so a test sees the delta of the latest one and not a sum.
    Vector2 lastDelta;
    void OnBeginDrag(PointerEventData& e) override {
        log.push_back("begin@" + std::to_string(int(e.position.x)));
    }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag@" + std::to_string(int(e.position.x)));
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

class Scroller : public Behaviour, public IScrollHandler {
public:
    // A running sum, so a wheel event delivered twice would show up as a doubled total.
    Vector2 total;
    void OnScroll(PointerEventData& e) override { total += e.scrollDelta; }
};

// Adds one ready canvas to the base fixture. The base set-up runs first, so that MakeCanvas works
// on a prepared fixture.
class Routing : public UiFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    // The listener keeps a reference to n, so n must outlive the last click the button can get.
    // The tests pass locals declared in the test body.
    static int Counter(Button& b, int& n) {
        b.onClick.AddListener([&n] { ++n; });
        return 0;
    }
};

} // namespace

// A covers x 100 to 300 and y 100 to 200, B covers x 200 to 400 and y 150 to 250. They share x 200
// to 300 and y 150 to 200, which is where (250, 175) lies.
TEST_F(Routing, TheTopmostOfOverlappingButtonsWins) {
    Button& a = MakeButton("A", *canvas, {100, 100}, {200, 100});
    Button& b = MakeButton("B", *canvas, {200, 150}, {200, 100}); // later sibling: drawn on top
    int ca = 0, cb = 0;
    Counter(a, ca);
    Counter(b, cb);
    Click({250, 175}); // inside both
    EXPECT_EQ(ca, 0);
    EXPECT_EQ(cb, 1);
    Click({120, 120}); // A only
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cb, 1);
    // Moving A to the end of its siblings puts it on top.
    a.transform().SetAsLastSibling();
    Click({250, 175});
    EXPECT_EQ(ca, 2);
    EXPECT_EQ(cb, 1);
}

// Both buttons cover the same 400 x 400 area, so only the sorting order of their canvases can
// decide who gets the click.
TEST_F(Routing, AHigherSortingOrderCanvasIsOnTop) {
    Canvas& popup = MakeCanvas("Popup", 5);
    Button& under = MakeButton("Under", *canvas, {0, 0}, {400, 400});
    Button& over = MakeButton("Over", popup, {0, 0}, {400, 400});
    int cu = 0, co = 0;
    Counter(under, cu);
    Counter(over, co);
    Click({50, 50});
    EXPECT_EQ(co, 1);
    EXPECT_EQ(cu, 0);
    // Dropping the order from 5 to -1 between two clicks turns the result around, with no object
    // rebuilt.
    popup.sortingOrder = -1;
    Click({50, 50});
    EXPECT_EQ(cu, 1);
}

TEST_F(Routing, APanelBlocksUnlessItsGroupLetsRaysThrough) {
    Button& button = MakeButton("Button", *canvas, {100, 100}, {200, 100});
    int clicks = 0;
    Counter(button, clicks);
    // A later sibling than the button and as large as the whole 1920 x 1080 canvas, so it lies in
    // front of the button everywhere.
    Image& panel = MakeImage("Panel", *canvas, {0, 0}, {1920, 1080});
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0; // invisible, still blocking: alpha is not hit testing
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUI(Vector2{150, 150}));
    // With this off, the panel no longer takes the hit, and the search goes on to the button
    // behind it.
    group.blocksRaycasts = false;
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
    // A group deeper down cannot undo the one above; ignoreParentGroups can.
    group.blocksRaycasts = true;
    auto& inner = MakeImage("Inner", panel, {0, 0}, {50, 50}).gameObject().AddComponent<CanvasGroup>();
    EXPECT_TRUE(GroupStateOf(inner.gameObject()).blocksRaycasts);
    group.blocksRaycasts = false;
    EXPECT_FALSE(GroupStateOf(inner.gameObject()).blocksRaycasts);
    // Cuts the group off from those above it. The panel's blocksRaycasts of false and its alpha of
    // 0 both stop counting, which leaves the inner group's own values of true and 1.
    inner.ignoreParentGroups = true;
    EXPECT_TRUE(GroupStateOf(inner.gameObject()).blocksRaycasts);
    EXPECT_FLOAT_EQ(GroupStateOf(inner.gameObject()).alpha, 1.0f);
}

// Goes through three ways to switch a button off: its own flag, a group above it, and disabling
// the component. The single counted click comes from the moment when none of them applies.
TEST_F(Routing, ADisabledButtonDoesNotClick) {
    Button& button = MakeButton("Button", *canvas, {100, 100}, {200, 100});
    int clicks = 0;
    Counter(button, clicks);
    button.SetInteractable(false);
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
    button.SetInteractable(true);
    auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
    // The group sits on the canvas object and acts on the button below it, whose own interactable
    // flag stays true.
    group.interactable = false;
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    group.interactable = true;
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
    // A disabled Button component leaves its image as a blocker with no handler.
    button.SetEnabled(false);
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
}

// Plain is the control: it gets the same kind of click without an up handler and counts 1. Trap
// loses its interactable flag during the up event, so its onClick must not fire.
TEST_F(Routing, TheClickIsCancelledWhenAnUpHandlerMakesTheButtonNonInteractable) {
    Button& plain = MakeButton("Plain", *canvas, {0, 0}, {100, 100});
    Button& trap = MakeButton("Trap", *canvas, {500, 0}, {100, 100});
    trap.gameObject().AddComponent<DisableOnUp>();
    int plainClicks = 0, trapClicks = 0;
    Counter(plain, plainClicks);
    Counter(trap, trapClicks);
    Click({50, 50});
    Click({550, 50});
    EXPECT_EQ(plainClicks, 1);
    EXPECT_EQ(trapClicks, 0);
    EXPECT_FALSE(trap.interactable());
}

TEST_F(Routing, UpAndClickGoToThePressedObjectOnly) {
    std::vector<std::string> log;
    for (auto* name : {"A", "B"}) {
        // The first letter picks the place: A spans x 0 to 200 and B spans x 300 to 500, so a move
        // from x = 100 to x = 400 leaves one and ends on the other.
        Button& b = MakeButton(name, *canvas, {name[0] == 'A' ? 0.0f : 300.0f, 0}, {200, 200});
        // Both recorders write to the same log, so the comparison also covers the order of events
        // between the two objects.
        b.gameObject().AddComponent<Recorder>().log = &log;
    }
    Down({100, 100});
    Step();
    MoveTo({400, 100});
    Step();
    Up({400, 100});
    Step();
    // Up goes back to A (it took the down); the release on B is no click anywhere.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:up"}));
}

TEST_F(Routing, EventsBubbleToTheNearestHandler) {
    Button& button = MakeButton("Button", *canvas, {100, 100}, {300, 100});
    int clicks = 0;
    Counter(button, clicks);
    auto& label = MakeRect("Label", button, {10, 10}, {100, 40}).gameObject().AddComponent<Text>();
    label.SetText("Play");
    // Two levels above the label. The wheel event has to climb from the label past the button to
    // reach it.
    auto& scroller = canvas->gameObject().AddComponent<Scroller>();
    Click({130, 130}); // on the label, a raycast target without handlers
    EXPECT_EQ(clicks, 1);
    // The injected wheel input carries no position, so the pointer must be moved over the label
    // first.
    MoveTo({130, 130});
    Input::InjectWheel({0, 2});
    Step();
    EXPECT_EQ(scroller.total, (Vector2{0, 2}));
}

TEST_F(Routing, TwoTouchesOnTwoButtonsPressBoth) {
    Button& a = MakeButton("A", *canvas, {0, 0}, {200, 200});
    Button& b = MakeButton("B", *canvas, {400, 0}, {200, 200});
    int ca = 0, cb = 0;
    Counter(a, ca);
    Counter(b, cb);
    Down({100, 100}, 0);
    // Both touches go down in the same frame, told apart by pointer id. Each must keep its own
    // pressed object, or the second would take the press from the first.
    Down({500, 100}, 1);
    Step();
    EXPECT_TRUE(a.isPointerDown());
    EXPECT_TRUE(b.isPointerDown());
    EXPECT_EQ(a.currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Pressed);
    Up({500, 100}, 1);
    Step();
    // Lifting finger 1 completes the click on B alone; A stays pressed, because finger 0 has not
    // moved or lifted.
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(ca, 0);
    EXPECT_TRUE(a.isPointerDown());
    EXPECT_FALSE(b.isPointerDown());
    Up({100, 100}, 0);
    Step();
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(a.currentSelectionState(), SelectionState::Normal); // lifted fingers hover nothing
}

TEST_F(Routing, TwoFingersOnOneButtonGiveTwoDownsAndTwoUps) {
    Button& b = MakeButton("B", *canvas, {0, 0}, {400, 400});
    std::vector<std::string> log;
    auto& rec = b.gameObject().AddComponent<Recorder>();
    rec.log = &log;
    rec.withIds = true;
    int clicks = 0;
    Counter(b, clicks);
    Down({100, 100}, 0);
    // The fingers go down in separate frames, so the log shows the enter and down of finger 0
    // before those of finger 1.
    Step();
    Down({300, 300}, 1);
    Step();
    Up({100, 100}, 0);
    Step();
    // Finger 1 still holds the button. A plain flag cleared by the first up would already be false
    // here.
    EXPECT_TRUE(b.isPointerDown());
    Up({300, 300}, 1);
    Step();
    // For each finger the order is enter, down, up, click, exit. The exit follows the release
    // because a lifted touch no longer hovers over anything.
    EXPECT_EQ(log, (std::vector<std::string>{"B:enter#0", "B:down#0", "B:enter#1", "B:down#1", "B:up#0",
                                             "B:click#0", "B:exit#0", "B:up#1", "B:click#1", "B:exit#1"}));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b.isPointerDown());
}

TEST_F(Routing, DraggingPastTheThresholdTakesThePressFromAButtonInAList) {
    EXPECT_EQ(EventSystem::Get().pixelDragThreshold, 10); // from settings
    auto& list = MakeImage("List", *canvas, {0, 0}, {600, 600});
    // The drag handler sits on the list, the parent of the button. A press on the item therefore
    // goes to the button, while a drag has to be found by climbing to the list.
    auto& dragger = list.gameObject().AddComponent<Dragger>();
    Button& item = MakeButton("Item", list, {100, 100}, {200, 100});
    int clicks = 0;
    Counter(item, clicks);

    // Under the threshold: no drag, the click stands.
    Down({150, 150});
    Step();
    // 9 pixels from the press point at x = 150, just under the threshold of 10.
    MoveTo({159, 150});
    Step();
    Up({159, 150});
    Step();
    EXPECT_TRUE(dragger.log.empty());
    EXPECT_EQ(clicks, 1);

    // Past it: the list drags, the button gets its up at once and no click.
    std::vector<std::string> log;
    // Added after the first click, so this log holds only the events of the second press.
    item.gameObject().AddComponent<Recorder>().log = &log;
    Down({150, 150});
    Step();
    // This move is 6 pixels and the next one 5, each below the threshold. The drag starts at x =
    // 161 because the distance is measured from the press point: 161 - 150 = 11.
    MoveTo({156, 150});
    Step();
    EXPECT_TRUE(dragger.log.empty());
    MoveTo({161, 150});
    Step();
    // The begin and the first drag event arrive in the same frame, at the same position.
    EXPECT_EQ(dragger.log, (std::vector<std::string>{"begin@161", "drag@161"}));
    // The delta counts from the previous position, 161 - 156 = 5, not from the press point, which
    // would give 11.
    EXPECT_EQ(dragger.lastDelta, (Vector2{5, 0}));
    // The pointer is still held at this moment. The up is sent early because the drag takes the
    // press over.
    EXPECT_EQ(log.back(), "Item:up");
    EXPECT_FALSE(item.isPointerDown());
    MoveTo({200, 150});
    Step();
    Up({200, 150});
    Step();
    EXPECT_EQ(dragger.log, (std::vector<std::string>{"begin@161", "drag@161", "drag@200", "end"}));
    // Still the one click from the short press above; the release after a drag adds none.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, TheThresholdIsASetting) {
    EventSystem::Get().pixelDragThreshold = 30;
    auto& area = MakeImage("Area", *canvas, {0, 0}, {600, 600});
    auto& dragger = area.gameObject().AddComponent<Dragger>();
    Down({100, 100});
    Step();
    // 25 pixels would start a drag at a threshold of 10 but must not at 30. The next move reaches
    // 31 and does.
    MoveTo({125, 100});
    Step();
    EXPECT_TRUE(dragger.log.empty());
    MoveTo({131, 100});
    Step();
    EXPECT_EQ(dragger.log.front(), "begin@131");
}

TEST_F(Routing, PointerInputIsRoutedAtTimeScaleZero) {
    Time::SetTimeScale(0);
    Button& button = MakeButton("Button", *canvas, {100, 100}, {200, 100});
    // Shorter than the 0.2 s of the steps below, so the fade has time to finish if it runs on real
    // time. On game time it would not move at all.
    button.colors.fadeDuration = 0.1f;
    int clicks = 0;
    Counter(button, clicks);
    Image* image = button.GetComponent<Image>();
    Down({150, 150});
    Step(12); // 0.2 s of real time, no game time
    EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
    // The tint reached the pressed colour in real time.
    EXPECT_NEAR(image->tint().r, button.colors.pressedColor.r, 1e-4f);
    Up({150, 150});
    Step();
    EXPECT_EQ(clicks, 1);
    // Shows that no game time passed during the steps, so the fade cannot have used any.
    EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(Routing, IsPointerOverUIReadsTheLiveInput) {
    MakeImage("Bar", *canvas, {0, 0}, {1920, 100});
    MoveTo({500, 50});
    Step();
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUI());
    MoveTo({500, 500});
    Step();
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI());
    Down({600, 40}, 0);
    Step();
    // The overload with an id asks about that finger, now at y = 40 on the bar. The one with a
    // position asks about a point, wherever the pointers are: y = 400 is above the bar, which ends
    // at 100.
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUI(0));
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI(Vector2{600, 400}));
    // Not a raycast target: not UI for world input.
    canvas->GetComponentInChildren<Image>()->raycastTarget = false;
    // No Step comes between changing the flag and this query, so the answer must come from the
    // current state of the objects and not from the last frame.
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUI(Vector2{600, 40}));
}

TEST_F(Routing, InactiveObjectsAndDestroyedHandlersAreSafe) {
    Button& a = MakeButton("A", *canvas, {0, 0}, {200, 200});
    int clicks = 0;
    // The button destroys its own object while its onClick is still running, so the event code has
    // to finish the click on an object that is going away.
    a.onClick.AddListener([&] {
        ++clicks;
        Destroy(&a.gameObject());
    });
    Click({100, 100});
    Click({100, 100}); // gone
    EXPECT_EQ(clicks, 1);
    Button& b = MakeButton("B", *canvas, {0, 0}, {200, 200});
    // Shares the counter with the first half, which left it at 1. The release after B is
    // deactivated must leave it there.
    Counter(b, clicks);
    Down({100, 100});
    Step();
    b.gameObject().SetActive(false); // between down and up
    Up({100, 100});
    Step();
    EXPECT_EQ(clicks, 1);
}

namespace {
// Target of the bindings in the scene tests. Each call adds one line with its argument, so a
// single comparison checks which methods ran, in what order and with what values.
class Menu : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnPlay(int level) { calls.push_back("play " + std::to_string(level)); }
    void OnQuit() { calls.push_back("quit"); }
    void OnMusic(bool on) { calls.push_back(on ? "music on" : "music off"); }
    // The value is logged as a percentage cut to a whole number, so 0.5 gives "volume 50".
    void OnVolume(float v) { calls.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
    void OnName(const std::string& s) { calls.push_back("name " + s); }
    // The argument arrives as a plain Object. The cast gives null for a null pointer or an object
    // that is not a GameObject, and both are logged as "?".
    void OnPick(Ref<Object> o) {
        auto* go = dynamic_cast<GameObject*>(o.Get());
        calls.push_back("pick " + (go ? go->name : std::string("?")));
    }
};
// Scene data finds the type by the name "TestMenu" and its methods by the strings given here, so
// renaming one means changing the JSON below as well. Registration happens while the variable is
// initialised, not inside a test.
const bool menuRegistered = RegisterType<Menu>("TestMenu", [](TypeBuilder<Menu>& t) {
    t.Base<Behaviour>();
    t.Method("OnPlay", &Menu::OnPlay);
    t.Method("OnQuit", &Menu::OnQuit);
    t.Method("OnMusic", &Menu::OnMusic);
    t.Method("OnVolume", &Menu::OnVolume);
    t.Method("OnName", &Menu::OnName);
    t.Method("OnPick", &Menu::OnPick);
});
} // namespace

TEST_F(UiFixture, SceneDataBindsEventsToMethodsByName) {
    (void)menuRegistered;
    // The button has four calls, run in list order: with an int, a string, an object reference and
    // no argument. Two targets name just the object, and the method is then found on its TestMenu
    // component. "Canvas/Music" comes later in the data than the button that refers to it, so
    // references can only be resolved once the objects exist.
    Json scene = Json::parse(R"({"objects": [
      {"name": "Root", "components": [{"type": "TestMenu"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnPlay", "arg": 3},
            {"target": {"ref": "Root"}, "method": "OnName", "arg": "Nguyễn"},
            {"target": {"ref": "Root"}, "method": "OnPick", "arg": {"ref": "Canvas/Music"}},
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnQuit"}]}]},
        {"name": "Music", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
          {"type": "Image"},
          {"type": "Toggle", "isOn": false, "onValueChanged": [
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnMusic"}]}]}]}]})");
    world.LoadSceneFromJson(scene, "menu");
    auto* menu = world.Find("Root")->GetComponent<Menu>();
    ASSERT_NE(menu, nullptr);
    // Anchors and pivot at zero put positions at the lower-left corner: Play covers x 0 to 200 and
    // Music x 300 to 400, both with y 0 to 100.
    Click({100, 50});
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"play 3", "name Nguyễn", "pick Music", "quit"}));
    menu->calls.clear();
    // The toggle's binding has no "arg", so the method gets the new state: true on the first click
    // and false on the second.
    Click({350, 50});
    Click({350, 50});
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"music on", "music off"}));
}

TEST_F(UiFixture, AToggleShowsAndHidesAnObjectBySetActive) {
    LogCapture cap;
    Json scene = Json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Card", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Switch", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
          {"type": "Image"},
          {"type": "Toggle", "isOn": false, "onValueChanged": [{"target": {"ref": "Canvas/Card"}, "method": "SetActive"}]}]},
        {"name": "Hide", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Card"}, "method": "SetActive", "arg": false},
                                         {"target": {"ref": "Canvas/Card"}, "method": "SetActive", "arg": 3}]}]}]}]})");
    world.LoadSceneFromJson(scene, "menu");
    // The argument 3 for SetActive causes no error while loading. The mismatch is reported when
    // the call runs.
    EXPECT_EQ(cap.Errors(), 0);
    // Card starts inactive, and the lookup through its parent's transform finds it all the same.
    Transform* cardAt = world.Find("Canvas")->transform().Find("Card");
    ASSERT_NE(cardAt, nullptr);
    GameObject* card = &cardAt->gameObject();
    Click({50, 50});
    EXPECT_TRUE(card->activeSelf()) << "the toggle went on";
    Click({350, 50});
    EXPECT_FALSE(card->activeSelf()) << "a constant false";
    // The call with 3 runs after the one with false. If 3 were taken as true, it would show the
    // card again, so the bad call has to be skipped and not converted.
    EXPECT_EQ(cap.Count(LogType::Error, "needs a bool"), 1) << "an int is not a state";
    // The switch is still on, because hiding the card with the other button did not touch the
    // toggle. This click turns it off, and only the next one turns it on and shows the card.
    Click({50, 50}); // off: stays hidden
    Click({50, 50});
    EXPECT_TRUE(card->activeSelf());
}

TEST_F(UiFixture, ABrokenBindingIsLoggedAndTheRestStillRun) {
    (void)menuRegistered;
    // Has to exist before the scene loads, since three of the expected errors are logged during
    // loading.
    LogCapture cap;
    // Four broken calls, each in its own way, stand before a correct one, so the last call shows
    // whether a failure stops the rest of the list.
    Json scene = Json::parse(R"({"objects": [
      {"name": "Root", "components": [{"type": "TestMenu"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnMissing"},
            {"target": {"ref": "Nowhere", "component": "TestMenu"}, "method": "OnQuit"},
            {"method": "OnQuit"},
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnPlay", "arg": [1]},
            {"target": {"ref": "Root", "component": "TestMenu"}, "method": "OnPlay", "arg": 7}]}]}]}]})");
    world.LoadSceneFromJson(scene, "menu");
    EXPECT_EQ(cap.Count(LogType::Error, "dangling reference 'Nowhere'"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "needs \"target\" and \"method\""), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "\"arg\" must be"), 1);
    Click({100, 50});
    auto* menu = world.Find("Root")->GetComponent<Menu>();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"play 7"}));
    EXPECT_EQ(cap.Count(LogType::Error, "no method 'OnMissing'"), 1);
    // The binding to "Nowhere" is reported twice: as a dangling reference while loading, and as a
    // missing target by the time the click has run. The count stays at 1 although two entries name
    // OnQuit, so the entry without a target adds no second message.
    EXPECT_EQ(cap.Count(LogType::Error, "target of 'OnQuit' is missing"), 1);
}

TEST_F(UiFixture, BindingsSurviveCopying) {
    (void)menuRegistered;
    Canvas& canvas = MakeCanvas();
    auto& menuGo = world.CreateGameObject("Menu");
    auto& menu = menuGo.AddComponent<Menu>();
    Button& original = MakeButton("Play", canvas, {0, 0}, {100, 100});
    original.onClick.AddPersistentCall(menu, "OnPlay", MessageArg::Int(9));
    // The menu is not part of the copied object, so the copy has to keep calling the same menu
    // instance.
    GameObject* copy = Instantiate(original.gameObject(), &canvas.transform());
    ASSERT_NE(copy, nullptr);
    // Moves the copy to x 500 to 600, away from the original at 0 to 100, so the click can only
    // hit the copy.
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
    Click({550, 50});
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"play 9"}));
}

TEST_F(UiFixture, AWorldSpaceCanvasIsHitThroughTheCamera) {
    auto& camGo = world.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, 0, -10});
    camGo.AddComponent<Camera>().orthographicSize = 5; // 108 px per unit on 1080 lines
    auto& go = world.CreateGameObject("Label Canvas");
    // 3 units right of the camera's axis are 3 * 108 = 324 pixels, which puts the centre at x =
    // 1284 on a screen whose middle is 960.
    go.transform().SetPosition({3, 0, 0});
    go.transform().SetLocalScale({0.01f, 0.01f, 1});
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta({200, 100}); // 2 x 1 world units
    go.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    go.AddComponent<Image>();
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Step();
    auto r = ScreenRectOf(go);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->width, 216, 0.1f);
    EXPECT_NEAR(r->center().x, 960 + 3 * 108, 0.1f);
    // The canvas is 216 pixels wide, so 100 right of its centre is inside the half width of 108,
    // and 120 is not. The height of 560 is 20 above the middle, within the half height of 54.
    Click({960 + 3 * 108 + 100, 560});
    EXPECT_EQ(clicks, 1);
    Click({960 + 3 * 108 + 120, 560}); // 1.11 units right of the centre: outside
    EXPECT_EQ(clicks, 1);
    // Text on it rasterises at the pixels its units cover on the screen.
    EXPECT_NEAR(go.GetComponent<Canvas>()->scaleFactor(), 1.08f, 1e-3f);
}

TEST_F(UiFixture, AnEventSystemObjectInSceneDataSetsTheThreshold) {
    Json scene = Json::parse(R"({"objects": [{"name": "EventSystem", "components": [
        {"type": "EventSystem", "pixelDragThreshold": 24}]}]})");
    // Loading alone must pass the value on to the EventSystem, as no Step follows. 24 differs from
    // the usual 10, so a value that never arrived would be noticed.
    world.LoadSceneFromJson(scene, "menu");
    // The scene calls this type "EventSystem", but the component is an EventSystemSettings,
    // separate from the EventSystem that Get returns.
    auto* c = world.Find("EventSystem")->GetComponent<EventSystemSettings>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pixelDragThreshold, 24);
    EXPECT_EQ(EventSystem::Get().pixelDragThreshold, 24);
}
