/*
 * Runs a particle effect on the CPU. Play rewinds the emission cycle, and Simulate first ages and
 * moves the live particles, then emits bursts and the steady rate for the same stretch of time.
 * Births, from Emit as well, go through Spawn, which enforces the particle limit and takes its
 * random values from this system's own sequence. The order of those draws is therefore part of
 * what a seeded replay repeats.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ParticleSystem::~ParticleSystem() = default;

// A seed set before this runs is replaced here; one set afterwards holds.
void ParticleSystem::Awake() {
    // Each system draws from its own sequence, seeded from the engine's source, so that a
    // seeded run replays the same particles.
    SetSeed(static_cast<uint64_t>(Random::Generator()()));
    ReserveParticles();
}

void ParticleSystem::ReserveParticles() {
    const auto room = static_cast<size_t>(std::clamp(settings.maxParticles, 1, 100000));
    if (particles.capacity() < room) particles.reserve(room);
}

// With `playOnAwake` the cycle restarts at every enable, not just the first.
void ParticleSystem::OnEnable() {
    RenderSystem::Current().Register(*this);
    if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderSystem::Current().Unregister(*this);
    emitting = false;
    particles.clear();
}

void ParticleSystem::Play() {
    // Bursts are kept in time order; sorting only when needed keeps a replay free of allocations
    // (a stable sort takes a scratch buffer).
    auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
    if (!std::is_sorted(settings.bursts.begin(), settings.bursts.end(), earlier))
        std::stable_sort(settings.bursts.begin(), settings.bursts.end(), earlier);
    emitting = true;
    cycleTime = 0.0f;
    emitAccumulator = 0.0f;
    nextBurst = 0;
    // Bursts at time 0 go out at once, so that a one-shot effect shows on the frame it starts.
    while (nextBurst < settings.bursts.size() && settings.bursts[nextBurst].time <= 0.0f)
        Emit(settings.bursts[nextBurst++].count);
}

void ParticleSystem::Stop(bool clear) {
    emitting = false;
    if (clear) particles.clear();
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    const Matrix4& toWorld = transform().LocalToWorldMatrix();
    for (int i = 0; i < count; ++i) Spawn(toWorld);
}

float ParticleSystem::NextRandom() {
    // xorshift64*: small, fast and good enough for effects.
    randomState ^= randomState >> 12;
    randomState ^= randomState << 25;
    randomState ^= randomState >> 27;
    uint64_t value = randomState * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return static_cast<float>(value >> 40) / static_cast<float>(1ull << 24);
}

// Equal ends draw nothing, so turning a constant into a range shifts the later values of a seeded
// run.
float ParticleSystem::Pick(const RangeFloat& range) {
    return range.min == range.max ? range.min : range.min + (range.max - range.min) * NextRandom();
}

void ParticleSystem::Spawn(const Matrix4& toWorld) {
    if (static_cast<int>(particles.size()) >= std::max(1, settings.maxParticles)) return;
    Vector3 direction;
    switch (settings.shape) {
        case ParticleShape::Point: direction = Vec3::Up; break;
        case ParticleShape::Cone: {
            // The square root spreads directions about evenly over the cone instead of crowding
            // its axis: with a 25 degree cone, a draw of 0.25 gives 12.5 degrees.
            float angle = settings.coneAngle * Mathf::Deg2Rad * std::sqrt(NextRandom());
            float phi = NextRandom() * 2.0f * Mathf::PI;
            direction = {std::sin(angle) * std::cos(phi), std::cos(angle), std::sin(angle) * std::sin(phi)};
            break;
        }
        default: {
            // A uniform height on the unit sphere gives uniform directions; a uniform polar angle
            // would crowd the poles.
            float y = NextRandom() * 2.0f - 1.0f;
            if (settings.shape == ParticleShape::Hemisphere) y = std::fabs(y);
            float phi = NextRandom() * 2.0f * Mathf::PI;
            float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            direction = {r * std::cos(phi), y, r * std::sin(phi)};
            break;
        }
    }
    Particle p;
    p.position = direction * (settings.shapeRadius * NextRandom());
    p.velocity = direction * Pick(settings.startSpeed);
    if (settings.simulationSpace == ParticleSpace::World) {
        // Position takes the object's translation (w = 1); velocity takes only its rotation and
        // scale.
        p.position = Vector3(toWorld * Vector4(p.position, 1.0f));
        p.velocity = glm::mat3(toWorld) * p.velocity;
    }
    p.lifetime = std::max(1e-3f, Pick(settings.startLifetime));
    p.size = Pick(settings.startSize);
    p.rotation = Pick(settings.startRotation);
    p.angularVelocity = Pick(settings.angularVelocity);
    p.color = settings.startColor;
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age, move and retire the live particles.
    Vector3 gravity(0.0f, -9.81f * settings.gravityModifier, 0.0f);
    // Local velocities are turned by the object when drawn, so gravity is turned back first to
    // keep pulling down in the world.
    if (settings.simulationSpace == ParticleSpace::Local && settings.gravityModifier != 0.0f)
        gravity = glm::inverse(transform().Rotation()) * gravity;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor at 0 stops a long step from reversing
    // it.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays put, since that one has not been aged
            // yet. Particle order is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Emission follows ageing, so newborns start at age 0 and first move on the next call.
    if (!emitting) return;

    // Emission over this frame, cycle by cycle (a long frame may cross a loop).
    const Matrix4& toWorld = transform().LocalToWorldMatrix();
    const float duration = std::max(1e-3f, settings.duration);
    float remaining = dt;
    while (remaining > 0.0f && emitting) {
        // With duration 1, cycleTime 0.9 and dt 0.3, the first step is 0.1; a looping system then
        // spends 0.2 in the next cycle, others stop.
        float step = std::min(remaining, duration - cycleTime);
        float end = cycleTime + step;
        while (nextBurst < settings.bursts.size() && settings.bursts[nextBurst].time <= end) {
            for (int k = 0; k < settings.bursts[nextBurst].count; ++k) Spawn(toWorld);
            ++nextBurst;
        }
        // The fraction carries over: rate 10 at 0.016 s adds 0.16, so the seventh step reaches
        // 1.12, spawns one and leaves 0.12.
        emitAccumulator += settings.rateOverTime * step;
        while (emitAccumulator >= 1.0f) {
            Spawn(toWorld);
            emitAccumulator -= 1.0f;
        }
        cycleTime = end;
        remaining -= step;
        // The tolerance absorbs rounding that could leave the cycle a hair short of its end.
        if (cycleTime >= duration - 1e-6f) {
            if (settings.loop) {
                cycleTime = 0.0f;
                nextBurst = 0;
            } else {
                emitting = false;
            }
        }
    }
}

}  // namespace engine
