// The shipped menu's online panels against a local server and offline: the notice button, dot and
// panel, the maintenance panel and the promotion panel; in every case the menu still starts a
// mission.
#include "../../GameTestFolder.h"
#include "RemoteContent.h"
#include "RemoteServer.h"

#include "GameScripts/General/Notification.h"
#include "GameScripts/Menu/Adsbundle/LoadBundle.h"
#include "GameScripts/Menu/Controller/MenuController.h"
#include "GameScripts/Menu/Controller/TesmarGamesAds.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Boots the real menu scene with chosen remote settings and drives it by object path. `saved` is
// initialised before the constructor body replaces the main settings, and `folder` is declared
// before `world`, so the test folder outlives the world that uses it.
struct MenuOnline {
    GameTestFolder folder;
    engine::Settings saved = engine::Settings::Main();
    engine::World world;
    std::vector<std::string> loaded;

    // The order matters. Settings go in before the services and the scene, so the menu's fetches
    // see the test's addresses. GameManager gets a frame before the menu loads, and the
    // sceneLoaded hook is added before LoadSceneAsync so that no load from there on is missed. The
    // final Settle lets quick fetches finish, so routes must be served before a MenuOnline is
    // built.
    explicit MenuOnline(const nlohmann::json& remote) {
        engine::Settings s = engine::Settings::Main();
        // Merged into a copy of the current settings, so values outside the given remote entries
        // keep what they had.
        s.Merge({{"remote", remote}});
        engine::Settings::SetMain(s);
        engine::runtime::InstallServices(world);
        // "Loading" points at a stub scene: ExpectPlayable can see the menu leave for it by name
        // without a real mission being loaded.
        world.SetBuildList({{"Menu", "scenes/Menu.json"},
                            {"Loading", std::string(RRS_TEST_DIR) + "/../General/data/Stub.json"}});
        world.CreateGameObject("GameManager").AddComponent<GMController>();
        world.Step(1.0f / 60);
        world.sceneLoaded.push_back(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loaded.push_back(scene.name); });
        world.LoadSceneAsync("Menu");
        Settle();
    }
    // The main settings are shared by the whole process, so without this the next test would start
    // with this one's addresses.
    ~MenuOnline() { engine::Settings::SetMain(saved); }
    // Frames with short real pauses: the local server answers on its own thread.
    void Settle(int frames = 60) {
        // The default 60 frames are one second of game time but as little as 120 ms of real time,
        // so a slow answer needs SettleUntil instead.
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Frames as Settle's until `done`, for at most 20 s.
    bool SettleUntil(const std::function<bool()>& done) {
        // Measured in real time, as server timeouts are, not in frames. The condition is tested
        // before the deadline, so one that already holds returns true without running a frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Settle(1);
        }
        return true;
    }
    // Also below inactive objects: "Canvas/..." is looked up from the canvas down.
    engine::GameObject* At(const std::string& path) {
        // Splits at the first slash: "Canvas/BtnPlay" finds "Canvas" in the world, then "BtnPlay"
        // below its transform. Without a slash the whole path is the root's name. Gives null when
        // either part is not found.
        const auto slash = path.find('/');
        engine::GameObject* root = world.Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    // False for a missing object as well as a hidden one, so a test that needs the object to exist
    // also looks it up with At.
    bool Shown(const std::string& path) {
        engine::GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    // Reads the text whether or not the panel is open, since At also reaches inactive objects. An
    // unset text reads as empty.
    std::string Notice() {
        auto* t = At("Canvas/Notification/PnlNotification/Panel/TxtNotificationContent")
                      ->GetComponent<engine::ui::Text>();
        return t->text().value_or("");
    }
    // Returns void because ASSERT_NE needs it. A missing path ends this function and marks the
    // test failed, but the caller carries on with its next line.
    void Press(const std::string& path) {
        engine::GameObject* go = At(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::ui::Button>()->Press();
    }
    // The menu still works: the campaign panel opens and its play button leaves for "Loading".
    void ExpectPlayable() {
        // Each press is followed by frames so that the panel it opens is ready before the next
        // button is pressed.
        Press("Canvas/BtnModeOstraDay");
        Settle(10);
        Press("Canvas/BtnPlay");
        Settle(20);
        Press("Canvas/PanelOstraDay/Frame/BtnPlayOs");
        Settle(10);
        // Searches by name because `loaded` already holds the menu's own load.
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), "Loading"), loaded.end()) << "no mission started";
    }
};

