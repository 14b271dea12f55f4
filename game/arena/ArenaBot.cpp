#include "game/arena/ArenaBot.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/arena/ArenaController.h"
#include "game/arena/CoinView.h"
#include "game/arena/EnemyController.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameView.h"
#include "game/arena/UnitView.h"

namespace Game {

namespace {

engine::Vector2 Flat(const engine::Vector3& p) { return {p.x, p.z}; }

engine::Vector2 Facing(const UnitView& unit) {
    const float a = unit.Rotation() * engine::Mathf::Deg2Rad;
    return {std::sin(a), std::cos(a)};
}

engine::Vector2 Normalized(const engine::Vector2& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : engine::Vector2(0.0f);
}

}  // namespace

ArenaBot::ArenaBot(ArenaRole role)
    : seeking(role == ArenaRole::Seek), skill(engine::Random::Range(0.0f, 1.0f)),
      thinkEvery(4 + static_cast<int>((1.0f - skill) * 26.0f)) {}

engine::Vector2 ArenaBot::Unblocked(const engine::Vector2& from, const engine::Vector2& goal) {
    const engine::Vector2 way = Normalized(goal);
    if (way == engine::Vector2(0.0f)) return way;
    engine::Vector2 best = way;
    float bestScore = -1e9f;
    const float baseAngle = std::atan2(way.x, way.y);
    for (int k = 0; k < 16; ++k) {
        // Try the wanted way first, then further and further off it on both sides.
        const float offset = static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f) * engine::Mathf::PI / 8.0f;
        const engine::Vector2 dir{std::sin(baseAngle + offset), std::cos(baseAngle + offset)};
        const engine::Vector2 probe = from + dir * 1.6f;
        engine::Vector3 onMesh;
        engine::Vector2 reached = probe;
        if (engine::Navigation::ClosestPoint({probe.x, 0.0f, probe.y}, onMesh)) reached = Flat(onMesh);
        const float progress = glm::dot(reached - from, dir);
        const float score = progress * glm::dot(dir, way) - std::fabs(offset) * 0.05f;
        if (progress > 1.2f) return dir;  // free enough: the nearest way to the wanted one
        if (score > bestScore) bestScore = score, best = dir;
    }
    return best;
}

engine::Vector2 ArenaBot::DecideHider(ArenaController& arena) {
    UnitView* me = arena.PlayerUnit();
    if (!me) return engine::Vector2(0.0f);
    const engine::Vector2 at = me->Position();
    const float danger = 4.0f + 6.0f * skill;
    engine::Vector2 flee(0.0f);
    const UnitView* nearest = nullptr;
    float nearestDistance = 1e9f;
    // The monsters, also while they still wait for the hunt.
    for (const auto& hunter : arena.Hunters) {
        const UnitView* unit = hunter.Get();
        if (!unit || !unit->gameObject().ActiveInHierarchy() || unit->IsDied()) continue;
        const engine::Vector2 p = unit->Position();
        const engine::Vector2 away = at - p;
        const float d = glm::length(away);
        if (d < nearestDistance) nearestDistance = d, nearest = unit;
        if (d > danger) continue;
        engine::Vector2 push = Normalized(away) / std::max(d * d, 0.5f);
        // In front of a cone: out of it sideways rather than straight down its length.
        const engine::Vector2 facing = Facing(*unit);
        if (glm::dot(facing, Normalized(away)) > 0.5f) {
            const engine::Vector2 side{facing.y, -facing.x};
            push += side * (glm::dot(side, away) >= 0 ? 1.0f : -1.0f) / std::max(d, 0.5f);
        }
        flee += push;
    }
    const float limit = arena.Settings.ArenaRadius - 2.0f;
    if (glm::length(at) > limit) flee -= Normalized(at) * 0.2f;
    if (glm::length(flee) > 1e-4f) return Unblocked(at, flee);

    // Safe: a coin that no seeker is near, the bolder the bot the farther it goes for one.
    const float greed = 3.0f + 9.0f * (1.0f - skill * 0.5f);
    const CoinView* target = nullptr;
    float best = greed;
    for (const auto& coinRef : arena.Coins) {
        const CoinView* coin = coinRef.Get();
        if (!coin || coin->IsCollected()) continue;
        const engine::Vector2 p = Flat(coin->transform().Position());
        const float d = glm::length(p - at);
        if (d >= best) continue;
        if (nearest && glm::length(p - nearest->Position()) < danger) continue;
        best = d, target = coin;
    }
    if (target) return Unblocked(at, Flat(target->transform().Position()) - at);

    // Hidden: stay away from the nearest seeker's line of sight, behind the hut or a prop: keep
    // the arena's centre (the hut) between it and the seeker when it is far.
    if (!nearest) return engine::Vector2(0.0f);
    const engine::Vector2 seeker = nearest->Position();
    engine::Vector2 spot = -Normalized(seeker) * (arena.Settings.ArenaRadius * 0.45f);
    if (glm::length(spot - at) < 1.5f) return engine::Vector2(0.0f);
    return Unblocked(at, spot - at);
}

