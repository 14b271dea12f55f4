/*
 * Runs one round of the arena as a phase machine: Menu, Hiding, Hunt, End. StartRound sorts the
 * scene's units into victims, seekers and the player, Update steps the current phase, and EndRound
 * freezes the outcome in result, which the end panel reads after a delay. Catches, rescues and
 * coins come back as events of gameManager, whose handlers play the effects and add up roundCoins.
 * The vectors rescueReady, stepDistance and lastPosition run parallel to victims, so they must be
 * rebuilt whenever that list is. Another round needs the scene loaded again.
 */
#include "game/arena/ArenaController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/arena/CameraFollower.h"
#include "game/arena/CoinView.h"
#include "game/arena/ComponentPoolFactory.h"
#include "game/arena/EnemyController.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameView.h"
#include "game/arena/MenuHud.h"
#include "game/arena/Node.h"
#include "game/arena/PlayerController.h"
#include "game/arena/UnitView.h"
#include "game/arena/UnitsHolderHud.h"
#include "game/data/DataController.h"
#include "game/services/SoundController.h"

namespace Game {

using Config::GameParam;

namespace {

float Distance(const engine::Vector2& a, const engine::Vector2& b) { return glm::length(a - b); }

void SetShown(engine::Behaviour* panel, bool shown) {
    // A panel already in the wanted state is left alone, so it gets no needless SetActive call.
    if (panel && panel->gameObject().ActiveSelf() != shown) panel->gameObject().SetActive(shown);
}

void SetRadarsShown(UnitView& unit, bool shown) {
    if (RadarView* radar = unit._radar.Get()) radar->gameObject().SetActive(shown);
    if (CircleRadarView* circle = unit._circleRadar.Get()) circle->gameObject().SetActive(shown);
}

}  // namespace

ArenaController::ArenaController() : config(LoadGameConfig()) {}

ArenaController::~ArenaController() = default;

void ArenaController::Awake() {
    Instance = this;
    GameView* view = View.Get();
    if (!view) engine::Log::Error("ArenaController: no GameView was given; the arena shows nothing");
    // Install receives the injector together with the objects of the round, so it comes before the
    // Inject calls and before the cages manager is given the view. A missing view is logged above
    // but does not stop the setup.
    context.Install(&config, &timer, view, &gameManager, &injector);
    injector.Inject(&gameManager);
    injector.Inject(&cagesManager);
    cagesManager.Mediate(view);
    gameManager.UNIT_KILLED.Add(Action<UnitView*>(this, &ArenaController::OnUnitKilled));
    gameManager.UNIT_RESCUED.Add(Action<UnitView*>(this, &ArenaController::OnUnitRescued));
    gameManager.COINS_COLLECTED.Add(Action<UnitView*, int32_t>(this, &ArenaController::OnCoinsCollected));
}

// Takes down what Awake set up. The handlers are removed before Dispose, so nothing it raises can
// reach this object any more. Instance is cleared only if it still points here, since another
// arena's Awake may already have claimed it.
void ArenaController::OnDestroy() {
    cagesManager.Unmediate();
    gameManager.UNIT_KILLED.Remove(Action<UnitView*>(this, &ArenaController::OnUnitKilled));
    gameManager.UNIT_RESCUED.Remove(Action<UnitView*>(this, &ArenaController::OnUnitRescued));
    gameManager.COINS_COLLECTED.Remove(Action<UnitView*, int32_t>(this, &ArenaController::OnCoinsCollected));
    gameManager.Dispose();
    if (Instance.Get() == this) Instance.Reset();
}

void ArenaController::Start() {
    // The round's sounds are loaded before it starts, not at their first play.
    if (SoundController* sound = SoundController::Instance.Get())
        for (const char* clip : {"button", "countdown", "catch", "cage", "rescue", "coin", "footstep", "win", "lose"})
            sound->ClipNamed(clip);
    ShowMenu();
}

UnitView* ArenaController::PlayerUnit() const { return player.Get(); }

void ArenaController::ShowMenu() {
    // Set before the view is checked, because StartRound accepts only the Menu phase and must work
    // without a view too.
    phase = ArenaPhase::Menu;
    GameView* view = View.Get();
    if (!view) return;
    SetShown(view->MenuHud.Get(), true);
    SetShown(view->GameHud.Get(), false);
    SetShown(view->UnitsHolderHud.Get(), false);
    SetShown(view->EndGameHud.Get(), false);
    if (CameraFollower* camera = view->CameraFollower.Get()) {
        camera->SetTarget(nullptr);
        camera->ResetToDefaultPosition();
        camera->ZoomTo(config.GetValue(GameParam::CameraMenuZoom), 0.0f);
    }
}

void ArenaController::StartRound(ArenaRole chosen) {
    // A second tap on a role button, or one that arrives late, changes nothing once the round is
    // under way.
    if (phase != ArenaPhase::Menu) return;
    role = chosen;
    phase = ArenaPhase::Hiding;
    phaseStart = engine::Time::GameTime();
    victims.clear();
    seekers.clear();
    const bool hiding = role == ArenaRole::Hide;
    // The player is the first unit of its side, or null when that list is empty. A hiding player
    // is also one of the victims; a seeking one is in neither victims nor seekers, so code that
    // loops over those lists has to handle it separately.
    player = hiding ? (Hiders.empty() ? nullptr : Hiders[0].Get()) : (Hunters.empty() ? nullptr : Hunters[0].Get());
    for (const auto& hider : Hiders)
        if (hider) victims.push_back(hider);
    for (size_t i = 0; i < Hunters.size(); ++i) {
        UnitView* hunter = Hunters[i].Get();
        if (!hunter) continue;
        if (hiding) {
            seekers.push_back(hunter);
            SetRadarsShown(*hunter, false);  // eyes closed while the victims hide
        } else if (i == 0) {
            SetRadarsShown(*hunter, false);
        } else {
            hunter->gameObject().SetActive(false);  // the seeking player hunts alone
        }
    }
    victimCount = static_cast<int32_t>(victims.size());
    // Zero means that a victim may rescue from the start; later the entry holds the game time at
    // which it may do so again.
    rescueReady.assign(victims.size(), 0.0f);
    stepDistance.assign(victims.size(), 0.0f);
    lastPosition.clear();

    // Every victim starts at least MinDistanceToEnemy from the nearest seeker.
    const float minDistance = config.GetValue(GameParam::MinDistanceToEnemy);
    std::vector<engine::Vector2> hunterSpots;
    if (hiding)
        for (const auto& seeker : seekers) hunterSpots.push_back(seeker->Position());
    else if (UnitView* unit = player.Get())
        hunterSpots.push_back(unit->Position());
    // Hunters are taken in turn, each push starting from where the last one left the victim. With
    // a minimum of 6, a hunter at (0, 0) and a victim at (3, 0), the distance is 3, the direction
    // (1, 0) and the new spot (6, 0).
    for (const auto& victim : victims) {
        engine::Vector2 p = victim->Position();
        for (const engine::Vector2& hunter : hunterSpots) {
            const engine::Vector2 away = p - hunter;
            const float d = glm::length(away);
            if (d >= minDistance) continue;
            // A victim standing right on the hunter gives no direction, and dividing by its
            // distance would break down, so it is sent towards -z.
            const engine::Vector2 direction = d > 1e-3f ? away / d : engine::Vector2(0.0f, -1.0f);
            p = hunter + direction * minDistance;
        }
        const float limit = Settings.ArenaRadius - 1.0f;
        // A push can carry a victim past the arena's edge; it is pulled back to one unit inside
        // the radius.
        if (glm::length(p) > limit) p = glm::normalize(p) * limit;
        engine::Vector3 onMesh;
        // If no mesh lies within 3 units the clamped spot is kept as it is.
        if (engine::Navigation::SamplePosition({p.x, 0.0f, p.y}, 3.0f, onMesh)) p = {onMesh.x, onMesh.z};
        victim->SetPosition(p);
        // The agent keeps its own position on the mesh, so it is warped along with the unit.
        if (engine::NavAgent* agent = victim->MeshAgent.Get(); agent && agent->Enabled()) agent->Warp({p.x, 0.0f, p.y});
        // Recorded after the move, so that the jump to the starting spot does not count as walked
        // distance in StepFootsteps.
        lastPosition.push_back(p);
    }

    if (UnitView* unit = player.Get())
        if (engine::GameObject* marker = unit->Marker.Get()) marker->SetActive(true);
    // Every node type of the graphs is read by the injector now, not at its first entry.
    std::vector<Enemy::Node*> nodes;
    for (const auto* group : {&Hiders, &Hunters})
        for (const auto& unit : *group)
            if (UnitView* view = unit.Get())
                if (engine::Animator* behaviour = view->_enemyBehaviour.Get()) behaviour->GetBehaviours(nodes);
    for (Enemy::Node* node : nodes) injector.Describe(*node);
    // Only the victims are handed to the manager now. The seeking side follows in BeginHunt, which
    // gives the victims their head start.
    for (const auto& victim : victims) {
        if (victim.Get() == player.Get()) gameManager.CreatePlayer(*victim, true);
        else gameManager.CreateEnemy(*victim, true);
    }
    roundCoins = 0;
    if (GameView* view = View.Get()) {
        SetShown(view->MenuHud.Get(), false);
        SetShown(view->GameHud.Get(), true);
        SetShown(view->UnitsHolderHud.Get(), true);
        if (Game::GameHud* hud = view->GameHud.Get()) {
            hud->SetCoins(0);
            hud->SetTimeLeft(phaseStart, 0.0f, hiding);
            hud->SetTimeToHideLabelText(hiding ? "RUN AND HIDE!" : "THEY ARE HIDING...");
            // StartRound puts the full delay on the HUD because Update compares the HUD's last
            // value with the new one to time the countdown ticks.
            hud->SetTimeToHide(config.GetValue(GameParam::GameStartDelayDuration));
            if (engine::GameObject* icon = hud->TrRadarIcon.Get()) icon->SetActive(!hiding);
        }
        if (Game::UnitsHolderHud* slots = view->UnitsHolderHud.Get()) {
            slots->SwitchToMode(hiding, victimCount);
            slots->SetCount(0);
        }
        if (CameraFollower* camera = view->CameraFollower.Get(); camera && player) {
            camera->SetTarget(&player->gameObject());
            camera->ZoomTo(config.GetValue(hiding ? GameParam::CameraGameZoom : GameParam::CameraSeekZoom), 1.0f);
        }
    }
    Play("button");
}

void ArenaController::BeginHunt() {
    phase = ArenaPhase::Hunt;
    // The clock starts over, so the hunt's time does not include the hiding phase; TimeLeft and
    // StepHunt both count from here.
    phaseStart = engine::Time::GameTime();
    if (role == ArenaRole::Hide) {
        for (const auto& seeker : seekers)
            if (seeker) gameManager.CreateEnemy(*seeker, false);
    } else if (UnitView* unit = player.Get()) {
        gameManager.CreatePlayer(*unit, false);
    }
    Play("countdown", 1.0f, 1.4f);
}

// Never negative, and zero in the Menu and End phases. With a start delay of 10, four seconds into
// hiding it returns 6.
float ArenaController::TimeLeft() const {
    const float elapsed = engine::Time::GameTime() - phaseStart;
    if (phase == ArenaPhase::Hiding)
        return std::max(config.GetValue(GameParam::GameStartDelayDuration) - elapsed, 0.0f);
    if (phase == ArenaPhase::Hunt) return std::max(Settings.HuntDuration - elapsed, 0.0f);
    return 0.0f;
}

void ArenaController::Update() {
    timer.Tick();
    GameView* view = View.Get();
    Game::GameHud* hud = view ? view->GameHud.Get() : nullptr;
    switch (phase) {
        case ArenaPhase::Menu: break;
        case ArenaPhase::Hiding: {
            // Worked out without TimeLeft's clamp at zero, from the same phaseStart.
            const float left = config.GetValue(GameParam::GameStartDelayDuration) - (engine::Time::GameTime() - phaseStart);
            if (hud) {
                // The old value must be read before it is overwritten. A tick sounds when the
                // rounded-up second changes: going from 3.01 to 2.99 turns 4 into 3 and plays,
                // while 2.99 to 2.97 stays at 3. Reaching zero is left out, as BeginHunt plays its
                // own higher note.
                const int before = static_cast<int>(std::ceil(hud->TimeToHide()));
                hud->SetTimeToHide(left);
                if (static_cast<int>(std::ceil(left)) != before && left > 0) Play("countdown", 0.6f);
            }
            StepCoins();
            StepFootsteps();
            if (left <= 0) BeginHunt();
            break;
        }
        case ArenaPhase::Hunt:
            // The countdown's 0 fades out over the hunt's first second, then hides.
            if (hud && hud->TimeToHide() > -1.0f) hud->SetTimeToHide(-(engine::Time::GameTime() - phaseStart));
            StepHunt();
            break;
        case ArenaPhase::End:
            if (!endPanelShown && engine::Time::GameTime() - endTime >= Settings.EndPanelDelay) ShowEndPanel();
            break;
    }
}

void ArenaController::LateUpdate() {
    timer.PostTick();
    // The radars' shapes after every unit has stepped.
    for (const auto& hunter : Hunters)
        if (UnitView* unit = hunter.Get(); unit && unit->gameObject().ActiveInHierarchy()) unit->UpdateRadars();
}

void ArenaController::StepHunt() {
    GameView* view = View.Get();
    Game::GameHud* hud = view ? view->GameHud.Get() : nullptr;
    // With a HUD, the call that updates its clock also reports whether time is up; without one the
    // same question is answered from the game time, so the round can still end.
    const bool timeUp = hud ? hud->SetTimeLeft(phaseStart, Settings.HuntDuration, role == ArenaRole::Hide)
                            : engine::Time::GameTime() - phaseStart >= Settings.HuntDuration;
    StepRescues();
    StepCoins();
    StepFootsteps();
    UpdatePanels();
    const int32_t caught = CaughtCount();
    const UnitView* unit = player.Get();
    const bool playerCaught = role == ArenaRole::Hide && (!unit || unit->IsDied());
    // The order settles ties: a hiding player caught on the very frame the time runs out has lost.
    // When time ends a seeking round, more than half must be caught: 3 of 5 wins (6 > 5), 2 of 4
    // does not (4 > 4 fails). With no victims at all, a seeking round is won on its first hunt
    // frame.
    if (playerCaught) EndRound(false);
    else if (role == ArenaRole::Seek && caught >= victimCount) EndRound(true);
    else if (timeUp) EndRound(role == ArenaRole::Hide ? true : caught * 2 > victimCount);
}

// There is no separate caged state: a victim that counts as died is a caged one, and a rescue has
// to undo that.
bool ArenaController::IsCaged(const UnitView* unit) const { return unit && unit->IsDied(); }

int32_t ArenaController::CaughtCount() const {
    int32_t caught = 0;
    for (const auto& victim : victims)
        if (IsCaged(victim.Get())) ++caught;
    return caught;
}

// Each free victim whose reload has passed looks for a caged one within reach. The reload belongs
// to the rescuer, not to the one it frees, and the break limits a rescuer to one rescue per pass.
void ArenaController::StepRescues() {
    const float now = engine::Time::GameTime();
    const float reload = config.GetValue(GameParam::RescueReloadDuration);
    for (size_t i = 0; i < victims.size(); ++i) {
        UnitView* rescuer = victims[i].Get();
        if (!rescuer || rescuer->IsDied() || now < rescueReady[i]) continue;
        for (size_t j = 0; j < victims.size(); ++j) {
            UnitView* caged = victims[j].Get();
            if (j == i || !IsCaged(caged) || caged == player.Get()) continue;
            // Measured from edge to edge: centres 2 apart with radii of 0.5 each leave a gap of 1.
            // Overlapping units give a negative gap, which is within reach as well.
            const float gap = Distance(rescuer->Position(), caged->Position()) - rescuer->Radius() - caged->Radius();
            if (gap > Settings.RescueDistance) continue;
            gameManager.Rescue(caged);
            rescueReady[i] = now + reload;
            // Bots free each other in either role, but only a rescue by the player earns coins.
            if (rescuer == player.Get())
                gameManager.CollectCoin(rescuer, static_cast<int32_t>(config.GetValue(GameParam::CoinsByRescue)));
            break;
        }
    }
}

// Only the player picks up coins, in both roles and in both the Hiding and the Hunt phase. The
// collected check keeps a coin from paying twice.
void ArenaController::StepCoins() {
    UnitView* unit = player.Get();
    if (!unit || unit->IsDied()) return;
    const float reach = config.GetValue(GameParam::CoinRadius) + unit->Radius();
    const engine::Vector2 at = unit->Position();
    for (const auto& coinRef : Coins) {
        CoinView* coin = coinRef.Get();
        if (!coin || coin->IsCollected()) continue;
        const engine::Vector3 p = coin->transform().Position();
        if (Distance(at, {p.x, p.z}) > reach) continue;
        coin->Collect();
        gameManager.CollectCoin(unit, coin->Value);
    }
}

float ArenaController::NearestSeekerDistance(const engine::Vector3& position) const {
    float nearest = 1e9f;
    // Seekers join the manager only in BeginHunt, so while the victims hide none is found and the
    // 1e9 start value comes back, which is out of any ordinary hearing range.
    for (const auto& enemy : gameManager.Enemies()) {
        const UnitView* unit = enemy->View();
        if (!unit || unit->IsVictim() || unit->IsDied()) continue;
        const engine::Vector2 p = unit->Position();
        nearest = std::min(nearest, Distance(p, {position.x, position.z}));
    }
    return nearest;
}

void ArenaController::StepFootsteps() {
    const float audible = config.GetValue(GameParam::AudibilityRadius);
    GameView* view = View.Get();
    ComponentPoolFactory* steps = view ? view->StepsEffectPool.Get() : nullptr;
    for (size_t i = 0; i < victims.size() && i < lastPosition.size(); ++i) {
        UnitView* unit = victims[i].Get();
        if (!unit || unit->IsDied()) continue;
        const engine::Vector2 p = unit->Position();
        const float moved = Distance(p, lastPosition[i]);
        // Updated before the animation check, so that ground covered without walking is dropped
        // rather than added to the next step.
        lastPosition[i] = p;
        if (unit->GetAnimationType() != AnimationType::Walk) continue;
        stepDistance[i] += moved;
        if (stepDistance[i] < Settings.StepDistance) continue;
        // The rest is discarded, not carried over: with a StepDistance of 1.2 and moves of 0.5,
        // the third move reaches 1.5, makes a step and starts again from 0.
        stepDistance[i] = 0;
        const engine::Vector3 at{p.x, 0.05f, p.y};
        if (steps)
            if (engine::GameObject* puff = steps->Get()) puff->transform.SetPosition(at);
        if (unit == player.Get()) Play("footstep", 0.25f, 0.9f + 0.2f * static_cast<float>(i % 3) / 2.0f);
        // The seekers are told of a step only when one of them is close enough to hear it. A
        // seeking player is not among the victims, so its own steps raise nothing here.
        if (NearestSeekerDistance(at) <= audible) gameManager.FireSound(at);
    }
}

void ArenaController::UpdatePanels() {
    GameView* view = View.Get();
    Game::UnitsHolderHud* slots = view ? view->UnitsHolderHud.Get() : nullptr;
    if (!slots) return;
    const int32_t caught = CaughtCount();
    if (caught != slots->Count()) slots->SetCount(caught);
}

void ArenaController::EndRound(bool won) {
    // Leaving Hunt first means Update runs no further StepHunt, so a round ends once.
    phase = ArenaPhase::End;
    endTime = engine::Time::GameTime();
    result = {};
    result.Role = role;
    result.Won = won;
    result.Caught = CaughtCount();
    result.Victims = victimCount;
    // The last frame usually overshoots: 60.02 seconds of a 60 second hunt are reported as 60.
    result.Time = std::min(endTime - phaseStart, Settings.HuntDuration);
    result.CoinsEarned = roundCoins;
    if (DataController* data = DataController::Instance.Get()) {
        data->Data.Coin += roundCoins;
        data->SaveData();
        result.CoinsAfter = data->Data.Coin;
    } else {
        engine::Log::Warning("the arena runs without saved data: the round's {} coins are not kept", roundCoins);
        result.CoinsAfter = roundCoins;
    }
    // Everybody stops where they are; the caged stay caged.
    gameManager.Dispose();
    // In a seeking round the seekers list is empty and the player is not a victim, which is why
    // the player gets its own check after this loop.
    for (const auto& group : {&victims, &seekers})
        for (const auto& unitRef : *group)
            if (UnitView* unit = unitRef.Get(); unit && !unit->IsDied()) unit->Idle();
    if (UnitView* unit = player.Get(); unit && !unit->IsDied()) unit->Idle();
    Play(won ? "win" : "lose");
    if (GameView* view = View.Get())
        if (CameraFollower* camera = view->CameraFollower.Get())
            camera->ZoomTo(config.GetValue(GameParam::CameraMenuZoom) * 0.75f, 1.5f);
    // Called last, when result is complete and the coins are stored. The end panel is not up yet,
    // so a listener that wants to press its buttons has to wait for EndPanelShown.
    if (OnRoundEnded) OnRoundEnded(result);
}

void ArenaController::ShowEndPanel() {
    // Set even when there is no view, so Update calls this once and whoever waits on EndPanelShown
    // can go on.
    endPanelShown = true;
    GameView* view = View.Get();
    if (!view) return;
    SetShown(view->GameHud.Get(), false);
    SetShown(view->UnitsHolderHud.Get(), false);
    Game::EndGameHud* end = view->EndGameHud.Get();
    if (!end) return;
    SetShown(end, true);
    const bool hiding = role == ArenaRole::Hide;
    if (engine::Text* title = end->TxtResult.Get()) {
        title->SetText(result.Won ? (hiding ? "YOU SURVIVED!" : "ALL CAUGHT!") : (hiding ? "CAUGHT!" : "TIME'S UP!"));
        title->SetColor(result.Won ? engine::Color::Hex(0xFFC93C) : engine::Color::Hex(0xFF6F61));
    }
    if (engine::Text* details = end->TxtDetails.Get())
        details->SetText("Caught " + std::to_string(result.Caught) + " of " + std::to_string(result.Victims) + "   +" +
                         std::to_string(result.CoinsEarned) + " coins");
    end->SetRestartLabel(result.Won ? "PLAY AGAIN" : "TRY AGAIN");
    engine::Transform& t = end->transform();
    // Starts slightly small, and the OutBack ease carries it a little beyond full size before it
    // settles at 1.
    t.SetLocalScale(engine::Vector3(0.8f));
    engine::Tweens::Scale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
}

void ArenaController::Restart() {
    // Nothing is reset by hand: the reloaded scene brings a new controller whose Start shows the
    // menu.
    if (phase != ArenaPhase::End) return;
    if (engine::Engine* engine = engine::Engine::Current()) engine->Scenes().Load("Arena");
}

void ArenaController::OnUnitKilled(UnitView* unit) {
    if (!unit) return;
    Play("catch");
    Play("cage", 0.8f);
    const engine::Vector3 at = unit->transform().Position();
    Burst(at);
    // The cone that caught flashes red for a moment: the nearest seeker's.
    UnitView* nearest = nullptr;
    float best = 1e9f;
    // The event names only the victim, so the catcher is taken to be the closest active hunter.
    // Hunters is searched rather than seekers because the latter is empty when the player seeks;
    // the hunters switched off for that role are skipped.
    for (const auto& hunter : Hunters) {
        UnitView* seeker = hunter.Get();
        if (!seeker || !seeker->gameObject().ActiveInHierarchy() || seeker->IsDied()) continue;
        const float d = Distance(seeker->Position(), {at.x, at.z});
        if (d < best) best = d, nearest = seeker;
    }
    if (nearest)
        if (RadarView* radar = nearest->_radar.Get()) radar->Flash(engine::Color::Hex(0xFF4D4D, 0.55f), 0.35f);
}

void ArenaController::OnUnitRescued(UnitView* unit) {
    if (!unit) return;
    Play("rescue");
    Burst(unit->transform().Position());
}

void ArenaController::OnCoinsCollected(UnitView*, int32_t value) {
    // The collecting unit is ignored and the value always goes to the round's total; it reaches
    // the saved data only in EndRound.
    roundCoins += value;
    if (GameView* view = View.Get())
        if (Game::GameHud* hud = view->GameHud.Get()) hud->SetCoins(roundCoins);
    Play("coin", 0.8f);
}

void ArenaController::Play(const char* clip, float volume, float pitch) {
    // PlaySingle takes pitch before volume, the reverse of this method's own order. Without a
    // sound controller the round simply runs silent.
    if (SoundController* sound = SoundController::Instance.Get()) sound->PlaySingle(std::string(clip), pitch, false, volume);
}

void ArenaController::Burst(const engine::Vector3& position) {
    GameView* view = View.Get();
    ComponentPoolFactory* sparks = view ? view->SparksEffectPool.Get() : nullptr;
    if (!sparks) return;
    // Raised by one unit so the sparks appear around the body instead of at the feet; a pool that
    // returns null just skips the effect.
    if (engine::GameObject* burst = sparks->Get()) burst->transform.SetPosition(position + engine::Vector3(0, 1.0f, 0));
}

}  // namespace Game
