#include "game/levels/BloodyFactory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/camera/BodyClearance.h"
#include "game/camera/CameraController.h"
#include "game/camera/MiniMapPicture.h"
#include "game/characters/CharAnimController.h"
#include "game/characters/Brute.h"
#include "game/characters/CircleFOV.h"
#include "game/characters/FOV.h"
#include "game/characters/Human.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GlobalController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/LevelModes.h"
#include "game/levels/LevelNavigation.h"
#include "game/services/SoundController.h"

namespace {

CameraController* Rig() { return CameraController::Instance(); }

// What may stand between the eyes and the loss view: walls and props, not characters, their
// prints or the map's markers.
uint32_t LossViewBlockers() {
    uint32_t mask = engine::LayerMask::Everything;
    for (const char* name : {"Victim", "DeathGround", "MiniMap", "PathPoint"})
        if (const int layer = engine::LayerMask::NameToLayer(name); layer >= 0) mask &= ~engine::LayerMask::Of(layer);
    return mask;
}

// Degrees the first-person camera looks down from the eyes' own pitch.
constexpr float kLookDown = 8.0f;
// Metres the camera keeps from the player's own body before it is drawn (the loss view glides
// out of the eyes); others' bodies take the clearance's own margin.
constexpr float kOwnBodyClearance = 1.3f;
// The loss view: metres behind and above the body, and the gap it keeps to a wall between.
constexpr float kLossViewBack = 2.6f;
constexpr float kLossViewUp = 3.2f;
constexpr float kLossViewWallGap = 0.35f;

}  // namespace

void BloodyFactory::RegisterMode() {
    LevelModes::Register(GameMode::BloodyFactory, [](engine::GameObject& root) -> SingleLevel* {
        return root.AddComponent<BloodyFactory>();
    });
}

const FactoryLook& BloodyFactory::Look() const {
    const std::vector<FactoryLook>& looks = FactoryLooks::Table();
    const FactoryLook* look =
        Definition ? FactoryLooks::Find(looks, Definition->Look, Definition->Title) : nullptr;
    return look ? *look : looks.front();
}

void BloodyFactory::DarkenScene() {
    if (sceneDarkened) return;
    engine::RenderSystem& render = engine::RenderSystem::Current();
    savedSettings = render.settings;
    sceneDarkened = true;
    // The level's look: a dim fill, a haze of its own colour that swallows the far end of the
    // halls, and weak daylight, so that the lamps and the torch carry the picture.
    const FactoryLook& look = Look();
    engine::RenderSettings& s = render.settings;
    s.ambientSky = look.AmbientSky;
    s.ambientGround = look.AmbientGround;
    s.fog = true;
    s.fogColor = look.Fog;
    s.fogStart = look.FogStart;
    s.fogEnd = look.FogEnd;
    if (engine::Light* sun = engine::Light::Main()) {
        savedDaylight = sun->intensity;
        daylight = sun;
        sun->intensity = look.Daylight;
    }
    // The halls have no sky: the game camera clears to the haze's colour.
    if (CameraController* rig = Rig())
        if (engine::Camera* camera = rig->GameCamera.Get()) camera->backgroundColor = look.Fog;
}

void BloodyFactory::OnDestroy() {
    // The camera may outlive the level: it keeps no clearance for bodies that are gone.
    if (BodyClearance* clearance = bodyClearance.Get()) engine::Destroy(clearance);
    // The render settings are the engine's (the camera goes with the scene).
    if (sceneDarkened) engine::RenderSystem::Current().settings = savedSettings;
    if (engine::Light* sun = daylight.Get(); sun && sceneDarkened) sun->intensity = savedDaylight;
    sceneDarkened = false;
    // The music source outlives the level: the factory's music must not run on into the next.
    if (engine::AudioSource* music = asBgm.Get(); music && music->IsPlaying()) music->Stop();
}

