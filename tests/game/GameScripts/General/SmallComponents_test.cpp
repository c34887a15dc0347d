// The small UI components: drag bounds, the stored switch, once-only panels, the tutorial overlay,
// the trailer suggestion, the spinner, the panel toggle and the link opener.
#include "GameScripts/GameManager/ActivePanel.h"
#include "GameScripts/General/DragUI.h"
#include "GameScripts/General/GameTrailer.h"
#include "GameScripts/General/OpenURL.h"
#include "GameScripts/General/TsSwitch.h"
#include "GameScripts/General/Tutorial.h"
#include "GameScripts/Menu/ItemGame/ItemInGame.h"
#include "GameScripts/UI_Effect/ChangeCursor.h"
#include "GameScripts/UI_Effect/Rotation.h"

#include "../../GameTestFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::PlayerPrefs;
// At this step 60 frames make one second, so the 0.2 s trailer fade takes about 12 frames.
constexpr float DT = 1.0f / 60;

// The base of every scene test here. Members are built in order, so the folder exists before the
// world and outlives it, and the services are installed before a test can create its first object.
struct SceneRun {
    GameTestFolder folder;
    engine::World world;
    SceneRun() { engine::runtime::InstallServices(world); }
    // The active flag is applied before the caller adds components. With active = false, a
    // component added next lands on an inactive object, which Tutorial's test depends on.
    engine::GameObject& Make(const std::string& name, bool active = true) {
        auto& go = world.CreateGameObject(name);
        go.SetActive(active);
        return go;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(DT);
    }
};

TEST(DragUI, XOutOfBoundsRefusesTheStepYOutOfBoundsKeepsTheXMove) {
    struct Case {
        engine::Vector2 from, drag, to;
    };
    // The x limit is tested before the y limit, and the two fail differently. From 740 a drag of
    // 10 gives 750, past 745, so even the valid y step of 20 is dropped. From y 290 a drag of 20
    // gives 310, past 300, yet x still moves by 10.
    const Case cases[] = {
        {{740, 0}, {10, 20}, {740, 0}},     // x past 745: nothing moves
        {{740, 0}, {5, 20}, {745, 20}},     // 745 itself is allowed
        {{0, 290}, {10, 20}, {10, 290}},    // y past 300: x only
        {{0, -440}, {0, -10}, {0, -450}},   // -450 itself is allowed
        {{-740, 0}, {-6, -5}, {-740, 0}},   // x past -745
        {{0, -445}, {3, -6}, {3, -445}},    // y past -450: x only
        {{100, 100}, {-20, 50}, {80, 150}}, // inside: both
        {{-745, 300}, {0, 0}, {-745, 300}}, // on the corner, no movement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " by " +
                     std::to_string(c.drag.x) + "," + std::to_string(c.drag.y));
        // A fresh scene for each case, so no handle starts from where the last one ended.
        SceneRun run;
        auto& go = run.Make("Handle");
        auto& rect = go.AddComponent<engine::ui::RectTransform>();
        auto& drag = go.AddComponent<DragUI>();
        drag.m_RectTransform = &rect;
        rect.SetAnchoredPosition(c.from);
        engine::ui::PointerEventData e;
        e.delta = c.drag;
        drag.OnDrag(e);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().x, c.to.x);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().y, c.to.y);
    }
}

struct SwitchRun : SceneRun {
    TsSwitch* sw = nullptr;
    engine::GameObject* on = nullptr;
    engine::GameObject* off = nullptr;
    // Leaves the new switch without a frame of its own, so a test can still store a value for the
    // switch to read. The game state, when wanted, gets its first frame before the switch exists.
    explicit SwitchRun(bool withGameState) {
        if (withGameState) {
            Make("GameManager").AddComponent<GMController>();
            Frames(1);
        }
        on = &Make("On");
        off = &Make("Off");
        auto& go = Make("Switch");
        sw = &go.AddComponent<TsSwitch>();
        sw->ImgSwitchOn = on;
        sw->ImgSwitchOff = off;
        sw->key = "TestSwitch";
    }
};

