// The on-screen weapon controls driven like a player does, through the event system: attack
// buttons and their cool-down, the hold-to-fire button, the sticks (also two fingers at once, and
// the mouse), and the press button with its countdown.
#include "../Weapon/WeaponBattle.h"

#include "GameScripts/GamePlay/Console/BtnGotoWeapon.h"
#include "GameScripts/GamePlay/Console/BtnWeaponAttack.h"
#include "GameScripts/GamePlay/Console/Joystick2d.h"
#include "GameScripts/GamePlay/Console/PointerConsole.h"

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILocator.h"

using namespace weapontest;

namespace {

// Drives the battle scene's console by injecting pointer events at the real screen positions of
// its controls and stepping frames so that the event system delivers them. Tests usually call
// Start to store ammunition, load the scene and choose a weapon, then press, drag and release, and
// read labels, knobs and stocks. An injected event has no visible effect until a frame has run,
// which is why nearly every press is followed by Frames or Advance.
struct Controls : Battle {
    // Gives the control's centre as it is now. A knob moves while it is dragged, so tests take
    // this position once, before the press. A control that is not on screen throws, so the test
    // stops instead of pressing at a wrong place.
    engine::Vector2 At(const std::string& root, const std::string& path) {
        auto p = engine::ui::ScreenCenterOf(Child(root, path));
        if (!p) throw std::runtime_error("not on screen: " + path);
        return *p;
    }
    // A negative finger means the mouse, sent as pointer 0 without the touch flag. Finger 0 has
    // the same id but is marked as a touch.
    static void Pointer(engine::PointerEventType type, engine::Vector2 at, int finger) {
        engine::PointerEvent e;
        e.type = type;
        e.position = at;
        e.isTouch = finger >= 0;
        e.pointerId = finger >= 0 ? finger : 0;
        engine::Input::Inject(e);
    }
    void Down(engine::Vector2 at, int finger = -1) { Pointer(engine::PointerEventType::Down, at, finger); }
    void Up(engine::Vector2 at, int finger = -1) { Pointer(engine::PointerEventType::Up, at, finger); }
    void Move(engine::Vector2 at, int finger = -1) { Pointer(engine::PointerEventType::Move, at, finger); }
    // A drag in small steps, a frame each, so the stick sees every movement.
    void Drag(engine::Vector2 from, engine::Vector2 to, int finger = -1, int steps = 10) {
        // Starts at 1 because the pointer is already at `from`, and the last step lands exactly on
        // `to`. A drag of 300 pixels in 10 steps moves 30 pixels per frame.
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / steps), finger);
            Frames(1);
        }
    }
    std::string Label(const std::string& weapon) {
        return Child(weapon, "Console/BtnAttack/Label").GetComponent<engine::ui::Text>()->TextOrEmpty();
    }
    float Fill(const std::string& weapon) {
        return Child(weapon, "Console/BtnAttack/CoolDown").GetComponent<engine::ui::Image>()->fillAmount;
    }
    // Slots 0 to 2 lie in the first panel and the higher ones in the second. The handler is called
    // directly, so choosing a weapon does not depend on the pointer path under test.
    void Select(int i) {
        const std::string panel = i < 3 ? "Panel1" : "Panel2";
        Child("BattleConsole", panel + "/Content/Select" + std::to_string(i))
            .GetComponent<BtnGotoWeapon>()
            ->OnPressThis();
    }
    float Knob(const std::string& stick) {
        return Child("BattleConsole", stick).GetComponent<Joystick2d>()->Direction();
    }
    // The battle with `stock` of every ammunition and one weapon's stats changed, settled; then, with
    // `select` given, that console slot chosen.
    void Start(int stock, const std::string& weapon, const std::string& type, engine::Json stats,
               int select = -1) {
        // The stock is stored before the scene loads, so the weapons find it there when they
        // start.
        StoreAll(stock);
        engine::Json scene = BattleJson();
        Override(scene, weapon, type, {{"stats", std::move(stats)}});
        Load(scene);
        Frames(2);
        if (select < 0) return;
        Select(select);
        Frames(2);
    }
};

