#pragma once
// Marks a record as run-time data.
namespace TesmarGames::CoreSystem {

class IRuntimeData {
protected:
    ~IRuntimeData() = default;
};

} // namespace TesmarGames::CoreSystem