void BloodyFactory::SetUp() {
    SingleLevel::SetUp();
    isRevived = true;
    // The loss view's camera place, made now rather than in the frame of the death.
    if (!lossView) lossView = engine::CreateObject("LossView", &gameObject());
    FindModePlacements(camReady, camStart, camStartSeek, stageDuration, startCountdown);
    BuildView(&LevelViews::bloodyFactory);
    if (LevelView* hud = ui.Get()) hud->PrepareConfetti();
    DarkenScene();

    for (auto& ref : ListHumans) {
        Human* human = ref.Get();
        if (!human) continue;
        SetUpHuman(*human);
        // Registered once per human even if the set-up runs again.
        human->OnDeath.Remove(Action<HyperCharacter*>(this, &BloodyFactory::OnHumanDeath));
        human->OnDeath.Add(Action<HyperCharacter*>(this, &BloodyFactory::OnHumanDeath));
        human->OnGetRescued.Remove(Action<>(this, &BloodyFactory::OnHumanRescued));
        human->OnGetRescued.Add(Action<>(this, &BloodyFactory::OnHumanRescued));
        human->SetMiniMapIndicatorActive(true);
    }
    // The monsters keep their solid bodies and hit boxes, and get no off-screen indicator.
    for (auto& ref : ListBruteMaulers) {
        Brute* brute = ref.Get();
        if (!brute) continue;
        brute->SetUp(true);
        // Headsets are the hide-and-seek's fun: on a killer of the factory, bunny ears or a
        // crown undo the fear. The monsters here wear none.
        brute->SetHeadset(-1);
        brute->Role = CharacterRole::None;
        brute->SetMiniMapIndicatorActive(true);
    }
    // The title card first: an offer asked for while it is up waits for it to go.
    if (LevelView* hud = ui.Get()) {
        hud->UpdateHumanCaught(0);
        hud->ShowGameIcon(GameIconSprite);
        hud->Intro(engine::Sprite{}, GameTitle);
    }
    CameraController* rig = Rig();
    if (rig && camReady)
        rig->MoveAndRotateTo(camReady->transform, 0.5f, 0.0f, Action<>(this, &BloodyFactory::OnRoleOption), false);
    else
        OnRoleOption();
    if (SoundController* sound = SoundController::Instance.Get()) {
        asBgm = sound->PlayMusic(sound->ClipNamed(bgm), true);
        sound->FadeMusic(0.5f, 0.5f, false, 0.0f);
    }
    if (OneListener<engine::Vector2>* drags = ui ? ui->ViewDrags() : nullptr) {
        drags->Remove(Action<engine::Vector2>(this, &BloodyFactory::OnPlayerViewControl));
        drags->Add(Action<engine::Vector2>(this, &BloodyFactory::OnPlayerViewControl));
    }
}

void BloodyFactory::OnPlayerViewControl(const engine::Vector2& delta) {
    if (HyperCharacter* player = Player.Get()) player->HandleViewControl(delta);
}

void BloodyFactory::SpeedUp(float speed) {
    speedMultiplier = speed;
    ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
}

