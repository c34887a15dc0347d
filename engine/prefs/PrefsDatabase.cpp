/*
 * Loads typed key-value preferences from a SQLite file into a map and writes batches of changes
 * back, one transaction per batch. Open sets up a lasting connection: it checks the file, creates
 * the table if absent, reads the rows and prepares the three statements that Commit reuses, so
 * Commit needs a successful Open first. ReadOnly reads through a temporary second object and
 * leaves the original file unwritten. SQLite errors met while opening or reading go through Fail,
 * which closes the connection and separates damaged content from other failures.
 */
#include "engine/prefs/internal/PrefsDatabase.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::prefs {
namespace {

// These numbers are stored in the type column, so renumbering them would make existing rows read
// as another type or be skipped.
enum StoredType { INT_TYPE = 0, FLOAT_TYPE = 1, STRING_TYPE = 2 };

// A lock or busy disk says nothing about the file's content.
bool IsDamage(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool HasContent(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0;
}

// A path as the file name of a SQLite URI: every byte but the unreserved ones as %XX.
std::string UriPath(const std::string& path) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Without the cast a byte above 0x7F could be negative, which neither isalnum nor the HEX
        // index can take. Byte 0xC3 gives HEX[12] and HEX[3], so it becomes %C3.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 0xf];
        }
    }
    return out;
}

// Finalizes its statement on every way out of a scope; a null one, left by a failed prepare, is a
// no-op.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

PrefsDatabase::~PrefsDatabase() {
    Close();
}

void PrefsDatabase::Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    upsert = remove = removeAll = nullptr;
    // After Fail a caller's Statement may still be open. Plain sqlite3_close would then refuse
    // with SQLITE_BUSY, while close_v2 defers the release until that statement is finalized.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

std::string PrefsDatabase::LastError() const {
    return db ? sqlite3_errmsg(db) : "no database";
}

bool PrefsDatabase::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : LastError();
    sqlite3_free(message);
    return false;
}

// Both code and what are taken by value, so callers read them from db before Close discards it.
// Clearing rows keeps a half-read table from reaching the caller.
PrefsDatabase::OpenStatus PrefsDatabase::Fail(int code, std::string what, Rows& rows, std::string& error) {
    error = std::move(what);
    Close();
    rows.clear();
    return IsDamage(code) ? OpenStatus::Damaged : OpenStatus::Failed;
}

PrefsDatabase::OpenStatus PrefsDatabase::Open(const std::string& path, Rows& rows, std::string& error) {
    Close();
    rows.clear();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "cannot open: " + LastError(), rows, error);
    sqlite3_extended_result_codes(db, 1);
    // Short: a frame must not stall on another process; a failed commit is retried next frame.
    sqlite3_busy_timeout(db, 50);

    {
        Statement mode;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.stmt);
        if (rc != SQLITE_ROW) return Fail(sqlite3_errcode(db), "cannot read: " + LastError(), rows, error);
        const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
        if (!journal || std::string(journal) != "wal")
            Log::Info(std::string("prefs: WAL journal unavailable here, using ") + (journal ? journal : "?"));
    }
    std::string execError;
    if (!Exec("PRAGMA synchronous=FULL", execError)) return Fail(sqlite3_errcode(db), execError, rows, error);

    // On failure the check has already gone through Fail, so a plain return leaves no connection
    // open.
    OpenStatus status = CheckIntegrity(rows, error);
    if (status != OpenStatus::Ok) return status;
    // The value column has no declared type, so SQLite keeps the storage class that was bound, and
    // ReadTable relies on that to match it against type.
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
              "WITHOUT ROWID",
              execError))
        return Fail(sqlite3_errcode(db), execError, rows, error);
    // Must come before the prepares below: ReadTable reports a table with foreign columns as
    // Damaged, whereas a prepare failing on them gives SQLITE_ERROR, which Fail turns into Failed.
    status = ReadTable(path, rows, error);
    if (status != OpenStatus::Ok) return status;

    const char* upsertSql = "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v2(db, upsertSql, -1, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &removeAll, nullptr) != SQLITE_OK)
        return Fail(sqlite3_errcode(db), "cannot prepare: " + LastError(), rows, error);
    return OpenStatus::Ok;
}

