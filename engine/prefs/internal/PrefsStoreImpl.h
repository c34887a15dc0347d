#pragma once
// Internal to engine/prefs: the state behind a PrefsStore, shared with its transaction scopes.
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
    std::string path;
    int scopeDepth = 0;
    unsigned epoch = 0;
    bool failing = false;
    std::string lastError;

    void Set(std::string_view key, prefs::Value value);
    // Logs a failure (once per distinct error) and keeps the writes for the next try.
    bool Commit();
};

} // namespace engine
