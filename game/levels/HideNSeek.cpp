#include "game/levels/HideNSeek.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/FOV.h"
#include "game/characters/Human.h"
#include "game/characters/HyperCharacter.h"
#include "game/flow/GlobalController.h"
#include "game/flow/StageController.h"
#include "game/services/SoundController.h"
#include "game/levels/LevelModes.h"

namespace {

CameraController* Rig() { return CameraController::Instance(); }

// The seeker's second chance: a fresh clock of this many seconds.
constexpr int kSeekerReviveSeconds = 30;

}  // namespace

void HideNSeek::RegisterMode() {
    LevelModes::Register(GameMode::HideNSeek, [](engine::GameObject& root) -> SingleLevel* {
        return root.AddComponent<HideNSeek>();
    });
}

void HideNSeek::SetUp() {
    SingleLevel::SetUp();
    FindModePlacements(camReady, camStart, camStartSeek, stageDuration, startCountdown);
    BuildView(&LevelViews::hideNSeek);
    if (!osiCanvas && ui) osiCanvas = &ui->gameObject();
    // The calm loop under the home screen and the hunt; it carries on from the last level.
    if (SoundController* sound = SoundController::Instance.Get()) sound->PlayBackgroundMusic(sound->ClipNamed(bgm), kMusicLevel);

    for (auto& ref : ListHumans) {
        Human* human = ref.Get();
        if (!human) continue;
        SetUpHuman(*human);
        // Registered once per human even if the set-up runs again.
        human->OnGetCaught.Remove(Action<Human*>(this, &HideNSeek::OnHumanCaught));
        human->OnGetCaught.Add(Action<Human*>(this, &HideNSeek::OnHumanCaught));
        human->OnGetRescued.Remove(Action<>(this, &HideNSeek::OnHumanRescued));
        human->OnGetRescued.Add(Action<>(this, &HideNSeek::OnHumanRescued));
    }
    int monster = 0;
    for (auto& ref : ListBruteMaulers) {
        Brute* brute = ref.Get();
        if (!brute) continue;
        brute->SetUp(true);
        brute->Role = CharacterRole::None;
        // Each monster's cone in its own light hue (the first keeps the roaming yellow).
        if (FOV* cone = brute->fov.Get())
            if (engine::MeshRenderer* drawn = cone->_meshRenderer.Get(); drawn && drawn->material) {
                if (monster == 0) firstConeColor = drawn->material->color;
                brute->TintVision(CharacterTemplates::ConeTint(monster, firstConeColor));
            }
        ++monster;
        if (engine::Collider* body = brute->nontriggerCollider.Get()) body->SetEnabled(false);
        // The hider's warning of this monster at the screen's edge.
        if (!brute->osiTemplate)
            if (LevelView* view = ui.Get()) brute->osiTemplate = view->ThreatIndicatorTemplate();
        if (engine::GameObject* canvas = osiCanvas.Get()) brute->ShowOffscreenIndicator(*canvas);
        if (HitBox* box = brute->Box.Get()) box->gameObject().SetActive(false);
    }
    if (CameraController* rig = Rig()) {
        if (engine::GameObject* ready = camReady.Get())
            rig->MoveAndRotateTo(ready->transform, 0.5f, 0.0f, Action<>(this, &HideNSeek::OnRoleOption), false);
        else
            OnRoleOption();
    } else {
        OnRoleOption();
    }
    if (LevelView* hud = ui.Get()) hud->UpdateHumanCaught(0);
}

void HideNSeek::SpeedUp(float speed) {
    if (Player) return;  // a role is chosen once: a late reward must not change the hider's speed
    speedMultiplier = speed;
    ChooseRole(static_cast<int32_t>(CharacterRole::Hide));
}