TEST(MenuPanels, OfflineTheNoticeSaysSoAndNothingElseShows) {
    // Created before the menu, because the fetches start, and may fail, while MenuOnline is being
    // constructed.
    engine::LogCapture log;
    MenuOnline menu(nlohmann::json{{"notice_url", RemoteServer::Offline("/notice")},
                                   {"house_ads_check_url", RemoteServer::Offline("/check")}});
    ASSERT_TRUE(Notification::instance);
    EXPECT_EQ(menu.Notice(), Notification::NO_NOTICE_TEXT);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/BtnNotice/NotificationPoint"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlNotification"));
    EXPECT_TRUE(menu.Shown("Canvas/Notification/BtnNotice"));
    // Promotion content would appear as children of this panel, so an empty panel means none was
    // built.
    EXPECT_EQ(menu.At("Canvas/PromotionPanel")->transform().childCount(), 0);
    // The notice button opens the panel with the fallback text and its close button shuts it.
    menu.Press("Canvas/Notification/BtnNotice");
    menu.Settle(20);
    EXPECT_TRUE(menu.Shown("Canvas/Notification/PnlNotification"));
    menu.Press("Canvas/Notification/PnlNotification/Panel/BtnClose");
    menu.Settle(20);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlNotification"));
    menu.ExpectPlayable();
    // Being offline is an expected state: the failed fetches may be logged, but not as errors.
    EXPECT_EQ(log.Errors(), 0);
}

