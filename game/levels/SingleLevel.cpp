/*
 * Holds the steps that game modes share: set-up, steering, the offers paid for with an ad, and the
 * end of a level. SetUp computes the bounds and reserves engine room before it sets up boosts and
 * pick-ups. Stick input passes through the Steer methods, which drop it when there is no player or
 * its state forbids moving. Ad offers all go through WatchAdThen, which calls back into a virtual
 * method, so a derived mode decides what the reward does.
 */
#include "game/levels/SingleLevel.h"

#include <cmath>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraController.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/flow/GlobalController.h"
#include "game/levels/BoostItem.h"
#include "game/levels/LevelModes.h"
#include "game/levels/Loot.h"
#include "game/levels/LevelNavigation.h"
#include "game/services/SoundController.h"

void SingleLevel::SetUp() {
    Bounds = LevelNavigation::WalkableBounds(*this);
    // Room in the physics world for every collider of the level, those not enabled yet too
    // (footprints, cages): enabling one during play then allocates nothing.
    std::vector<engine::Collider*> colliders;
    gameObject().GetComponentsInChildren(colliders, true);
    engine::PhysicsWorld::Current().ReserveColliders(static_cast<int>(colliders.size()));
    // The same for its particle systems (a pick-up's sparkle, first woken when it is taken).
    std::vector<engine::ParticleSystem*> particles;
    gameObject().GetComponentsInChildren(particles, true);
    for (engine::ParticleSystem* system : particles) system->ReserveParticles();
    engine::RenderSystem::Current().ReserveParticleSystems(static_cast<int>(particles.size()));
    for (const auto& boost : ListBoostItems)
        if (boost) boost->SetUp();
    for (const auto& loot : ListLootItems)
        if (loot) loot->SetUp();
}

const char* SingleLevel::ModeName() const { return LevelModes::ToString(Mode); }