PrefsDatabase::OpenStatus PrefsDatabase::ReadOnly(const std::string& path, Rows& rows, std::string& error) {
    namespace fs = std::filesystem;
    rows.clear();
    std::error_code ec;
    // For a missing file exists() returns false with ec clear; a lookup that itself failed sets ec
    // and must not pass for an empty store.
    if (!fs::exists(path, ec)) {
        if (!ec) return OpenStatus::Ok; // nothing stored yet
        error = "cannot look at the file: " + ec.message();
        return OpenStatus::Failed;
    }
    PrefsDatabase reader;
    if (!HasContent(path + "-wal") && !HasContent(path + "-journal")) {
        // Every commit is in the file itself. Read as a file nobody changes, SQLite needs neither a
        // journal index nor locks, which it could not create here.
        return reader.ReadFrom("file:" + UriPath(path) + "?immutable=1",
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path, rows, error);
    }
    // SQLite replays a journal only where it may write: read a copy in a folder of our own.
    std::string folder = (fs::temp_directory_path(ec) / "rrs-prefs-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so folder holds the real name afterwards.
    if (ec || !::mkdtemp(folder.data())) {
        error = "no folder to read a copy of the journal in: " + (ec ? ec.message() : std::strerror(errno));
        return OpenStatus::Failed;
    }
    const std::string copy = (fs::path(folder) / "prefs.db").string();
    OpenStatus status = OpenStatus::Ok;
    // SQLite finds a journal by the database's name plus the suffix, so the copies keep that
    // pairing: prefs.db and prefs.db-wal. An absent journal is passed over, but the database
    // itself has to copy. The -shm index can stay behind because SQLite rebuilds it from the WAL.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const std::string from = path + suffix;
        if (*suffix && !fs::exists(from, ec)) continue;
        if (!fs::copy_file(from, copy + suffix, ec)) {
            error = "cannot copy " + from + ": " + ec.message();
            status = OpenStatus::Failed;
            break;
        }
    }
    if (status == OpenStatus::Ok) status = reader.ReadFrom(copy, SQLITE_OPEN_READWRITE, path, rows, error);
    reader.Close();
    // Reached after a failed copy too, since the loop breaks instead of returning. A failed
    // removal does not change the status.
    fs::remove_all(folder, ec);
    return status;
}

// Opens name, reads it and closes again; path serves only the warning about skipped rows. Unlike
// Open it creates no table, so a database without one gives Ok and no rows.
PrefsDatabase::OpenStatus PrefsDatabase::ReadFrom(const std::string& name, int flags, const std::string& path,
                                                  Rows& rows, std::string& error) {
    Close();
    rows.clear();
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "cannot open: " + LastError(), rows, error);
    sqlite3_extended_result_codes(db, 1);
    OpenStatus status = CheckIntegrity(rows, error);
    if (status != OpenStatus::Ok) return status;
    bool table = false;
    {
        Statement find;
        int step =
            sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                               &find.stmt, nullptr);
        if (step == SQLITE_OK) step = sqlite3_step(find.stmt);
        // A failed prepare leaves its error code in step, which is neither of these two, so one
        // test covers both calls.
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return Fail(sqlite3_errcode(db), "cannot read: " + LastError(), rows, error);
        table = step == SQLITE_ROW;
    }
    status = table ? ReadTable(path, rows, error) : OpenStatus::Ok;
    Close();
    return status;
}

PrefsDatabase::OpenStatus PrefsDatabase::CheckIntegrity(Rows& rows, std::string& error) {
    Statement check;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "integrity check failed: " + LastError(), rows, error);
    std::string problems;
    while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        const std::string text = line ? line : "";
        if (text != "ok") problems += (problems.empty() ? "" : "; ") + text;
    }
    if (rc != SQLITE_DONE)
        return Fail(sqlite3_errcode(db), "integrity check failed: " + LastError(), rows, error);
    if (!problems.empty())
        return Fail(SQLITE_CORRUPT, "integrity check failed: " + problems.substr(0, 300), rows, error);
    return OpenStatus::Ok;
}

