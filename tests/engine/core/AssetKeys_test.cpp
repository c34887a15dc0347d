// Asset keys and template names from data cannot reach files outside the asset folder; an absolute
// path is one the program gave (tests, tools) and is taken as it stands.
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

TEST(AssetKeys, ADotDotPartLeavesTheFolder) {
    struct Case {
        const char* key;
        bool leaves;
    };
    for (const Case& c : {Case{"templates/x", false}, Case{"a..b/c", false}, Case{"..", true},
                          Case{"../x", true}, Case{"templates/../../x", true}, Case{"a\\..\\x", true},
                          Case{"/abs/../x", false}, Case{"x/..", true}})
        EXPECT_EQ(LeavesAssetFolder(c.key), c.leaves) << c.key;
}

TEST(AssetKeys, ATemplateOutsideTheFolderIsRefusedWithAnError) {
    // A readable template beside the assets: only the key keeps it out.
    const fs::path file = fs::path(RRS_BINARY_DIR) / "asset_keys" / "outside.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << R"({"name": "Outside"})";
    std::string key = fs::relative(file, RRS_ASSETS_DIR).generic_string();
    ASSERT_EQ(key.rfind("../", 0), 0u) << key;
    key = key.substr(0, key.size() - 5); // as scenes name templates, without ".json"

    World world;
    LogCapture cap;
    world.LoadSceneFromJson(Json{{"objects", Json::array({Json{{"template", key}}})}}, "Keys");
    EXPECT_EQ(world.Find("Outside"), nullptr);
    EXPECT_EQ(cap.Count(LogType::Error, "leaves the asset folder"), 1);
    EXPECT_EQ(ResolveTemplate(key), nullptr);
    EXPECT_EQ(cap.Count(LogType::Error, "leaves the asset folder"), 1) << "once per key";
    EXPECT_EQ(AssetPath(key + ".json"), "");
}
