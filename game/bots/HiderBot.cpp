#include "game/bots/HiderBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "game/bots/BotSenses.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/levels/SingleLevel.h"

namespace {
constexpr float kCheckSeconds = 0.2f;
constexpr float kRethinkSeconds = 2.0f;
}  // namespace

float HiderBot::Score(const engine::Vector3& candidate, float walk) const {
    float worst = 1e9f;
    for (const Brute* m : monsters) {
        const engine::Vector3 mp = m->transform().Position();
        float d = BotSenses::FlatDistance(mp, candidate);
        // A spot in a monster's open sight is worth much less than one behind a wall.
        if (!BotSenses::ClearLine(mp, candidate)) d += 4.0f;
        else d *= 0.6f;
        worst = std::min(worst, d);
    }
    if (monsters.empty()) worst = 20.0f;
    // Near the other humans is where the monsters look (they walk to what they see and hear).
    float crowd = 0;
    for (const Human* h : humans)
        if (h->Type == CharacterType::AI && BotSenses::FlatDistance(h->transform().Position(), candidate) < 6.0f)
            crowd += 1.5f;
    // The monsters walk to where a walk was heard starting: a spot near it is found.
    const float fromSound = heard ? std::min(BotSenses::FlatDistance(heardAt, candidate), 10.0f) : 10.0f;
    return worst - 0.12f * walk - crowd + 0.5f * fromSound;
}

// A released monster: a seeker in hide-and-seek, a killer in the factory.
bool HiderBot::Hunting(const Brute& monster) {
    return monster.Role == CharacterRole::Seek || monster.Role == CharacterRole::Killer;
}

void HiderBot::KnownMonsters(const SingleLevel& level, const engine::Vector3& at, bool firstPerson) {
    monsters.clear();
    // Room for every monster of the level from the first look (in first person the list starts
    // empty and fills as monsters come into sight).
    if (monsters.capacity() < level.ListBruteMaulers.size()) monsters.reserve(level.ListBruteMaulers.size());
    for (const auto& m : level.ListBruteMaulers) {
        Brute* b = m.Get();
        if (!b) continue;
        if (firstPerson) {
            const engine::Vector3 mp = b->transform().Position();
            const float d = BotSenses::FlatDistance(mp, at);
            if (d > mapRadius && (d > sightDistance || !BotSenses::ClearLine(mp, at))) continue;
        }
        monsters.push_back(b);
    }
}

bool HiderBot::ChooseSpot(const engine::Vector3& from) {
    // How near each monster is now: a way out must not lead nearer to one. A monster still
    // waiting to be let out counts too: it hunts from where it waits.
    float nearest = 1e9f;
    for (const Brute* m : monsters) nearest = std::min(nearest, BotSenses::FlatDistance(m->transform().Position(), from));
    float best = -1e9f;
    engine::Vector3 bestSpot = from;
    bool found = false;
    for (int i = 0; i < candidates; ++i) {
        engine::Vector3 c;
        const bool drawn = i % 3 == 0 ? BotSenses::RandomWalkablePointNear(from, 7.0f, c)
                                      : BotSenses::RandomWalkablePoint(c);
        if (!drawn) continue;
        engine::NavPath& path = candidatePath;
        if (!BotSenses::PathTo(from, c, path)) continue;
        float closest = 1e9f;
        for (const Brute* m : monsters) closest = std::min(closest, BotSenses::DistanceToPath(path, m->transform().Position()));
        // A way that passes by a monster is no way out.
        if (closest < std::min(nearest - 0.5f, panicDistance)) continue;
        const float s = Score(c, path.Length()) + std::min(closest, 8.0f) * 0.3f;
        if (s > best) {
            best = s;
            bestSpot = c;
            found = true;
        }
    }
    // Staying put is a candidate too: a move is heard.
    if (hasSpot) {
        const float stay = Score(spot, BotSenses::FlatDistance(from, spot)) + 3.0f;
        if (stay >= best) return true;
    }
    if (!found) return false;
    spot = bestSpot;
    hasSpot = true;
    ++spotsChosen;
    return true;
}

