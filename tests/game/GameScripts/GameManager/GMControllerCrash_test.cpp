// A game process is killed at random moments while its balance changes and its balance key is renewed
// (every launch, and again by duplicate game managers). After every kill the store must open with a
// balance that was really stored, under the key that "KeyTesmarPoint" names, with no other balance key
// left; the next launch must start from exactly that balance; the backup file is never torn.
//
// The writer is this test binary started again (fork + exec, never a bare fork: the file worker thread
// of the parent would be missing in the child) with RRS_BALANCE_CRASH_DIR set.
#include "GameScripts/GameManager/GMController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../../GameTestFolder.h"
#include "CoreSystem/DataSystem/LocalStorage.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/Runtime.h"

extern char** environ;

namespace {

constexpr const char* DIR_VARIABLE = "RRS_BALANCE_CRASH_DIR";
constexpr const char* FD_VARIABLE = "RRS_BALANCE_CRASH_FD";

// One report from the writer: 'S' the balance the launch started with, 'V' a balance about to be
// stored, 'R' the first frame is committed.
struct Report {
    char tag;
    std::int32_t value;
};

void Send(int fd, char tag, std::int32_t value) {
    const Report r{tag, value};
    (void)!::write(fd, &r, sizeof r); // below PIPE_BUF: never split
}

[[noreturn]] void RunWriter(const std::string& folder, int fd) {
    engine::Log::SetEnabled(false);
    engine::io::SetDataFolder(folder);
    engine::Device::Main().SetDataFolder(folder);
    if (!engine::PlayerPrefs::Open(folder)) ::_exit(3);
    engine::World world;
    engine::runtime::InstallServices(world);
    // The starter grants add points outside ChangeTesmarPoint: with their markers in place every
    // balance comes from a reported change.
    for (const char* marker : {"LongBienRewardAmmunition", "RewardModeOstraMode", "RewardModeVNAircraft"})
        engine::PlayerPrefs::SetInt(marker, 0);
    world.CreateGameObject("GameManager").AddComponent<GMController>();
    Send(fd, 'S', GMController::instance->GetPPInt(PPKey::PlayerData::Tesmar_Point));
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    for (std::uint64_t frame = 0;; ++frame) {
        const int balance = GMController::instance->GetPPInt(PPKey::PlayerData::Tesmar_Point);
        const int amount = frame % 9 == 8 ? -(balance / 2) - 1 : static_cast<int>(rng() % 1500) - 500;
        const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
        const bool fits = sum >= 0 && sum <= INT_MAX;
        if (fits) Send(fd, 'V', static_cast<std::int32_t>(sum));
        if (GMController::instance->ChangeTesmarPoint(amount) != (fits ? sum : -1)) ::_exit(4);
        if (frame % 4 == 1) world.CreateGameObject("GameManager (again)").AddComponent<GMController>();
        world.Step(1 / 60.f);
        if (frame == 0) Send(fd, 'R', 0);
    }
}

class WriterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* dir = std::getenv(DIR_VARIABLE);
        const char* fd = std::getenv(FD_VARIABLE);
        if (dir && fd) RunWriter(dir, std::atoi(fd));
    }
};

[[maybe_unused]] ::testing::Environment* const writerEnvironment =
    ::testing::AddGlobalTestEnvironment(new WriterEnvironment);

pid_t StartWriter(const std::string& folder, int writeFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("RRS_BALANCE_CRASH_", 0) != 0 &&
            std::string_view(*e).rfind("GTEST_", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(DIR_VARIABLE) + "=" + folder);
    env.push_back(std::string(FD_VARIABLE) + "=" + std::to_string(writeFd));
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=GMControllerCrash.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
    }
    return child;
}

// Reads whole reports until EOF (the writer is dead) or, with untilReady, until 'R'.
bool ReadReports(int fd, std::vector<Report>& out, bool untilReady) {
    Report r{};
    size_t have = 0;
    auto* bytes = reinterpret_cast<char*>(&r);
    for (;;) {
        const ssize_t n = ::read(fd, bytes + have, sizeof r - have);
        if (n <= 0) return false;
        have += static_cast<size_t>(n);
        if (have < sizeof r) continue;
        have = 0;
        out.push_back(r);
        if (untilReady && r.tag == 'R') return true;
    }
}

