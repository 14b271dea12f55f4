/*
 * Turns an already placed object into a playable human or monster. Tuning loads the numbers for a
 * kind and keeps them for the run. Each builder then copies them into the character with
 * FillCommon, lets BuildBody make the parts both kinds share, and adds its own extras before
 * joining a level's list. The order matters: BuildBody takes the agent's speed from the character,
 * and the monster's arms hang on the eye object that BuildBody creates. Parts that wait for a game
 * event, such as the shield, cage, torch and arms, are built inactive.
 */
#include "game/characters/CharacterTemplates.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/RunState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/PointLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Json.h"
#include "game/characters/Brute.h"
#include "game/characters/HeardAlert.h"
#include "game/characters/Human.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/characters/rigs/KillerArmModel.h"
#include "game/data/GameResources.h"
#include "game/characters/CharacterLevel.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace CharacterTemplates {
namespace {

// The text holds only red, green and blue; opacity comes from `alpha`. "#FFF4B8" loses its "#" and
// is read in base 16 as 0xFFF4B8.
Color ParseColor(const std::string& text, float alpha) {
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // White is set before parsing because std::stoul throws on empty, non-hex or out-of-range
    // text, which leaves this value untouched.
    unsigned value = 0xFFFFFF;
    try {
        value = static_cast<unsigned>(std::stoul(digits, nullptr, 16));
    } catch (...) {
        engine::Log::Warning("character colour '{}' is not #RRGGBB; white is used", text);
    }
    return Color::Hex(value, alpha);
}

// `at` is in the parent's local space, so the new object follows the character when it moves or
// turns.
GameObject* Child(GameObject& parent, const char* name, const Vector3& at = Vector3(0.0f)) {
    GameObject* object = engine::CreateObject(name, &parent);
    object->transform.SetLocalPosition(at);
    return object;
}

// Returns the renderer so that callers can still change its tint, shadow casting or transform.
engine::MeshRenderer* Draw(GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
    return object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// Builds a one-shot puff that stays silent until something plays it. Speed, size and lifetime are
// upper ends: each particle gets a value between a fraction of them and the full figure, so a
// speed of 3 gives 1.5 to 3.
engine::ParticleSystem* Effect(GameObject& parent, const char* name, const Vector3& at, const Color& color, int burst,
                               float speed, float size, float lifetime, bool additive = false) {
    GameObject* object = Child(parent, name, at);
    engine::ParticleSettings s;
    s.playOnAwake = false;
    s.duration = 0.5f;
    // No steady stream: the particles come from the single burst at time 0.
    s.rateOverTime = 0;
    s.bursts = {{0.0f, burst}};
    s.startSpeed = engine::RangeFloat(speed * 0.5f, speed);
    s.startSize = engine::RangeFloat(size * 0.6f, size);
    s.startLifetime = engine::RangeFloat(lifetime * 0.6f, lifetime);
    s.startColor = color;
    s.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    s.sizeOverLifetimeEnd = 1.4f;
    s.shape = engine::ParticleShape::Hemisphere;
    s.shapeRadius = 0.3f;
    // World space leaves particles where they were emitted instead of dragging them along with a
    // running character.
    s.simulationSpace = engine::ParticleSpace::World;
    // Room for two bursts at once, so a second hit can show while the first fades: 24 blood drops
    // allow 48 particles.
    s.maxParticles = burst * 2;
    s.blend = additive ? engine::BlendMode::Additive : engine::BlendMode::Transparent;
    return object->AddComponent<engine::ParticleSystem>(s);
}

// Must run before BuildBody, which copies MoveSpeed into the navigation agent. A speed of zero or
// below means "use the tuning".
void FillCommon(HyperCharacter& c, const CharacterTuning& t, float speed) {
    c.MoveSpeed = speed > 0 ? speed : t.MoveSpeed;
    c.MoveMode = MoveMode::NavMeshAgent;
    // The tuning stores a range as a two-part vector, x for the low end and y for the high end;
    // the refresh interval and view angle below follow the same scheme.
    c.idleRange = Ranged::rfloat(t.IdleRange.x, t.IdleRange.y);
    c.moveRadius = t.MoveRadius;
    c.aiRefreshInterval = Ranged::rfloat(t.AiRefreshInterval.x, t.AiRefreshInterval.y);
    c.viewAngleLimit = Ranged::rfloat(t.ViewAngleLimit.x, t.ViewAngleLimit.y);
    c.attackRange = t.AttackRange;
    c.hitBoxRadius = t.HitBoxRadius;
    c.sfxStep = t.SfxStep;
    c.sfxHit = t.SfxHit;
    c.sfxDie = t.SfxDie;
    c.sfxTrapMud = t.SfxTrapMud;
}

// Body, agent, model, animation driver, hit box, shield, marker, boost trail, blood.
// The torch the killer mode switches on in first person: a spot light from the eyes, tilted a
// little down and turning with the body, that lights what it falls on per pixel and fades with
// distance, so that even a wall right in front shows a pool of light and its texture. The mode
// gives it the level look's colour and reach. Hidden until a mode shows it.
void BuildTorch(GameObject& root, const GameObject& eyes, HyperCharacter& c) {
    // `eyes` has to be a direct child of the same root, since its local position is reused as it
    // stands. The holder takes that position and the beam below it takes the tilt, so switching
    // the holder on or off controls the light without touching its aim.
    GameObject* torch = Child(root, "TorchLight", eyes.transform.LocalPosition());
    GameObject* beam = Child(*torch, "Beam", {0.0f, 0.05f, 0.1f});
    beam->transform.SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
    auto* light = beam->AddComponent<engine::PointLight>();
    light->color = Color::Hex(0xFFE3B5);
    light->intensity = 1.6f;
    light->range = 11.0f;
    light->spotAngle = 70.0f;
    light->spotSoftness = 25.0f;
    torch->SetActive(false);
    c.TorchLight = torch;
}

// Characters move, so they cast nothing into the level's static shadow map: the soft blob
// under each one stands for its shadow; a monster's is wider (long arms, a bigger body).
void BuildBlobShadow(GameObject& root, const CharacterTuning& t, bool human) {
    // With a BodyRadius of 0.35 a human's blob is 1.12 across and a monster's 1.26.
    AddBlobShadow(root, t.BodyRadius * (human ? 3.2f : 3.6f));
}

// Builds what humans and monsters have in common and stores each part in the character's fields.
// Expects FillCommon to have run, and sets c.Vision, which BuildMonster needs afterwards.
void BuildBody(GameObject& root, HyperCharacter& c, const CharacterTuning& t, bool human) {
    auto* body = root.AddComponent<engine::CapsuleCollider>();
    body->SetRadius(t.BodyRadius);
    body->SetHeight(t.BodyHeight);
    // The capsule is placed by its middle: a bottom of 0 and a height of 1.6 put it at 0.8.
    // Raising BodyBottom lifts the whole capsule off the floor.
    body->SetCenter({0, t.BodyBottom + t.BodyHeight * 0.5f, 0});
    c.nontriggerCollider = body;

    auto* agent = root.AddComponent<engine::NavAgent>();
    agent->radius = t.AgentRadius;
    // Measured from the floor, so the gap under a raised body counts towards the agent's height
    // too.
    agent->height = t.BodyBottom + t.BodyHeight;
    agent->speed = c.MoveSpeed;
    agent->acceleration = t.AgentAcceleration;
    agent->angularSpeed = t.AgentAngularSpeed;
    agent->stoppingDistance = t.StoppingDistance;
    c.agent = agent;

    CharacterModel* model = human ? CharacterModel::CreateHuman(&root) : CharacterModel::CreateMonster(&root);
    auto* clac = root.AddComponent<CharacterLiveAssetController>();
    clac->headsets = model->Headsets();
    // Only a human's controller is given the model to put skins on; a monster's gets just the
    // headsets.
    if (human) clac->skinModel = model;
    c.clac = clac;
    GameObject& modelObject = model->gameObject();
    auto* events = modelObject.AddComponent<AnimationEventController>();
    c.animEvents = {engine::Ref<AnimationEventController>(events)};
    auto* driver = modelObject.AddComponent<CharAnimController>();
    driver->anim = model->GetAnimator();
    // The animation table is indexed by the enum's numeric value, so renumbering
    // CharacterAnimationState moves these entries. The counts say how many variants of a clip
    // family exist and must agree with the clips the rigs provide.
    auto setCount = [&](CharacterAnimationState s, int n) { driver->characterAnims[static_cast<int>(s)].NumAnims = n; };
    setCount(CharacterAnimationState::Idle, 2);
    setCount(CharacterAnimationState::Run, 2);
    setCount(CharacterAnimationState::Win, human ? 3 : 2);
    setCount(CharacterAnimationState::Attack, human ? 1 : 2);
    setCount(CharacterAnimationState::Die, 2);
    // The ragdoll is optional: without a body, the driver's ragdoll lists and RigidRagdoll are
    // left unset.
    if (engine::RigidBody* ragdollBody = model->RagdollBody()) {
        driver->ragdollRigids = {engine::Ref<engine::RigidBody>(ragdollBody)};
        if (engine::Collider* shape = ragdollBody->gameObject().GetComponent<engine::BoxCollider>())
            driver->ragdollColliders = {engine::Ref<engine::Collider>(shape)};
        c.RigidRagdoll = ragdollBody;
    }
    c.anim = driver;
    // The search starts at the model object, not the root, so the shield, marker and map discs are
    // not counted among the skins.
    std::vector<engine::MeshRenderer*> renderers;
    modelObject.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) c.skins.emplace_back(r);

    // Raised by half its height so that the box stands on the floor: a height of 1.4 puts its
    // middle at 0.7.
    GameObject* hitBox = Child(root, "HitBox", {0, t.HitBoxSize.y * 0.5f, 0});
    if (human) hitBox->tag = "Human";
    auto* box = hitBox->AddComponent<engine::BoxCollider>();
    box->SetSize(t.HitBoxSize);
    // A trigger reports overlaps without pushing anything; the capsule on the root is the solid
    // part.
    box->SetTrigger(true);
    c.Box = hitBox->AddComponent<HitBox>();

    // Height of the head above the root's origin; the parts below are placed from it, so a taller
    // tuning moves them all. At the defaults it is 1.6, which puts the marker at 2.15 and the eyes
    // at 1.45.
    const float top = t.BodyBottom + t.BodyHeight;
    BuildBlobShadow(root, t, human);
    GameObject* shield = Child(root, "Shield", {0, top * 0.5f, 0});
    auto shieldMaterial = engine::Material::CreateTransparent(Color::Hex(0x7FD3FF, 0.35f));
    shieldMaterial->renderQueue = 5;
    // The radius follows the body but never drops below 0.8: a top of 1.6 gives 0.992, a top of 1
    // gives 0.8.
    Draw(*shield, engine::Mesh::Sphere(std::max(0.8f, top * 0.62f), 24, 16), shieldMaterial);
    shield->SetActive(false);
    c.shield = shield;

    GameObject* marker = Child(root, "Indicator", {0, top + 0.55f, 0});
    auto markerMaterial = engine::Material::Create(Color::Hex(0x38D66B), false);
    markerMaterial->castShadows = false;
    auto* arrow = Draw(*marker, engine::Mesh::Cone(0.22f, 0.4f, 16), markerMaterial);
    // Half a turn about X flips the cone over, so that it points down at the character.
    arrow->transform().SetLocalEulerAngles({180, 0, 0});
    c.indicator = marker;

    // Unlike the one-shot effects this one loops, so it is started and stopped by activating the
    // object rather than by playing a burst.
    GameObject* trail = Child(root, "SpeedUpTrail", {0, 0.3f, -0.3f});
    engine::ParticleSettings s;
    s.loop = true;
    s.rateOverTime = 30;
    s.startSpeed = engine::RangeFloat(0.1f, 0.4f);
    s.startSize = engine::RangeFloat(0.18f, 0.3f);
    s.startLifetime = engine::RangeFloat(0.35f, 0.6f);
    s.startColor = Color::Hex(0x7FE7FF, 0.8f);
    s.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    s.simulationSpace = engine::ParticleSpace::World;
    s.blend = engine::BlendMode::Additive;
    trail->AddComponent<engine::ParticleSystem>(s);
    trail->SetActive(false);
    c.eSpeedUp = trail;

    c.eHit = Effect(root, "Blood", {0, top * 0.6f, 0}, Color::Hex(0xB3122E), 24, 3.0f, 0.16f, 0.6f);
    c.ePunchHit = Effect(root, "PunchFlash", {0, top * 0.6f, 0}, Color::Hex(0xFFF2B0), 10, 2.0f, 0.25f, 0.25f, true);
    GameObject* vision = Child(root, "Vision", {0, top - 0.15f, 0.1f});
    c.Vision = vision;
    // Comes after the eye object is placed, because the torch copies its position.
    BuildTorch(root, *vision, c);

    // Map and mini-map markers: flat discs high above the body on the "MiniMap" layer, hidden
    // until a mode shows them (the main camera leaves that layer out).
    const int mapLayer = engine::LayerMask::NameToLayer("MiniMap");
    // One mesh serves both markers, while each gets its own material and renderer.
    auto disc = engine::Mesh::Cylinder(0.7f, 0.02f, 20);
    const Color markerColor = human ? Color::Hex(0x38D66B) : Color::Hex(0xE0314B);
    for (const char* name : {"MapMarker", "MiniMapMarker"}) {
        GameObject* object = Child(root, name, {0, top + 2.0f, 0});
        // NameToLayer gives a negative number for an unknown name; layer 0 then stands in, as a
        // negative layer would be invalid.
        object->layer = mapLayer >= 0 ? mapLayer : 0;
        auto material = engine::Material::Create(Color::White(), false);
        material->castShadows = false;
        engine::MeshRenderer* r = Draw(*object, disc, material);
        r->tint = markerColor;
        r->castShadows = false;
        object->SetActive(false);
        // The second letter tells the names apart: "MapMarker" has an "a" there, "MiniMapMarker"
        // an "i". Renaming either one can send it to the wrong field.
        if (name[0] == 'M' && name[1] == 'a') c.mapIndicator = r;
        else c.miniMapIndicator = r;
    }
}

// The search begins at the parent, so a level component on the character's own object is not
// considered. An object without a parent gives null.
CharacterLevel* LevelOf(GameObject& object) {
    return object.transform.Parent() ? object.transform.Parent()->gameObject().GetComponentInParent<CharacterLevel>() : nullptr;
}

}  // namespace

