#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class OverrideHolder : public Behaviour {
public:
    std::vector<Ref<GameObject>> targets;
    Ref<GameObject> single;
};

const bool registered = RegisterType<OverrideHolder>("OverrideHolder", [](TypeBuilder<OverrideHolder>& t) {
    t.Base<Behaviour>();
    t.Field("targets", &OverrideHolder::targets);
    t.Field("single", &OverrideHolder::single);
});

// Found by fuzz_scene: the second override resized the list while the first one's references still
// pointed into its old storage.
TEST(SceneOverrides, AReferenceListOverriddenTwiceTakesTheLaterList) {
    World world;
    auto rig = Template::FromJson(
        Json::parse(R"({"name":"Rig","components":[{"type":"OverrideHolder"}],"children":[{"name":"Arm"}]})"),
        "rig");
    SetTemplateResolver([&](const std::string& key) { return key == "rig" ? rig : nullptr; });
    Json doc = Json::parse(R"({"objects":[{"template":"rig","name":"R","overrides":[
        {"component":"OverrideHolder","fields":{"targets":[{"ref":"R/Arm"}],"single":{"ref":"R"}}},
        {"component":"OverrideHolder","fields":{"targets":[{"ref":"R"},{"ref":"R/Arm"},{"ref":"R"}],"single":{"ref":"R/Arm"}}}]}]})");
    LogCapture log;
    world.LoadSceneFromJson(doc, "S", "s.json");
    SetTemplateResolver({});
    EXPECT_EQ(log.Errors(), 0);
    GameObject* r = world.Find("R");
    ASSERT_NE(r, nullptr);
    GameObject* arm = r->FindChild("Arm");
    auto* h = r->GetComponent<OverrideHolder>();
    ASSERT_EQ(h->targets.size(), 3u);
    EXPECT_EQ(h->targets[0].Get(), r);
    EXPECT_EQ(h->targets[1].Get(), arm);
    EXPECT_EQ(h->targets[2].Get(), r);
    EXPECT_EQ(h->single.Get(), arm);
}

} // namespace

namespace {

// Also found by fuzz_scene: a value nested 100,000 deep in a scene file overflowed the stack when
// it was copied or printed into an error message.
TEST(SceneOverrides, DeeplyNestedValuesAreErrorsNotCrashes) {
    World world;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string docs[] = {
        R"({"objects":[{"name":"A","layer":)" + deep + "}]}",
        R"({"objects":[{"name":"B","children":[{"name":"C"}],"overrides":[{"path":"C","tag":)" + deep +
            "}]}]}",
    };
    for (const auto& text : docs) {
        Json doc = Json::parse(text);
        LogCapture log;
        world.LoadSceneFromJson(doc, "Deep", "deep.json");
        EXPECT_EQ(log.Errors(), 1);
    }
    EXPECT_NE(world.Find("A"), nullptr);
    EXPECT_NE(world.Find("B/C"), nullptr);
}

} // namespace