// ---- attack button cool-down -----------------------------------------------------------------------

struct CoolCase {
    float cooldown;
    std::vector<std::pair<float, std::string>> labels; // time after the press, label from then on
    float ready;                                       // seconds until a press fires again
};
// GoogleTest finds this by argument-dependent lookup and names the failing case by its cool-down
// instead of dumping its bytes.
void PrintTo(const CoolCase& c, std::ostream* os) {
    *os << "cool-down " << c.cooldown;
}

class CoolDown : public testing::TestWithParam<CoolCase> {};

// Presses once, then samples the label and the fill each frame and records when they change. Each
// press costs one bullet here, so the stock shows how many shots were accepted.
TEST_P(CoolDown, CountsWholeSecondsAfterAnImmediateFirstPass) {
    const CoolCase& c = GetParam();
    Controls b;
    b.Start(50, "AAA1", "Artillery",
            {{"bulletsPerShot", 1}, {"attackSpeed", 0.05}, {"cooldown", c.cooldown}});
    const engine::Vector2 button = b.At("AAA1", "Console/BtnAttack");
    b.Down(button);
    b.Frames(1);
    b.Up(button);
    const float pressed = engine::Time::time();
    EXPECT_EQ(Stock("AAABullet"), 49);
    // Labels and the fill as time passes, a frame at a time.
    std::vector<std::pair<float, std::string>> seen{{0, b.Label("AAA1")}};
    // -1 stands for "still cooling". A fill that is already 0 means that the button was never
    // blocked, and readyAt is then 0.
    float readyAt = b.Fill("AAA1") == 0 ? 0 : -1;
    // 400 frames of 0.02 seconds cover 8 seconds, twice the longest wait in the table.
    for (int f = 0; f < 400; ++f) {
        b.Frames(1);
        const float t = engine::Time::time() - pressed;
        if (b.Label("AAA1") != seen.back().second) seen.emplace_back(t, b.Label("AAA1"));
        if (readyAt < 0 && b.Fill("AAA1") == 0) readyAt = t;
    }
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(seen.size(), c.labels.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, c.labels[i].second) << "label " << i;
        // Each counted stretch can end up to a frame late and the delays add up, so the allowance
        // grows by one frame per label: 0.02 seconds for the first, 0.1 for the fifth.
        EXPECT_NEAR(seen[i].first, c.labels[i].first, (i + 1) * DT + 1e-3) << "label " << i;
    }
    EXPECT_NEAR(readyAt, c.ready, c.labels.size() * DT + 1e-3);
}

// Cool-downs above one second are over a second early: 5 gives 4 seconds and 2.5 gives 1.5. The
// odd half second of 2.5 comes first, so its label changes at 0.5 and then at 1.5.
INSTANTIATE_TEST_SUITE_P(Table, CoolDown,
                         testing::Values(CoolCase{5, {{0, "4"}, {1, "3"}, {2, "2"}, {3, "1"}, {4, ""}}, 4},
                                         CoolCase{2.5f, {{0, "2"}, {0.5f, "1"}, {1.5f, ""}}, 1.5f},
                                         CoolCase{3, {{0, "2"}, {1, "1"}, {2, ""}}, 2},
                                         // One second or less never blocks.
                                         CoolCase{1, {{0, ""}}, 0},
                                         CoolCase{0.6f, {{0, "0"}, {0.6f, ""}}, 0.6f}));

TEST(CoolDown, PressesWhileCoolingFireNothing) {
    Controls b;
    b.Start(50, "AAA1", "Artillery", {{"bulletsPerShot", 1}, {"attackSpeed", 0.05}, {"cooldown", 5}});
    const engine::Vector2 button = b.At("AAA1", "Console/BtnAttack");
    // The presses fall at about 0, 0.92, 1.84 and 2.76 seconds. The last three lie within the 4
    // seconds of cooling, so the stock drops by one only.
    for (int i = 0; i < 4; ++i) {
        b.Down(button);
        b.Frames(1);
        b.Up(button);
        b.Advance(0.9f);
    }
    EXPECT_EQ(Stock("AAABullet"), 49);
    // This brings the time to about 4.2 seconds, past the end of the cooling, so the next press
    // fires.
    b.Advance(0.5f);
    b.Down(button);
    b.Frames(1);
    EXPECT_EQ(Stock("AAABullet"), 48);
}

