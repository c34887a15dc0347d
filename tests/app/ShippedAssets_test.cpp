// Every template under assets/ runs in the real executable under --strict: any scene,
// template, settings or catalogue error fails it. New files are found at test time, no list to keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = RRS_ASSETS_DIR;

struct Shipped {
    std::string kind; // "scene" or "template"
    std::string path; // relative to assets/
};

std::vector<Shipped> Discover() {
    std::vector<Shipped> out;
    auto walk = [&](const char* folder, const char* kind) {
        if (!fs::exists(ASSETS / folder)) return;
        for (auto& e : fs::recursive_directory_iterator(ASSETS / folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::string rel = fs::relative(e.path(), ASSETS).generic_string();
            if (rel == "scenes/build.json") continue; // the build list, not a scene
            out.push_back({kind, rel});
        }
    };
    // Scenes are not run yet: a mission scene opened on its own, without the level the menu sets,
    // rightly logs an error; they need a run that enters them the way the game does.
    walk("templates", "template");
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return out;
}

std::string Sanitized(const std::string& path) {
    std::string s;
    for (char c : path)
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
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
    const fs::path dir = fs::path(RRS_BINARY_DIR) / "shipped_assets" / Sanitized(item.path);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string scene = (ASSETS / item.path).string();
    if (item.kind == "template") {
        scene = (dir / "holder.json").string();
        std::ofstream(scene) << R"({"objects":[{"template":")" << item.path << R"("}]})";
    }
    auto r = RunApp("--headless --strict --size 320x180 --frames 10 --data-dir '" + (dir / "data").string() +
                    "' --scene '" + scene + "'");
    EXPECT_EQ(r.exitCode, 0) << item.path << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedAssets, ::testing::ValuesIn(Discover()),
                         [](const ::testing::TestParamInfo<Shipped>& info) {
                             return Sanitized(info.param.path);
                         });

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
