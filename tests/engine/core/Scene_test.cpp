/*
 * Loads scenes, templates and live copies through a World and checks the resulting objects
 * together with the errors captured in the log. Several tests feed JSON to LoadSceneFromJson and
 * read Holder's fields back, so Holder and Tuning are registered before a document names them. The
 * build-list tests go through SceneManager, whose loads take effect in a later World step. They
 * use Tracer, whose hooks append to one shared trace, so the order test clears that trace just
 * before the load it checks.
 */
#include "Trace.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testing_core::Trace;
using testing_core::Tracer;
using V = std::vector<std::string>;

namespace {
// Held by value inside Holder, so a fault in one nested field can be checked against its
// neighbours, which must still load.
struct Tuning {
    float range = 0;
    std::vector<int> levels;
};

// Covers the kinds of field the loader has to fill: plain values, a reference to an object, a
// reference to a component, a nested struct and a template reference.
class Holder : public Behaviour {
public:
    std::string label;
    // FieldFaultsNameFileObjectAndField relies on this default: a refused value must leave 1 in
    // place.
    float speed = 1;
    Ref<GameObject> target;
    Ref<Holder> other;
    Tuning tuning;
    TemplateRef bullet;
};

// Runs while the globals are initialised, before any test body. Tuning is registered first, so it
// is already known when Holder registers a field of that type.
const bool registered = [] {
    RegisterStruct<Tuning>("Tuning", [](StructBuilder<Tuning>& s) {
        s.Field("range", &Tuning::range);
        s.Field("levels", &Tuning::levels);
    });
    RegisterType<Holder>("Holder", [](TypeBuilder<Holder>& t) {
        t.Base<Behaviour>();
        t.Field("label", &Holder::label);
        t.Field("speed", &Holder::speed);
        t.Field("target", &Holder::target);
        t.Field("other", &Holder::other);
        t.Field("tuning", &Holder::tuning);
        t.Field("bullet", &Holder::bullet);
    });
    return true;
}();

// The last two arguments make the parser throw on malformed text and accept comments. A file that
// cannot be opened throws too, since empty input is not valid JSON, so the test fails instead of
// going on without data.
Json ReadFile(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, true, true);
}
} // namespace

TEST(SceneData, BadReferenceAndUnknownComponentLogOneErrorEachAndTheRestLoads) {
    World world;
    LogCapture cap;
    world.LoadSceneFromJson(ReadFile(std::string(RRS_TEST_DIR) + "/data/broken.json"), "Broken",
                            "broken.json");
    // Together with the two counts below, a total of two shows that neither fault sets off a
    // follow-up error.
    EXPECT_EQ(cap.Errors(), 2);
    EXPECT_EQ(
        cap.Count(LogType::Error, "broken.json: Gun: components: unknown component type 'NoSuchComponent'"),
        1);
    EXPECT_EQ(
        cap.Count(LogType::Error, "broken.json: Gun/Barrel: Holder.target: dangling reference 'Gun/Nowhere'"),
        1);

    GameObject* gun = world.Find("Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->tag, "Weapon");
    EXPECT_EQ(gun->transform().position(), Vector3(1, 2, 0));
    auto* h = gun->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->label, "gun");
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    // Gun and Radar refer to each other, so whichever is created first names something that does
    // not exist yet. References therefore have to be resolved after the objects are made.
    EXPECT_EQ(h->target.Get(), world.Find("Radar")) << "a reference to a later object resolves";
    EXPECT_EQ(world.Find("Radar")->GetComponent<Holder>()->other.Get(), h);
    EXPECT_NE(world.Find("Gun/Barrel"), nullptr);
}

TEST(SceneData, FieldFaultsNameFileObjectAndField) {
    World world;
    // The first Holder has three faults: a string for speed, an unknown field, and an unknown
    // field inside tuning. The second Holder is valid and shows that faults in one component do
    // not stop the next.
    Json doc = Json::parse(R"({"objects":[{"name":"A","components":[
        {"type":"Holder","speed":"fast","nosuch":1,"tuning":{"range":5,"levels":[1,2],"extra":0}},
        {"type":"Holder","label":"ok","tuning":{"range":7}}]}]})");
    LogCapture cap;
    world.LoadSceneFromJson(doc, "S", "s.json");
    EXPECT_EQ(cap.Count(LogType::Error, "s.json: A: Holder.speed: wrong value type (string)"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "s.json: A: Holder.nosuch: unknown field"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "extra: unknown field of Tuning"), 1);
    auto holders = world.Find("A")->GetComponents<Holder>();
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_FLOAT_EQ(holders[0]->speed, 1.0f) << "a bad value leaves the default";
    EXPECT_FLOAT_EQ(holders[0]->tuning.range, 5.0f);
    EXPECT_EQ(holders[0]->tuning.levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(holders[1]->label, "ok");
}