TEST(CoolDown, ReEnablingEndsTheRunningCountdown) {
    Controls b;
    b.Start(50, "AAA1", "Artillery", {{"bulletsPerShot", 1}, {"attackSpeed", 0.05}, {"cooldown", 5}});
    auto* button = b.Child("AAA1", "Console/BtnAttack").GetComponent<BtnWeaponAttack>();
    button->OnFireAll();
    b.Advance(1.5f);
    EXPECT_EQ(b.Label("AAA1"), "3");
    // Switching the object off and on while the label shows 3 has to end the countdown at once and
    // leave no text behind.
    button->gameObject().SetActive(false);
    button->gameObject().SetActive(true);
    EXPECT_TRUE(button->Ready());
    EXPECT_EQ(b.Label("AAA1"), "");
    // A new cool-down started now runs alone: the old one would have ended it 2.5 s from here.
    button->OnFireAll();
    EXPECT_EQ(b.Label("AAA1"), "4");
    // 3.1 seconds is later than the 2.5 at which the old countdown would have ended, so a button
    // that is still blocked proves that the old one is gone.
    b.Advance(3.1f);
    EXPECT_FALSE(button->Ready());
    EXPECT_EQ(b.Label("AAA1"), "1");
    b.Advance(1.2f);
    EXPECT_TRUE(button->Ready());
}

// ---- hold to fire, sticks, multi-touch ----------------------------------------------------------

TEST(HoldToFire, TheMachineGunFiresWhileTheButtonIsHeld) {
    Controls b;
    b.Start(100, "DShK1", "DShK", {{"attackSpeed", 0.2}}, 2);
    const engine::Vector2 hold = b.At("BattleConsole", "BtnGunShot");
    b.Down(hold, 0);
    b.Advance(1.0f);
    b.Up(hold, 0);
    b.Frames(1);
    // One shot every 0.2 seconds gives five in a second; one more or less is allowed for where the
    // frames fall.
    EXPECT_NEAR(100 - Stock("DShKBullet"), 5, 1);
    const int after = Stock("DShKBullet");
    b.Advance(1.0f);
    EXPECT_EQ(Stock("DShKBullet"), after);
}

TEST(Sticks, AKnobAtTheLimitGivesFullInputAndGlidesBackWhenReleased) {
    Controls b;
    b.Start(10, "AAA1", "Artillery", {{"moveSpeed", 4}}, 0);
    const engine::Vector2 knob = b.At("BattleConsole", "MoveStick/Knob");
    const float x = b.Get("AAA1").transform().position().x;
    b.Down(knob, 0);
    b.Frames(1);
    // Far past the left limit: the knob stops at -40.
    b.Drag(knob, knob + engine::Vector2{-300, 0}, 0);
    EXPECT_FLOAT_EQ(b.Knob("MoveStick"), -40);
    // Measured after the drag, when the knob is already at its limit, so the distance covered
    // during the drag does not count.
    const float held = b.Get("AAA1").transform().position().x;
    b.Advance(1.0f);
    // +1, clamped to 0.5 for travel: 2 units per second to the left.
    EXPECT_NEAR(b.Get("AAA1").transform().position().x - held, -2, 0.1f);
    EXPECT_LT(held, x);
    b.Up(knob + engine::Vector2{-300, 0}, 0);
    b.Frames(1);
    // Read one frame after the release. The knob has to come closer to 0 from here, which tells a
    // glide from a jump straight back to the centre.
    const float released = b.Knob("MoveStick");
    b.Advance(1.0f);
    EXPECT_GT(b.Knob("MoveStick"), released);
    EXPECT_NEAR(b.Knob("MoveStick"), 0, 0.05f);
    // Once the knob is back at the centre the weapon has to stand still too, with no leftover
    // input pushing it on.
    const float stopped = b.Get("AAA1").transform().position().x;
    b.Advance(0.5f);
    EXPECT_NEAR(b.Get("AAA1").transform().position().x, stopped, 0.01f);
}