engine::Vector2 ArenaBot::DecideSeeker(ArenaController& arena) {
    UnitView* me = arena.PlayerUnit();
    if (!me) return engine::Vector2(0.0f);
    const engine::Vector2 at = me->Position();
    const float sight = 3.0f + 6.0f * skill;
    const UnitView* target = nullptr;
    float best = sight;
    for (const auto& enemy : arena.Manager().Enemies()) {
        const UnitView* unit = enemy->View();
        if (!unit || !unit->IsVictim() || unit->IsDied()) continue;
        const float d = glm::length(unit->Position() - at);
        if (d < best) best = d, target = unit;
    }
    if (target) return Unblocked(at, target->Position() - at);
    // Patrol: eight points on a ring around the hut.
    const float r = arena.Settings.ArenaRadius * 0.55f;
    const float a = engine::Mathf::PI * 2.0f * static_cast<float>(patrolIndex % 8) / 8.0f;
    const engine::Vector2 point{std::sin(a) * r, std::cos(a) * r};
    if (glm::length(point - at) < 1.5f) patrolIndex += 1 + (engine::Random::Range(0, 3) == 0 ? 3 : 0);
    return Unblocked(at, point - at);
}

void ArenaBot::Step(ArenaController& arena) {
    const bool steering = arena.Phase() == ArenaPhase::Hunt || (arena.Phase() == ArenaPhase::Hiding && !seeking);
    UnitView* me = arena.PlayerUnit();
    if (!steering || !me || me->IsDied()) {
        Release();
        return;
    }
    if (frame++ % thinkEvery == 0) wanted = seeking ? DecideSeeker(arena) : DecideHider(arena);
    Steer(wanted);
}

void ArenaBot::Steer(const engine::Vector2& direction) {
    if (direction == engine::Vector2(0.0f)) {
        Release();
        return;
    }
    engine::UiSystem* ui = engine::UiSystem::Current();
    if (!ui) return;
    const engine::Vector2 screen = ui->ScreenSize();
    // The stick's up is the arena's +z (the camera looks along it), its right +x.
    const engine::Vector2 command = Normalized(direction);
    if (dragStep == 0) {
        pressPoint = {screen.x * 0.5f, screen.y * 0.3f};
        finger.Press(pressPoint);
        dragStep = 1;
        return;
    }
    if (dragStep == 1) {
        finger.MoveTo(pressPoint + command * 14.0f);  // a short first move starts the drag
        dragStep = 2;
        return;
    }
    // Alternate a pixel sideways so that a repeated direction is still a move the joystick sees.
    const engine::Vector2 wobble{(drags++ & 1) ? 1.0f : 0.0f, 0.0f};
    finger.MoveTo(pressPoint + command * (screen.x * 0.25f) + wobble);
}

void ArenaBot::Release() {
    if (finger.IsDown()) finger.Lift();
    dragStep = 0;
}

}  // namespace Game