TEST(TsSwitch, StartsFromTheStoredValueAndStoresItAtOnce) {
    struct Case {
        const char* name;
        bool gameState;
        // Any value other than 1 reads as off, and the switch writes back a clean 0 or 1: a stored
        // 7 becomes 0.
        int stored; // -1: absent
        bool on;
    };
    const Case cases[] = {{"absent", true, -1, false},
                          {"stored 1", true, 1, true},
                          {"stored 0", true, 0, false},
                          {"stored 7 is not on", true, 7, false},
                          {"absent, no game state", false, -1, false},
                          {"stored 1, no game state", false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchRun run(c.gameState);
        // Has to come after the scene is set up and before the first frame, which is when the
        // switch reads its key.
        if (c.stored >= 0) PlayerPrefs::SetInt("TestSwitch", c.stored);
        run.Frames(1);
        EXPECT_EQ(run.sw->value, c.on);
        EXPECT_EQ(run.on->activeSelf(), c.on);
        EXPECT_EQ(run.off->activeSelf(), !c.on);
        // The key is checked on its own because a 0 read back would not prove that the off state
        // had been written.
        ASSERT_TRUE(PlayerPrefs::HasKey("TestSwitch"));
        EXPECT_EQ(PlayerPrefs::GetInt("TestSwitch"), c.on ? 1 : 0);
    }
}

TEST(TsSwitch, EverySwitchIsStoredAndReappliedAtTheNextFirstFrame) {
    {
        SwitchRun run(true);
        run.Frames(1);
        run.sw->OnSwitch(true);
        EXPECT_TRUE(run.on->activeSelf());
        EXPECT_FALSE(run.off->activeSelf());
        EXPECT_EQ(PlayerPrefs::GetInt("TestSwitch"), 1);
        // SetValue stores at once just as OnSwitch does; no frame runs between the call and the
        // check.
        run.sw->SetValue(false);
        EXPECT_FALSE(run.sw->value);
        EXPECT_EQ(PlayerPrefs::GetInt("TestSwitch"), 0);
        run.sw->SetValue(true);
        // A second switch on the same key, as the next scene has it.
        auto& again = run.Make("Again").AddComponent<TsSwitch>();
        // The last SetValue left 1 under this key. An absent key would give off, so reading true
        // shows that the new switch took the stored value.
        again.key = "TestSwitch";
        run.Frames(1);
        EXPECT_TRUE(again.value);
    }
}

TEST(ActivePanel, ShowsOnceEverAndAKnownKeyLeavesThePanelAsTheSceneSetIt) {
    SceneRun run;
    auto& first = run.Make("Welcome", false);
    auto& panel = run.Make("Panel").AddComponent<ActivePanel>();
    panel.ppKey = "WelcomeSeen";
    panel.pnl = &first;
    run.Frames(1);
    EXPECT_TRUE(first.activeSelf());
    ASSERT_TRUE(PlayerPrefs::HasKey("WelcomeSeen"));
    // The stored value is 0, so it is the presence of the key, not its value, that marks the panel
    // as seen.
    EXPECT_EQ(PlayerPrefs::GetInt("WelcomeSeen"), 0);
    panel.OnExitPnl();
    EXPECT_FALSE(first.activeSelf());

    // Later scenes: the key exists, so an inactive panel stays hidden and an active one stays shown.
    for (bool activeInScene : {false, true}) {
        auto& p = run.Make("Welcome2", activeInScene);
        auto& again = run.Make("Panel2").AddComponent<ActivePanel>();
        again.ppKey = "WelcomeSeen";
        again.pnl = &p;
        run.Frames(1);
        EXPECT_EQ(p.activeSelf(), activeInScene);
    }
}

TEST(Tutorial, ShownAtCreationOverTheMissionPanelAndHiddenByItsButton) {
    SceneRun run;
    auto& tutorial = run.Make("Tutorial", false);
    auto& mission = run.Make("Mission");
    auto& hint1 = run.Make("Hint1", false);
    auto& hint2 = run.Make("Hint2", false);
    // The holder starts inactive so that the creation step waits until the panels and the list are
    // assigned. On an active holder it would run inside AddComponent, before those fields were
    // set.
    auto& holder = run.Make("Holder", false);
    auto& t = holder.AddComponent<Tutorial>();
    t.pnlTutorial = &tutorial;
    t.pnlMission = &mission;
    t.listGONeedDisable = {&hint1, &hint2};
    holder.SetActive(true); // its creation step runs now
    EXPECT_TRUE(tutorial.activeSelf());
    EXPECT_FALSE(mission.activeSelf());
    EXPECT_TRUE(hint1.activeSelf());
    EXPECT_TRUE(hint2.activeSelf());
    // The hints follow the tutorial panel while the mission panel takes the opposite state, so
    // closing the tutorial brings the mission back.
    t.ActivePnlTutorial(false);
    EXPECT_FALSE(tutorial.activeSelf());
    EXPECT_TRUE(mission.activeSelf());
    EXPECT_FALSE(hint1.activeSelf());
    EXPECT_FALSE(hint2.activeSelf());
}

TEST(GameTrailer, FadesInOnTheFirstRunOnlyAndOutAfterwards) {
    SceneRun run;
    // Builds a panel and its holder without running a frame. Whether it fades in or out is settled
    // in its first frame by the stored key, not by the alpha given here.
    auto make = [&](bool active, float alpha) {
        auto& panelGo = run.Make("Trailer", active);
        auto& group = panelGo.AddComponent<engine::ui::CanvasGroup>();
        group.alpha = alpha;
        auto& t = run.Make("TrailerHolder").AddComponent<GameTrailer>();
        t.panelTrailer = &group;
        return &group;
    };
    engine::ui::CanvasGroup* first = make(false, 0);
    run.Frames(1);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(PlayerPrefs::HasKey("SuggestionGameTrailer"));
    EXPECT_EQ(PlayerPrefs::GetInt("SuggestionGameTrailer"), 0);
    // Five frames so far, about 0.083 s of the 0.2 s fade, so alpha must lie strictly between 0
    // and 1.
    run.Frames(4);
    EXPECT_GT(first->alpha, 0);
    EXPECT_LT(first->alpha, 1) << "still fading";
    run.Frames(10); // past 0.2 s
    EXPECT_FLOAT_EQ(first->alpha, 1);

    // A later start: the panel the scene shows fades out and goes away.
    engine::ui::CanvasGroup* later = make(true, 1);
    // The first trailer has stored the key, so this one counts as a later start in the same world.
    // Seven frames are about 0.117 s: partly faded and still active. The next eight bring it to
    // 0.25 s, past the end, where the panel is also switched off.
    run.Frames(7);
    EXPECT_TRUE(later->gameObject().activeSelf());
    EXPECT_LT(later->alpha, 1);
    run.Frames(8);
    EXPECT_FLOAT_EQ(later->alpha, 0);
    EXPECT_FALSE(later->gameObject().activeSelf());
}

TEST(Rotation, NinetyDegreesASecondIsAQuarterTurnPerSecond) {
    SceneRun run;
    auto& go = run.Make("Spinner");
    go.AddComponent<Rotation>().speed = 90;
    run.Frames(1); // its first frame
    // Measured after the first frame, so only the 60 full steps count: 60 × 1/60 s × 90 = 90
    // degrees. The tolerance absorbs the rounding of 60 float additions.
    const float start = go.transform().localRotation();
    run.Frames(60);
    EXPECT_NEAR(go.transform().localRotation() - start, 90, 0.01f);
}

TEST(ItemInGame, ShowsAndHidesItsPanel) {
    SceneRun run;
    auto& panel = run.Make("Items", false);
    auto& item = run.Make("Holder").AddComponent<ItemInGame>();
    item.pnlItemInGame = &panel;
    item.SetActivePnlItemInGame(true);
    EXPECT_TRUE(panel.activeSelf());
    item.SetActivePnlItemInGame(false);
    EXPECT_FALSE(panel.activeSelf());
}

TEST(ChangeCursor, ItsPointerWhileOverTheColliderAndTheArrowOnceOutsideOrGone) {
    SceneRun run;
    run.world.GetOrAddModule<engine::RenderSystem>().SetScreenSize(1280, 720);
    auto& cam = run.Make("Main Camera");
    cam.tag = "MainCamera";
    // Half the view height is 5 units, so 720 pixels cover 10 units. The 2 by 2 collider at the
    // centre then spans x 568 to 712 and y 288 to 432 on screen.
    cam.AddComponent<engine::Camera>().orthographicSize = 5; // 72 pixels per unit
    cam.transform().SetPosition({0, 0, -10});
    auto& target = run.Make("Radar");
    target.AddComponent<engine::BoxCollider2D>().SetSize({2, 2});
    auto& change = target.AddComponent<ChangeCursor>();
    change.cursorTexture = engine::Sprite::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16'/></svg>",
        {}, "crosshair");
    change.hotSpot = {8, 8};
    // The injected move takes effect in the frame that follows, so each call runs one before the
    // cursor is checked.
    auto mouse = [&](engine::Vector2 at) {
        engine::PointerEvent e;
        e.type = engine::PointerEventType::Move;
        e.position = at;
        engine::Input::Inject(e);
        run.Frames(1);
    };
    // The cursor is shared by the whole process, so the test first puts the arrow back.
    engine::Cursor::SetCursor({}, {}, engine::CursorMode::Auto);
    mouse({10, 10});
    EXPECT_FALSE(engine::Cursor::Current().sprite);
    mouse({640 + 60, 360}); // inside the 144-pixel square
    EXPECT_EQ(engine::Cursor::Current().sprite, change.cursorTexture);
    EXPECT_EQ(engine::Cursor::Current().hotSpot.x, 8);
    const auto version = engine::Cursor::Current().version;
    mouse({640 - 60, 360 + 60});
    EXPECT_EQ(engine::Cursor::Current().version, version) << "moving inside sets nothing again";
    // 80 pixels from the centre is past the 72-pixel half width, so the pointer has left the
    // collider.
    mouse({640 + 80, 360});
    EXPECT_FALSE(engine::Cursor::Current().sprite);
    mouse({640, 360});
    ASSERT_TRUE(engine::Cursor::Current().sprite);
    // No frame runs after this, so the arrow has to return during the deactivation itself.
    target.SetActive(false);
    EXPECT_FALSE(engine::Cursor::Current().sprite)
        << "an object gone from under the pointer gives the arrow back";
}

