/*
 * Loads scenes by catalogue key and from JSON into a real World, then checks which objects are
 * present and how many holds their templates have. Loads by key are asynchronous: a test starts
 * one, steps frames until its operation is done, and then reads the scene from the result. The
 * fixture's base has loaded the catalogue and installed the template resolver before a test body
 * runs. Hold counts are read through static calls, so they sum the holds of scenes, instances and
 * direct loads.
 */
#include "AssetProbe.h"
#include "AssetTestWorld.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_assets::AssetProbe;
using testing_assets::AssetTestWorld;
using testing_assets::Fixture;

namespace {

// gtest builds a new fixture object for each test, so each one gets its own world and runs the
// catalogue setup again.
class AssetScene : public testing::Test, public AssetTestWorld {};

TEST_F(AssetScene, ASceneByKeyLoadsWithProgressUpToOne) {
    auto op = Addressables::LoadSceneAsync("scene_arena");
    EXPECT_FALSE(op.IsDone());
    EXPECT_LT(op.PercentComplete(), 1.0f);
    std::vector<float> seen;
    // The cap of ten frames turns a load that never finishes into a failed status check instead of
    // a hang. Progress is stored after the step, so the last entry belongs to the frame that
    // finished the load.
    for (int i = 0; i < 10 && !op.IsDone(); ++i) {
        Frame();
        seen.push_back(op.PercentComplete());
    }
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never goes back";
    EXPECT_FLOAT_EQ(op.Result().operation->progress(), 1.0f);

    Scene* scene = op.Result().scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name, "Arena");
    EXPECT_EQ(world.ActiveScene(), scene);
    EXPECT_EQ(world.sceneCount(), 1) << "Single replaces the open scene";
    GameObject* gun = world.Find("TurretGun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->scene(), scene);
    ASSERT_NE(gun->GetComponent<AssetProbe>(), nullptr);
    EXPECT_NE(gun->GetComponent<AssetProbe>()->bullet, nullptr);
    EXPECT_NE(world.Find("TurretGun/Mount/Lid"), nullptr);
}

TEST_F(AssetScene, TheTemplatesASceneNamesAreHeldUntilItUnloads) {
    auto arena = Addressables::LoadSceneAsync("scene_arena");
    FramesUntil([&] { return arena.IsDone(); });
    ASSERT_EQ(arena.Status(), AssetStatus::Succeeded);
    // The test itself has loaded nothing but the scene, so each single hold here is the scene's.
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_gun"), 1);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_bullet"), 1);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 1);

    // A load of its own stacks on the scene's hold and outlives it.
    auto mine = Addressables::LoadAssetAsync<Template>("prefab_box");
    // The scene already keeps this template loaded, and the load is expected to succeed without a
    // frame being stepped.
    ASSERT_EQ(mine.Status(), AssetStatus::Succeeded);

    // The default mode replaces the arena, which gives up its holds: the gun and the bullet go
    // from 1 to 0 and are unloaded, while the box goes from 2 to 1.
    auto quiet = Addressables::LoadSceneAsync("scene_quiet");
    FramesUntil([&] { return quiet.IsDone(); });
    ASSERT_EQ(quiet.Status(), AssetStatus::Succeeded);
    // The operation outlives its scene, so its result must answer null rather than point at a
    // destroyed scene.
    EXPECT_EQ(arena.Result().scene(), nullptr);
    EXPECT_EQ(quiet.Result().scene()->name, "quiet") << "name from the file when the entry gives none";
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_gun"));
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_bullet"));
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 1);
}