namespace {
// Kept in the run's context: a fresh one reads the files again.
struct TuningCache {
    // The key is the assets folder, a newline and the kind.
    std::map<std::string, CharacterTuning> byKey;
};
// Weak pointers let the mesh and material go when the last blob does; AddBlobShadow then makes new
// ones on its next call.
struct BlobShadowLook {
    std::weak_ptr<engine::Mesh> mesh;
    std::weak_ptr<engine::Material> material;
};
}  // namespace

const CharacterTuning& Tuning(const std::string& kind) {
    // Read once per assets folder and kind (a run, or a test, may point at other assets).
    std::map<std::string, CharacterTuning>& cache = engine::RunState::Get<TuningCache>().byKey;
    // The folder is part of the key so that switching assets within a run cannot return numbers
    // read from another folder.
    const std::string key = engine::Paths::AssetsDir().string() + '\n' + kind;
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    // Starts from the defaults in the struct, which stay in place when the file cannot be read.
    CharacterTuning tuning;
    std::string text, file;
    if (GameResources::ReadText("characters/" + kind, ".json", text, file)) {
        engine::Json::ReadResult result = engine::Json::ReadPartial(text, tuning);
        if (!result) engine::Log::Error("character tuning {}: {}", file, result.Message());
    }
    // Checked before caching, so every reader gets a count that can form a closed shape.
    if (tuning.CircleSegments < 3) {
        engine::Log::Warning("character tuning {}: CircleSegments below 3; 3 is used", kind);
        tuning.CircleSegments = 3;
    }
    // A std::map keeps its elements in place when others are added, so the returned reference
    // stays valid while the cache lives. The builders rely on this by holding it throughout.
    return cache.emplace(key, tuning).first->second;
}

