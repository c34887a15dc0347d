/*
 * Builds the text of a level-unlock key; neither number is range-checked.
 */
#include "GameScripts/GameManager/GameStateKeys.h"

namespace GameStateKeys {

std::string LevelUnlockKey(int mode, int level) {
    return "mode=" + std::to_string(mode) + "&&level=" + std::to_string(level);
}

} // namespace GameStateKeys