void BloodyFactory::ChooseRole(int32_t role) {
    SingleLevel::ChooseRole(role);
    const bool killer = role == static_cast<int32_t>(CharacterRole::Killer);
    const bool hide = role == static_cast<int32_t>(CharacterRole::Hide);
    if (Player) return;  // a role is chosen once
    if (killer && !ListBruteMaulers.empty()) Player = ListBruteMaulers[0].Get();
    if (hide && !ListHumans.empty()) Player = ListHumans[0].Get();
    HyperCharacter* player = Player.Get();
    if (!player) {
        // Nothing to play: the level stays on its offer rather than starting without a player.
        engine::Log::Warning("BloodyFactory: role {} has no character to play", role);
        return;
    }
    if (hide) player->Role = CharacterRole::Hide;
    for (auto& ref : ListHumans)
        if (Human* human = ref.Get()) human->SetMiniMapIndicatorColor(killer ? EnemyMarker : AllyMarker);
    for (auto& ref : ListBruteMaulers)
        if (Brute* brute = ref.Get()) brute->SetMiniMapIndicatorColor(killer ? AllyMarker : EnemyMarker);
    if (StageController* stage = StageController::Instance.Get()) stage->StartLevel();
    player->SetMiniMapIndicatorColor(PlayerMarker);
    player->Type = CharacterType::Player;
    player->MoveMode = ::MoveMode::None;
    player->SetUp(true);
    if (killer) player->SetHeadset(-1);  // the player's killer, seen from outside at a loss, wears none either
    player->SetMoveSpeedScale(speedMultiplier);
    if (CameraController* rig = Rig()) {
        // The map's picture at the size it shows (a multiple of 16 pixels): a larger one would
        // be shaded in full and then shrunk on the screen.
        LevelView* view = ui.Get();
        const int pixels = view ? std::clamp((view->MiniMapPixels() + 15) / 16 * 16, 64, 512) : 256;
        if (engine::Camera* map = CameraRig::BuildMiniMap(*rig, pixels)) {
            // The floor plan drawn once; the map then shows it under the live markers.
            CameraRig::BuildMiniMapPicture(*rig, LevelNavigation::FloorBounds(*this));
            // The monsters' vision moves: it is drawn on the map live, over the picture.
            for (auto& ref : ListBruteMaulers) {
                Brute* brute = ref.Get();
                if (!brute) continue;
                if (FOV* cone = brute->fov.Get()) {
                    if (engine::MeshRenderer* drawn = cone->_meshRenderer.Get()) CameraRig::MirrorOnMiniMap(*drawn);
                    if (engine::MeshRenderer* rim = cone->_outlineRenderer.Get()) CameraRig::MirrorOnMiniMap(*rim);
                }
                if (CircleFOV* circle = brute->circleFOV.Get())
                    if (engine::MeshRenderer* drawn = circle->_meshRenderer.Get()) CameraRig::MirrorOnMiniMap(*drawn);
            }
            if (view) view->ShowMiniMap(map->targetTexture);
        }
        rig->AttachMiniMapCamTo(player->transform());
    }
    LevelView* hud = ui.Get();
    if (hud) {
        // The tutorial comes with the first killer level the player plays (the first level of
        // the game is a hide-and-seek one), once on this device.
        if (!GlobalController::IsTutDone) {
            GlobalController::IsTutDone = true;
            (void)GlobalController::SaveSetting("TutDone", 1);
            hud->ShowTuts();
        }
        hud->OnRoleSelected(startCountdown);
    }
    StartCoroutine(CoStartHiding());
}

void BloodyFactory::StartLevel() {
    SingleLevel::StartLevel();
    CamFollowPlayer();
}

void BloodyFactory::CamFollowPlayer() {
    CameraController* rig = Rig();
    HyperCharacter* player = Player.Get();
    if (!rig || !player) return;
    rig->FollowTarget(nullptr, false);
    engine::GameObject* eyes = player->Vision.Get();
    if (!eyes) {
        OnCameraInEyes();
        return;
    }
    rig->AttachToTarget(eyes->transform, 0.5f, 0.0f, Action<>(this, &BloodyFactory::OnCameraInEyes));
}

void BloodyFactory::OnCameraInEyes() {
    HyperCharacter* player = Player.Get();
    if (!player) return;
    if (engine::GameObject* torch = player->TorchLight.Get()) {
        // The torch shines in the look's colour and reach.
        const FactoryLook& look = Look();
        if (auto* beam = torch->GetComponentInChildren<engine::PointLight>(true)) {
            beam->color = look.TorchColor;
            beam->intensity = look.TorchIntensity;
            beam->range = look.TorchRange;
            beam->spotAngle = look.TorchAngle;
        }
        torch->SetActive(true);
    }
    player->SetVisibility(false);
    player->SetArmsActive(true);
    // Its own vision drawn on the floor would cover the view from inside; it still sees.
    if (FOV* cone = player->fov.Get()) {
        if (engine::MeshRenderer* drawn = cone->_meshRenderer.Get()) drawn->SetEnabled(false);
        if (engine::MeshRenderer* rim = cone->_outlineRenderer.Get()) rim->SetEnabled(false);
    }
    if (CircleFOV* circle = player->circleFOV.Get())
        if (engine::MeshRenderer* drawn = circle->_meshRenderer.Get()) drawn->SetEnabled(false);
    // The eyes look a little down, so that the floor ahead (and the torch's light on it) is in
    // the picture.
    if (CameraController* rig = Rig())
        if (engine::Camera* camera = rig->GameCamera.Get()) {
            camera->transform().SetLocalEulerAngles({kLookDown, 0, 0});
            KeepBodiesOutOfView(*camera);
        }
}

