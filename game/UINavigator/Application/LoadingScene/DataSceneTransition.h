#pragma once
// A shared data asset (catalogue section "data") naming the scene that a loading scene goes to.
#include <string>

namespace TesmarGames::Core::UINavigator {

class DataSceneTransition {
public:
    void SetKeyAddressable(std::string key) { keyAddressableScene = std::move(key); }
    const std::string& GetKeyAddressable() const { return keyAddressableScene; }

    std::string keyAddressableScene;
};

} // namespace TesmarGames::Core::UINavigator
