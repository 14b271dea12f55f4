/*
 * Assembles a playable arena from code and registers it under the scene name "Arena". Build lays
 * the floor and the solid blocks first, because the blocks' footprints decide where coins may go;
 * it then places the units, prepares the effect pools and the camera, and makes the interface. The
 * controller is added early and filled as the pieces appear: settings, coins, victims, monsters,
 * and last the GameView with its pools. List order matters to it, since the first entry of Hiders
 * and of Hunters is the player's unit for that role. The builders share their common meshes,
 * materials and graphs through Art.
 */
#include "game/arena/ArenaScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/RectTransform.h"
#include "game/arena/ArenaController.h"
#include "game/arena/CameraFollower.h"
#include "game/arena/CoinView.h"
#include "game/arena/ComponentPoolFactory.h"
#include "game/arena/DoorView.h"
#include "game/arena/GameHud.h"
#include "game/arena/GameView.h"
#include "game/arena/MenuHud.h"
#include "game/arena/Node.h"
#include "game/arena/UnitView.h"
#include "game/arena/UnitsHolderHud.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/characters/rigs/RigClips.h"
#include "game/characters/rigs/RigSkins.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/services/SoundController.h"
#include "game/ui/UIButton.h"
#include "game/ui/UiKit.h"

namespace Game::ArenaScene {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// A rectangle on the floor that something solid stands on (coins keep off it).
struct Footprint {
    // Floor coordinates: x is world x and y is world z. half is half the block's size before it is
    // turned, and yaw is in degrees, as the transform takes it.
    Vector2 center, half;
    float yaw;
};

// Declared ahead of its body because Art's ringMesh initialiser calls it, and a namespace function
// must be declared before the class that uses it.
std::shared_ptr<engine::Mesh> Ring(float inner, float outer, int segments);

// The meshes, materials and graphs one arena shares among its pieces, made once per build (the
// cage template keeps them for the cages the pool makes later).
struct Art {
    std::shared_ptr<engine::Material> barMaterial = engine::Material::Create(Color::Hex(0x5B5F73));
    std::shared_ptr<engine::Material> lidMaterial = engine::Material::CreateTransparent(Color::Hex(0x5B5F73, 0.35f), true);
    // The length 1.95 has to match height in BuildCage, which centres the bars at half of it so
    // that they reach from the floor to the lid.
    std::shared_ptr<engine::Mesh> bar = engine::Mesh::Cylinder(0.05f, 1.95f, 8);
    // Lid and base are a little wider than the bars: BuildCage stands the bars 0.75 from the
    // centre, so with their own radius of 0.05 they end at 0.80, inside the 0.83 of the discs.
    std::shared_ptr<engine::Mesh> lid = engine::Mesh::Cylinder(0.83f, 0.06f, 20);
    std::shared_ptr<engine::Mesh> base = engine::Mesh::Cylinder(0.83f, 0.08f, 20);
    std::shared_ptr<engine::Mesh> leafMesh = engine::Mesh::Box();
    std::shared_ptr<engine::Material> leafMaterial = engine::Material::Create(Color::Hex(0xC68B59));
    std::shared_ptr<engine::Mesh> coinMesh = engine::Mesh::Cylinder(0.32f, 0.08f, 20);
    std::shared_ptr<engine::Material> coinMaterial = Unshadowed(engine::Material::Create(Color::Hex(0xFFC93C)));
    std::shared_ptr<engine::Mesh> ringMesh = Ring(0.55f, 0.72f, 40);
    std::shared_ptr<engine::Material> ringMaterial = Unshadowed(engine::Material::Create(Color::Hex(0xFFE037), false));
    // The two behaviour graphs take no clip set, because BuildUnit gives their states nodes made
    // by Enemy::MakeNode. The two looks after them play rig animations, so each is loaded with the
    // clips of its own rig.
    engine::ControllerRef seekerGraph = engine::AnimatorController::LoadAsset("arena/seeker_behaviour.json", nullptr);
    engine::ControllerRef victimGraph = engine::AnimatorController::LoadAsset("arena/victim_behaviour.json", nullptr);
    engine::ControllerRef humanLook = engine::AnimatorController::LoadAsset("arena/unit_human.json", &RigClips::Human());
    engine::ControllerRef monsterLook = engine::AnimatorController::LoadAsset("arena/unit_monster.json", &RigClips::Monster());

