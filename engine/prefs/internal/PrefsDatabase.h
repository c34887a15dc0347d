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
    enum class OpenStatus { Ok, Damaged, Failed };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Opens or creates the file and reads every row into `rows`. Damaged means the file is not a
    // usable preference database (not SQLite, failed integrity check, foreign schema); Failed means
    // the environment refused (permissions, locks, disk), and the file must be left alone.
    OpenStatus Open(const std::string& path, std::map<std::string, Value, std::less<>>& rows,
                    std::string& error);
    void Close();
    bool IsOpen() const { return db != nullptr; }

    // All changes in one transaction; on failure nothing of them is stored.
    bool Commit(const PendingWrites& pending, std::string& error);

private:
    bool Exec(const char* sql, std::string& error);
    std::string LastError() const;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

} // namespace engine::prefs
