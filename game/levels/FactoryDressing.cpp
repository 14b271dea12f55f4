/*
 * Gives an already built level its look in one pass over the level file. Dress swaps the materials
 * of the built floors, walls and props in place, pairing objects with file entries by their order,
 * and hangs lamps, pipes, signs and stains under a new "Dressing" object. Surface colours start
 * from what was built and are multiplied by the look's tints. Random choices are functions of the
 * look's seed and fixed keys, so no generator state passes from one step to the next.
 */
#include "game/levels/FactoryDressing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/nav/NavMeshModifier.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "game/levels/FactoryTextures.h"
#include "game/levels/LampFlicker.h"

namespace FactoryDressing {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using FactoryTextures::Kind;

Color Times(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, 1.0f); }
// Halfway to white: for textures whose own colours are the point (hazard stripes).
Color Lighter(const Color& c) { return Color(0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 1.0f); }

// Names are matched exactly, case included. Lamps do not come through here, since Dress handles
// them separately.
Kind PropTexture(const std::string& kind) {
    if (kind == "pillar") return Kind::Hazard;
    if (kind == "conveyor") return Kind::Tread;
    if (kind == "crate") return Kind::Crate;
    if (kind == "locker") return Kind::Locker;
    return Kind::Rust;  // machines, lamp poles and any kind the factory adds later
}

// A cache that lives for one Dress call, as it holds the look by reference. Pieces with the same
// texture, queue and colour get the same material object, so changing one piece's material
// afterwards changes the others that share it.
struct Materials {
    const FactoryLook& look;
    std::map<std::string, std::shared_ptr<engine::Material>> made;
    std::shared_ptr<engine::Material> Textured(Kind kind, const Color& color, int queue = 0) {
        // The seed is not part of the key because one look serves the whole cache. Colours are
        // written with six decimals, so smaller differences fall together.
        const std::string key = std::to_string(static_cast<int>(kind)) + ":" + std::to_string(queue) + ":" +
                                std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
        auto& material = made[key];
        if (!material) {
            material = engine::Material::Create(color);
            material->texture = FactoryTextures::Get(kind, look.Seed);
            material->renderQueue = queue;
        }
        return material;
    }
};

// The children of a group in the file's order, each with its piece.
template <typename F>
void ForEachPiece(GameObject& root, const char* group, const std::vector<LevelPiece>& pieces, F&& f) {
    // Pairs child i with entry i, so the group must hold one child for each entry, in order; an
    // extra child in the middle would shift the later pairs. A missing group is skipped, and a
    // length mismatch stops at the shorter of the two.
    engine::Transform* parent = root.transform.Find(group);
    if (!parent) return;
    const int count = std::min(parent->ChildCount(), static_cast<int>(pieces.size()));
    for (int i = 0; i < count; ++i)
        if (engine::Transform* child = parent->GetChild(i)) f(child->gameObject(), pieces[i], i);
}

// The colour the level built the piece in (its own, or its theme's).
Color BuiltColor(GameObject& object, const Color& fallback) {
    // Must be called before Retexture, which replaces the material this colour is read from.
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    return renderer && renderer->material ? renderer->material->color : fallback;
}

void Retexture(GameObject& object, const std::shared_ptr<engine::Material>& material) {
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>()) renderer->material = material;
}

// Adds a visible child without a collider. The transform values are local to the parent: level
// coordinates under "Dressing", offsets from the lamp's top under a lamp. The object is returned
// so that callers can switch off its shadows.
GameObject* Piece(GameObject& parent, const char* name, const Vector3& position, const Vector3& rotation,
                  const Vector3& scale, const std::shared_ptr<engine::Mesh>& mesh,
                  const std::shared_ptr<engine::Material>& material, bool isStatic) {
    GameObject* object = engine::CreateObject(name, &parent);
    object->transform.SetLocalPosition(position);
    object->transform.SetLocalEulerAngles(rotation);
    object->transform.SetLocalScale(scale);
    auto* renderer = object->AddComponent<engine::MeshRenderer>(mesh, material);
    renderer->isStatic = isStatic;
    return object;
}

