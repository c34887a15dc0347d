#pragma once
// Marker base of data that lives only while the game runs (never saved).
namespace TesmarGames::CoreSystem {

class RuntimeData {
public:
    virtual ~RuntimeData() = default;
};

} // namespace TesmarGames::CoreSystem