TEST(MenuPanels, ANoticeDocumentDrivesTextDotAndMaintenance) {
    RemoteServer server;
    server.Serve("/notice",
                 R"({"content": "Tet offensive event", "isNotification": true, "isMaintain": false})");
    MenuOnline menu(nlohmann::json{{"notice_url", server.Url("/notice")}});
    // One menu start makes one request for the notice.
    EXPECT_EQ(server.Hits("/notice"), 1);
    EXPECT_EQ(menu.Notice(), "Tet offensive event");
    EXPECT_TRUE(menu.Shown("Canvas/Notification/BtnNotice/NotificationPoint"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    menu.ExpectPlayable();
}

TEST(MenuPanels, MaintenanceCoversTheMenuWithItsUpdateButton) {
    RemoteServer server;
    // The two flags act separately: here maintenance is on and the notice dot off, the reverse of
    // the document in the test before.
    server.Serve("/notice", R"({"content": "", "isNotification": false, "isMaintain": true})");
    MenuOnline menu(nlohmann::json{{"notice_url", server.Url("/notice")}});
    EXPECT_TRUE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    EXPECT_TRUE(menu.Shown("Canvas/Notification/PnlMaintainGame/Panel/BtnUpdate"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/BtnNotice/NotificationPoint"));
}

TEST(MenuPanels, BrokenAndMissingDocumentsLeaveTheMenuUsable) {
    RemoteServer server;
    server.Serve("/notice", "{not json");
    server.Serve("/check",
                 R"({"id": "mode=1&&level=12", "isNewBundle": true, "urlLinking": "https://example.org"})");
    // The notice is broken JSON, while the check document parses but carries an id shaped like a
    // level key. With a bundle address configured, zero hits on it show that the id is refused
    // before any request is made.
    MenuOnline menu(nlohmann::json{{"notice_url", server.Url("/notice")},
                                   {"house_ads_check_url", server.Url("/check")},
                                   {"promotion_bundle_url", server.Url("/missing/bundle.json")}});
    EXPECT_EQ(menu.Notice(), Notification::NO_NOTICE_TEXT);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    // A hostile bundle id is refused: nothing downloaded, nothing stored under a level key.
    EXPECT_EQ(server.Hits("/missing/bundle.json"), 0);
    EXPECT_EQ(menu.At("Canvas/PromotionPanel")->transform().childCount(), 0);
    menu.ExpectPlayable();
}

TEST(MenuPanels, TheHouseAdsCardShowsItsGameAndItsCloseButtonDismissesIt) {
    // Stops early if the sample picture could not be read; otherwise the missing card would look
    // like a menu failure.
    ASSERT_FALSE(Picture().empty());
    RemoteServer server;
    server.Serve("/pic.jpg", Picture(), 200, "image/jpeg");
    // The list is put together at run time because it must contain the picture's full address on
    // this server.
    server.Serve("/games", R"({"TesmarAds": [{"ImgUrl": ")" + server.Url("/pic.jpg") +
                               R"(", "PlayUrl": "https://store.example/game"}]})");
    MenuOnline menu(nlohmann::json{{"house_ads_list_url", server.Url("/games")}});
    ASSERT_TRUE(menu.Shown("Canvas/HouseAds/Card")) << "the card shows with the fetched picture";
    EXPECT_NE(menu.At("Canvas/HouseAds/Card/Picture")->GetComponent<engine::ui::Image>()->sprite, nullptr);
    menu.Press("Canvas/HouseAds/Card/BtnClose");
    menu.Settle(5);
    EXPECT_FALSE(menu.Shown("Canvas/HouseAds/Card"));
    // The picture's address doubles as the preference key under which closing the card is
    // remembered.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(server.Url("/pic.jpg")), TesmarGamesAds::DISMISSED);
    menu.ExpectPlayable();
}

TEST(MenuPanels, OfflineTheHouseAdsCardStaysHidden) {
    MenuOnline menu(nlohmann::json{{"house_ads_list_url", RemoteServer::Offline("/games")}});
    EXPECT_FALSE(menu.Shown("Canvas/HouseAds/Card"));
    // Shows that the check above passed because the card is hidden, not because the whole branch
    // is absent from the scene.
    EXPECT_TRUE(menu.At("Canvas/HouseAds") != nullptr);
}

// A fetch the menu must shrug off: it gives up (and says so once), shows nothing, writes no key, and
// the menu still plays.
struct Failure {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there: letters, digits and underscores.
    const char* name;
    std::function<void(RemoteServer&)> serve;
    // Takes the server because the addresses are known only once it is running.
    std::function<nlohmann::json(RemoteServer&)> remote; // the remote.* settings
    // What showing the content would store: an id, or a picture's address by its path here.
    const char* key;
    // The level and text of the record that marks the fetch as given up. The test waits for it and
    // then requires exactly one.
    engine::LogType logType;
    const char* logged;
};

// Runs the same checks for each row of the table: the row sets up the routes and settings, and the
// body waits for its log record and then looks for anything shown or stored.
class MenuFailures : public testing::TestWithParam<Failure> {};

TEST_P(MenuFailures, ShowNothingWriteNoKeyAndLeaveTheMenuPlayable) {
    const Failure& c = GetParam();
    RemoteServer server;
    c.serve(server);
    engine::LogCapture log;
    MenuOnline menu(c.remote(server));
    // The log record is the signal that the fetch has ended, so the test neither guesses a delay
    // nor checks the panels too early.
    ASSERT_TRUE(menu.SettleUntil([&] { return log.Count(c.logType, c.logged) > 0; })) << c.logged;
    // Extra frames after the failure, so that a repeated record, a late panel or a late key would
    // turn up before the checks.
    menu.Settle(20);
    EXPECT_EQ(log.Count(c.logType, c.logged), 1);
    EXPECT_EQ(menu.Notice(), Notification::NO_NOTICE_TEXT);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    EXPECT_FALSE(menu.Shown("Canvas/HouseAds/Card"));
    EXPECT_EQ(menu.At("Canvas/PromotionPanel")->transform().childCount(), 0);
    if (c.key) {
        // A key starting with a slash is a picture's path and is expanded to the full address;
        // others are promotion ids used as they are. The notice row has no key and skips this.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(c.key[0] == '/' ? server.Url(c.key) : c.key));
    }
    menu.ExpectPlayable();
}

// Stalled routes answer after the test; the timeout is short only where a row says so.
constexpr auto STALLED = std::chrono::seconds(60);
// Must stay well under SettleUntil's 20 s, which in turn is under the 60 s of STALLED. A stalled
// route therefore cannot answer while the test waits, and what ends the fetch is the menu's own
// timeout.
constexpr double SHORT_TIMEOUT_S = 1.0;

// Serves a complete promotion: the check document, the manifest and its picture. Rows then replace
// one route to break one step. Only card.jpg is served here, so a row that names another picture
// must serve it itself. The id is pasted into JSON unescaped and must not contain quotes.
void Promotion(RemoteServer& s, const char* id, const std::string& picture = "card.jpg") {
    s.Serve("/check", std::string(R"({"isNewBundle":true,"id":")") + id + R"("})");
    s.Serve("/promo/bundle.json", Manifest("MyAdsBundle", picture));
    s.Serve("/promo/card.jpg", Picture(), 200, "image/jpeg");
}

// The timeout is always written out, so a row that passes none runs with the standard one and is
// not cut short by a slow machine.
nlohmann::json PromotionAt(RemoteServer& s, double timeout = CallApi::DEFAULT_TIMEOUT_SECONDS) {
    return {{"house_ads_check_url", s.Url("/check")},
            {"promotion_bundle_url", s.Url("/promo/bundle.json")},
            {"timeout_s", timeout}};
}

// Serves the list alone; each row adds /pic.png in the state it wants to test.
void HouseAds(RemoteServer& s) {
    s.Serve("/games", R"({"TesmarAds": [{"ImgUrl": ")" + s.Url("/pic.png") +
                          R"(", "PlayUrl": "https://store.example/game"}]})");
}

