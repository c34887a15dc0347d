// The menu's online content against a local server: the notice, the house-ads card and the
// promotion bundle, for every document shape and failure, and names from the network that must not
// reach the game's own stored keys.
#include "GameScripts/CallApi/CallApi.h"
#include "GameScripts/CallApi/RemoteKeys.h"
#include "GameScripts/General/Notification.h"
#include "GameScripts/Menu/Adsbundle/LoadBundle.h"
#include "GameScripts/Menu/Adsbundle/MyAdsBundle.h"
#include "GameScripts/Menu/Controller/TesmarGamesAds.h"

#include "../../GameTestFolder.h"
#include "RemoteServer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Binary mode keeps the bytes as they are on disk. A path that can't be opened gives an empty
// string, not an error, so SetUp tests for that before anything else.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file is read once, when the static is first initialised, and each call returns a copy. A
// failed read would stay empty for the whole process.
std::string Picture() {
    static const std::string bytes =
        ReadFile(std::string(RRS_TEST_DIR) + "/../../../engine/net/data/two-colours.jpg");
    return bytes;
}

// Members are destroyed in reverse order, so the world and its components go while the server and
// the test's folder still exist. A component that is still waiting for an answer therefore dies
// before the server that would give it.
class Online : public testing::Test {
protected:
    GameTestFolder folder;
    RemoteServer server;
    engine::World world;
    std::vector<std::string> opened;