// Adds the cage, human effects and footprints to the shared body. Zero or negative speed falls
// back to the tuning, and a null `level` is looked up among the object's ancestors.
Human* BuildHuman(GameObject& object, float speed, CharacterLevel* level) {
    const CharacterTuning& t = Tuning("human");
    engine::BuildBatch batch;
    object.tag = "Human";
    Human* human = object.AddComponent<Human>();
    FillCommon(*human, t, speed);
    human->minDistanceToBrute = t.MinDistanceToBrute;
    human->hideRadius = Ranged::rfloat(t.HideRadius.x, t.HideRadius.y);
    human->sfxCaught = t.SfxCaught;
    human->footprintDuration = t.FootprintDuration;
    human->footprintSpacing = t.FootprintSpacing;
    human->footprintLifetime = t.FootprintLifetime;
    BuildBody(object, *human, t, true);

    // The cage: bars around the human and a lid, hidden until it is caught.
    GameObject* cage = Child(object, "Cage");
    auto barMaterial = engine::Material::Create(Color::Hex(0x5B5F73));
    // The cage is 0.35 taller than the body, which gives 1.95 for a height of 1.6.
    const float cageRadius = 0.75f, cageHeight = t.BodyHeight + 0.35f;
    auto bar = engine::Mesh::Cylinder(0.05f, cageHeight, 8);
    for (int i = 0; i < 10; ++i) {
        // Ten bars stand 36 degrees apart. Sine feeds x and cosine feeds z, so bar 0 is straight
        // ahead at (0, 0.75) and bar 1 lies near (0.44, 0.61).
        const float a = 2.0f * engine::Mathf::PI * i / 10.0f;
        GameObject* b = Child(*cage, "Bar", {std::sin(a) * cageRadius, cageHeight * 0.5f, std::cos(a) * cageRadius});
        Draw(*b, bar, barMaterial);
    }
    auto lidMaterial = engine::Material::CreateTransparent(Color::Hex(0x5B5F73, 0.35f), true);
    // Bars reach out to 0.75 + 0.05 = 0.8, so a radius of 0.83 lets the lid and base overhang them
    // slightly.
    Draw(*Child(*cage, "Lid", {0, cageHeight, 0}), engine::Mesh::Cylinder(cageRadius + 0.08f, 0.06f, 20), lidMaterial);
    Draw(*Child(*cage, "Base", {0, 0.04f, 0}), engine::Mesh::Cylinder(cageRadius + 0.08f, 0.08f, 20), barMaterial);
    cage->SetActive(false);
    human->cage = cage;

    human->eStep = Effect(object, "StepDust", {0, 0.05f, 0}, Color::Hex(0xE8DCC4, 0.8f), 8, 1.0f, 0.25f, 0.5f);
    human->eCageSmoke = Effect(object, "CageSmoke", {0, 0.4f, 0}, Color::Hex(0xD9D9E3, 0.9f), 30, 2.5f, 0.5f, 0.8f);
    human->eRescue = Effect(object, "RescueSparkle", {0, 1.0f, 0}, Color::Hex(0xFFE066), 30, 3.0f, 0.2f, 0.8f, true);
    human->eTrapMud = Effect(object, "MudSplash", {0, 0.1f, 0}, Color::Hex(0x7A5C3E), 16, 2.0f, 0.2f, 0.5f);
    // Zero speed makes these marks stay where they appear, and they last up to 3 seconds.
    human->eFootprint = Effect(object, "Footprints", {0, 0.03f, 0}, Color::Hex(0x5A4330, 0.85f), 4, 0.0f, 0.25f, 3.0f);

    // Footprints the monsters can see: flat prints on the floor with a collider on "Victim".
    auto printMesh = engine::Mesh::Cylinder(0.14f, 0.02f, 12);
    auto printMaterial = engine::Material::Create(Color::Hex(0x6B4E35), false);
    printMaterial->castShadows = false;
    const int victim = engine::LayerMask::NameToLayer("Victim");
    // A fixed set of eight prints is made up front and handed to the human through `footprints`,
    // all inactive, so walking need not create objects.
    for (int i = 0; i < 8; ++i) {
        GameObject* print = Child(object, "FootPrint");
        print->tag = "FootPrint";
        print->layer = victim >= 0 ? victim : 0;
        auto* r = Draw(*print, printMesh, printMaterial);
        r->transform().SetLocalScale({1, 1, 1.6f});
        auto* c = print->AddComponent<engine::BoxCollider>();
        c->SetSize({0.35f, 0.6f, 0.45f});
        // Half of the 0.6 height, so the collider rises from the floor and not through it.
        c->SetCenter({0, 0.3f, 0});
        print->SetActive(false);
        human->footprints.emplace_back(print);
    }
    // The solid capsule sits on this object, so the human's body shares the "Victim" layer with
    // its footprints.
    object.layer = victim >= 0 ? victim : 0;
    // A level passed in wins over the one found above the object; with neither, the human is built
    // but joins no list.
    if (!level) level = LevelOf(object);
    if (level) level->ListHumans.emplace_back(human);
    return human;
}

