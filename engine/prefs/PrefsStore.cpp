/*
 * Setters change an in-memory cache and note the same change in `pending`; getters read the cache,
 * so a value is visible before it is stored. Commit hands `pending` to SQLite and empties it after
 * success, so a failed write is tried again at the next commit. Open leaves the store in one of
 * three states: connected, read-only with the cache loaded but no connection, or memory only.
 * Commit tells them apart by `readOnly` and `db.IsOpen()`, and goes through Reopen to leave the
 * read-only state.
 */
#include "engine/prefs/PrefsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/prefs/internal/PrefsDatabase.h"
#include "engine/prefs/internal/PrefsStoreImpl.h"

namespace engine {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The stamp takes 16 characters and a terminator, and has no colons or spaces, so it can be
    // part of a file name.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames the file and its journal files; returns the new name of the database, or empty.
std::string MoveAside(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::string target = path + ".corrupt-" + UtcStamp();
    // Stamps have a resolution of one second and rename replaces an existing target, so a second
    // file in the same second gets "-2", a third "-3". A leftover "-wal" under the name also
    // counts as taken.
    for (int n = 2; fs::exists(target) || fs::exists(target + "-wal"); ++n)
        target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    // The database goes first: if this fails, nothing has moved and the journal still lies beside
    // its file.
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    // The journal belongs to the damaged file; keep it next to it under the matching name.
    for (const char* suffix : {"-wal", "-shm"}) {
        // SQLite finds a journal by its name, so one left here would sit beside the new database
        // made at the old path.
        const std::string side = path + suffix;
        if (fs::exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    return target;
}

// As the effective user: root may write where others may not, but not on a read-only mount.
bool Writable(const std::string& folder, std::string& why) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) return true;
    why = std::strerror(errno);
    return false;
}

} // namespace

bool PrefsStore::Impl::Reopen(std::string& error) {
    std::string why;
    const bool writable = Writable(folder, why);
    if (writable) {
        const auto now = std::chrono::steady_clock::now();
        if (now < reopenAfter) {
            // Repeating the stored reason keeps the error text unchanged, so Commit does not log
            // it again every frame.
            why = reopenFailure;
        } else {
            prefs::PrefsDatabase::Rows stored; // the cache already holds them, and the changes on top
            if (db.Open(path, stored, why) == prefs::PrefsDatabase::OpenStatus::Ok) {
                readOnly = false;
                return true;
            }
            reopenAfter = now + std::chrono::seconds(1);
            reopenFailure = why;
        }
    }
    error = (writable ? path + " cannot be opened for writing (" : folder + " cannot be written (") + why +
            "); the changes are kept for this run and written once it can be";
    return false;
}

// True with nothing pending, even when no file is open; callers that promise stored data also
// check `db.IsOpen()`.
bool PrefsStore::Impl::Commit() {
    if (pending.Empty()) return true;
    std::string error;
    // Reopen runs only in the read-only state. When it succeeds, the waiting writes are committed
    // in this same call.
    const bool writable = !readOnly || Reopen(error);
    if (writable && !db.IsOpen()) {
        // The cache keeps the values for this run; only the list of changes to store is dropped.
        pending.Clear(); // memory only; the reason was logged at Open
        return false;
    }
    // Without a writable file the database is not asked, and `error` still holds Reopen's reason.
    if (!writable || !db.Commit(pending, error)) {
        if (!failing || error != lastError)
            Log::Error("prefs: commit to " + path + " failed, will retry: " + error);
        failing = true;
        lastError = error;
        return false;
    }
    if (failing) Log::Info("prefs: commits to " + path + " work again");
    failing = false;
    lastError.clear();
    pending.Clear();
    return true;
}

// Shared ownership lets a transaction scope hold a weak pointer and notice that the store is gone.
PrefsStore::PrefsStore() : impl(std::make_shared<Impl>()) {}

PrefsStore::~PrefsStore() {
    Close();
}