void HideNSeek::ChooseRole(int32_t role) {
    SingleLevel::ChooseRole(role);
    // A role is chosen once: a quick second tap on the offer (it takes touches until its fade
    // ends) would start the level again and make a second player.
    if (Player) return;
    if (role == static_cast<int32_t>(CharacterRole::Seek)) {
        if (!ListBruteMaulers.empty()) Player = ListBruteMaulers[0].Get();
    } else if (role == static_cast<int32_t>(CharacterRole::Hide)) {
        if (!ListHumans.empty()) Player = ListHumans[0].Get();
        if (HyperCharacter* player = Player.Get()) player->Role = CharacterRole::Hide;
    }
    if (StageController* stage = StageController::Instance.Get()) stage->StartLevel();
    HyperCharacter* player = Player.Get();
    if (!player) {
        engine::Log::Warning("HideNSeek: role {} has no character to play", role);
        return;
    }
    player->Type = CharacterType::Player;
    player->MoveMode = ::MoveMode::None;
    player->SetIndicatorActive(true);
    player->SetUp(true);
    player->SetMoveSpeedScale(speedMultiplier);
    if (LevelView* hud = ui.Get()) hud->OnRoleSelected(startCountdown);
    StartCoroutine(CoStartHiding());
}

void HideNSeek::StartLevel() {
    SingleLevel::StartLevel();
    CameraController* rig = Rig();
    HyperCharacter* player = Player.Get();
    if (!rig || !player) return;
    if (player->Role != CharacterRole::Hide) {
        if (engine::GameObject* seek = camStartSeek.Get()) rig->MoveAndRotateTo(seek->transform, 1.0f, 0.0f, nullptr, false);
        return;
    }
    hasHideView = false;
    if (engine::GameObject* start = camStart.Get())
        if (!ListBruteMaulers.empty() && ListBruteMaulers[0]) {
            hideViewOffset = start->transform.Position() - ListBruteMaulers[0]->transform().Position();
            hasHideView = true;
        }
    rig->CenterOnTarget(player->transform(), Vector3Axis::X, engine::Vector3(0.0f), 1.0f, 0.0f, nullptr);
    if (engine::GameObject* start = camStart.Get())
        rig->MoveAndRotateTo(start->transform, 1.0f, 0.0f, Action<>(this, &HideNSeek::CamFollowPlayer), true);
    else
        CamFollowPlayer();
}

void HideNSeek::CamFollowPlayer() {
    CameraController* rig = Rig();
    HyperCharacter* player = Player.Get();
    if (!rig || !player) return;
    rig->FollowTarget(&player->transform(), false);
    // The hider's follow starts at the role offer's height and distance; it glides to the play view.
    if (player->Role == CharacterRole::Hide && hasHideView) rig->SetFollowOffset(hideViewOffset, 0.6f);
    // The seeker's monster glides to the lower middle of the screen, its cone above the banner.
    if (player->Role == CharacterRole::Seek)
        rig->SetFollowOffset(SeekerFraming(*rig, player->transform().Position()), 0.6f);
}

engine::Vector3 HideNSeek::SeekerFraming(const CameraController& rig, const engine::Vector3& target) {
    const engine::Vector3 present = rig.transform().Position() - target;
    const engine::Camera* camera = rig.GameCamera.Get();
    if (!camera) return present;
    // The ray through the wanted screen point must come down onto the target from the camera's
    // present height; the rig moves by as much as the camera has to.
    const engine::Vector3 direction = camera->ViewportPointToRay({0.5f, SeekerViewportY}).direction;
    const engine::Vector3 eye = camera->transform().Position();
    if (direction.y > -0.05f || eye.y <= target.y) return present;  // a camera that does not look down
    const float along = (eye.y - target.y) / -direction.y;
    const engine::Vector3 wantedEye = target - direction * along;
    return present + (wantedEye - eye);
}

void HideNSeek::StartGame() {
    for (auto& ref : ListBruteMaulers) {
        Brute* brute = ref.Get();
        if (!brute) continue;
        if (brute->Type == CharacterType::AI) brute->StartMoving();
        brute->Role = CharacterRole::Seek;
        if (HitBox* box = brute->Box.Get()) box->gameObject().SetActive(true);
    }
    HyperCharacter* player = Player.Get();
    bool seeking = player && player->Role == CharacterRole::Seek;
    if (seeking)
        if (CameraController* rig = Rig())
            if (engine::GameObject* start = camStart.Get())
                rig->MoveAndRotateTo(start->transform, 0.5f, 0.0f, Action<>(this, &HideNSeek::CamFollowPlayer), false);
    if (LevelView* hud = ui.Get()) hud->StartClock(stageDuration);
    if (seeking) IsLevelReady = true;
}

