#pragma once
// Camera-facing particles: bursts and continuous emission, a lifetime, speed, size and
// rotation at birth, colour and size over the lifetime, gravity, simulated in world or local
// space. Times are seconds of game time (particles freeze when the time scale is 0).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A value picked uniformly in [min, max] for each particle.
struct RangeFloat {
    float min = 0, max = 0;
    constexpr RangeFloat() = default;
    constexpr RangeFloat(float v) : min(v), max(v) {}  // NOLINT: a constant converts implicitly
    constexpr RangeFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f;  // seconds after the start of each cycle
    int count = 10;
};

enum class ParticleSpace : uint8_t { Local, World };
enum class ParticleShape : uint8_t {
    Sphere,      // directions all around
    Hemisphere,  // directions in the object's +Y half
    Cone,        // directions within coneAngle of the object's +Y
    Point,       // straight along +Y
};

struct ParticleSettings {
    // Length of one emission cycle, seconds.
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    RangeFloat startLifetime{1.0f};
    RangeFloat startSpeed{2.0f};
    // Metres (the quad's full width).
    RangeFloat startSize{0.2f};
    // Degrees around the view axis.
    RangeFloat startRotation{0.0f};
    // Degrees per second.
    RangeFloat angularVelocity{0.0f};
    Color startColor = Color::White();
    // Multiplied with the start colour from birth (t = 0) to death (t = 1); alpha too.
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    // Size multiplier from birth to death.
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    // Multiplies world gravity (9.81 m/s² down).
    float gravityModifier = 0.0f;
    // Velocity lost per second (0: none).
    float drag = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.0f;     // particles start within this radius
    float coneAngle = 25.0f;      // degrees (Cone shape)
    float rateOverTime = 10.0f;   // particles per second while playing (0 for bursts only)
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    // Blend of the particles (Transparent or Additive) and their texture (null: a soft dot).
    BlendMode blend = BlendMode::Transparent;
    std::shared_ptr<Texture> texture;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
    Color color;
};

class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings_) : settings(std::move(settings_)) {}
    ~ParticleSystem() override;

    ParticleSettings settings;

    // Starts (or restarts after Stop) the emission cycle from time 0.
    void Play();
    // Stops emitting; live particles finish their lives unless clear is true.
    void Stop(bool clear = false);
    // Emits count particles now (also when stopped).
    void Emit(int count);
    void Clear();
    // Emitting, or still showing live particles.
    bool IsPlaying() const { return emitting || !particles.empty(); }
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return cycleTime; }
    const std::vector<Particle>& Particles() const { return particles; }
    // Takes room for maxParticles now (the first wake does it too), so that a system first woken
    // during play allocates nothing: a level calls it for its systems at its set-up.
    void ReserveParticles();

    // Advances the simulation (called by the render system each frame).
    void Simulate(float dt);
    // Seeds this system's own random sequence (each system has one, seeded from the engine's).
    void SetSeed(uint64_t seed) { randomState = seed ? seed : 0x9E3779B97F4A7C15ull; }

    int registryIndex = -1;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn(const Matrix4& toWorld);
    float NextRandom();  // [0, 1)
    float Pick(const RangeFloat& range);

    std::vector<Particle> particles;
    uint64_t randomState = 0x9E3779B97F4A7C15ull;
    float cycleTime = 0.0f;
    float emitAccumulator = 0.0f;
    size_t nextBurst = 0;
    bool emitting = false;
};

}  // namespace engine
