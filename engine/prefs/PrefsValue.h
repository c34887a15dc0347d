#pragma once
// Internal to engine/prefs: one stored value and one buffered change.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine::prefs {

using Value = std::variant<std::int32_t, float, std::string>;

// Changes not yet committed, merged per key: only the newest state of a key matters.
struct PendingWrites {
    bool deleteAll = false;
    std::map<std::string, std::optional<Value>, std::less<>> changes; // nullopt: delete the key

    bool Empty() const { return !deleteAll && changes.empty(); }
    void Clear() {
        deleteAll = false;
        changes.clear();
    }
};

} // namespace engine::prefs
