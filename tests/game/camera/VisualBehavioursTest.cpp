// The scene's small visual behaviours: the two texture scrollers (a table of cases over frames),
// the two colour themes, the pointer follower, the animation starter, the billboard and its
// error, the tween base, and the "!" a monster shows when it hears something.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"
#include "game/camera/BaseTween.h"
#include "game/camera/CameraController.h"
#include "game/camera/FacingCamera.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/MoveOnMouse.h"
#include "game/camera/PlaneBackground.h"
#include "game/camera/QuickAnimPlayer.h"
#include "game/camera/ScrollingBg.h"
#include "game/camera/ScrollingMesh.h"
#include "game/characters/HeardAlert.h"
#include "game/flow/GlobalController.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {

// ---- The scrollers -------------------------------------------------------------------------

enum class Scroller { Image, Mesh };

// One run of a scroller: the set-up, the number of frames, and the uv offset expected at the end.
// speed and numTextures are read for the image scroller only, and targetStep has no effect without
// a target.
struct ScrollCase {
    const char* name;
    Scroller scroller;
    float frameSeconds;   // the fixed frame interval of the run
    bool withTarget;
    Direction direction;
    float speed;          // constant scroll: uv per frame
    bool smooth;
    int numTextures;      // 0: SetNumTextures not called
    float startX;
    Vector3 targetStep;   // the target's movement per frame
    int frames;
    float expectX, expectY;
};

class ScrollerTest : public ::testing::TestWithParam<ScrollCase> {};

// Builds the scroller named by the case, runs the frames and compares the final offset. The two
// kinds keep their offset in different places, the image's Uv and the material's textureOffset, so
// each branch sets read to fetch it, and the frame loop and the checks are shared.
TEST_P(ScrollerTest, MovesTheTextureAsAdvertised) {
    const ScrollCase& c = GetParam();
    testing_support::TestWorld world(c.frameSeconds);
    // The screen size is set both here and in GlobalController::ScreenPixels. The expected shifts
    // are worked out for 1080 by 1920, so the two have to agree.
    world.engine.System<engine::UiSystem>().SetScreenSize({1080, 1920});
    engine::RectTransform& canvas = engine::CreateUiObject("Canvas", nullptr);
    canvas.gameObject().AddComponent<engine::CanvasScaler>();
    canvas.gameObject().AddComponent<engine::Canvas>();
    GlobalController::ScreenPixels = {1080, 1920};
    engine::GameObject* followed = c.withTarget ? engine::CreateObject("Target") : nullptr;
    float x = 0, y = 0;
    // read captures x and y by reference, but the image pointer or the shared material by value,
    // as those locals end with their branch.
    std::function<void()> read;
    if (c.scroller == Scroller::Image) {
        engine::RectTransform& rect = engine::CreateUiObject("Bg", canvas);
        rect.SizeDelta = {1080, 1920};
        auto* image = rect.gameObject().AddComponent<engine::RawImage>();
        image->Uv.x = c.startX;
        auto* scroller = rect.gameObject().AddComponent<ScrollingBg>();
        scroller->bg = image;
        scroller->target = followed;
        scroller->scrollingDirection = c.direction;
        scroller->moveSpeed = c.speed;
        scroller->SmoothWrap = c.smooth;
        if (c.numTextures) scroller->SetNumTextures(c.numTextures);
        read = [&x, &y, image] {
            x = image->Uv.x;
            y = image->Uv.y;
        };
    } else {
        engine::GameObject* plane = engine::CreateObject("Plane");
        plane->transform.SetLocalScale({1080.0f / 20.0f, 1, 1});  // one screen-wide plane in 20 units
        auto material = engine::Material::Create();
        material->texture = engine::Texture::Create(2, 2, engine::TextureFormat::Rgba8);
        material->textureOffset = {c.startX, 0};
        auto* renderer = plane->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), material);
        auto* scroller = plane->AddComponent<ScrollingMesh>();
        scroller->meshRenderer = renderer;
        scroller->target = followed;
        scroller->scrollingDirection = c.direction;
        scroller->SmoothWrap = c.smooth;
        read = [&x, &y, material] {
            x = material->textureOffset.x;
            y = material->textureOffset.y;
        };
    }
    world.Frames(1);  // the first frame: set-up, then one step
    // Starts at 1 because one frame has already run. A target has therefore moved frames - 1 times
    // at the end, while a constant scroll has taken a step on every frame: 5 frames at 0.1 give
    // 0.5, but 4 frames following steps of 0.1 cover 0.3 units.
    for (int i = 1; i < c.frames; ++i) {
        if (followed) followed->transform.SetPosition(followed->transform.Position() + c.targetStep);
        world.Frames(1);
    }
    read();
    EXPECT_NEAR(x, c.expectX, 1e-4f);
    EXPECT_NEAR(y, c.expectY, 1e-4f);
    if (c.smooth) {
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
    }
}

