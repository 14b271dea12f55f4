#include "game/levels/LevelTemplates.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <map>

#include "engine/core/RunState.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraController.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/PlaneBackground.h"
#include "game/camera/QuickAnimPlayer.h"
#include "game/characters/Brute.h"
#include "game/characters/CharacterTemplates.h"
#include "game/core/Constants.h"
#include "game/flow/StageLevel.h"
#include "game/levels/BoostItem.h"
#include "game/levels/Door.h"
#include "game/levels/FactoryDressing.h"
#include "game/levels/LevelThemes.h"
#include "game/levels/Loot.h"
#include "game/levels/TileFloor.h"
#include "engine/storage/Json.h"
#include "game/data/GameResources.h"
#include "game/levels/LevelModes.h"
#include "game/levels/SingleLevel.h"

namespace LevelTemplates {

namespace {

engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
    return engine::CreateObject(name, &parent);
}

void Place(engine::GameObject& object, const engine::Vector3& position, const engine::Vector3& rotation) {
    object.transform.SetLocalPosition(position);
    object.transform.SetLocalEulerAngles(rotation);
}

engine::Color ParseColor(const std::string& text, const engine::Color& fallback) {
    return LevelThemes::ColorOr(text, fallback);
}

// Shared meshes and one material per colour, so that the level draws in few batches.
struct Art {
    std::shared_ptr<engine::Mesh> box = engine::Mesh::Box();
    std::shared_ptr<engine::Mesh> ball = engine::Mesh::Sphere(0.5f, 16, 10);
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    std::shared_ptr<engine::Material> lampGlow;
    std::shared_ptr<engine::Mesh> lampPlane;
    std::shared_ptr<engine::Material> Material(const std::string& color, const engine::Color& fallback) {
        auto& material = materials[color];
        if (!material) material = engine::Material::Create(ParseColor(color, fallback));
        return material;
    }
    // The floor's own materials: drawn after everything that stands on them, so that the pixels
    // those cover are shaded once.
    std::shared_ptr<engine::Material> GroundMaterial(const std::string& color, const engine::Color& fallback) {
        auto& material = materials["ground " + color];
        if (!material) {
            material = engine::Material::Create(ParseColor(color, fallback));
            material->renderQueue = 1;
        }
        return material;
    }
};

engine::MeshRenderer* Draw(engine::GameObject& object, const std::shared_ptr<engine::Mesh>& mesh,
                           const std::shared_ptr<engine::Material>& material, bool isStatic) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>(mesh, material);
    renderer->isStatic = isStatic;
    return renderer;
}

// A box piece: scaled unit box, drawn, with a collider (solid or a trigger).
// Pieces without their own colour take the theme's colours in turn (themeColors, may be empty),
// else the fallback.
void BuildPieces(engine::GameObject& root, Art& art, const char* group, const std::vector<LevelPiece>& pieces,
                 const char* defaultName, const engine::Color& fallback, bool trigger, const char* tag,
                 engine::NavMeshArea area, const std::vector<std::string>& themeColors = {}) {
    engine::GameObject* parent = Child(root, group);
    parent->AddComponent<engine::NavMeshModifier>()->area = area;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const LevelPiece& piece = pieces[i];
        engine::GameObject* object =
            Child(*parent, piece.Name.empty() ? std::string(defaultName) + "_" + std::to_string(i) : piece.Name);
        Place(*object, piece.Position, piece.Rotation);
        object->transform.SetLocalScale(piece.Size);
        if (tag) object->tag = tag;
        const std::string& color =
            piece.Color.empty() && !themeColors.empty() ? themeColors[i % themeColors.size()] : piece.Color;
        engine::MeshRenderer* renderer =
            Draw(*object, art.box,
                 area == engine::NavMeshArea::Walkable ? art.GroundMaterial(color, fallback) : art.Material(color, fallback),
                 !trigger);
        // Walls and props are solid boxes: a first-person view skips what stands behind them.
        renderer->occluder = !trigger && area == engine::NavMeshArea::NotWalkable;
        auto* collider = object->AddComponent<engine::BoxCollider>();
        collider->SetTrigger(trigger);
    }
}

