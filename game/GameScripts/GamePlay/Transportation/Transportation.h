#pragma once
// The supply truck: two hold buttons drive its wheel motors left or right (either release stops
// it), the engine sound rises while it drives right, and an arrival in the end-point zone wins the
// drive. A time-out or a bomb stops it for good; a bomb also blackens it. Frame-loop thread only.
#include "GameScripts/GamePlay/Transportation/HandlePointerDown.h"
#include "GameScripts/GamePlay/Transportation/WheelTransportation.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

#include <vector>

class Transportation : public engine::Behaviour {
public:
    static constexpr float PITCH_STEP = 0.01f; // per frame, not per second
    static constexpr float PITCH_MIN = 1;
    static constexpr float PITCH_MAX = 2;
    static constexpr const char* ENDPOINT_TAG = "Endpoint";

    std::vector<engine::Ref<WheelTransportation>> wheels;
    engine::Ref<HandlePointerDown> moveLeftHandle;
    engine::Ref<HandlePointerDown> moveRightHandle;
    float speed = 0; // wheel motor speed while a button is held, degrees per second
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    float currentSpeed = 0;
    float pitchValueEngine = PITCH_MIN;
    bool isDead = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void OnMoveLeft();
    void OnMoveRight();
    void OnEndMoveLeft();
    void OnEndMoveRight();
    // Stops the truck for good: the motors hold the wheels.
    void TimeOut();
    // Blackens every sprite of the truck, then TimeOut.
    void Dead();

private:
    void DriveWheels(float wheelSpeed);
};