// The frame length most cases use; the cases with 5 s frames show that the result does not depend
// on it.
constexpr float kFrame = 1.0f / 60.0f;
// The image's uv shift per world unit: follow ratio 1 × (1080 wide ÷ 1080 resolution) ÷ the screen's
// width in world units (5 × 2 × 1080 ÷ 1920).
constexpr float kImageRatio = 1.0f / (5.0f * 2.0f * 1080.0f / 1920.0f);
// The mesh's: its x scale (54) ÷ 1080 ÷ the same width.
constexpr float kMeshRatio = (1080.0f / 20.0f / 1080.0f) / (5.0f * 2.0f * 1080.0f / 1920.0f);
// Fed in as a speed: added to the offset it would make the offset NaN for good, so it has to be
// turned away.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const Direction H = Direction::Horizontal, V = Direction::Vertical;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollerTest,
    ::testing::Values(
        // Constant scroll: per frame, whatever the frame's length.
        ScrollCase{"Steps", Scroller::Image, kFrame, false, H, 0.1f, true, 0, 0.0f, {}, 5, 0.5f, 0.0f},
        ScrollCase{"SpeedZeroStays", Scroller::Image, kFrame, false, H, 0.0f, true, 0, 0.3f, {}, 30, 0.3f, 0.0f},
        ScrollCase{"SmoothWrapKeepsThePicture", Scroller::Image, kFrame, false, H, 0.35f, true, 0, 0.0f, {}, 3, 0.05f, 0.0f},
        ScrollCase{"JumpingWrap", Scroller::Image, kFrame, false, H, 0.35f, false, 0, 0.0f, {}, 3, -2.05f, 0.0f},
        ScrollCase{"JumpingWrapWithFourTextures", Scroller::Image, kFrame, false, H, 0.35f, false, 4, 0.0f, {}, 3,
                   0.25f - 1.05f - 1.0f, 0.0f},
        ScrollCase{"NegativeSpeedWrapsSmoothly", Scroller::Image, kFrame, false, H, -0.3f, true, 0, 0.1f, {}, 2, 0.5f, 0.0f},
        ScrollCase{"NegativeSpeedNeverJumps", Scroller::Image, kFrame, false, H, -0.3f, false, 0, 0.1f, {}, 2, -0.5f, 0.0f},
        ScrollCase{"HugeSpeedStaysInRange", Scroller::Image, kFrame, false, H, 1234.25f, true, 0, 0.25f, {}, 4, 0.25f, 0.0f},
        ScrollCase{"SpeedNotANumberIsIgnored", Scroller::Image, kFrame, false, H, kNaN, true, 0, 0.25f, {}, 4, 0.25f, 0.0f},
        ScrollCase{"HugeFrameScrollsOneStep", Scroller::Image, 5.0f, false, H, 0.1f, true, 0, 0.0f, {}, 3, 0.3f, 0.0f},
        // Following a target: only the movement along the scroller's axis counts.
        ScrollCase{"FollowsHorizontally", Scroller::Image, kFrame, true, H, 0.0f, false, 0, 0.0f, {0.1f, 0.3f, 0.2f}, 4,
                   0.3f * kImageRatio, 0.0f},
        ScrollCase{"FollowsVertically", Scroller::Image, kFrame, true, V, 0.0f, false, 0, 0.0f, {0.1f, 0.3f, 0.2f}, 4,
                   0.0f, 0.9f * kImageRatio * 1920.0f / 1080.0f},  // the length is the image's height
        ScrollCase{"FollowingIgnoresTheConstantSpeed", Scroller::Image, kFrame, true, H, 0.25f, true, 0, 0.0f, {}, 5,
                   0.0f, 0.0f},
        ScrollCase{"HugeTargetJumpWrapsSmoothly", Scroller::Image, 5.0f, true, H, 0.0f, true, 0, 0.0f, {1.0e6f, 0, 0}, 2,
                   std::fmod(1.0e6f * kImageRatio, 1.0f), 0.0f},
        ScrollCase{"MeshFollowsHorizontally", Scroller::Mesh, kFrame, true, H, 0.0f, false, 0, 0.2f, {0.5f, 0.4f, 0}, 3,
                   0.2f + 1.0f * kMeshRatio, 0.0f},
        ScrollCase{"MeshFollowsVertically", Scroller::Mesh, kFrame, true, V, 0.0f, false, 0, 0.2f, {0.5f, 0.4f, 0}, 3,
                   0.2f, 0.8f * kMeshRatio},
        ScrollCase{"MeshWithoutTargetStays", Scroller::Mesh, kFrame, false, H, 0.0f, true, 0, 0.2f, {}, 10, 0.2f, 0.0f}),
    [](const ::testing::TestParamInfo<ScrollCase>& paramInfo) { return paramInfo.param.name; });

