/*
 * Checks how paths are joined and how the data folder is picked: a folder given to SetDataFolder
 * wins, and after an empty one XDG_DATA_HOME and then HOME decide. The choice and the environment
 * belong to the whole process, so tests reset the first with an empty string and change the second
 * through EnvVar, which restores it at the end of its scope.
 */
#include "engine/io/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
namespace io = engine::io;

namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name(name) {
        // Copied into a string at once, because the setenv below may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name;
    std::optional<std::string> previous;
};

// Clears leftovers but does not create the folder, so tests can check that the code under test
// does. The process id keeps parallel runs apart.
fs::path Scratch(const std::string& tag) {
    fs::path p = fs::temp_directory_path() / ("rrs-datafolder-" + std::to_string(::getpid()) + "-" + tag);
    fs::remove_all(p);
    return p;
}

} // namespace

TEST(PathJoin, JoinsWithOneSeparator) {
    // Slashes at the seam shrink to one: "/data//" and "/prefs.db" give "/data/prefs.db". An empty
    // side adds no separator, so "/abs" and "/data" come back unchanged.
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/data", "prefs.db", "/data/prefs.db"},
        {"/data/", "prefs.db", "/data/prefs.db"},
        {"/data//", "/prefs.db", "/data/prefs.db"},
        {"rel", "a/b.dat", "rel/a/b.dat"},
        {"/", "x", "/x"},
        {"", "x.dat", "x.dat"},
        {"", "/abs", "/abs"},
        {"/data", "", "/data"},
        {"/data", "466e5b9cd57fa4ddd58d05c.dat", "/data/466e5b9cd57fa4ddd58d05c.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(io::PathJoin(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(DataFolder, ChosenFolderIsCreatedOnDemand) {
    const fs::path root = Scratch("set");
    const fs::path chosen = root / "deep" / "er";
    io::SetDataFolder(chosen.string());
    // Setting the folder creates nothing; the DataFolder call below does.
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(io::DataFolder(), chosen.string());
    EXPECT_TRUE(fs::is_directory(chosen));
    io::SetDataFolder("");
    fs::remove_all(root);
}

TEST(DataFolder, DefaultFollowsXdgThenHome) {
    const fs::path root = Scratch("default");
    io::SetDataFolder("");
    {
        EnvVar xdg("XDG_DATA_HOME", (root / "xdg").string());
        EXPECT_EQ(io::DataFolder(), (root / "xdg" / "redriversky").string());
        EXPECT_TRUE(fs::is_directory(root / "xdg" / "redriversky"));
    }
    {
        EnvVar xdg("XDG_DATA_HOME", std::nullopt);
        EnvVar home("HOME", (root / "home").string());
        EXPECT_EQ(io::DataFolder(), (root / "home" / ".local" / "share" / "redriversky").string());
        EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "redriversky"));
    }
    {
        // An empty XDG_DATA_HOME counts as unset.
        EnvVar xdg("XDG_DATA_HOME", "");
        // A folder not used in the block before, so a remembered path would fail the check.
        EnvVar home("HOME", (root / "home2").string());
        EXPECT_EQ(io::DataFolder(), (root / "home2" / ".local" / "share" / "redriversky").string());
    }
    fs::remove_all(root);
}