TEST_F(AssetScene, InstancesInAnUnloadedSceneGiveTheirHoldsBack) {
    auto arena = Addressables::LoadSceneAsync("scene_arena");
    FramesUntil([&] { return arena.IsDone(); });
    auto shell = Addressables::InstantiateAsync("prefab_shell");
    FramesUntil([&] { return shell.IsDone(); });
    ASSERT_EQ(shell.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(shell.Result()->scene(), arena.Result().scene());
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_shell"), 1);

    // The test never releases the instance. Replacing the scene that contains it must by itself
    // lower the instance count and drop the template hold.
    auto quiet = Addressables::LoadSceneAsync("scene_quiet");
    FramesUntil([&] { return quiet.IsDone(); });
    EXPECT_FALSE(shell.Result());
    EXPECT_EQ(AssetStore::Get().InstanceCount(), 0);
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_shell"));
}

TEST_F(AssetScene, AnAdditiveSceneJoinsAndUnloadsOnItsOwn) {
    auto arena = Addressables::LoadSceneAsync("scene_arena");
    FramesUntil([&] { return arena.IsDone(); });
    auto quiet = Addressables::LoadSceneAsync("scene_quiet", LoadSceneMode::Additive);
    FramesUntil([&] { return quiet.IsDone(); });
    ASSERT_EQ(quiet.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(world.sceneCount(), 2);
    EXPECT_EQ(world.ActiveScene(), arena.Result().scene()) << "additive keeps the active scene";

    // A non-null return is an unload in progress that needs frames to finish; null means there was
    // nothing to unload.
    auto unload = Addressables::UnloadSceneAsync(arena.Result());
    ASSERT_NE(unload, nullptr);
    FramesUntil([&] { return unload->isDone(); });
    EXPECT_EQ(world.sceneCount(), 1);
    EXPECT_NE(quiet.Result().scene(), nullptr);
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_gun"));
    LogCapture log;
    // The same result is passed a second time after its scene has gone, which gives null and
    // exactly one error.
    EXPECT_EQ(Addressables::UnloadSceneAsync(arena.Result()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "not loaded"), 1);
}

TEST_F(AssetScene, WithoutActivationItWaitsForActivateAsync) {
    // With the last argument false the operation is done once the scene has been read, before its
    // objects exist.
    auto op = Addressables::LoadSceneAsync("scene_quiet", LoadSceneMode::Single, false);
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(op.Result().scene(), nullptr) << "read, not active";
    // Extra frames show that the scene is really waiting, not just activating a little late.
    Frame();
    Frame();
    EXPECT_EQ(world.Find("Calm"), nullptr);
    auto activation = op.Result().ActivateAsync();
    FramesUntil([&] { return activation->isDone(); });
    EXPECT_NE(world.Find("Calm"), nullptr);
    ASSERT_NE(op.Result().scene(), nullptr);
    EXPECT_EQ(op.Result().scene()->name, "quiet");
}

TEST_F(AssetScene, ACatalogueSceneInTheBuildListKeepsItsBuildIndex) {
    // The key and the second build list entry name the same file, so the scene takes index 1. The
    // list's name also wins: without the list this key gives "Arena", here it gives "TheArena".
    world.SetBuildList(
        {{"Splash", Fixture("scenes/quiet.json")}, {"TheArena", Fixture("scenes/arena.json")}});
    auto op = Addressables::LoadSceneAsync("scene_arena");
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    ASSERT_NE(op.Result().scene(), nullptr);
    EXPECT_EQ(op.Result().scene()->buildIndex, 1);
    EXPECT_EQ(op.Result().scene()->name, "TheArena");
}

TEST_F(AssetScene, BadSceneKeysFail) {
    // The middle key loads as a template in the tests above, so it is a valid key of the wrong
    // kind.
    const char* keys[] = {"no_such_scene", "prefab_box", "scene_missing"};
    for (const char* key : keys) {
        // A new capture for each key keeps an earlier key's errors from satisfying the check.
        LogCapture log;
        auto op = Addressables::LoadSceneAsync(key);
        FramesUntil([&] { return op.IsDone(); });
        EXPECT_EQ(op.Status(), AssetStatus::Failed) << key;
        EXPECT_GE(log.Errors(), 1) << key;
        EXPECT_EQ(op.Result().scene(), nullptr) << key;
    }
    EXPECT_EQ(world.sceneCount(), 1) << "the open scene stays when the new one cannot be read";
}

TEST_F(AssetScene, SceneDataResolvesCatalogueKeysAndPaths) {
    // The fixture path is spliced between two raw string pieces, because it depends on the build's
    // test directory.
    const std::string bulletPath = Fixture("templates/bullet");
    Json doc = Json::parse(R"({"objects":[
        {"name":"A","components":[{"type":"AssetProbe","bullet":"prefab_bullet"}]},
        {"name":"B","components":[{"type":"AssetProbe","bullet":")" +
                           bulletPath + R"("}]},
        {"template":"prefab_shell"}]})");
    LogCapture log;
    world.LoadSceneFromJson(doc, "Data", "data.json");
    EXPECT_EQ(log.Errors(), 0);
    auto* a = world.Find("A")->GetComponent<AssetProbe>();
    auto* b = world.Find("B")->GetComponent<AssetProbe>();
    ASSERT_NE(a->bullet, nullptr);
    EXPECT_EQ(a->bullet, b->bullet) << "key and path name the same file";
    EXPECT_NE(world.Find("Shell"), nullptr);

    // The key exists but names a scene, so using it as a template must log an error. The same
    // capture had no errors before this load.
    world.LoadSceneFromJson(Json::parse(R"({"objects":[{"template":"scene_quiet"}]})"), "Wrong",
                            "wrong.json");
    EXPECT_GE(log.Count(LogType::Error, "not a template"), 1);
}

} // namespace