// A wall's length, its long axis and the unit normal of its face toward `centre` (world, floor plane).
struct WallSide {
    float length = 0, thickness = 0;
    Vector3 along{1, 0, 0}, normal{0, 0, 1};
};
// The longer horizontal side counts as the length, x winning a tie. For a wall of size (8, 3, 0.3)
// at z = 5 and a centre at the origin, the normal starts as (0, 0, 1); its product with the
// direction to the centre is -5, so it flips to (0, 0, -1).
WallSide SideToward(const LevelPiece& wall, const Vector3& centre) {
    const engine::Quaternion turn = engine::Quat::Euler(wall.Rotation);
    const bool alongX = wall.Size.x >= wall.Size.z;
    WallSide side;
    side.length = alongX ? wall.Size.x : wall.Size.z;
    side.thickness = alongX ? wall.Size.z : wall.Size.x;
    side.along = turn * (alongX ? Vector3(1, 0, 0) : Vector3(0, 0, 1));
    side.normal = turn * (alongX ? Vector3(0, 0, 1) : Vector3(1, 0, 0));
    const Vector3 toCentre = centre - wall.Position;
    if (side.normal.x * toCentre.x + side.normal.z * toCentre.z < 0) side.normal = -side.normal;
    return side;
}

}  // namespace

