/*
 * Follows a saved record from its JSON envelope through AES-CBC to the file and back, then covers
 * damaged files, overlapping saves and failed writes. Hand-made files go through SealedFile, which
 * shares the store's cipher step, so a test can choose the plain text and still load it with
 * LoadData. SaveData writes behind its caller, so tests call FlushPendingWrites before they look
 * at the folder. The Async variants report through a Task instead and need a World with the
 * runtime services installed, stepped until the task completes. GameTestFolder has to exist before
 * files are saved or read.
 */
#include "CoreSystem/DataSystem/LocalStorage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../../GameTestFolder.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/crypto/Hex.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/Settings.h"

using engine::LogCapture;
using engine::LogType;
using TesmarGames::CoreSystem::LocalStorage;
using Bytes = engine::crypto::Bytes;

namespace {

// 43 characters long, a length the cipher size check further down relies on.
const std::string GOLDEN_1250 = R"({"data":{"Quantity":1250},"deviceId":"abc"})";

// The key as the shipped settings file has it, read on its own: files written by earlier builds must
// keep opening, so the key may never silently change.
engine::crypto::AesKey ShippedKey() {
    // Read from the asset file instead of through LocalStorage, so that comparing it with
    // EncryptionKey() compares two separate paths.
    const engine::Settings shipped = engine::Settings::Load(engine::AssetPath("settings.json"));
    auto key = engine::crypto::HexToKey(shipped.GetString("save.key_hex"));
    // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in a
    // function that returns a key.
    EXPECT_TRUE(key.has_value());
    return key.value_or(engine::crypto::AesKey{});
}

// XOR with a non-zero constant changes the first byte whatever it holds, so this key differs from
// the shipped one even after that is replaced.
engine::crypto::AesKey OtherKey() {
    engine::crypto::AesKey k = ShippedKey();
    k[0] ^= 0x5a;
    return k;
}

// Built from iterators, not from a C string, so zero bytes in cipher text survive the conversion
// in both directions.
std::string AsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
Bytes AsBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// What a file holding `text` looks like, made by the cipher step the store uses.
std::string SealedFile(const std::string& text, const engine::crypto::AesKey& key) {
    return AsText(LocalStorage::EncryptStringToBytes(text, key));
}

std::string DeviceId() {
    return engine::Device::Main().UniqueIdentifier();
}

// Frames until `done`, giving the file worker real time between them (bounded, never asserted).
template <class Pred> void StepUntil(engine::World& world, Pred done) {
    // Ends without a report when the bound is reached; the status assertions after each call then
    // show the unfinished task.
    for (int i = 0; i < 5000 && !done(); ++i) {
        world.Step(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

TEST(LocalStorage, EnvelopeTextIsCompactAndInDeclarationOrder) {
    EXPECT_EQ(LocalStorage::EnvelopeText(CurrencyDataModel{1250}, "abc"), GOLDEN_1250);
    EXPECT_EQ(LocalStorage::EnvelopeText(CurrencyDataModel{0}, "abc"),
              R"({"data":{"Quantity":0},"deviceId":"abc"})");
    // The input holds a real quote, backslash and line feed. The expected text is a raw string, so
    // its \n is the two characters backslash and n, as JSON requires.
    EXPECT_EQ(LocalStorage::EnvelopeText(CurrencyDataModel{-7}, "a\"b\\c\nd"),
              R"({"data":{"Quantity":-7},"deviceId":"a\"b\\c\nd"})");
    // Non-ASCII text is written as it is, not as \u escapes.
    EXPECT_EQ(LocalStorage::EnvelopeText(CurrencyDataModel{1}, "Hà Nội"),
              "{\"data\":{\"Quantity\":1},\"deviceId\":\"Hà Nội\"}");
}

TEST(LocalStorage, KeyIsTheShippedSetting) {
    // Fatal on purpose: the next line dereferences the optional.
    ASSERT_TRUE(LocalStorage::EncryptionKey().has_value());
    EXPECT_EQ(*LocalStorage::EncryptionKey(), ShippedKey());
}

// Padding adds 1 to 16 bytes, so a text that already fills its blocks gains a whole one. With the
// 16-byte vector in front, 15 characters give 16 + 16 = 32 bytes and 16 characters give 16 + 32 =
// 48. The lengths sit on both sides of the block edges, and an empty text still takes one block.
TEST(LocalStorage, CipherLengthIsIvPlusPaddedBlocks) {
    const auto key = ShippedKey();
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 44u, 100u}) {
        const std::string text(n, 'q');
        const Bytes sealed = LocalStorage::EncryptStringToBytes(text, key);
        EXPECT_EQ(sealed.size(), 16 + 16 * (n / 16 + 1)) << n;
        EXPECT_EQ(LocalStorage::DecryptStringFromBytes(sealed, key), text) << n;
    }
}

TEST(LocalStorage, BackupFileIsIvThenCbcOfTheEnvelope) {
    GameTestFolder dir;
    LocalStorage::SaveData("466e5b9cd57fa4ddd58d05c.dat", CurrencyDataModel{1250});
    engine::io::FlushPendingWrites();
    const std::string file = dir.Read("466e5b9cd57fa4ddd58d05c.dat");
    // The device id is pasted in unescaped, so the comparison holds for an id without characters
    // that JSON would escape.
    const std::string text = R"({"data":{"Quantity":1250},"deviceId":")" + DeviceId() + "\"}";
    // Also guards the copy below: a file of this size has at least the 16 vector bytes to take.
    ASSERT_EQ(file.size(), 16 + 16 * (text.size() / 16 + 1));
    // CBC is deterministic for a given vector: re-encipher with the file's own first 16 bytes.
    engine::crypto::AesIv iv{};
    std::copy_n(file.begin(), 16, iv.begin());
    Bytes expected(iv.begin(), iv.end());
    const Bytes body = engine::crypto::Encrypt(ShippedKey(), iv, text);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(AsBytes(file), expected);
    // And the golden text of a device called "abc" through the same cipher step.
    const Bytes golden = LocalStorage::EncryptStringToBytes(GOLDEN_1250, ShippedKey());
    // 43 / 16 is 2, so the text takes 3 blocks: 16 + 48 = 64.
    EXPECT_EQ(golden.size(), 64u);
    std::copy_n(golden.begin(), 16, iv.begin());
    // Goes to the crypto layer directly, which checks the layout (vector first, body after)
    // without help from the store's own DecryptStringFromBytes.
    const auto plain = engine::crypto::Decrypt(ShippedKey(), iv, std::span(golden).subspan(16));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(AsText(*plain), GOLDEN_1250);
}

