// The weapon manager on the battle console: panels, selection and what each weapon kind shows,
// binding the sticks, fire-all, radar mode, and what happens to controls whose weapon went.
#include "../Weapon/WeaponBattle.h"

#include "GameScripts/GamePlay/Console/BtnDirectional.h"
#include "GameScripts/GamePlay/Console/BtnGotoWeapon.h"
#include "GameScripts/GamePlay/Console/BtnGunShoot.h"
#include "GameScripts/GamePlay/Console/BtnWeaponAttack.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace weapontest;

namespace {

// Wraps the battle scene with shortcuts that tests use to drive its console and read it back. A
// test stocks the store, loads the scene and often steps a frame, then acts through Select, Knob
// or the manager's own handlers and reads the result with Shown, PanelShow, Stick or Stock.
// Handlers are called directly instead of through simulated clicks, so a control in a closed panel
// can still be pressed. Stored counts that decide which weapons exist have to be set before Load.
struct Console : Battle {
    WeaponManager& Manager() { return *Get("BattleConsole").GetComponent<WeaponManager>(); }
    // Reads the object's own active flag and ignores its parents, so a control inside a closed
    // panel can still count as shown.
    bool Shown(const std::string& path) { return Child("BattleConsole", path).activeSelf(); }
    // Reads the animator's flag, which changes as soon as the manager sets it; the panel's content
    // follows after frames have been stepped.
    bool PanelShow(int i) {
        return Child("BattleConsole", "Panel" + std::to_string(i))
            .GetComponent<engine::Animator>()
            ->GetBool("Show");
    }
    // The buttons are numbered across both panels: 2 resolves to Panel1/Content/Select2 and 3 to
    // Panel2/Content/Select3.
    void Select(int i) {
        const std::string panel = i < 3 ? "Panel1" : "Panel2";
        Child("BattleConsole", panel + "/Content/Select" + std::to_string(i))
            .GetComponent<BtnGotoWeapon>()
            ->OnPressThis();
    }
    BtnDirectional& Stick(const std::string& path) {
        return *Child("BattleConsole", path).GetComponent<BtnDirectional>();
    }
    // Puts the knob at x with y at zero, without a drag. Nothing here releases it, so the
    // deflection is still there in later frames and after another weapon is selected.
    void Knob(const std::string& path, float x) {
        Child("BattleConsole", path + "/Knob")
            .GetComponent<engine::ui::RectTransform>()
            ->SetAnchoredPosition({x, 0});
    }
};

// No frame is stepped, so these values must already hold when Load returns. An index of -1 means
// no weapon is selected, and the button of the open option, Option1, is the hidden one.
TEST(WeaponManager, AtCreationOpensTheGunsPanel) {
    Console c;
    StoreAll(10);
    c.Load();
    WeaponManager& m = c.Manager();
    EXPECT_EQ(WeaponManager::instance.Get(), &m);
    EXPECT_EQ(m.currentOption, 1);
    EXPECT_EQ(m.currentWeapon, -1);
    EXPECT_TRUE(c.Shown("Option0"));
    EXPECT_FALSE(c.Shown("Option1"));
    EXPECT_TRUE(c.Shown("Option2"));
    EXPECT_TRUE(c.PanelShow(1));
    EXPECT_FALSE(c.PanelShow(2));
    EXPECT_FALSE(c.Shown("WeaponDirectional"));
}

// Option 2 closes panel 1 and opens panel 2, and option 0 then leaves both closed. In each state
// the chosen option's button is hidden and the previous one comes back.
TEST(WeaponManager, ChangingTheOptionSwapsPanelsAndButtons) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Manager().OnPressChangeWeapon(2);
    EXPECT_TRUE(c.Shown("Option1"));
    EXPECT_FALSE(c.Shown("Option2"));
    EXPECT_FALSE(c.PanelShow(1));
    EXPECT_TRUE(c.PanelShow(2));
    c.Manager().OnPressChangeWeapon(0);
    EXPECT_FALSE(c.Shown("Option0"));
    EXPECT_TRUE(c.Shown("Option2"));
    EXPECT_FALSE(c.PanelShow(2));
    // The animated panel follows its flag.
    c.Frames(2);
    EXPECT_FALSE(c.Child("BattleConsole", "Panel2/Content").activeSelf());
}

TEST(WeaponManager, ASecondManagerLeavesTheInstance) {
    Console c;
    StoreAll(10);
    engine::Json scene = BattleJson();
    scene["objects"].push_back({{"name", "Spare"}, {"components", {{{"type", "WeaponManager"}}}}});
    c.Load(scene);
    EXPECT_EQ(WeaponManager::instance.Get(), &c.Manager());
}

// `select` is both the number of the button to press and the index expected in currentWeapon
// afterwards. The two flags say whether BtnGunShot and MoveStick should be visible.
struct SelectCase {
    int select;
    const char* weapon;
    bool holdFire, moveStick;
};
// GoogleTest finds this overload by argument type and prints the weapon's name as the parameter of
// a failing case.
void PrintTo(const SelectCase& s, std::ostream* os) {
    *os << s.weapon;
}