TEST(ScrollingBgTest, SpeedByTimeAndTextureCountGuardTheirInputs) {
    testing_support::TestWorld world(0.02f);
    ScrollingBg* scroller = engine::CreateObject("Bg")->AddComponent<ScrollingBg>();
    scroller->texLength = 1000.0f;
    scroller->SetSpeedByTime(500.0f);
    // The speed is the frame interval * the argument / the length: 0.02 * 500 / 1000 = 0.01 uv a
    // frame.
    EXPECT_NEAR(scroller->moveSpeed, 0.02f * 500.0f / 1000.0f, 1e-6f);
    scroller->SetNumTextures(4);
    EXPECT_EQ(scroller->NumTextures, 4);
    // The offset is one over the number of textures, 1 / 4 here, hence the refusal of 0 below.
    EXPECT_FLOAT_EQ(scroller->xOffset, 0.25f);
    // Capture starts after the valid calls, so the two warnings come from the two refused ones: a
    // count of 0 and a length of 0. Each refusal keeps the earlier value.
    engine::LogCapture log;
    scroller->SetNumTextures(0);  // would divide by zero
    EXPECT_EQ(scroller->NumTextures, 4);
    EXPECT_FLOAT_EQ(scroller->xOffset, 0.25f);
    scroller->texLength = 0.0f;
    scroller->SetSpeedByTime(500.0f);
    EXPECT_NEAR(scroller->moveSpeed, 0.01f, 1e-6f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST(ScrollingBgTest, TheImageGivesTheLengthAndTheTileSizeTheRectangle) {
    ui_test::UiWorld ui;
    engine::RectTransform& rect = engine::CreateUiObject("Bg", ui.Root());
    // Width and height differ, so that a mix-up of the two axes shows in texLength: 600 across,
    // 900 down.
    rect.SizeDelta = {600, 900};
    auto* image = rect.gameObject().AddComponent<engine::RawImage>();
    auto* horizontal = rect.gameObject().AddComponent<ScrollingBg>();
    horizontal->bg = image;
    horizontal->moveSpeed = 0.0f;
    horizontal->tileSize = 150.0f;
    auto* vertical = rect.gameObject().AddComponent<ScrollingBg>();
    vertical->bg = image;
    vertical->moveSpeed = 0.0f;
    vertical->scrollingDirection = Direction::Vertical;
    ui.world.Frames(2);
    EXPECT_FLOAT_EQ(horizontal->texLength, 600.0f);
    EXPECT_FLOAT_EQ(vertical->texLength, 900.0f);
    // Tiles of 150 in an image of 600 by 900 repeat 600 / 150 = 4 times across and 900 / 150 = 6
    // times down. Only the horizontal scroller was given a tileSize, and both sides of the
    // rectangle follow from it.
    EXPECT_FLOAT_EQ(image->Uv.width, 4.0f);
    EXPECT_FLOAT_EQ(image->Uv.height, 6.0f);
}

// ---- The colour themes -----------------------------------------------------------------------

TEST(BackgroundThemeTest, PlaneBackgroundChangesOnlyWhenAskedOrAutoStarted) {
    testing_support::TestWorld world;
    // The renderers in the loop all start on this one material. Writing a new colour straight into
    // it would recolour each of them, and the next case as well.
    auto shared = engine::Material::Create(engine::Color::White());
    auto sprite = engine::Texture::Create(2, 2, engine::TextureFormat::Rgba8);
    struct Case {
        bool autoStart;
        // True when the plane and the background are one renderer, which must then end with both
        // the colour and the texture.
        bool sameRenderer;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        engine::GameObject* object = engine::CreateObject("Plane");
        auto* plane = object->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), shared);
        auto* other = engine::CreateObject("Other")->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), shared);
        engine::MeshRenderer* shown =
            c.sameRenderer ? plane : engine::CreateObject("Sprite")->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(), shared);
        auto* background = object->AddComponent<PlaneBackground>();
        background->colorSpritePairs = {{sprite, engine::Color::Hex(0x336699)}};
        background->planeMesh = plane;
        background->background = shown;
        background->autoStart = c.autoStart;
        EXPECT_EQ(PlaneBackground::Instance.Get(), background) << "the last one created";
        // Auto start has to act within these frames; without it the plane must still be white.
        world.Frames(2);
        EXPECT_EQ(plane->material->color == engine::Color::Hex(0x336699), c.autoStart);
        if (!c.autoStart) {
            EXPECT_EQ(shown->material->texture, nullptr) << "keeps its look until asked";
            background->ChangeColor();
        }
        EXPECT_EQ(plane->material->color, engine::Color::Hex(0x336699));
        EXPECT_EQ(shown->material->texture, sprite);
        EXPECT_EQ(other->material->color, engine::Color::White()) << "a renderer that shared the material keeps its look";
        EXPECT_EQ(other->material->texture, nullptr);
        // Each background is gone before the next is made, so Instance is checked against one
        // living object at a time, and after the loop it must be empty.
        engine::Destroy(object);
        world.Frames(1);
    }
    EXPECT_EQ(PlaneBackground::Instance.Get(), nullptr);
}

