/*
 * Switches one arena unit between its states by toggling the layer, renderers, radar objects and
 * behaviour animator it refers to. The setters store a flag and apply it at once; the victim flag
 * later gates the radar queries, and the visibility flag decides whether new outline shells start
 * shown. References are tested before use, so a unit lacking a radar, animator or capsule skips
 * that part.
 */
#include "game/arena/UnitView.h"

#include "engine/physics/Layers.h"
#include "engine/scene/Scene.h"
#include "game/arena/Node.h"

namespace Game {

namespace {
int LayerNamed(const char* name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    // A negative lookup result falls back to layer 0, so the object gets a usable layer number.
    return layer >= 0 ? layer : 0;
}
}  // namespace

void UnitView::Awake() {
    // Matches the initial _isAI of false: the behaviour stays off until SetIsAI(true) enables it.
    if (engine::Animator* behaviour = _enemyBehaviour.Get()) behaviour->SetEnabled(false);
}

void UnitView::SetIsVictim(bool value) {
    _isVictim = value;
    gameObject().layer = LayerNamed(value ? "Victim" : "Default");
    if (RadarView* radar = _radar.Get()) radar->gameObject().SetActive(!value);
    if (CircleRadarView* circle = _circleRadar.Get()) circle->gameObject().SetActive(!value);
}

void UnitView::SetIsVissible(bool value) {
    _isVissible = value;
    for (const auto& renderer : _meshRenderer)
        if (engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(value);
    // The shells are separate objects with their own renderers, so hiding the body alone would
    // leave the outline on screen.
    for (const auto& shell : outlineShells)
        if (engine::GameObject* object = shell.Get()) object->SetActive(value);
}

void UnitView::SetIsAI(bool value) {
    _isAI = value;
    if (engine::Animator* behaviour = _enemyBehaviour.Get()) behaviour->SetEnabled(value);
}

float UnitView::Radius() const {
    const engine::CapsuleCollider* capsule = _capsuleCollider.Get();
    return capsule ? capsule->Radius() : 0.0f;
}

void UnitView::Die() {
    PlayAnimation(AnimationType::Died);
    for (const auto& renderer : _meshRenderer)
        if (engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(true);
    if (engine::Animator* behaviour = _enemyBehaviour.Get()) behaviour->SetEnabled(false);
    SetIsVictim(false);
    // Must follow SetIsVictim(false), which has just switched both radars on.
    if (RadarView* radar = _radar.Get()) radar->gameObject().SetActive(false);
    if (CircleRadarView* circle = _circleRadar.Get()) circle->gameObject().SetActive(false);
}

void UnitView::FireNodeEnter(Enemy::Node* node) { NodeEntered.Invoke(node); }

void UnitView::RestartNodes() {
    engine::Animator* behaviour = _enemyBehaviour.Get();
    if (!behaviour) return;
    behaviour->ResetToInitialState();
    behaviour->SetSpeed(0.0f);
}

engine::Collider* UnitView::GetSeenVictim() {
    if (_isVictim) return nullptr;
    RadarView* radar = _radar.Get();
    // A radar that is inactive, itself or through a parent, is not asked; a cone that sees nothing
    // falls through to the circle.
    if (radar && radar->gameObject().ActiveInHierarchy())
        if (engine::Collider* seen = radar->GetSeenVictim()) return seen;
    CircleRadarView* circle = _circleRadar.Get();
    if (circle && circle->gameObject().ActiveInHierarchy())
        if (engine::Collider* seen = circle->GetSeenVictim()) return seen;
    return nullptr;
}

void UnitView::SetOutline(const std::vector<std::shared_ptr<engine::Material>>& materials) {
    // The old shells go first, so a repeated call replaces the outline instead of stacking a
    // second one.
    for (const auto& shell : outlineShells)
        if (engine::GameObject* object = shell.Get()) engine::Destroy(object);
    outlineShells.clear();
    for (const auto& material : materials) {
        if (!material) continue;
        // One shell per material and per part that has a mesh: two materials on three such parts
        // make six shells.
        for (const auto& renderer : _meshRenderer) {
            engine::MeshRenderer* body = renderer.Get();
            if (!body || !body->mesh) continue;
            // A shell a little larger than the part, drawn after it: the rim that shows is the outline.
            engine::GameObject* shell = engine::CreateObject("Outline", &body->gameObject());
            shell->transform.SetLocalScale(engine::Vector3(1.12f));
            auto* drawn = shell->AddComponent<engine::MeshRenderer>(body->mesh, material);
            drawn->castShadows = false;
            // An outline set while the unit is hidden stays hidden until SetIsVissible(true).
            shell->SetActive(_isVissible);
            outlineShells.emplace_back(shell);
        }
    }
}

void UnitView::UpdateRadars() {
    if (RadarView* radar = _radar.Get(); radar && radar->gameObject().ActiveInHierarchy()) radar->FrameStep();
    if (CircleRadarView* circle = _circleRadar.Get(); circle && circle->gameObject().ActiveInHierarchy())
        circle->FrameStep();
}

}  // namespace Game