void BloodyFactory::KeepBodiesOutOfView(engine::Camera& camera) {
    // No body is drawn with the eyes in it or against them: the player's own (seen from inside
    // as the view glides out of it at a loss), a victim or an ally pressed against the face.
    BodyClearance* clearance = camera.GetComponent<BodyClearance>();
    if (!clearance) clearance = camera.gameObject().AddComponent<BodyClearance>();
    clearance->SetEnabled(true);
    bodyClearance = clearance;
    const HyperCharacter* player = Player.Get();
    auto add = [&](HyperCharacter* c) {
        if (!c) return;
        CharAnimController* model = c->anim.Get();
        // The player's own body stays hidden until the view that leaves it is well clear: seen
        // from just above, its head would fill the bottom of the view.
        clearance->Add(c->gameObject(), model ? &model->gameObject() : nullptr, c->Vision.Get(),
                       c == player ? kOwnBodyClearance : -1.0f);
    };
    for (auto& ref : ListHumans) add(ref.Get());
    for (auto& ref : ListBruteMaulers) add(ref.Get());
}

void BloodyFactory::StartGame() {
    PlayEffect(sfxKillerLaugh);
    for (auto& ref : ListBruteMaulers) {
        Brute* brute = ref.Get();
        if (!brute) continue;
        if (brute->Type == CharacterType::AI) brute->StartMoving();
        brute->Role = CharacterRole::Killer;
    }
    if (LevelView* hud = ui.Get()) hud->StartClock(stageDuration);
    if (HyperCharacter* player = Player.Get(); player && player->Role == CharacterRole::Killer) IsLevelReady = true;
}

void BloodyFactory::HandleJoystickControl(const engine::Vector2& delta) {
    SingleLevel::HandleJoystickControl(delta);
    SteerPlayer(delta);
}

void BloodyFactory::OnHumanDeath(HyperCharacter* human) {
    ++numHumansCaught;
    if (LevelView* hud = ui.Get()) hud->UpdateHumanCaught(numHumansCaught);
    if (CameraController* rig = Rig()) rig->Shake();
    if (human && human->Type == CharacterType::Player) {
        StartCoroutine(CoOnEnd(false));
        return;
    }
    if (numHumansCaught >= HumanCount() && !isRevivalPending) {
        HyperCharacter* player = Player.Get();
        StartCoroutine(CoOnEnd(player && player->Role == CharacterRole::Killer));
    }
}

void BloodyFactory::OnHumanRescued() {
    --numHumansCaught;
    if (LevelView* hud = ui.Get()) hud->UpdateHumanCaught(numHumansCaught);
}

void BloodyFactory::TimeUp() {
    HyperCharacter* player = Player.Get();
    if (!player) return;
    if (player->Role == CharacterRole::Killer) {
        StartCoroutine(CoOnEnd(numHumansCaught > HumanCount() / 2));
        // The clock has decided: the other killers stop too, so that no death comes after the
        // decision (it would show in the count but not in the result).
        for (auto& ref : ListBruteMaulers)
            if (Brute* brute = ref.Get(); brute && brute != player) brute->Stop();
    } else if (player->Role == CharacterRole::Hide) {
        StartCoroutine(CoOnEnd(numHumansCaught < HumanCount()));
        for (auto& ref : ListBruteMaulers)
            if (Brute* brute = ref.Get()) brute->Stop();
    }
}