TEST(BackgroundThemeTest, EmptyTablesChangeNothingAndOnePairDrawsNoRandomNumber) {
    testing_support::TestWorld world;
    engine::GameObject* camObject = engine::CreateObject("Camera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color::Black();
    auto* skyline = engine::CreateObject("Skyline")->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(),
                                                                                     engine::Material::Create());
    auto* empty = engine::CreateObject("Empty")->AddComponent<GradientBackground>();
    empty->bgCamera = camera;
    empty->skyline = skyline;
    auto* emptyPlane = engine::CreateObject("EmptyPlane")->AddComponent<PlaneBackground>();
    emptyPlane->planeMesh = skyline;
    emptyPlane->autoStart = true;
    world.Frames(1);
    EXPECT_EQ(camera->backgroundColor, engine::Color::Black());
    EXPECT_EQ(skyline->tint, engine::Color::White());

    engine::Random::Seed(11);
    // The first number after seeding is noted, then the same seed is set again. If the sky's start
    // drew a number, the one read below would be the second of the sequence and differ from
    // before.
    const uint64_t before = engine::Random::Generator()();
    engine::Random::Seed(11);
    auto* sky = engine::CreateObject("Sky")->AddComponent<GradientBackground>();
    sky->colorPairs = {{engine::Color::Hex(0x112233), engine::Color::Hex(0x445566)}};
    sky->bgCamera = camera;
    sky->skyline = skyline;
    world.Frames(1);
    // The first colour of a pair goes to the camera, the second to the skyline's tint.
    EXPECT_EQ(camera->backgroundColor, engine::Color::Hex(0x112233));
    EXPECT_EQ(skyline->tint, engine::Color::Hex(0x445566));
    EXPECT_EQ(engine::Random::Generator()(), before) << "one pair: the level's random choices stay as they were";
    EXPECT_EQ(GradientBackground::Instance.Get(), sky);
}

