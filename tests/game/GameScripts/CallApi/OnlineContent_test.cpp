// The menu's online content against a local server: the notice, the house-ads card and the
// promotion bundle, for every document shape and failure, and names from the network that must not
// reach the game's own stored keys.
#include "GameScripts/CallApi/CallApi.h"
#include "GameScripts/CallApi/NotificationModel.h"
#include "GameScripts/CallApi/RemoteKeys.h"
#include "GameScripts/General/Notification.h"
#include "GameScripts/Menu/Adsbundle/LoadBundle.h"
#include "GameScripts/Menu/Adsbundle/MyAdsBundle.h"
#include "GameScripts/Menu/Controller/TesmarGamesAds.h"

#include "../../GameTestFolder.h"
#include "RemoteContent.h"
#include "RemoteServer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Short enough for a test, far below the slow routes' delay.
constexpr double SHORT_TIMEOUT_S = 0.5;
// Longer than the 10 s that FramesUntil allows and than the 15 s default timeout, so a route
// served with this delay can end a wait only through the timeout under test.
constexpr auto STALLED = std::chrono::seconds(60);

// Shared fixture: each test gets its own local server and its own world. Members are destroyed in
// reverse order, so the world and its components go before the server they talk to, and the folder
// goes last. Keep that order when adding members.
class Online : public testing::Test {
protected:
    GameTestFolder folder;
    RemoteServer server;
    engine::World world;
    std::vector<std::string> opened;
    // Copied while the fixture is constructed, before ShortTimeout can change the global settings,
    // so TearDown has the untouched values to put back.
    engine::Settings saved = engine::Settings::Main();