    // Changes the material in place and returns the same pointer, so it can wrap a creation call
    // inside a member initialiser.
    static std::shared_ptr<engine::Material> Unshadowed(std::shared_ptr<engine::Material> material) {
        material->castShadows = false;
        material->receiveShadows = false;
        return material;
    }
};

// The position is local to the parent. It equals the world position for walls, props, coins and
// units because their holders stay at the origin, unturned.
GameObject* Child(GameObject* parent, const std::string& name, const Vector3& at = Vector3(0.0f)) {
    GameObject* object = engine::CreateObject(name, parent);
    object->transform.SetLocalPosition(at);
    return object;
}

// The mesh may be null, as for the radars, whose shapes are made later. The renderer is returned
// so that a caller can set its flags in the same statement.
engine::MeshRenderer* Draw(GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
    return object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// A solid block (wall or prop) that the radars and the navigation mesh both see.
GameObject* Block(GameObject* parent, const char* name, const Vector3& at, const Vector3& size, float yaw,
                  const Color& color, std::vector<Footprint>& footprints, float round = 0.08f) {
    GameObject* object = Child(parent, name, at);
    object->transform.SetLocalEulerAngles({0, yaw, 0});
    // Size and colour differ from block to block, so the mesh and material are made here instead
    // of coming from Art.
    Draw(*object, engine::Mesh::RoundedBox(size, round, 3), engine::Material::Create(color))->isStatic = true;
    // The collider is the full box whatever the rounding. The barrels, 1.2 x 1.1 x 1.2 with a
    // rounding of 0.5, look round but still collide at their square corners.
    object->AddComponent<engine::BoxCollider>()->SetSize(size);
    // The local x and z are stored as floor coordinates, which holds only while the parent stands
    // at the origin without rotation. Moving Walls or Props would leave the footprints behind.
    footprints.push_back({{at.x, at.z}, {size.x * 0.5f, size.z * 0.5f}, yaw});
    return object;
}

// Stops at the first footprint that claims the point; an empty list gives false.
bool InsideFootprint(const Vector2& p, const std::vector<Footprint>& footprints, float margin) {
    for (const Footprint& f : footprints) {
        const float a = -f.yaw * engine::Mathf::Deg2Rad;
        const Vector2 d = p - f.center;
        const Vector2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        // The margin widens both half sizes, and a point exactly on the widened edge counts as
        // inside. With the coins' margin of 0.8, a crate 1.3 m wide is tested with a half width of
        // 0.65 + 0.8 = 1.45.
        if (std::fabs(local.x) <= f.half.x + margin && std::fabs(local.y) <= f.half.y + margin) return true;
    }
    return false;
}

engine::ParticleSettings Puff(const Color& color, int burst, float speed, float size, float lifetime, bool additive) {
    engine::ParticleSettings s;
    // Nothing is emitted on creation, so a copy parked in a pool stays quiet until it is played.
    s.playOnAwake = false;
    s.loop = false;
    s.duration = 0.4f;
    s.rateOverTime = 0;
    // The effect is one burst at time zero; with the steady rate at 0, nothing follows it.
    s.bursts = {{0.0f, burst}};
    // The arguments are upper limits, and the particles vary below them. The sparks' speed of 3.0
    // gives 1.5 to 3.0, and their lifetime of 0.8 gives 0.48 to 0.8 seconds.
    s.startSpeed = engine::RangeFloat(speed * 0.5f, speed);
    s.startSize = engine::RangeFloat(size * 0.6f, size);
    s.startLifetime = engine::RangeFloat(lifetime * 0.6f, lifetime);
    s.startColor = color;
    s.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    s.sizeOverLifetimeEnd = 1.4f;
    s.shape = engine::ParticleShape::Hemisphere;
    s.shapeRadius = 0.3f;
    // Particles in world space stay where they were released, even if their pooled object is moved
    // while they fade.
    s.simulationSpace = engine::ParticleSpace::World;
    // Room for two bursts, so that playing again before the first has faded does not run out of
    // particles.
    s.maxParticles = burst * 2;
    s.blend = additive ? engine::BlendMode::Additive : engine::BlendMode::Transparent;
    return s;
}

// Gives the pool an object of its own and makes that object its Content, so the three pools do not
// share a holder. The template has to be set before Prewarm asks for copies.
ComponentPoolFactory* BuildPool(GameObject* parent, const char* name, engine::Template prefab) {
    GameObject* object = Child(parent, name);
    auto* pool = object->AddComponent<ComponentPoolFactory>();
    pool->Template = std::move(prefab);
    pool->Content = object;
    return pool;
}

// The cage dropped on a caught unit: bars, a lid and a base, in the characters' cage colours.
void BuildCage(GameObject& root, const Art& art) {
    const float radius = 0.75f, height = 1.95f;
    // Ten bars stand 36 degrees apart. Their centres are about 0.46 m from each other, which
    // leaves gaps of about 0.36 m. Sine goes to x and cosine to z, so angle 0 points along +z, as
    // it does for the floor, walls, coins and units.
    for (int i = 0; i < 10; ++i) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / 10.0f;
        Draw(*Child(&root, "Bar", {std::sin(a) * radius, height * 0.5f, std::cos(a) * radius}), art.bar, art.barMaterial);
    }
    Draw(*Child(&root, "Lid", {0, height, 0}), art.lid, art.lidMaterial);
    // The base is 0.08 thick, so a centre at 0.04 sets it exactly on the floor.
    Draw(*Child(&root, "Base", {0, 0.04f, 0}), art.base, art.barMaterial);
}

// A flat ring on the floor (the player's marker).
std::shared_ptr<engine::Mesh> Ring(float inner, float outer, int segments) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<Vector3> normals;
    std::vector<uint32_t> triangles;
    // Runs one step past the last segment, which repeats the first pair of vertices at the end.
    // The closing quad can then use plain increasing indices with no wrap-around.
    for (int k = 0; k <= segments; ++k) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
        vertices.push_back({std::sin(a) * inner, 0, std::cos(a) * inner});
        vertices.push_back({std::sin(a) * outer, 0, std::cos(a) * outer});
        uvs.push_back({0, 0});
        uvs.push_back({1, 1});
        normals.push_back(engine::Vec3::Up);
        normals.push_back(engine::Vec3::Up);
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
        // Pair k holds the inner vertex 2k and the outer vertex 2k + 1. Two triangles fill the
        // quad between pairs k and k + 1, wound to face up like the normals. With 40 segments the
        // last quad uses vertices 78 to 81, where 80 and 81 are the repeated pair.
        const uint32_t i = k * 2;
        triangles.insert(triangles.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    auto mesh = engine::Mesh::Create();
    mesh->SetVertices(vertices);
    mesh->SetUVs(uvs);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    return mesh;
}

// The floor disc: drawn, and given to the navigation mesh as the walkable ground.
void BuildFloor(GameObject* root, engine::NavMeshSurface& surface, float radius) {
    // The disc is 0.2 thick and sunk by 0.1, so its top lies at y = 0, the height at which the
    // units stand and the navigation ground is laid. The extra 0.6 of radius puts its rim under
    // the outer wall.
    GameObject* floor = Child(root, "Floor", {0, -0.1f, 0});
    Draw(*floor, engine::Mesh::Cylinder(radius + 0.6f, 0.2f, 64), engine::Material::Create(Color::Hex(0xF6EFD9)))->isStatic = true;
    // The coloured disc and the lane around it lie 0.01 above the floor's top, since surfaces at
    // the same height would flicker. They meet at 0.62 of the radius, so changing one factor means
    // changing the other.
    GameObject* inner = Child(root, "FloorInner", {0, 0.005f, 0});
    auto innerMaterial = engine::Material::Create(Color::Hex(0xD9F2E6));
    innerMaterial->castShadows = false;
    Draw(*inner, engine::Mesh::Cylinder(radius * 0.62f, 0.01f, 64), innerMaterial)->isStatic = true;
    GameObject* lane = Child(root, "FloorLane", {0, 0.01f, 0});
    auto laneMaterial = engine::Material::Create(Color::Hex(0xCFE8F7));
    laneMaterial->castShadows = false;
    Draw(*lane, Ring(radius * 0.62f, radius * 0.68f, 64), laneMaterial)->isStatic = true;

    // The navigation ground is a separate flat fan: vertex 0 is the centre and 1 to 48 are the
    // rim. The rim goes 0.3 beyond the radius, under the outer wall whose inner face stands at the
    // radius, so no strip is left uncovered along the wall.
    std::vector<Vector3> vertices{{0, 0, 0}};
    std::vector<uint32_t> indices;
    const int segments = 48;
    for (int k = 0; k < segments; ++k) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(k) / segments;
        vertices.push_back({std::sin(a) * (radius + 0.3f), 0, std::cos(a) * (radius + 0.3f)});
    }
    // The modulo joins the last rim vertex to the first: k = 47 gives 48, and k = 48 gives 48 % 48
    // + 1 = 1.
    for (uint32_t k = 1; k <= static_cast<uint32_t>(segments); ++k)
        indices.insert(indices.end(), {0u, k, k % static_cast<uint32_t>(segments) + 1});
    surface.AddMesh(vertices, indices, true);
}

