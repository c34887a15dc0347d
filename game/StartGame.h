#pragma once
// The game's start: creates the long-lived objects (the central game state) in a World whose
// services (preferences, file completions) are already installed. Until the start scenes carry these
// objects, the app calls this once, after creating the World and before the first frame.
namespace engine {
class World;
}

// The template of the long-lived objects, a file under assets/.
inline constexpr const char* LONG_LIVED_TEMPLATE = "templates/GameManager.json";

void StartGame(engine::World& world);
