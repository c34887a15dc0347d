/*
 * Keeps one shared target for the whole process in a function-local static, built on first use, so
 * callers need no start-up order.
 */
#include "engine/animation/SpritePropertyTarget.h"

namespace engine {

namespace {
std::shared_ptr<SpritePropertyTarget>& Slot() {
    static std::shared_ptr<SpritePropertyTarget> target;
    return target;
}
} // namespace

void SpritePropertyTarget::Install(std::shared_ptr<SpritePropertyTarget> target) {
    Slot() = std::move(target);
}

SpritePropertyTarget* SpritePropertyTarget::Installed() {
    return Slot().get();
}

} // namespace engine