TEST(LocalStorage, FileMadeByAnotherAesImplementationLoads) {
    // data/balance-1250.dat: a fixed IV followed by `openssl enc -aes-128-cbc` of GOLDEN_1250 with the
    // shipped key.
    GameTestFolder dir;
    std::filesystem::copy_file(std::string(RRS_TEST_DIR) + "/data/balance-1250.dat", dir.File("old.dat"));
    EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("old.dat").Quantity, 1250);
    const auto text = LocalStorage::DecryptStringFromBytes(AsBytes(dir.Read("old.dat")), ShippedKey());
    EXPECT_EQ(text, GOLDEN_1250);
}

// Equal records give equal plain texts, so the files match in size. A new vector for each save
// makes the bodies differ too, and equal balances cannot be spotted by comparing files.
TEST(LocalStorage, SavingTwiceUsesFreshVectors) {
    GameTestFolder dir;
    LocalStorage::SaveData("a.dat", CurrencyDataModel{77});
    LocalStorage::SaveData("b.dat", CurrencyDataModel{77});
    engine::io::FlushPendingWrites();
    const std::string a = dir.Read("a.dat");
    const std::string b = dir.Read("b.dat");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
    EXPECT_NE(a.substr(16), b.substr(16));
    EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("a.dat").Quantity, 77);
    EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("b.dat").Quantity, 77);
}