class Selection : public testing::TestWithParam<SelectCase> {};

TEST_P(Selection, ShowsTheControlsOfTheWeaponKindAndBindsThem) {
    const SelectCase& s = GetParam();
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    c.Select(s.select);
    WeaponManager& m = c.Manager();
    EXPECT_EQ(m.CurrentWeapon(), &c.Get(s.weapon));
    EXPECT_EQ(m.currentWeapon, s.select);
    EXPECT_TRUE(c.Shown("WeaponDirectional"));
    EXPECT_EQ(c.Shown("BtnGunShot"), s.holdFire);
    EXPECT_EQ(c.Shown("MoveStick"), s.moveStick);
    EXPECT_EQ(c.Stick("WeaponDirectional/AimStick").BoundWeapon(), &c.WeaponOf(s.weapon));
    // A binding is checked just where its control is shown; nothing is asserted about what a
    // hidden control is bound to.
    if (s.holdFire) {
        EXPECT_EQ(c.Child("BattleConsole", "BtnGunShot").GetComponent<BtnGunShoot>()->weapon.Get(),
                  &c.Get(s.weapon));
    }
    if (s.moveStick) {
        EXPECT_EQ(c.Stick("MoveStick").BoundWeapon(), &c.WeaponOf(s.weapon));
    }
    // With Sam1 selected, the three images in Panel1 must stay active and Select3's image must be
    // off, whichever panel is open.
    for (int i = 0; i < 4; ++i) {
        const std::string img =
            (i < 3 ? "Panel1" : "Panel2") + std::string("/Content/Select") + std::to_string(i) + "/Img";
        EXPECT_EQ(c.Shown(img), i != s.select) << img;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, Selection,
                         testing::Values(SelectCase{0, "AAA1", false, true},
                                         SelectCase{1, "AAA100mm1", false, true},
                                         SelectCase{2, "DShK1", true, false},
                                         SelectCase{3, "Sam1", false, false}));

TEST(WeaponManager, SelectingAnotherShowsThePreviousImageAgain) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    c.Select(2);
    c.Select(0);
    EXPECT_TRUE(c.Shown("Panel1/Content/Select2/Img"));
    EXPECT_FALSE(c.Shown("Panel1/Content/Select0/Img"));
    EXPECT_FALSE(c.Shown("BtnGunShot"));
    EXPECT_TRUE(c.Shown("MoveStick"));
}

// The first message goes to another weapon, to show that the manager compares the destroyed weapon
// with its selection. After the selected gun's message MoveStick stays visible and CurrentWeapon
// still returns the gun.
TEST(WeaponManager, TheSelectedWeaponsDestructionHidesItsAimAndFireControls) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    c.Select(0);
    c.Send("DShK1", "OnDestroyed"); // not the selected one
    EXPECT_TRUE(c.Shown("WeaponDirectional"));
    c.Send("AAA1", "OnDestroyed");
    EXPECT_FALSE(c.Shown("WeaponDirectional"));
    EXPECT_FALSE(c.Shown("BtnGunShot"));
    EXPECT_TRUE(c.Shown("MoveStick"));
    EXPECT_EQ(c.Manager().CurrentWeapon(), &c.Get("AAA1"));
}

// A stored count of zero removes the gun within the first frames, while its select button remains.
// AAA1 is selected first so that the failed press has a known selection to leave untouched: index
// 0, not 2.
TEST(WeaponManager, ARemovedWeaponCannotBeSelected) {
    Console c;
    StoreAll(10);
    engine::PlayerPrefs::SetInt("DShKCount", 0);
    c.Load();
    c.Frames(2);
    ASSERT_EQ(c.Find("DShK1"), nullptr);
    c.Select(0);
    engine::LogCapture log;
    c.Select(2);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
    EXPECT_EQ(c.Manager().CurrentWeapon(), &c.Get("AAA1"));
    EXPECT_EQ(c.Manager().currentWeapon, 0);
    EXPECT_FALSE(c.Shown("BtnGunShot"));
}

// The knob stays at -40 throughout, so one deflection drives whichever gun is bound. The first gun
// must pass 60 before the switch, otherwise an unchanged angle afterwards would prove nothing.
TEST(WeaponManager, RebindingStopsThePreviousWeaponTurning) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    c.Barrel("AAA1").SetLocalRotation(60);
    c.Barrel("AAA100mm1").SetLocalRotation(60);
    c.Select(0);
    c.Knob("WeaponDirectional/AimStick", -40); // +1: raise
    c.Frames(10);
    const float first = c.BarrelAngle("AAA1");
    EXPECT_GT(first, 60);
    c.Select(1);
    c.Frames(10);
    EXPECT_FLOAT_EQ(c.BarrelAngle("AAA1"), first);
    EXPECT_GT(c.BarrelAngle("AAA100mm1"), 60);
}

