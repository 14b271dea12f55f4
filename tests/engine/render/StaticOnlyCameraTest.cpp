// A camera that draws only what never moves (the renderers marked static), beside one that draws all.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(StaticOnlyCameraTest, DrawsTheStaticRenderersAndLeavesTheRestOut) {
    testing_support::TestWorld world;
    RenderSystem& render = RenderSystem::Current();
    GameObject* eye = CreateObject("Camera");
    eye->transform.SetPosition({0, 10, -10});
    eye->transform.SetEulerAngles({45, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    // One mesh and one material serve all four objects. The statistic read below counts renderers,
    // not draw calls, so sharing does not lower it.
    auto box = Mesh::Box();
    auto material = Material::Create();
    for (int i = 0; i < 3; ++i) {
        GameObject* wall = CreateObject("Wall");
        // The walls stand at x = -2, 0 and 2, with the walker behind them at z = 2, all in the
        // camera's view.
        wall->transform.SetPosition({static_cast<float>(i) * 2.0f - 2.0f, 0, 0});
        wall->AddComponent<MeshRenderer>(box, material)->isStatic = true;
    }
    GameObject* walker = CreateObject("Walker");
    walker->transform.SetPosition({0, 0, 2});
    walker->AddComponent<MeshRenderer>(box, material);
    struct Case {
        bool staticOnly;
        int drawn;
    };
    // Three walls and the walker give 4, the walls alone 3. Going back to false at the end shows
    // that the flag takes effect on the next frame in both directions.
    for (const Case& c : {Case{false, 4}, Case{true, 3}, Case{false, 4}}) {
        camera->staticOnly = c.staticOnly;
        world.Frames(1);
        EXPECT_EQ(render.Stats().renderersDrawn, c.drawn) << "static only: " << c.staticOnly;
    }
}

}  // namespace
