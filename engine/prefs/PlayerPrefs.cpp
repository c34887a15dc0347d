/*
 * Forwards static preference calls to one shared store that is opened lazily. The getters,
 * setters, Save() and the dump go through Store(), which tries the default folder if no open has
 * been attempted yet. The flag records the attempt, not its success, so a failed open is not
 * repeated on each call.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace engine {
namespace {

struct Shared {
    PrefsStore store;
    bool attempted = false;
};

Shared& State() {
    // The log must outlive the store, whose destructor commits and may log.
    static const bool logFirst = (Log::Enabled(), true);
    (void)logFirst;
    // Function-local statics are destroyed in reverse order of construction, so this line has to
    // stay below the log call.
    static Shared shared;
    return shared;
}

} // namespace

bool PlayerPrefs::Open(const std::string& folder) {
    Shared& s = State();
    // Set before the result is known: if this open fails, later calls do not fall back to the
    // default folder.
    s.attempted = true;
    return s.store.Open(folder);
}

void PlayerPrefs::Close() {
    Shared& s = State();
    s.store.Close();
    // The next access through Store() opens the default folder, even if Open() had named another
    // one.
    s.attempted = false;
}

PrefsStore& PlayerPrefs::Store() {
    Shared& s = State();
    if (!s.attempted) {
        s.attempted = true;
        s.store.Open(io::DataFolder());
    }
    return s.store;
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Store().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Store().Save();
}
void PlayerPrefs::EndFrame() {
    // A frame that never touched preferences must not open the file.
    if (State().attempted) State().store.EndFrame();
}
std::string PlayerPrefs::DumpJsonLines() {
    return Store().DumpJsonLines();
}

} // namespace engine
