// Templates by key: a hit comes at once from the cache without a second load, a failure caches
// nothing, each asset type has its own cache, Spawn hands out the template itself, list loads are
// never cached; and the keyed scene loader goes to the scene its data named at its creation.
#include "UINavigatorWorld.h"

#include "UINavigator/Application/LoadingScene/TransitionSceneAddressable.h"
#include "UINavigator/Common/Helper/AddressableHelper.h"
#include "UINavigator/Common/Helper/SpawnGOHelper.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::AddressableHelper;
using TesmarGames::Core::UINavigator::DataSceneTransition;
using TesmarGames::Core::UINavigator::SpawnGOHelper;
using TesmarGames::Core::UINavigator::TransitionSceneAddressable;

namespace {

struct Fixture_ : UINavigatorWorld {
    Fixture_() : UINavigatorWorld(Fixture("catalogue.json")) {}
    // Steps frames until the task is done, up to a limit. On a timeout it records a failure and
    // gives null, because the result of an unfinished task must not be read; callers therefore
    // check the pointer.
    template <class T> engine::AssetPtr<T> Await(engine::Task<engine::AssetPtr<T>>& t) {
        EXPECT_TRUE(Until([&] { return t.IsCompleted(); }, 20));
        return t.IsCompleted() ? t.Result() : nullptr;
    }
};

TEST(AddressableHelper, HitIsTheSameAssetAtOnceWithoutASecondLoad) {
    Fixture_ f;
    // Each test here has a key of its own, so none depends on what another has already loaded.
    auto first = AddressableHelper<engine::Template>::GetAsync("ah_hit");
    EXPECT_FALSE(first.IsCompleted()) << "a first load completes in a later frame";
    auto tpl = f.Await(first);
    ASSERT_TRUE(tpl);
    // The count shows what comparing pointers can't: a second load could give the same asset back,
    // but it would raise the count to 2.
    EXPECT_EQ(engine::Addressables::HoldCount<engine::Template>("ah_hit"), 1);
    auto again = AddressableHelper<engine::Template>::GetAsync("ah_hit");
    ASSERT_TRUE(again.IsCompleted()) << "a hit completes inside the call";
    EXPECT_EQ(again.Result(), tpl);
    EXPECT_EQ(engine::Addressables::HoldCount<engine::Template>("ah_hit"), 1) << "no second load";
}

TEST(AddressableHelper, FailureIsNullAndCachesNothing) {
    Fixture_ f;
    engine::LogCapture log;
    auto t = AddressableHelper<engine::Template>::GetAsync("ah_missing");
    EXPECT_EQ(f.Await(t), nullptr);
    // How many lines one failure logs is left open, so the second attempt is measured against the
    // first: if one failure logs 2 lines, the total must be 4. A silent second failure, which
    // would mean a remembered result, does not pass.
    const int failures = log.Count(engine::LogType::Error, "ah_missing");
    EXPECT_GE(failures, 1);
    auto again = AddressableHelper<engine::Template>::GetAsync("ah_missing");
    EXPECT_FALSE(again.IsCompleted()) << "nothing cached: a new load";
    EXPECT_EQ(f.Await(again), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "ah_missing"), 2 * failures);
}

TEST(AddressableHelper, EachAssetTypeHasItsOwnCache) {
    Fixture_ f;
    // One key loaded as two types. The template load comes first and is finished, so a cache
    // shared between the types would answer the Json request at once.
    auto asTemplate = AddressableHelper<engine::Template>::GetAsync("ah_types");
    ASSERT_TRUE(f.Await(asTemplate));
    auto asJson = AddressableHelper<engine::Json>::GetAsync("ah_types");
    EXPECT_FALSE(asJson.IsCompleted()) << "the template's cache does not answer for Json";
    auto json = f.Await(asJson);
    ASSERT_TRUE(json);
    // As Json the key gives the raw data, whose fields can be read directly.
    EXPECT_EQ((*json)["name"], "Panel");
    EXPECT_TRUE(engine::Addressables::IsLoaded<engine::Json>("ah_types"));
    // Now the Json cache has its own entry and answers inside the call.
    EXPECT_TRUE(AddressableHelper<engine::Json>::GetAsync("ah_types").IsCompleted());
}

TEST(AddressableHelper, ListLoadsAreNeverCached) {
    Fixture_ f;
    auto a = AddressableHelper<engine::Template>::GetListAsync("ah_list");
    ASSERT_TRUE(f.Until([&] { return a.IsCompleted(); }, 20));
    ASSERT_EQ(a.Result().size(), 1u);
    auto b = AddressableHelper<engine::Template>::GetListAsync("ah_list");
    ASSERT_TRUE(f.Until([&] { return b.IsCompleted(); }, 20));
    // Finishing the first load before the second starts rules out that the two were merely under
    // way together. A cached list would leave the count at 1.
    EXPECT_EQ(engine::Addressables::HoldCount<engine::Template>("ah_list"), 2) << "two loads, both held";
}

TEST(SpawnGOHelper, GivesTheTemplateItselfAndIgnoresTheParent) {
    Fixture_ f;
    auto& parent = f.world.CreateGameObject("Parent");
    auto t = SpawnGOHelper::Spawn("ah_spawn", &parent.transform());
    ASSERT_TRUE(f.Until([&] { return t.IsCompleted(); }, 20));
    ASSERT_TRUE(t.Result());
    // Reading the result straight away works because Spawn's load has already put the template
    // into the cache. The same pointer means that no copy was made.
    EXPECT_EQ(t.Result(), AddressableHelper<engine::Template>::GetAsync("ah_spawn").Result());
    EXPECT_TRUE(parent.children().empty()) << "nothing is created";
}

// ---- keyed scene loading ---------------------------------------------------------------------------

TEST(TransitionSceneAddressable, ReplacesItsSceneWithTheKeyItReadAtCreation) {
    Fixture_ f;
    // The test writes through this same object below, so the loader must have taken its own copy
    // of the key by then.
    auto data = engine::DataRef<DataSceneTransition>::Resolve("tsa_data");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetKeyAddressable(), "tsa_target");
    auto doc = engine::ReadJsonFile(Fixture("scenes/loading.json"));
    ASSERT_TRUE(doc);
    f.world.LoadSceneFromJson(*doc, "Loading"); // created now; its first frame comes later
    auto* loader = f.world.Find("Loader")->GetComponent<TransitionSceneAddressable>();
    ASSERT_TRUE(loader);
    // No frame has run since the scene was created, so the key was read during creation and not in
    // the first frame.
    EXPECT_EQ(loader->KeyScene(), "tsa_target");
    // Written after the loader's creation: no effect on its load.
    data->SetKeyAddressable("tsa_other");
    ASSERT_TRUE(f.Until([&] { return f.world.Find("TargetMarker") != nullptr; }, 30));
    // Gives the old scene time to go, and a wrong second load time to show.
    f.Frames(2);
    EXPECT_EQ(f.world.Find("Loader"), nullptr) << "the loading scene was replaced";
    EXPECT_EQ(f.world.Find("OtherMarker"), nullptr);
    // One scene means that the target took the loading scene's place instead of being added beside
    // it.
    EXPECT_EQ(f.world.sceneCount(), 1);
    // The data object can outlive this test, so its key is put back.
    data->SetKeyAddressable("tsa_target");
}

} // namespace
