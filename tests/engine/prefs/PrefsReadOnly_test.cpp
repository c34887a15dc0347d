// A data folder the game cannot write: the stored values are read, nothing there changes, and the
// writes that cannot land are reported once.
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "../../ReadOnlyFolder.h"
#include "PrefsTestFolder.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
using engine::PrefsStore;

namespace {

// What DumpJsonLines must give after Store: one line per key, here in alphabetical order. The
// values have to be kept equal to those in Store. The bytes \xc3\xa9 are one UTF-8 letter, and
// 0.25 is exact in binary, so its text does not vary.
const char* const STORED = "{\"key\":\"balance\",\"type\":\"int\",\"value\":1250}\n"
                           "{\"key\":\"name\",\"type\":\"string\",\"value\":\"R\xc3\xa9my\"}\n"
                           "{\"key\":\"volume\",\"type\":\"float\",\"value\":0.25}\n";

// Returns void because ASSERT_TRUE can only be used in a function that does.
void Store(PrefsStore& s) {
    s.SetInt("balance", 1250);
    s.SetString("name", "R\xc3\xa9my");
    s.SetFloat("volume", 0.25f);
    ASSERT_TRUE(s.Save());
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by name, so two snapshots compare equal whatever order the folder is listed in, and an
    // added or removed file shows up as well as a changed one.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

// A name SQLite's URIs must escape.
fs::path DataFolder(const PrefsTestFolder& dir) {
    // In a URI an unescaped ? starts the query, # the fragment and % an escape, so a path put in
    // as it stands would name another file.
    const fs::path folder = dir.path / "data 100% #1?";
    fs::create_directories(folder);
    return folder;
}

// Lays out `folder` as a store left in one of the states a player's folder may be in.
enum class Left { Closed, CommitsInTheJournal, JournalWithoutItsIndex, NoStoreYet };

void Prepare(const fs::path& folder, Left how) {
    if (how == Left::NoStoreYet) return;
    if (how == Left::Closed) {
        // The store goes out of scope at the return, so nothing holds the files when the test
        // mounts the folder.
        PrefsStore s;
        ASSERT_TRUE(s.Open(folder.string()));
        Store(s);
        return;
    }
    // The files as a running game (or one killed) leaves them: the last commits are only in the WAL.
    PrefsTestFolder live;
    // Declared after `live`, so it is destroyed before its folder. It also stays open during the
    // copy below, which is what keeps the commits in the journal.
    PrefsStore s;
    ASSERT_TRUE(s.Open(live.Folder()));
    Store(s);
    // Without journal content the copied store would be no different from a closed one, and the
    // case would test nothing.
    ASSERT_GT(fs::file_size(live.Db() + "-wal"), 0u);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The -shm file is SQLite's index into the journal. SQLite normally rebuilds it from the
        // -wal file, but a read-only folder gives it no place to create one.
        if (how == Left::JournalWithoutItsIndex && std::string(suffix) == "-shm") continue;
        fs::copy_file(live.Db() + suffix, folder / (std::string("prefs.db") + suffix));
    }
}

// A closed store in `folder`, opened while the folder is mounted read-only; `body` plays on it.
using StoreBody = std::function<std::string(PrefsStore&, LogCapture&, const std::function<bool()>& unlock)>;
readonlytest::Run OnReadOnlyStore(const fs::path& folder, const StoreBody& body) {
    // Must come before the mount, since it writes the store.
    Prepare(folder, Left::Closed);
    return readonlytest::WithReadOnlyFolder(folder, [&](const auto& unlock) {
        // Set up before the store opens, so messages logged by Open are counted too.
        LogCapture cap;
        PrefsStore s;
        s.Open(folder.string());
        return body(s, cap, unlock);
    });
}

// "writable, works again 1": whether commits reach the file now, and how often that was logged.
std::string CommitState(const PrefsStore& s, LogCapture& cap) {
    // Reads the state without changing it. After a recovery the text is "writable, works again 1";
    // " pending" in between means that some writes have still not landed.
    return std::string(s.IsReadOnly() ? "read-only" : "writable") + (s.HasPendingWrites() ? " pending" : "") +
           ", works again " + std::to_string(cap.Count(LogType::Log, "work again")) + "\n";
}

} // namespace