// The knob is still at -40 when the launcher hides the stick, so the gun stops because of the
// hiding and not because the stick was centred.
TEST(WeaponManager, HidingTheTravelStickStopsTheGunTravelling) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    c.Select(0);
    c.Knob("MoveStick", -40); // full travel to the left
    c.Frames(10);
    const float x = c.Get("AAA1").transform().position().x;
    EXPECT_LT(x, -22);
    c.Select(3);
    EXPECT_FALSE(c.Shown("MoveStick"));
    c.Frames(10);
    EXPECT_FLOAT_EQ(c.Get("AAA1").transform().position().x, x);
}

TEST(WeaponManager, FireAllFiresTheReadyGunsAndLeavesCoolingOnes) {
    Console c;
    StoreAll(50);
    engine::Json scene = BattleJson();
    // One round per shot makes each drop in stock equal one shot. AAA1 fires alone first, 50 to
    // 49; the next fire-all leaves it at 49 and takes the 100 mm gun to 49; after the wait both go
    // to 48.
    Override(scene, "AAA1", "Artillery", {{"stats", {{"bulletsPerShot", 1}, {"cooldown", 5}}}});
    Override(scene, "AAA100mm1", "Artillery", {{"stats", {{"bulletsPerShot", 1}, {"cooldown", 5}}}});
    c.Load(scene);
    c.Frames(1);
    c.Child("AAA1", "Console/BtnAttack").GetComponent<BtnWeaponAttack>()->OnFireAll();
    c.Frames(1);
    EXPECT_EQ(Stock("AAABullet"), 49);
    c.Manager().OnFireAllArtillery();
    c.Frames(1);
    EXPECT_EQ(Stock("AAABullet"), 49);
    EXPECT_EQ(Stock("AAABullet100mm"), 49);
    c.Advance(4.2f);
    c.Manager().OnFireAllArtillery();
    c.Frames(1);
    EXPECT_EQ(Stock("AAABullet"), 48);
    EXPECT_EQ(Stock("AAABullet100mm"), 48);
}

// The missing gun takes its attack button with it, so fire-all has to pass over that button
// without logging an error and still fire the other gun, 10 to 9.
TEST(WeaponManager, FireAllSkipsButtonsThatLeftWithTheirGun) {
    Console c;
    StoreAll(10);
    engine::PlayerPrefs::SetInt("AAACount", 0);
    c.Load();
    c.Frames(2);
    ASSERT_EQ(c.Find("AAA1"), nullptr);
    engine::LogCapture log;
    c.Manager().OnFireAllArtillery();
    c.Frames(1);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(Stock("AAABullet100mm"), 9);
}

// Turning the mode on also switches from the default option 1 to option 2. The flags change at
// once, but the Radar object is checked after two frames because the animator activates it.
TEST(WeaponManager, RadarModeOpensTheLauncherPanelAndSetsItsFlag) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    WeaponManager& m = c.Manager();
    m.ActiveRadarSam2ConsoleAnimator(true);
    EXPECT_EQ(m.currentOption, 2);
    EXPECT_TRUE(m.isRadarSam2ON);
    auto* panel = c.Child("BattleConsole", "Panel2").GetComponent<engine::Animator>();
    EXPECT_TRUE(panel->GetBool("RadarMode"));
    c.Frames(2);
    EXPECT_TRUE(c.Child("BattleConsole", "Panel2/Content/Radar").activeSelf());
    m.ActiveRadarSam2ConsoleAnimator(false);
    EXPECT_FALSE(m.isRadarSam2ON);
    EXPECT_FALSE(panel->GetBool("RadarMode"));
}

TEST(WeaponManager, TheFireAllPanelToggles) {
    Console c;
    StoreAll(10);
    c.Load();
    auto* panel = c.Child("BattleConsole", "FireAllPanel").GetComponent<engine::Animator>();
    EXPECT_FALSE(panel->GetBool("Show"));
    c.Manager().OnShowFireAllConsole();
    EXPECT_TRUE(panel->GetBool("Show"));
    c.Manager().OnShowFireAllConsole();
    EXPECT_FALSE(panel->GetBool("Show"));
}

TEST(BtnGotoWeapon, WithoutAManagerAPressDoesNothing) {
    Console c;
    StoreAll(10);
    c.Load();
    c.Frames(1);
    // A frame is stepped after Destroy so that the console is really gone before the press.
    engine::Destroy(&c.Get("BattleConsole"));
    c.Frames(1);
    // The console with its manager is gone; a select button left elsewhere still copes.
    engine::GameObject& spare = c.world.CreateGameObject("SpareSelect");
    auto& lone = spare.AddComponent<BtnGotoWeapon>();
    // The button gets a live gun to follow, which leaves the absent manager as the one thing the
    // press must cope with.
    lone.objFollow = engine::Ref<engine::GameObject>(&c.Get("AAA1"));
    engine::LogCapture log;
    lone.OnPressThis();
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
    EXPECT_FALSE(WeaponManager::instance);
}

} // namespace
