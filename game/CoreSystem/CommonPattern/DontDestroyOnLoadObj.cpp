/*
 * Marks its game object, on waking, to survive scene changes, and registers the type with the
 * engine's reflection under its own name.
 */
#include "CoreSystem/CommonPattern/DontDestroyOnLoadObj.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

void DontDestroyOnLoadObj::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

namespace {
const bool registered = engine::RegisterType<DontDestroyOnLoadObj>(
    "DontDestroyOnLoadObj",
    [](engine::TypeBuilder<DontDestroyOnLoadObj>& t) { t.Base<engine::Behaviour>(); });
} // namespace
