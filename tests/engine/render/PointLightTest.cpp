// Point lights as the render system hands them to the renderer: each camera pass carries the
// nearest lights that can reach what it sees, nearest first, their colour times intensity; a
// light about to be displaced by a nearer one fades out first; lights that are off, disabled,
// out of the view or on a layer the camera does not draw are left out.
#include "engine/render/PointLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct PointLightFixture : ::testing::Test {
    testing_support::TestWorld world;
    RenderSystem& render = RenderSystem::Current();
    Camera* camera = nullptr;
    void SetUp() override {
        CreateObject("Sun")->AddComponent<Light>();
        GameObject* eye = CreateObject("Camera");
        eye->transform.SetPosition({0, 1.6f, 0});  // looking along +Z
        camera = eye->AddComponent<Camera>();
    }
    PointLight* Add(const Vector3& position, float range = 5.0f, float intensity = 1.0f) {
        GameObject* object = CreateObject("Lamp");
        object->transform.SetPosition(position);
        auto* light = object->AddComponent<PointLight>();
        light->color = Color(1.0f, 0.5f, 0.25f, 1.0f);
        light->range = range;
        light->intensity = intensity;
        return light;
    }
    const CameraPass& Pass() {
        world.Frames(1);
        return render.LastFrame().cameras.at(0);
    }
};

TEST_F(PointLightFixture, APassCarriesTheNearestLightsNearestFirst) {
    struct Case {
        int lights;       // in a row ahead, 4 m apart from 4 m on
        int perCamera;    // RenderSettings::pointLightsPerCamera
        int carried;
    };
    for (const Case c : {Case{1, 4, 1}, Case{3, 4, 3}, Case{4, 4, 4}, Case{6, 4, 4}, Case{6, 2, 2}, Case{6, 0, 0},
                         Case{6, 9, kMaxPassLights}, Case{6, -3, 0}}) {
        std::vector<PointLight*> lights;
        for (int i = c.lights - 1; i >= 0; --i) lights.push_back(Add({0.0f, 2.0f, 4.0f + 4.0f * i}, 3.0f, 2.0f));
        render.settings.pointLightsPerCamera = c.perCamera;
        render.settings.pointLightFade = 0.5f;  // the next light is 4 m on: no fading here
        const CameraPass& pass = Pass();
        ASSERT_EQ(pass.lightCount, c.carried) << c.lights << " lights, " << c.perCamera << " a camera";
        for (int i = 0; i < pass.lightCount; ++i) {
            EXPECT_NEAR(pass.lights[i].position.z, 4.0f + 4.0f * i, 1e-4f) << "nearest first";
            EXPECT_NEAR(pass.lights[i].inverseRangeSquared, 1.0f / 9.0f, 1e-6f);
            EXPECT_NEAR(pass.lights[i].color.r, 2.0f, 1e-5f) << "colour times intensity";
            EXPECT_NEAR(pass.lights[i].color.b, 0.5f, 1e-5f);
            EXPECT_EQ(pass.lights[i].outerCosine, -2.0f) << "all around";
        }
        EXPECT_EQ(render.Stats().pointLights, c.carried);
        for (PointLight* l : lights) Destroy(&l->gameObject());
        world.Frames(1);
    }
}

TEST_F(PointLightFixture, ALightAboutToBeDisplacedFadesOut) {
    render.settings.pointLightsPerCamera = 2;
    render.settings.pointLightFade = 2.0f;
    Add({0, 2, 5});
    PointLight* second = Add({0, 2, 8});
    PointLight* third = Add({0, 2, 9});  // 1 m behind the second: the second is half faded
    const CameraPass& pass = Pass();
    ASSERT_EQ(pass.lightCount, 2);
    EXPECT_NEAR(pass.lights[0].color.r, 1.0f, 1e-4f);
    EXPECT_NEAR(pass.lights[1].color.r, 0.5f, 1e-3f);
    // Level with the third, the second is gone entirely (and so the swap cannot be seen).
    third->transform().SetPosition({0, 2, 8});
    EXPECT_EQ(Pass().lightCount, 1);
    // With the third away, the second is at full strength again.
    third->transform().SetPosition({0, 2, 30});
    const CameraPass& after = Pass();
    ASSERT_EQ(after.lightCount, 2);
    EXPECT_NEAR(after.lights[1].color.r, 1.0f, 1e-4f);
    (void)second;
}

