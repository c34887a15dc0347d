#pragma once
// The preference store: ints, floats and texts under UTF-8 keys, kept in prefs.db in a folder.
//
// Reads come from a cache loaded at Open. Writes change the cache at once and are committed to the
// file together, in one SQLite transaction, at EndFrame() (end of every frame), at Save() and at
// Close(). A transaction scope (PrefsTransaction) holds every commit back until it ends, so the
// writes made inside it land together even across frames. A kill loses at most what was not yet
// committed; the file is never left half-written. A damaged file is moved aside and the store
// starts empty. Frame-loop thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
public:
    static constexpr const char* FILE_NAME = "prefs.db";

    PrefsStore();
    // Commits what is pending.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens or creates `folder`/prefs.db (the folder too) and loads it. A file that is not a
    // readable preference database is renamed to prefs.db.corrupt-<UTC time> (logged) and a new one
    // is started. A folder that cannot be written is read and left untouched (logged): the store is
    // read-only, its writes wait in memory, the first failing commit is logged once, and they land
    // if the folder becomes writable. False (logged) when no file can be used at all: the store
    // then works in memory only and Save() reports false. Closes a file already open first.
    bool Open(const std::string& folder);
    void Close();
    // True while backed by a file, read-only included.
    bool IsOpen() const;
    // True while the folder could not be written since Open.
    bool IsReadOnly() const;
    // The database file's path, empty before Open.
    std::string Path() const;

    // A key stored with another type reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Any type.
    bool HasKey(std::string_view key) const;

    // Replaces the key's value and type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits now, unless a transaction scope is open (then its end commits). False when the commit
    // failed (kept for the next try) or the store has no file.
    bool Save();
    // The frame loop's end-of-frame commit; a failure is logged and retried next frame.
    void EndFrame();
    bool HasPendingWrites() const;

    // Transaction scopes nest; the outermost end commits. Prefer PrefsTransaction.
    void BeginTransaction();
    bool EndTransaction();
    bool InTransaction() const;

    // Every entry as one JSON object per line, sorted by key:
    // {"key":"k","type":"int"|"float"|"string","value":...}
    std::string DumpJsonLines() const;

private:
    friend class PrefsTransaction;
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace engine
