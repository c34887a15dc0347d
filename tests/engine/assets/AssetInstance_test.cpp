/*
 * Checks objects built from a template by key: where they are placed, what their data refers to
 * and how they end. The tests start an InstantiateAsync, step frames until the operation is done
 * and only then read its result. An instance accounts for one hold on its template, and that hold
 * must come back whether the instance is released directly, released through its operation or
 * destroyed in another way. HoldCount and InstanceCount make this visible.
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

// GoogleTest builds a new fixture object for each test, so objects created in one test's world do
// not reach the next.
class AssetInstance : public testing::Test, public AssetTestWorld {};

// Compares with a tolerance because positions pass through rotations in floating point. The checks
// do not stop the test, so one run reports each axis that is off.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(AssetInstance, BecomesTheLastChildOfItsParentWithItsLocalPose) {
    auto& parent = world.CreateGameObject("Parent");
    // Position, rotation and scale all differ from the defaults, so a template pose applied as a
    // world pose, or a parent part that is left out, shows up in the checks below.
    parent.transform().SetPosition({10, 5, 0});
    parent.transform().SetRotation(90);
    parent.transform().SetLocalScale({3, 3, 1});
    // With a child already present, being the last child can be told apart from being the only
    // one.
    world.CreateGameObject("First", &parent.transform());

    auto op = Addressables::InstantiateAsync("prefab_box", &parent.transform());
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(parent.children().size(), 1u) << "nothing is built inside the call for a first load";
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    GameObject* box = op.Result().Get();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(parent.children().size(), 2u);
    EXPECT_EQ(parent.children().back().get(), box);
    EXPECT_EQ(box->name, "Box");
    EXPECT_TRUE(box->activeInHierarchy());
    ExpectNear(box->transform().localPosition(), {1, 2, 0}, "local position from the template");
    EXPECT_NEAR(box->transform().localRotation(), 30, 1e-4f);
    ExpectNear(box->transform().localScale(), {2, 2, 2}, "local scale from the template");
    // The parent scales (1, 2, 0) to (3, 6, 0), turns it by 90 degrees and then moves it by (10,
    // 5, 0).
    ExpectNear(box->transform().position(), parent.transform().TransformPoint({1, 2, 0}),
               "world = parent * local");
    // The parent's 90 degrees plus the template's local 30.
    EXPECT_NEAR(box->transform().rotation(), 120, 1e-3f);
    EXPECT_NE(box->FindChild("Lid"), nullptr);
    EXPECT_EQ(AssetStore::Get().InstanceCount(), 1);
}

TEST_F(AssetInstance, WithoutAParentItIsARootOfTheActiveScene) {
    auto op = Addressables::InstantiateAsync("prefab_box");
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(op.Result()->parent(), nullptr);
    EXPECT_EQ(op.Result()->scene(), world.ActiveScene());
    ExpectNear(op.Result()->transform().position(), {1, 2, 0}, "a root keeps the template position");
}

TEST_F(AssetInstance, TemplateKeysInsideTheDataResolveThroughTheCatalogue) {
    auto op = Addressables::InstantiateAsync("prefab_gun");
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    auto* probe = op.Result()->GetComponent<AssetProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe->bullet, nullptr) << "\"bullet\": \"prefab_bullet\"";
    EXPECT_EQ(probe->bullet->root["name"], "Bullet");
    // The second way a template can name another one: the bullet above is a reference held by a
    // component, while this one is built as a child object, including its own "Lid".
    GameObject* mount = op.Result()->FindChild("Mount");
    ASSERT_NE(mount, nullptr) << "\"template\": \"prefab_box\" as a child";
    EXPECT_NE(mount->FindChild("Lid"), nullptr);

    // A key, its path and the copy of a live object all reach the one loaded template.
    EXPECT_EQ(Addressables::ResolveTemplate("prefab_bullet"), probe->bullet);
    // The path is given without its extension and must still reach the same object, not a second
    // load of the file.
    EXPECT_EQ(Addressables::ResolveTemplate(Fixture("templates/bullet")), probe->bullet);
    GameObject* copy = Instantiate(*op.Result());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<AssetProbe>()->bullet, probe->bullet);
}

TEST_F(AssetInstance, ReleaseDestroysItAndGivesTheHoldBack) {
    auto op = Addressables::InstantiateAsync("prefab_box");
    FramesUntil([&] { return op.IsDone(); });
    // This reference is kept apart from the operation, so it can show below when the object really
    // dies.
    Ref<GameObject> box = op.Result();
    ASSERT_TRUE(box);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 1);

    EXPECT_TRUE(Addressables::ReleaseInstance(box));
    // The hold is returned inside the call, although the object itself lives on until the end of
    // the frame.
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 0);
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_box"));
    {
        LogCapture log;
        // The object still exists at this point, so the error is "already released". After the
        // next frame the same call reports "no longer exists" instead.
        EXPECT_FALSE(Addressables::ReleaseInstance(box)) << "twice in the same frame";
        EXPECT_EQ(log.Count(LogType::Error, "already released"), 1);
    }
    Frame();
    EXPECT_FALSE(box) << "destroyed at the end of the frame";
    {
        LogCapture log;
        EXPECT_FALSE(Addressables::ReleaseInstance(box)) << "twice, after it died";
        Addressables::Release(op);
        EXPECT_EQ(log.Count(LogType::Error, "no longer exists"), 1);
        EXPECT_EQ(log.Errors(), 1) << "releasing the operation of a released instance is not another error";
    }
    EXPECT_EQ(AssetStore::Get().InstanceCount(), 0);
}

TEST_F(AssetInstance, ReleasingTheOperationReleasesTheInstance) {
    auto op = Addressables::InstantiateAsync("prefab_box");
    FramesUntil([&] { return op.IsDone(); });
    Ref<GameObject> box = op.Result();
    // The operation stands for the instance it made: releasing it destroys the object and returns
    // the template hold, with no separate ReleaseInstance.
    Addressables::Release(op);
    Frame();
    EXPECT_FALSE(box);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 0);
    LogCapture log;
    Addressables::Release(op);
    EXPECT_EQ(log.Count(LogType::Error, "already released"), 1);
}

TEST_F(AssetInstance, ObjectsNotMadeHereAreLeftAlone) {
    auto& other = world.CreateGameObject("Other");
    LogCapture log;
    EXPECT_FALSE(Addressables::ReleaseInstance(&other));
    // An empty reference is refused with an error as well, which makes two errors with the foreign
    // object above.
    EXPECT_FALSE(Addressables::ReleaseInstance(Ref<GameObject>()));
    EXPECT_EQ(log.Errors(), 2);
    Frame();
    // Destruction takes effect at the end of a frame, so only a lookup after Frame() proves that
    // the object was spared.
    EXPECT_EQ(world.Find("Other"), &other);
}

TEST_F(AssetInstance, AnInstanceDestroyedOtherwiseGivesItsHoldBack) {
    auto op = Addressables::InstantiateAsync("prefab_box");
    FramesUntil([&] { return op.IsDone(); });
    auto again = Addressables::InstantiateAsync("prefab_box");
    ASSERT_EQ(again.Status(), AssetStatus::Succeeded) << "template already loaded: made inside the call";
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 2);
    // This goes past ReleaseInstance on purpose. Two instances hold the template twice; once the
    // frame has ended, the count must fall to 1, for the instance that is left.
    Destroy(op.Result().Get());
    Frame();
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 1);
    EXPECT_EQ(AssetStore::Get().InstanceCount(), 1);
}

TEST_F(AssetInstance, AParentDestroyedBeforeTheTemplateArrivesFailsTheInstantiation) {
    auto& parent = world.CreateGameObject("Doomed");
    LogCapture log;
    auto op = Addressables::InstantiateAsync("prefab_box", &parent.transform());
    // The template cannot have arrived yet, since no frame has run since the request. The
    // operation therefore meets the missing parent only on delivery.
    Destroy(&parent);
    FramesUntil([&] { return op.IsDone(); });
    EXPECT_EQ(op.Status(), AssetStatus::Failed);
    EXPECT_FALSE(op.Result());
    EXPECT_EQ(log.Count(LogType::Error, "parent was destroyed"), 1);
    // The template was requested for an object that could not be built, so its hold must not stay
    // behind.
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 0);
    // The object must not turn up elsewhere in the world, for example as a root, when its parent
    // is gone.
    EXPECT_EQ(world.Find("Box"), nullptr);
}

TEST_F(AssetInstance, AnUnknownKeyInstantiatesNothing) {
    LogCapture log;
    auto op = Addressables::InstantiateAsync("no_such_prefab");
    FramesUntil([&] { return op.IsDone(); });
    EXPECT_EQ(op.Status(), AssetStatus::Failed);
    EXPECT_EQ(log.Count(LogType::Error, "no_such_prefab"), 1);
    // The test creates no objects itself, so any root in the scene would come from the failed
    // call.
    EXPECT_EQ(world.ActiveScene()->rootCount(), 0);
}

} // namespace
