#include "game/characters/HeardAlert.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/camera/CameraController.h"
#include "game/camera/FacingCamera.h"

namespace {

constexpr int kSide = 64;

// A yellow disc with a dark rim and a dark "!" on a clear square.
std::shared_ptr<engine::Texture> AlertTexture() {
    std::vector<uint8_t> pixels(kSide * kSide * 4, 0);
    const float c = kSide * 0.5f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float px = x + 0.5f - c, py = c - (y + 0.5f);  // y up
            const float d = std::sqrt(px * px + py * py);
            const float disc = std::clamp(31.0f - d, 0.0f, 1.0f);
            if (disc <= 0.0f) continue;
            const float rim = std::clamp(d - 26.5f, 0.0f, 1.0f);
            // The bar: a rounded stroke from y = -2 up to 20; the dot: a disc around y = -13.
            const float barDistance = std::max(std::fabs(px) - 4.5f, std::max(-2.0f - py, py - 19.0f));
            const float bar = std::clamp(0.5f - barDistance, 0.0f, 1.0f);
            const float dot = std::clamp(5.5f - std::sqrt(px * px + (py + 12.0f) * (py + 12.0f)), 0.0f, 1.0f);
            const float ink = std::max(rim, std::max(bar, dot));
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            const float r = 1.0f * (1 - ink) + 0.16f * ink, g = 0.78f * (1 - ink) + 0.13f * ink,
                        b = 0.24f * (1 - ink) + 0.22f * ink;
            p[0] = static_cast<uint8_t>(std::lround(r * 255));
            p[1] = static_cast<uint8_t>(std::lround(g * 255));
            p[2] = static_cast<uint8_t>(std::lround(b * 255));
            p[3] = static_cast<uint8_t>(std::lround(disc * 255));
        }
    }
    return engine::Texture::Create(kSide, kSide, engine::TextureFormat::Rgba8, pixels.data());
}

// A square of side 1 in the object's XY plane, its face toward +Z.
std::shared_ptr<engine::Mesh> FacingQuad() {
    auto mesh = engine::Mesh::Create();
    const std::vector<engine::Vector3> corners{{0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    const std::vector<engine::Vector3> normals(4, engine::Vector3(0, 0, 1));
    // Seen from +Z the object's +X runs to the viewer's left: u runs the other way.
    const std::vector<engine::Vector2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<uint32_t> triangles{0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
    return mesh;
}

// Ease-out with a small overshoot (back), 0 to 1 over t in [0, 1].
float BackOut(float t) {
    constexpr float s = 1.70158f;
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
}

}  // namespace

void HeardAlert::Show() {
    if (phase != Phase::Hidden) return;
    phase = Phase::Showing;
    elapsed = 0.0f;
    for (engine::Transform* child : transform().Children()) child->gameObject().SetActive(true);
    SetScale(0.0f);
}

void HeardAlert::Update() {
    if (phase == Phase::Hidden) return;
    elapsed += engine::Time::DeltaTime();
    if (phase == Phase::Showing) {
        if (elapsed < kPopSeconds) {
            SetScale(BackOut(elapsed / kPopSeconds));
        } else if (elapsed < kPopSeconds + kHoldSeconds) {
            SetScale(1.0f);
        } else if (elapsed < kPopSeconds + kHoldSeconds + kShrinkSeconds) {
            SetScale(1.0f - (elapsed - kPopSeconds - kHoldSeconds) / kShrinkSeconds);
        } else {
            phase = Phase::Resting;
            for (engine::Transform* child : transform().Children()) child->gameObject().SetActive(false);
        }
    } else if (elapsed >= kPopSeconds + kHoldSeconds + kShrinkSeconds + kRestSeconds) {
        phase = Phase::Hidden;
    }
}

void HeardAlert::SetScale(float scale) {
    const float side = std::max(scale, 0.0f) * kSize;
    for (engine::Transform* child : transform().Children()) child->SetLocalScale({side, side, side});
}

HeardAlert* HeardAlert::Build(engine::GameObject& parent, float height) {
    engine::GameObject* holder = engine::CreateObject("HeardAlert", &parent);
    holder->transform.SetLocalPosition({0.0f, height, 0.0f});
    // Facing the camera needs the camera rig; a monster built without one (a scratch build of a
    // level, a test) is never seen, and its billboard would only log that the tail is missing.
    if (CameraController::Instance()) holder->AddComponent<FacingCamera>();
    engine::GameObject* sign = engine::CreateObject("Sign", holder);
    auto material = engine::Material::CreateTransparent(engine::Color::White());
    material->texture = AlertTexture();
    material->doubleSided = true;
    material->castShadows = false;
    material->receiveShadows = false;
    material->fog = false;  // a cue: readable through the factory's haze
    material->renderQueue = 20;
    auto* renderer = sign->AddComponent<engine::MeshRenderer>(FacingQuad(), material);
    renderer->castShadows = false;
    sign->SetActive(false);
    return holder->AddComponent<HeardAlert>();
}
