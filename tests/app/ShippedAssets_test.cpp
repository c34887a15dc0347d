// Every scene and template under assets/ runs in the real executable under --strict: any scene,
// template, settings or catalogue error fails it. New files are found at test time, no list to keep.
// A play scene is entered as the game enters it: a mode and level set, then "Loading", which opens
// the scene of that mode; every level the menu offers is run. Other scenes and templates run alone.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = RRS_ASSETS_DIR;

// The levels the menu offers per mode (the transport's are its four difficulties).
constexpr std::array<int, 4> LEVELS_PER_MODE = {12, 12, 12, 4};
// The play scene of mode M is build entry M + 3, as "Loading" opens it.
constexpr int FIRST_PLAY_SCENE = 3;

struct Shipped {
    std::string kind; // "scene", "play" or "template"
    std::string path; // relative to assets/
    int mode = -1, level = 0;
    std::string sceneName; // the build-list name a play run must reach
};

// Read as the file and its entry in a failure, not as bytes.
void PrintTo(const Shipped& item, std::ostream* os) {
    *os << item.path;
    if (item.kind == "play") *os << " (mode " << item.mode << ", level " << item.level << ")";
}

struct BuildEntry {
    std::string name, path;
};

std::vector<BuildEntry> BuildList() {
    std::vector<BuildEntry> out;
    std::ifstream in(ASSETS / "scenes" / "build.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_array()) return out;
    for (auto& e : doc)
        out.push_back({e.value("name", ""), e.value("path", "")});
    return out;
}

std::vector<Shipped> Discover() {
    std::vector<Shipped> out;
    const auto build = BuildList();
    std::map<std::string, std::vector<int>> modesOfScene; // scene path -> modes that open it
    for (int m = 0; m < static_cast<int>(LEVELS_PER_MODE.size()); ++m)
        if (FIRST_PLAY_SCENE + m < static_cast<int>(build.size()))
            modesOfScene[build[FIRST_PLAY_SCENE + m].path].push_back(m);
    auto walk = [&](const char* folder, const char* kind) {
        if (!fs::exists(ASSETS / folder)) return;
        for (auto& e : fs::recursive_directory_iterator(ASSETS / folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::string rel = fs::relative(e.path(), ASSETS).generic_string();
            if (rel == "scenes/build.json") continue; // the build list, not a scene
            auto modes = modesOfScene.find(rel);
            if (modes == modesOfScene.end()) {
                out.push_back({kind, rel, -1, 0, ""});
                continue;
            }
            for (int m : modes->second)
                for (int l = 1; l <= LEVELS_PER_MODE[static_cast<size_t>(m)]; ++l)
                    out.push_back({"play", rel, m, l, build[static_cast<size_t>(FIRST_PLAY_SCENE + m)].name});
        }
    };
    walk("scenes", "scene");
    walk("templates", "template");
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
        return std::tie(a.path, a.mode, a.level) < std::tie(b.path, b.mode, b.level);
    });
    return out;
}

std::string Sanitized(const std::string& path) {
    std::string s;
    for (char c : path)
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

std::string TestName(const Shipped& item) {
    std::string name = Sanitized(item.path);
    if (item.kind == "play")
        name += "_mode" + std::to_string(item.mode) + "_level" + std::to_string(item.level);
    return name;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunApp(const std::string& args) {
    RunResult r;
    FILE* p = popen(("timeout 300 " + std::string(RRS_APP_PATH) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ShippedAssets : public ::testing::TestWithParam<Shipped> {};

} // namespace

TEST_P(ShippedAssets, RunsUnderStrictWithoutAnError) {
    const Shipped& item = GetParam();
    const fs::path dir = fs::path(RRS_BINARY_DIR) / "shipped_assets" / TestName(item);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string args = "--headless --strict --size 320x180 --data-dir '" + (dir / "data").string() + "' ";
    if (item.kind == "play") {
        // Through "Loading" into the mode's scene, then a few seconds of the mission.
        const fs::path script = dir / "script.json";
        std::ofstream(script) << R"([{"expect": {"scene": ")" << item.sceneName
                              << R"(", "within": 15}}, {"wait": 3}, {"quit": true}])";
        args += "--seconds 60 --mode " + std::to_string(item.mode) + " --level " +
                std::to_string(item.level) + " --scene '" + (ASSETS / "scenes" / "Loading.json").string() +
                "' --script '" + script.string() + "'";
    } else {
        std::string scene = (ASSETS / item.path).string();
        if (item.kind == "template") {
            scene = (dir / "holder.json").string();
            std::ofstream(scene) << R"({"objects":[{"template":")" << item.path << R"("}]})";
        }
        args += "--frames 10 --scene '" + scene + "'";
    }
    auto r = RunApp(args);
    EXPECT_EQ(r.exitCode, 0) << item.path << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedAssets, ::testing::ValuesIn(Discover()),
                         [](const ::testing::TestParamInfo<Shipped>& info) { return TestName(info.param); });

TEST(ShippedAssetsStrict, EveryModeHasAPlayScene) {
    // A build list that lost an entry would quietly drop a mode from the runs above.
    const auto build = BuildList();
    ASSERT_GE(build.size(), FIRST_PLAY_SCENE + LEVELS_PER_MODE.size());
    for (size_t m = 0; m < LEVELS_PER_MODE.size(); ++m)
        EXPECT_TRUE(fs::is_regular_file(ASSETS / build[FIRST_PLAY_SCENE + m].path)) << "mode " << m;
}

TEST(ShippedAssetsStrict, StrictTurnsAnErrorIntoAFailedExit) {
    const fs::path dir = fs::path(RRS_BINARY_DIR) / "shipped_assets" / "strict_check";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bad = (dir / "bad.json").string();
    std::ofstream(bad) << R"({"objects":[{"name":"X","components":[{"type":"NoSuchComponent"}]}]})";
    const std::string common =
        " --headless --frames 2 --data-dir '" + (dir / "data").string() + "' --scene '" + bad + "'";
    auto lax = RunApp(common);
    EXPECT_EQ(lax.exitCode, 0) << lax.output;
    auto strict = RunApp("--strict" + common);
    EXPECT_NE(strict.exitCode, 0) << strict.output;
    EXPECT_NE(strict.output.find("NoSuchComponent"), std::string::npos) << strict.output;
}