TEST(Sticks, TheAimStickIsDraggedUpAndDownOnTheScreen) {
    Controls b;
    StoreAll(10);
    b.Load();
    b.Frames(2);
    b.Select(0);
    b.Frames(2);
    const engine::Vector2 knob = b.At("BattleConsole", "WeaponDirectional/AimStick/Knob");
    b.Down(knob);
    b.Frames(1);
    b.Drag(knob, knob + engine::Vector2{0, 25});
    // The first part of the movement is used up before the drag begins, so the knob may end short
    // of 25; any value from 4 to 26 passes.
    EXPECT_NEAR(b.Knob("WeaponDirectional/AimStick"), 25 - 10, 11); // the drag starts past the threshold
    // Continues the same press from where the first drag ended, down past the limit, so the knob
    // has to stop at -40.
    b.Drag(knob + engine::Vector2{0, 25}, knob + engine::Vector2{0, -200});
    EXPECT_FLOAT_EQ(b.Knob("WeaponDirectional/AimStick"), -40);
    b.Up(knob + engine::Vector2{0, -200});
}

TEST(MultiTouch, AStickAndTheFireButtonHeldTogetherBothWork) {
    Controls b;
    b.Start(100, "DShK1", "DShK",
            {{"attackSpeed", 0.2}, {"spinSpeed", 30}, {"shootAngleHighest", 170}, {"shootAngleLowest", 10}},
            2);
    // Starting at 90 leaves 80 degrees down to the lowest angle of 10, so a fall of about 30 is
    // not cut off by the limit.
    b.Barrel("DShK1").SetLocalRotation(90);
    const engine::Vector2 knob = b.At("BattleConsole", "WeaponDirectional/AimStick/Knob");
    const engine::Vector2 hold = b.At("BattleConsole", "BtnGunShot");
    b.Down(knob, 0);
    b.Frames(1);
    b.Drag(knob, knob + engine::Vector2{0, -200}, 0);
    // The second touch uses its own id while finger 0 still holds the stick. With the same id the
    // two presses could not be told apart.
    b.Down(hold, 1);
    const int before = Stock("DShKBullet");
    // Read after the drag, which already moved the barrel, so one second at full input and a spin
    // speed of 30 makes about 30 degrees.
    const float angle = b.BarrelAngle("DShK1");
    b.Advance(1.0f);
    // Knob at -40 gives +1, which the machine gun mirrors: its barrel falls while it fires.
    EXPECT_NEAR(before - Stock("DShKBullet"), 5, 1);
    EXPECT_NEAR(b.BarrelAngle("DShK1") - angle, -30, 2);
    b.Up(hold, 1);
    b.Up(knob + engine::Vector2{0, -200}, 0);
    b.Frames(1);
    EXPECT_FALSE(b.WeaponOf("DShK1").isShooting);
}

TEST(MultiTouch, TheMouseWorksTheSameControlsWithOnePointer) {
    Controls b;
    b.Start(100, "DShK1", "DShK", {{"attackSpeed", 0.2}}, 2);
    const engine::Vector2 knob = b.At("BattleConsole", "WeaponDirectional/AimStick/Knob");
    b.Down(knob);
    b.Frames(1);
    b.Drag(knob, knob + engine::Vector2{0, 200});
    // One pointer cannot hold both controls, so the stick is released before the button is
    // pressed.
    b.Up(knob + engine::Vector2{0, 200});
    b.Frames(1);
    // The knob has already glided back for a frame, so the check asks for more than 30 and not for
    // the exact limit.
    EXPECT_GT(b.Knob("WeaponDirectional/AimStick"), 30);
    const engine::Vector2 hold = b.At("BattleConsole", "BtnGunShot");
    b.Down(hold);
    b.Advance(0.5f);
    EXPECT_TRUE(b.WeaponOf("DShK1").isShooting);
    b.Up(hold);
    b.Frames(1);
    EXPECT_FALSE(b.WeaponOf("DShK1").isShooting);
}

