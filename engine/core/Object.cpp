/*
 * Keeps the table of live objects by id and the slot that handles share with their target. The
 * constructor fills both and the destructor clears both, so neither route leads to an object after
 * its destruction.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"

#include <string>
#include <unordered_map>

namespace engine {
namespace {
// Counts up from 1, so 0 is free to mean "no id".
uint64_t nextInstanceId = 1;
std::unordered_map<uint64_t, Object*>& Live() {
    // Built on first use, so objects constructed during static initialisation find it ready.
    static std::unordered_map<uint64_t, Object*> live;
    return live;
}
} // namespace

Object::Object() : slot(std::make_shared<ObjectSlot>()), instanceId(nextInstanceId++) {
    slot->target = this;
    Live().emplace(instanceId, this);
}

Object::~Object() {
    slot->target = nullptr;
    Live().erase(instanceId);
}

Object* Object::FindByInstanceId(uint64_t id) {
    auto it = Live().find(id);
    return it == Live().end() ? nullptr : it->second;
}

void ThrowMissingReference(const char* typeName) {
    throw MissingReferenceError(std::string("MissingReferenceError: the object of type ") + typeName +
                                " has been destroyed or was never assigned");
}

} // namespace engine