// Every "lamp" prop casts a soft pool of warm light on the floor around it (an additive glow,
// no collider), the factory's lamps.
void BuildLampLight(engine::GameObject& root, Art& art, const std::vector<LevelPiece>& props) {
    engine::GameObject* group = nullptr;
    for (const LevelPiece& piece : props) {
        if (piece.Kind != "lamp") continue;
        if (!group) group = Child(root, "LampLight");
        if (!art.lampGlow) {
            art.lampGlow = engine::Material::CreateGlow(engine::Color::Hex(0xFFC56B, 0.55f));
            art.lampGlow->texture = engine::Texture::SoftDot(64);
            art.lampPlane = engine::Mesh::PlaneOctagon(7.0f, 7.0f);
        }
        engine::GameObject* pool = Child(*group, "LampPool");
        pool->transform.SetLocalPosition({piece.Position.x, 0.03f, piece.Position.z});
        Draw(*pool, art.lampPlane, art.lampGlow, false)->castShadows = false;
    }
}

// The pattern of the ground around a floor plan: white with soft round dots strength darker,
// one dot per tile, so that the ground reads as a surface rather than an empty fill.
std::shared_ptr<engine::Texture> GroundPattern(float strength) {
    constexpr int kSide = 32;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (x + 0.5f) / kSide - 0.5f, dy = (y + 0.5f) / kSide - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float dot = std::clamp((0.24f - d) / 0.12f, 0.0f, 1.0f);
            const auto value = static_cast<uint8_t>(std::lround(255.0f * (1.0f - strength * dot)));
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
    }
    auto texture = engine::Texture::Create(kSide, kSide, engine::TextureFormat::Rgba8, pixels.data());
    texture->repeat = true;
    return texture;
}

// The theme's ground and sky: a wide patterned plane under the floor plan (PlaneBackground)
// and the game camera's clear colour (GradientBackground).
void BuildBackdrop(engine::GameObject& root, const LevelFile& file, const LevelTheme& theme) {
    engine::GameObject* backdrop = Child(root, "Backdrop");
    backdrop->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::Ignore;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < file.Floor.size(); ++i) {
        const LevelPiece& floor = file.Floor[i];
        const float reach = std::hypot(floor.Size.x, floor.Size.z) * 0.5f;
        minX = i == 0 ? floor.Position.x - reach : std::min(minX, floor.Position.x - reach);
        maxX = i == 0 ? floor.Position.x + reach : std::max(maxX, floor.Position.x + reach);
        minZ = i == 0 ? floor.Position.z - reach : std::min(minZ, floor.Position.z - reach);
        maxZ = i == 0 ? floor.Position.z + reach : std::max(maxZ, floor.Position.z + reach);
    }
    // Far enough round the plan that no camera placement sees its edge.
    constexpr float kMargin = 120.0f;
    // The plan's extent cut into this many stretches a side for the ground's pieces.
    constexpr int kGroundPlanSplits = 2;
    // The ring's band next to the plan (metres): a first-person eye's sight lines to the ground
    // just past a wall dip under the wall's foot, so the walls alone never hide it; farther out
    // they do (the floors hide the rest).
    constexpr float kGroundNearRing = 8.0f;
    const float side = std::max(maxX - minX, maxZ - minZ) + 2.0f * kMargin;
    engine::GameObject* ground = Child(*backdrop, "Ground");
    ground->transform.SetLocalPosition({(minX + maxX) * 0.5f, -0.25f, (minZ + maxZ) * 0.5f});
    auto material = engine::Material::Create();
    material->castShadows = false;
    material->renderQueue = 2;  // after the floors, which hide most of it
    const float tiles = side / theme.PatternMetres;
    material->textureScale = {tiles, tiles};
    // Eight divisions a side at least (light and fog are worked out per vertex), and none of the
    // ground under the floors, which hide it: a view over the plan would shade it for nothing.
    // In pieces (the plan's stretches, the ring round it) that the camera's frustum, the fog and
    // the walls round a first-person eye can each leave out: one wide plane can never be.
    PlaneBackground* plane = backdrop->AddComponent<PlaneBackground>();
    plane->colorSpritePairs = {{GroundPattern(theme.PatternStrength), ParseColor(theme.Background, engine::Color::White())}};
    const auto pieces = GroundPieces(file.Floor, {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}, side, -0.25f, 8, kGroundPlanSplits,
                                     kGroundNearRing);
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::GameObject* piece = Child(*ground, "Ground_" + std::to_string(i));
        auto* renderer = Draw(*piece, pieces[i], material, false);
        renderer->castShadows = false;
        if (i == 0) plane->planeMesh = plane->background = renderer;
        else plane->planePieces.push_back(renderer);
    }
    plane->autoStart = true;
    GradientBackground* sky = backdrop->AddComponent<GradientBackground>();
    const engine::Color skyColor = ParseColor(theme.Sky, engine::Color::Hex(0xBFE3F2));
    sky->colorPairs = {{skyColor, ParseColor(theme.Skyline, skyColor)}};
    // The rig's game camera; without a rig (the level preview) the scene's main camera.
    if (CameraController* rig = CameraController::Instance()) sky->bgCamera = rig->GameCamera;
    else sky->bgCamera = engine::Camera::Main();
}

}  // namespace