TEST(BackgroundThemeTest, SeveralPairsAreEachPicked) {
    testing_support::TestWorld world;
    auto* camera = engine::CreateObject("Camera")->AddComponent<engine::Camera>();
    auto* sky = engine::CreateObject("Sky")->AddComponent<GradientBackground>();
    // The first colours are 1, 2 and 3, so that the loop below finds each as 0x000001 + k. The
    // second ones are left at their default, as no skyline is set.
    sky->colorPairs = {{engine::Color::Hex(0x000001), {}}, {engine::Color::Hex(0x000002), {}}, {engine::Color::Hex(0x000003), {}}};
    sky->bgCamera = camera;
    // A fixed seed makes the 60 picks the same on every run, so the test does not fail now and
    // then by chance.
    engine::Random::Seed(5);
    bool seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        sky->ChangeColor();
        for (int k = 0; k < 3; ++k) seen[k] |= camera->backgroundColor == engine::Color::Hex(0x000001 + k);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// ---- The pointer follower ----------------------------------------------------------------------

class MoveOnMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = CameraRig::Build();
        // Straight down from 10 m over the origin.
        rig->transform().SetPosition({0, 10, 0});
        // With a pitch of 90 degrees the pointer's movement on the screen turns into movement
        // along x and z on the floor, the two axes the cases check.
        rig->GameCamera->transform().SetLocalEulerAngles({90, 0, 0});
    }
    void TearDown() override { CameraController::SetInstance(nullptr); }
    // Puts the mouse over the world point (x, 0, z) and steps a frame.
    void PointAt(float x, float z) {
        // The point is projected with the rig's own camera, so tests can be written in world
        // units; the way to screen pixels and back is not exact, which the 0.02 tolerance in the
        // checks allows for.
        engine::Vector3 screen = rig->GameCamera->WorldToScreenPoint({x, 0, z});
        engine::InputSystem::Current().InjectPointer(engine::PointerPhase::Move, 0, {screen.x, screen.y});
        world.Frames(1);
    }
    testing_support::TestWorld world;
    CameraController* rig = nullptr;
};

TEST_F(MoveOnMouseTest, CopiesAShareOfThePointersMovementOnItsOwnFloor) {
    struct Case {
        bool isAuto;
        float ease;
        Vector3 expectAfterFirst;   // the object starts at (2, 0, 0); the pointer at (4, 0, 0)
        Vector3 expectAfterSecond;  // then the pointer moves to (4, 0, 2)
    } cases[] = {
        {false, 0.5f, {2, 0, 0}, {2, 0, 0}},  // not automatic: never moves
        {true, 0.5f, {3, 0, 0}, {3, 0, 1}},   // half its distance to the pointer, then half of each move
        {true, 1.0f, {4, 0, 0}, {4, 0, 2}},
        {true, 3.0f, {4, 0, 0}, {4, 0, 2}},   // the ease is clamped to 1
        {true, 0.0f, {2, 0, 0}, {2, 0, 0}},
    };
    // With an ease of 0.5 the first frame covers half of the way from (2, 0, 0) to (4, 0, 0),
    // ending at x = 3. After that only the pointer's movement counts: (0, 0, 2) adds 1 to z, while
    // x stays 3 instead of closing in to 3.5.
    for (const Case& c : cases) {
        engine::GameObject* object = engine::CreateObject("Follower");
        object->transform.SetPosition({2, 0, 0});
        auto* follower = object->AddComponent<MoveOnMouse>();
        follower->IsAuto = c.isAuto;
        follower->moveEase = c.ease;
        PointAt(4, 0);
        EXPECT_NEAR(glm::distance(object->transform.Position(), c.expectAfterFirst), 0.0f, 0.02f) << c.ease;
        PointAt(4, 2);
        EXPECT_NEAR(glm::distance(object->transform.Position(), c.expectAfterSecond), 0.0f, 0.02f) << c.ease;
        engine::Destroy(object);
        world.Frames(1);
    }
}

