/*
 * Picks one walking goal per frame for the seeker. Think refreshes the character, the level
 * subscription and the list of humans, then tries ChaseShown, FollowSound and Patrol in that
 * order; the first to return true has set the destination. Step sounds arrive through the level's
 * event and wait with their game time until FollowSound uses or drops them. The searching flag and
 * the room index carry a goal from one frame to the next, and OnStuck gives it up.
 */
#include "game/bots/SeekerBot.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/bots/BotSenses.h"
#include "game/characters/Human.h"
#include "game/levels/SingleLevel.h"

SeekerBot::~SeekerBot() {
    // The level holds a handler bound to this bot, so it must come off here, or the next step
    // sound would call a destroyed object.
    if (SingleLevel* level = listening.Get())
        level->OnSoundPlay.Remove(Action<HyperCharacter*>(this, &SeekerBot::OnSoundPlay));
}

void SeekerBot::Listen(SingleLevel& level) {
    // Think calls this every frame; returning here keeps the visited marks and avoids a second
    // subscription.
    if (listening.Get() == &level) return;
    if (SingleLevel* old = listening.Get()) old->OnSoundPlay.Remove(Action<HyperCharacter*>(this, &SeekerBot::OnSoundPlay));
    level.OnSoundPlay.Add(Action<HyperCharacter*>(this, &SeekerBot::OnSoundPlay));
    listening = &level;
    rooms = BotSenses::PatrolPoints(level, patrolSpacing);
    visited.assign(rooms.size(), false);
    sounds.reserve(32);
}

void SeekerBot::OnSoundPlay(HyperCharacter* character) {
    if (!character || character->Role != CharacterRole::Hide || character == self.Get() || character->IsDead()) return;
    HyperCharacter* me = self.Get();
    const engine::Vector3 p = character->transform().Position();
    if (me && BotSenses::FlatDistance(me->transform().Position(), p) > hearDistance) return;
    // New sounds go to the back, so the front one is the oldest. The cap equals the reserved 32,
    // so the list does not grow.
    if (sounds.size() >= 32) sounds.erase(sounds.begin());
    sounds.push_back({p, engine::Time::GameTime()});
    ++soundsHeard;
}

bool SeekerBot::Sees(const engine::Vector3& /*at*/, const Human& human) const {
    return human.CurrentState != CharacterState::Stunned && !human.ShieldOn && BotSenses::IsShown(human);
}

bool SeekerBot::ChaseShown(const engine::Vector3& at, engine::Vector3& destination) {
    // Starting from the limit lets one test do two jobs: of humans at 9 and 6 metres the one at 6
    // wins, and with the default limit one at exactly 11 is ignored.
    float best = sightDistance;
    chased.Reset();
    for (Human* h : humans) {
        if (!Sees(at, *h)) continue;
        const engine::Vector3 hp = h->transform().Position();
        const float d = BotSenses::FlatDistance(at, hp);
        if (d < best) {
            best = d;
            destination = hp;
            chased = h;
        }
    }
    return static_cast<bool>(chased);
}

bool SeekerBot::FollowSound(const engine::Vector3& at, engine::Vector3& destination) {
    const float now = engine::Time::GameTime();
    std::erase_if(sounds, [&](const Sound& s) { return now - s.time > soundMemory; });
    // A search under way keeps its goal even when a nearer sound comes in. searchAt is a copy, so
    // it still holds after the sound itself has expired.
    if (searching) {
        if (BotSenses::FlatDistance(at, searchAt) > 1.0f) {
            destination = searchAt;
            return true;
        }
        searching = false;  // arrived: the sound's place has been looked at
        std::erase_if(sounds, [&](const Sound& s) { return BotSenses::FlatDistance(s.position, searchAt) < 2.0f; });
    }
    // The nearest remembered sound whose place is not caged (a caged human makes no sound).
    float best = hearDistance;
    const Sound* chosen = nullptr;
    for (const Sound& s : sounds) {
        const float d = BotSenses::FlatDistance(at, s.position);
        if (d < best) {
            best = d;
            chosen = &s;
        }
    }
    if (!chosen) return false;
    searching = true;
    searchAt = chosen->position;
    destination = searchAt;
    return true;
}

bool SeekerBot::Patrol(const engine::Vector3& at, engine::Vector3& destination) {
    if (rooms.empty()) return false;
    for (size_t i = 0; i < rooms.size(); ++i)
        if (!visited[i] && BotSenses::FlatDistance(at, rooms[i]) < visitDistance) {
            visited[i] = true;
            ++roomsVisited;
            if (room == static_cast<int>(i)) room = -1;
        }
    // Holds the chosen point until it is visited, so the walk distances are not compared again
    // every frame.
    if (room >= 0 && !visited[room]) {
        destination = rooms[room];
        return true;
    }
    if (std::all_of(visited.begin(), visited.end(), [](bool v) { return v; })) visited.assign(rooms.size(), false);
    float best = BotSenses::Unreachable;
    room = -1;
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (visited[i]) continue;
        // Only a walk shorter than Unreachable can win, so room stays -1 when no point qualifies.
        const float walk = BotSenses::WalkDistance(at, rooms[i]);
        if (walk < best) {
            best = walk;
            room = static_cast<int>(i);
        }
    }
    if (room < 0) {
        // Nothing reachable: wander.
        engine::Vector3 p;
        if (!BotSenses::RandomWalkablePoint(p)) return false;
        // Both lists grow together because they share an index; the wander point then belongs to
        // later rounds too.
        rooms.push_back(p);
        visited.push_back(false);
        room = static_cast<int>(rooms.size()) - 1;
    }
    destination = rooms[room];
    return true;
}

bool SeekerBot::Think(PlayerBot& bot, engine::Vector3& destination) {
    SingleLevel* level = bot.Level();
    HyperCharacter* player = bot.Player();
    if (!level || !player) return false;
    // Set before Listen, because OnSoundPlay needs it to ignore the bot's own steps and to measure
    // the distance.
    self = player;
    Listen(*level);
    humans.clear();
    for (const auto& h : level->ListHumans)
        if (Human* x = h.Get()) humans.push_back(x);
    const engine::Vector3 at = player->transform().Position();
    if (ChaseShown(at, destination)) {
        searching = false;
        return true;
    }
    if (FollowSound(at, destination)) return true;
    return Patrol(at, destination);
}

void SeekerBot::OnStuck(PlayerBot& bot) {
    // Give up what it was walking to.
    if (searching) {
        searching = false;
        // Without this, FollowSound could choose the same blocked place again on the next frame.
        std::erase_if(sounds, [&](const Sound& s) { return BotSenses::FlatDistance(s.position, searchAt) < 2.0f; });
        return;
    }
    if (room >= 0 && room < static_cast<int>(visited.size())) visited[room] = true;
    room = -1;
    (void)bot;
}