nlohmann::json HouseAdsAt(RemoteServer& s, double timeout = CallApi::DEFAULT_TIMEOUT_SECONDS) {
    return {{"house_ads_list_url", s.Url("/games")}, {"timeout_s", timeout}};
}

// Each row spoils one step of an otherwise working setup, so the expected record can be traced to
// that step. Promotion failures are logged as errors, notice and house-ads failures as warnings.
INSTANTIATE_TEST_SUITE_P(
    MenuPanels, MenuFailures,
    testing::Values(
        Failure{"NoticeTimedOut", [](RemoteServer& s) { s.ServeSlow("/notice", STALLED); },
                [](RemoteServer& s) {
                    return nlohmann::json{{"notice_url", s.Url("/notice")}, {"timeout_s", SHORT_TIMEOUT_S}};
                },
                nullptr, engine::LogType::Warning, "/notice failed (Timeout)"},
        Failure{"BundleTimedOut",
                [](RemoteServer& s) {
                    Promotion(s, "promo-late");
                    // Takes over the manifest route that Promotion has just served. The late
                    // answer would be a valid manifest, so slowness is the one thing wrong with
                    // it.
                    s.ServeSlow("/promo/bundle.json", STALLED, Manifest());
                },
                [](RemoteServer& s) { return PromotionAt(s, SHORT_TIMEOUT_S); }, "promo-late",
                engine::LogType::Error, "promotion bundle download failed"},
        Failure{"OversizeBundle",
                [](RemoteServer& s) {
                    Promotion(s, "promo-big");
                    // One byte over the limit, the smallest body that has to be refused for its
                    // size.
                    s.Serve("/promo/bundle.json", std::string(LoadBundle::MAX_BUNDLE_BYTES + 1, ' '));
                },
                [](RemoteServer& s) { return PromotionAt(s); }, "promo-big", engine::LogType::Error,
                "promotion bundle download failed"},
        Failure{"OversizeBundlePicture",
                [](RemoteServer& s) {
                    Promotion(s, "promo-heavy", "card.png");
                    s.Serve("/promo/card.png", OversizePicture(), 200, "image/png");
                },
                [](RemoteServer& s) { return PromotionAt(s); }, "promo-heavy", engine::LogType::Error,
                "promotion picture card.png failed"},
        Failure{"TooWideBundlePicture",
                [](RemoteServer& s) {
                    Promotion(s, "promo-wide", "card.png");
                    // One pixel over the 2048 limit in width. A height of 1 keeps the picture
                    // tiny, so its dimensions are what gets it refused and not its byte count.
                    s.Serve("/promo/card.png", Strip("2049x1"), 200, "image/png");
                },
                [](RemoteServer& s) { return PromotionAt(s); }, "promo-wide", engine::LogType::Error,
                "promotion picture card.png failed"},
        // Loopback http is for the local server only: it may not send the bundle on in the clear.
        Failure{"BundleRedirectedToHttp",
                [](RemoteServer& s) {
                    Promotion(s, "promo-moved");
                    s.Serve("/promo/moved.json", Manifest());
                    // The target is served and valid, so following the redirect would succeed; the
                    // failure shows that it was not followed.
                    s.Redirect("/promo/bundle.json", s.Url("/promo/moved.json"));
                },
                [](RemoteServer& s) { return PromotionAt(s); }, "promo-moved", engine::LogType::Error,
                "promotion bundle download failed"},
        Failure{"BundlePictureRedirectedToHttp",
                [](RemoteServer& s) {
                    Promotion(s, "promo-moved-picture");
                    s.Serve("/promo/moved.jpg", Picture(), 200, "image/jpeg");
                    // The same rule for the picture: the manifest itself arrives normally, and the
                    // error names the picture.
                    s.Redirect("/promo/card.jpg", s.Url("/promo/moved.jpg"));
                },
                [](RemoteServer& s) { return PromotionAt(s); }, "promo-moved-picture", engine::LogType::Error,
                "promotion picture card.jpg failed"},
        Failure{"PlainHttpBundle", [](RemoteServer& s) { Promotion(s, "promo-plain"); },
                [](RemoteServer& s) {
                    nlohmann::json remote = PromotionAt(s);
                    // Refused for its address, with a record of its own instead of the download
                    // failure. The .invalid ending is reserved and never resolves, so no real host
                    // could be reached.
                    remote["promotion_bundle_url"] = "http://promo.invalid/bundle.json";
                    return remote;
                },
                "promo-plain", engine::LogType::Error, "refused the promotion bundle address"},
        Failure{"HouseAdsPictureTimedOut",
                [](RemoteServer& s) {
                    HouseAds(s);
                    // 2048 pixels is still within the limit, so the picture would be accepted if
                    // it came in time.
                    s.ServeSlow("/pic.png", STALLED, Strip("2048x1"), "image/png");
                },
                [](RemoteServer& s) { return HouseAdsAt(s, SHORT_TIMEOUT_S); }, "/pic.png",
                engine::LogType::Warning, "/pic.png failed (Timeout)"},
        Failure{"OversizeHouseAdsPicture",
                [](RemoteServer& s) {
                    HouseAds(s);
                    s.Serve("/pic.png", OversizePicture(), 200, "image/png");
                },
                [](RemoteServer& s) { return HouseAdsAt(s); }, "/pic.png", engine::LogType::Warning,
                "/pic.png failed (TooLarge)"},
        Failure{"TooTallHouseAdsPicture",
                [](RemoteServer& s) {
                    HouseAds(s);
                    // Tests the other side: the width is fine and the height is one pixel too
                    // many.
                    s.Serve("/pic.png", Strip("1x2049"), 200, "image/png");
                },
                [](RemoteServer& s) { return HouseAdsAt(s); }, "/pic.png", engine::LogType::Warning,
                "larger than 2048 pixels a side"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
