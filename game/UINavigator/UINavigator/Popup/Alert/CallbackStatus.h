#pragma once
// The answer of a dialog.
#include <cstdint>

namespace TesmarGames::Core::UINavigator {

enum class CallbackStatus : int32_t { None = 0, Positive = 1, Negative = 2, Neutral = 3 };

} // namespace TesmarGames::Core::UINavigator
