#pragma once
// Marks a radar blip of a scene so that it can be found by type; it has no behaviour.
#include "engine/core/Component.h"

class RadarPoint : public engine::Behaviour {};
