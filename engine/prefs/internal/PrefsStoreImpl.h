#pragma once
// Internal to engine/prefs: the state behind a PrefsStore, shared with its transaction scopes.
#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValue.h"
#include "engine/prefs/internal/PrefsDatabase.h"

namespace engine {

struct PrefsStore::Impl {
    std::map<std::string, prefs::Value, std::less<>> cache; // committed + pending, what readers see
    prefs::PendingWrites pending;
    prefs::PrefsDatabase db;
    std::string folder;
    std::string path;
    // The folder cannot be written: the cache was read from the file, commits wait until it can.
    bool readOnly = false;
    int scopeDepth = 0;
    unsigned epoch = 0;
    bool failing = false;
    std::string lastError;

    void Set(std::string_view key, prefs::Value value);
    // Logs a failure (once per distinct error) and keeps the writes for the next try.
    bool Commit();
    // Read-only: opens the file for writing once the folder allows it; else why it does not.
    bool Reopen(std::string& error);
    // A writable folder whose file still would not open: the next open waits a second, since a
    // commit is tried every frame and an open reads and checks the whole file.
    std::chrono::steady_clock::time_point reopenAfter{};
    std::string reopenFailure;
};

} // namespace engine