// Adds the vision shapes, alert sign and first-person arms to the shared body. Each numeric
// override counts only when above zero.
Brute* BuildMonster(GameObject& object, float speed, float visionRange, float visionAngle, CharacterLevel* level,
                    float hearRange) {
    const CharacterTuning& t = Tuning("monster");
    engine::BuildBatch batch;
    Brute* brute = object.AddComponent<Brute>();
    FillCommon(*brute, t, speed);
    brute->hearRange = hearRange > 0 ? hearRange : t.HearRange;
    BuildBody(object, *brute, t, false);

    engine::Vector2 size = t.ConeSize;
    // Depth is settled first because the width is computed from it. Range alone changes only the
    // depth and keeps the tuned half-width.
    if (visionRange > 0) size.y = visionRange;
    // The angle is the full opening in degrees and has to stay below 180, where the tangent runs
    // away. An angle of 60 with a range of 6 gives a half-width of tan(30) * 6, about 3.46.
    if (visionAngle > 0) size.x = std::tan(visionAngle * 0.5f * engine::Mathf::Deg2Rad) * size.y;

    // Circle, cone and rim lie at slightly different heights, and their render queues run 1, 2, 3,
    // so the layers blend in a fixed order without flickering.
    GameObject* circleObject = Child(object, "CircleFOV", {0, t.VisionHeight - 0.01f, 0});
    auto circleMaterial = engine::Material::CreateTransparent(ParseColor(t.CircleColor, t.CircleAlpha));
    circleMaterial->doubleSided = true;
    circleMaterial->castShadows = false;
    circleMaterial->renderQueue = 1;
    auto* circle = circleObject->AddComponent<CircleFOV>();
    circle->_radius = t.CircleRadius;
    circle->_segments = t.CircleSegments;
    // The renderer starts without a mesh because the outline comes from the shape's own vertices;
    // the cone and its rim do the same.
    circle->_meshRenderer = Draw(*circleObject, nullptr, circleMaterial);
    brute->circleFOV = circle;

    GameObject* coneObject = Child(object, "FOV", {0, t.VisionHeight, 0});
    auto coneMaterial = engine::Material::CreateTransparent(ParseColor(t.ConeColor, t.ConeAlpha));
    coneMaterial->doubleSided = true;
    coneMaterial->castShadows = false;
    coneMaterial->renderQueue = 2;
    auto* cone = coneObject->AddComponent<FOV>();
    cone->_size = size;
    cone->_meshRenderer = Draw(*coneObject, nullptr, coneMaterial);
    // The cone's rim, a deeper shade of it just above, so that overlapping cones keep their
    // own shapes (and the rim reads without its hue).
    GameObject* rimObject = Child(*coneObject, "Rim", {0, 0.004f, 0});
    // Derived from the cone's material, so a new ConeColor or ConeAlpha carries over to the rim.
    auto rimMaterial = engine::Material::CreateTransparent(ConeRimColor(coneMaterial->color));
    rimMaterial->doubleSided = true;
    rimMaterial->castShadows = false;
    rimMaterial->renderQueue = 3;
    cone->_outlineRenderer = Draw(*rimObject, nullptr, rimMaterial);
    brute->fov = cone;

    // Floats 0.9 above the head, at 2.5 with the default body.
    brute->heardAlert = HeardAlert::Build(object, t.BodyBottom + t.BodyHeight + 0.9f);

    // First-person arms under the eyes, hidden until the killer mode gives this monster to the player.
    GameObject* arms = Child(*brute->Vision.Get(), "Arms", {0.0f, -0.2f, -0.02f});
    // Tilted down and a little smaller, so that on a narrow portrait view the claws reach into
    // the lower corners and leave the middle of the view free.
    arms->transform.SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
    arms->transform.SetLocalScale({0.85f, 0.85f, 0.85f});
    KillerArmModel* right = KillerArmModel::Create(arms, false);
    KillerArmModel* left = KillerArmModel::Create(arms, true);
    brute->armR = right->GetAnimator();
    brute->armL = left->GetAnimator();
    // The event controller goes on the object that holds the animator. The right arm is added
    // first, so it has index 0 in armEventControllers.
    for (KillerArmModel* arm : {right, left}) {
        engine::GameObject& holder = arm->GetAnimator()->gameObject();
        brute->armEventControllers.emplace_back(holder.AddComponent<AnimationEventController>());
    }
    arms->SetActive(false);
    brute->arms = arms;

    if (!level) level = LevelOf(object);
    if (level) level->ListBruteMaulers.emplace_back(brute);
    return brute;
}