void BuildDoor(GameObject* parent, const Art& art, const Vector3& hingeAt, float yaw, float width) {
    GameObject* hinge = Child(parent, "Door", hingeAt);
    hinge->transform.SetLocalEulerAngles({0, yaw, 0});
    // The collider sits on the hinge and not on the leaf, whose scale would stretch it. Collider
    // and leaf both start at the hinge and extend along its local x, so turning the hinge swings
    // them together about one edge.
    auto* box = hinge->AddComponent<engine::BoxCollider>();
    box->SetCenter({width * 0.5f, 0.8f, 0});
    box->SetSize({width, 1.6f, 0.08f});
    box->SetTrigger(true);  // the leaf swings with the walkers and never blocks them
    GameObject* leaf = Child(hinge, "Leaf", {width * 0.5f, 0.8f, 0});
    // The leaf's mesh is shared by the four doors, so its size comes from the scale. These numbers
    // have to match the collider's size above.
    leaf->transform.SetLocalScale({width, 1.6f, 0.08f});
    Draw(*leaf, art.leafMesh, art.leafMaterial);
    auto* door = hinge->AddComponent<DoorView>();
    door->_box = box;
}

// The walls and props: a hut with a doorway (and a door) in each side, four corner nooks, and
// furniture to hide behind. Returns the footprints.
std::vector<Footprint> BuildWorld(GameObject* root, const Art& art, float radius) {
    std::vector<Footprint> footprints;
    GameObject* walls = Child(root, "Walls");
    // Set once on the holder, for the outer wall, the hut and the nooks together; Props gets its
    // own below.
    walls->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
    const Color wall = Color::Hex(0xFBF7EF);
    const float h = 1.4f;
    const int segments = 36;
    // The wall is 0.7 thick, so a centre line at radius + 0.35 puts its inner face at the arena's
    // radius.
    const float ring = radius + 0.35f;
    // One segment's share of the circle plus 0.15, so that neighbouring straight blocks overlap
    // and leave no slit at their outer corners. For a radius of 14 the share is about 2.50 and the
    // block about 2.65 long.
    const float length = 2.0f * engine::Mathf::PI * ring / segments + 0.15f;
    for (int k = 0; k < segments; ++k) {
        // The half step puts the first block's centre at 5 degrees, with the others following
        // every 10. The same angle is used as the yaw, which turns each block's length along the
        // circle.
        const float a = 2.0f * engine::Mathf::PI * (static_cast<float>(k) + 0.5f) / segments;
        Block(walls, "Wall", {std::sin(a) * ring, h * 0.5f, std::cos(a) * ring}, {length, h, 0.7f},
              a * engine::Mathf::Rad2Deg, Color::Hex(0xFFD6C4), footprints);
    }
    // The hut: 6 x 6 m, a 1.8 m doorway in the middle of each side.
    const float half = 3.0f, gap = 0.9f, piece = half - gap;
    // Each side is two pieces of 3.0 - 0.9 = 2.1 m, centred 0.9 + 1.05 = 1.95 to either side of
    // the doorway. Side 0 faces +z, with centres at (-1.95, 3) and (1.95, 3); its pieces run from
    // 0.9 to 3.0 and so reach the hut's corners. The next sides repeat this at 90 degree turns.
    for (int side = 0; side < 4; ++side) {
        const float yaw = 90.0f * static_cast<float>(side);
        const float a = yaw * engine::Mathf::Deg2Rad;
        const Vector2 normal{std::sin(a), std::cos(a)};
        const Vector2 along{std::cos(a), -std::sin(a)};
        for (float s : {-1.0f, 1.0f}) {
            const Vector2 c = normal * half + along * (s * (gap + piece * 0.5f));
            Block(walls, "HutWall", {c.x, h * 0.5f, c.y}, {piece, h, 0.35f}, yaw, wall, footprints);
        }
        // The hinge goes at the doorway's edge on the negative side of along, because the leaf
        // extends along the positive side. On side 0 it is at (-0.9, 3), and the 1.7 m leaf ends
        // at 0.8, which leaves 0.1 free before the other wall piece.
        const Vector2 hinge = normal * half - along * gap;
        BuildDoor(walls, art, {hinge.x, 0, hinge.y}, yaw, gap * 2.0f - 0.1f);
    }
    // Corner nooks: L-shaped walls at 45 degrees, 60 % of the way out.
    for (int k = 0; k < 4; ++k) {
        // Angles of 45, 135, 225 and 315 degrees put the nooks between the doorways' directions.
        const float a = (45.0f + 90.0f * static_cast<float>(k)) * engine::Mathf::Deg2Rad;
        const Vector2 c = Vector2(std::sin(a), std::cos(a)) * (radius * 0.62f);
        const float yaw = a * engine::Mathf::Rad2Deg;
        Block(walls, "NookWall", {c.x, h * 0.5f, c.y}, {3.6f, h, 0.35f}, yaw, wall, footprints);
        // The second wall of the L starts at one end of the 3.6 m wall, 1.8 from its middle.
        // Moving its centre 1.2 toward the arena's centre, half of its 2.4 length, makes it run
        // inward from that end.
        const Vector2 side = c + Vector2(std::cos(a), -std::sin(a)) * 1.8f - Vector2(std::sin(a), std::cos(a)) * 1.2f;
        Block(walls, "NookWall", {side.x, h * 0.5f, side.y}, {0.35f, h, 2.4f}, yaw, wall, footprints);
    }

    GameObject* props = Child(root, "Props");
    props->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::NotWalkable;
    struct Prop {
        const char* name;
        Vector3 at, size;
        float yaw;
        unsigned color;
        float round;
    };
    // Positions are metres from the arena's centre and do not scale with the radius. The barrels
    // are the farthest out, with their centre about 11.5 m away, so a much smaller arena would
    // need a different list. The y of each entry is half its height, which stands it on the floor.
    const Prop list[] = {
        {"Sofa", {-7.5f, 0.45f, -3.0f}, {3.2f, 0.9f, 1.1f}, 20, 0xE98A6B, 0.2f},
        {"Shelf", {7.8f, 0.9f, 2.5f}, {0.9f, 1.8f, 2.8f}, -15, 0x8FB8DE, 0.08f},
        {"Crates", {4.5f, 0.5f, -8.0f}, {1.3f, 1.0f, 1.3f}, 10, 0xE6C17A, 0.06f},
        {"Crates", {5.9f, 0.5f, -7.4f}, {1.1f, 1.0f, 1.1f}, 35, 0xE6C17A, 0.06f},
        {"Bed", {-4.0f, 0.4f, 8.8f}, {2.4f, 0.8f, 3.4f}, -30, 0xA78BD8, 0.2f},
        {"Table", {0.0f, 0.4f, -7.2f}, {2.4f, 0.8f, 1.3f}, 0, 0xB08A62, 0.08f},
        {"Plant", {9.5f, 0.6f, -5.0f}, {1.0f, 1.2f, 1.0f}, 0, 0x6CC4A1, 0.45f},
        {"Plant", {-9.8f, 0.6f, 4.0f}, {1.0f, 1.2f, 1.0f}, 0, 0x6CC4A1, 0.45f},
        {"Desk", {3.0f, 0.45f, 9.5f}, {2.6f, 0.9f, 1.1f}, 25, 0xB08A62, 0.08f},
        {"Barrels", {-3.5f, 0.55f, -11.0f}, {1.2f, 1.1f, 1.2f}, 0, 0x7FC8A9, 0.5f},
    };
    for (const Prop& p : list)
        Block(props, p.name, p.at, p.size, p.yaw, Color::Hex(p.color), footprints, p.round);
    return footprints;
}

