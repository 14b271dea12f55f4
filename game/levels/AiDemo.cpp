/*
 * Builds a playable two-room level entirely in code, with six humans, two monsters, a camera and a
 * sun, so that the characters' behaviour can be watched without a level file. BuildAiDemo creates
 * all the objects and hands the same SingleLevel to two helper behaviours. DemoStart sets the
 * level up, gives the humans their looks and starts them, then releases the monsters a little
 * later. RescueDirector keeps sending free humans to caged ones. Both helpers find the characters
 * through the level's lists, so the level's SetUp has to come before any use of them.
 */
#include "game/levels/AiDemo.h"

#include <cmath>
#include <vector>

#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Human.h"
#include "game/characters/rigs/RigHeadsets.h"
#include "game/characters/rigs/RigSkins.h"
#include "game/levels/SingleLevel.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The position is the box's centre: the floors sit at y -0.5 with a height of 1, which puts their
// top at y 0, where the characters stand. A block that is not solid gets no collider.
GameObject* Block(GameObject* parent, const char* name, const Vector3& at, const Vector3& size, const Color& color,
                  bool solid = true, float round = 0.08f) {
    GameObject* object = engine::CreateObject(name, parent);
    object->transform.SetPosition(at);
    auto material = engine::Material::Create(color);
    // The demo's room never moves: its blocks cast into the static shadow map.
    object->AddComponent<engine::MeshRenderer>(engine::Mesh::RoundedBox(size, round, 3), material)->isStatic = true;
    if (solid) object->AddComponent<engine::BoxCollider>()->SetSize(size);
    return object;
}

// Sends the nearest free human to each caged one now and then, so that rescues happen often
// enough to be seen.
class RescueDirector : public engine::Behaviour {
public:
    SingleLevel* level = nullptr;

protected:
    void Update() override {
        // The first check comes after 3 seconds and later ones 2.5 seconds apart, so a rescuer has
        // time to walk before being sent again.
        timer -= engine::Time::DeltaTime();
        if (timer > 0 || !level) return;
        timer = 2.5f;
        for (auto& cagedRef : level->ListHumans) {
            Human* caged = cagedRef.Get();
            // Stunned is the state that marks a human as caged, here and in the search for a
            // rescuer below.
            if (!caged || caged->CurrentState != CharacterState::Stunned) continue;
            Human* best = nullptr;
            float bestDistance = 1e9f;
            for (auto& otherRef : level->ListHumans) {
                Human* other = otherRef.Get();
                if (!other || other == caged || other->CurrentState == CharacterState::Stunned) continue;
                float d = engine::Vec3::Distance(other->transform().Position(), caged->transform().Position());
                if (d < bestDistance) bestDistance = d, best = other;
            }
            // Nobody is sent when all the others are caged too. One human can be nearest to two
            // caged ones; the later Send then replaces the first destination.
            if (best) Send(best, caged);
        }
    }

private:
    // Overrides whatever the rescuer was doing. Destination, speed, state and animation are
    // separate settings, so they are changed together; otherwise the human could slide along in an
    // idle pose or run on the spot.
    static void Send(Human* rescuer, Human* caged) {
        rescuer->Role = CharacterRole::Hide;
        rescuer->agent->SetDestination(caged->transform().Position());
        rescuer->agent->SetStopped(false);
        rescuer->agent->speed = rescuer->EffectiveSpeed();
        rescuer->isPosUpdated = false;
        rescuer->CurrentState = CharacterState::Move;
        rescuer->PlayAnimState(CharacterAnimationState::Run);
    }
    float timer = 3.0f;
};