// A device id of "abc", an empty one and none at all load alike, so the id does not decide whether
// a save is accepted.
TEST(LocalStorage, ReadableTextsLoad) {
    struct Case {
        const char* name;
        std::string text;
        int quantity;
    };
    // The byte-order mark is a literal of its own because escapes are not processed inside a raw
    // string; the compiler joins the two. The last row is the top of the 32-bit range, and the
    // next test goes past it.
    const std::vector<Case> cases = {
        {"plain", R"({"data":{"Quantity":42},"deviceId":"abc"})", 42},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         R"({"data":{"Quantity":42},"deviceId":"abc"})",
         42},
        {"members by name, unknown ignored", R"({"x":1,"deviceId":"abc","data":{"y":[],"Quantity":-5}})", -5},
        {"no device id", R"({"data":{"Quantity":9}})", 9},
        {"largest value", R"({"data":{"Quantity":2147483647},"deviceId":""})", INT_MAX},
    };
    GameTestFolder dir;
    for (const auto& c : cases) {
        dir.Write("f.dat", SealedFile(c.text, ShippedKey()));
        // Made anew for each case, so a warning is counted against the text that caused it.
        LogCapture cap;
        EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("f.dat").Quantity, c.quantity) << c.name;
        EXPECT_EQ(cap.Count(LogType::Warning), 0) << c.name;
    }
}

TEST(LocalStorage, UnreadableFilesGiveTheDefaultWithAWarning) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // nullopt: no file at all
    };
    const auto key = ShippedKey();
    const std::string good = SealedFile(R"({"data":{"Quantity":42},"deviceId":"abc"})", key);
    std::string flipped = good;
    // In CBC one changed bit garbles the whole plain block it belongs to. The 41-character text
    // leaves 9 characters and 7 padding bytes in the third block, so the end of the JSON is lost
    // along with the padding.
    flipped[good.size() - 1] ^= 0x01; // last block: the padding check fails
    // The rows run through the stages of a load: finding the file, its length, the key and
    // padding, the JSON, then the types. The intact file is 64 bytes, so cutting 5 leaves 59, not
    // a whole number of blocks. 3000000000 is above the 32-bit limit of 2147483647.
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"10 bytes", std::string(10, '\x07')},
        {"vector only", good.substr(0, 16)},
        {"cut in a block", good.substr(0, good.size() - 5)},
        {"other key", SealedFile(R"({"data":{"Quantity":42},"deviceId":"abc"})", OtherKey())},
        {"damaged last block", flipped},
        {"not JSON", SealedFile("Quantity=42", key)},
        {"JSON null", SealedFile("null", key)},
        {"JSON list", SealedFile(R"([{"data":{"Quantity":42}}])", key)},
        {"past 32 bits", SealedFile(R"({"data":{"Quantity":3000000000},"deviceId":"abc"})", key)},
        {"a fraction", SealedFile(R"({"data":{"Quantity":4.5},"deviceId":"abc"})", key)},
        {"data not a record", SealedFile(R"({"data":42,"deviceId":"abc"})", key)},
    };
    GameTestFolder dir;
    for (const auto& c : cases) {
        // Clears the previous case's file, so the row without one finds nothing wherever it stands
        // in the table. Removing an absent file is not an error.
        std::filesystem::remove(dir.File("f.dat"));
        if (c.file) dir.Write("f.dat", *c.file);
        LogCapture cap;
        EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("f.dat"), CurrencyDataModel{}) << c.name;
        EXPECT_GE(cap.Count(LogType::Warning), 1) << c.name;
        // An unreadable save counts as a warning, not an error, since the caller still gets a
        // usable default record.
        EXPECT_EQ(cap.Errors(), 0) << c.name;
        // Loading never touches the file.
        if (c.file) {
            EXPECT_EQ(dir.Read("f.dat"), *c.file) << c.name;
        }
    }
}

TEST(LocalStorage, OverlappingSavesLeaveTheNewest) {
    GameTestFolder dir;
    // Queues 200 saves to one name without waiting between them. The last holds 200 * 11 = 2200;
    // an older write landing late would leave a smaller multiple of 11.
    for (int i = 1; i <= 200; ++i)
        LocalStorage::SaveData("n.dat", CurrencyDataModel{i * 11});
    engine::io::FlushPendingWrites();
    EXPECT_EQ(LocalStorage::LoadData<CurrencyDataModel>("n.dat").Quantity, 2200);
    // Temporary files were all renamed or removed.
    int others = 0;
    // rfind with position 0 can match at the start alone, so it is a prefix test: it passes over
    // prefs.db and names that extend it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename() != "n.dat" && e.path().filename() != "device-id" &&
            e.path().filename().string().rfind("prefs.db", 0) != 0)
            ++others;
    EXPECT_EQ(others, 0);
}

