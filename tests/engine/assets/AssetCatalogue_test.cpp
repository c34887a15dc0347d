/*
 * Checks how a catalogue is parsed from JSON, searched and made current. The first two tests parse
 * inline documents against made-up base folders, so the files they name need not exist. The later
 * ones read real files, and LoadCurrent replaces a catalogue that the whole process shares through
 * Current(). A LogCapture is created just before the calls it has to watch, because the tests
 * count the errors logged from then on.
 */
#include "AssetTestWorld.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testing_assets::Fixture;

namespace {

struct BadEntry {
    const char* doc;
    const char* logged;
};

TEST(AssetCatalogue, EachBadEntryIsLoggedAndSkippedAndTheRestIsKept) {
    const BadEntry cases[] = {
        {R"({"textures": {"a": "x.png"}})", "unknown section 'textures'"},
        {R"({"sprites": ["x.svg"]})", "expected an object"},
        {R"({"sprites": {"a": 5}})", "expected a path"},
        {R"({"sprites": {"a": {"labels": ["x"]}}})", "expected a path"},
        {R"({"sprites": {"a": ""}})", "empty key or path"},
        {R"({"sprites": {"a": {"path": "a.svg", "labels": "x"}}})", "must be a list"},
        {R"({"sprites": {"a": {"path": "a.svg", "labels": [3]}}})", "non-empty string"},
        {R"({"scenes": {"a": {"path": "a.json", "name": 1}}})", "\"name\""},
        {R"({"data": {"dup": "one.json"}, "sprites": {"dup": "two.svg"}})", "key already used"},
    };
    for (const auto& c : cases) {
        Json doc = Json::parse(c.doc);
        // A valid entry joins each bad document, so finding "good" afterwards proves that the bad
        // entry did not end the parse. No case has a templates section of its own, so this line
        // creates it.
        doc["templates"]["good"] = "t/good.json";
        LogCapture log;
        AssetCatalogue cat = AssetCatalogue::FromJson(doc, "/base", "cat.json");
        EXPECT_EQ(log.Count(LogType::Error, c.logged), 1) << c.doc;
        // Together with the count above, this rules out a second message about the same bad entry.
        EXPECT_EQ(log.Errors(), 1) << c.doc;
        ASSERT_NE(cat.Find("good"), nullptr) << c.doc;
        EXPECT_EQ(cat.Find("good")->path, "/base/t/good.json");
    }
}

TEST(AssetCatalogue, KeysLabelsPathsAndSceneNames) {
    AssetCatalogue cat = AssetCatalogue::FromJson(Json::parse(R"({
        "templates": {"b": {"path": "t/../t/b.json", "labels": ["set"]}, "a": {"path": "/abs/a.json", "labels": ["set"]}},
        "scenes": {"menu": "scenes/Menu.json", "game": {"path": "scenes/g.json", "name": "Game", "music": "calm"}},
        "data": {"set": "d/set.json"}})"),
                                                  "/base", "cat.json");
    EXPECT_EQ(cat.Find("b")->path, "/base/t/b.json") << "normalised";
    EXPECT_EQ(cat.Find("a")->path, "/abs/a.json") << "absolute stays";
    // The short form gives only a path, so the name comes from the file name: "scenes/Menu.json"
    // becomes "Menu". The entry "game" states its own name, which wins over the "g" of its file.
    EXPECT_EQ(cat.Find("menu")->name, "Menu");
    EXPECT_EQ(cat.Find("game")->name, "Game");
    // "path" and "name" are taken out of the entry; only what is left ends up in meta.
    EXPECT_EQ(cat.Find("game")->meta, Json::parse(R"({"music": "calm"})")) << "the loader's own settings";
    EXPECT_EQ(cat.Find("b")->kind, "templates");
    EXPECT_EQ(cat.Find("nope"), nullptr);
    EXPECT_TRUE(cat.Find("menu")->meta.empty());

    auto byLabel = [&](const char* k) {
        std::vector<std::string> keys;
        for (auto* e : cat.FindKeyOrLabel(k))
            keys.push_back(e->key);
        return keys;
    };
    EXPECT_EQ(byLabel("set"), (std::vector<std::string>{"set"})) << "a key wins over a label";
    EXPECT_EQ(byLabel("b"), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(byLabel("none").empty());

    // "z" is written before "y", so a result in written order would fail the check below.
    AssetCatalogue labels = AssetCatalogue::FromJson(
        Json::parse(
            R"({"templates": {"z": {"path": "z.json", "labels": ["l"]}, "y": {"path": "y.json", "labels": ["l"]}}})"),
        "/b", "c");
    std::vector<std::string> keys;
    for (auto* e : labels.FindKeyOrLabel("l"))
        keys.push_back(e->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "z"})) << "key order";
    EXPECT_EQ(labels.FindByPath("templates", "/b/z.json"), labels.Find("z"));
    // The path exists, but under "templates": a lookup by path must match the section too.
    EXPECT_EQ(labels.FindByPath("scenes", "/b/z.json"), nullptr);
}

TEST(AssetCatalogue, AnUnreadableFileKeepsTheCurrentCatalogue) {
    // A good catalogue has to be current first, otherwise the failed loads below would have
    // nothing to keep.
    ASSERT_TRUE(AssetCatalogue::LoadCurrent(Fixture("catalogue.json")));
    ASSERT_NE(AssetCatalogue::Current().Find("prefab_box"), nullptr);
    LogCapture log;
    EXPECT_FALSE(AssetCatalogue::LoadCurrent(Fixture("no_such_catalogue.json")));
    EXPECT_FALSE(AssetCatalogue::LoadCurrent(Fixture("templates/broken.json")));
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_NE(AssetCatalogue::Current().Find("prefab_box"), nullptr);
    // BaseFolder() has no trailing separator, so the last character of Fixture("") is cut off
    // before comparing.
    EXPECT_EQ(AssetCatalogue::Current().BaseFolder(), Fixture("").substr(0, Fixture("").size() - 1));
}

TEST(AssetCatalogue, TheShippedCatalogueReadsCleanly) {
    LogCapture log;
    AssetCatalogue cat;
    ASSERT_TRUE(AssetCatalogue::LoadFile(AssetPath("catalogue.json"), cat));
    EXPECT_EQ(log.Errors(), 0);
    // Parsing does not notice a missing file, as the first test shows with its "good" entry, so
    // each path is opened here.
    for (const auto& e : cat.Entries()) {
        std::ifstream in(e.path);
        EXPECT_TRUE(in.good()) << e.key << ": " << e.path;
    }
}

} // namespace
