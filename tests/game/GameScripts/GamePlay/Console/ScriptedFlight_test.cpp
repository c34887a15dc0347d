// A scripted headless flight of the shipped executable in the aircraft mission: the player speeds
// up with the speed stick, turns with the turning stick, fires a volley of rockets and a burst of
// the gun. The stock spent is read back from the run's preference store and the last frame is kept.
#include "../../../ExecutableRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string APP = std::string(RRS_BINARY_DIR) + "/app/redriversky";

int Stored(const std::map<std::string, engine::json::Value>& dump, const std::string& key) {
    auto it = dump.find(key);
    return it == dump.end() ? -1 : it->second["value"].get<int>();
}

TEST(ScriptedFlight, TurnsSpeedsUpAndFiresAVolleyAndTheGun) {
    const fs::path dir = fs::path(RRS_BINARY_DIR) / "aircraft_flight_run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(std::string(RRS_TEST_DIR) + "/data/ScriptedFlight.json");
    std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shot = (dir / "flight.png").string();
    steps.replace(steps.find("flight.png"), 10, shot);
    std::ofstream(dir / "script.json") << steps;
    int status = -1;
    const std::string out = RunCommand("timeout 300 '" + APP + "' --headless --strict --data-dir '" +
                                           (dir / "data").string() + "' --mode 2 --level 1 --script '" +
                                           (dir / "script.json").string() + "' --seconds 5 2>&1",
                                       status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(shot)) << out;
    const auto dump = ParseDump(
        RunCommand("'" + APP + "' --data-dir '" + (dir / "data").string() + "' --dump-prefs", status));
    // The first run's starter stock, less one volley of two rockets and a burst of about a second.
    EXPECT_EQ(Stored(dump, "RocketAAM"), 98) << out;
    const int rounds = 5000 - Stored(dump, "Bullet23mm");
    EXPECT_GE(rounds, 6) << out;
    EXPECT_LE(rounds, 10) << out;
    EXPECT_EQ(Stored(dump, "Mig21Count"), 7) << "the MiG-21 came through";
}

} // namespace