TEST(LocalStorage, FailedWriteBehindIsLogged) {
    GameTestFolder dir;
    engine::World world;
    engine::runtime::InstallServices(world);
    LogCapture cap;
    LocalStorage::SaveData("no-such-folder/x.dat", CurrencyDataModel{5});
    engine::io::FlushPendingWrites();
    // Stepped after the flush, so the write has already failed when these frames run and the log
    // is counted.
    world.StepFrames(2);
    // Nobody awaits this write, so the log is the only place its loss can show.
    EXPECT_EQ(cap.Count(LogType::Error, "no-such-folder/x.dat"), 1);
}

TEST(LocalStorage, AsyncSaveAndLoadCompleteOnTheFrameLoop) {
    GameTestFolder dir;
    engine::World world;
    engine::runtime::InstallServices(world);
    engine::Task<void> saved = LocalStorage::SaveDataAsync("s.dat", CurrencyDataModel{321});
    StepUntil(world, [&] { return saved.IsCompleted(); });
    ASSERT_EQ(saved.Status(), engine::TaskStatus::Succeeded);

    engine::Task<CurrencyDataModel> loaded = LocalStorage::LoadDataAsync<CurrencyDataModel>("s.dat");
    // A missing file completes as Succeeded with the default record; unlike a failed write, it
    // does not fault the task.
    engine::Task<CurrencyDataModel> missing = LocalStorage::LoadDataAsync<CurrencyDataModel>("none.dat");
    StepUntil(world, [&] { return loaded.IsCompleted() && missing.IsCompleted(); });
    ASSERT_EQ(loaded.Status(), engine::TaskStatus::Succeeded);
    EXPECT_EQ(loaded.Result().Quantity, 321);
    ASSERT_EQ(missing.Status(), engine::TaskStatus::Succeeded);
    EXPECT_EQ(missing.Result(), CurrencyDataModel{});
}

TEST(LocalStorage, AsyncSaveFailsItsTaskWhenTheWriteFails) {
    GameTestFolder dir;
    engine::World world;
    engine::runtime::InstallServices(world);
    engine::Task<void> saved = LocalStorage::SaveDataAsync("no-such-folder/x.dat", CurrencyDataModel{1});
    StepUntil(world, [&] { return saved.IsCompleted(); });
    ASSERT_EQ(saved.Status(), engine::TaskStatus::Faulted);
    // Result() throws the stored error of a faulted task, which is why the tests that expect a
    // value assert the status first.
    EXPECT_THROW(saved.Result(), TesmarGames::CoreSystem::SaveDataError);
}

namespace {
// The defaults are non-zero and differ from each other, so a default record cannot be confused
// with a zeroed one, and a half-filled {500, 2} would stand out.
struct TwoMembers {
    std::int32_t Gold = 1;
    std::int32_t Gems = 2;
    RRS_JSON_FIELDS(TwoMembers, Gold, Gems)
    bool operator==(const TwoMembers&) const = default;
};
} // namespace

TEST(LocalStorage, ARecordWithAMemberOfTheWrongTypeLoadsWhollyAsTheDefault) {
    GameTestFolder dir;
    dir.Write("two.dat", SealedFile(R"({"data":{"Gold":500,"Gems":"many"},"deviceId":"abc"})", ShippedKey()));
    LogCapture cap;
    EXPECT_EQ(LocalStorage::LoadData<TwoMembers>("two.dat"), TwoMembers{})
        << "never 500 gold with default gems";
    EXPECT_GE(cap.Count(LogType::Warning, "wrong type"), 1);
    // The same text with a proper number for Gems loads in full, which pins the fallback above on
    // the wrong type and not on the record's shape.
    dir.Write("two.dat", SealedFile(R"({"data":{"Gold":500,"Gems":7},"deviceId":"abc"})", ShippedKey()));
    EXPECT_EQ(LocalStorage::LoadData<TwoMembers>("two.dat"), (TwoMembers{500, 7}));
}