engine::Vector3 BloodyFactory::LossViewPlace(const engine::Vector3& eyes, const engine::Vector3& body,
                                             const engine::Vector3& ahead) {
    // Behind and above the body, or, where a wall or a prop stands in between (from behind one
    // the view would be that wall's back), turned a little to one side and then the other, or
    // right above it; when every way is blocked, the one that gets furthest, short of its wall.
    const engine::Vector3 side(ahead.z, 0.0f, -ahead.x);
    const engine::Vector3 ways[] = {
        -ahead, glm::normalize(-ahead + side), glm::normalize(-ahead - side), side, -side, engine::Vector3(0.0f),
    };
    const uint32_t blockers = LossViewBlockers();
    engine::Vector3 best = eyes;
    float bestDistance = -1.0f;
    for (const engine::Vector3& way : ways) {
        const engine::Vector3 at = body + way * kLossViewBack + engine::Vector3(0, kLossViewUp, 0);
        const float length = glm::length(at - eyes);
        if (length < 1e-4f) continue;
        engine::RaycastHit hit;
        const bool blocked = engine::Physics::Linecast(eyes, at, hit, blockers, engine::QueryTriggers::Ignore) &&
                             hit.collider && !hit.collider->gameObject().GetComponentInParent<HyperCharacter>();
        if (!blocked) return at;
        const float reach = std::max(0.0f, hit.distance - kLossViewWallGap);
        if (reach > bestDistance) {
            bestDistance = reach;
            best = eyes + (at - eyes) * (reach / length);
        }
    }
    return best;
}

void BloodyFactory::ShowLossView() {
    HyperCharacter* player = Player.Get();
    CameraController* rig = Rig();
    if (!player || !rig) return;
    player->SetArmsActive(false);
    player->SetVisibility(true);  // seen from outside now
    engine::Transform& view = rig->transform();
    engine::Vector3 ahead = view.Forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : engine::Vector3(0, 0, 1);
    const engine::Vector3 body = player->transform().Position();
    const engine::Vector3 at = LossViewPlace(view.Position(), body, ahead);
    if (!lossView) lossView = engine::CreateObject("LossView");
    engine::Transform& place = lossView->transform;
    place.SetPosition(at);
    place.LookAt(body + ahead * 1.5f);
    rig->FollowTarget(nullptr, false);
    rig->DetachFromTarget();
    rig->MoveAndRotateTo(place, 0.6f, 0.0f, nullptr, false);
}

engine::Routine BloodyFactory::CoOnEnd(bool win) {
    isRevivalPending = true;
    if (HyperCharacter* player = Player.Get()) player->Stop();
    if (!win && isRevived) ShowLossView();
    co_await engine::WaitForSecondsRealtime(0.5f);
    if (!isRevived) {
        // Not reached in play (the set-up sets isRevived); kept as the hide-and-seek offer.
        isRevived = true;
        engine::Time::SetTimeScale(0.0f);
        if (LevelView* hud = ui.Get()) hud->ShowRevivalOption();
        co_return;
    }
    IsLevelReady = false;
    co_await engine::WaitForSecondsRealtime(0.5f);
    if (LevelView* hud = ui.Get()) hud->SetActive(false);
    if (StageController* stage = StageController::Instance.Get()) stage->End(win);
    co_await engine::WaitForSecondsRealtime(0.5f);
    if (win) {
        if (HyperCharacter* player = Player.Get()) player->Celebrate();
        if (LevelView* hud = ui.Get()) hud->ShowConfetti();
    }
}

void BloodyFactory::Revive() {
    if (LevelView* hud = ui.Get()) hud->HideRevivalOption();
    RampTimeBack();
    HyperCharacter* player = Player.Get();
    if (!player) return;
    if (player->Role == CharacterRole::Hide) {
        // Freed without a shield in this mode.
        if (auto* human = dynamic_cast<Human*>(player)) human->GetRescued();
    } else if (player->Role == CharacterRole::Killer) {
        if (LevelView* hud = ui.Get()) hud->StartClock(30);
    }
}