TEST(OpenURL, OnlyAbsoluteHttpAndHttpsAddressesGoOutAsOneArgument) {
    SceneRun run;
    std::vector<std::vector<std::string>> launched;
    // Stands in for the real launcher and records each argument list, so no browser starts.
    // Returning true reports a successful launch, which OpenLink passes on.
    engine::Device::Main().SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    auto& link = run.Make("Link").AddComponent<OpenURL>();
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, and both slashes and a host after them are
    // required. Spaces and line breaks are refused wherever they stand in the address.
    const Case cases[] = {
        {"https://example.org/trailer", true},
        {"http://example.org", true},
        {"HTTPS://example.org/a?b=c#d", true},
        {"https://example.org/$(reboot);rm", true}, // one argument, no shell: nothing is run
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"example.org/trailer", false},
        {"//example.org/trailer", false},
        {"https:example.org", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nxdg", false},
        {"", false},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(link.OpenLink(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u);
            // The address must arrive unchanged, with the capital HTTPS kept, as a single element
            // after the program name.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            // A refused address must not reach the launcher at all; a false result alone would not
            // show that.
            EXPECT_TRUE(launched.empty());
        }
    }
    // The recording launcher refers to the local list by reference, so it is removed before that
    // list goes out of scope.
    engine::Device::Main().SetLauncher({});
}

} // namespace