void BuildCoins(GameObject* root, const Art& art, ArenaController& owner, int count, float radius,
                const std::vector<Footprint>& footprints) {
    GameObject* coins = Child(root, "Coins");
    // i counts coins placed and tries counts attempts. The limit of 50 attempts per coin ends the
    // loop when free floor is scarce, so the arena may hold fewer coins than asked for; a count of
    // 0 places none.
    for (int i = 0, tries = 0; i < count && tries < count * 50; ++tries) {
        const float a = engine::Random::Range(0.0f, 2.0f * engine::Mathf::PI);
        // The square root spreads the coins evenly by area; a plain random radius would crowd them
        // near the middle. The lower bound 0.04 becomes 0.2 after the root, so with a radius of 14
        // the coins lie between 2.5 and 12.5 m from the centre.
        const float r = std::sqrt(engine::Random::Range(0.04f, 1.0f)) * (radius - 1.5f);
        const Vector2 p{std::sin(a) * r, std::cos(a) * r};
        if (InsideFootprint(p, footprints, 0.8f)) continue;
        GameObject* coin = Child(coins, "Coin", {p.x, 0.6f, p.y});
        // The drawn disc is a child so that its tilt, which stands the coin on edge, stays out of
        // the rotation of the coin object itself.
        GameObject* face = Child(coin, "Face");
        face->transform.SetLocalEulerAngles({90, 0, 0});
        Draw(*face, art.coinMesh, art.coinMaterial)->castShadows = false;
        owner.Coins.emplace_back(coin->AddComponent<CoinView>());
        ++i;
    }
}

