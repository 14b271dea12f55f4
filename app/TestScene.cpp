/*
 * Builds a fixed scene that puts the renderer's features side by side: simple meshes, a light, a
 * perspective camera, particles and a second camera that draws into a texture. That texture is the
 * link between the scene and the interface: the map camera renders into it, and the Overlay
 * behaviour paints it in a corner of the screen. Prop creates most of the objects, and Spin turns
 * one of them.
 */
#include "app/TestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Spins its object slowly around Y.
class Spin : public Behaviour {
public:
    float degreesPerSecond = 30.0f;

protected:
    // Scaling by the frame time keeps the speed independent of the frame rate: at 60 frames a
    // second each step is half a degree, and a full turn takes 12 seconds.
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::DeltaTime(), 0.0f}); }
};

// Asks for a material on each call, unlike the walls below, which share one. The object is
// returned so that the caller can adjust it or add components.
GameObject* Prop(const char* name, std::shared_ptr<Mesh> mesh, const Color& color, const Vector3& position,
                 const Vector3& scale = Vec3::One, const Vector3& euler = Vec3::Zero) {
    GameObject* object = CreateObject(name);
    object->transform.SetPosition(position);
    object->transform.SetLocalScale(scale);
    object->transform.SetEulerAngles(euler);
    object->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(color));
    return object;
}

// Draws the mini-map image and a button in the interface pass while enabled.
class Overlay : public Behaviour {
public:
    // Assigned after the component has been added. Paint reads it on each call, so the painter can
    // be registered before the texture is there.
    std::shared_ptr<Texture> miniMap;

protected:
    void OnEnable() override {
        // The painter captures this, so it must not outlive the component; the number returned
        // here is what OnDisable needs to remove it.
        painter = RenderSystem::Get().AddInterfacePainter(0, [this](DrawList2D& list) { Paint(list); });
    }
    void OnDisable() override { RenderSystem::Get().RemoveInterfacePainter(painter); }

private:
    void Paint(DrawList2D& list) const {
        auto& render = RenderSystem::Get();
        float w = static_cast<float>(render.ScreenWidth()), h = static_cast<float>(render.ScreenHeight());
        float size = w * 0.3f, margin = w * 0.03f;
        // Here y grows upwards, so this is the top right corner. On a 540 by 960 screen the size
        // is 162 and the margin 16.2, which puts the frame at (361.8, 781.8).
        Rect frame(w - size - margin, h - size - margin, size, size);
        // Drawn first and slightly lower, so that the map covers all but the edge of its shadow.
        list.AddRoundedRect(Rect(frame.x + 4, frame.y - 6, size, size), size * 0.12f, Color(0, 0, 0, 0.25f), 12.0f);
        list.AddRoundedRect(frame, size * 0.12f, Color::White(), 1.5f, miniMap.get());
        list.AddRoundedRectOutline(frame, size * 0.12f, 4.0f, Color::Hex(0xFFFFFF, 0.9f));
        // A big rounded button at the bottom.
        Rect button(w * 0.2f, h * 0.05f, w * 0.6f, h * 0.08f);
        // A darker copy 5 pixels lower, drawn before the button, stays visible as a rim below it.
        // A radius of half the height makes the ends fully round.
        list.AddRoundedRect(Rect(button.x, button.y - 5, button.width, button.height), button.height * 0.5f,
                            Color::Hex(0x3C8F3C), 2.0f);
        list.AddRoundedRect(button, button.height * 0.5f, Color::Hex(0x6BD66B), 1.5f);
    }
    int painter = 0;
};

}  // namespace

