#pragma once
// A rigid body: the object moves under gravity and contacts (simulated) or follows its transform
// and pushes simulated bodies (kinematic). Its shape is the first enabled solid collider on the
// same object (none: a point mass that meets nothing). Velocities are world space, metres and
// radians per second.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Collider;
struct BodyProxy;

enum class ForceMode {
    Force,           // newtons, applied over the next physics step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton-seconds now: the velocity changes by force / mass
    VelocityChange,  // metres per second now, whatever the mass
};

class RigidBody : public Behaviour {
public:
    ~RigidBody() override;

    float Mass() const { return mass; }
    // Kilograms; a value not above 0 logs an error and keeps the mass.
    void SetMass(float kilograms);
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool isKinematic);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    // Rotation locked (the body only translates).
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool freeze);
    // Linear and angular damping in [0, 1] (fraction of the velocity lost per second).
    float Drag() const { return drag; }
    void SetDrag(float damping);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float damping);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // Applies a force through the centre of mass (see ForceMode). Kinematic bodies ignore it.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    // The collider whose shape the body carries (null for a point mass or while disabled).
    Collider* BodyCollider() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Refresh();

    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    Vector3 velocity{0.0f};          // kept while the body is out of the world
    Vector3 angularVelocity{0.0f};
    BodyProxy* proxy = nullptr;  // owned by the physics world while enabled
};

}  // namespace engine