// Looks for "Walls" only when the reference is empty, so one assigned earlier is kept, but
// ListWalls is rebuilt from its direct children each time. Without a Walls object the list ends up
// empty.
void SingleLevel::Refresh() {
    refresh = false;
    if (!Walls) {
        std::vector<engine::GameObject*> stack{&gameObject()};
        while (!stack.empty() && !Walls) {
            engine::GameObject* object = stack.back();
            stack.pop_back();
            // Skipping an inactive object also skips everything below it, as its children are not
            // pushed.
            if (!object->ActiveInHierarchy()) continue;
            if (object->name == "Walls") Walls = object;
            const auto& children = object->transform.Children();
            // Pushed in reverse so that the first child is popped first; the search then meets
            // objects in hierarchy order, and the first active "Walls" in that order wins.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    ListWalls.clear();
    if (Walls)
        for (engine::Transform* child : Walls->transform.Children()) ListWalls.emplace_back(&child->gameObject());
}

void SingleLevel::WatchAdThen(std::function<void(SingleLevel&)> then) {
    GlobalController* global = GlobalController::Instance.Get();
    if (!global) return;
    // The reward can arrive after the level has been destroyed, so the callback holds a handle and
    // looks the level up again instead of keeping a bare pointer.
    engine::Ref<SingleLevel> self = this;
    global->ShowRewardedVideo([self, then = std::move(then)] {
        if (SingleLevel* level = self.Get()) then(*level);
    });
}

void SingleLevel::WatchAdsChooseRole(int32_t role) {
    WatchAdThen([role](SingleLevel& level) { level.ChooseRole(role); });
}

void SingleLevel::WatchAdsSpeedUp(float speed) {
    WatchAdThen([speed](SingleLevel& level) { level.SpeedUp(speed); });
}

void SingleLevel::WatchAdsRevive() {
    WatchAdThen([](SingleLevel& level) { level.Revive(); });
}

void SingleLevel::HandleJoystickRelease() { ReleasePlayer(); }

void SingleLevel::SkipRevive() {
    if (LevelView* view = ui.Get()) view->HideRevivalOption();
    RampTimeBack();
    StartCoroutine(CoOnEnd(false));
}

engine::Routine SingleLevel::CoOnEnd(bool /*win*/) { co_return; }

// The member pointer picks which builder of LevelViews to use, so modes share this code. The local
// views pointer must live until the call is done, because build points inside the object it owns.
void SingleLevel::BuildView(LevelViews::Builder LevelViews::*which) {
    if (ui) return;
    std::shared_ptr<const LevelViews> views = engine::Registry::Find<LevelViews>();
    const LevelViews::Builder* build = views ? &((*views).*which) : nullptr;
    if (!build || !*build) return;
    // A level built in code has no level file and offers 1.5.
    float speedUp = Definition ? Definition->SpeedUpOffer : 1.5f;
    ui = (*build)(*this, HumanCount(), speedUp, &gameObject());
}

void SingleLevel::OnRoleOption() {
    if (LevelView* view = ui.Get()) view->ShowRoleOption();
}

void SingleLevel::RampTimeBack() {
    // Runs on unscaled time because the ramp starts at a time scale of 0, where a tween on game
    // time would not advance. Counted from the call, the scale is 0.5 at 0.4 s and 1 at 0.6 s.
    engine::Tween::Value(0.0f, 1.0f, 0.4f, [](float scale) { engine::Time::SetTimeScale(scale); })
        .SetDelay(0.2f)
        .SetUnscaled()
        .SetTarget(this);
}

void SingleLevel::SetUpHuman(Human& human) {
    human.SetUp(true);
    human.Role = CharacterRole::None;
    // Without a first monster the human faces the level's own origin.
    engine::Vector3 look = ListBruteMaulers.empty() || !ListBruteMaulers[0] ? transform().Position()
                                                                            : ListBruteMaulers[0]->transform().Position();
    // Levelled to the human's height so that it turns without tilting. The length test below then
    // skips a target at the same spot, which gives no direction to look in.
    look.y = human.transform().Position().y;
    if (glm::length(look - human.transform().Position()) > 1e-3f) human.transform().LookAt(look);
}

void SingleLevel::SteerPlayer(const engine::Vector2& delta) {
    HyperCharacter* player = Player.Get();
    if (!player) return;
    CharacterState state = player->CurrentState;
    if (state == CharacterState::Win || state == CharacterState::Stunned || state == CharacterState::Die) return;
    player->HandleControl(delta);
}

void SingleLevel::SteerPlayerOnGround(const engine::Vector2& delta) {
    HyperCharacter* player = Player.Get();
    if (!player) return;
    CharacterState state = player->CurrentState;
    if (state == CharacterState::Win || state == CharacterState::Stunned || state == CharacterState::Die) return;
    player->HandleGroundControl(ScreenToGround(delta, player->transform().Position()));
}

engine::Vector3 SingleLevel::ScreenToGround(const engine::Vector2& screen, const engine::Vector3& at) {
    // A stick at rest returns zero here, before any division by a length.
    if (glm::length(screen) < 1e-6f) return engine::Vector3(0.0f);
    const CameraController* rig = CameraController::Instance();
    const engine::Camera* camera = rig ? rig->GameCamera.Get() : nullptr;
    engine::Vector3 ground{screen.x, 0.0f, screen.y};
    if (camera) {
        // Where a step along the floor's x and z lands on the screen (viewport units, x made
        // as long as y), then the stick's direction taken back through that map.
        const float aspect = camera->Aspect();
        const engine::Vector3 origin = camera->WorldToViewportPoint(at);
        const engine::Vector3 stepX = camera->WorldToViewportPoint(at + engine::Vector3(1, 0, 0)) - origin;
        const engine::Vector3 stepZ = camera->WorldToViewportPoint(at + engine::Vector3(0, 0, 1)) - origin;
        // These are the columns of a 2 x 2 map from floor steps to screen steps, inverted below by
        // Cramer's rule. Say a step along x shows as (0, -0.1) and one along z as (0.1, 0): the
        // determinant is 0.01, and a drag up (0, 1) gives wx = -10 and wz = 0, so the result is
        // (-1, 0, 0), the floor direction that appears as up.
        const float ax = stepX.x * aspect, ay = stepX.y, bx = stepZ.x * aspect, by = stepZ.y;
        const float determinant = ax * by - bx * ay;
        // A camera that sees the floor edge-on (or a point behind it) keeps the plain mapping.
        if (std::fabs(determinant) > 1e-9f && origin.z > 0.0f) {
            const float wx = (by * screen.x - bx * screen.y) / determinant;
            const float wz = (-ay * screen.x + ax * screen.y) / determinant;
            ground = {wx, 0.0f, wz};
        }
    }
    const float length = glm::length(ground);
    // Only the direction survives: a light and a full push of the stick give the same unit vector.
    return length > 1e-6f ? ground / length : engine::Vector3(0.0f);
}

void SingleLevel::ReleasePlayer() {
    if (HyperCharacter* player = Player.Get()) player->OnRelease();
}

engine::Routine SingleLevel::CoStartHiding() {
    co_await engine::WaitForSeconds(0.5f);
    // Roles are given before the player's role is read below, so a player listed among the humans
    // already counts as hiding there. A player with another role does not set IsLevelReady here.
    for (auto& ref : ListHumans) {
        Human* human = ref.Get();
        if (!human) continue;
        human->Role = CharacterRole::Hide;
        if (human->Type == CharacterType::AI) human->StartMoving();
    }
    if (HyperCharacter* player = Player.Get())
        if (player->Role == CharacterRole::Hide) IsLevelReady = true;
}

engine::GameObject* SingleLevel::FindPlacement(const char* placementName) {
    // Two lookups in turn, first the "Cameras" child and then the placement under it; a miss at
    // either gives null.
    engine::Transform* cameras = transform().Find("Cameras");
    engine::Transform* placement = cameras ? cameras->Find(placementName) : nullptr;
    return placement ? &placement->gameObject() : nullptr;
}

void SingleLevel::FindModePlacements(engine::Ref<engine::GameObject>& ready, engine::Ref<engine::GameObject>& start,
                                     engine::Ref<engine::GameObject>& startSeek, int32_t& duration,
                                     int32_t& countdown) {
    // Placements already assigned win over the named ones. The clock and countdown work the other
    // way round: the level file overwrites the caller's values, which stay only when there is no
    // file.
    if (!ready) ready = FindPlacement("camReady");
    if (!start) start = FindPlacement("camStart");
    if (!startSeek) startSeek = FindPlacement("camStartSeek");
    if (Definition) {
        duration = Definition->StageDuration;
        countdown = Definition->StartCountdown;
    }
}

void SingleLevel::PlayEffect(const std::string& clip) {
    if (SoundController* sound = SoundController::Instance.Get()) sound->PlaySingle(clip, 1.0f, false, 1.0f);
}
