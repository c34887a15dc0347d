#include "game/StartGame.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

void StartGame(engine::World& world) {
    if (const engine::TemplateRef tpl = engine::ResolveTemplate(LONG_LIVED_TEMPLATE)) {
        if (engine::GameObject* go = world.Instantiate(*tpl); go && go->GetComponent<GMController>()) return;
    }
    // Without the game state nothing can be bought, won or unlocked: make a bare one.
    engine::Log::Error(std::string("StartGame: ") + LONG_LIVED_TEMPLATE +
                       " gave no GMController; creating a bare one");
    world.CreateGameObject("GameManager").AddComponent<GMController>();
}
