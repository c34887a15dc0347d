/*
 * Simulates particles on the CPU and draws them as one batch of textured quads. Play starts a
 * cycle; each Simulate call first moves and removes the living particles, then emits what bursts
 * and rate make due, through Emit and EmitOne. Depending on `simulationSpace`, positions are
 * stored in world space or relative to the object, and ToWorld evens this out for `bounds` and
 * Draw. Random numbers come from the system's own generator, so for a fixed seed the order of the
 * Random01 calls decides the result.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cmath>
#include <random>

namespace engine {

namespace {

constexpr float GRAVITY = 9.81f;
constexpr int MAX_PARTICLES_LIMIT = 100000;
// Each cycle of a burst is looked at every frame.
constexpr int MAX_BURST_CYCLES = 10000;
constexpr double MAX_EXTENT = 1e5; // world units

const TextureHandle& SoftDot() {
    static const TextureHandle dot = [] {
        constexpr int N = 32;
        std::vector<uint8_t> px(N * N * 4);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives -0.96875 and column 31 gives
                // 0.96875.
                float dx = (x + 0.5f) / N * 2 - 1, dy = (y + 0.5f) / N * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Corner pixels lie further than 1 from the centre, so the clamp makes them fully
                // transparent.
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                uint8_t* p = &px[(y * N + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // The root lifts the middle of the falloff: an `a` of 0.5 is stored as 180 rather
                // than 128.
                p[3] = static_cast<uint8_t>(std::lround(std::sqrt(a) * 255.0f));
            }
        auto t = Texture::FromPixels(N, N, px.data());
        t->name = "particle dot";
        return t;
    }();
    return dot;
}

// Counter-clockwise: (1, 0) turned by 90 degrees gives (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * DEG2RAD, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

uint64_t AutoSeed() {
    static std::random_device device;
    static uint64_t counter = 0;
    // The counter keeps seeds within a run apart even if the random device repeats its values.
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ (++counter * 0x9E3779B97F4A7C15ull);
}

// Runs during static initialisation, so the types are registered without an explicit call. Code
// that assigns the fields directly bypasses the ranges given here, which is why EmitOne and
// Simulate bound values again.
const bool registered = [] {
    RegisterStruct<ParticleBurst>("ParticleBurst", [](StructBuilder<ParticleBurst>& s) {
        s.Field("time", &ParticleBurst::time);
        s.Field("count", &ParticleBurst::count, {0, MAX_PARTICLES_LIMIT});
        s.Field("cycles", &ParticleBurst::cycles, {0, MAX_BURST_CYCLES});
        s.Field("interval", &ParticleBurst::interval);
    });
    RegisterType<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
        t.Base<RenderComponent>();
        t.Field("duration", &ParticleSystem::duration);
        t.Field("looping", &ParticleSystem::looping);
        t.Field("playOnAwake", &ParticleSystem::playOnAwake);
        t.Field("startLifetime", &ParticleSystem::startLifetime);
        t.Field("startSpeed", &ParticleSystem::startSpeed);
        t.Field("startSize", &ParticleSystem::startSize);
        t.Field("startColor", &ParticleSystem::startColor);
        t.Field("gravityModifier", &ParticleSystem::gravityModifier);
        t.Field("simulationSpace", &ParticleSystem::simulationSpace);
        t.Field("maxParticles", &ParticleSystem::maxParticles, {0, MAX_PARTICLES_LIMIT});
        t.Field("stopAction", &ParticleSystem::stopAction);
        t.Field("rateOverTime", &ParticleSystem::rateOverTime, {0, MAX_PARTICLES_LIMIT});
        t.Field("bursts", &ParticleSystem::bursts);
        t.Field("shape", &ParticleSystem::shape);
        t.Field("angle", &ParticleSystem::angle);
        t.Field("radius", &ParticleSystem::radius, {0, MAX_EXTENT});
        t.Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled);
        t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
        t.Field("sprite", &ParticleSystem::sprite);
        t.Field("blendMode", &ParticleSystem::blendMode);
        t.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
        t.Field("randomSeed", &ParticleSystem::randomSeed);
        t.Method("Play", &ParticleSystem::Play);
        t.Method("Stop", &ParticleSystem::Stop);
        t.Method("Clear", &ParticleSystem::Clear);
        t.Method("Emit", &ParticleSystem::Emit);
    });
    return true;
}();

} // namespace

// Accepts one number or an array of exactly two; anything else returns false and leaves `v` as it
// was.
bool FieldCodec<MinMax>::Read(const Json& j, MinMax& v, LoadContext&) {
    if (j.is_number()) {
        v = MinMax(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = MinMax(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    return false;
}

Json FieldCodec<MinMax>::Write(const MinMax& v, const SaveContext&) {
    // Equal ends are written as one number, a form Read accepts: 5 and 5 give 5, while 2 and 5
    // give [2, 5].
    if (v.min == v.max) return v.min;
    return Json::array({v.min, v.max});
}

void ParticleSystem::InternalOnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Seed() {
    uint64_t s = useAutoRandomSeed ? AutoSeed() : static_cast<uint64_t>(randomSeed);
    rng = s * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    seeded = true;
}

float ParticleSystem::Random01() {
    if (!seeded) Seed();
    // splitmix64: the same sequence on every platform and standard library.
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in 0..1 and never
    // rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    // A call while already playing keeps the cycle position and the random sequence.
    if (!playing) {
        cycleTime = 0;
        emitAccumulator = 0;
        seeded = false; // seeded at the first draw, so a seed set right after Play still counts
    }
    playing = true;
    emitting = true;
}

// Living particles stay and age out, because Simulate moves them before it looks at `playing`.
void ParticleSystem::Stop() {
    emitting = false;
    playing = false;
}

void ParticleSystem::InternalOnDisable() {
    StopAndClear();
}

void ParticleSystem::StopAndClear() {
    emitting = false;
    playing = false;
    particles.clear();
}

void ParticleSystem::Clear() {
    particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

Vector2 ParticleSystem::ToWorld(Vector2 p) const {
    // World positions were fixed at emission. Local ones are transformed at each use, so they
    // follow the object.
    if (simulationSpace == SimulationSpace::World) return p;
    Vector3 w = transform().TransformPoint(Vector3(p));
    return {w.x, w.y};
}

void ParticleSystem::EmitOne() {
    const int cap = std::clamp(maxParticles, 0, MAX_PARTICLES_LIMIT);
    // Returns before any random draw, so particles refused at the cap do not advance the sequence.
    if (static_cast<int>(particles.size()) >= cap) return;
    Vector2 pos, dir;
    if (shape == ParticleShape::Circle) {
        float theta = Random01() * 2 * PI;
        // The root spreads points evenly over the area: a draw of 0.25 gives half the radius, and
        // the inner half of the radius holds a quarter of the disc.
        float r = radius * std::sqrt(Random01());
        dir = {std::cos(theta), std::sin(theta)};
        pos = dir * r;
    } else {
        pos = {(Random01() * 2 - 1) * radius, 0};
        float a = (Random01() * 2 - 1) * angle * DEG2RAD;
        dir = {-std::sin(a), std::cos(a)};
    }
    Particle p;
    // Draw divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(startLifetime.Lerp(Random01()), 1e-3f);
    p.size = startSize.Lerp(Random01());
    p.color = startColor;
    float speed = startSpeed.Lerp(Random01());
    if (simulationSpace == SimulationSpace::World) {
        Vector3 wp = transform().TransformPoint(Vector3(pos));
        p.position = {wp.x, wp.y};
        // The direction is only rotated, so the object's scale moves the start point but does not
        // change the speed.
        p.velocity = Rotate(dir, transform().rotation()) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vector2 gravity{0, -GRAVITY * gravityModifier};
    // Turned against the object's rotation so that it points down again once ToWorld applies that
    // rotation. At 90 degrees, (0, -g) is stored as (-g, 0).
    if (simulationSpace == SimulationSpace::Local) gravity = Rotate(gravity, -transform().rotation());
    // Runs before emission, so particles born in this step keep age 0 and their start position
    // until the next one.
    for (auto& p : particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing) return;
    if (emitting) {
        // The lower limit makes each pass use up time; a cycle of length 0 would loop here
        // forever.
        const double cycle = std::max(duration, 0.01f);
        double remaining = dt;
        // Splits the step at cycle ends. With a cycle of 1, a position of 0.9 and a step of 0.3,
        // it covers 0.9 to 1.0 and then 0 to 0.2.
        while (remaining > 0 && emitting) {
            double from = cycleTime;
            double to = std::min(from + remaining, cycle);
            remaining -= to - from;
            for (const auto& b : bursts)
                for (int c = 0; c < std::max(b.cycles, 1); ++c) {
                    double at = b.time + c * static_cast<double>(b.interval);
                    // The end is excluded, so a burst on the border of two steps fires once, in
                    // the later one, and a burst at time 0 fires as the cycle starts.
                    if (at >= from && at < to) Emit(b.count);
                }
            emitAccumulator += std::max(rateOverTime, 0.0f) * (to - from);
            // Bounded before the conversion: a rate set from code may be anything.
            int n = static_cast<int>(std::min(emitAccumulator, static_cast<double>(MAX_PARTICLES_LIMIT)));
            // The fraction carries over: at 10 per second and steps of 0.016, each adds 0.16, and
            // the seventh emits one particle and keeps 0.12.
            emitAccumulator -= n;
            Emit(n);
            cycleTime = to;
            if (cycleTime >= cycle) {
                if (looping) {
                    cycleTime = 0;
                } else {
                    emitting = false;
                }
            }
        }
    }
    if (!emitting && particles.empty()) {
        // Cleared before the stop action, so later steps return early and do not repeat it.
        playing = false;
        if (stopAction == ParticleStopAction::Disable)
            gameObject().SetActive(false);
        else if (stopAction == ParticleStopAction::Destroy)
            Destroy(&gameObject());
    }
}

Bounds2D ParticleSystem::bounds() const {
    Bounds2D b;
    for (const auto& p : particles) {
        Vector2 c = ToWorld(p.position);
        float h = p.size * 0.5f;
        b.Encapsulate(c - Vector2{h, h});
        b.Encapsulate(c + Vector2{h, h});
    }
    return b;
}

void ParticleSystem::Draw(DrawContext& ctx) {
    if (particles.empty()) return;
    auto& verts = vertexScratch;
    auto& indices = indexScratch;
    // Clearing keeps the capacity, so later frames can reuse the memory.
    verts.clear();
    indices.clear();
    float sizeSum = 0;
    for (const auto& p : particles) {
        // Stays below 1, since Simulate removes particles that have reached their lifetime.
        float t = p.age / p.lifetime;
        Color c = p.color;
        if (colorOverLifetimeEnabled) {
            Color k = colorOverLifetime.Evaluate(t);
            c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        // Half the edge in pixels: size 2, a curve value of 0.5 and 100 pixels per unit give 50.
        float half = p.size * sizeOverLifetime.Evaluate(t) * ctx.pixelsPerUnit * 0.5f;
        if (c.a <= 0 || half <= 0) continue;
        sizeSum += half * 2;
        Vector2 s = ctx.WorldToScreen(ToWorld(p.position));
        int base = static_cast<int>(verts.size());
        verts.push_back({{s.x - half, s.y - half}, c, {0, 0}});
        verts.push_back({{s.x + half, s.y - half}, c, {1, 0}});
        verts.push_back({{s.x + half, s.y + half}, c, {1, 1}});
        verts.push_back({{s.x - half, s.y + half}, c, {0, 1}});
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
    // Every particle may have been skipped as invisible; returning here also keeps the division
    // below from dividing by zero.
    if (verts.empty()) return;
    // Four vertices make a quad, so this is the mean edge in pixels: quads of 20 and 40 ask for a
    // texture of height 30, used for the whole batch.
    TextureHandle tex = sprite ? sprite->TextureForHeight(sizeSum / (verts.size() / 4)) : SoftDot();
    ctx.renderer.DrawGeometry(tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                              static_cast<int>(indices.size()), blendMode);
}

} // namespace engine
