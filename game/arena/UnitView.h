#pragma once
// The view of one arena unit: victim or seeker (its layer, its radars), visible or not, AI or
// steered (its behaviour animator), what its radars see, the player's outline, and the hooks
// the behaviour nodes call. Seekers carry the cone (RadarView) and the circle (CircleRadarView);
// both are active only while the unit is not a victim.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/BaseUnitView.h"
#include "game/arena/RadarView.h"
#include "game/core/OneListener.h"

namespace Game {

namespace Enemy {
class Node;
}

class UnitView : public AnimationUnitView {
public:
    // Told of every node the behaviour animator enters (the running enemy state listens).
    OneListener<Enemy::Node*> NodeEntered;
    engine::Ref<RadarView> _radar;
    engine::Ref<CircleRadarView> _circleRadar;
    // The animator whose states carry the behaviour nodes (on this object).
    engine::Ref<engine::Animator> _enemyBehaviour;
    // The body's renderers (the model's parts).
    std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderer;
    engine::Ref<engine::CapsuleCollider> _capsuleCollider;
    engine::Ref<engine::NavAgent> MeshAgent;
    // A ring on the floor that marks the player's unit (hidden on the others; may be empty).
    engine::Ref<engine::GameObject> Marker;

    bool IsVictim() const { return _isVictim; }
    // Stores it; the object's layer becomes "Victim" (true) or "Default"; the radars are active
    // only for false.
    void SetIsVictim(bool value);
    bool IsVissible() const { return _isVissible; }
    // Stores it and shows or hides the body's renderers.
    void SetIsVissible(bool value);
    bool IsAI() const { return _isAI; }
    // Enables or disables the behaviour animator.
    void SetIsAI(bool value);
    // The body capsule's radius (0 without one), metres.
    float Radius() const;

    // Plays Died, shows the body, stops the behaviour animator, stops being a victim and turns
    // both radars off.
    void Die();
    // Tells the NodeEntered listeners.
    void FireNodeEnter(Enemy::Node* node);
    // The behaviour animator back to its initial state, halted (speed 0) until a node runs.
    void RestartNodes();
    // Null for a victim; otherwise the victim collider that the cone sees, else the one the
    // circle sees, else null.
    engine::Collider* GetSeenVictim();
    // The body keeps its own material and gets, for each given material, an outline shell
    // drawn with it; an empty list removes the outline.
    void SetOutline(const std::vector<std::shared_ptr<engine::Material>>& materials);
    bool HasOutline() const { return !outlineShells.empty(); }
    // The radars' shape updates of this frame (the owner calls it after the units' steps).
    void UpdateRadars();

protected:
    void Awake() override;

private:
    bool _isVictim = false;
    bool _isVissible = true;
    bool _isAI = false;
    std::vector<engine::Ref<engine::GameObject>> outlineShells;
};

}  // namespace Game