bool HiderBot::InDanger(const engine::Vector3& at) const {
    for (const Brute* m : monsters) {
        if (!Hunting(*m)) continue;  // not released yet
        const engine::Vector3 mp = m->transform().Position();
        const float d = BotSenses::FlatDistance(mp, at);
        if (d < panicDistance) return true;
        if (d < dangerDistance && BotSenses::ClearLine(mp, at)) {
            // Coming this way (its next steps lie nearer).
            const engine::Vector3 v = m->agent ? m->agent->Velocity() : engine::Vector3(0.0f);
            const engine::Vector3 ahead = mp + v * 0.8f;
            if (BotSenses::FlatDistance(ahead, at) < d) return true;
        }
    }
    return false;
}

Human* HiderBot::RescueTarget(const engine::Vector3& at) const {
    Human* best = nullptr;
    float bestWalk = rescueWalk;
    for (Human* h : humans) {
        if (h->Type != CharacterType::AI || !h->IsCaged()) continue;
        const engine::Vector3 hp = h->transform().Position();
        bool safe = true;
        for (const Brute* m : monsters)
            if (BotSenses::FlatDistance(m->transform().Position(), hp) < rescueSafeDistance) safe = false;
        if (!safe) continue;
        const float walk = BotSenses::WalkDistance(at, hp);
        if (walk < bestWalk) {
            bestWalk = walk;
            best = h;
        }
    }
    return best;
}

bool HiderBot::Think(PlayerBot& bot, engine::Vector3& destination) {
    SingleLevel* level = bot.Level();
    if (!level) return false;
    HyperCharacter* player = bot.Player();
    const engine::Vector3 at = player ? player->transform().Position() : engine::Vector3(0.0f);
    KnownMonsters(*level, at, player && bot.FirstPerson());
    humans.clear();
    if (humans.capacity() < level->ListHumans.size()) humans.reserve(level->ListHumans.size());
    for (const auto& h : level->ListHumans)
        if (Human* x = h.Get()) humans.push_back(x);
    if (!player) return false;

    const float now = engine::Time::GameTime();
    // A walk that starts is heard from where it starts.
    const bool moving = player->CurrentState == CharacterState::Move;
    if (moving && !wasMoving) {
        heardAt = at;
        heard = true;
    }
    wasMoving = moving;
    // Before the monsters are out the spot may still be improved; afterwards only danger moves it
    // (every start of a walk is heard).
    const Brute* first = level->ListBruteMaulers.empty() ? nullptr : level->ListBruteMaulers[0].Get();
    const bool released = first && Hunting(*first);
    if (!hasSpot || (!released && now >= nextChoice)) {
        ChooseSpot(at);
        nextChoice = now + kRethinkSeconds;
    }
    if (now >= nextCheck) {
        nextCheck = now + kCheckSeconds;
        if (InDanger(at) || (hasSpot && InDanger(spot))) {
            rescuing = false;
            const engine::Vector3 keep = spot;
            const bool had = hasSpot;
            hasSpot = false;
            // No way out that keeps clear of the monster: stay put rather than run into it.
            if (!ChooseSpot(at) && had) {
                spot = keep;
                hasSpot = true;
            }
            nextChoice = now + kRethinkSeconds;
        } else if (Human* caged = RescueTarget(at)) {
            if (!rescuing) ++rescuesTried;
            rescuing = true;
            destination = caged->transform().Position();
            return true;
        } else {
            rescuing = false;
        }
    }
    if (rescuing) {
        if (Human* caged = RescueTarget(at)) {
            destination = caged->transform().Position();
            return true;
        }
        rescuing = false;
    }
    if (!hasSpot) return false;
    destination = spot;
    return true;
}

void HiderBot::OnStuck(PlayerBot& bot) {
    hasSpot = false;
    rescuing = false;
    if (HyperCharacter* player = bot.Player()) ChooseSpot(player->transform().Position());
}

bool HiderBot::LookAt(PlayerBot& bot, engine::Vector3& point) {
    HyperCharacter* player = bot.Player();
    if (!player || monsters.empty() || (bot.IsWalking() && player->CurrentState == CharacterState::Move)) return false;
    const engine::Vector3 at = player->transform().Position();
    float best = 1e9f;
    for (const Brute* m : monsters) {
        const float d = BotSenses::FlatDistance(m->transform().Position(), at);
        if (d < best) {
            best = d;
            point = m->transform().Position();
        }
    }
    return best < 1e9f;
}