TEST_F(MoveOnMouseTest, WithoutAGameCameraNothingMoves) {
    // The instance is let go before the rig is destroyed, so that no lookup finds a rig that is
    // going away. From here on rig must not be used, which rules out PointAt in this test.
    CameraController::SetInstance(nullptr);
    engine::Destroy(&rig->gameObject());
    world.Frames(1);
    engine::GameObject* object = engine::CreateObject("Follower");
    object->transform.SetPosition({2, 0, 5});
    auto* follower = object->AddComponent<MoveOnMouse>();
    follower->IsAuto = true;
    world.Frames(5);
    EXPECT_EQ(object->transform.Position(), Vector3(2, 0, 5));
}

// ---- The animation starter -------------------------------------------------------------------

TEST(QuickAnimPlayerTest, PlaysTheStateFromTheStartAndKeepsItsStateWhenDisabled) {
    testing_support::TestWorld world;
    auto clips = std::make_shared<engine::ClipLibrary>();
    clips->Add(engine::AnimationClip("prop_sway", 2.0f, true));
    auto controller = engine::AnimatorController::LoadAsset("anim/props.json", clips.get());
    // The cases below all use the controller, so a failed load ends the test here.
    ASSERT_TRUE(controller);
    struct Case {
        bool ownAnimator;  // the animator on the same object, else one set in anim
        const char* state;
    } cases[] = {{true, "Sway"}, {false, "Sway"}, {true, ""}};
    for (const Case& c : cases) {
        engine::GameObject* object = engine::CreateObject("Prop");
        // In the second case the animator sits on another object, and the player reaches it only
        // through anim; otherwise anim stays empty and it has to find the one beside it.
        engine::GameObject* holder = c.ownAnimator ? object : engine::CreateObject("Holder");
        auto* animator = holder->AddComponent<engine::Animator>();
        animator->SetController(controller);
        auto* player = object->AddComponent<QuickAnimPlayer>();
        if (!c.ownAnimator) player->anim = animator;
        player->animName = c.state;
        world.Frames(3);
        // An empty name asks for no state, so the animator is expected in Still, the state it
        // rests in by itself.
        const char* expected = *c.state ? c.state : "Still";
        EXPECT_EQ(animator->GetCurrentStateInfo(0).name, expected);
        EXPECT_TRUE(animator->KeepStateOnDisable);
    }
    // Without any animator it does nothing (and says nothing).
    engine::LogCapture log;
    engine::CreateObject("Bare")->AddComponent<QuickAnimPlayer>()->animName = "Sway";
    world.Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

// ---- The billboard ------------------------------------------------------------------------------

TEST(FacingCameraTest, TurnsItsForwardToTheTailEveryFrame) {
    testing_support::TestWorld world;
    CameraController* rig = CameraRig::Build();
    rig->transform().SetPosition({0, 12, -8});
    rig->GameCamera->transform().SetLocalEulerAngles({55, 0, 0});
    engine::GameObject* board = engine::CreateObject("Board");
    board->transform.SetPosition({3, 1, 4});
    board->AddComponent<FacingCamera>();
    engine::LogCapture log;
    // The rig is moved to three places and one frame is run after each, so a board that turned
    // only at its start would fail at the second.
    for (const Vector3& rigAt : {Vector3(0, 12, -8), Vector3(-6, 9, 0), Vector3(10, 3, 4)}) {
        rig->transform().SetPosition(rigAt);
        world.Frames(1);
        const Vector3 toTail = glm::normalize(rig->Tail->transform.Position() - board->transform.Position());
        // A dot product above 0.9999 puts the two directions within about 0.8 degrees of each
        // other.
        EXPECT_GT(glm::dot(board->transform.Forward(), toTail), 0.9999f);
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Camera Tail transform not assigned."));
    // There is no fixture to do it here, so the static instance is cleared by hand, before the
    // world and its rig end.
    CameraController::SetInstance(nullptr);
}

TEST(FacingCameraTest, WithoutATailItSaysSoOnceAndStaysAsItIs) {
    testing_support::TestWorld world;
    CameraController* rig = CameraRig::Build();
    // The rig stays and only its tail goes, so the billboard finds a controller with nothing to
    // face.
    engine::Destroy(rig->Tail.Get());
    engine::LogCapture log;
    engine::GameObject* board = engine::CreateObject("Board");
    board->transform.SetLocalEulerAngles({0, 30, 0});
    board->AddComponent<FacingCamera>();
    world.Frames(5);
    // Only errors with this exact text are counted, over five frames, so a message repeated each
    // frame would give 5 instead of 1.
    int errors = 0;
    for (const engine::LogEntry& entry : log.Entries())
        errors += entry.level == engine::LogLevel::Error && entry.message == "Camera Tail transform not assigned.";
    EXPECT_EQ(errors, 1);
    EXPECT_NEAR(board->transform.EulerAngles().y, 30.0f, 1e-3f);
    CameraController::SetInstance(nullptr);
}

// ---- The tween base ------------------------------------------------------------------------

TEST(BaseTweenTest, PlayAndStopLeaveItsObjectAsItIs) {
    testing_support::TestWorld world;
    engine::GameObject* object = engine::CreateObject("Tweened");
    object->transform.SetPosition({1, 2, 3});
    auto* tween = object->AddComponent<BaseTween>();
    // A target away from the object and a speed above zero, so that any movement by the base would
    // show.
    tween->target = {5, 5, 5};
    tween->speed = 2.0f;
    tween->tweenId = 7;
    tween->Play(true);
    world.Frames(30);
    tween->Stop();
    tween->Play(false);
    world.Frames(30);
    EXPECT_EQ(object->transform.Position(), Vector3(1, 2, 3));
    EXPECT_EQ(tween->target, Vector3(5, 5, 5));
    EXPECT_EQ(tween->tweenId, 7);
}

// ---- The "!" of a monster that heard something ------------------------------------------------

TEST(HeardAlertTest, PopsOnceForARunOfStepsThenRests) {
    testing_support::TestWorld world(0.02f);
    CameraController* rig = CameraRig::Build();
    engine::GameObject* monster = engine::CreateObject("Monster");
    HeardAlert* alert = HeardAlert::Build(*monster, 3.0f);
    // Found by name as a child of the alert; it is this child that is switched on and off and
    // scaled.
    engine::Transform* sign = alert->transform().Find("Sign");
    ASSERT_NE(sign, nullptr);
    world.Frames(1);
    EXPECT_FALSE(sign->gameObject().ActiveSelf());
    alert->Show();
    world.Frames(5);  // 0.1 s into the pop: growing, past half size
    EXPECT_TRUE(sign->gameObject().ActiveSelf());
    EXPECT_GT(sign->LocalScale().x, 0.5f * HeardAlert::kSize);
    // Steps heard while it shows change nothing; the overshoot stays small.
    float largest = 0.0f;
    // 40 frames are 0.8 s, with a Show on every fifth. The largest scale is kept, as the overshoot
    // may fall on any frame; afterwards the sign must have settled at its full size.
    for (int i = 0; i < 40; ++i) {
        if (i % 5 == 0) alert->Show();
        world.Frames(1);
        largest = std::max(largest, sign->LocalScale().x);
    }
    EXPECT_LE(largest, 1.15f * HeardAlert::kSize);
    EXPECT_NEAR(sign->LocalScale().x, HeardAlert::kSize, 1e-4f);
    // Covers the hold and the shrink in full; the cast drops a part of a frame, and the 2 extra
    // frames make up for it.
    world.Frames(static_cast<int>((HeardAlert::kHoldSeconds + HeardAlert::kShrinkSeconds) / 0.02f) + 2);
    EXPECT_FALSE(sign->gameObject().ActiveSelf());
    EXPECT_FALSE(alert->IsShowing());
    alert->Show();  // resting: no new pop
    world.Frames(1);
    EXPECT_FALSE(sign->gameObject().ActiveSelf());
    // Once the rest has run out, a Show pops the sign again.
    world.Frames(static_cast<int>(HeardAlert::kRestSeconds / 0.02f) + 1);
    alert->Show();
    world.Frames(1);
    EXPECT_TRUE(sign->gameObject().ActiveSelf());
    // It faces the rig's tail.
    world.Frames(1);
    // Measured on the alert, the sign's parent, as that is the object that turns.
    const Vector3 toTail = glm::normalize(rig->Tail->transform.Position() - alert->transform().Position());
    EXPECT_GT(glm::dot(alert->transform().Forward(), toTail), 0.9999f);
    CameraController::SetInstance(nullptr);
}

}  // namespace
