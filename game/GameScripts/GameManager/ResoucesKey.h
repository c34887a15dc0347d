#pragma once
// Keys of the keyed asset store that code names directly.

namespace ResoucesKey {

namespace Common {
// The dialog template passed to AlertContainer::Alert.
inline constexpr const char* CommonDialogPrefab = "prefab_dialog";
} // namespace Common

} // namespace ResoucesKey