std::vector<std::shared_ptr<engine::Mesh>> GroundPieces(const std::vector<LevelPiece>& floors, const engine::Vector2& centre,
                                                       float side, float height, int divisions, int planSplits,
                                                       float nearRing) {
    divisions = std::clamp(divisions, 1, 256);
    planSplits = std::clamp(planSplits, 0, 16);
    if (!(nearRing >= 0.0f && nearRing <= side)) nearRing = 0.0f;
    const float half = side * 0.5f;
    // The floors that hide the ground: turned only about the vertical by whole quarter turns
    // (their footprint stays a rectangle along the axes), their top above it.
    struct Footprint {
        float minX, maxX, minZ, maxZ;
    };
    std::vector<Footprint> covers;
    for (const LevelPiece& floor : floors) {
        const float quarter = floor.Rotation.y / 90.0f;
        if (floor.Rotation.x != 0.0f || floor.Rotation.z != 0.0f || std::fabs(quarter - std::round(quarter)) > 1e-4f) continue;
        if (!(floor.Position.y + std::fabs(floor.Size.y) * 0.5f > height)) continue;
        const bool turned = static_cast<int>(std::lround(quarter)) % 2 != 0;
        const float hx = std::fabs(turned ? floor.Size.z : floor.Size.x) * 0.5f;
        const float hz = std::fabs(turned ? floor.Size.x : floor.Size.z) * 0.5f;
        covers.push_back({floor.Position.x - hx, floor.Position.x + hx, floor.Position.z - hz, floor.Position.z + hz});
    }
    // The pieces' edges along each axis (local coordinates, the square's centre at 0): the
    // square's sides, and with planSplits the hiding floors' extent (clipped to the square) cut
    // into that many even bands, so the ring round the plan and the plan's own stretches are
    // pieces of their own.
    std::vector<float> bandsX{-half, half}, bandsZ{-half, half};
    if (planSplits > 0 && !covers.empty()) {
        float minX = covers[0].minX, maxX = covers[0].maxX, minZ = covers[0].minZ, maxZ = covers[0].maxZ;
        for (const Footprint& f : covers) {
            minX = std::min(minX, f.minX), maxX = std::max(maxX, f.maxX);
            minZ = std::min(minZ, f.minZ), maxZ = std::max(maxZ, f.maxZ);
        }
        auto cut = [&](std::vector<float>& bands, float lo, float hi) {
            lo = std::clamp(lo, -half, half), hi = std::clamp(hi, -half, half);
            for (int i = 0; i <= planSplits; ++i) {
                const float at = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(planSplits);
                if (at > -half && at < half) bands.push_back(at);
            }
        };
        cut(bandsX, minX - centre.x, maxX - centre.x);
        cut(bandsZ, minZ - centre.y, maxZ - centre.y);
        if (nearRing > 0.0f) {
            for (float x : {minX - nearRing - centre.x, maxX + nearRing - centre.x})
                if (x > -half && x < half) bandsX.push_back(x);
            for (float z : {minZ - nearRing - centre.y, maxZ + nearRing - centre.y})
                if (z > -half && z < half) bandsZ.push_back(z);
        }
    }
    auto tidy = [](std::vector<float>& lines) {
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end(), [](float a, float b) { return b - a < 1e-4f; }), lines.end());
    };
    tidy(bandsX);
    tidy(bandsZ);
    // Grid lines: the even divisions, the pieces' edges and every floor's edges, so that cells
    // fall wholly under a floor or not at all, and wholly inside one piece.
    std::vector<float> xs = bandsX, zs = bandsZ;
    for (int i = 0; i <= divisions; ++i) {
        xs.push_back(-half + side * static_cast<float>(i) / static_cast<float>(divisions));
        zs.push_back(xs.back());
    }
    for (const Footprint& f : covers) {
        for (float x : {f.minX - centre.x, f.maxX - centre.x})
            if (x > -half && x < half) xs.push_back(x);
        for (float z : {f.minZ - centre.y, f.maxZ - centre.y})
            if (z > -half && z < half) zs.push_back(z);
    }
    tidy(xs);
    tidy(zs);
    auto bandOf = [](const std::vector<float>& bands, float at) {
        const auto it = std::upper_bound(bands.begin(), bands.end(), at);
        return static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - bands.begin() - 1, 0, static_cast<std::ptrdiff_t>(bands.size()) - 2));
    };
    // Each piece gets only the vertices its cells use, so that its bounds are its own.
    struct Piece {
        std::vector<engine::Vector3> positions;
        std::vector<engine::Vector2> uvs;
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> index;  // grid vertex -> the piece's vertex + 1 (0: not yet used)
    };
    const size_t piecesX = bandsX.size() - 1, piecesZ = bandsZ.size() - 1;
    std::vector<Piece> pieces(piecesX * piecesZ);
    const uint32_t stride = static_cast<uint32_t>(xs.size());
    auto vertex = [&](Piece& piece, size_t i, size_t j) {
        uint32_t& slot = piece.index[j * stride + i];
        if (slot == 0) {
            piece.positions.push_back({xs[i], 0.0f, zs[j]});
            piece.uvs.push_back({(xs[i] + half) / side, (zs[j] + half) / side});
            slot = static_cast<uint32_t>(piece.positions.size());
        }
        return slot - 1;
    };
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float x0 = xs[i] + centre.x, x1 = xs[i + 1] + centre.x, z0 = zs[j] + centre.y, z1 = zs[j + 1] + centre.y;
            const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Footprint& f) {
                return x0 >= f.minX - 1e-4f && x1 <= f.maxX + 1e-4f && z0 >= f.minZ - 1e-4f && z1 <= f.maxZ + 1e-4f;
            });
            if (hidden) continue;
            Piece& piece = pieces[bandOf(bandsZ, (zs[j] + zs[j + 1]) * 0.5f) * piecesX + bandOf(bandsX, (xs[i] + xs[i + 1]) * 0.5f)];
            if (piece.index.empty()) piece.index.assign(static_cast<size_t>(stride) * zs.size(), 0);
            const uint32_t a = vertex(piece, i, j), b = vertex(piece, i + 1, j);
            const uint32_t c = vertex(piece, i + 1, j + 1), d = vertex(piece, i, j + 1);
            // Wound to face up: (a, c, b) and (a, d, c) with b to +x and d to +z of a.
            piece.triangles.insert(piece.triangles.end(), {a, c, b, a, d, c});
        }
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    for (Piece& piece : pieces) {
        if (piece.triangles.empty()) continue;
        auto mesh = engine::Mesh::Create();
        mesh->SetVertices(piece.positions);
        mesh->SetNormals(std::vector<engine::Vector3>(piece.positions.size(), engine::Vec3::Up));
        mesh->SetUVs(piece.uvs);
        mesh->SetTriangles(piece.triangles);
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

std::shared_ptr<engine::Mesh> GroundAround(const std::vector<LevelPiece>& floors, const engine::Vector2& centre,
                                           float side, float height, int divisions) {
    std::vector<std::shared_ptr<engine::Mesh>> pieces = GroundPieces(floors, centre, side, height, divisions, 0, 0.0f);
    if (!pieces.empty()) return pieces.front();
    // Every cell hidden: an empty mesh.
    return engine::Mesh::Create();
}

namespace {

// The ambient props' idle motion: the clips of the props' animator graph (anim/props.json).
struct PropLibrary {
    std::shared_ptr<const engine::ClipLibrary> clips;
};
// Built once per run's context.
std::shared_ptr<const engine::ClipLibrary> PropClips() {
    std::shared_ptr<const engine::ClipLibrary>& library = engine::RunState::Get<PropLibrary>().clips;
    if (!library) library = [] {
        auto clips = std::make_shared<engine::ClipLibrary>();
        constexpr float kSwaySeconds = 3.2f;
        clips->Add(engine::AnimationClip("prop_sway", kSwaySeconds, true, [](engine::Pose& pose, float t) {
            const float phase = t / kSwaySeconds * 2.0f * 3.14159265f;
            pose.Rotate(0, 4.0f * std::sin(phase), 0.0f, 3.0f * std::sin(2.0f * phase + 0.8f));
        }));
        return clips;
    }();
    return library;
}

// Every "plant" prop gets a leafy crown over its pot that sways gently on its own (a
// QuickAnimPlayer starts the sway; each plant at its own pace so that they do not move as one).
// Decoration only: no collider, and it casts no shadow (the pot does).
void BuildPlantCrowns(engine::GameObject& root, Art& art, const std::vector<LevelPiece>& props) {
    engine::GameObject* group = nullptr;
    engine::ControllerRef graph;
    std::shared_ptr<engine::Material> leafDark, leafLight;
    for (size_t i = 0; i < props.size(); ++i) {
        const LevelPiece& piece = props[i];
        if (piece.Kind != "plant") continue;
        if (!group) {
            group = Child(root, "PlantCrowns");
            graph = engine::AnimatorController::LoadAsset("anim/props.json", PropClips().get());
            leafDark = art.Material("#3F8F55", engine::Color::Hex(0x3F8F55));
            leafLight = art.Material("#6CC07A", engine::Color::Hex(0x6CC07A));
        }
        engine::GameObject* crown = Child(*group, "Crown_" + std::to_string(i));
        crown->transform.SetLocalPosition({piece.Position.x, piece.Position.y + piece.Size.y * 0.5f, piece.Position.z});
        engine::GameObject* leaves = Child(*crown, "Leaves");
        const float width = std::max(0.3f, std::min(piece.Size.x, piece.Size.z));
        const struct {
            engine::Vector3 at;
            float size;
            bool light;
        } balls[] = {{{0, 0.35f, 0}, 1.3f, false}, {{0.28f, 0.55f, 0.1f}, 0.85f, true}, {{-0.22f, 0.6f, -0.12f}, 0.75f, true}};
        for (const auto& ball : balls) {
            engine::GameObject* leaf = Child(*leaves, "Leaf");
            leaf->transform.SetLocalPosition(ball.at * width);
            leaf->transform.SetLocalScale(engine::Vector3(ball.size * width));
            Draw(*leaf, art.ball, ball.light ? leafLight : leafDark, false)->castShadows = false;
        }
        auto* rig = crown->AddComponent<engine::Rig>();
        rig->AddBone("Leaves", leaves);
        auto* animator = crown->AddComponent<engine::Animator>();
        animator->SetController(graph);
        // A pace from the plant's place, so that runs repeat.
        const float pace = std::fabs(std::sin(piece.Position.x * 12.9898f + piece.Position.z * 78.233f));
        animator->SetSpeed(0.8f + 0.4f * pace);
        crown->AddComponent<QuickAnimPlayer>()->animName = "Sway";
    }
}

void BuildDoor(engine::GameObject& parent, Art& art, const LevelDoor& settings, size_t index) {
    engine::GameObject* hinge = Child(parent, "Door_" + std::to_string(index));
    Place(*hinge, settings.Position, {0, settings.Yaw, 0});
    auto* box = hinge->AddComponent<engine::BoxCollider>();
    box->SetCenter({settings.Width * 0.5f, 1.0f, 0});
    box->SetSize({settings.Width, 2.0f, 0.08f});
    box->SetTrigger(true);  // the leaf swings with the walkers and never blocks them
    engine::GameObject* leaf = Child(*hinge, "Leaf");
    leaf->transform.SetLocalPosition({settings.Width * 0.5f, 1.0f, 0});
    leaf->transform.SetLocalScale({settings.Width, 2.0f, 0.08f});
    Draw(*leaf, art.box, art.Material("#C68B59", engine::Color::Hex(0xC68B59)), false);
    engine::BuildBatch batch;  // the door reads its settings when it is created
    Door* door = hinge->AddComponent<Door>();
    door->_box = box;
    door->_angleOffset = settings.AngleOffset;
    door->_lerpFactor = settings.LerpFactor;
    door->_speedFading = settings.SpeedFading;
}

void BuildTileFloor(engine::GameObject& parent, Art& art, const LevelTileFloor& settings, size_t index) {
    engine::GameObject* object = Child(parent, "TileFloor_" + std::to_string(index));
    Place(*object, settings.Position, {0, 0, 0});
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (const std::string& color : settings.Colors) materials.push_back(art.Material(color, engine::Color::White()));
    float cell = settings.Columns > 1 ? settings.Size / (settings.Columns - 1) * 0.9f : settings.Size;
    std::shared_ptr<engine::Mesh> mesh = art.box;
    TileFloor* floor = object->AddComponent<TileFloor>();
    floor->floorDimensions = {settings.Columns, settings.Rows};
    floor->floorSize = settings.Size;
    floor->tileAmount = {settings.MinTiles, settings.MaxTiles};
    floor->tileTemplate = {"Tile", [mesh, materials, cell](engine::GameObject& root) {
                               root.transform.SetLocalScale({cell, 0.02f, cell});
                               Tile* tile = root.AddComponent<Tile>();
                               tile->meshRenderer = Draw(root, mesh, materials.empty() ? nullptr : materials.front(), true);
                               tile->materials = materials;
                               tile->Size = cell;
                           }};
}

void BuildLoot(engine::GameObject& parent, Art& art, SingleLevel& level, const LevelLoot& settings) {
    engine::GameObject* object = Child(parent, "LootItem" + settings.Type);
    Place(*object, settings.Position, {0, 0, 0});
    object->tag = Constants::Tag::Loot;
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.6f);
    trigger->SetTrigger(true);
    trigger->SetEnabled(false);  // collectable from the level's set-up on
    LootType type = LootType::Coin;
    ParseLootType(settings.Type, type);
    engine::GameObject* body = Child(*object, "Body");
    bool box = type == LootType::LootBox || type == LootType::CoinChest;
    body->transform.SetLocalPosition({0, 0.5f, 0});
    body->transform.SetLocalScale(box ? engine::Vector3(0.6f, 0.45f, 0.45f) : engine::Vector3(0.5f, 0.5f, 0.12f));
    Draw(*body, box ? art.box : art.ball, art.Material(type == LootType::Cash ? "#5DBB63" : "#FFC83D", engine::Color::Yellow()),
         false);
    engine::BuildBatch batch;
    Loot* loot = object->AddComponent<Loot>();
    loot->Type = type;
    loot->Value = settings.Value;
    loot->col = trigger;
    loot->body = body;
    loot->sfxCollected = "coin";
    level.ListLootItems.emplace_back(loot);
}

void BuildBoost(engine::GameObject& parent, Art& art, SingleLevel& level, const LevelBoost& settings) {
    engine::GameObject* object = Child(parent, "Boost" + settings.Type);
    Place(*object, settings.Position, {0, 0, 0});
    object->tag = Constants::Tag::Boost;
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.6f);
    trigger->SetTrigger(true);
    BoostItem* boost = object->AddComponent<BoostItem>();
    ParseBoostType(settings.Type, boost->Type);
    boost->col = trigger;
    engine::GameObject* skateboard = Child(*object, "Skateboard");
    skateboard->transform.SetLocalPosition({0, 0.15f, 0});
    skateboard->transform.SetLocalScale({0.35f, 0.08f, 0.9f});
    Draw(*skateboard, art.box, art.Material("#FF6B6B", engine::Color::Red()), false);
    engine::GameObject* shield = Child(*object, "Shield");
    shield->transform.SetLocalPosition({0, 0.6f, 0});
    shield->transform.SetLocalScale({0.7f, 0.7f, 0.7f});
    Draw(*shield, art.ball, art.Material("#4CC9F0", engine::Color::Hex(0x4CC9F0)), false);
    engine::GameObject* glow = Child(*object, "Glow");
    glow->transform.SetLocalScale({1.2f, 0.02f, 1.2f});
    Draw(*glow, art.ball, art.Material("#FFF3B0", engine::Color::Hex(0xFFF3B0)), false);
    boost->items = {skateboard, shield};
    boost->glowEffect = glow;
    boost->BoostValues = settings.Values;
    boost->BoostDurations = settings.Durations;
    boost->sfxBoost = "coin";
    level.ListBoostItems.emplace_back(boost);
}

}  // namespace

