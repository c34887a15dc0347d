#pragma once
// Keeps its object across scene changes. Every copy is kept: a scene loaded twice leaves two.
#include "engine/core/Component.h"

class DontDestroyOnLoadObj : public engine::Behaviour {
public:
    void Awake() override;
};