// Releases the monsters after a short hiding time, as a level's countdown does.
class DemoStart : public engine::Behaviour {
public:
    SingleLevel* level = nullptr;

protected:
    // The level's set-up once the whole demo exists (its surface and agents are enabled).
    void Start() override {
        // Must come first, because the loops below walk the lists that the level's set-up
        // prepares.
        level->SetUp();
        const int skins = static_cast<int>(RigSkins::Shared().List(RigKind::Human).size());
        const int headsets = RigHeadsets::Shared().IdCount();
        int i = 0;
        for (auto& human : level->ListHumans) {
            human->SetUp(false);
            // The steps of 3 and 5 spread the looks over neighbours. With 10 skins the six humans
            // get 0, 3, 6, 9, 2 and 5; with 8 headsets they get 1, 6, 3, 0, 5 and 2. The tests for
            // zero keep the remainder from dividing by zero.
            if (skins > 0) human->SetSkin((i * 3) % skins);
            if (headsets > 0) human->SetHeadset((i * 5 + 1) % headsets);
            ++i;
            human->Role = CharacterRole::Hide;
            human->StartMoving();
        }
        // The monsters are made ready but not started; Update does that once the humans have had
        // time to scatter.
        for (auto& brute : level->ListBruteMaulers) brute->SetUp(false);
    }
    void Update() override {
        if (released || engine::Time::GameTime() < 1.2f || !level) return;
        // Latched so that the release happens once; repeating it would restart the monsters every
        // frame.
        released = true;
        for (auto& brute : level->ListBruteMaulers)
            if (brute) {
                brute->Role = CharacterRole::Seek;
                brute->StartMoving();
            }
    }

private:
    bool released = false;
};

}  // namespace