std::vector<std::string> BalanceKeys(const engine::PrefsStore& store) {
    std::vector<std::string> keys;
    const std::string dump = store.DumpJsonLines();
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        const auto line = engine::json::Parse(std::string_view(dump).substr(start, end - start));
        if (line && GMController::IsGuidText(line.value["key"].get<std::string>()))
            keys.push_back(line.value["key"].get<std::string>());
        start = end + 1;
    }
    return keys;
}

} // namespace

TEST(GMControllerCrash, KilledGameKeepsARealBalanceUnderTheNamedKey) {
    GameTestFolder dir;
    engine::PlayerPrefs::Close(); // the writers own the store while they run
    std::mt19937 rng(7411);
    std::set<std::int32_t> everStored;
    std::int32_t lastBalance = 0;
    int changes = 0;
    constexpr int RUNS = 60;
    for (int run = 0; run < RUNS; ++run) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = StartWriter(dir.Folder(), fds[1]);
        ASSERT_GT(child, 0);
        ::close(fds[1]);
        std::vector<Report> reports;
        const bool ready = ReadReports(fds[0], reports, true);
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ReadReports(fds[0], reports, false);
        ::close(fds[0]);
        ASSERT_TRUE(ready) << "run " << run << ": the writer did not start, status " << status;

        // The launch found the balance the previous kill left behind.
        ASSERT_FALSE(reports.empty());
        ASSERT_EQ(reports.front().tag, 'S');
        EXPECT_EQ(reports.front().value, lastBalance) << "run " << run;
        std::set<std::int32_t> thisRun;
        for (const auto& r : reports)
            if (r.tag == 'S' || r.tag == 'V') thisRun.insert(r.value);
        changes += static_cast<int>(reports.size());
        everStored.insert(thisRun.begin(), thisRun.end());

        engine::LogCapture cap;
        engine::PrefsStore store;
        ASSERT_TRUE(store.Open(dir.Folder())) << "run " << run;
        EXPECT_EQ(cap.Errors(), 0) << "run " << run;
        ASSERT_TRUE(store.HasKey("KeyTesmarPoint")) << "run " << run;
        const std::string name = store.GetString("KeyTesmarPoint");
        ASSERT_TRUE(GMController::IsGuidText(name)) << "run " << run << ": \"" << name << "\"";
        ASSERT_TRUE(store.HasKey(name)) << "run " << run;
        const std::int32_t balance = store.GetInt(name, -1);
        EXPECT_TRUE(thisRun.contains(balance)) << "run " << run << ": " << balance << " was never stored";
        EXPECT_EQ(BalanceKeys(store), std::vector<std::string>{name}) << "run " << run;
        EXPECT_FALSE(store.HasKey("TesmarPoint")) << "run " << run;
        lastBalance = balance;

        // The backup lags behind the store but is always a whole file of a real balance.
        if (dir.Exists(GMController::BACKUP_FILE)) {
            const std::string file = dir.Read(GMController::BACKUP_FILE);
            const auto text = TesmarGames::CoreSystem::LocalStorage::DecryptStringFromBytes(
                engine::crypto::Bytes(file.begin(), file.end()),
                *TesmarGames::CoreSystem::LocalStorage::EncryptionKey());
            ASSERT_TRUE(text.has_value()) << "run " << run << ": torn backup of " << file.size() << " bytes";
            TesmarGames::CoreSystem::LocalDataVerify<CurrencyDataModel> envelope;
            ASSERT_TRUE(engine::json::FromJson(*text, envelope)) << *text;
            EXPECT_TRUE(everStored.contains(envelope.data.Quantity)) << "run " << run << ": " << *text;
        }
        if (::testing::Test::HasFailure()) FAIL() << "stopped at run " << run;
    }
    EXPECT_GT(changes, RUNS * 2); // the kills really fell among balance changes
    RecordProperty("reports", changes);
}
