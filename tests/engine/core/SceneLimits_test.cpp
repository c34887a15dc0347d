// Scene data that would never finish loading: templates that instance themselves, and trees that
// grow past what one load may build.
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

namespace {

// Templates from memory, for the length of one test.
class TemplateTable {
public:
    // Parses every text up front and stores it under its key. The resolver captures this object,
    // so the table has to stay in place and alive while scenes load. An unknown key resolves to
    // null.
    explicit TemplateTable(std::map<std::string, std::string> texts) {
        for (auto& [key, text] : texts)
            table[key] = Template::FromJson(Json::parse(text), key);
        SetTemplateResolver([this](const std::string& key) -> TemplateRef {
            auto it = table.find(key);
            return it == table.end() ? nullptr : it->second;
        });
    }
    // The resolver is global and points into this object, so it is cleared before the table goes
    // away.
    ~TemplateTable() { SetTemplateResolver(nullptr); }

private:
    std::map<std::string, TemplateRef> table;
};

// Counts the object itself and everything below it, so a leaf gives 1.
size_t CountObjects(const GameObject& g) {
    size_t n = 1;
    for (auto& c : g.children())
        n += CountObjects(*c);
    return n;
}

} // namespace

TEST(SceneLimits, ATemplateCycleIsRefusedNamingTheCycle) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> templates;
        const char* start;
        const char* cycle;
    };
    // The first template names itself three times, so its tree would triple with each level if the
    // cycle were followed. The second closes the cycle only after two steps, which a check against
    // the direct parent alone would miss.
    const std::vector<Case> cases = {
        {"itself",
         {{"self",
           R"({"name":"S","children":[{"template":"self"},{"template":"self"},{"template":"self"}]})"}},
         "self",
         "template cycle: self -> self"},
        {"through another",
         {{"a", R"({"name":"A","children":[{"template":"b"}]})"},
          {"b", R"({"name":"B","children":[{"name":"Leaf"},{"template":"a"}]})"}},
         "a",
         "template cycle: a -> b -> a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        TemplateTable table(c.templates);
        LogCapture cap;
        Json doc =
            Json::parse(std::string(R"({"objects":[{"children":[{"template":")") + c.start + R"("}]}]})");
        Scene& scene = world.LoadSceneFromJson(doc, "Level");
        // One cycle can be met through several children, so the count is a lower bound.
        EXPECT_GE(cap.Count(LogType::Error, c.cycle), 1);
        ASSERT_EQ(scene.rootCount(), 1) << "the rest loads";
        // The root from the document survives with at most a few objects below it.
        EXPECT_LT(CountObjects(*scene.GetRootGameObjects()[0]), 10u);
    }
}

TEST(SceneLimits, OneLoadBuildsABoundedNumberOfObjects) {
    // No cycle, but each level multiplies the tree by eight: 8^6 leaves.
    std::map<std::string, std::string> templates;
    // Levels t0 to t5 each hold eight instances of the next level, and t6 is the leaf. That makes
    // 8^6 = 262144 leaves from a very short text.
    for (int level = 0; level < 6; ++level) {
        std::string child = R"({"template":"t)" + std::to_string(level + 1) + R"("})";
        std::string children;
        for (int i = 0; i < 8; ++i)
            children += (i ? "," : "") + child;
        templates["t" + std::to_string(level)] =
            R"({"name":"L)" + std::to_string(level) + R"(","children":[)" + children + "]}";
    }
    templates["t6"] = R"({"name":"Leaf"})";
    World world;
    TemplateTable table(templates);
    LogCapture cap;
    Scene& scene =
        world.LoadSceneFromJson(Json::parse(R"({"objects":[{"template":"t0"},{"name":"After"}]})"), "Big");
    EXPECT_EQ(cap.Count(LogType::Error, "objects in one load"), 1) << "reported once, not per object";
    size_t built = 0;
    for (auto& r : scene.GetRootGameObjects())
        built += CountObjects(*r);
    EXPECT_LE(built, SceneBuilder::MAX_OBJECTS);
    // The lower bound shows that the load keeps what it built up to the limit instead of dropping
    // the whole tree.
    EXPECT_GE(built, SceneBuilder::MAX_OBJECTS / 2);
}