    // Checks the test pictures first. An empty body would be refused for being no picture, and a
    // row such as TooWide would then pass without testing the size limit.
    void SetUp() override {
        ASSERT_FALSE(Picture().empty());
        ASSERT_FALSE(Strip("2049x1").empty());
        // Stands in for the system launcher. It keeps the last argument, where the tests expect
        // the address, and reports success, so nothing is really opened.
        engine::Device::Main().SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    // The launcher, the random source and the main settings are global and outlive the fixture.
    // The launcher also captures `this`, so leaving it in place would let a later test write into
    // a destroyed `opened`.
    void TearDown() override {
        engine::Device::Main().SetLauncher({});
        engine::Random::SetSource({});
        engine::Settings::SetMain(saved);
    }
    // Merges the one value into a copy of the current settings, so the other settings stay as they
    // were. Call it before the frames that start the request.
    void ShortTimeout(double seconds = SHORT_TIMEOUT_S) {
        engine::Settings s = engine::Settings::Main();
        s.Merge({{"remote", {{"timeout_s", seconds}}}});
        engine::Settings::SetMain(s);
    }
    // Frames with a short real pause, until `done` or 10 s.
    bool FramesUntil(const std::function<bool()>& done) {
        // The deadline uses the real clock because the server answers in real time, while each
        // pass advances the world by 1/60 s and sleeps only about 1 ms. World time therefore runs
        // well ahead of real time here.
        const auto end = std::chrono::steady_clock::now() + 10s;
        // The condition is tested before the deadline and before a step: if it already holds, no
        // frame runs, and a result from the last step still counts as success.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Enough frames for a request to the local server to have been answered and shown.
    void Settle() {
        // 40 frames make about 0.67 s of world time and at least 80 ms of real time. There is no
        // condition to wait for, which suits tests that expect nothing to happen.
        for (int i = 0; i < 40; ++i) {
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
    }
};

// ---- CallApi

TEST_F(Online, WebContentSendsTheAcceptHeaderAndReturnsTheBody) {
    server.Serve("/doc", R"({"a":1})");
    std::optional<std::string> got;
    bool done = false;
    // A named lambda: its captures must outlive the routine.
    auto fetch = [&]() -> engine::Task<void> {
        got = co_await CallApi::GetWebContent(server.Url("/doc"));
        // A separate flag is needed because an empty optional is also the result of a failed
        // request, so waiting for `got` to be filled could not tell a failure from an unfinished
        // call.
        done = true;
    };
    auto task = fetch();
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(got, std::optional<std::string>(R"({"a":1})"));
    // Compared as a whole string, so any change in the order or spelling of the media types fails
    // here.
    EXPECT_EQ(server.Accept("/doc"), "text/html,application/xhtml+xml+json");
}

// The address is a function because the rows are built before a fixture exists. The server, and
// with it the address, is known only once the test runs.
struct FailureCase {
    const char* name;
    std::function<std::string(RemoteServer&)> url;
    bool shortTimeout = false;
};

class WebContentFailures : public Online, public testing::WithParamInterface<FailureCase> {};

// Every row gets the same three routes and picks one through its address, or picks none of them.
// Whatever the cause, the caller must see the same result: no document, rather than an empty or
// partial string.
TEST_P(WebContentFailures, AreNoDocument) {
    server.Serve("/error", "{}", 500);
    // One byte over the limit, so the size alone is the reason for refusal; the status is the
    // default one used for good documents.
    server.Serve("/huge", std::string(CallApi::MAX_DOCUMENT_BYTES + 1, 'x'));
    server.ServeSlow("/stalled", STALLED);
    if (GetParam().shortTimeout) ShortTimeout();
    // Starts with a value, so the final comparison with nullopt proves that the call assigned its
    // result.
    std::optional<std::string> got = "unset";
    bool done = false;
    auto fetch = [&]() -> engine::Task<void> {
        got = co_await CallApi::GetWebContent(GetParam().url(server));
        done = true;
    };
    auto task = fetch();
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(got, std::nullopt);
}

// The last argument turns each row's name into the test's suffix. Google Test needs these names to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    CallApi, WebContentFailures,
    testing::Values(FailureCase{"NotFound", [](RemoteServer& s) { return s.Url("/nothing"); }},
                    FailureCase{"ServerError", [](RemoteServer& s) { return s.Url("/error"); }},
                    FailureCase{"Offline", [](RemoteServer&) { return RemoteServer::Offline("/doc"); }},
                    FailureCase{"NotAnAddress",
                                [](RemoteServer&) { return std::string("file:///etc/passwd"); }},
                    FailureCase{"Empty", [](RemoteServer&) { return std::string(); }},
                    FailureCase{"Oversize", [](RemoteServer& s) { return s.Url("/huge"); }},
                    // Ends within FramesUntil's 10 s only if the setting, not the 15 s default, applies.
                    FailureCase{"TimedOut", [](RemoteServer& s) { return s.Url("/stalled"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// `width` serves two checks: above 0 it is both the sign of success and the exact width expected
// after decoding. In a refused row, 0 is also the width the returned image must have.
struct PictureCase {
    const char* name;
    std::function<void(RemoteServer&)> serve; // at "/pic"
    int width;                                // 0: refused
};

class Pictures : public Online, public testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, AreTakenUpTo2048PixelsASideAndEightMebibytes) {
    const PictureCase c = GetParam();
    c.serve(server);
    // Applied to all rows, though only TimedOut depends on it: its refusal comes after about 0.5
    // s, well within the 10 s wait.
    ShortTimeout();
    engine::LogCapture log;
    std::optional<engine::HttpImage> got;
    // No `done` flag is needed here: GetPicture returns an HttpImage for failures too, with the
    // error inside, so the optional is filled in both cases.
    auto fetch = [&]() -> engine::Task<void> { got = co_await CallApi::GetPicture(server.Url("/pic")); };
    auto task = fetch();
    ASSERT_TRUE(FramesUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->Ok(), c.width > 0) << got->errorText;
    EXPECT_EQ(got->image.width, c.width);
    // A refused picture must carry no pixels at all, so a caller that looks only at the image
    // cannot show part of it.
    EXPECT_EQ(got->image.rgba.empty(), c.width == 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, server.Url("/pic")), c.width > 0 ? 0 : 1)
        << "a refused picture is logged once, with its address";
}

// The limit is tested from both sides: 2048 pixels pass, and 2049 fail in width and in height
// separately. TimedOut serves the same strip that LongestSide accepts, so only the delay can cause
// its refusal.
INSTANTIATE_TEST_SUITE_P(
    CallApi, Pictures,
    testing::Values(
        PictureCase{"LongestSide",
                    [](RemoteServer& s) { s.Serve("/pic", Strip("2048x1"), 200, "image/png"); }, 2048},
        PictureCase{"TooWide", [](RemoteServer& s) { s.Serve("/pic", Strip("2049x1"), 200, "image/png"); },
                    0},
        PictureCase{"TooTall", [](RemoteServer& s) { s.Serve("/pic", Strip("1x2049"), 200, "image/png"); },
                    0},
        PictureCase{"Oversize", [](RemoteServer& s) { s.Serve("/pic", OversizePicture(), 200, "image/png"); },
                    0},
        PictureCase{"TimedOut",
                    [](RemoteServer& s) { s.ServeSlow("/pic", STALLED, Strip("2048x1"), "image/png"); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// This test does not use the Online fixture, so it saves and restores the main settings itself.
// The checks after the save are EXPECTs, which do not leave the function, so the restore at the
// end is reached when one fails.
TEST(CallApiTimeout, IsTheSettingWhenPositiveElseFifteenSeconds) {
    const engine::Settings saved = engine::Settings::Main();
    engine::Settings::SetMain(engine::Settings::Load(engine::AssetPath("settings.json")));
    EXPECT_DOUBLE_EQ(CallApi::TimeoutSeconds(), 15.0) << "the shipped value";
    struct Case {
        nlohmann::json remote;
        double seconds;
        int warnings;
    };
    // Fractions and values above the default are taken as they are: 0.25 gives 0.25 and 40 gives
    // 40. A missing entry silently gives 15, while 0 and -2 give 15 with one warning, so a bad
    // setting is noticed but an absent one is not.
    const Case cases[] = {
        {{{"timeout_s", 0.25}}, 0.25, 0},  {{{"timeout_s", 40}}, 40.0, 0},
        {nlohmann::json::object(), 15, 0}, {{{"timeout_s", 0}}, 15, 1},
        {{{"timeout_s", -2}}, 15, 1},      {{{"timeout_s", "fast"}}, 15, 2}, // the type, then the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.dump());
        // Replaces the settings instead of merging, so nothing from the shipped file or the
        // previous row remains. The empty object thus really tests a missing value.
        engine::Settings::SetMain(engine::Settings(nlohmann::json{{"remote", c.remote}}));
        // Created anew in each pass and after the settings are installed, so the count covers only
        // what reading the timeout logs for this row.
        engine::LogCapture log;
        EXPECT_NEAR(CallApi::TimeoutSeconds(), c.seconds, 1e-6);
        EXPECT_EQ(log.Count(engine::LogType::Warning), c.warnings);
    }
    engine::Settings::SetMain(saved);
}

// ---- Notification

struct NoticeCase {
    const char* name;
    int status;
    const char* body; // nullptr: nothing listens at the address
    // The exact label text expected. It is empty when a valid document has no content, and the
    // fixed fallback text when there is no usable document.
    const char* text;
    bool maintain, dot; // both start true in the scene
};

class NoticeDocuments : public Online, public testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeDocuments, DriveTextPanelAndDot) {
    const NoticeCase c = GetParam();
    // Without a body no route is set up, and the address below points to a place where nothing
    // listens, so the connection itself fails.
    if (c.body) server.Serve("/notice", c.body, c.status);
    auto& menu = world.CreateGameObject("Menu");
    auto& maintain = world.CreateGameObject("Maintain");
    auto& dot = world.CreateGameObject("Dot");
    auto& label = world.CreateGameObject("NoticeText");
    // The references and the address are filled in after the component is added, which works
    // because the request starts only once frames run. Starting it while the component is being
    // added would miss them.
    auto& notice = menu.AddComponent<Notification>();
    notice.pnlMaintainGame =
        engine::Ref<engine::ui::CanvasGroup>(&maintain.AddComponent<engine::ui::CanvasGroup>());
    notice.notificationPoint = engine::Ref<engine::GameObject>(&dot);
    notice.txtNotificationContent = engine::Ref<engine::ui::Text>(&label.AddComponent<engine::ui::Text>());
    notice.urlNotification = c.body ? server.Url("/notice") : RemoteServer::Offline("/notice");
    // A marker that no row expects as its result, so any other text, even an empty one, shows that
    // the answer or the failure has been handled.
    label.GetComponent<engine::ui::Text>()->SetText(std::string("loading"));

    ASSERT_TRUE(
        FramesUntil([&] { return label.GetComponent<engine::ui::Text>()->TextOrEmpty() != "loading"; }));
    EXPECT_EQ(label.GetComponent<engine::ui::Text>()->TextOrEmpty(), c.text);
    // Read straight after the frame in which the text changed, with no further steps. The panel
    // and the dot must therefore be set by the time that frame ends.
    EXPECT_EQ(maintain.activeSelf(), c.maintain);
    EXPECT_EQ(dot.activeSelf(), c.dot);
}

// A valid document sets all three outputs, and a missing member counts as false or empty:
// OnlyMaintenance clears the text and the dot. A bad document changes only the text. WrongType
// shows that one bad member rejects the whole document, since its `isMaintain` of false is not
// applied and the panel stays on.
INSTANTIATE_TEST_SUITE_P(
    Notification, NoticeDocuments,
    testing::Values(
        NoticeCase{"NoticeShown", 200,
                   R"({"isNotification":true,"content":"Bảo trì lúc 9h","isMaintain":false})",
                   "Bảo trì lúc 9h", false, true},
        NoticeCase{"OnlyMaintenance", 200, R"({"isMaintain":true})", "", true, false},
        NoticeCase{"ExtraMembersIgnored", 200, R"({"content":"x","other":[1,2]})", "x", false, false},
        NoticeCase{"NotFound", 404, "{}", Notification::NO_NOTICE_TEXT, true, true},
        NoticeCase{"Malformed", 200, R"({"content": "cut)", Notification::NO_NOTICE_TEXT, true, true},
        NoticeCase{"WrongType", 200, R"({"content": 5, "isMaintain": false})", Notification::NO_NOTICE_TEXT,
                   true, true},
        NoticeCase{"NotAnObject", 200, R"([1,2,3])", Notification::NO_NOTICE_TEXT, true, true},
        NoticeCase{"Offline", 0, nullptr, Notification::NO_NOTICE_TEXT, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Online, NoticePanelShrinksWhileFadingOutThenHidesAndOpensFromWhereItIs) {
    auto& menu = world.CreateGameObject("Menu");
    auto& panel = world.CreateGameObject("Panel");
    auto& group = panel.AddComponent<engine::ui::CanvasGroup>();
    auto& notice = menu.AddComponent<Notification>();
    notice.urlNotification = RemoteServer::Offline("/notice");
    notice.pnlNotification = engine::Ref<engine::ui::CanvasGroup>(&group);

    // The steps bracket the fade: after 3 frames of 0.02 s, or 0.06 s, the panel must still be
    // active, and after 10 more, 0.26 s in all, it must be hidden. A longer fade needs more frames
    // here.
    notice.ActiveNotificationPnl(false);
    world.StepFrames(3, 0.02f);
    EXPECT_TRUE(panel.activeSelf()) << "hidden only once the shrink ends";
    world.StepFrames(10, 0.02f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_NEAR(group.alpha, 0, 1e-4);
    // Closing shrinks the panel to half size, not to nothing, and leaves it there. The next
    // opening grows from this scale and from zero alpha.
    EXPECT_NEAR(panel.transform().localScale().x, 0.5f, 1e-4);

    notice.ActiveNotificationPnl(true);
    // Checked before any frame runs: opening activates the object at once, since a panel that
    // stayed inactive would show nothing of the fade.
    EXPECT_TRUE(panel.activeSelf());
    world.StepFrames(10, 0.02f);
    EXPECT_NEAR(group.alpha, 1, 1e-4);
    EXPECT_NEAR(panel.transform().localScale().x, 1, 1e-4);
}

TEST_F(Online, TheNoticeInstanceIsTheFirstAndIsClearedWhenItDies) {
    auto& first = world.CreateGameObject("First").AddComponent<Notification>();
    auto& second = world.CreateGameObject("Second").AddComponent<Notification>();
    // Holds before any step, so the instance is set while the component is being added, and the
    // second component does not replace it.
    EXPECT_EQ(Notification::instance.Get(), &first);
    engine::Destroy(&first.gameObject());
    world.Step(0.02f);
    // The second component is still alive, yet the instance becomes empty instead of passing to
    // it. Code that uses the instance must be ready for that.
    EXPECT_FALSE(Notification::instance);
    (void)second;
}

TEST_F(Online, UpdateGameOpensOnlyWebAddresses) {
    auto& notice = world.CreateGameObject("Menu").AddComponent<Notification>();
    notice.urlNotification = RemoteServer::Offline("/notice");
    notice.urlGame = "https://play.example/redriversky";
    // Goes through `urlGame`, while the two calls below pass their text directly. Both ways must
    // end in the same check, and the refused texts must not reach the launcher, which would have
    // recorded them.
    notice.UpdateGame();
    notice.OpenURL("javascript:alert(1)");
    notice.OpenURL("; rm -rf ~");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example/redriversky"}));
}

// ---- House ads

struct Card {
    // References to objects owned by the world. The toggle, picture and buttons are separate
    // objects, not children of the root, so destroying the root ends `root` and `ads` but leaves
    // the others in the world.
    engine::GameObject& root;
    TesmarGamesAds& ads;
    engine::ui::Toggle& toggle;
    engine::ui::Image& image;
    engine::ui::Button& play;
    engine::ui::Button& close;
};

Card MakeCard(engine::World& world, const std::string& endPoint) {
    auto& root = world.CreateGameObject("Card");
    auto& toggle = world.CreateGameObject("Toggle").AddComponent<engine::ui::Toggle>();
    // Starts the toggle off without calling its listeners, so a toggle that is on later was turned
    // on by the component.
    toggle.SetIsOnWithoutNotify(false);
    auto& image = world.CreateGameObject("Picture").AddComponent<engine::ui::Image>();
    auto& play = world.CreateGameObject("Play").AddComponent<engine::ui::Button>();
    auto& close = world.CreateGameObject("Close").AddComponent<engine::ui::Button>();
    auto& ads = root.AddComponent<TesmarGamesAds>();
    ads.toggleOpenAds = engine::Ref<engine::ui::Toggle>(&toggle);
    ads.imgGame = engine::Ref<engine::ui::Image>(&image);
    ads.btnClick = engine::Ref<engine::ui::Button>(&play);
    ads.btnClickClose = engine::Ref<engine::ui::Button>(&close);
    ads.endPoint = endPoint;
    return {root, ads, toggle, image, play, close};
}

// Three games with deliberately mixed member names, such as `tesmarads`, `imgurl` and `PLAYURL`,
// and an extra `rating`. The test expects all three entries, so names are matched without regard
// to case and unknown members are skipped.
std::string GamesList(RemoteServer& server) {
    return R"({"tesmarads":[{"imgurl":")" + server.Url("/a.jpg") +
           R"(","PLAYURL":"https://store.example/a"},)" + R"({"ImgUrl":")" + server.Url("/b.jpg") +
           R"(","PlayUrl":"https://store.example/b","rating":5},)" + R"({"ImgUrl":")" + server.Url("/c.jpg") +
           R"(","PlayUrl":"https://store.example/c"}]})";
}

// Picks entry `index` of a three-entry list.
void PickOf3(int index) {
    // Aims at the middle of each third, giving about 0.167, 0.5 and 0.833. Multiplied by 3 these
    // are 0.5, 1.5 and 2.5, so they round down to 0, 1 and 2 with no risk at the edges. The source
    // stays set until TearDown.
    engine::Random::SetSource([index] { return (index + 0.5) / 3.0; });
}

TEST_F(Online, HouseAdsShowsThePickedGameUnlessItWasDismissed) {
    server.Serve("/games", GamesList(server));
    for (const char* p : {"/a.jpg", "/b.jpg", "/c.jpg"})
        server.Serve(p, Picture(), 200, "image/jpeg");
    // The store key of a dismissed game is its picture address, so this marks the middle entry,
    // the one with index 1, before any card exists.
    engine::PlayerPrefs::SetInt(server.Url("/b.jpg"), TesmarGamesAds::DISMISSED);

    for (int pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE(pick);
        PickOf3(pick);
        Card card = MakeCard(world, server.Url("/games"));
        Settle();
        EXPECT_EQ(card.ads.gameList.TesmarAds.size(), 3u);
        EXPECT_EQ(card.toggle.isOn(), pick != 1);
        EXPECT_EQ(card.image.sprite != nullptr, pick != 1);
        // Removes this round's component and runs a frame before the next card is made, so that
        // two cards do not work at the same time.
        engine::Destroy(&card.root);
        world.Step(0.02f);
    }
    EXPECT_EQ(server.Hits("/b.jpg"), 0) << "a dismissed game's picture is not fetched";
    EXPECT_EQ(server.Hits("/a.jpg"), 1);

    // The third game was already shown in the loop and must appear again: being shown does not
    // dismiss a game, only closing its card does.
    PickOf3(2);
    Card card = MakeCard(world, server.Url("/games"));
    Settle();
    ASSERT_TRUE(card.toggle.isOn());
    EXPECT_EQ(card.ads.currentDataGame.PlayUrl, "https://store.example/c");
    card.play.onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/c"}));
    // Closing hides the card and writes the same kind of key that was set by hand for `/b.jpg`
    // above.
    card.close.onClick.Invoke();
    EXPECT_FALSE(card.toggle.isOn());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(server.Url("/c.jpg")), TesmarGamesAds::DISMISSED);
}

struct ListCase {
    const char* name;
    std::function<std::string(RemoteServer&)> body;
};

class HouseAdsWithoutACard : public Online, public testing::WithParamInterface<ListCase> {};

TEST_P(HouseAdsWithoutACard, LeaveTheCardHiddenAndTheStoreUntouched) {
    server.Serve("/games", GetParam().body(server));
    server.Serve("/a.jpg", "not a picture", 200, "image/jpeg");
    // Gives the game's own counter a known value, so that a dismissal written under this name by
    // the GameKeyAsPicture row would show as a change from 4.
    engine::PlayerPrefs::SetInt("AAACount", 4);
    engine::PlayerPrefs::Save();
    Card card = MakeCard(world, server.Url("/games"));
    Settle();
    EXPECT_FALSE(card.toggle.isOn());
    EXPECT_EQ(card.image.sprite, nullptr);
    card.close.onClick.Invoke(); // dismissing what was never shown writes no game key
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAACount"), 4);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("mode=1&&level=12"));
}

// The first three rows offer no entry to pick. BrokenPicture has a usable address whose bytes do
// not decode, and the last two name keys of the game instead of an address, which must neither
// show a card nor be written on close.
INSTANTIATE_TEST_SUITE_P(
    HouseAds, HouseAdsWithoutACard,
    testing::Values(ListCase{"EmptyList", [](RemoteServer&) { return std::string(R"({"TesmarAds":[]})"); }},
                    ListCase{"NoList", [](RemoteServer&) { return std::string(R"({})"); }},
                    ListCase{"Malformed", [](RemoteServer&) { return std::string(R"({"TesmarAds":[{)"); }},
                    ListCase{"BrokenPicture",
                             [](RemoteServer& s) {
                                 return R"({"TesmarAds":[{"ImgUrl":")" + s.Url("/a.jpg") + R"("}]})";
                             }},
                    ListCase{"GameKeyAsPicture",
                             [](RemoteServer&) {
                                 return std::string(R"({"TesmarAds":[{"ImgUrl":"AAACount"}]})");
                             }},
                    ListCase{"UnlockKeyAsPicture",
                             [](RemoteServer&) {
                                 return std::string(R"({"TesmarAds":[{"ImgUrl":"mode=1&&level=12"}]})");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Promotion bundle

struct Promo {
    engine::GameObject& panel;
    LoadBundle& loader;
};

// The addresses are set after the component is added and are read once frames run. BundleAddresses
// relies on this when it replaces `urlBundle` after this function returns.
Promo MakePromo(engine::World& world, RemoteServer& server) {
    auto& panel = world.CreateGameObject("PromoPanel");
    auto& loader = world.CreateGameObject("Promotion").AddComponent<LoadBundle>();
    loader.myadsPnl = engine::Ref<engine::Transform>(&panel.transform());
    loader.urlChecking = server.Url("/check");
    loader.urlBundle = server.Url("/promo/bundle.json");
    return {panel, loader};
}

TEST_F(Online, ANewBundleIsShownOnceOpensItsLinkAndIsRemembered) {
    server.Serve("/check",
                 R"({"id":"spring-2027","isNewBundle":true,"urlLinking":"https://promo.example/spring"})");
    server.Serve("/promo/bundle.json", Manifest());
    server.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
    Promo promo = MakePromo(world, server);
    Settle();
    // An ASSERT, because the lines below take the first child and would have nothing to work on
    // without it.
    ASSERT_EQ(promo.panel.transform().childCount(), 1);
    engine::GameObject& card = promo.panel.transform().GetChild(0)->gameObject();
    EXPECT_EQ(card.name, "PromoCard");
    ASSERT_NE(card.GetComponent<MyAdsBundle>(), nullptr);
    // The link comes from the check document's `urlLinking`, not from the bundle, so the same
    // bundle can be published with another link.
    EXPECT_EQ(card.GetComponent<MyAdsBundle>()->urlOpen, "https://promo.example/spring");
    EXPECT_NE(card.transform().Find("Picture")->gameObject().GetComponent<engine::ui::Image>()->sprite,
              nullptr);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("spring-2027"));
    // The stored value is 0, which is also what a plain read of an absent number could look like.
    // The default of -1 tells the two apart.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("spring-2027", -1), 0);
    card.GetComponent<MyAdsBundle>()->OnClickOpenUrl();
    EXPECT_FALSE(card.activeSelf());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://promo.example/spring"}));

    // A second loader with a panel of its own gets the same check answer, still marked as new.
    // Only the stored id keeps it from downloading and showing the bundle again.
    Promo again = MakePromo(world, server);
    Settle();
    EXPECT_EQ(again.panel.transform().childCount(), 0);
    EXPECT_EQ(server.Hits("/promo/bundle.json"), 1) << "a shown bundle is not fetched again";
}

TEST_F(Online, AFailedBundleDownloadIsLoggedNotRememberedAndTriedAgain) {
    // No route is served for the bundle itself, so the check succeeds and the download fails.
    server.Serve("/check", R"({"id":"spring-2027","isNewBundle":true})");
    engine::LogCapture log;
    Promo promo = MakePromo(world, server);
    Settle();
    EXPECT_EQ(promo.panel.transform().childCount(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error, "promotion bundle download failed"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("spring-2027"));
    // A fresh loader stands for the next visit to the menu. As the failed id was not stored, it
    // asks again and the count goes from 1 to 2.
    MakePromo(world, server);
    Settle();
    EXPECT_EQ(server.Hits("/promo/bundle.json"), 2);
}

struct BundleRefusal {
    const char* name;
    const char* check;
    std::string manifest;
    const char* storedKey; // must not appear or change
};

class BundleRefusals : public Online, public testing::WithParamInterface<BundleRefusal> {};

TEST_P(BundleRefusals, ShowNothingAndWriteNoKey) {
    const BundleRefusal c = GetParam();
    server.Serve("/check", c.check);
    server.Serve("/promo/bundle.json", c.manifest);
    server.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
    // Taken before the loader exists and compared afterwards, so the test proves that the key's
    // presence did not change, whether or not it was there at the start.
    const bool existed = engine::PlayerPrefs::HasKey(c.storedKey);
    Promo promo = MakePromo(world, server);
    Settle();
    EXPECT_EQ(promo.panel.transform().childCount(), 0);
    EXPECT_EQ(engine::PlayerPrefs::HasKey(c.storedKey), existed);
}

// Rows fail at different stages: the check document, the id, or the bundle's contents.
// CodeInTheBundle, PictureOutsideTheBundle and NoCard use acceptable ids and still expect no key,
// so the id may be stored only after the card has been built.
INSTANTIATE_TEST_SUITE_P(
    LoadBundle, BundleRefusals,
    testing::Values(
        BundleRefusal{"NoNewBundle", R"({"id":"x1","isNewBundle":false})", Manifest(), "x1"},
        BundleRefusal{"EmptyId", R"({"id":"","isNewBundle":true})", Manifest(), ""},
        BundleRefusal{"UnlockKeyId", R"({"id":"mode=1&&level=12","isNewBundle":true})", Manifest(),
                      "mode=1&&level=12"},
        BundleRefusal{"MarkerId", R"({"id":"LongBienRewardAmmunition","isNewBundle":true})", Manifest(),
                      "LongBienRewardAmmunition"},
        BundleRefusal{"GuidId", R"({"id":"0b7e6d2a-1c3f-4e5a-9b8c-7d6e5f4a3b2c","isNewBundle":true})",
                      Manifest(), "0b7e6d2a-1c3f-4e5a-9b8c-7d6e5f4a3b2c"},
        BundleRefusal{"CodeInTheBundle", R"({"id":"x2","isNewBundle":true})", Manifest("GMController"), "x2"},
        BundleRefusal{
            "PictureOutsideTheBundle", R"({"id":"x3","isNewBundle":true})",
            R"({"format":1,"objects":{"MyAdsBundle":{"name":"C"}},"images":{"MyAdsBundle":{"":"../../etc/x.png"}}})",
            "x3"},
        BundleRefusal{"NoCard", R"({"id":"x4","isNewBundle":true})",
                      R"({"format":1,"objects":{"Other":{"name":"C"}}})", "x4"},
        BundleRefusal{"MalformedCheck", R"({"id":"x5","isNewBundle":tru)", Manifest(), "x5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Refused means that the address itself is rejected before any request; TriedAndFailed means that
// it was accepted but the download did not succeed. The log and the hit counts tell the two apart.
enum class Outcome { Shown, TriedAndFailed, Refused };

struct BundleAddress {
    const char* name;
    std::function<std::string(RemoteServer&)> url; // of the bundle
    Outcome outcome;
};

class BundleAddresses : public Online, public testing::WithParamInterface<BundleAddress> {};

TEST_P(BundleAddresses, AreHttpsOrPlainHttpFromALoopbackHost) {
    const BundleAddress c = GetParam();
    server.Serve("/check", R"({"id":"summer-2027","isNewBundle":true})");
    server.Serve("/promo/bundle.json", Manifest());
    server.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
    ShortTimeout(3.0); // the https row's host does not exist
    engine::LogCapture log;
    Promo promo = MakePromo(world, server);
    // Replaces the address from MakePromo before the first frame, so the loader sees only the
    // row's address.
    promo.loader.urlBundle = c.url(server);
    // Waits for either a card or an error from the loader. The Settle that follows gives an
    // unwanted second error or a late request time to appear before the counts are read.
    ASSERT_TRUE(FramesUntil([&] {
        return promo.panel.transform().childCount() > 0 ||
               log.Count(engine::LogType::Error, "LoadBundle:") > 0;
    }));
    Settle();
    const bool shown = c.outcome == Outcome::Shown, refused = c.outcome == Outcome::Refused;
    EXPECT_EQ(promo.panel.transform().childCount(), shown ? 1 : 0);
    EXPECT_EQ(engine::PlayerPrefs::HasKey("summer-2027"), shown);
    EXPECT_EQ(log.Count(engine::LogType::Error, "refused the promotion bundle address"), refused ? 1 : 0);
    EXPECT_EQ(log.Count(engine::LogType::Error, "download failed"),
              c.outcome == Outcome::TriedAndFailed ? 1 : 0);
    EXPECT_EQ(server.Hits("/check"), refused ? 0 : 1) << "a refused bundle is not even looked for";
    EXPECT_EQ(server.Hits("/promo/bundle.json"), shown ? 1 : 0);
    // The remaining checks are for refused addresses only. They call GetAssetBundle without the
    // check step, so its own test of the address must hold; the refusal count then rises from 1 to
    // 2.
    if (!refused) return;
    // Asked directly, the loader refuses as well.
    auto again = promo.loader.GetAssetBundle(BundleModel{"summer-2027", true, ""});
    Settle();
    EXPECT_EQ(log.Count(engine::LogType::Error, "refused the promotion bundle address"), 2);
    EXPECT_EQ(server.Hits("/promo/bundle.json"), 0);
    EXPECT_EQ(promo.panel.transform().childCount(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("summer-2027"));
}

// "/promo/bundle.json" on the local server under another spelling of its address.
std::function<std::string(RemoteServer&)> Local(std::string scheme, std::string host) {
    return [=](RemoteServer& s) {
        const std::string url = s.Url("/promo/bundle.json");
        return scheme + "://" + host + url.substr(url.rfind(':'));
    };
}

// The rows need a real split of the address, not a search in its text. In LoopbackAsUserName the
// part before "@" is a user name and the host is promo.invalid; LoopbackLookalike would pass a
// test of the prefix alone. Scheme and host are compared without regard to case. The `.invalid`
// ending is reserved and does not resolve, so the Https row is accepted and then fails.
INSTANTIATE_TEST_SUITE_P(
    LoadBundle, BundleAddresses,
    testing::Values(
        BundleAddress{"LoopbackHttp", [](RemoteServer& s) { return s.Url("/promo/bundle.json"); },
                      Outcome::Shown},
        BundleAddress{"LocalhostHttp", Local("http", "localhost"), Outcome::Shown},
        BundleAddress{"CapitalSchemeAndHost", Local("HTTP", "LOCALHOST"), Outcome::Shown},
        BundleAddress{"Https", [](RemoteServer&) { return std::string("https://promo.invalid/bundle.json"); },
                      Outcome::TriedAndFailed},
        BundleAddress{"RemoteHttp",
                      [](RemoteServer&) { return std::string("http://promo.invalid/bundle.json"); },
                      Outcome::Refused},
        // Reaches the local server on Linux, but is not a loopback name.
        BundleAddress{"AnyAddressHttp", Local("http", "0.0.0.0"), Outcome::Refused},
        BundleAddress{
            "LoopbackAsUserName",
            [](RemoteServer&) { return std::string("http://127.0.0.1@promo.invalid/promo/bundle.json"); },
            Outcome::Refused},
        BundleAddress{"LoopbackLookalike", Local("http", "127.0.0.1.promo.invalid"), Outcome::Refused},
        BundleAddress{"OtherScheme", Local("ftp", "127.0.0.1"), Outcome::Refused},
        BundleAddress{
            "NoScheme",
            [](RemoteServer& s) { return s.Url("/promo/bundle.json").substr(std::string("http://").size()); },
            Outcome::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteKeys, RefuseEveryKindOfGameKey) {
    GameTestFolder folder;
    // Stores the same identifier that ends the refused list, so that name is tried while it is
    // also a value the game has saved.
    engine::PlayerPrefs::SetString("KeyTesmarPoint", "8f14e45f-ceea-4e7a-9b6c-0123456789ab");
    for (const char* key :
         {"", "AAACount", "Sam2Bullet", "B52Dropped", "TheFirstTimeInstall", "KeyTesmarPoint",
          "KeyGiftBoxCount", "TesmarPoint", "mode=0&&level=1", "8f14e45f-ceea-4e7a-9b6c-0123456789ab"})
        EXPECT_FALSE(RemoteKeys::IsSafeRemoteKey(key)) << key;
    // Both features depend on these staying accepted: house ads store dismissals under picture
    // addresses, and promotions store ids with hyphens such as "spring-2027". A stricter rule
    // would stop them from being remembered.
    for (const char* key : {"spring-2027", "https://cdn.example/a.png", "promo_42"})
        EXPECT_TRUE(RemoteKeys::IsSafeRemoteKey(key)) << key;
}

} // namespace