void Dress(GameObject& root, const LevelFile& file, const FactoryLook& look) {
    Materials materials{look, {}};

    // The floor's middle: which side of a wall faces into the level.
    Vector3 lo(1e9f), hi(-1e9f);
    // The middle of the box around all floors, not an average of their positions: a floor 10 wide
    // at x = 0 and one 2 wide at x = 9 span -5 to 10, which gives 2.5. Floor rotation is not taken
    // into account.
    for (const LevelPiece& floor : file.Floor) {
        lo = glm::min(lo, floor.Position - floor.Size * 0.5f);
        hi = glm::max(hi, floor.Position + floor.Size * 0.5f);
    }
    const Vector3 centre = file.Floor.empty() ? Vector3(0.0f) : (lo + hi) * 0.5f;

    ForEachPiece(root, "Floor", file.Floor, [&](GameObject& object, const LevelPiece&, int) {
        // Queue 1 also enters the cache key, so a floor and a wall of equal texture and colour
        // still get separate materials.
        const Color color = Times(BuiltColor(object, Color::Hex(0x9E9E9E)), look.FloorTint);
        Retexture(object, materials.Textured(look.FloorTexture, color, 1));
    });
    ForEachPiece(root, "Walls", file.Walls, [&](GameObject& object, const LevelPiece&, int) {
        const Color color = Times(BuiltColor(object, Color::Hex(0x6E6E73)), look.WallTint);
        Retexture(object, materials.Textured(look.WallTexture, color));
    });

    GameObject* dressing = engine::CreateObject("Dressing", &root);
    dressing->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::Ignore;

    // Props, and the lamps' heads and lights.
    int lampCount = 0;
    // Counted ahead of the loop because IsBeacon ranks a lamp among all of them.
    for (const LevelPiece& piece : file.Props) lampCount += piece.Kind == "lamp" ? 1 : 0;
    auto box = engine::Mesh::Box();
    auto poolMesh = engine::Mesh::PlaneOctagon(7.0f, 7.0f);
    std::shared_ptr<engine::Material> lampPool, beaconPool;
    int lamp = 0;
    ForEachPiece(root, "Props", file.Props, [&](GameObject& object, const LevelPiece& piece, int) {
        const Color own = BuiltColor(object, Color::Hex(0x8D8D8D));
        if (piece.Kind != "lamp") {
            const Kind kind = PropTexture(piece.Kind);
            // Stripes are lightened before the tint, so a dark pillar colour does not swallow
            // them: a channel of 0.2 becomes 0.6.
            const Color color = Times(kind == Kind::Hazard ? Lighter(own) : own, look.PropTint);
            Retexture(object, materials.Textured(kind, color));
            return;
        }
        Retexture(object, materials.Textured(Kind::Rust, Times(Color::Hex(0x55575C), look.PropTint)));
        // Counts lamps alone, unlike the index ForEachPiece passes: in crate, lamp, pillar, lamp
        // the lamps are 0 and 1. IsBeacon needs this numbering, from 0 to below lampCount.
        const int index = lamp++;
        const bool beacon = FactoryLooks::IsBeacon(look.Seed, index, lampCount, look.AlarmShare);
        const Color glow = beacon ? look.AlarmColor : look.LampColor;
        const float top = piece.Position.y + piece.Size.y * 0.5f;
        GameObject* lampObject = engine::CreateObject(beacon ? "Beacon" : "Lamp", dressing);
        // The lamp object sits at the top of the post, so the head, pool and light below are
        // placed relative to that height.
        lampObject->transform.SetLocalPosition({piece.Position.x, top, piece.Position.z});
        // Each lamp gets a head material of its own, so a change to one head leaves the others
        // alone. The pools share one material per sort, made when the first lamp of that sort
        // appears.
        auto head = engine::Material::Create(glow, false);
        GameObject* headObject = Piece(*lampObject, "Head", {0, 0.05f, 0}, {0, 0, 0},
                                       beacon ? Vector3(0.34f, 0.26f, 0.34f) : Vector3(0.6f, 0.12f, 0.6f), box, head, false);
        headObject->GetComponent<engine::MeshRenderer>()->castShadows = false;
        // The pool it casts on the floor: cheap (one soft quad); the light itself reaches the
        // walls and what stands near when the camera takes more than the torch.
        auto& poolMaterial = beacon ? beaconPool : lampPool;
        if (!poolMaterial) {
            poolMaterial = engine::Material::CreateGlow(Color(glow.r, glow.g, glow.b, beacon ? 0.45f : 0.5f));
            poolMaterial->texture = engine::Texture::SoftDot(64);
        }
        // The post's lower end. For a post 3 m high the pool lies at local height -3 + 0.03 =
        // -2.97, just clear of the floor so the two surfaces do not coincide.
        const float floorY = top - piece.Size.y;
        GameObject* poolObject = Piece(*lampObject, "Pool", {0, floorY - top + 0.03f, 0}, {0, 0, 0}, Vector3(1.0f),
                                       poolMesh, poolMaterial, false);
        poolObject->GetComponent<engine::MeshRenderer>()->castShadows = false;
        GameObject* lightObject = engine::CreateObject("Light", lampObject);
        lightObject->transform.SetLocalPosition({0, -0.25f, 0});
        auto* light = lightObject->AddComponent<engine::PointLight>();
        light->color = glow;
        // Beacons reach less far but burn brighter: with a range of 8 and an intensity of 1.4 they
        // get 6.4 and 1.68.
        light->range = beacon ? look.LampRange * 0.8f : look.LampRange;
        auto* flicker = lampObject->AddComponent<LampFlicker>();
        // The three parts handed over hang under the same lamp object as the flicker component, so
        // they must stay there as long as it uses them.
        flicker->light = light;
        flicker->fixture = headObject->GetComponent<engine::MeshRenderer>();
        flicker->pool = poolObject->GetComponent<engine::MeshRenderer>();
        flicker->fullIntensity = beacon ? look.LampIntensity * 1.2f : look.LampIntensity;
        light->intensity = flicker->fullIntensity;
        flicker->seed = look.Seed;
        flicker->index = index;
        flicker->depth = look.Flicker;
        flicker->rate = look.FlickerRate;
        flicker->beacon = beacon;
    });

    // Pipes along the long walls, on the side facing into the level, under the top.
    auto pipeMesh = engine::Mesh::Cylinder(0.5f, 1.0f, 10);
    auto pipeMaterial = materials.Textured(Kind::Rust, look.PipeColor);
    int pipes = 0;
    for (const LevelPiece& wall : file.Walls) {
        const WallSide side = SideToward(wall, centre);
        const float height = wall.Size.y;
        // Short or low walls get no pipe.
        if (side.length < 5.0f || height < 2.3f) continue;
        // The pipe is 0.2 thick, so an axis 0.13 from the face leaves a gap of 0.03. On a wall 8
        // long and 3 high standing on the ground, it is 7.7 long, 0.15 short of either end, and
        // runs at height 2.65.
        const Vector3 at = wall.Position + side.normal * (side.thickness * 0.5f + 0.13f);
        const float yaw = glm::degrees(std::atan2(side.along.x, side.along.z));
        // The cylinder stands along y: laid down by a quarter turn about x, then turned to the wall.
        Piece(*dressing, "Pipe", {at.x, wall.Position.y - height * 0.5f + height - 0.35f, at.z}, {90, yaw, 0},
              {0.2f, side.length - 0.3f, 0.2f}, pipeMesh, pipeMaterial, true);
        ++pipes;
    }

    // Warning signs on walls, stains on the floor: where the seed puts them.
    std::vector<const LevelPiece*> signWalls;
    for (const LevelPiece& wall : file.Walls)
        if (std::max(wall.Size.x, wall.Size.z) >= 3.0f && wall.Size.y >= 2.0f) signWalls.push_back(&wall);
    auto signMaterial = engine::Material::Create(Color::White());
    signMaterial->texture = FactoryTextures::Get(Kind::Sign, look.Seed);
    for (int i = 0; i < look.Signs && !signWalls.empty(); ++i) {
        // Draw stays below 1, so the index stays below the count: 0.5 among 6 walls picks number
        // 3. The numbers 11 and 12 keep the wall and offset draws apart. Since a draw depends on i
        // and not on earlier draws, raising Signs leaves the existing signs where they were.
        const LevelPiece& wall = *signWalls[static_cast<size_t>(FactoryLooks::Draw(look.Seed, 11, i) * signWalls.size())];
        const WallSide side = SideToward(wall, centre);
        // Keeps the sign off the wall's ends: on a wall 8 long its centre moves within 3.2 of the
        // middle, and its edge stays at least 0.5 from the end.
        const float offset = (FactoryLooks::Draw(look.Seed, 12, i) - 0.5f) * std::max(side.length - 1.6f, 0.0f);
        // Half the sign's thickness is 0.01, so 0.012 leaves its back 2 mm off the wall.
        const Vector3 at = wall.Position + side.along * offset + side.normal * (side.thickness * 0.5f + 0.012f);
        const float yaw = glm::degrees(std::atan2(side.normal.x, side.normal.z));
        Piece(*dressing, "Sign", {at.x, 1.55f, at.z}, {0, yaw, 0}, {0.6f, 0.6f, 0.02f}, box, signMaterial, true)
            ->GetComponent<engine::MeshRenderer>()
            ->castShadows = false;
    }
    auto stainMaterial = engine::Material::CreateTransparent(Color(1, 1, 1, 0.85f), true);
    stainMaterial->texture = FactoryTextures::Get(Kind::Stain, look.Seed);
    stainMaterial->castShadows = false;
    auto stainMesh = engine::Mesh::Plane(1.0f, 1.0f, 1);
    for (int i = 0; i < look.Stains && !file.Floor.empty(); ++i) {
        // Floors are equally likely whatever their area, so a small floor piece attracts as many
        // stains as a large one.
        const LevelPiece& floor = file.Floor[static_cast<size_t>(FactoryLooks::Draw(look.Seed, 21, i) * file.Floor.size())];
        const float size = 0.8f + 1.0f * FactoryLooks::Draw(look.Seed, 22, i);
        // The range shrinks by the stain's size: a stain 1 wide on a floor 10 wide has its centre
        // within 4.5 of the middle. On a floor narrower than the stain the range is 0 and it is
        // centred.
        const float x = floor.Position.x + (FactoryLooks::Draw(look.Seed, 23, i) - 0.5f) * std::max(floor.Size.x - size, 0.0f);
        const float z = floor.Position.z + (FactoryLooks::Draw(look.Seed, 24, i) - 0.5f) * std::max(floor.Size.z - size, 0.0f);
        const float top = floor.Position.y + floor.Size.y * 0.5f;
        // Raised by 0.012 to avoid lying in the floor's own plane, yet lower than the 0.03 of the
        // lamps' pools.
        Piece(*dressing, "Stain", {x, top + 0.012f, z}, {0, FactoryLooks::Draw(look.Seed, 25, i) * 360.0f, 0},
              {size, 1.0f, size}, stainMesh, stainMaterial, true)
            ->GetComponent<engine::MeshRenderer>()
            ->castShadows = false;
    }
}

}  // namespace FactoryDressing