Color ConeRimColor(const Color& fill) {
    // Scaling all three channels equally darkens without shifting the hue, and the cap keeps
    // opacity valid: an alpha of 0.4 becomes 0.75, while 0.8 stops at 1.
    return Color(fill.r * 0.72f, fill.g * 0.72f, fill.b * 0.72f, std::min(1.0f, fill.a + 0.35f));
}

Color ConeTint(int index, const Color& first) {
    // Light hues that no floor uses, far apart in brightness as well as hue.
    static constexpr Color kOthers[] = {Color::Hex(0x7FDBFF), Color::Hex(0xFF8FC0), Color::Hex(0xB8F28C)};
    // Negative numbers are treated like the first monster.
    if (index <= 0) return first;
    // The three colours repeat: monsters 1 and 4 both get the first entry, since (4 - 1) % 3 is 0.
    Color tint = kOthers[(index - 1) % 3];
    // Every cone takes the template's opacity, so only the hue tells them apart.
    tint.a = first.a;
    return tint;
}

void AddBlobShadow(GameObject& object, float diameter) {
    // Shared by every blob while one is alive.
    std::weak_ptr<engine::Mesh>& sharedMesh = engine::RunState::Get<BlobShadowLook>().mesh;
    std::weak_ptr<engine::Material>& sharedMaterial = engine::RunState::Get<BlobShadowLook>().material;
    auto mesh = sharedMesh.lock();
    // The local shared pointer is assigned first and keeps the mesh alive until the renderer takes
    // it; a weak pointer alone would expire at once.
    if (!mesh) sharedMesh = mesh = engine::Mesh::SoftDisc(0.5f, 20);
    auto material = sharedMaterial.lock();
    if (!material) {
        material = engine::Material::CreateTransparent(Color::Hex(0x1E1A2E, 0.55f));
        material->castShadows = false;
        material->receiveShadows = false;
        material->renderQueue = -10;  // under every other transparent thing, all in one batch
        sharedMaterial = material;
    }
    GameObject* blob = Child(object, "BlobShadow", {0, 0.02f, 0});  // just above the floor
    // The disc has a radius of 0.5 and so a width of 1, which makes the scale equal to the
    // diameter.
    blob->transform.SetLocalScale({diameter, 1.0f, diameter});
    Draw(*blob, mesh, material)->castShadows = false;
}

}  // namespace CharacterTemplates
