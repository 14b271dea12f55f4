#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct ParticleFixture : ::testing::Test {
    testing_support::TestWorld world{0.05f};  // 20 frames per second: easy arithmetic
    ParticleSystem* Make(ParticleSettings settings, const Vector3& position = Vec3::Zero) {
        GameObject* object = CreateObject("Effect");
        object->transform.SetPosition(position);
        auto* system = object->AddComponent<ParticleSystem>(std::move(settings));
        system->SetSeed(7);
        return system;
    }
};

TEST_F(ParticleFixture, ABurstLivesItsLifetimeThenTheSystemStopsPlaying) {
    ParticleSettings s;
    s.duration = 0.5f;
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, 12}};
    s.startLifetime = 1.0f;
    ParticleSystem* system = Make(s);
    EXPECT_EQ(system->ParticleCount(), 12);  // a burst at 0 shows on the first frame
    EXPECT_TRUE(system->IsPlaying());
    world.Frames(10);  // 0.5 s: the cycle is over, the particles live on
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_EQ(system->ParticleCount(), 12);
    EXPECT_TRUE(system->IsPlaying());
    world.Frames(9);  // 0.95 s
    EXPECT_EQ(system->ParticleCount(), 12);
    world.Frames(2);  // 1.05 s: all gone
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleFixture, ContinuousEmissionFollowsTheRateAndLoops) {
    ParticleSettings s;
    s.loop = true;
    s.duration = 1.0f;
    s.rateOverTime = 20.0f;
    s.startLifetime = 10.0f;
    s.bursts = {{0.5f, 5}};
    ParticleSystem* system = Make(s);
    world.Frames(20);  // one second: 20 from the rate, 5 from the burst
    EXPECT_EQ(system->ParticleCount(), 25);
    world.Frames(20);  // the burst comes again in the second cycle
    EXPECT_EQ(system->ParticleCount(), 50);
    EXPECT_TRUE(system->IsEmitting());
    system->Stop();
    world.Frames(5);
    EXPECT_EQ(system->ParticleCount(), 50);
    system->Stop(true);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleFixture, GravitySpeedAndSpaceShapeTheMotion) {
    ParticleSettings s;
    s.rateOverTime = 0.0f;
    s.playOnAwake = false;
    s.shape = ParticleShape::Point;  // straight up
    s.startSpeed = 5.0f;
    s.gravityModifier = 1.0f;
    s.startLifetime = 5.0f;
    s.simulationSpace = ParticleSpace::World;
    ParticleSystem* world_ = Make(s, {10, 0, 0});
    s.simulationSpace = ParticleSpace::Local;
    ParticleSystem* local = Make(s, {-10, 0, 0});
    EXPECT_FALSE(world_->IsPlaying());
    world_->Emit(1);
    local->Emit(1);
    world.Frames(10);  // 0.5 s of explicit Euler steps
    float expectedY = 0.0f, v = 5.0f;
    for (int i = 0; i < 10; ++i) {
        v -= 9.81f * 0.05f;
        expectedY += v * 0.05f;
    }
    EXPECT_NEAR(world_->Particles()[0].position.y, expectedY, 1e-3f);
    EXPECT_NEAR(world_->Particles()[0].position.x, 10.0f, 1e-4f);  // world space
    EXPECT_NEAR(local->Particles()[0].position.x, 0.0f, 1e-4f);    // relative to the emitter
    // Moving the emitter drags local particles along but leaves world ones behind.
    local->transform().SetPosition({-20, 0, 0});
    world_->transform().SetPosition({20, 0, 0});
    RenderSystem::Current().BuildFrame();
    const auto& vertices = RenderSystem::Current().LastFrame().particleVertices;
    ASSERT_EQ(vertices.size(), 8u);
    float xs[2] = {vertices[0].center.x, vertices[4].center.x};
    std::sort(xs, xs + 2);
    EXPECT_NEAR(xs[0], -20.0f, 1e-3f);
    EXPECT_NEAR(xs[1], 10.0f, 1e-3f);
}

TEST_F(ParticleFixture, ColourAndSizeChangeOverTheLifetimeAndTimeScaleZeroFreezes) {
    ParticleSettings s;
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, 1}};
    s.startLifetime = 1.0f;
    s.startSize = 2.0f;
    s.startRotation = 0.0f;
    s.startColor = Color(1, 1, 1, 1);
    s.colorOverLifetimeEnd = Color(1, 0, 0, 0);
    s.sizeOverLifetimeEnd = 0.0f;
    Make(s);
    world.Frames(10);  // half way
    Time::SetTimeScale(0.0f);
    world.Frames(30);
    Time::SetTimeScale(1.0f);
    RenderSystem::Current().BuildFrame();
    const auto& v = RenderSystem::Current().LastFrame().particleVertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(v[0].color.a, 0.5f, 1e-3f);
    // Half size: the quad's corner sits half of half the start size from the centre, per axis.
    EXPECT_NEAR(std::fabs(v[0].corner.x), 0.5f, 1e-3f);
}

TEST_F(ParticleFixture, MaxParticlesCapsEmissionAndDisablingClears) {
    ParticleSettings s;
    s.rateOverTime = 0.0f;
    s.maxParticles = 8;
    s.startLifetime = 5.0f;
    s.bursts = {{0.0f, 20}};
    ParticleSystem* system = Make(s);
    EXPECT_EQ(system->ParticleCount(), 8);
    system->gameObject().SetActive(false);
    EXPECT_EQ(system->ParticleCount(), 0);
    system->gameObject().SetActive(true);  // plays on enable again
    EXPECT_EQ(system->ParticleCount(), 8);
}

}  // namespace
