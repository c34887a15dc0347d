/*
 * Checks loading by key and by label: when an operation completes, what it returns and who keeps
 * the asset loaded. A first load finishes in a later frame, while a request for an asset that is
 * already loaded finishes inside the call. Successful requests add a hold each, and the store
 * drops an asset when its last hold is released. Failures are logged, hold nothing and are not
 * remembered. The tests share the process-wide catalogue, store and loader table, and they step
 * frames to let operations finish.
 */
#include "AssetProbe.h"
#include "AssetTestWorld.h"
#include "engine/core/Log.h"
#include "engine/tasks/Task.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_assets::AssetProbe;
using testing_assets::AssetTestWorld;

namespace {

class AssetLoad : public testing::Test, public AssetTestWorld {};

struct FailCase {
    const char* key;
    const char* logged; // part of the logged error
};

TEST_F(AssetLoad, BadKeysAndFilesFailInALaterFrameWithALoggedError) {
    const FailCase cases[] = {
        {"no_such_key", "unknown key 'no_such_key'"},
        {"data_tuning", "nothing loads it as engine::Template"}, // a data entry is not a template
        {"sprite_logo", "nothing loads it as engine::Template"},
        {"prefab_missing", "nothing_here.json"},
        {"prefab_broken", "not valid JSON"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the errors of earlier cases out of the count.
        LogCapture log;
        auto op = Addressables::LoadAssetAsync<Template>(c.key);
        // Even an unknown key, which could be rejected at once, reports its failure later, so a
        // caller can rely on the operation still being open when the call returns.
        EXPECT_EQ(op.Status(), AssetStatus::None) << c.key << ": never inside the call";
        FramesUntil([&] { return op.IsDone(); });
        EXPECT_EQ(op.Status(), AssetStatus::Failed) << c.key;
        EXPECT_EQ(op.Result(), nullptr) << c.key;
        EXPECT_FALSE(op.Error().empty()) << c.key;
        EXPECT_EQ(log.Count(LogType::Error, c.logged), 1) << c.key;
        EXPECT_EQ(Addressables::HoldCount<Template>(c.key), 0) << c.key << ": a failure holds nothing";
    }
}

TEST_F(AssetLoad, AFailedFileCanBeLoadedAgainOnceRepaired) {
    // The test writes this file itself because its content has to change between the two loads.
    const std::string path = std::string(RRS_BINARY_DIR) + "/assets_test_repaired.json";
    ASSERT_TRUE(io::WriteFile(path, std::string_view("{ broken")).ok);
    // The path is spliced into the document as text. An absolute path is kept as it is, so the
    // base folder "/" plays no part then.
    AssetCatalogue c =
        AssetCatalogue::FromJson(Json::parse(R"({"templates": {"fixme": ")" + path + R"("}})"), "/", "t");
    AssetCatalogue::SetCurrent(c);
    LogCapture log;
    auto first = Addressables::LoadAssetAsync<Template>("fixme");
    FramesUntil([&] { return first.IsDone(); });
    EXPECT_EQ(first.Status(), AssetStatus::Failed);
    // Same path and same key: only a second read of the file can make the next load succeed.
    ASSERT_TRUE(io::WriteFile(path, std::string_view(R"({"name": "Fixed"})")).ok);
    auto second = Addressables::LoadAssetAsync<Template>("fixme");
    FramesUntil([&] { return second.IsDone(); });
    ASSERT_EQ(second.Status(), AssetStatus::Succeeded) << "a failure is not cached";
    EXPECT_EQ(second.Result()->root["name"], "Fixed");
}

TEST_F(AssetLoad, AFirstLoadCompletesInTheNextFrameEvenWhenTheReadIsAlreadyDone) {
    auto& probe = world.CreateGameObject("Probe").AddComponent<AssetProbe>();
    AssetOperation<AssetPtr<Template>> op;
    // Zero means "never happened", so a callback or coroutine that does not run fails the
    // comparisons below.
    uint64_t askedIn = 0, doneIn = 0, resumedIn = 0;
    probe.onUpdate = [&](AssetProbe&) {
        askedIn = Time::frameCount();
        op = Addressables::LoadAssetAsync<Template>("prefab_box");
        op.Completed([&](const auto&) { doneIn = Time::frameCount(); });
        // The coroutine takes the operation and the counter as parameters and captures nothing.
        // The lambda object is a temporary that is gone before the coroutine resumes, and captures
        // would go with it, while parameters live in the coroutine's own frame. The counter is a
        // reference to a local of the test, so the test must not return before the coroutine has
        // finished.
        [](AssetOperation<AssetPtr<Template>> o, uint64_t& frame) -> Task<void> {
            auto finished = co_await o;
            if (finished.Status() == AssetStatus::Succeeded) frame = Time::frameCount();
        }(op, resumedIn)
                                                                         .Forget();
        // The worker has read the file before this frame's continuation slot delivers it.
        io::FlushPendingWrites();
    };
    // The operation is empty until the probe's first update assigns it, hence IsValid() before
    // IsDone().
    FramesUntil([&] { return op.IsValid() && op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded) << op.Error();
    // Without this check, a request that never recorded its frame would leave 0 here and make the
    // comparisons below meaningless.
    ASSERT_GT(askedIn, 0u);
    EXPECT_EQ(doneIn, askedIn + 1);
    // Callback and awaiting coroutine must both run in the frame right after the request: asked in
    // frame 5, both see frame 6.
    EXPECT_EQ(resumedIn, askedIn + 1);
    EXPECT_EQ(op.Result()->root["name"], "Box");
    EXPECT_FLOAT_EQ(op.PercentComplete(), 1.0f);

    // Already loaded: done inside the call, the same asset.
    auto again = Addressables::LoadAssetAsync<Template>("prefab_box");
    EXPECT_EQ(again.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(again.Result(), op.Result());
    // The request that was served from the store counts as a hold of its own, so two requests need
    // two releases.
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_box"), 2);
}

TEST_F(AssetLoad, TwoRequestsInOneFrameShareOneLoad) {
    // Both requests are made before any frame runs, so the second one finds the first still under
    // way.
    auto a = Addressables::LoadAssetAsync<Json>("data_tuning");
    auto b = Addressables::LoadAssetAsync<Json>("data_tuning");
    EXPECT_FALSE(a.IsDone());
    EXPECT_FALSE(b.IsDone());
    FramesUntil([&] { return a.IsDone() && b.IsDone(); });
    ASSERT_EQ(a.Status(), AssetStatus::Succeeded);
    // Compares the pointers, not the contents: equal pointers mean that both got the same parsed
    // object.
    EXPECT_EQ(a.Result(), b.Result());
    EXPECT_DOUBLE_EQ((*a.Result())["speed"].get<double>(), 4.5);
}

TEST_F(AssetLoad, PlainTextBytesAndJsonFromAnySection) {
    auto text = Addressables::LoadAssetAsync<std::string>("data_notes");
    // A sprite entry read as raw bytes. Text, bytes and Json are not tied to one section, unlike
    // Template, which refuses this same key.
    auto bytes = Addressables::LoadAssetAsync<std::vector<std::uint8_t>>("sprite_logo");
    auto tplAsJson = Addressables::LoadAssetAsync<Json>("prefab_bullet");
    FramesUntil([&] { return text.IsDone() && bytes.IsDone() && tplAsJson.IsDone(); });
    ASSERT_EQ(text.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(*text.Result(), "plain words\n");
    ASSERT_EQ(bytes.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(std::string(bytes.Result()->begin(), bytes.Result()->begin() + 4), "<svg");
    ASSERT_EQ(tplAsJson.Status(), AssetStatus::Succeeded);
    EXPECT_EQ((*tplAsJson.Result())["tag"], "Ammo");
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_bullet")) << "one file, loaded per type";
}

TEST_F(AssetLoad, ReleaseGivesHoldsBackAndAnUnheldAssetIsDropped) {
    auto a = Addressables::LoadAssetAsync<Template>("prefab_bullet");
    FramesUntil([&] { return a.IsDone(); });
    auto b = Addressables::LoadAssetAsync<Template>("prefab_bullet");
    ASSERT_EQ(Addressables::HoldCount<Template>("prefab_bullet"), 2);
    // A copy of the asset pointer, used below both to release the second hold and to outlive the
    // store's own copy.
    AssetPtr<Template> kept = b.Result();

    Addressables::Release(a);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_bullet"), 1);
    // A hold can be given back through the asset as well as through the operation: the count goes
    // from 2 to 1 to 0 by one release of each kind.
    Addressables::Release(kept);
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_bullet"), 0);
    EXPECT_FALSE(Addressables::IsLoaded<Template>("prefab_bullet"));
    // The asset pointer shares ownership, so dropping the asset from the store does not free it
    // while this copy exists.
    EXPECT_EQ(kept->root["name"], "Bullet") << "what a caller still holds stays valid";

    LogCapture log;
    // The two repeats fail differently: the operation knows that it was released, whereas the
    // pointer now refers to an asset the store no longer has.
    Addressables::Release(a);
    Addressables::Release(kept);
    EXPECT_EQ(log.Count(LogType::Error, "was already released"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "Release: not an asset of the store"), 1);

    auto c = Addressables::LoadAssetAsync<Template>("prefab_bullet");
    EXPECT_FALSE(c.IsDone()) << "dropped: the file is read again";
    FramesUntil([&] { return c.IsDone(); });
    EXPECT_EQ(c.Status(), AssetStatus::Succeeded);
}

TEST_F(AssetLoad, ALabelLoadsEveryMatchingAssetOfTheType) {
    std::vector<std::string> arrived;
    auto op = Addressables::LoadAssetsAsync<Template>(
        "ammo", [&](const AssetPtr<Template>& t) { arrived.push_back(t->root["name"].get<std::string>()); });
    FramesUntil([&] { return op.IsDone(); });
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded);
    ASSERT_EQ(op.Result().size(), 2u) << "the data entry of the label is not a template";
    EXPECT_EQ(op.Result()[0]->root["name"], "Bullet"); // key order: prefab_bullet, prefab_shell
    EXPECT_EQ(op.Result()[1]->root["name"], "Shell");
    // The callback runs as each asset arrives, in an order the test does not rely on, so the names
    // are sorted first. The result list above is in key order and is compared directly.
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, (std::vector<std::string>{"Bullet", "Shell"}));

    auto asJson = Addressables::LoadAssetsAsync<Json>("ammo");
    FramesUntil([&] { return asJson.IsDone(); });
    ASSERT_EQ(asJson.Status(), AssetStatus::Succeeded);
    // The type asked for decides what a label matches: the two templates can also be read as Json,
    // and the data entry joins them.
    EXPECT_EQ(asJson.Result().size(), 3u);

    // A plain key is accepted in place of a label and gives a list of one.
    auto single = Addressables::LoadAssetsAsync<Template>("prefab_box");
    FramesUntil([&] { return single.IsDone(); });
    ASSERT_EQ(single.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(single.Result().size(), 1u);
}

TEST_F(AssetLoad, ALabelWithAFailingAssetFailsAndHoldsNothing) {
    LogCapture log;
    int arrived = 0;
    auto op =
        Addressables::LoadAssetsAsync<Template>("broken_set", [&](const AssetPtr<Template>&) { ++arrived; });
    // A label that matches nothing is a failure with a logged error, not a success with an empty
    // list.
    auto none = Addressables::LoadAssetsAsync<Template>("no_such_label");
    FramesUntil([&] { return op.IsDone() && none.IsDone(); });
    EXPECT_EQ(op.Status(), AssetStatus::Failed);
    // The result is all or nothing: the asset that did load reaches the callback but not the list.
    EXPECT_TRUE(op.Result().empty());
    EXPECT_EQ(arrived, 1) << "the good one still arrived";
    // Hold counts after the failure must be back at zero, including for an asset that could be
    // loaded.
    EXPECT_EQ(Addressables::HoldCount<Template>("prefab_shell"), 0);
    EXPECT_EQ(none.Status(), AssetStatus::Failed);
    EXPECT_EQ(log.Count(LogType::Error, "no_such_label"), 1);
}

TEST_F(AssetLoad, ACallbackOfADestroyedBehaviourIsDropped) {
    auto& probe = world.CreateGameObject("Short lived").AddComponent<AssetProbe>();
    int calls = 0;
    probe.onUpdate = [&](AssetProbe& self) {
        // Nothing in this call names the behaviour. The callback belongs to it only because it is
        // attached while the behaviour's own update is running.
        Addressables::LoadAssetAsync<Template>("prefab_shell").Completed([&](const auto&) { ++calls; });
        Destroy(&self.gameObject()); // gone at the end of this frame, before the load is delivered
    };
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(world.Find("Short lived"), nullptr);
    // The operation was not kept, so the test waits for the asset to appear in the store. That
    // also proves that the load went on without its requester.
    FramesUntil([&] { return Addressables::IsLoaded<Template>("prefab_shell"); });
    // One more frame gives a late callback the chance to run before the count is checked.
    Frame();
    EXPECT_EQ(calls, 0);
}

struct TestSprite {
    int width = 0;
};

TEST_F(AssetLoad, ModulesAddLoadersForTheirOwnTypes) {
    struct Unregistered {};
    // Ties the type to one section together with the function that builds it. The loader reports
    // failure by filling in error and returning null.
    AssetLoaders::Register<TestSprite>(
        "sprites", [](const AssetSource& s, std::string& error) -> AssetPtr<TestSprite> {
            auto at = s.Text().find("width=\"");
            if (at == std::string_view::npos) {
                error = "no width";
                return nullptr;
            }
            // The search gives the start of width=", which is 7 characters long, so at + 7 is the
            // first digit. From width="16" atoi reads 16 and stops at the closing quote.
            return std::make_shared<const TestSprite>(TestSprite{std::atoi(s.Text().data() + at + 7)});
        });
    LogCapture log;
    auto sprite = Addressables::LoadAssetAsync<TestSprite>("sprite_logo");
    // The type has a loader, but only for "sprites", and this key lies in "templates".
    auto wrongSection = Addressables::LoadAssetAsync<TestSprite>("prefab_box");
    auto unknownType = Addressables::LoadAssetAsync<Unregistered>("sprite_logo");
    FramesUntil([&] { return sprite.IsDone() && wrongSection.IsDone() && unknownType.IsDone(); });
    ASSERT_EQ(sprite.Status(), AssetStatus::Succeeded);
    EXPECT_EQ(sprite.Result()->width, 16);
    EXPECT_EQ(wrongSection.Status(), AssetStatus::Failed);
    EXPECT_EQ(unknownType.Status(), AssetStatus::Failed);
    // Only the type that was never registered gives this message, so one match is expected
    // although two loads fail.
    EXPECT_EQ(log.Count(LogType::Error, "no loader for"), 1);
}

} // namespace