bool PrefsStore::Open(const std::string& folder) {
    // Commits to the previous file and empties the cache, so entries of two folders never mix.
    Close();
    Impl& s = *impl;
    s.folder = folder;
    s.path = io::PathJoin(folder, FILE_NAME);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("prefs: cannot create " + folder + ": " + ec.message() +
                   "; preferences are kept in memory only");
        return false;
    }
    std::string error, why;
    if (!Writable(folder, why)) {
        // Not even SQLite's journal index may be made here: read the stored values and touch nothing.
        if (prefs::PrefsDatabase::ReadOnly(s.path, s.cache, error) != prefs::PrefsDatabase::OpenStatus::Ok) {
            Log::Error("prefs: cannot read " + s.path + " in a folder that cannot be written (" + why +
                       "): " + error + "; preferences are kept in memory only");
            return false;
        }
        // `db` stays closed in this state; the flag alone makes IsOpen report true and sends
        // Commit through Reopen.
        s.readOnly = true;
        Log::Warning("prefs: " + folder + " cannot be written (" + why +
                     "); the stored preferences are read, changes wait until it can be");
        return true;
    }
    auto status = s.db.Open(s.path, s.cache, error);
    // Only Damaged moves the file. Failed skips this block and leaves the file where it is.
    if (status == prefs::PrefsDatabase::OpenStatus::Damaged) {
        std::string moveError;
        const std::string moved = MoveAside(s.path, moveError);
        if (moved.empty()) {
            Log::Error("prefs: " + s.path + " is damaged (" + error + ") and cannot be moved aside (" +
                       moveError + "); preferences are kept in memory only");
            return false;
        }
        Log::Error("prefs: " + s.path + " is damaged (" + error + "); moved aside to " + moved +
                   "; starting with empty preferences");
        // The old name is free now, so this creates a new file; the check below then judges this
        // second attempt.
        status = s.db.Open(s.path, s.cache, error);
    }
    if (status != prefs::PrefsDatabase::OpenStatus::Ok) {
        Log::Error("prefs: cannot use " + s.path + ": " + error + "; preferences are kept in memory only");
        return false;
    }
    return true;
}

void PrefsStore::Close() {
    Impl& s = *impl;
    if (s.scopeDepth > 0) {
        Log::Warning("prefs: closing with an open transaction scope; committing its writes");
        s.scopeDepth = 0;
    }
    ++s.epoch; // scopes begun before this point end as no-ops
    // Must come before `db.Close()`, which ends the connection it writes through. Changes it
    // cannot store are dropped by the clear below.
    s.Commit();
    s.db.Close();
    s.cache.clear();
    s.pending.Clear();
    s.failing = false;
    s.readOnly = false;
}

bool PrefsStore::IsOpen() const {
    return impl->db.IsOpen() || impl->readOnly;
}

bool PrefsStore::IsReadOnly() const {
    return impl->readOnly;
}

std::string PrefsStore::Path() const {
    return impl->path;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = impl->cache.find(key);
    if (it == impl->cache.end()) return defaultValue;
    // Null when the key holds another type: a stored float 1.5 is not converted, the caller gets
    // the default.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = impl->cache.find(key);
    if (it == impl->cache.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = impl->cache.find(key);
    if (it != impl->cache.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return impl->cache.find(key) != impl->cache.end();
}

void PrefsStore::Impl::Set(std::string_view key, prefs::Value value) {
    // Copies into the cache first, because the next line moves the value away. Assigning in
    // `pending` also replaces a deletion noted earlier for the key.
    cache.insert_or_assign(std::string(key), value);
    pending.changes.insert_or_assign(std::string(key), std::move(value));
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    impl->Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    impl->Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    impl->Set(key, std::string(value));
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = impl->cache.find(key);
    if (it == impl->cache.end()) return; // neither stored nor pending
    impl->cache.erase(it);
    // Replaces a value still waiting there: setting a key and deleting it in one frame commits
    // just the deletion.
    impl->pending.changes.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    impl->cache.clear();
    // Earlier changes are pointless once everything goes. Sets made afterwards collect here again
    // beside the flag, so the flag stands for a wipe that comes before them.
    impl->pending.changes.clear();
    impl->pending.deleteAll = true;
}

bool PrefsStore::Save() {
    if (impl->scopeDepth > 0) return impl->db.IsOpen(); // the scope's end commits
    const bool committed = impl->Commit();
    // Asked after the commit, since Commit may have opened the database through Reopen.
    return committed && impl->db.IsOpen();
}

void PrefsStore::EndFrame() {
    if (impl->scopeDepth == 0) impl->Commit();
}

bool PrefsStore::HasPendingWrites() const {
    return !impl->pending.Empty();
}

void PrefsStore::BeginTransaction() {
    ++impl->scopeDepth;
}

bool PrefsStore::EndTransaction() {
    if (impl->scopeDepth == 0) {
        Log::Assert("prefs: EndTransaction without BeginTransaction");
        return false;
    }
    // With two scopes open, the first end goes from 2 to 1 and returns true with nothing written
    // yet; the second reaches 0 and commits.
    if (--impl->scopeDepth > 0) return true;
    return impl->Commit() && impl->db.IsOpen();
}

bool PrefsStore::InTransaction() const {
    return impl->scopeDepth > 0;
}

std::string PrefsStore::DumpJsonLines() const {
    std::string out;
    for (const auto& [key, value] : impl->cache) {
        json::Value line = json::Value::object();
        line["key"] = key;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            line["type"] = "int";
            line["value"] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            line["type"] = "float";
            line["value"] = json::FloatValue(*f);
        } else {
            line["type"] = "string";
            // The variant has three types and two are ruled out above, so this cannot throw.
            line["value"] = std::get<std::string>(value);
        }
        out += json::Dump(line);
        out += '\n';
    }
    return out;
}

} // namespace engine