TEST(PrefsReadOnly, StoredValuesAreReadAndNothingInTheFolderChanges) {
    struct Case {
        const char* name;
        Left how;
        const char* dump;
    };
    const Case cases[] = {
        {"closed", Left::Closed, STORED},
        {"commits in the journal", Left::CommitsInTheJournal, STORED},
        {"journal without its index", Left::JournalWithoutItsIndex, STORED},
        {"no store yet", Left::NoStoreYet, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsTestFolder dir;
        const fs::path folder = DataFolder(dir);
        Prepare(folder, c.how);
        // Taken after Prepare and before the mount, so it holds just what the read-only run must
        // leave untouched.
        const auto before = Contents(folder);

        const readonlytest::Run run = readonlytest::WithReadOnlyFolder(folder, [&](const auto&) {
            LogCapture cap;
            PrefsStore s;
            // The run hands back only text and an exit code, so the facts are gathered in one
            // string and compared outside, after the mount is gone.
            std::string seen = s.Open(folder.string()) ? "open" : "closed";
            seen += s.IsReadOnly() ? " read-only\n" : " writable\n";
            seen += s.DumpJsonLines();
            // Counted before the first write, so this is what opening alone reported.
            const int warnings = cap.Count(LogType::Warning, "cannot be written");
            s.SetInt("balance", 99);
            s.DeleteKey("name");
            // Thirty frames with waiting writes would show an error repeated per frame; the
            // expected count is one.
            for (int frame = 0; frame < 30; ++frame)
                s.EndFrame();
            const bool saved = s.Save();
            // Changes still apply in memory: the balance reads 99 and " name" is absent because
            // the key was deleted, while " pending" says they are not on disk.
            seen += "in memory " + std::to_string(s.GetInt("balance")) + (s.HasKey("name") ? " name" : "") +
                    (saved ? " saved" : "") + (s.HasPendingWrites() ? " pending" : "") + "\n";
            // Closed before the errors are counted, so a further error from closing with unsaved
            // writes would show.
            s.Close();
            seen += "warnings " + std::to_string(warnings) + ", errors " + std::to_string(cap.Errors()) +
                    ", on commit " + std::to_string(cap.Count(LogType::Error, "prefs: commit to")) + "\n";
            return seen;
        });
        if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // One error in total and one on commit: the failed commit is the only error, and Save and
        // the later frames add none.
        EXPECT_EQ(run.output, std::string("open read-only\n") + c.dump +
                                  "in memory 99 pending\n"
                                  "warnings 1, errors 1, on commit 1\n");
        // Compared before the store is opened again below, because opening it in a writable folder
        // may itself change files.
        EXPECT_EQ(Contents(folder), before) << "a read-only folder is left as it was";
        PrefsStore later;
        ASSERT_TRUE(later.Open(folder.string()));
        EXPECT_EQ(later.DumpJsonLines(), c.dump);
    }
}

TEST(PrefsReadOnly, WritesWaitingInMemoryLandOnceTheFolderCanBeWritten) {
    PrefsTestFolder dir;
    const fs::path folder = DataFolder(dir);
    const readonlytest::Run run =
        OnReadOnlyStore(folder, [&](PrefsStore& s, LogCapture& cap, const auto& unlock) {
            s.SetInt("balance", 1300);
            s.EndFrame();
            // A second waiting change in a later frame must not log a second error, and both
            // changes have to land together after the unlock.
            s.SetInt("stock", 4);
            s.EndFrame();
            std::string seen = "before: errors " + std::to_string(cap.Errors()) + "\n";
            // A failed unlock is put in the text, so the comparison below fails with the reason in
            // view.
            if (!unlock()) return seen + "cannot unmount\n";
            // No new value is set here: the frame has only the waiting writes to commit, and this
            // first one after the unlock must land them.
            s.EndFrame();
            seen += CommitState(s, cap);
            s.SetInt("stock", 5);
            seen += s.Save() ? "saved\n" : "not saved\n";
            return seen;
        });
    if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "before: errors 1\nwritable, works again 1\nsaved\n");
    PrefsStore later;
    ASSERT_TRUE(later.Open(folder.string()));
    // This value was set only while the folder was read-only, so finding it proves that the
    // waiting write reached the file.
    EXPECT_EQ(later.GetInt("balance"), 1300);
    EXPECT_EQ(later.GetInt("stock"), 5);
    EXPECT_EQ(later.GetString("name"), "R\xc3\xa9my");
}

