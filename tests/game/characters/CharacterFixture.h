/*
 * Sets up a simulated world for one test and tears its global hook down afterwards. The
 * constructor registers the layers, seeds the random numbers and installs the sound recorder
 * before it creates any object, then hangs the level, its navigation surface, the floor and the
 * walls on a shared root. The helpers put characters under that root and set them up at once,
 * after which Frames or Seconds moves the simulation on in steps of 0.02 s. Sounds requested
 * meanwhile land in the recorder, where tests count them by clip name.
 */
#pragma once
// A small walled room with a navigation mesh for the character tests: a 24 x 24 floor, outer
// walls, the game's physics layers, and helpers that place template humans and monsters.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Scene.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Human.h"
#include "game/flow/FlowRequests.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GlobalController.h"
#include "game/levels/SingleLevel.h"
#include "support/TestWorld.h"

// Records the clips the characters play.
struct RecordingSound : SoundRequests {
    std::vector<std::string> clips;
    // Only the name is kept, in order of play; the other arguments are dropped, so tests can't
    // check them.
    void PlaySingle(const std::string& clip, float, bool, float) override { clips.push_back(clip); }
    int Count(const std::string& clip) const {
        int n = 0;
        for (const auto& c : clips) n += c == clip;
        return n;
    }
};

class CharacterFixture {
public:
    CharacterFixture() {
        engine::Log::SetQuiet(true);
        // Done before objects are made, because layers are looked up by name, as in Pillar.
        GameScenes::RegisterLayers(world.engine);
        // A fixed seed makes random choices, such as wander targets, repeat from run to run.
        engine::Random::Seed(12345);
        GlobalController::SetSound(&sound);
        root = engine::CreateObject("Level");
        level = root->AddComponent<SingleLevel>();
        auto* surface = root->AddComponent<engine::NavMeshSurface>();
        surface->settings.agentRadius = 0.35f;
        // The box is 1 thick and centred at -0.5, which puts its top at y = 0, the height at which
        // characters are placed.
        Box(root, "Floor", {0, -0.5f, 0}, {24, 1, 24});
        walls = engine::CreateObject("Walls", root);
        // Set on the parent of the four walls, so that wall tops are not offered as places to
        // walk.
        walls->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
        // Centred at 11.75 and 0.5 thick, a wall spans 11.5 to 12: its outer face meets the
        // floor's edge and its inner face leaves 11.5 to walk in.
        Box(walls, "North", {0, 1.5f, 11.75f}, {24, 3, 0.5f});
        Box(walls, "South", {0, 1.5f, -11.75f}, {24, 3, 0.5f});
        Box(walls, "East", {11.75f, 1.5f, 0}, {0.5f, 3, 24});
        Box(walls, "West", {-11.75f, 1.5f, 0}, {0.5f, 3, 24});
        // Half a unit inside the walls' inner faces.
        level->Bounds = {-11, -11, 11, 11};
    }
    // The global controller holds a bare pointer to a member of this fixture. It is cleared here
    // because the destructor body runs before the members are destroyed.
    ~CharacterFixture() { GlobalController::SetSound(nullptr); }

    engine::GameObject* Box(engine::GameObject* parent, const std::string& name, const engine::Vector3& at,
                            const engine::Vector3& size) {
        engine::GameObject* object = engine::CreateObject(name, parent);
        object->transform.SetPosition(at);
        object->AddComponent<engine::BoxCollider>()->SetSize(size);
        return object;
    }
    Human* MakeHuman(const engine::Vector3& at, CharacterRole role = CharacterRole::Hide) {
        engine::GameObject* object = engine::CreateObject("Human", root);
        object->transform.SetPosition(at);
        Human* human = CharacterTemplates::BuildHuman(*object);
        // The position is set before SetUp and the role after it, so SetUp runs before the
        // requested role is in place. MakeMonster keeps the same order.
        human->SetUp(false);
        human->Role = role;
        return human;
    }
    // A monster at the point looking along +Z.
    Brute* MakeMonster(const engine::Vector3& at, CharacterRole role = CharacterRole::Seek) {
        engine::GameObject* object = engine::CreateObject("Monster", root);
        object->transform.SetPosition(at);
        Brute* brute = CharacterTemplates::BuildMonster(*object);
        brute->SetUp(false);
        brute->Role = role;
        return brute;
    }
    // A thin victim pillar (layer "Victim", tag as given) standing on the floor.
    engine::GameObject* Pillar(const engine::Vector3& at, float radius, const std::string& tag) {
        engine::GameObject* object = engine::CreateObject("Pillar", root);
        object->transform.SetPosition(at);
        object->tag = tag;
        object->layer = engine::LayerMask::NameToLayer("Victim");
        auto* c = object->AddComponent<engine::CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(1.6f);
        // Half the height, so the pillar's foot is at the given point.
        c->SetCenter({0, 0.8f, 0});
        return object;
    }
    void Frames(int n) { world.Frames(n); }
    float Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 144.999 for 2.9 s
        // would be cut to 144 instead of 145.
        world.Frames(static_cast<int>(s / 0.02f + 0.5f));
        return s;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    testing_support::TestWorld world{0.02f};
    RecordingSound sound;
    engine::GameObject* root = nullptr;
    engine::GameObject* walls = nullptr;
    SingleLevel* level = nullptr;
};
