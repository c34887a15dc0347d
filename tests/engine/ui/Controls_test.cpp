/*
 * Drives toggles, toggle groups, sliders, dropdowns and buttons through simulated pointer input
 * and direct setter calls, then checks values, notifications and visuals. Controls builds small
 * widget trees on one canvas, and DropdownTest extends it with a complete dropdown. Pointer
 * positions are screen pixels with y growing upward, so they have to agree with the rectangles
 * given to the builders. Many listeners append to a vector, so comparing it checks the order of
 * callbacks as well as their number. Step runs a frame where a check depends on work done between
 * input and result.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UILocator.h"

using namespace uitest;

namespace {

// googletest constructs a new fixture object for each test, so canvas starts out null and SetUp
// has to fill it before any builder below dereferences it.
class Controls : public UiFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }

    // Builds a 100x100 toggle whose lower left corner is at `at`, so a toggle at {400, 0} is hit
    // by a click at {450, 50}. Changes are logged as "<name> on" or "<name> off". Pass a null
    // group for a toggle that stands alone.
    Toggle& MakeToggle(const std::string& name, Vector2 at, ToggleGroup* group, bool on,
                       std::vector<std::string>& log) {
        auto& rt = MakeRect(name, *canvas, at, {100, 100});
        rt.gameObject().AddComponent<Image>();
        auto& mark = MakeImage(name + "Mark", rt, {20, 20}, {60, 60});
        auto& t = rt.gameObject().AddComponent<Toggle>();
        t.graphic = Ref<Graphic>(&mark);
        // The starting value is set silently and before the group and the listener are attached,
        // so the log begins empty and holds only what the test itself causes.
        t.SetIsOnWithoutNotify(on);
        t.SetGroup(group);
        // The name is copied because the parameter may refer to a temporary made from a literal.
        // The log is captured by reference, so it has to outlive every notification from this
        // toggle.
        t.onValueChanged.AddListener([&log, name](bool v) { log.push_back(name + (v ? " on" : " off")); });
        return t;
    }

    // A horizontal slider: the area is 200..1000 px wide at y 100..140; fill and handle inside it.
    Slider& MakeSlider(std::vector<float>& values) {
        // This rectangle fixes the pixel arithmetic of the drag tests: with the range 0..1 and
        // left to right, value v lies at x = 200 + 800 * v.
        auto& root = MakeRect("Slider", *canvas, {200, 100}, {800, 40});
        root.gameObject().AddComponent<Image>();
        auto& fillArea = world.CreateGameObject("Fill Area", &root.transform()).AddComponent<RectTransform>();
        fillArea.Stretch();
        auto& fill = world.CreateGameObject("Fill", &fillArea.transform()).AddComponent<RectTransform>();
        fill.SetAnchors({0, 0}, {0, 1});
        // With no size of its own along x, the fill is exactly as wide as its anchors are apart,
        // so moving an anchor is enough to show the value.
        fill.SetSizeDelta({0, 0});
        fill.gameObject().AddComponent<Image>();
        auto& handleArea =
            world.CreateGameObject("Handle Area", &root.transform()).AddComponent<RectTransform>();
        handleArea.Stretch();
        auto& handle =
            world.CreateGameObject("Handle", &handleArea.transform()).AddComponent<RectTransform>();
        // The handle is 40 wide around its anchor. At value 0.5 it covers x 580..620, and a press
        // inside that span is a grab instead of a jump.
        handle.SetSizeDelta({40, 40});
        handle.gameObject().AddComponent<Image>();
        auto& s = root.gameObject().AddComponent<Slider>();
        s.fillRect = Ref<RectTransform>(&fill);
        s.handleRect = Ref<RectTransform>(&handle);
        s.onValueChanged.AddListener([&values](float v) { values.push_back(v); });
        return s;
    }
};

} // namespace

TEST_F(Controls, ToggleNotifiesOnlyRealChanges) {
    std::vector<std::string> log;
    Toggle& t = MakeToggle("Sound", {0, 0}, nullptr, false, log);
    t.SetIsOn(false);
    t.SetIsOn(true);
    t.SetIsOn(true);
    // The silent setter changes the value but leaves the log alone, so the next click turns the
    // toggle on again and logs a second "Sound on".
    t.SetIsOnWithoutNotify(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Sound on"}));
    EXPECT_FALSE(t.isOn());
    Click({50, 50});
    Click({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Sound on", "Sound on", "Sound off"}));
    // The check mark shows the value.
    EXPECT_EQ(t.graphic->tint().a, 0.0f);
    Click({50, 50});
    EXPECT_EQ(t.graphic->tint().a, 1.0f);
}

// Turning one toggle on first switches off the one that was on, so a listener never sees two on at
// once. The same order holds for clicks and for SetIsOn.
TEST_F(Controls, ToggleGroupTurnsTheOthersOffFirst) {
    auto& groupGo = world.CreateGameObject("Group", &canvas->transform());
    auto& group = groupGo.AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    Toggle& easy = MakeToggle("Easy", {0, 0}, &group, true, log);
    Toggle& normal = MakeToggle("Normal", {200, 0}, &group, false, log);
    Toggle& hard = MakeToggle("Hard", {400, 0}, &group, false, log);
    Step();
    EXPECT_EQ(group.toggles(), (std::vector<Toggle*>{&easy, &normal, &hard}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&easy}));

    Click({450, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Easy off", "Hard on"}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&hard}));

    // Switching off is not allowed: clicking the one that is on keeps it on, silently.
    log.clear();
    Click({450, 50});
    // The group refuses this from code too, not only from a click: the value stays on and no
    // listener is called.
    hard.SetIsOn(false);
    EXPECT_TRUE(hard.isOn());
    EXPECT_TRUE(log.empty());

    group.allowSwitchOff = true;
    Click({450, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Hard off"}));
    EXPECT_FALSE(group.AnyTogglesOn());

    // Setting a value from code follows the same rule.
    log.clear();
    // Nothing is on at this point, so only "Normal on" is logged. The next call has to displace
    // Normal and therefore logs two entries.
    normal.SetIsOn(true);
    easy.SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"Normal on", "Normal off", "Easy on"}));
    group.SetAllTogglesOff();
    EXPECT_EQ(group.GetFirstActiveToggle(), nullptr);

    // A disabled toggle leaves the group's list.
    normal.SetEnabled(false);
    EXPECT_EQ(group.toggles(), (std::vector<Toggle*>{&easy, &hard}));
}

// When no toggle is on and switching off is not allowed, the group turns on its first toggle
// during its first frame.
TEST_F(Controls, AGroupThatMayNotBeEmptyStartsWithOneOn) {
    auto& group = world.CreateGameObject("Group", &canvas->transform()).AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    Toggle& a = MakeToggle("A", {0, 0}, &group, false, log);
    Toggle& b = MakeToggle("B", {200, 0}, &group, false, log);
    Step(); // the group's Start
    EXPECT_TRUE(a.isOn());
    EXPECT_FALSE(b.isOn());
}

TEST_F(Controls, SliderClampsRoundsAndNotifiesRealChanges) {
    std::vector<float> values;
    Slider& s = MakeSlider(values);
    s.SetMinValue(0);
    s.SetMaxValue(10);
    s.SetValue(4.5f);
    s.SetValue(4.5f);
    // 42 is clamped to the maximum before listeners hear of it, so they receive 10 and not the
    // requested number.
    s.SetValue(42);
    s.SetValueWithoutNotify(2);
    EXPECT_EQ(values, (std::vector<float>{4.5f, 10}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.2f);
    s.SetWholeNumbers(true);
    // Whole numbers round to the nearest, 6.6 to 7, which is 7 / 10 = 0.7 of the range for the
    // anchors checked below.
    s.SetValue(6.6f);
    EXPECT_FLOAT_EQ(s.value(), 7);
    // Fill and handle follow the value.
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax().x, 0.7f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMax().x, 0.7f);
    // Reversing the direction keeps the value and moves the fill to the other end: it now spans
    // 0.3..1.0 instead of 0..0.7.
    s.SetDirection(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMin().x, 1 - 0.7f);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax().x, 1.0f);
}

TEST_F(Controls, SliderJumpsToAPressAndFollowsADragWithoutThreshold) {
    std::vector<float> values;
    Slider& s = MakeSlider(values);
    // Value 0 puts the handle at x 180..220, away from the press at 400, so the press lands on the
    // bar and makes the slider jump.
    s.SetValueWithoutNotify(0);
    Down({400, 120}); // a quarter of the way along 200..1000
    Step();
    EXPECT_NEAR(s.value(), 0.25f, 1e-4f);
    MoveTo({403, 120}); // 3 px: a slider drags at once
    Step();
    // (403 - 200) / 800 = 0.25375.
    EXPECT_NEAR(s.value(), 0.25375f, 1e-4f);
    MoveTo({2000, 120}); // past the end: clamped
    Step();
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    Up({2000, 120});
    Step();
    // One notification each for the press, the small drag and the clamped drag. Releasing adds
    // none.
    EXPECT_EQ(values.size(), 3u);

    // Pressing the handle grabs it where it was touched: no jump.
    s.SetValueWithoutNotify(0.5f);
    Step();
    values.clear();
    Down({610, 120}); // the handle's centre is at 600
    Step();
    EXPECT_TRUE(values.empty());
    MoveTo({690, 120});
    Step();
    // The grab was 10 px right of the handle's centre and that offset is kept: 690 - 10 = 680, and
    // (680 - 200) / 800 = 0.6.
    EXPECT_NEAR(s.value(), 0.6f, 1e-4f);
    Up({690, 120});
    Step();

    // Not interactable: nothing moves.
    s.SetInteractable(false);
    Click({900, 120});
    EXPECT_NEAR(s.value(), 0.6f, 1e-4f);
}

TEST_F(Controls, VerticalReversedSlider) {
    std::vector<float> values;
    Slider& s = MakeSlider(values);
    auto* rt = s.GetComponent<RectTransform>();
    // The bar now spans y 100..900. With the value growing downward, y 300 is 600 of 800 px from
    // the top, hence 0.75.
    rt->SetSizeDelta({40, 800});
    s.SetDirection(SliderDirection::TopToBottom);
    Down({220, 300}); // 200 px below the top at 900: a quarter from the top
    Step();
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    Up({220, 300});
    Step();
}

namespace {
// Adds a dropdown with three options at x 100..500, y 800..880, which is why the tests open it
// with a click at {300, 840}. Picks collects the index from each notification.
class DropdownTest : public Controls {
protected:
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> picks;

    void SetUp() override {
        // Creates the canvas that the next line dereferences, so it has to run first.
        Controls::SetUp();
        auto& root = MakeRect("Difficulty", *canvas, {100, 800}, {400, 80});
        root.gameObject().AddComponent<Image>();
        caption = &MakeRect("Label", root, {10, 10}, {380, 60}).gameObject().AddComponent<Text>();
        // The template below the dropdown: one item 60 tall at its top.
        auto& tpl = MakeRect("Template", root, {0, -200}, {400, 200});
        tpl.gameObject().AddComponent<Image>();
        // 140 + 60 reaches the template's full height of 200, so the item sits flush with the top
        // and the list starts at y 800.
        auto& item = MakeRect("Item", tpl, {0, 140}, {400, 60});
        item.gameObject().AddComponent<Image>();
        auto& itemLabel = MakeRect("Item Label", item, {10, 5}, {380, 50}).gameObject().AddComponent<Text>();
        item.gameObject().AddComponent<Toggle>();
        // The template serves only as a pattern for the list, so it stays inactive and is not
        // shown itself.
        tpl.gameObject().SetActive(false);

        dropdown = &root.gameObject().AddComponent<Dropdown>();
        dropdown->itemTemplate = Ref<RectTransform>(&tpl);
        dropdown->captionText = Ref<Text>(caption);
        dropdown->itemText = Ref<Text>(&itemLabel);
        dropdown->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});
        dropdown->onValueChanged.AddListener([this](int v) { picks.push_back(v); });
        Step();
    }
};
} // namespace

TEST_F(DropdownTest, OpensPicksAndCloses) {
    EXPECT_EQ(*caption->text(), "Easy");
    Click({300, 840});
    ASSERT_TRUE(dropdown->IsExpanded());
    auto items = dropdown->Items();
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::string> labels;
    for (GameObject* item : items)
        labels.push_back(*item->GetComponentInChildren<Text>()->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    EXPECT_TRUE(items[0]->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(items[2]->GetComponent<Toggle>()->isOn());
    // Items stack downwards from where the template's first item is: 740..800, 680..740, 620..680.
    EXPECT_NEAR(ScreenCenterOf(*items[2])->y, 650, 0.01f);
    EXPECT_NEAR(ScreenCenterOf(*items[2])->x, 300, 0.01f);

    Click({300, 650});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(*caption->text(), "Hard");
    EXPECT_EQ(picks, (std::vector<int>{2}));
    // IsExpanded is already false after the click, but the list and blocker objects are looked up
    // only after another frame has removed them.
    Step(); // the list is gone at the end of the frame
    EXPECT_EQ(world.Find("Canvas/Dropdown List"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Blocker"), nullptr);
    // The template itself is untouched.
    GameObject* tpl = world.Find("Canvas")->FindChild("Difficulty/Template");
    ASSERT_NE(tpl, nullptr);
    EXPECT_FALSE(tpl->activeSelf());
}

TEST_F(DropdownTest, ItemsStackOneItemHeightApartOnAScaledCanvas) {
    canvas->SetScaleFactor(0.5f);
    Step();
    // At scale 0.5 the dropdown's centre {300, 840} appears at half those coordinates on screen.
    Click({150, 420});
    ASSERT_TRUE(dropdown->IsExpanded());
    auto items = dropdown->Items();
    ASSERT_EQ(items.size(), 3u);
    // Half of 770, 710 and 650: 30 screen pixels between items 60 canvas units tall.
    EXPECT_NEAR(ScreenCenterOf(*items[0])->y, 385, 0.01f);
    EXPECT_NEAR(ScreenCenterOf(*items[1])->y, 355, 0.01f);
    EXPECT_NEAR(ScreenCenterOf(*items[2])->y, 325, 0.01f);
}

TEST_F(DropdownTest, AClickOutsideClosesWithoutPicking) {
    Click({300, 840});
    ASSERT_TRUE(dropdown->IsExpanded());
    Click({1500, 200});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(picks.empty());
    // Picking the shown option again closes the list and changes nothing.
    Click({300, 840});
    // y 770 is the middle of the first item, "Easy", which is already the current value, so there
    // is no change to report.
    Click({300, 770});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropdownTest, ValueFromCodeAndOptionChanges) {
    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(99); // clamped to the last
    EXPECT_EQ(picks, (std::vector<int>{1, 2}));
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(*caption->text(), "Easy");
    dropdown->options[0].text = "Dễ";
    // Writing to options directly does not update the caption; this call copies the edited text
    // into it.
    dropdown->RefreshShownValue();
    EXPECT_EQ(*caption->text(), "Dễ");
    dropdown->ClearOptions();
    EXPECT_EQ(*caption->text(), "");
    // With no options left the dropdown still opens, showing an empty list.
    Click({300, 840});
    EXPECT_TRUE(dropdown->IsExpanded());
    EXPECT_TRUE(dropdown->Items().empty());
}

TEST_F(DropdownTest, AMissingTemplateIsLogged) {
    LogCapture cap;
    dropdown->itemTemplate.Reset();
    Click({300, 840});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(cap.Count(LogType::Error, "has no template"), 1);
}

TEST_F(Controls, ButtonTintFollowsItsState) {
    Button& b = MakeButton("B", *canvas, {0, 0}, {200, 100});
    // Without a fade the tint reaches its target within one Step, so exact colours can be
    // compared.
    b.colors.fadeDuration = 0;
    b.colors.highlightedColor = {1, 1, 0, 1};
    b.colors.pressedColor = {1, 0, 0, 1};
    b.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    Image* img = b.GetComponent<Image>();
    MoveTo({50, 50});
    Step();
    EXPECT_EQ(img->tint(), b.colors.highlightedColor);
    Down({50, 50});
    Step();
    EXPECT_EQ(img->tint(), b.colors.pressedColor);
    Up({50, 50});
    Step();
    // The pointer is still over the button after the release, so it returns to highlighted, not to
    // its normal colour.
    EXPECT_EQ(img->tint(), b.colors.highlightedColor);
    auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
    // The group sits on the canvas, above the button. Switching it off disables the button without
    // touching the button's own setting, and disabled wins over highlighted.
    group.interactable = false;
    Step();
    EXPECT_EQ(img->tint(), b.colors.disabledColor);
}

namespace {
// Listens to a button from its own code, capturing `this`.
class Listener : public Behaviour {
public:
    int* heard = nullptr;
    Ref<Button> button;
    void Start() override {
        button->onClick.AddListener([this] {
            ++*heard;
            // While the callback runs, the current caller is the behaviour that added it, not the
            // button that was clicked.
            EXPECT_EQ(World::CurrentCaller(), this);
        });
    }
};
} // namespace

TEST_F(Controls, AListenerDiesWithTheBehaviourThatAddedIt) {
    Button& b = MakeButton("B", *canvas, {0, 0}, {100, 100});
    int heard = 0, direct = 0;
    auto& listenerGo = world.CreateGameObject("Listener");
    auto& l = listenerGo.AddComponent<Listener>();
    // Both fields have to be set before the first Step, because Start dereferences button and the
    // callback writes through heard.
    l.heard = &heard;
    l.button = Ref<Button>(&b);
    b.onClick.AddListener([&direct] { ++direct; }); // added outside any behaviour: stays
    Step();
    Click({50, 50});
    EXPECT_EQ(heard, 1);
    Destroy(&listenerGo);
    Step();
    Click({50, 50}); // under ASan a call into the freed listener would fail
    EXPECT_EQ(heard, 1);
    // The directly added listener hears both clicks, which shows that the second click did reach
    // the button.
    EXPECT_EQ(direct, 2);
    EXPECT_EQ(b.onClick.ListenerCount(), 1) << "the dead behaviour's listener is dropped";
}