void BuildTestScene() {
    auto box = Mesh::Box();
    Prop("Floor", Mesh::Plane(14.0f, 20.0f), Color::Hex(0xCDEFD9), {0, 0, 0})
        ->GetComponent<MeshRenderer>()->material->castShadows = false;
    // Ten wide and centred at x = 12, it starts at x = 7, where the first floor ends.
    Prop("Floor2", Mesh::Plane(10.0f, 20.0f), Color::Hex(0xFBE3CF), {12, 0, 0})
        ->GetComponent<MeshRenderer>()->material->castShadows = false;
    auto wallColor = Material::Create(Color::Hex(0xFFF4E0));
    // Each pair is a centre and a scale. The right side has two pieces, covering z from 0 to 10
    // and from -10 to -4, which leaves an opening 4 wide towards the second floor.
    const Vector3 walls[][2] = {{{0, 1, 10}, {14, 2, 0.3f}}, {{0, 1, -10}, {14, 2, 0.3f}},
                                {{-7, 1, 0}, {0.3f, 2, 20}}, {{7, 1, 5}, {0.3f, 2, 10}},
                                {{7, 1, -7}, {0.3f, 2, 6}}};
    for (const auto& wall : walls) {
        GameObject* object = CreateObject("Wall");
        object->transform.SetPosition(wall[0]);
        object->transform.SetLocalScale(wall[1]);
        object->AddComponent<MeshRenderer>(box, wallColor);
    }
    // Centres sit at half the height, here 0.6 for a crate 1.2 tall, so that the props stand on
    // the floor.
    Prop("Crate", box, Color::Hex(0xF2A65A), {-3, 0.6f, 3}, {1.2f, 1.2f, 1.2f}, {0, 20, 0});
    Prop("Crate", box, Color::Hex(0xF2A65A), {-3.6f, 0.4f, 4.6f}, {0.8f, 0.8f, 0.8f}, {0, -10, 0});
    Prop("Sofa", Mesh::RoundedBox({3.0f, 0.9f, 1.2f}, 0.25f), Color::Hex(0x6FA8DC), {2.5f, 0.45f, 4}, Vec3::One,
         {0, -15, 0});
    Prop("Shelf", Mesh::RoundedBox({0.8f, 2.0f, 2.5f}, 0.08f), Color::Hex(0xB58BD9), {-6.2f, 1.0f, -4});
    Prop("Pillar", Mesh::Cylinder(0.35f, 2.0f), Color::Hex(0xE8D8C0), {3, 1, -4});
    Prop("Cone", Mesh::Cone(0.5f, 1.0f), Color::Hex(0xFFD966), {3.5f, 0.5f, -1});
    Prop("Ball", Mesh::Sphere(0.4f), Color::Hex(0xFF6F61), {-1, 0.4f, -2});
    // A chunky human and a tall monster, saturated so that they pop off the floor.
    GameObject* human = Prop("Human", Mesh::Capsule(0.35f, 1.3f), Color::Hex(0x2E86FF), {0, 0.65f, 0});
    Prop("Head", Mesh::Sphere(0.32f), Color::Hex(0xFFD1A8), {0, 1.55f, 0});
    GameObject* monster = Prop("Monster", Mesh::Capsule(0.5f, 2.6f), Color::Hex(0x7A1FA2), {-2, 1.3f, -5});
    monster->AddComponent<Spin>();
    (void)human;

    GameObject* sun = CreateObject("Sun");
    sun->transform.SetEulerAngles({50, -35, 0});
    sun->AddComponent<Light>();

    GameObject* cameraObject = CreateObject("Main Camera");
    cameraObject->transform.SetPosition({0, 16, -11.5f});
    cameraObject->transform.SetEulerAngles({55, 0, 0});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 50.0f;

    // A fountain of sparkles.
    ParticleSettings sparkles;
    sparkles.loop = true;
    sparkles.duration = 2.0f;
    sparkles.rateOverTime = 40.0f;
    // With 40 new particles a second living 0.8 to 1.4 seconds, about 44 are alive at a time.
    sparkles.startLifetime = {0.8f, 1.4f};
    sparkles.startSpeed = {3.0f, 4.5f};
    sparkles.startSize = {0.15f, 0.3f};
    sparkles.shape = ParticleShape::Cone;
    sparkles.coneAngle = 20.0f;
    sparkles.gravityModifier = 0.6f;
    sparkles.startColor = Color::Hex(0xFFE066);
    sparkles.colorOverLifetimeEnd = Color(1, 0.5f, 0.7f, 0);
    sparkles.simulationSpace = ParticleSpace::World;
    GameObject* fountain = CreateObject("Fountain");
    // The height of 1.0 is the tip of the cone prop, which is 1 tall and centred at 0.5.
    fountain->transform.SetPosition({3.5f, 1.0f, -1});
    fountain->AddComponent<ParticleSystem>(sparkles);

    // A mini-map: an orthographic camera from above drawn into a texture shown in a corner.
    auto miniMap = Texture::CreateRenderTarget(256, 256);
    GameObject* mapObject = CreateObject("MiniMap Camera");
    mapObject->transform.SetPosition({2, 30, 0});
    // A pitch of 90 degrees points the camera straight down at the floor.
    mapObject->transform.SetEulerAngles({90, 0, 0});
    Camera* mapCamera = mapObject->AddComponent<Camera>();
    mapCamera->orthographic = true;
    mapCamera->orthographicSize = 12.0f;
    mapCamera->targetTexture = miniMap;
    mapCamera->depth = -1.0f;
    mapCamera->backgroundColor = Color::Hex(0x2B3A4A);

    CreateObject("Overlay")->AddComponent<Overlay>()->miniMap = miniMap;
}