void HideNSeek::HandleJoystickControl(const engine::Vector2& delta) {
    SingleLevel::HandleJoystickControl(delta);
    SteerPlayerOnGround(delta);
}

void HideNSeek::OnHumanCaught(Human* human) {
    ++numHumansCaught;
    if (LevelView* hud = ui.Get()) hud->UpdateHumanCaught(numHumansCaught);
    // The cage lands with a clank (the human's own puff plays with it) and the view shakes.
    PlayEffect("cage");
    if (CameraController* rig = Rig()) rig->Shake();
    if (human && human->Type == CharacterType::Player) {
        StartCoroutine(CoOnEnd(false));
        return;
    }
    if (numHumansCaught >= HumanCount() && !isRevivalPending) {
        HyperCharacter* player = Player.Get();
        StartCoroutine(CoOnEnd(player && player->Role == CharacterRole::Seek));
    }
}

void HideNSeek::OnHumanRescued() {
    --numHumansCaught;
    PlayEffect("rescue");  // a chime with the freed human's sparkle
    if (LevelView* hud = ui.Get()) hud->UpdateHumanCaught(numHumansCaught);
}

void HideNSeek::TimeUp() {
    HyperCharacter* player = Player.Get();
    if (!player) return;
    if (player->Role == CharacterRole::Seek) {
        StartCoroutine(CoOnEnd(numHumansCaught > HumanCount() / 2));
    } else if (player->Role == CharacterRole::Hide) {
        StartCoroutine(CoOnEnd(numHumansCaught < HumanCount()));
        for (auto& ref : ListBruteMaulers)
            if (Brute* brute = ref.Get()) brute->Stop();
    }
}

engine::Routine HideNSeek::CoOnEnd(bool win) {
    isRevivalPending = true;
    if (HyperCharacter* player = Player.Get()) player->Stop();
    co_await engine::WaitForSecondsRealtime(0.5f);
    if (isRevived || win) {
        IsLevelReady = false;
        if (win)
            if (HyperCharacter* player = Player.Get()) player->Celebrate();
        co_await engine::WaitForSecondsRealtime(2.0f);
        // Another end routine may have opened the revive offer meanwhile (a catch and the
        // time-out within half a second): the level ends now, so the offer goes and time runs
        // again, else the result screen would wait for ever on stopped time.
        if (engine::Time::TimeScale() == 0.0f) {
            if (LevelView* hud = ui.Get()) hud->HideRevivalOption();
            engine::Time::SetTimeScale(1.0f);
        }
        if (LevelView* hud = ui.Get()) hud->gameObject().SetActive(false);
        if (StageController* stage = StageController::Instance.Get()) stage->End(win);
        co_return;
    }
    isRevived = true;
    engine::Time::SetTimeScale(0.0f);
    if (LevelView* hud = ui.Get()) {
        // The seeker was not caught: its clock ran out, and the video gives it more time.
        HyperCharacter* player = Player.Get();
        if (player && player->Role == CharacterRole::Seek)
            hud->SetReviveWords("TIME'S UP!", "Watch a video for 30 more seconds");
        else
            hud->SetReviveWords("CAUGHT!", "Watch a video to keep playing");
        hud->ShowRevivalOption();
    }
}

void HideNSeek::Revive() {
    if (LevelView* hud = ui.Get()) hud->HideRevivalOption();
    RampTimeBack();
    HyperCharacter* player = Player.Get();
    if (!player) return;
    if (player->Role == CharacterRole::Hide) {
        if (auto* human = dynamic_cast<Human*>(player)) human->GetRescued();
        player->ActivateShieldOn(3.0f);
    } else if (player->Role == CharacterRole::Seek) {
        // The end routine halted the seeker (stunned, which steering refuses): it hunts again.
        if (player->CurrentState == CharacterState::Stunned) player->CurrentState = CharacterState::Idle;
        IsLevelReady = true;
        if (LevelView* hud = ui.Get()) hud->StartClock(kSeekerReviveSeconds);
    }
}