// The four panels on one canvas, the GameView on the canvas's object.
GameView* BuildInterface(ArenaController& owner) {
    using namespace UiKit;
    RectTransform& root = engine::CreateUiObject("ArenaUI", nullptr);
    root.gameObject().AddComponent<engine::CanvasScaler>();
    root.gameObject().AddComponent<engine::Canvas>()->SortOrder = 20;
    GameView* view = root.gameObject().AddComponent<GameView>();

    // The joystick's area: the whole screen under the panels (a clear image that takes touches).
    RectTransform& gameRoot = Full(root, "GameHud");
    GameHud* hud = gameRoot.gameObject().AddComponent<GameHud>();
    view->GameHud = hud;
    RectTransform& pad = Full(gameRoot, "JoystickArea");
    // This invisible image is what receives the joystick's touches. The decorative images of the
    // game panel turn RaycastTarget off so that a finger landing on them still reaches it.
    AddImage(pad, Color::Clear());
    RectTransform& base = engine::CreateUiObject("Base", pad);
    base.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {260, 260});
    AddImage(base, Color(1, 1, 1, 0.35f), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& inner = engine::CreateUiObject("Inner", base);
    inner.Stretch(16, 16, 16, 16);
    AddImage(inner, Color(0.16f, 0.12f, 0.3f, 0.22f), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& handle = engine::CreateUiObject("Handle", base);
    handle.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddShadow(handle, 60, 8, 4, 0.3f);
    AddImage(Full(handle, "Face"), Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
    auto* stick = pad.gameObject().AddComponent<engine::FloatingJoystick>();
    stick->Base = &base;
    stick->Handle = &handle;
    hud->Joystick = stick;

    // The clock: a white pill with "0:SS" and a bar in it (the pill is the bar's parent, shown
    // with the time).
    RectTransform& clock = At(gameRoot, "Clock", {0.5f, 1}, {0, -150}, {360, 150});
    AddShadow(clock, 65, 8, 6, 0.22f);
    AddImage(Full(clock, "Face"), Color::White(), engine::ImageShape::RoundedRect, 65).RaycastTarget = false;
    RectTransform& clockText = At(gameRoot, "Time", {0.5f, 1}, {0, -138}, {320, 110});
    hud->_txtTimeLeft = &AddText(clockText, "0:00", 84, "Display", Palette::Ink);
    hud->_colors.regular = Palette::Ink;
    hud->_colors.green = Palette::GreenDark;
    hud->_colors.pink = Color::Hex(0xE0316B);
    // The bar's parent is the pill: SetTimeLeft shows and hides them together.
    RectTransform& track = At(clock, "TimeTrack", {0.5f, 0}, {0, 24}, {260, 16});
    AddImage(track, Color::Hex(0xE8E6F0), engine::ImageShape::RoundedRect, 8).RaycastTarget = false;
    // The bar lies over the track with the same place and size, so the track shows through as the
    // fill shrinks.
    engine::Image& bar = AddImage(At(clock, "TimeBar", {0.5f, 0}, {0, 24}, {260, 16}), Palette::Ink,
                                  engine::ImageShape::RoundedRect, 8);
    bar.RaycastTarget = false;
    bar.Fill = engine::FillMethod::Horizontal;
    hud->_imgTimeLeft = &bar;
    RectTransform& icon = At(gameRoot, "RadarIcon", {0.5f, 1}, {-230, -150}, {110, 110});
    AddImage(icon, Palette::Violet, engine::ImageShape::Circle).RaycastTarget = false;
    AddText(Full(icon, "Eye"), Icon(Icons::Eye), 56, "Icons", Color::White());
    hud->TrRadarIcon = &icon.gameObject();

    // The countdown: a label and a big number in the middle of the screen.
    RectTransform& countLabel = At(gameRoot, "TimeToHideLabel", {0.5f, 0.5f}, {0, 330}, {1000, 140});
    hud->_txtTimeToHideLabel = &AddText(countLabel, "RUN AND HIDE!", 96, "Display", Color::White(), 8.0f);
    RectTransform& countText = At(gameRoot, "TimeToHide", {0.5f, 0.5f}, {0, 160}, {500, 260});
    hud->_txtTimeToHide = &AddText(countText, "", 200, "Display", Palette::Yellow, 10.0f);

    // Coins, top right.
    RectTransform& coins = At(gameRoot, "Coins", {1, 1}, {-170, -150}, {260, 100});
    AddImage(coins, Color(0.16f, 0.12f, 0.3f, 0.35f), engine::ImageShape::RoundedRect, 50).RaycastTarget = false;
    RectTransform& coinIcon = At(coins, "Icon", {0, 0.5f}, {55, 0}, {64, 64});
    AddImage(coinIcon, Palette::YellowDark, engine::ImageShape::Circle).RaycastTarget = false;
    AddImage(At(coinIcon, "Face", {0.5f, 0.5f}, {0, 3}, {52, 52}), Palette::Yellow, engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& coinText = At(coins, "Value", {0.5f, 0.5f}, {30, 2}, {160, 90});
    hud->_txtCoins = &AddText(coinText, "0", 64, "Display", Color::White(), 5.0f);

    // The unit slots under the clock, and "ONLY ONE LEFT!".
    RectTransform& slotsRoot = At(root, "UnitsHolder", {0.5f, 1}, {0, -300}, {800, 70});
    UnitsHolderHud* slots = slotsRoot.gameObject().AddComponent<UnitsHolderHud>();
    view->UnitsHolderHud = slots;
    // Reads the owner's settings, so Build has to assign them before this call. Even with no
    // victims configured, one slot is made.
    const int maxSlots = std::max(1, owner.Settings.Victims);
    for (int i = 0; i < maxSlots; ++i) {
        // Centres the row on its holder at 70 units a slot: four slots land at -105, -35, 35 and
        // 105. The 800 wide holder has room for 11 of them.
        const float x = (static_cast<float>(i) - static_cast<float>(maxSlots - 1) * 0.5f) * 70.0f;
        RectTransform& slot = At(slotsRoot, "Slot", {0.5f, 0.5f}, {x, 0}, {56, 56});
        AddImage(slot, Color(1, 1, 1, 0.85f), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& hollow = At(slot, "Hollow", {0.5f, 0.5f}, {0, 0}, {34, 34});
        AddImage(hollow, Color(0.23f, 0.2f, 0.33f, 0.3f), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& green = At(slot, "Green", {0.5f, 0.5f}, {0, 0}, {56, 56});
        AddImage(green, Palette::Green, engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& yellow = At(slot, "Yellow", {0.5f, 0.5f}, {0, 0}, {56, 56});
        AddImage(yellow, Palette::Yellow, engine::ImageShape::Circle).RaycastTarget = false;
        green.gameObject().SetActive(false);
        yellow.gameObject().SetActive(false);
        // The two lists grow together, so the same index in both means the same slot. Both discs
        // are as large as the slot and start hidden, which leaves the small hollow dot showing.
        slots->_greenHolders.emplace_back(&green.gameObject());
        slots->_yellowHolders.emplace_back(&yellow.gameObject());
    }
    RectTransform& oneLeft = At(slotsRoot, "OnlyOneLeft", {0.5f, 0.5f}, {0, -80}, {900, 90});
    AddText(oneLeft, "ONLY ONE LEFT!", 64, "Display", Palette::Coral, 6.0f);
    oneLeft.gameObject().SetActive(false);
    slots->_txtOnlyOneLeft = &oneLeft.gameObject();

    // The menu: the arena's name, and the two roles.
    RectTransform& menuRoot = Full(root, "MenuHud");
    MenuHud* menu = menuRoot.gameObject().AddComponent<MenuHud>();
    view->MenuHud = menu;
    RectTransform& title = At(menuRoot, "Title", {0.5f, 1}, {0, -260}, {1000, 200});
    menu->TxtLevelName = &AddText(title, "THE ARENA", 150, "Display", Palette::Yellow, 10.0f);
    RectTransform& subtitle = At(menuRoot, "Subtitle", {0.5f, 1}, {0, -400}, {1000, 90});
    AddText(subtitle, "Hide, or be the monster", 56, "Display", Color::White(), 5.0f);
    UIButton& hide = BigButton(menuRoot, "BtnHide", {0.5f, 0}, {0, 470}, {720, 200}, Palette::Green, Palette::GreenDark, "HIDE");
    UIButton& seek = BigButton(menuRoot, "BtnSeek", {0.5f, 0}, {0, 230}, {720, 200}, Palette::Coral, Palette::CoralDark, "SEEK",
                               Icons::Eye);
    menu->BtnHide = &hide;
    menu->BtnSeek = &seek;
    // The buttons capture a Ref and not the plain reference, and look it up at each press. A press
    // that comes when the controller no longer exists then does nothing.
    engine::Ref<ArenaController> ownerRef = &owner;
    hide.onPress.AddListener([ownerRef] {
        if (ArenaController* o = ownerRef.Get()) o->StartRound(ArenaRole::Hide);
    });
    seek.onPress.AddListener([ownerRef] {
        if (ArenaController* o = ownerRef.Get()) o->StartRound(ArenaRole::Seek);
    });

    // The end panel.
    RectTransform& endRoot = Full(root, "EndGameHud");
    EndGameHud* end = endRoot.gameObject().AddComponent<EndGameHud>();
    view->EndGameHud = end;
    AddImage(endRoot, Color(0.1f, 0.07f, 0.2f, 0.45f));
    RectTransform& card = Card(endRoot, "Card", {0.5f, 0.5f}, {0, 60}, {960, 700});
    RectTransform& result = At(card, "Result", {0.5f, 1}, {0, -140}, {920, 150});
    end->TxtResult = &AddText(result, "", 100, "Display", Palette::Yellow, 8.0f);
    RectTransform& details = At(card, "Details", {0.5f, 1}, {0, -290}, {880, 90});
    end->TxtDetails = &AddText(details, "", 54, "Text", Palette::Ink);
    UIButton& restart = BigButton(card, "BtnRestart", {0.5f, 0}, {0, 160}, {800, 190}, Palette::Green, Palette::GreenDark,
                                  "PLAY AGAIN", Icons::Redo);
    end->BtnRestart = &restart;
    engine::Text* restartLabel = restart.gameObject().GetComponentInChildren<engine::Text>();
    end->TxtRestartLabel = restartLabel;
    restart.onPress.AddListener([ownerRef] {
        if (ArenaController* o = ownerRef.Get()) o->Restart();
    });
    // The menu is the one panel left active, in step with the controller's starting phase.
    endRoot.gameObject().SetActive(false);
    gameRoot.gameObject().SetActive(false);
    slotsRoot.gameObject().SetActive(false);

    // The player's outline: a soft glow a little outside the body, which brightens it.
    auto outline = engine::Material::CreateGlow(Color::Hex(0xFFE37A, 0.28f));
    // The transparent layers around a unit have distinct queues: 1 for the circle radar, 2 for the
    // cone and 3 for this outline. Keep them distinct, or their drawing order is no longer fixed
    // by the queue.
    outline->renderQueue = 3;
    view->OutlineMaterials = {outline};
    return view;
}

// Builds a human or a monster from the same steps; size and radar values come from the tuning of
// that kind. The unit is left idle, with its behaviour graph disabled and its marker hidden, until
// the round sets it going.
UnitView* BuildUnit(GameObject* parent, const Art& art, bool monster, float x, float z, float yaw, int skin) {
    const CharacterTuning& t = CharacterTemplates::Tuning(monster ? "monster" : "human");
    GameObject* root = Child(parent, monster ? "Enemy" : "Enemy_Victim", {x, 0, z});
    root->transform.SetLocalEulerAngles({0, yaw, 0});
    UnitView* view = root->AddComponent<UnitView>();

    auto* body = root->AddComponent<engine::CapsuleCollider>();
    body->SetRadius(t.BodyRadius);
    body->SetHeight(t.BodyHeight);
    // BodyBottom is the gap under the capsule, so the centre is the gap plus half the height. With
    // a bottom of 0.1 and a height of 1.6 the centre is at 0.9 and the capsule spans 0.1 to 1.7.
    body->SetCenter({0, t.BodyBottom + t.BodyHeight * 0.5f, 0});
    view->_capsuleCollider = body;
    auto* agent = root->AddComponent<engine::NavAgent>();
    agent->radius = t.AgentRadius;
    // Measured from the floor, so it includes the gap under the capsule: 1.7 in the example above.
    agent->height = t.BodyBottom + t.BodyHeight;
    agent->stoppingDistance = 0;  // a path node ends when the remaining distance reaches 0
    view->MeshAgent = agent;

    CharacterModel* model = monster ? CharacterModel::CreateMonster(root, skin) : CharacterModel::CreateHuman(root, skin);
    // A model may come without an animator; the unit's _animator then stays unset.
    if (engine::Animator* animator = model->GetAnimator()) {
        animator->SetController(monster ? art.monsterLook : art.humanLook);
        view->_animator = animator;
    }
    // Collected before the blob shadow, the radars and the marker exist, so the list holds the
    // model's own renderers and effects applied through it leave those extras alone.
    std::vector<engine::MeshRenderer*> renderers;
    model->gameObject().GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) view->_meshRenderer.emplace_back(r);
    CharacterTemplates::AddBlobShadow(*root, t.BodyRadius * (monster ? 3.6f : 3.2f));

    // A second animator, on the unit's root, runs the behaviour graph as a state machine, while
    // the model's own animator plays the body's movement. The two are kept in separate fields and
    // must not be swapped.
    auto* behaviour = root->AddComponent<engine::Animator>();
    behaviour->SetController(monster ? art.seekerGraph : art.victimGraph, Enemy::MakeNode);
    // Disabled at once, so that the unit does not start acting while the menu is still open.
    behaviour->SetEnabled(false);
    view->_enemyBehaviour = behaviour;

    // Victims get no radars, so _circleRadar and _radar stay unset on them and code handling both
    // kinds of unit has to allow for that.
    if (monster) {
        // The circle lies 0.01 below the cone so that the two flat shapes do not flicker where
        // they overlap.
        GameObject* circleObject = Child(root, "CircleRadar", {0, t.VisionHeight - 0.01f, 0});
        // Each monster gets its own radar materials, so a colour or alpha change on one does not
        // show on the others.
        auto circleMaterial = engine::Material::CreateTransparent(Color::Hex(0xFFFBE6, t.CircleAlpha));
        circleMaterial->doubleSided = true;
        circleMaterial->castShadows = false;
        circleMaterial->renderQueue = 1;
        auto* circle = circleObject->AddComponent<CircleRadarView>();
        circle->_radius = t.CircleRadius;
        circle->_segments = t.CircleSegments;
        // Drawn without a mesh for now: the shape depends on what blocks the view and is updated
        // from the controller's late step.
        circle->_meshRenderer = Draw(*circleObject, nullptr, circleMaterial);
        view->_circleRadar = circle;

        GameObject* coneObject = Child(root, "Radar", {0, t.VisionHeight, 0});
        auto coneMaterial = engine::Material::CreateTransparent(Color::Hex(0xFFF4B8, t.ConeAlpha));
        coneMaterial->doubleSided = true;
        coneMaterial->castShadows = false;
        coneMaterial->renderQueue = 2;
        auto* cone = coneObject->AddComponent<RadarView>();
        cone->_size = t.ConeSize;
        cone->_meshRenderer = Draw(*coneObject, nullptr, coneMaterial);
        view->_radar = cone;
    }
    // The player's marker: a bright ring on the floor, shown by the owner on the player's unit.
    GameObject* marker = Child(root, "PlayerMarker", {0, 0.03f, 0});
    Draw(*marker, art.ringMesh, art.ringMaterial)->castShadows = false;
    marker->SetActive(false);
    view->Marker = marker;
    view->SetIsVictim(!monster);
    return view;
}

}  // namespace

ArenaController* Build(const ArenaSettings& settings) {
    // Lives until Build returns, so it spans the whole wiring. Components such as the controller
    // and the views are added well before their fields are filled, and ending the batch earlier
    // would cut that span short.
    engine::BuildBatch batch;
    const auto art = std::make_shared<const Art>();
    // The three services are created only when no instance exists, so loading the arena again
    // while they are alive adds no duplicates.
    if (!AssetController::Instance) engine::CreateObject("Catalogue")->AddComponent<AssetController>();
    if (!DataController::Instance) engine::CreateObject("Data")->AddComponent<DataController>();
    if (!SoundController::Instance) {
        SoundController* sound = SoundController::AddWithSources(*engine::CreateObject("Sound"));
        sound->SfxButton = sound->ClipNamed("button");
    }

    GameObject* root = engine::CreateObject("Arena");
    auto* surface = root->AddComponent<engine::NavMeshSurface>();
    // The mesh keeps paths this far from obstacles. A 1.8 m doorway therefore leaves a strip of
    // 1.8 - 2 x 0.35 = 1.1 m to walk through; a radius of 0.9 or more would close the hut.
    surface->settings.agentRadius = 0.35f;
    const float radius = settings.ArenaRadius;
    BuildFloor(root, *surface, radius);
    std::vector<Footprint> footprints = BuildWorld(root, *art, radius);

    GameObject* ownerObject = engine::CreateObject("ArenaController");
    ArenaController* owner = ownerObject->AddComponent<ArenaController>();
    // Has to come before BuildInterface, which reads the number of victims from here.
    owner->Settings = settings;
    BuildCoins(root, *art, *owner, settings.Coins, radius, footprints);

    // Units: the humans in an arc on the south side, the monsters north of the hut; one more
    // monster (the first) for a seeking player, in front of the hut's south door.
    GameObject* units = Child(root, "Units");
    const int skins = static_cast<int>(RigSkins::Shared().List(RigKind::Human).size());
    for (int i = 0; i < settings.Victims; ++i) {
        // Spreads the victims over a quarter circle centred on 180 degrees, which is -z. The half
        // step keeps them off the arc's ends: four victims stand at 146.25, 168.75, 191.25 and
        // 213.75 degrees. With no victims the loop does not run, so the division is not reached.
        const float a = engine::Mathf::PI * (0.75f + 0.5f * (static_cast<float>(i) + 0.5f) / static_cast<float>(settings.Victims));
        const float r = radius * 0.8f;
        // Yaw 0 faces +z, toward the hut. Stepping the skin by 3 makes neighbours differ: with 8
        // skins the first four units get 0, 3, 6 and 1. An empty skin list falls back to 0.
        UnitView* unit = BuildUnit(units, *art, false, std::sin(a) * r, std::cos(a) * r, 0, skins > 0 ? (i * 3) % skins : 0);
        owner->Hiders.emplace_back(unit);
    }
    const int monsterSkins = static_cast<int>(RigSkins::Shared().List(RigKind::Monster).size());
    for (int i = 0; i < settings.Seekers; ++i) {
        // The first monster stands 1.6 m outside the hut's south side and faces away from it.
        float x = 0, z = -4.6f, yaw = 180;
        if (i > 0) {
            // The others share a circle of 5 m, wide enough to clear the hut's corners at about
            // 4.2 m, and face outward because the yaw equals the angle. The offset of -0.6 radians
            // turns the set by about 34 degrees. With four seekers, three stand 120 degrees apart,
            // the first at about (-2.8, 4.1).
            const float a = engine::Mathf::PI * 2.0f * static_cast<float>(i - 1) / std::max(1, settings.Seekers - 1) - 0.6f;
            x = std::sin(a) * 5.0f;
            z = std::cos(a) * 5.0f;
            yaw = a * engine::Mathf::Rad2Deg;
        }
        UnitView* unit = BuildUnit(units, *art, true, x, z, yaw, monsterSkins > 0 ? i % monsterSkins : 0);
        owner->Hunters.emplace_back(unit);
    }

    // Pools: cages, sparks (catches, rescues, coins) and footstep dust.
    GameObject* pools = engine::CreateObject("Pools");
    // The lambda holds its own share of art, because the pool may build a cage long after Build
    // has returned; a captured reference would dangle by then.
    ComponentPoolFactory* cages = BuildPool(pools, "CagesPool", {"Cage", [art](GameObject& cage) { BuildCage(cage, *art); }});
    ComponentPoolFactory* sparks = BuildPool(pools, "SparksPool", {"Sparks", [](GameObject& object) {
                                                 object.AddComponent<engine::ParticleSystem>(
                                                     Puff(Color::Hex(0xFFE066), 30, 3.0f, 0.22f, 0.8f, true));
                                                 // Longer than the longest spark, 0.8 seconds, so a
                                                 // burst can fade fully. Raise it along with the
                                                 // particles' lifetime.
                                                 object.AddComponent<PooledEffect>()->Lifetime = 1.0f;
                                             }});
    ComponentPoolFactory* steps = BuildPool(pools, "StepsPool", {"StepDust", [](GameObject& object) {
                                               object.AddComponent<engine::ParticleSystem>(
                                                   Puff(Color::Hex(0xE8DCC4, 0.8f), 6, 0.8f, 0.28f, 0.5f, false));
                                               // The same rule as for the sparks: dust lasts at
                                               // most 0.5 seconds.
                                               object.AddComponent<PooledEffect>()->Lifetime = 0.6f;
                                           }});

    // Camera and light.
    GameObject* eye = engine::CreateObject("Camera");
    eye->transform.SetPosition({0, settings.CameraHeight, -settings.CameraBack});
    // The slope from the camera's place down to the arena's centre, so the first view is aimed
    // there: a height and a distance of 10 each give 45 degrees. The minimum of 0.01 keeps the
    // pitch just under 90 when the distance is 0.
    const float pitch = std::atan2(settings.CameraHeight, std::max(settings.CameraBack, 0.01f)) * engine::Mathf::Rad2Deg;
    eye->transform.SetEulerAngles({pitch, 0, 0});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;
    camera->isMain = true;
    camera->farClip = 150.0f;
    camera->backgroundColor = Color::Hex(0xBFE0EE);
    auto* follower = eye->AddComponent<CameraFollower>();
    follower->Radius = settings.CameraRadius;
    follower->lerpFactor = 0.12f;
    GameObject* sun = engine::CreateObject("Sun");
    sun->transform.SetEulerAngles({55, -30, 0});
    sun->AddComponent<engine::Light>()->shadowDistance = 60.0f;

    // Enough parked copies for a whole round, so that a catch or a step builds nothing.
    cages->Prewarm(settings.Victims);
    sparks->Prewarm(4 + 2 * settings.Victims);  // a burst per catch and per rescue, for a second each
    steps->Prewarm(8 + 2 * settings.Victims);

    // The interface builder makes the view and its panels; the camera follower and the pools are
    // made here, so they are attached afterwards, before the owner is given the view.
    GameView* view = BuildInterface(*owner);
    view->CameraFollower = follower;
    view->CagesPool = cages;
    view->SparksEffectPool = sparks;
    view->StepsEffectPool = steps;
    owner->View = view;

    return owner;
}

void Register(engine::Engine& engine) {
    // The settings are loaded inside the callback, so they are read again at each load of the
    // scene. Restart goes through here too, and gets newly scattered coins.
    engine.Scenes().Register("Arena", [](engine::Scene&) { Build(ArenaSettings::Load()); });
}

}  // namespace Game::ArenaScene