bool Exists(const std::string& resourcePath) { return GameResources::Exists(resourcePath, ".json"); }

engine::Template Load(const std::string& resourcePath) {
    std::string text, path = GameResources::FileFor(resourcePath, ".json");
    std::error_code error;
    if (!path.empty() && std::filesystem::file_size(path, error) > LevelLimits::FileBytes && !error) {
        engine::Log::Error("level {}: (file): larger than the {} bytes a level file may hold; not loaded", path,
                           LevelLimits::FileBytes);
        return {};
    }
    if (!GameResources::ReadText(resourcePath, ".json", text, path)) return {};
    std::vector<std::string> problems;
    std::shared_ptr<const LevelFile> file = Parse(text, problems);
    for (const std::string& problem : problems) engine::Log::Error("level {}: {}", path, problem);
    if (!file) return {};
    if (std::string reason = Unplayable(*file); !reason.empty()) {
        engine::Log::Error("level {}: {}; not loaded", path, reason);
        return {};
    }
    std::string name = std::filesystem::path(resourcePath).filename().string();
    return engine::Template{name, [file](engine::GameObject& root) { Build(root, file); }};
}

void UseAsLevelSource() {
    engine::Registry::Set(LevelSource{Load, Exists});
}

void SetCharacters(CharacterBuilders builders) { engine::Registry::Set(std::move(builders)); }

