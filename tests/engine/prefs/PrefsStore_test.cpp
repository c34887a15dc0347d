/*
 * Checks a key-value store that answers from memory and keeps its data in an SQLite file. Writes
 * change the cache at once and stay pending until EndFrame, Save, Close or the destructor commits
 * them; an open PrefsTransaction holds them back until the outermost scope ends. To see what is
 * really in the file, the tests open a second store on the same folder while the first may still
 * be open. The later tests prepare damaged, foreign or locked files by writing raw bytes or using
 * sqlite3 directly, then check the log, the files left in the folder and the values.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

#include "PrefsTestFolder.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsTransaction.h"

using engine::LogCapture;
using engine::LogType;
using engine::PrefsStore;
using engine::PrefsTransaction;

namespace {

// What a fresh process would read from the file right now.
struct Committed {
    PrefsStore store;
    // EXPECT_TRUE is used because the ASSERT macros return from the function and do not compile in
    // a constructor. A failed open is therefore reported, but the test goes on.
    explicit Committed(const PrefsTestFolder& dir) { EXPECT_TRUE(store.Open(dir.Folder())); }
};

// Comparing bytes keeps -0.0 apart from 0.0, which == would call equal. NaN never equals itself,
// so any two NaNs are accepted even if their bits differ.
bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

TEST(PrefsStore, ValuesSurviveReopen) {
    PrefsTestFolder dir;
    const std::string bigText(100000, 'z');
    // These keys would break if they were pasted into SQL text, cut at a NUL or limited to ASCII.
    // The last one is built with its length, 10, because a plain literal would end at "nul".
    const std::string keys[] = {
        "plain",
        "",
        "https://example.com/ads/img.png?size=2&name='x'",
        "'; DROP TABLE prefs; --",
        "mode=1&&level=3",
        "\xe2\x82\xac \xf0\x9f\x98\x80 key",
        std::string("nul\0inside", 10),
    };
    // Values that a detour through text or rounding could lose: the sign of zero, the smallest
    // subnormal, the largest float, both infinities and NaN.
    const float floats[] = {0.1f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        PrefsStore s;
        ASSERT_TRUE(s.Open(dir.Folder()));
        // The value contains its key, so two keys that ended up in the same row would show as a
        // wrong value on reading.
        for (std::size_t i = 0; i < std::size(keys); ++i)
            s.SetString(keys[i], "value of " + keys[i]);
        s.SetInt("min", INT_MIN);
        s.SetInt("max", INT_MAX);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            s.SetFloat("f" + std::to_string(i), floats[i]);
        s.SetString("big", bigText);
        s.SetString("empty", "");
        s.SetString("text with nul", std::string("a\0b", 3));
        ASSERT_TRUE(s.Save());
    }
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    for (const auto& key : keys)
        EXPECT_EQ(s.GetString(key, "missing"), "value of " + key) << key;
    EXPECT_EQ(s.GetInt("min"), INT_MIN);
    EXPECT_EQ(s.GetInt("max"), INT_MAX);
    // The default 42 is not among the stored floats, so a missing key fails here instead of
    // passing by chance.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_TRUE(SameFloat(s.GetFloat("f" + std::to_string(i), 42.0f), floats[i])) << i;
    EXPECT_EQ(s.GetString("big"), bigText);
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("text with nul"), std::string("a\0b", 3));
    EXPECT_FALSE(s.HasKey("nul")); // the key with a NUL is not cut short
}

TEST(PrefsStore, OtherTypeReadsDefault) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    // Digits in a string are not converted: GetInt on this key must still give the default.
    s.SetString("s", "7");
    // Runs once on the live store and once on a reopened one, so the type must be kept both in the
    // cache and in the file. A getter of the wrong type returns its default, yet HasKey stays
    // true.
    auto check = [](const PrefsStore& st) {
        EXPECT_EQ(st.GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(st.GetString("i", "d"), "d");
        EXPECT_EQ(st.GetInt("f", -1), -1);
        EXPECT_EQ(st.GetString("f", "d"), "d");
        EXPECT_EQ(st.GetInt("s", -1), -1);
        EXPECT_EQ(st.GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(st.GetInt("i"), 5);
        EXPECT_EQ(st.GetFloat("f"), 2.5f);
        EXPECT_EQ(st.GetString("s"), "7");
        for (const char* k : {"i", "f", "s"})
            EXPECT_TRUE(st.HasKey(k)) << k;
        EXPECT_FALSE(st.HasKey("none"));
        EXPECT_EQ(st.GetInt("none", 9), 9);
    };
    check(s);
    ASSERT_TRUE(s.Save());
    Committed later(dir);
    check(later.store);
}

TEST(PrefsStore, SetReplacesTypeToo) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("k", 1);
    // Commits the int first, so that the string has to replace a row already in the file and not
    // just a pending write.
    s.EndFrame();
    s.SetString("k", "now text");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    s.EndFrame();
    Committed later(dir);
    EXPECT_EQ(later.store.GetInt("k", -1), -1);
    EXPECT_EQ(later.store.GetString("k"), "now text");
}

TEST(PrefsStore, OnlyCommittedWritesReachTheFile) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("a", 1);
    // Two writes to one key in the same frame: the later one wins, in the cache and in the file.
    s.SetInt("a", 2);
    s.SetString("b", "x");
    EXPECT_EQ(s.GetInt("a"), 2); // the cache answers at once
    EXPECT_TRUE(s.HasPendingWrites());
    {
        Committed other(dir);
        EXPECT_FALSE(other.store.HasKey("a"));
        EXPECT_FALSE(other.store.HasKey("b"));
    }
    s.EndFrame();
    EXPECT_FALSE(s.HasPendingWrites());
    {
        Committed other(dir);
        EXPECT_EQ(other.store.GetInt("a"), 2);
        EXPECT_EQ(other.store.GetString("b"), "x");
    }
    // A delete is pending like any other write: the cache drops the key now, the file keeps it
    // until the next EndFrame.
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    {
        Committed other(dir);
        EXPECT_TRUE(other.store.HasKey("a"));
    }
    s.EndFrame();
    Committed other(dir);
    EXPECT_FALSE(other.store.HasKey("a"));
    EXPECT_TRUE(other.store.HasKey("b"));
}

TEST(PrefsStore, DeleteAllThenWritesInOneFrame) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("old1", 1);
    s.SetInt("old2", 2);
    s.EndFrame();
    // This write is still pending when DeleteAll runs, so DeleteAll has to drop it along with the
    // two committed rows. "new" comes afterwards and must survive, which means the order within a
    // frame counts.
    s.SetInt("gone", 3);
    s.DeleteAll();
    s.SetInt("new", 4);
    // Deleting a key that does not exist must leave no trace; the dump below allows exactly one
    // line.
    s.DeleteKey("never");
    EXPECT_FALSE(s.HasKey("old1"));
    s.EndFrame();
    Committed other(dir);
    EXPECT_EQ(other.store.DumpJsonLines(), "{\"key\":\"new\",\"type\":\"int\",\"value\":4}\n");
}

TEST(PrefsStore, CloseAndDestructorCommit) {
    PrefsTestFolder dir;
    {
        PrefsStore s;
        ASSERT_TRUE(s.Open(dir.Folder()));
        // Neither EndFrame nor Save follows, so only the destructor at the end of this block can
        // write the value.
        s.SetInt("byDestructor", 1);
    }
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    EXPECT_EQ(s.GetInt("byDestructor"), 1);
    s.SetInt("byClose", 2);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    // Close also empties the cache, so the value can then be read only by opening the file again.
    EXPECT_FALSE(s.HasKey("byClose"));
    Committed other(dir);
    EXPECT_EQ(other.store.GetInt("byClose"), 2);
}

TEST(PrefsTransaction, ScopeCommitsTogetherAcrossFrames) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("before", 1); // pending when the scope opens: held back with it
    {
        PrefsTransaction scope(s);
        EXPECT_TRUE(s.InTransaction());
        s.SetInt("balance", 100);
        s.EndFrame();
        EXPECT_TRUE(s.Save()); // deferred, not failed
        {
            Committed other(dir);
            EXPECT_FALSE(other.store.HasKey("before"));
            EXPECT_FALSE(other.store.HasKey("balance"));
        }
        {
            // Scopes nest. The end of this inner one leaves the outer scope open, so the EndFrame
            // after it still writes nothing.
            PrefsTransaction inner(s);
            s.SetString("key", "guid");
        }
        s.EndFrame();
        {
            Committed other(dir);
            EXPECT_FALSE(other.store.HasKey("key")); // an inner scope's end does not commit
        }
        // Set before the scope and deleted inside it, this key is never visible in the file.
        s.DeleteKey("before");
    }
    // The outer scope's destructor has just committed everything, with no further call on the
    // store.
    EXPECT_FALSE(s.InTransaction());
    EXPECT_FALSE(s.HasPendingWrites());
    Committed other(dir);
    EXPECT_FALSE(other.store.HasKey("before"));
    EXPECT_EQ(other.store.GetInt("balance"), 100);
    EXPECT_EQ(other.store.GetString("key"), "guid");
}

TEST(PrefsTransaction, ExplicitCommitAndMisuse) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    PrefsTransaction scope(s);
    s.SetInt("x", 1);
    // The move hands over the open transaction. One Commit through the new object ends it,
    // although the old object is still alive.
    PrefsTransaction moved(std::move(scope));
    EXPECT_TRUE(moved.Commit());
    EXPECT_TRUE(moved.Commit()); // once only
    EXPECT_FALSE(s.InTransaction());
    {
        Committed other(dir);
        EXPECT_EQ(other.store.GetInt("x"), 1);
    }
    LogCapture cap;
    // With no transaction open, the call returns false and logs an assert message; it does not
    // stop the process.
    EXPECT_FALSE(s.EndTransaction());
    EXPECT_EQ(cap.Count(LogType::Assert, "EndTransaction"), 1);
    // The plain calls work like a scope, but the caller has to pair them: the commit happens in
    // EndTransaction.
    s.BeginTransaction();
    s.SetInt("y", 2);
    EXPECT_TRUE(s.EndTransaction());
    Committed other(dir);
    EXPECT_EQ(other.store.GetInt("y"), 2);
}

TEST(PrefsTransaction, ScopeOutlivingItsStoreIsHarmless) {
    PrefsTestFolder dir;
    // Held by pointer so that the store can be destroyed while the scope is still alive.
    auto store = std::make_unique<PrefsStore>();
    ASSERT_TRUE(store->Open(dir.Folder()));
    PrefsTransaction scope(*store);
    store->SetInt("x", 1);
    {
        LogCapture cap;
        store.reset(); // closing commits the open scope's writes rather than lose them
        EXPECT_EQ(cap.Count(LogType::Warning, "open transaction scope"), 1);
    }
    // The store is gone and its writes are committed, so this has nothing left to do and reports
    // success.
    EXPECT_TRUE(scope.Commit());
    Committed other(dir);
    EXPECT_EQ(other.store.GetInt("x"), 1);
    // A scope from before a reopen must not end a scope of the new file.
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    PrefsTransaction stale(s);
    s.Close();
    ASSERT_TRUE(s.Open(dir.Folder()));
    PrefsTransaction fresh(s);
    // The stale scope belongs to the session that Close ended. Its Commit succeeds without effect,
    // and the fresh scope keeps the store in its transaction.
    EXPECT_TRUE(stale.Commit());
    EXPECT_TRUE(s.InTransaction());
}

TEST(PrefsStore, DumpsSortedJsonLines) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetString("b\"q", "line\nbreak \xc3\xa9");
    s.SetInt("a", -3);
    s.SetFloat("c", 0.1f);
    s.SetString("\xc3\xa9", "bad \xff utf8");
    s.SetFloat("A", 2.0f);
    // Keys are sorted by byte value, so "A" comes before "a" and the two-byte \xc3\xa9 comes last.
    // Quotes and line breaks are escaped and valid UTF-8 is kept as it is, while the invalid byte
    // \xff becomes the replacement character \xef\xbf\xbd. Floats are written short but stay
    // recognisable: 0.1 and 2.0.
    EXPECT_EQ(s.DumpJsonLines(),
              "{\"key\":\"A\",\"type\":\"float\",\"value\":2.0}\n"
              "{\"key\":\"a\",\"type\":\"int\",\"value\":-3}\n"
              "{\"key\":\"b\\\"q\",\"type\":\"string\",\"value\":\"line\\nbreak \xc3\xa9\"}\n"
              "{\"key\":\"c\",\"type\":\"float\",\"value\":0.1}\n"
              "{\"key\":\"\xc3\xa9\",\"type\":\"string\",\"value\":\"bad \xef\xbf\xbd utf8\"}\n");
    s.DeleteAll();
    EXPECT_EQ(s.DumpJsonLines(), "");
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    std::string validDb;
    {
        PrefsTestFolder dir;
        {
            PrefsStore s;
            ASSERT_TRUE(s.Open(dir.Folder()));
            // 3000 values of 100 characters give a file well over 100000 bytes, so cutting it in
            // half or overwriting its later part hits real data. The destructor at the end of the
            // block commits them before the file is read.
            for (int i = 0; i < 3000; ++i)
                s.SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
        validDb = ReadAll(dir.Db());
        ASSERT_GT(validDb.size(), 100000u);
    }
    std::string garbage;
    // A fixed formula gives the same bytes on every run: 13 for i = 0, then 7932 % 251 = 151 for i
    // = 1.
    for (int i = 0; i < 8192; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    std::string scribbled = validDb;
    // Starting at 4096 leaves SQLite's 100-byte header intact, so the damage lies only further
    // inside. From there every third byte is overwritten.
    for (std::size_t i = 4096; i < scribbled.size(); i += 3)
        scribbled[i] = static_cast<char>(i * 31);

    // Each entry is the whole content of a file. The third begins with the 16 bytes, NUL included,
    // that mark an SQLite 3 database, so looking at the start alone would not reveal the damage.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", garbage},
        {"text", "this is not a database at all\n"},
        {"header then garbage", std::string("SQLite format 3\0", 16) + garbage},
        {"truncated", validDb.substr(0, validDb.size() / 2)},
        {"scribbled pages", scribbled},
    };
    for (const auto& c : cases) {
        PrefsTestFolder dir;
        WriteAll(dir.Db(), c.bytes);
        LogCapture cap;
        PrefsStore s;
        EXPECT_TRUE(s.Open(dir.Folder())) << c.name;
        EXPECT_EQ(cap.Count(LogType::Error, "is damaged"), 1) << c.name;
        EXPECT_EQ(cap.Count(LogType::Error, "moved aside"), 1) << c.name;
        EXPECT_FALSE(s.HasKey("key1")) << c.name;
        EXPECT_EQ(s.GetInt("key1", 5), 5) << c.name;
        const auto moved = dir.Matching("prefs.db.corrupt-");
        // Stops the test if there is no moved file, since moved[0] is read next.
        ASSERT_EQ(moved.size(), 1u) << c.name;
        EXPECT_EQ(ReadAll(moved[0]), c.bytes) << c.name << ": the damaged file must be kept as it was";
        // The new file works.
        s.SetInt("fresh", 1);
        EXPECT_TRUE(s.Save()) << c.name;
        s.Close();
        Committed other(dir);
        EXPECT_EQ(other.store.GetInt("fresh"), 1) << c.name;
        // Both phrases above were found once, yet there is one error in total, so they are in the
        // same message. The count also covers the save and the reopening, which must log no
        // further error.
        EXPECT_EQ(cap.Count(LogType::Error), 1) << c.name;
    }
}

TEST(PrefsStore, ForeignSchemaIsMovedAside) {
    PrefsTestFolder dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.Db().c_str(), &db), SQLITE_OK);
    // A healthy database with a table of the right name but the wrong columns. It is moved aside
    // like a damaged file, and the store carries on with a new one.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture cap;
    PrefsStore s;
    EXPECT_TRUE(s.Open(dir.Folder()));
    EXPECT_EQ(cap.Count(LogType::Error, "moved aside"), 1);
    EXPECT_EQ(dir.Matching("prefs.db.corrupt-").size(), 1u);
    s.SetInt("x", 1);
    EXPECT_TRUE(s.Save());
}

TEST(PrefsStore, EmptyFileIsAFirstRunNotDamage) {
    PrefsTestFolder dir;
    WriteAll(dir.Db(), "");
    LogCapture cap;
    PrefsStore s;
    EXPECT_TRUE(s.Open(dir.Folder()));
    EXPECT_EQ(cap.Errors(), 0);
    // No file was moved aside, so the store opened the existing one in place.
    EXPECT_TRUE(dir.Matching("prefs.db.corrupt-").empty());
}

TEST(PrefsStore, RowsOfUnknownTypeAreSkipped) {
    PrefsTestFolder dir;
    {
        PrefsStore s;
        ASSERT_TRUE(s.Open(dir.Folder()));
        s.SetInt("good", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.Db().c_str(), &db), SQLITE_OK);
    // Rows that the setters cannot produce: an unknown type 9, a number above INT_MAX
    // (2147483647), and text under type 0, which is used for ints. Each is skipped on loading and
    // they share one warning, while the good row and the file itself stay.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "INSERT INTO prefs VALUES('odd', 9, 1); INSERT INTO prefs VALUES('wide', 0, 5000000000);"
                     "INSERT INTO prefs VALUES('mislabelled', 0, 'text');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    LogCapture cap;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    EXPECT_EQ(cap.Count(LogType::Warning, "skipped 3 rows"), 1);
    EXPECT_EQ(s.GetInt("good"), 1);
    EXPECT_FALSE(s.HasKey("odd"));
    EXPECT_FALSE(s.HasKey("wide"));
    EXPECT_TRUE(dir.Matching("prefs.db.corrupt-").empty());
}

TEST(PrefsStore, FailedCommitIsReportedKeptAndRetried) {
    PrefsTestFolder dir;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Folder()));
    s.SetInt("x", 1);
    ASSERT_TRUE(s.Save());
    // Another connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.Db().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // commits below fail until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture cap;
    s.SetInt("x", 2);
    s.SetString("y", "kept");
    EXPECT_FALSE(s.Save());
    s.EndFrame();
    EXPECT_EQ(cap.Count(LogType::Error, "commit"), 1); // once, not every frame
    EXPECT_TRUE(s.HasPendingWrites());
    EXPECT_EQ(s.GetInt("x"), 2);
    // Added after the failed commits, this write joins the ones still waiting, and the next
    // successful EndFrame writes all three keys together.
    s.SetInt("z", 3);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    s.EndFrame();
    EXPECT_FALSE(s.HasPendingWrites());
    Committed later(dir);
    EXPECT_EQ(later.store.GetInt("x"), 2);
    EXPECT_EQ(later.store.GetString("y"), "kept");
    EXPECT_EQ(later.store.GetInt("z"), 3);
}

TEST(PrefsStore, UnusableFolderKeepsValuesInMemory) {
    PrefsTestFolder dir;
    WriteAll(dir.path / "file", "x"); // a file where the folder should be
    LogCapture cap;
    PrefsStore s;
    // "file" is a regular file, so no folder can be created below it and Open has to fail.
    EXPECT_FALSE(s.Open((dir.path / "file" / "sub").string()));
    EXPECT_EQ(cap.Count(LogType::Error, "in memory only"), 1);
    EXPECT_FALSE(s.IsOpen());
    // After the failed Open the store still works as a plain cache: values can be set and read,
    // but Save reports false because there is no file to write to.
    s.SetInt("k", 4);
    EXPECT_EQ(s.GetInt("k"), 4);
    EXPECT_FALSE(s.Save());
    s.EndFrame();
    EXPECT_EQ(ReadAll(dir.path / "file"), "x");
}