void BuildAiDemo(engine::Scene&) {
    GameObject* root;
    SingleLevel* level;
    {
        // The batch stays open until the end of this block, so it spans the whole construction,
        // including the helpers' level pointers.
        engine::BuildBatch batch;
        root = engine::CreateObject("AiDemoLevel");
        level = root->AddComponent<SingleLevel>();
        auto* surface = root->AddComponent<engine::NavMeshSurface>();
        surface->settings.agentRadius = 0.35f;

        // Two rooms: cream below, mint above, a wall with two doorways between them.
        const float w = 16, d = 24;
        Block(root, "FloorA", {0, -0.5f, -6}, {w, 1, 12}, Color::Hex(0xF6EFD9), true, 0.02f);
        Block(root, "FloorB", {0, -0.5f, 6}, {w, 1, 12}, Color::Hex(0xD9F2E6), true, 0.02f);
        GameObject* walls = engine::CreateObject("Walls", root);
        // The modifier sits on the group, which has no geometry itself, so a new wall has to be
        // created under this object to be covered by it.
        walls->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
        const Color wall = Color::Hex(0xFBF7EF);
        const float h = 1.6f;
        // The walls stand just outside the floor, with the inner face at z 12. The extra 0.8 in
        // width closes the corners over the 0.4 thick side walls.
        Block(walls, "North", {0, h / 2, d / 2 + 0.2f}, {w + 0.8f, h, 0.4f}, wall);
        Block(walls, "South", {0, 0.3f, -d / 2 - 0.2f}, {w + 0.8f, 0.6f, 0.4f}, wall);
        Block(walls, "East", {w / 2 + 0.2f, h / 2, 0}, {0.4f, h, d}, wall);
        Block(walls, "West", {-w / 2 - 0.2f, h / 2, 0}, {0.4f, h, d}, wall);
        // The three pieces cover x from -8 to -3, -1.3 to 1.3 and 3 to 8, leaving two doorways 1.7
        // wide. With an agent radius of 0.35 on each side, about 1.0 of each stays walkable; wider
        // pieces or a larger radius could cut the rooms apart.
        Block(walls, "MiddleL", {-5.5f, h / 2, 0}, {5, h, 0.4f}, wall);
        Block(walls, "MiddleC", {0, h / 2, 0}, {2.6f, h, 0.4f}, wall);
        Block(walls, "MiddleR", {5.5f, h / 2, 0}, {5, h, 0.4f}, wall);
        Block(walls, "Nook", {3.5f, h / 2, -7}, {0.4f, h, 4.5f}, wall);

        GameObject* props = engine::CreateObject("Props", root);
        props->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
        Block(props, "Sofa", {-5, 0.45f, -9.8f}, {3.6f, 0.9f, 1.2f}, Color::Hex(0xE98A6B));
        Block(props, "Table", {-2.5f, 0.4f, -4.5f}, {2.2f, 0.8f, 1.4f}, Color::Hex(0xB08A62));
        Block(props, "Shelf", {6.6f, 0.9f, -3}, {1.0f, 1.8f, 3.0f}, Color::Hex(0x8FB8DE));
        Block(props, "Boxes", {5.8f, 0.5f, -10.5f}, {1.2f, 1.0f, 1.2f}, Color::Hex(0xE6C17A));
        Block(props, "Bed", {-5, 0.4f, 8.5f}, {3.0f, 0.8f, 4.0f}, Color::Hex(0xA78BD8));
        Block(props, "Desk", {4.5f, 0.45f, 9.5f}, {3.0f, 0.9f, 1.2f}, Color::Hex(0xB08A62));
        Block(props, "Plant", {6.8f, 0.6f, 3}, {0.9f, 1.2f, 0.9f}, Color::Hex(0x6CC4A1), true, 0.4f);
        Block(props, "Crate", {0.5f, 0.5f, 5}, {1.4f, 1.0f, 1.4f}, Color::Hex(0xE6C17A));
        // Not solid, so it has no collider. It reaches from y 0 to 0.02, just above the floor, and
        // its rounding is 0.01 because the default 0.08 is more than its whole height.
        Block(props, "Rug", {0, 0.01f, -7.5f}, {4, 0.02f, 3}, Color::Hex(0xF2B8C6), false, 0.01f);

        // Four humans start in the lower room and two in the upper one; each room also gets one
        // monster below.
        const Vector3 humans[] = {{-6, 0, -6}, {-4, 0, -7}, {-1, 0, -8.5f}, {2, 0, -5}, {-6, 0, 4}, {1.5f, 0, 9}};
        GameObject* humanGroup = engine::CreateObject("Humans", root);
        for (const Vector3& p : humans) {
            GameObject* object = engine::CreateObject("Human", humanGroup);
            object->transform.SetPosition(p);
            CharacterTemplates::BuildHuman(*object, 0, level);
        }
        GameObject* monsterGroup = engine::CreateObject("Monsters", root);
        const Vector3 monsters[] = {{4, 0, -1.8f}, {-3, 0, 3}};
        const float yaws[] = {200, 40};
        for (int i = 0; i < 2; ++i) {
            GameObject* object = engine::CreateObject("Monster", monsterGroup);
            object->transform.SetPosition(monsters[i]);
            object->transform.SetEulerAngles({0, yaws[i], 0});
            CharacterTemplates::BuildMonster(*object, 0, 0, 0, level);
        }
        root->AddComponent<RescueDirector>()->level = level;
        root->AddComponent<DemoStart>()->level = level;

        GameObject* eye = engine::CreateObject("Camera", root);
        const float pitch = 58.0f, distance = 30.0f;
        const Vector3 focus{0, 0, -1.0f};
        // The camera is placed back from the focus along its own viewing direction: at 58 degrees
        // and 30 units that is about 25.4 up and 15.9 back. The rotation below uses the same
        // pitch, so the view stays centred on the focus when either value changes.
        eye->transform.SetPosition(focus + Vector3(0, std::sin(pitch * engine::Mathf::Deg2Rad),
                                                   -std::cos(pitch * engine::Mathf::Deg2Rad)) * distance);
        eye->transform.SetEulerAngles({pitch, 0, 0});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = 50.0f;
        camera->isMain = true;
        // Draws every layer except "MiniMap".
        camera->cullingMask = ~engine::LayerMask::Of(engine::LayerMask::NameToLayer("MiniMap"));
        camera->farClip = 120.0f;
        camera->backgroundColor = Color::Hex(0xBFE0EE);
        GameObject* sun = engine::CreateObject("Sun", root);
        sun->transform.SetEulerAngles({55, -30, 0});
        // The far floor corners are about 39 units from the camera, within this distance.
        sun->AddComponent<engine::Light>()->shadowDistance = 50.0f;
    }
}