PrefsDatabase::OpenStatus PrefsDatabase::ReadTable(const std::string& path, Rows& rows, std::string& error) {
    Statement select;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select.stmt, nullptr);
    // A table of this name with other columns is somebody else's file.
    if (rc != SQLITE_OK) return Fail(SQLITE_FORMAT, "unexpected schema: " + LastError(), rows, error);
    int skipped = 0;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        // The explicit length keeps zero bytes inside a key. The text is fetched first so that the
        // byte count is that of its UTF-8 form.
        std::string key(keyText ? keyText : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 0)));
        const int type = sqlite3_column_int(select.stmt, 1);
        const int storage = sqlite3_column_type(select.stmt, 2);
        if (type == INT_TYPE && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select.stmt, 2);
            // A number outside 32 bits, such as 3000000000, is not wrapped: it drops out of the
            // chain and counts as skipped.
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                rows[std::move(key)] = static_cast<std::int32_t>(v);
                continue;
            }
        } else if (type == FLOAT_TYPE && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            rows[std::move(key)] = static_cast<float>(sqlite3_column_double(select.stmt, 2));
            continue;
        } else if (type == FLOAT_TYPE && storage == SQLITE_NULL) {
            // SQLite keeps NaN as NULL.
            rows[std::move(key)] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (type == STRING_TYPE && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            // SQLite returns null for a zero-length value, so an empty string takes the "" branch
            // with length 0.
            const auto* text = static_cast<const char*>(sqlite3_column_blob(select.stmt, 2));
            rows[std::move(key)] =
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 2)));
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE) return Fail(sqlite3_errcode(db), "cannot read rows: " + LastError(), rows, error);
    if (skipped > 0)
        Log::Warning("prefs: skipped " + std::to_string(skipped) + " rows with an unknown type in " + path);
    return OpenStatus::Ok;
}

// All changes go in together or not at all. pending is not modified, so after a failure the caller
// can pass the same batch again.
bool PrefsDatabase::Commit(const PendingWrites& pending, std::string& error) {
    if (!db) {
        error = "no database";
        return false;
    }
    if (pending.Empty()) return true;
    // IMMEDIATE takes the write lock here, so a lock held elsewhere fails the commit before a row
    // is touched and with no transaction to roll back.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;

    auto stepped = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        // The reset lets the statement run again for the next key. Clearing the bindings drops
        // pointers into pending's strings, which SQLITE_STATIC binds without copying.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    // The wipe runs before the changes, so deleteAll together with a change for key "a" leaves
    // just "a" in the table.
    bool ok = !pending.deleteAll || stepped(removeAll);
    for (auto it = pending.changes.begin(); ok && it != pending.changes.end(); ++it) {
        const std::string& key = it->first;
        // An empty optional means delete. Removing a key that is not stored still ends in
        // SQLITE_DONE and counts as success.
        if (!it->second) {
            sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = stepped(remove);
            continue;
        }
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const Value& value = *it->second;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert, 2, INT_TYPE);
            sqlite3_bind_int64(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert, 2, FLOAT_TYPE);
            // Every finite float fits a double exactly, so the cast back in ReadTable restores the
            // same value. SQLite stores a bound NaN as NULL, which ReadTable turns back into NaN.
            sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert, 2, STRING_TYPE);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = stepped(upsert);
    }
    if (ok)
        ok = Exec("COMMIT", error);
    else
        error = LastError();
    if (!ok) {
        // Some errors make SQLite roll back by itself, and autocommit is then on again. Otherwise
        // the transaction is still open, for example after a busy COMMIT, and would make the next
        // BEGIN fail. The rollback's own message is dropped so that error keeps the first cause.
        if (!sqlite3_get_autocommit(db)) {
            std::string ignored;
            Exec("ROLLBACK", ignored);
        }
        return false;
    }
    return true;
}

} // namespace engine::prefs
