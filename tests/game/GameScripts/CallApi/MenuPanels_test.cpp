// The shipped menu's online panels against a local server and offline: the notice button, dot and
// panel, the maintenance panel and the promotion panel; in every case the menu still starts a
// mission.
#include "../../GameTestFolder.h"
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
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct MenuOnline {
    GameTestFolder folder;
    engine::Settings saved = engine::Settings::Main();
    engine::World world;
    std::vector<std::string> loaded;

    explicit MenuOnline(const nlohmann::json& remote) {
        engine::Settings s = engine::Settings::Main();
        s.Merge({{"remote", remote}});
        engine::Settings::SetMain(s);
        engine::runtime::InstallServices(world);
        world.SetBuildList({{"Menu", "scenes/Menu.json"},
                            {"Loading", std::string(RRS_TEST_DIR) + "/../General/data/Stub.json"}});
        world.CreateGameObject("GameManager").AddComponent<GMController>();
        world.Step(1.0f / 60);
        world.sceneLoaded.push_back(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loaded.push_back(scene.name); });
        world.LoadSceneAsync("Menu");
        Settle();
    }
    ~MenuOnline() { engine::Settings::SetMain(saved); }
    // Frames with short real pauses: the local server answers on its own thread.
    void Settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Also below inactive objects: "Canvas/..." is looked up from the canvas down.
    engine::GameObject* At(const std::string& path) {
        const auto slash = path.find('/');
        engine::GameObject* root = world.Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    std::string Notice() {
        auto* t = At("Canvas/Notification/PnlNotification/Panel/TxtNotificationContent")
                      ->GetComponent<engine::ui::Text>();
        return t->text().value_or("");
    }
    void Press(const std::string& path) {
        engine::GameObject* go = At(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<engine::ui::Button>()->Press();
    }
    // The menu still works: the campaign panel opens and its play button leaves for "Loading".
    void ExpectPlayable() {
        Press("Canvas/BtnModeOstraDay");
        Settle(10);
        Press("Canvas/BtnPlay");
        Settle(20);
        Press("Canvas/PanelOstraDay/Frame/BtnPlayOs");
        Settle(10);
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), "Loading"), loaded.end()) << "no mission started";
    }
};

TEST(MenuPanels, OfflineTheNoticeSaysSoAndNothingElseShows) {
    engine::LogCapture log;
    MenuOnline menu(nlohmann::json{{"notice_url", RemoteServer::Offline("/notice")},
                                   {"house_ads_check_url", RemoteServer::Offline("/check")}});
    ASSERT_TRUE(Notification::instance);
    EXPECT_EQ(menu.Notice(), Notification::NO_NOTICE_TEXT);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/BtnNotice/NotificationPoint"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlNotification"));
    EXPECT_TRUE(menu.Shown("Canvas/Notification/BtnNotice"));
    EXPECT_EQ(menu.At("Canvas/PromotionPanel")->transform().childCount(), 0);
    // The notice button opens the panel with the fallback text and its close button shuts it.
    menu.Press("Canvas/Notification/BtnNotice");
    menu.Settle(20);
    EXPECT_TRUE(menu.Shown("Canvas/Notification/PnlNotification"));
    menu.Press("Canvas/Notification/PnlNotification/Panel/BtnClose");
    menu.Settle(20);
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlNotification"));
    menu.ExpectPlayable();
    EXPECT_EQ(log.Errors(), 0);
}

TEST(MenuPanels, ANoticeDocumentDrivesTextDotAndMaintenance) {
    RemoteServer server;
    server.Serve("/notice",
                 R"({"content": "Tet offensive event", "isNotification": true, "isMaintain": false})");
    MenuOnline menu(nlohmann::json{{"notice_url", server.Url("/notice")}});
    EXPECT_EQ(server.Hits("/notice"), 1);
    EXPECT_EQ(menu.Notice(), "Tet offensive event");
    EXPECT_TRUE(menu.Shown("Canvas/Notification/BtnNotice/NotificationPoint"));
    EXPECT_FALSE(menu.Shown("Canvas/Notification/PnlMaintainGame"));
    menu.ExpectPlayable();
}

TEST(MenuPanels, MaintenanceCoversTheMenuWithItsUpdateButton) {
    RemoteServer server;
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
    std::ifstream in(std::string(RRS_TEST_DIR) + "/../../../engine/net/data/two-colours.jpg",
                     std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(picture.empty());
    RemoteServer server;
    server.Serve("/pic.jpg", picture, 200, "image/jpeg");
    server.Serve("/games", R"({"TesmarAds": [{"ImgUrl": ")" + server.Url("/pic.jpg") +
                               R"(", "PlayUrl": "https://store.example/game"}]})");
    MenuOnline menu(nlohmann::json{{"house_ads_list_url", server.Url("/games")}});
    ASSERT_TRUE(menu.Shown("Canvas/HouseAds/Card")) << "the card shows with the fetched picture";
    EXPECT_NE(menu.At("Canvas/HouseAds/Card/Picture")->GetComponent<engine::ui::Image>()->sprite, nullptr);
    menu.Press("Canvas/HouseAds/Card/BtnClose");
    menu.Settle(5);
    EXPECT_FALSE(menu.Shown("Canvas/HouseAds/Card"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(server.Url("/pic.jpg")), TesmarGamesAds::DISMISSED);
    menu.ExpectPlayable();
}

TEST(MenuPanels, OfflineTheHouseAdsCardStaysHidden) {
    MenuOnline menu(nlohmann::json{{"house_ads_list_url", RemoteServer::Offline("/games")}});
    EXPECT_FALSE(menu.Shown("Canvas/HouseAds/Card"));
    EXPECT_TRUE(menu.At("Canvas/HouseAds") != nullptr);
}

} // namespace