std::shared_ptr<const CharacterBuilders> Characters() { return engine::Registry::Find<CharacterBuilders>(); }

void UseGameCharacters() {
    CharacterBuilders builders;
    builders.human = [](engine::GameObject& object, const LevelCharacter& settings, SingleLevel& level) {
        CharacterTemplates::BuildHuman(object, settings.Speed, &level);
    };
    builders.monster = [](engine::GameObject& object, const LevelCharacter& settings, SingleLevel& level) {
        Brute* brute = CharacterTemplates::BuildMonster(object, settings.Speed, settings.VisionRange,
                                                        settings.VisionAngle, &level, settings.HearRange);
        brute->pursuitRange = settings.PursuitRange;
        brute->pursuitSpeed = settings.PursuitSpeed;
    };
    SetCharacters(std::move(builders));
}

void Build(engine::GameObject& root, std::shared_ptr<const LevelFile> file) {
    GameMode mode = GameMode::HideNSeek;
    LevelModes::Parse(file->Mode, mode);
    SingleLevel* level = LevelModes::AddTo(mode, root);
    level->GameTitle = file->Title;
    level->GameIconSprite = file->Icon;
    level->Definition = file;
    Art art;
    const LevelTheme& theme = LevelThemes::Resolve(LevelThemes::Shipped(), file->Theme);

    // The navigation mesh is built from the level's floor, with walls and props as obstacles
    // (their tops are never walked on); agents keep a character's radius from them.
    engine::NavMeshSurface* surface = root.AddComponent<engine::NavMeshSurface>();
    surface->settings.agentRadius = 0.3f;
    BuildPieces(root, art, "Floor", file->Floor, "Floor", engine::Color::Hex(0xF6EFD9), false, nullptr,
                engine::NavMeshArea::Walkable, theme.Floors);
    BuildPieces(root, art, "Walls", file->Walls, "Wall", engine::Color::Hex(0xFBF7EF), false, nullptr,
                engine::NavMeshArea::NotWalkable, {theme.Walls});
    BuildPieces(root, art, "Props", file->Props, "Prop", engine::Color::Hex(0xB08A62), false, nullptr,
                engine::NavMeshArea::NotWalkable);
    // The killer mode's factory is dressed in its look (textures, flickering lamps, signs);
    // elsewhere a lamp casts a soft pool.
    if (mode == GameMode::BloodyFactory) {
        const std::vector<FactoryLook>& looks = FactoryLooks::Table();
        const FactoryLook* look = FactoryLooks::Find(looks, file->Look, file->Title);
        if (!look) engine::Log::Error("level {}: Look: \"{}\" is not a look of assets/looks.json; the first is used", file->Title, file->Look);
        FactoryDressing::Dress(root, *file, look ? *look : looks.front());
    } else {
        BuildLampLight(root, art, file->Props);
    }
    BuildBackdrop(root, *file, theme);
    BuildPlantCrowns(root, art, file->Props);
    BuildPieces(root, art, "MudTraps", file->MudTraps, "Mud", engine::Color::Hex(0x7A5C3E), true, Constants::Tag::Trap,
                engine::NavMeshArea::Ignore);

    engine::GameObject* doors = Child(root, "Doors");
    doors->AddComponent<engine::NavMeshModifier>()->area = engine::NavMeshArea::Ignore;  // they swing open
    for (size_t i = 0; i < file->Doors.size(); ++i) BuildDoor(*doors, art, file->Doors[i], i);
    engine::GameObject* tiles = Child(root, "TileFloors");
    for (size_t i = 0; i < file->TileFloors.size(); ++i) BuildTileFloor(*tiles, art, file->TileFloors[i], i);

    auto buildCharacters = [&](const char* group, const std::vector<LevelCharacter>& list, const char* prefix,
                               const CharacterBuilders::Builder& builder) {
        engine::GameObject* parent = Child(root, group);
        for (size_t i = 0; i < list.size(); ++i) {
            const LevelCharacter& character = list[i];
            engine::GameObject* object =
                Child(*parent, character.Name.empty() ? std::string(prefix) + "_" + std::to_string(i) : character.Name);
            Place(*object, character.Position, {0, character.Yaw, 0});
            if (builder) builder(*object, character, *level);
        }
    };
    const std::shared_ptr<const CharacterBuilders> characters = Characters();
    const CharacterBuilders none;
    buildCharacters("Humans", file->Humans, "Human", (characters ? *characters : none).human);
    buildCharacters("Monsters", file->Monsters, "Monster", (characters ? *characters : none).monster);

    engine::GameObject* loot = Child(root, "Loot");
    for (const LevelLoot& settings : file->Loot) BuildLoot(*loot, art, *level, settings);
    engine::GameObject* boosts = Child(root, "Boosts");
    for (const LevelBoost& settings : file->Boosts) BuildBoost(*boosts, art, *level, settings);

    engine::GameObject* cameras = Child(root, "Cameras");
    auto camera = [&](const char* name, const LevelPlacement& placement) {
        Place(*Child(*cameras, name), placement.Position, placement.Rotation);
    };
    camera("camReady", file->Cameras.Ready);
    camera("camStart", file->Cameras.Start);
    camera("camStartSeek", file->Cameras.StartSeek);
    level->Walls = root.transform.Find("Walls") ? &root.transform.Find("Walls")->gameObject() : nullptr;
    level->Refresh();
}

}  // namespace LevelTemplates