TEST(SceneData, MalformedDocumentsNeverCrash) {
    World world;
    // Each string is valid JSON with a wrong shape or an unknown name, so parsing succeeds and the
    // loader has to cope. The third holds several faults at once, hence the check for at least one
    // error rather than an exact count.
    const char* docs[] = {R"([])", R"({"objects": 3})",
                          R"({"objects":[3, {"children": 4}, {"components":[{}]}]})",
                          R"({"objects":[{"template": "no/such/template"}]})",
                          R"({"objects":[{"components":[{"type":"Holder","target":{"ref":5}}]}]})"};
    for (auto* d : docs) {
        LogCapture cap;
        world.LoadSceneFromJson(Json::parse(d), "S", "bad.json");
        EXPECT_GE(cap.Errors(), 1) << d;
    }
}

TEST(SceneData, TemplateInstancesKeepInternalReferencesAndTakeOverrides) {
    World world;
    // The inner reference starts with the template's own root name, Gun, while the instance below
    // is called LeftGun. It has to resolve by position in the template, not by a search of the
    // world for Gun.
    auto tpl = Template::FromJson(
        Json::parse(R"({"name":"Gun","components":[{"type":"Holder","target":{"ref":"Gun/Muzzle"}}],
        "children":[{"name":"Muzzle","position":[0,3]}]})"),
        "gun.json");
    SetTemplateResolver([&](const std::string& key) { return key == "gun" ? tpl : nullptr; });
    // The override with a path changes the child Muzzle; the one without a path applies to the
    // instance's root.
    Json doc = Json::parse(R"({"objects":[{"template":"gun","name":"LeftGun","position":[-5,0],
        "overrides":[{"path":"Muzzle","position":[0,4]},{"component":"Holder","fields":{"speed":9}}]}]})");
    LogCapture cap;
    world.LoadSceneFromJson(doc, "S", "s.json");
    // The resolver outlives this test and its lambda refers to the local tpl, so it is cleared
    // before any assertion can return early.
    SetTemplateResolver({});
    EXPECT_EQ(cap.Errors(), 0);
    GameObject* gun = world.Find("LeftGun");
    ASSERT_NE(gun, nullptr);
    auto* h = gun->GetComponent<Holder>();
    EXPECT_EQ(h->target.Get(), gun->FindChild("Muzzle")) << "template paths resolve inside the instance";
    EXPECT_FLOAT_EQ(h->speed, 9.0f);
    // The override replaces the template's local (0, 3) with (0, 4), and the parent stands at (-5,
    // 0), which gives (-5, 4, 0) in the world.
    EXPECT_EQ(gun->FindChild("Muzzle")->transform().position(), Vector3(-5, 4, 0));
}

TEST(SceneData, InstantiatingALiveObjectCopiesFieldsAndRemapsInnerReferences) {
    World world;
    auto& outside = world.CreateGameObject("Outside");
    auto& gun = world.CreateGameObject("Gun");
    auto& muzzle = world.CreateGameObject("Muzzle", &gun.transform());
    auto& h = gun.AddComponent<Holder>();
    h.label = "original";
    h.tuning.levels = {3, 4};
    h.target = Ref<GameObject>(&muzzle);
    auto& m = muzzle.AddComponent<Holder>();
    // One reference leaves the copied tree and the next points back up to the parent's Holder
    // inside it, so both outcomes are checked on the same child.
    m.target = Ref<GameObject>(&outside);
    m.other = Ref<Holder>(&h);

    GameObject* copy = Instantiate(gun);
    ASSERT_NE(copy, nullptr);
    auto* ch = copy->GetComponent<Holder>();
    EXPECT_EQ(ch->label, "original");
    EXPECT_EQ(ch->tuning.levels, (std::vector<int>{3, 4}));
    EXPECT_EQ(ch->target.Get(), copy->FindChild("Muzzle")) << "inner references point into the copy";
    auto* cm = copy->FindChild("Muzzle")->GetComponent<Holder>();
    EXPECT_EQ(cm->target.Get(), &outside) << "outer references are kept";
    EXPECT_EQ(cm->other.Get(), ch);
}