    void SetUp() override {
        ASSERT_FALSE(Picture().empty());
        // The launcher takes the place of the system's program starter: it keeps the last
        // argument, where the address is expected, and reports success, so no browser starts.
        // Tests then compare `opened` with the addresses they expect.
        engine::Device::Main().SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    void TearDown() override {
        // The launcher and the random source are shared by the whole process, and the launcher
        // captures this fixture. Left in place, a later test could call into an object that no
        // longer exists or draw a fixed number.
        engine::Device::Main().SetLauncher({});
        engine::Random::SetSource({});
    }
    // Frames with a short real pause, until `done` or 10 s.
    bool FramesUntil(const std::function<bool()>& done) {
        // The limit is real time, not a number of frames, because answers come from the server's
        // thread. The condition is tested before the first step, so one that already holds runs no
        // frame at all.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Enough frames for a request to the local server to have been answered and shown.
    void Settle() {
        // At least 40 * 2 ms = 80 ms of real time, and 40 / 60 = 0.67 s of game time. A fixed
        // length is needed because many callers check that nothing happened, which leaves no
        // condition to wait for.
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
        // The result is assigned before `done` is set, so once the wait ends `got` holds the final
        // answer. Both are captured by reference and must stay alive while frames run.
        got = co_await CallApi::GetWebContent(server.Url("/doc"));
        done = true;
    };
    auto task = fetch();
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(got, std::optional<std::string>(R"({"a":1})"));
    // The server noted this header when the request arrived. The text must match exactly, so a
    // change of the accepted types in CallApi has to be repeated here.
    EXPECT_EQ(server.Accept("/doc"), "text/html,application/xhtml+xml+json");
}

struct FailureCase {
    const char* name;
    // A function rather than a string, because the port is known only after the fixture has
    // started its server, while the test parameters are built before that.
    std::function<std::string(RemoteServer&)> url;
};

class WebContentFailures : public Online, public testing::WithParamInterface<FailureCase> {};

TEST_P(WebContentFailures, AreNoDocument) {
    // Both routes are registered for each case, and the case's `url` decides which one is asked
    // for. The body here is valid JSON, so the status alone has to make the request fail.
    server.Serve("/error", "{}", 500);
    // One byte over the limit, the smallest body that must be refused.
    server.Serve("/huge", std::string(CallApi::MAX_DOCUMENT_BYTES + 1, 'x'));
    // Starts with a value so that the null result at the end must come from the assignment in the
    // routine and not from the initial state.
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

// The cases cover three stages: an address that is not a web address or is empty, a connection
// that is refused, and an answer with a bad status or too many bytes. All end in the same null
// result, so callers can't tell them apart.
INSTANTIATE_TEST_SUITE_P(
    CallApi, WebContentFailures,
    testing::Values(FailureCase{"NotFound", [](RemoteServer& s) { return s.Url("/nothing"); }},
                    FailureCase{"ServerError", [](RemoteServer& s) { return s.Url("/error"); }},
                    FailureCase{"Offline", [](RemoteServer&) { return RemoteServer::Offline("/doc"); }},
                    FailureCase{"NotAnAddress",
                                [](RemoteServer&) { return std::string("file:///etc/passwd"); }},
                    FailureCase{"Empty", [](RemoteServer&) { return std::string(); }},
                    FailureCase{"Oversize", [](RemoteServer& s) { return s.Url("/huge"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Notification

struct NoticeCase {
    const char* name;
    // Plays no part when `body` is null, since no route is registered then.
    int status;
    const char* body; // nullptr: nothing listens at the address
    const char* text;
    bool maintain, dot; // both start true in the scene
};

class NoticeDocuments : public Online, public testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeDocuments, DriveTextPanelAndDot) {
    const NoticeCase c = GetParam();
    if (c.body) server.Serve("/notice", c.body, c.status);
    auto& menu = world.CreateGameObject("Menu");
    auto& maintain = world.CreateGameObject("Maintain");
    auto& dot = world.CreateGameObject("Dot");
    auto& label = world.CreateGameObject("NoticeText");
    auto& notice = menu.AddComponent<Notification>();
    // The references and the address are set after AddComponent but before the first frame, so
    // Notification must not read them while it is being added.
    notice.pnlMaintainGame =
        engine::Ref<engine::ui::CanvasGroup>(&maintain.AddComponent<engine::ui::CanvasGroup>());
    notice.notificationPoint = engine::Ref<engine::GameObject>(&dot);
    notice.txtNotificationContent = engine::Ref<engine::ui::Text>(&label.AddComponent<engine::ui::Text>());
    notice.urlNotification = c.body ? server.Url("/notice") : RemoteServer::Offline("/notice");
    // A marker text: the wait below ends when the label stops showing it. An empty string also
    // counts as a change, which the OnlyMaintenance case depends on.
    label.GetComponent<engine::ui::Text>()->SetText(std::string("loading"));

    ASSERT_TRUE(
        FramesUntil([&] { return label.GetComponent<engine::ui::Text>()->TextOrEmpty() != "loading"; }));
    EXPECT_EQ(label.GetComponent<engine::ui::Text>()->TextOrEmpty(), c.text);
    // Read in the same frame in which the text changed, so Notification has to set the text, the
    // panel and the dot within one step.
    EXPECT_EQ(maintain.activeSelf(), c.maintain);
    EXPECT_EQ(dot.activeSelf(), c.dot);
}

// In a valid object an absent member counts as false or empty: OnlyMaintenance gives an empty
// text, the panel on and the dot off. A failed document changes the text alone and leaves both
// objects at their starting true. WrongType shows that a document is refused as a whole, because
// its valid `isMaintain` of false is not applied.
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
    // Nothing answers here, so no document can interfere with the panel while the animation is
    // measured.
    notice.urlNotification = RemoteServer::Offline("/notice");
    notice.pnlNotification = engine::Ref<engine::ui::CanvasGroup>(&group);

    notice.ActiveNotificationPnl(false);
    // 3 * 0.02 = 0.06 s is still inside the fade, and the ten further frames bring it to 0.26 s,
    // past its end. A fade shorter than 0.06 s or longer than 0.26 s would fail here.
    world.StepFrames(3, 0.02f);
    EXPECT_TRUE(panel.activeSelf()) << "hidden only once the shrink ends";
    world.StepFrames(10, 0.02f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_NEAR(group.alpha, 0, 1e-4);
    EXPECT_NEAR(panel.transform().localScale().x, 0.5f, 1e-4);

    // Opening starts from the closed state, alpha 0 and scale 0.5. The panel must be active at
    // once, before any frame, and reach full size and opacity within 10 * 0.02 = 0.2 s.
    notice.ActiveNotificationPnl(true);
    EXPECT_TRUE(panel.activeSelf());
    world.StepFrames(10, 0.02f);
    EXPECT_NEAR(group.alpha, 1, 1e-4);
    EXPECT_NEAR(panel.transform().localScale().x, 1, 1e-4);
}

TEST_F(Online, TheNoticeInstanceIsTheFirstAndIsClearedWhenItDies) {
    auto& first = world.CreateGameObject("First").AddComponent<Notification>();
    auto& second = world.CreateGameObject("Second").AddComponent<Notification>();
    // The second component must not replace the first while that one lives.
    EXPECT_EQ(Notification::instance.Get(), &first);
    engine::Destroy(&first.gameObject());
    world.Step(0.02f);
    // Checked one frame after the destruction. The second notice is still alive but does not take
    // over, so code that uses the instance must allow for an empty one.
    EXPECT_FALSE(Notification::instance);
    (void)second;
}

TEST_F(Online, UpdateGameOpensOnlyWebAddresses) {
    auto& notice = world.CreateGameObject("Menu").AddComponent<Notification>();
    notice.urlNotification = RemoteServer::Offline("/notice");
    notice.urlGame = "https://play.example/redriversky";
    // Takes the route through `urlGame`, while the two calls below pass their text straight to
    // OpenURL. One entry in `opened` shows that the https address got through and that the script
    // address and the shell text never reached the launcher.
    notice.UpdateGame();
    notice.OpenURL("javascript:alert(1)");
    notice.OpenURL("; rm -rf ~");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example/redriversky"}));
}

// ---- House ads

struct Card {
    // The objects belong to the world. Only `ads` sits on `root`, so destroying `root` removes the
    // component and leaves the toggle, picture and buttons in the world.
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
    // Off from the start and without raising the change event, so a toggle found on later was
    // switched on by the ads component.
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

std::string GamesList(RemoteServer& server) {
    // The entries spell their members differently ("tesmarads", "imgurl", "PLAYURL"), so names
    // must match whatever their case, and the second has an extra "rating" that must be ignored.
    // Their order a, b, c gives the indices 0, 1, 2 used with PickOf3.
    return R"({"tesmarads":[{"imgurl":")" + server.Url("/a.jpg") +
           R"(","PLAYURL":"https://store.example/a"},)" + R"({"ImgUrl":")" + server.Url("/b.jpg") +
           R"(","PlayUrl":"https://store.example/b","rating":5},)" + R"({"ImgUrl":")" + server.Url("/c.jpg") +
           R"(","PlayUrl":"https://store.example/c"}]})";
}

// Picks entry `index` of a three-entry list.
void PickOf3(int index) {
    // The middle of each third: index 0 gives 0.167, 1 gives 0.5 and 2 gives 0.833. Multiplied by
    // 3 and cut to a whole number, each returns its index, with no value close to a border where
    // rounding could change it.
    engine::Random::SetSource([index] { return (index + 0.5) / 3.0; });
}

TEST_F(Online, HouseAdsShowsThePickedGameUnlessItWasDismissed) {
    server.Serve("/games", GamesList(server));
    for (const char* p : {"/a.jpg", "/b.jpg", "/c.jpg"})
        server.Serve(p, Picture(), 200, "image/jpeg");
    // A dismissal is stored under the picture's own address, so the second game counts as closed
    // by the player before any card exists.
    engine::PlayerPrefs::SetInt(server.Url("/b.jpg"), TesmarGamesAds::DISMISSED);

    for (int pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE(pick);
        PickOf3(pick);
        Card card = MakeCard(world, server.Url("/games"));
        Settle();
        EXPECT_EQ(card.ads.gameList.TesmarAds.size(), 3u);
        // Pick 1 is the dismissed game: its list still loads with three entries, but the card
        // stays off and gets no picture.
        EXPECT_EQ(card.toggle.isOn(), pick != 1);
        EXPECT_EQ(card.image.sprite != nullptr, pick != 1);
        // The card goes before the next one is made, so just one ads component is running during
        // each pick.
        engine::Destroy(&card.root);
        world.Step(0.02f);
    }
    EXPECT_EQ(server.Hits("/b.jpg"), 0) << "a dismissed game's picture is not fetched";
    EXPECT_EQ(server.Hits("/a.jpg"), 1);

    PickOf3(2);
    Card card = MakeCard(world, server.Url("/games"));
    Settle();
    ASSERT_TRUE(card.toggle.isOn());
    EXPECT_EQ(card.ads.currentDataGame.PlayUrl, "https://store.example/c");
    // The play button must open the address of the picked entry, not of the first in the list.
    card.play.onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/c"}));
    card.close.onClick.Invoke();
    EXPECT_FALSE(card.toggle.isOn());
    // Closing writes the same kind of key as the one prepared at the top of this test, which is
    // what keeps this game hidden at a later pick.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(server.Url("/c.jpg")), TesmarGamesAds::DISMISSED);
}

struct ListCase {
    const char* name;
    // A function because some bodies contain a picture address, and that needs the running
    // server's port.
    std::function<std::string(RemoteServer&)> body;
};

class HouseAdsWithoutACard : public Online, public testing::WithParamInterface<ListCase> {};

TEST_P(HouseAdsWithoutACard, LeaveTheCardHiddenAndTheStoreUntouched) {
    server.Serve("/games", GetParam().body(server));
    // Announced as a JPEG but not decodable, so the BrokenPicture case passes the download and
    // fails when the image is read.
    server.Serve("/a.jpg", "not a picture", 200, "image/jpeg");
    // In the GameKeyAsPicture case the list gives this key as a picture address. If closing the
    // card stored a dismissal under it, the player's 4 would be overwritten.
    engine::PlayerPrefs::SetInt("AAACount", 4);
    engine::PlayerPrefs::Save();
    Card card = MakeCard(world, server.Url("/games"));
    Settle();
    EXPECT_FALSE(card.toggle.isOn());
    EXPECT_EQ(card.image.sprite, nullptr);
    card.close.onClick.Invoke(); // dismissing what was never shown writes no game key
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAACount"), 4);
    // Never stored by this test, so finding it would mean that the UnlockKeyAsPicture case wrote
    // to a level's key.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("mode=1&&level=12"));
}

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

std::string Manifest(const std::string& cardType = "MyAdsBundle") {
    // `cardType` becomes the second component of the card, so a caller can ask for a type that a
    // bundle may not create. Under "images" the outer name is the object, the inner one the child
    // that receives the picture, and the file is relative to the bundle: "card.jpg" beside
    // /promo/bundle.json is fetched as /promo/card.jpg.
    return R"({"format":1,
      "objects":{"MyAdsBundle":{"name":"PromoCard","components":[{"type":"RectTransform"},{"type":")" +
           cardType +
           R"("}],
        "children":[{"name":"Picture","components":[{"type":"RectTransform"},{"type":"Image"}]}]}},
      "images":{"MyAdsBundle":{"Picture":"card.jpg"}}})";
}

struct Promo {
    // Parent of the card that the loader builds. Each MakePromo call creates a new one, so a
    // second run in the same world counts its own children from zero.
    engine::GameObject& panel;
    LoadBundle& loader;
};

Promo MakePromo(engine::World& world, RemoteServer& server) {
    auto& panel = world.CreateGameObject("PromoPanel");
    auto& loader = world.CreateGameObject("Promotion").AddComponent<LoadBundle>();
    loader.myadsPnl = engine::Ref<engine::Transform>(&panel.transform());
    loader.urlChecking = server.Url("/check");
    loader.urlBundle = server.Url("/promo/bundle.json");
    return {panel, loader};
}

TEST_F(Online, ANewBundleIsShownOnceOpensItsLinkAndIsRemembered) {
    // "id" becomes the stored key, "isNewBundle" allows the download and "urlLinking" is handed to
    // the card as `urlOpen`.
    server.Serve("/check",
                 R"({"id":"spring-2027","isNewBundle":true,"urlLinking":"https://promo.example/spring"})");
    server.Serve("/promo/bundle.json", Manifest());
    server.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
    Promo promo = MakePromo(world, server);
    Settle();
    ASSERT_EQ(promo.panel.transform().childCount(), 1);
    engine::GameObject& card = promo.panel.transform().GetChild(0)->gameObject();
    EXPECT_EQ(card.name, "PromoCard");
    ASSERT_NE(card.GetComponent<MyAdsBundle>(), nullptr);
    EXPECT_EQ(card.GetComponent<MyAdsBundle>()->urlOpen, "https://promo.example/spring");
    EXPECT_NE(card.transform().Find("Picture")->gameObject().GetComponent<engine::ui::Image>()->sprite,
              nullptr);
    // The stored value is 0, the same as the usual default for an absent key, so it is the key's
    // presence that marks the bundle as shown. The -1 below tells a stored 0 from nothing stored.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("spring-2027"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("spring-2027", -1), 0);
    card.GetComponent<MyAdsBundle>()->OnClickOpenUrl();
    EXPECT_FALSE(card.activeSelf());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://promo.example/spring"}));

    // The check document still announces a new bundle, so the stored id alone must stop this
    // second loader before it downloads anything.
    Promo again = MakePromo(world, server);
    Settle();
    EXPECT_EQ(again.panel.transform().childCount(), 0);
    EXPECT_EQ(server.Hits("/promo/bundle.json"), 1) << "a shown bundle is not fetched again";
}

TEST_F(Online, AFailedBundleDownloadIsLoggedNotRememberedAndTriedAgain) {
    // No route is registered for the bundle itself, so its download gets a 404 although the check
    // succeeds.
    server.Serve("/check", R"({"id":"spring-2027","isNewBundle":true})");
    engine::LogCapture log;
    Promo promo = MakePromo(world, server);
    Settle();
    EXPECT_EQ(promo.panel.transform().childCount(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error, "promotion bundle download failed"), 1);
    // The id may be stored only after the card has been shown. Stored earlier, one failed download
    // would hide the promotion for good.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("spring-2027"));
    // Like the next launch of the menu: the id is still unknown, so the bundle is asked for a
    // second time.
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
    // The check, the bundle and the picture are all available, so an empty panel is due to what
    // the documents say and not to a failed request.
    server.Serve("/promo/bundle.json", c.manifest);
    server.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
    // Noted before the loader exists, so the test compares presence before and after and does not
    // have to assume that the key is absent.
    const bool existed = engine::PlayerPrefs::HasKey(c.storedKey);
    Promo promo = MakePromo(world, server);
    Settle();
    EXPECT_EQ(promo.panel.transform().childCount(), 0);
    EXPECT_EQ(engine::PlayerPrefs::HasKey(c.storedKey), existed);
}

// The empty, level, marker and GUID ids would each write where the game keeps its own data. The
// ids x1 to x5 fail for another reason: nothing new, a component type not allowed in a bundle, a
// picture path that climbs out of the folder, no object named "MyAdsBundle", or broken JSON.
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

TEST(RemoteKeys, RefuseEveryKindOfGameKey) {
    GameTestFolder folder;
    // The value is itself the name of the key that holds the balance, so this GUID must be refused
    // as well as "KeyTesmarPoint".
    engine::PlayerPrefs::SetString("KeyTesmarPoint", "8f14e45f-ceea-4e7a-9b6c-0123456789ab");
    for (const char* key :
         {"", "AAACount", "Sam2Bullet", "B52Dropped", "TheFirstTimeInstall", "KeyTesmarPoint",
          "KeyGiftBoxCount", "TesmarPoint", "mode=0&&level=1", "8f14e45f-ceea-4e7a-9b6c-0123456789ab"})
        EXPECT_FALSE(RemoteKeys::IsSafeRemoteKey(key)) << key;
    // A web address has to be accepted, because house ads store their dismissals under the
    // picture's address.
    for (const char* key : {"spring-2027", "https://cdn.example/a.png", "promo_42"})
        EXPECT_TRUE(RemoteKeys::IsSafeRemoteKey(key)) << key;
}

} // namespace
