// An object with the keep-alive component outlives the scene that made it; every copy is kept.
#include "CoreSystem/CommonPattern/DontDestroyOnLoadObj.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string WriteScene(const std::string& dir, const std::string& name, const std::string& body) {
    const std::string path = dir + "/" + name + ".json";
    std::ofstream(path) << body;
    return path;
}

int CountNamed(engine::World& world, const std::string& name) {
    int n = 0;
    // The comparison is a bool, so each object adds 1 or 0.
    world.ForEachObject([&](engine::GameObject& go) { n += go.name == name; });
    return n;
}

TEST(DontDestroyOnLoadObj, SurvivesSceneChangesWithoutASingleInstanceTest) {
    // The process id keeps the folders of test runs going on at the same time apart.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("rrs-keepalive-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    engine::World world;
    // Only Music carries the component. Panel is the control: it must vanish with its scene, which
    // shows that the change really took place.
    world.SetBuildList({{"Menu", WriteScene(dir, "Menu", R"({"objects":[{"name":"Panel"},{"name":"Music",
        "components":[{"type":"DontDestroyOnLoadObj"}]}]})")},
                        {"Play", WriteScene(dir, "Play", R"({"objects":[{"name":"Sky"}]})")}});

    engine::SceneManager::LoadScene("Menu");
    // The lookups come after a step, so the scene change has a frame to happen in.
    world.Step(0.02f);
    ASSERT_NE(world.Find("Panel"), nullptr);
    engine::SceneManager::LoadScene("Play");
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Panel"), nullptr) << "the menu's other objects end with it";
    EXPECT_NE(world.Find("Sky"), nullptr);
    EXPECT_EQ(CountNamed(world, "Music"), 1);

    engine::SceneManager::LoadScene("Menu");
    world.Step(0.02f);
    // One copy survived from the first load and the second load made another, 1 + 1 = 2. Nothing
    // compares the newcomer with the one already there.
    EXPECT_EQ(CountNamed(world, "Music"), 2) << "a scene loaded twice leaves two keep-alive copies";
    std::filesystem::remove_all(dir);
}

} // namespace
