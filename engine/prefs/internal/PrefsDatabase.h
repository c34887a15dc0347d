#pragma once
// Internal to engine/prefs: the SQLite file behind a store. One table of (key, type, value);
// WAL journal with synchronous=FULL, so a commit either reached the disk whole or not at all.
#include <map>
#include <memory>
#include <string>

#include "engine/prefs/PrefsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

class PrefsDatabase {
public:
    using Rows = std::map<std::string, Value, std::less<>>;
    enum class OpenStatus { Ok, Damaged, Failed };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Opens or creates the file and reads every row into `rows`. Damaged means the file is not a
    // usable preference database (not SQLite, failed integrity check, foreign schema); Failed means
    // the environment refused (permissions, locks, disk), and the file must be left alone.
    OpenStatus Open(const std::string& path, Rows& rows, std::string& error);
    // Reads every row of a file in a folder that cannot be written, writing nothing there, and
    // keeps no connection. Commits still in the WAL journal are read too. No file: no rows, Ok.
    static OpenStatus ReadOnly(const std::string& path, Rows& rows, std::string& error);
    void Close();
    bool IsOpen() const { return db != nullptr; }

    // All changes in one transaction; on failure nothing of them is stored.
    bool Commit(const PendingWrites& pending, std::string& error);

private:
    // Opens `name` with `flags`, checks it and reads the rows, then closes; `path` names it in logs.
    OpenStatus ReadFrom(const std::string& name, int flags, const std::string& path, Rows& rows,
                        std::string& error);
    OpenStatus CheckIntegrity(Rows& rows, std::string& error);
    OpenStatus ReadTable(const std::string& path, Rows& rows, std::string& error);
    // Closes, clears `rows` and classifies `code`.
    OpenStatus Fail(int code, std::string what, Rows& rows, std::string& error);
    bool Exec(const char* sql, std::string& error);
    std::string LastError() const;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

} // namespace engine::prefs
