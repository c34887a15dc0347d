#pragma once
// Remote documents name preference keys of their own (a dismissed game's picture address, a shown
// promotion's id). Such a name must never land on one of the game's own keys: writing a mark under
// "mode=1&&level=12" would unlock a level, under a marker it would skip a one-time grant, under the
// balance's GUID it would zero the points.
#include <string_view>

namespace RemoteKeys {

// Whether a name from a remote document may be used as a preference key.
bool IsSafeRemoteKey(std::string_view key);

} // namespace RemoteKeys
