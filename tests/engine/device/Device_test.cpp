/*
 * Checks the Device class: the stored device id, the language taken from the environment, the
 * opening of web addresses, and the screen and quit state. The id tests share a fixture that gives
 * each test its own folder, and they create several Device objects on it to tell a stored id from
 * one held in memory. The address tests replace the launcher with a function, except for one that
 * starts a real script through PATH. Log captures count the warnings and errors that each case
 * should give.
 */
#include "engine/core/Log.h"
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

using engine::Device;

namespace {

namespace fs = std::filesystem;

// The folder carries the name of the running test, so tests do not see each other's id files.
class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(RRS_BINARY_DIR) / "test-device" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run may have left. The folder itself is not created here,
        // because one test needs it to be absent.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string FileText() const {
        // Binary mode keeps line endings as they are on disk. A file that cannot be opened reads
        // as empty text.
        std::ifstream in(folder / Device::DEVICE_ID_FILE, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::string& text) const {
        fs::create_directories(folder);
        std::ofstream(folder / Device::DEVICE_ID_FILE, std::ios::binary) << text;
    }

    fs::path folder;
    engine::LogCapture log;
};

// Accepts any version digit but only lower case, and the whole text must match, so a trailing line
// break would fail.
bool LooksLikeGuid(const std::string& s) {
    return std::regex_match(s, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
}

TEST_F(DeviceIdTest, StableAcrossInstancesOfOneInstall) {
    std::string first;
    {
        // The inner scope ends the first device, so the one created later can only know the id
        // from the file.
        Device device;
        device.SetDataFolder(folder); // does not exist yet
        first = device.UniqueIdentifier();
        EXPECT_EQ(device.UniqueIdentifier(), first);
    }
    EXPECT_TRUE(LooksLikeGuid(first)) << first;
    EXPECT_EQ(FileText(), first + "\n");
    // No temporary file may stay behind once the id is stored.
    EXPECT_FALSE(fs::exists(folder / "device-id.tmp"));

    Device again;
    again.SetDataFolder(folder);
    EXPECT_EQ(again.UniqueIdentifier(), first);

    Device elsewhere;
    // A different data folder counts as a different install and gets an id of its own.
    elsewhere.SetDataFolder(folder / "other-install");
    EXPECT_NE(elsewhere.UniqueIdentifier(), first);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(DeviceIdTest, AcceptsAStoredIdWithLineEnding) {
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    WriteFile(id + "\r\n");
    Device device;
    device.SetDataFolder(folder);
    EXPECT_EQ(device.UniqueIdentifier(), id);
    EXPECT_EQ(FileText(), id + "\r\n") << "a good file is never rewritten";
}

TEST_F(DeviceIdTest, DamagedFileIsReplacedWithANewId) {
    // The last entry has a zero byte in place of the first dash. Its length of 36 is given
    // explicitly, since the text would otherwise end at that byte, and it equals the length of a
    // good id, so a length check alone would accept it.
    const std::string damaged[] = {"",
                                   "not a guid",
                                   "0f8fad5b-d9cb-469f-a165-70867728950", // one digit short
                                   "0f8fad5b-d9cb-469f-a165-70867728950e-extra",
                                   std::string(10000, 'a'),
                                   std::string("0f8fad5b\0d9cb-469f-a165-70867728950e", 36)};
    for (const auto& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        WriteFile(text);
        // The capture belongs to the fixture and lives through all the cases, so it is emptied to
        // count one warning for each.
        log.Clear();
        Device device;
        device.SetDataFolder(folder);
        std::string id = device.UniqueIdentifier();
        EXPECT_TRUE(LooksLikeGuid(id)) << id;
        EXPECT_EQ(FileText(), id + "\n");
        EXPECT_EQ(log.Count(engine::LogType::Warning, "damaged"), 1);

        // A second device must read the same id, which shows that the replacement was stored and
        // not just returned.
        Device next;
        next.SetDataFolder(folder);
        EXPECT_EQ(next.UniqueIdentifier(), id);
    }
}

TEST_F(DeviceIdTest, UnreadableFileIsLeftAlone) {
    // Unlike a damaged file, an entry that cannot be read is not replaced. The device still hands
    // out one stable id from memory, and asking twice logs a single error.
    fs::create_directories(folder / Device::DEVICE_ID_FILE); // exists, but cannot be read as a file
    Device device;
    device.SetDataFolder(folder);
    std::string id = device.UniqueIdentifier();
    EXPECT_TRUE(LooksLikeGuid(id)) << id;
    EXPECT_EQ(device.UniqueIdentifier(), id);
    EXPECT_TRUE(fs::is_directory(folder / Device::DEVICE_ID_FILE));
    EXPECT_EQ(log.Count(engine::LogType::Error, "cannot read"), 1);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied, because the pointer from getenv may no longer be valid once the
    // variable changes. A null value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name;
    // Empty means that the variable was not set, which differs from being set to an empty text.
    std::optional<std::string> previous;
};

TEST(DeviceLanguage, ReadsTheEnvironment) {
    // LC_ALL is removed because it would win over the other two. LANG differs from LC_MESSAGES to
    // show which one is used.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "vi_VN.UTF-8"), lang("LANG", "en_GB.UTF-8");
    Device device;
    EXPECT_EQ(device.SystemLanguage(), "vi");
    EXPECT_EQ(device.SystemLocale().region, "VN");
}

TEST(DeviceLanguage, ParsesTheFirstSetVariable) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* region;
    };
    // The first variable that is not empty decides alone, even when it is C. An encoding after the
    // dot and a modifier after @ are dropped, and case is normalized, so ZH_tw.Big5 gives zh and
    // TW. A region may be two letters or three digits. Text that does not fit, such as 12_34 or
    // en_USA, ends as en without a region.
    const Case cases[] = {
        {"", "", "", "en", ""},
        {"", "", "C", "en", ""},
        {"", "", "POSIX", "en", ""},
        {"", "", "C.UTF-8", "en", ""},
        {"", "", "en_US.UTF-8", "en", "US"},
        {"", "", "vi_VN", "vi", "VN"},
        {"", "", "de", "de", ""},
        {"", "", "pt_BR.utf8@euro", "pt", "BR"},
        {"", "", "sr_RS@latin", "sr", "RS"},
        {"", "", "ZH_tw.Big5", "zh", "TW"},
        {"", "", "es_419.UTF-8", "es", "419"},
        {"", "", "fil_PH", "fil", "PH"},
        {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr", "FR"},
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "ja", "JP"},
        {"C", "fr_FR.UTF-8", "de_DE.UTF-8", "en", ""}, // LC_ALL=C wins over everything
        {"", "", "12_34", "en", ""},
        {"", "", "x", "en", ""},
        {"", "", "english_US", "en", ""},
        {"", "", "en_USA", "en", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
        auto locale = Device::ParseLocale(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(locale.language, c.language);
        EXPECT_EQ(locale.region, c.region);
    }
}

TEST(DeviceOpenUrl, RefusesAnythingButHttpAndHttps) {
    // The entries cover other schemes in either case, addresses without a scheme, missing slashes,
    // missing hosts, spaces and line breaks, and a leading dash that a program could take for an
    // option.
    const char* refused[] = {"file:///etc/passwd",
                             "FILE:///etc/passwd",
                             "javascript:alert(1)",
                             "www.example.com",
                             "example.com/page",
                             "//example.com",
                             "",
                             "ftp://example.com/x",
                             "https:example.com",
                             "https://",
                             "https:///path",
                             "https://user@/path",
                             "https://example.com/a b",
                             "https://example.com/\n--help",
                             "-https://example.com"};
    engine::LogCapture log;
    Device device;
    int launches = 0;
    // The launcher reports success, so a false result from OpenURL can only come from the address
    // check.
    device.SetLauncher([&](const std::vector<std::string>&) {
        ++launches;
        return true;
    });
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Device::IsOpenableUrl(url));
        EXPECT_FALSE(device.OpenURL(url));
    }
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "refused"), static_cast<int>(std::size(refused)));
}