namespace {
std::string WriteSceneFiles() {
    std::string dir = std::string(RRS_BINARY_DIR) + "/scene_test_data";
    std::filesystem::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before the path is returned. Opening truncates, so repeated calls give the same files.
    std::ofstream(dir + "/First.json")
        << R"({"objects":[{"name":"F","components":[{"type":"Tracer","label":"f"}]}]})";
    std::ofstream(dir + "/Second.json")
        << R"({"objects":[{"name":"S1","components":[{"type":"Tracer","label":"s1"}]},
                         {"name":"S2","components":[{"type":"Tracer","label":"s2"}]}]})";
    return dir;
}
} // namespace

TEST(SceneData, SingleLoadDestroysOpenScenesKeepsKeptAliveAndAwakesAllBeforeStart) {
    World world;
    std::string dir = WriteSceneFiles();
    world.SetBuildList({{"First", dir + "/First.json"}, {"Second", dir + "/Second.json"}});
    auto& keeper = world.CreateGameObject("Keeper");
    keeper.AddComponent<Tracer>().label = "k";
    // Has to come before the first load, which would otherwise destroy Keeper along with the open
    // scene.
    DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("First");
    world.Step(0.01f);
    ASSERT_NE(world.Find("F"), nullptr);
    EXPECT_EQ(world.ActiveScene()->name, "First");
    Trace().clear();
    std::vector<std::string> loadedEvents;
    // Added after First has loaded, so the list should hold Second alone.
    world.sceneLoaded.push_back([&](Scene& s, LoadSceneMode) { loadedEvents.push_back(s.name); });
    // The index counts from zero in the build list, so 1 is Second.
    auto op = SceneManager::LoadSceneAsync(1);
    EXPECT_FALSE(op->isDone()) << "a load happens at the start of the next frame";
    world.Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(loadedEvents, (V{"Second"}));
    EXPECT_EQ(world.Find("F"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    // The old scene is torn down first, then each new object gets Awake and OnEnable, and no Start
    // runs until both are awake. Keeper shows updates only, as it started in an earlier frame.
    // NoFixed keeps the list independent of whether a fixed step falls into this frame.
    EXPECT_EQ(testing_core::NoFixed(), (V{"f.OnDisable", "f.OnDestroy", "s1.Awake", "s1.OnEnable", "s2.Awake",
                                          "s2.OnEnable", "s1.Start", "s2.Start", "k.Update", "s1.Update",
                                          "s2.Update", "k.LateUpdate", "s1.LateUpdate", "s2.LateUpdate"}));
}

TEST(SceneData, ActivationCanBeHeldAndMissingScenesFail) {
    World world;
    std::string dir = WriteSceneFiles();
    world.SetBuildList({{"First", dir + "/First.json"}, {"Gone", dir + "/Gone.json"}});
    auto op = SceneManager::LoadSceneAsync("First", LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    world.StepFrames(3, 0.01f);
    // A held load waits at 0.9 however many frames pass, so code that waits for isDone before
    // allowing activation would wait forever.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.Find("F"), nullptr);
    op->allowSceneActivation = true;
    world.Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(world.Find("F"), nullptr);
    EXPECT_EQ(world.sceneCount(), 2) << "additive keeps the open scene";

    LogCapture cap;
    // Gone is in the build list but its file is never written, so the failure shows up when the
    // step tries to load it. Unknown, further down, is not in the list and has failed as soon as
    // the call returns.
    auto bad = SceneManager::LoadSceneAsync("Gone");
    world.Step(0.01f);
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
    EXPECT_NE(world.Find("F"), nullptr) << "a failed load unloads nothing";
    EXPECT_EQ(cap.Count(LogType::Error, "Gone"), 1);
    auto unknown = SceneManager::LoadSceneAsync("Unknown");
    EXPECT_TRUE(unknown->failed());

    auto unload = SceneManager::UnloadSceneAsync("First");
    world.Step(0.01f);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(world.Find("F"), nullptr);
}

TEST(SceneData, NumbersOutOfRangeOfTheFieldAreRefused) {
    World world;
    // The largest float is about 3.403e38. So 3.4e38 just fits, while -1e39 and 1e300 are valid as
    // doubles but would overflow the field.
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {{"2.5", true}, {"1e300", false}, {"-1e39", false}, {"3.4e38", true}};
    for (auto& c : cases) {
        LogCapture cap;
        Json doc =
            Json::parse(std::string(R"({"objects":[{"name":"N","components":[{"type":"Holder","speed":)") +
                        c.value + "}]}]}");
        world.LoadSceneFromJson(doc, "S", "n.json");
        EXPECT_EQ(cap.Errors(), c.accepted ? 0 : 1) << c.value;
    }
}
