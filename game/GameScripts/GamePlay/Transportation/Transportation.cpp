/*
 * Turns button holds into a signed speed and sends it to the wheels once per frame. Start
 * subscribes the truck to its two buttons, whose handlers only store `currentSpeed`; Update then
 * passes that speed to the wheels and moves the engine pitch by its sign. The end-point trigger
 * asks the mode controller whether the drive is on before it reports a win. TimeOut sets `isDead`,
 * which nothing here clears.
 */
#include "GameScripts/GamePlay/Transportation/Transportation.h"

#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Transportation/TransportationModeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

void Transportation::Start() {
    if (HandlePointerDown* left = moveLeftHandle.Get()) {
        left->onPointerDown.AddListener(*this, &Transportation::OnMoveLeft);
        left->onPointerUp.AddListener(*this, &Transportation::OnEndMoveLeft);
    }
    if (HandlePointerDown* right = moveRightHandle.Get()) {
        right->onPointerDown.AddListener(*this, &Transportation::OnMoveRight);
        right->onPointerUp.AddListener(*this, &Transportation::OnEndMoveRight);
    }
}

void Transportation::Update() {
    // A press after the end still changes `currentSpeed`, but this return keeps it from the
    // wheels.
    if (isDead) return;
    // Standing still and driving left both lower the pitch. From 1 to 2 takes about 100 frames of
    // driving right, so the rise is quicker at a higher frame rate.
    pitchValueEngine += currentSpeed > 0 ? PITCH_STEP : -PITCH_STEP;
    pitchValueEngine = std::clamp(pitchValueEngine, PITCH_MIN, PITCH_MAX);
    if (engine::AudioSource* sound = audioSource.Get()) sound->SetPitch(pitchValueEngine);
    DriveWheels(currentSpeed);
}

void Transportation::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(ENDPOINT_TAG)) return;
    TransportationModeController* mode = TransportationModeController::instance.Get();
    // A wreck rolling in, or a drive not started or already decided, wins nothing.
    if (isDead || !mode || !mode->IsDriving()) return;
    if (GamePlayController* screen = GamePlayController::instance.Get())
        screen->OnActiveMissionPanelSucess(true);
    // Victory ends IsDriving, so a second contact with the zone is turned away by the check above.
    mode->Victory();
}

void Transportation::OnMoveLeft() {
    currentSpeed = -speed;
}

void Transportation::OnMoveRight() {
    currentSpeed = speed;
}

void Transportation::OnEndMoveLeft() {
    currentSpeed = 0;
}

void Transportation::OnEndMoveRight() {
    currentSpeed = 0;
}

void Transportation::TimeOut() {
    currentSpeed = 0;
    isDead = true;
    // Update no longer reaches the wheels once `isDead` is set, so the stop has to be sent here;
    // otherwise the motors would keep their last speed.
    DriveWheels(0);
}

void Transportation::Dead() {
    for (const auto& r : renderers)
        if (engine::SpriteRenderer* sprite = r.Get()) sprite->color = engine::Color{0, 0, 0, 1};
    TimeOut();
}

void Transportation::DriveWheels(float wheelSpeed) {
    for (const auto& w : wheels)
        if (WheelTransportation* wheel = w.Get()) wheel->AddForce(wheelSpeed);
}

namespace {
const bool registered =
    engine::RegisterType<Transportation>("Transportation", [](engine::TypeBuilder<Transportation>& t) {
        t.Base<engine::Behaviour>();
        t.Field("wheels", &Transportation::wheels);
        t.Field("moveLeftHandle", &Transportation::moveLeftHandle);
        t.Field("moveRightHandle", &Transportation::moveRightHandle);
        t.Field("speed", &Transportation::speed);
        t.Field("audioSource", &Transportation::audioSource);
        t.Field("renderers", &Transportation::renderers);
        t.Method("OnMoveLeft", &Transportation::OnMoveLeft);
        t.Method("OnMoveRight", &Transportation::OnMoveRight);
        t.Method("OnEndMoveLeft", &Transportation::OnEndMoveLeft);
        t.Method("OnEndMoveRight", &Transportation::OnEndMoveRight);
        t.Method("TimeOut", &Transportation::TimeOut);
        t.Method("Dead", &Transportation::Dead);
    });
} // namespace