TEST_F(PointLightFixture, LightsThatCannotShowAreLeftOut) {
    Add({0, 2, 6}, 5.0f, 0.0f);              // off
    Add({0, 2, -20}, 5.0f);                  // far behind the camera: its light cannot reach the view
    PointLight* disabled = Add({0, 2, 7});
    disabled->SetEnabled(false);
    PointLight* hidden = Add({1, 2, 7});
    hidden->gameObject().layer = 5;
    camera->cullingMask = ~(1u << 5);
    PointLight* behind = Add({0, 2, -2}, 5.0f);  // behind, but its light reaches in front of the eyes
    const CameraPass& pass = Pass();
    ASSERT_EQ(pass.lightCount, 1);
    EXPECT_NEAR(pass.lights[0].position.z, -2.0f, 1e-4f);
    (void)behind;
}

TEST_F(PointLightFixture, WithoutTheDirectionalLightNothingIsLitAndNoLightIsSent) {
    Add({0, 2, 6});
    for (Light* sun : std::vector<Light*>(render.Lights())) Destroy(&sun->gameObject());
    world.Frames(1);
    EXPECT_EQ(Pass().lightCount, 0);
}

TEST_F(PointLightFixture, TheNearestSpotComesFirstAndIsTheOnlyOneDrawnAsASpot) {
    render.settings.pointLightsPerCamera = 3;
    Add({0, 2, 4});
    PointLight* farSpot = Add({0, 2, 9});
    farSpot->spotAngle = 60;
    PointLight* nearSpot = Add({0, 2, 6});
    nearSpot->spotAngle = 80;
    const CameraPass& pass = Pass();
    ASSERT_EQ(pass.lightCount, 3);
    EXPECT_NEAR(pass.lights[0].position.z, 6.0f, 1e-4f);
    EXPECT_NEAR(pass.lights[0].outerCosine, std::cos(glm::radians(40.0f)), 1e-5f);
    EXPECT_NEAR(pass.lights[1].position.z, 4.0f, 1e-4f) << "then nearest first";
    EXPECT_NEAR(pass.lights[2].position.z, 9.0f, 1e-4f);
    EXPECT_EQ(pass.lights[2].outerCosine, -2.0f) << "a second spot shines all around";
}

TEST(PointLight, ASpotsConeIsItsHalfAngleWithASoftEdgeInside) {
    testing_support::TestWorld world;
    auto* light = CreateObject("Torch")->AddComponent<PointLight>();
    struct Case {
        float angle, softness, outerDegrees, innerDegrees;
    };
    for (const Case c : {Case{70, 25, 35, 10}, Case{90, 0, 45, 45}, Case{60, 100, 30, 0}}) {
        light->spotAngle = c.angle;
        light->spotSoftness = c.softness;
        EXPECT_NEAR(light->SpotOuterCosine(), std::cos(glm::radians(c.outerDegrees)), 1e-5f) << c.angle;
        EXPECT_NEAR(light->SpotInnerCosine(), std::cos(glm::radians(c.innerDegrees)), 2e-3f) << c.angle;
        EXPECT_GT(light->SpotInnerCosine(), light->SpotOuterCosine()) << "a finite edge";
    }
    for (float allAround : {0.0f, -10.0f, 180.0f, 400.0f, std::nanf("")}) {
        light->spotAngle = allAround;
        EXPECT_EQ(light->SpotOuterCosine(), -2.0f) << allAround;
    }
}

}  // namespace