// ---- press button with countdown -------------------------------------------------------------------

struct PressCase {
    int countdown;
    bool withImage;
    std::vector<std::string> texts;
    float again; // seconds until a press is taken again
};
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << "countdown " << c.countdown << (c.withImage ? "" : " without image");
}

class Press : public testing::TestWithParam<PressCase> {};

// Presses and releases the button once, then follows the countdown text and the time until a press
// is taken again. A countdown of n shows n down to 0 for a second each, so 3 lasts 4 seconds and 0
// still lasts one.
TEST_P(Press, CountsDownOncePerSecondAndRefusesPressesMeanwhile) {
    const PressCase& c = GetParam();
    Controls b;
    engine::Json fields = {{"intCountDown", c.countdown}};
    // Clearing the reference takes the image away from the component. No countdown runs then, even
    // with a value of 5, so the button is free again at once.
    if (!c.withImage) fields["countDownImg"] = nullptr;
    b.Load(
        {{"objects",
          {{{"name", "Hud"},
            {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
            {"children",
             {{{"template", "templates/GamePlay/Console/PointerConsole"},
               {"name", "Press"},
               {"overrides", {{{"path", ""}, {"component", "PointerConsole"}, {"fields", fields}}}}}}}}}}});
    b.Frames(2);
    auto* press = b.Get("Hud/Press").GetComponent<PointerConsole>();
    auto* text = b.Child("Hud", "Press/CountDown/Text").GetComponent<engine::ui::Text>();
    const engine::Vector2 at = b.At("Hud", "Press");
    b.Down(at, 0);
    b.Frames(1);
    EXPECT_TRUE(press->IsPress);
    b.Up(at, 0);
    b.Frames(1);
    EXPECT_FALSE(press->IsPress);
    std::vector<std::string> seen;
    // Without the image no text is collected, so the list stays empty like the expected one.
    if (c.withImage) seen.push_back(text->TextOrEmpty());
    const float start = engine::Time::time();
    float free = press->CountingDown() ? -1 : 0;
    for (int f = 0; f < 400; ++f) {
        b.Frames(1);
        if (c.withImage && text->TextOrEmpty() != seen.back()) seen.push_back(text->TextOrEmpty());
        if (free < 0 && !press->CountingDown()) free = engine::Time::time() - start;
        // About 0.2 seconds in, which lies within the first second of each case that counts. The
        // case without an image is not counting and skips this.
        if (f == 10 && press->CountingDown()) {
            // Refused while counting down.
            b.Down(at, 0);
            // This extra frame does not upset the measurement, because `free` is taken from the
            // engine's clock and not from the loop counter.
            b.Frames(1);
            EXPECT_FALSE(press->IsPress);
            b.Up(at, 0);
        }
    }
    EXPECT_EQ(seen, c.texts);
    // The allowance grows with the countdown, since each second can end a frame late: 5 frames, or
    // 0.1 seconds, for a countdown of 3.
    EXPECT_NEAR(free, c.again, (c.countdown + 2) * DT);
    EXPECT_EQ(b.Child("Hud", "Press/CountDown").activeSelf(), false);
    // By now each case has finished counting, so the same button has to take a press again.
    b.Down(at, 0);
    b.Frames(1);
    EXPECT_TRUE(press->IsPress);
}

INSTANTIATE_TEST_SUITE_P(Table, Press,
                         testing::Values(PressCase{3, true, {"3", "2", "1", "0"}, 4},
                                         PressCase{0, true, {"0"}, 1}, PressCase{5, false, {}, 0}));

} // namespace