TEST(PrefsReadOnly, ADamagedFileThatCannotBeMovedAsideIsLeftAlone) {
    PrefsTestFolder dir;
    const fs::path folder = DataFolder(dir);
    // No SQLite file begins like this, so it cannot be read as a database.
    WriteAll(folder / "prefs.db", std::string(8192, 'x'));
    const readonlytest::Run run = readonlytest::WithReadOnlyFolder(folder, [&](const auto&) {
        LogCapture cap;
        PrefsStore s;
        // Open is expected to return false, yet the store stays usable: the value set next reads
        // back as 3, and only Save reports failure.
        const bool opened = s.Open(folder.string());
        s.SetInt("balance", 3);
        const bool saved = s.Save();
        return std::string(opened ? "open" : "memory only") + (saved ? " saved" : "") + ", value " +
               std::to_string(s.GetInt("balance")) + ", errors " + std::to_string(cap.Errors()) + "\n";
    });
    if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "memory only, value 3, errors 1\n");
    EXPECT_EQ(ReadAll(folder / "prefs.db"), std::string(8192, 'x'));
    // Still a single file: no copy set aside, no new database and no journal next to it.
    EXPECT_EQ(Contents(folder).size(), 1u);
}

// The folder can be written again but the file still cannot be opened: one error line naming the
// file, not one per frame, and the writes land once it opens.
TEST(PrefsReadOnly, AFileThatWillNotOpenInAWritableFolderIsReportedOnceAndRetried) {
    PrefsTestFolder dir;
    const fs::path folder = DataFolder(dir);
    const readonlytest::Run run =
        OnReadOnlyStore(folder, [&](PrefsStore& s, LogCapture& cap, const auto& unlock) {
            s.SetInt("balance", 1400);
            // This commit fails on the read-only folder and logs the first of the two errors
            // counted below.
            s.EndFrame();
            if (!unlock()) return std::string("cannot unmount\n");
            // With an error code these calls do not throw out of the body. If one fails, the text
            // compared at the end differs.
            std::error_code ec;
            fs::rename(folder / "prefs.db", folder / "kept.db", ec);
            fs::create_directory(folder / "prefs.db", ec); // a folder where the file should be
            for (int frame = 0; frame < 30; ++frame)
                s.EndFrame();
            // Two errors: the earlier failed commit and one for the file that will not open.
            // Thirty frames in the writable folder must add no more.
            std::string seen = "errors " + std::to_string(cap.Errors()) + ", not opened " +
                               std::to_string(cap.Count(LogType::Error, "cannot be opened for writing")) +
                               (s.HasPendingWrites() ? ", pending\n" : "\n");
            fs::remove(folder / "prefs.db", ec);
            fs::rename(folder / "kept.db", folder / "prefs.db", ec);
            // Gives the store time before its next attempt: the single EndFrame that follows must
            // reopen the file and land the write.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            s.EndFrame();
            return seen + CommitState(s, cap);
        });
    if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "errors 2, not opened 1, pending\nwritable, works again 1\n");
    PrefsStore later;
    ASSERT_TRUE(later.Open(folder.string()));
    // The value waited through both failures, the read-only folder and the file that would not
    // open.
    EXPECT_EQ(later.GetInt("balance"), 1400);
}
