#pragma once
// A 2D particle emitter. Particles are born from a shape (a cone opening along the object's local +y,
// or a circle), fly with a start speed under gravity (9.81 down times gravityModifier), fade through
// the colour over lifetime and die at the end of their lifetime. Emission is a rate per second plus
// timed bursts within each `duration`; a looping system starts over after `duration`, a one-shot one
// stops emitting and reports !isPlaying() once its last particle died. Simulated in scaled game time
// during the render slot; particles in local space move with the object, world-space ones stay put.
// Random values come from a per-system generator (seeded when useAutoRandomSeed is false), so a
// seeded run is repeatable; the seed is read at the first particle after each Play.
#include "engine/render/Curve.h"
#include "engine/render/Gradient.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

// A constant, or a value drawn uniformly between min and max. Scene data: 3 or [2, 4].
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Lerp(float t) const { return min + (max - min) * t; }
    bool operator==(const MinMax&) const = default;
};

template <> struct FieldCodec<MinMax> {
    static bool Read(const Json& j, MinMax& v, LoadContext& ctx);
    static Json Write(const MinMax& v, const SaveContext&);
};

struct ParticleBurst {
    float time = 0; // seconds into each cycle of the system
    int count = 10;
    int cycles = 1; // repetitions, interval apart
    float interval = 0.01f;
};

enum class ParticleShape { Cone = 0, Circle = 1 };
enum class SimulationSpace { Local = 0, World = 1 };
// What a one-shot system does to its object once its last particle died, so an effect template
// can clean up after itself.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

struct Particle {
    Vector2 position; // in the simulation space
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public RenderComponent {
public:
    // main
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    MinMax startLifetime{5};
    MinMax startSpeed{5};
    MinMax startSize{1};
    Color startColor = Color::White();
    float gravityModifier = 0;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // emission
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    // shape
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25; // cone half angle, degrees
    float radius = 1; // cone base half width, or circle radius
    // over lifetime
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    Curve sizeOverLifetime; // multiplier; empty is 1
    // look
    SpriteHandle sprite; // empty: a soft round dot
    BlendMode blendMode = BlendMode::Alpha;
    // randomness
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    void Play();
    // Stops emitting (isPlaying turns false); particles already out live their life.
    void Stop();
    // Stops emitting and removes every particle.
    void StopAndClear();
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    bool IsAlive() const { return playing || !particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(cycleTime); }
    void SetStartLifetime(float seconds) { startLifetime = MinMax(seconds); }

    Bounds2D bounds() const override;
    void Simulate(float deltaTime) override;
    void Draw(DrawContext& ctx) override;

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    float Random01();
    void Seed();
    void EmitOne();
    Vector2 ToWorld(Vector2 p) const;

    std::vector<Particle> particles;
    std::vector<Vertex> vertexScratch;
    std::vector<int> indexScratch;
    bool playing = false;
    bool emitting = false;
    bool seeded = false;
    double cycleTime = 0;
    double emitAccumulator = 0;
    uint64_t rng = 0;
};

} // namespace engine
