#pragma once
// Marker base of the game's fixed tables (shipped data, never changed by play).
namespace TesmarGames::CoreSystem {

class MasterData {
public:
    virtual ~MasterData() = default;
};

} // namespace TesmarGames::CoreSystem