TEST(DeviceOpenUrl, PassesTheAddressAsOneArgument) {
    // An upper case scheme is accepted and passed on as written. The last address is full of shell
    // characters, which must reach the launcher unchanged and unsplit.
    const std::string urls[] = {"https://play.example.com/store/apps/details?id=a.b&hl=vi",
                                "HTTP://example.com:8080/path#frag", "https://example.com/$(reboot);`id`|x"};
    for (const auto& url : urls) {
        Device device;
        std::vector<std::vector<std::string>> calls;
        device.SetLauncher([&](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
        EXPECT_TRUE(device.OpenURL(url));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST(DeviceOpenUrl, StartsXdgOpenWithoutAShell) {
    // A stand-in xdg-open first on PATH records what it was given.
    fs::path bin = fs::path(RRS_BINARY_DIR) / "test-device" / "fake-bin";
    fs::remove_all(bin);
    fs::create_directories(bin);
    fs::path out = bin / "args.txt";
    {
        // The inner scope closes the script before it is run, since starting a file that is still
        // open for writing can fail.
        std::ofstream script(bin / "xdg-open");
        // The script writes its argument count and first argument to a side file and then renames
        // it. The test waits for the final name, so it cannot read a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part' && mv '"
               << out.string() << ".part' '" << out.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The old PATH stays behind the new folder because the script itself needs mv.
    std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    ScopedEnv env("PATH", path.c_str());

    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)";
    Device device;
    ASSERT_TRUE(device.OpenURL(url));
    // OpenURL may return before the script is done, so this waits up to 500 times 10 ms, or 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    // A shell would have split the address at the semicolon and run touch, leaving this file in
    // the working directory.
    EXPECT_FALSE(fs::exists("pwned"));
    fs::remove_all(bin);
}

TEST(DeviceOpenUrl, ReportsALauncherThatFailed) {
    engine::LogCapture log;
    Device device;
    // The address is valid and only the launch fails, so the warning must differ from the one for
    // a refused address.
    device.SetLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(device.OpenURL("https://example.com"));
    EXPECT_EQ(log.Count(engine::LogType::Warning, "could not start"), 1);
}

TEST(DeviceScreen, DesktopDefaultsAndBackendUpdates) {
    engine::LogCapture log;
    Device device;
    EXPECT_EQ(device.ScreenWidth(), 1280);
    EXPECT_EQ(device.ScreenHeight(), 720);
    EXPECT_EQ(device.SafeArea(), (engine::PixelRect{0, 0, 1280, 720}));
    EXPECT_EQ(device.RefreshRate(), 60); // no video in tests
    EXPECT_EQ(device.Orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(device.PhysicalOrientation(), engine::DeviceOrientation::LandscapeLeft);

    device.SetScreenSize(2400, 1080);
    EXPECT_EQ(device.SafeArea(), (engine::PixelRect{0, 0, 2400, 1080})) << "follows the screen until set";
    // A width of zero refuses the whole call, so the valid height of 500 is not taken over either.
    device.SetScreenSize(0, 500);
    EXPECT_EQ(device.ScreenWidth(), 2400);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "screen size"), 1);

    device.SetSafeArea({100, 0, 2300, 1080});
    EXPECT_EQ(device.SafeArea(), (engine::PixelRect{100, 0, 2300, 1080}));
    device.SetScreenSize(1600, 900); // a set area never reaches past the screen
    // The area starts at x = 100, so only 1600 - 100 = 1500 pixels of its width remain, and its
    // height is cut from 1080 to 900.
    EXPECT_EQ(device.SafeArea(), (engine::PixelRect{100, 0, 1500, 900}));
    device.ResetSafeArea();
    EXPECT_EQ(device.SafeArea(), (engine::PixelRect{0, 0, 1600, 900}));
}

TEST(DeviceState, KeepAwakeAndQuitAreRecorded) {
    Device device;
    EXPECT_FALSE(device.KeepAwake());
    device.SetScreenSleep(engine::ScreenSleep::Never);
    EXPECT_TRUE(device.KeepAwake());
    device.SetScreenSleep(engine::ScreenSleep::SystemSetting);
    EXPECT_FALSE(device.KeepAwake());

    EXPECT_FALSE(device.QuitRequested());
    device.Quit(3);
    // The first request decides the exit code, so a later plain quit cannot hide an earlier
    // failure.
    device.Quit(0);
    EXPECT_TRUE(device.QuitRequested());
    EXPECT_EQ(device.ExitCode(), 3);
}

} // namespace
