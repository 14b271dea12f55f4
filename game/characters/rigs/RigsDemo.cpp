/*
 * Builds a showcase scene: a grid of human and monster models, each playing one clip, above a
 * strip of three first-person arm views. Tables list the clips with their lengths and the phase
 * wanted one second in; Schedule turns an entry into a start time or delay, and a ClipLooper on
 * the model then plays and replays the clip. The grid and each arm view have a camera of their
 * own, and their viewports divide the screen at kStrip. A canvas on top carries the titles, one of
 * which follows a point of the scene.
 */
#include "game/characters/rigs/RigsDemo.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/ModelPart.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/scene/Scene.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/characters/rigs/KillerArmModel.h"
#include "game/characters/rigs/RigHeadsets.h"
#include "game/characters/rigs/RigSkins.h"

using engine::Color;
using engine::PartShape;
using engine::Vector3;

namespace {

// Keeps one clip playing: plays it after a start delay, and replays a one-shot clip a moment
// after it has ended (or after the graph has taken the model elsewhere).
class ClipLooper : public engine::Behaviour {
public:
    std::string clip;
    float startDelay = 0.0f;  // seconds before the first play
    float startAt = 0.0f;     // normalised time of the first play
    // Counted from the moment the clip is found finished, not from its start.
    float hold = 1.0f;        // seconds a finished one-shot stays before it replays
    engine::Ref<engine::Animator> animator;

protected:
    void Start() override {
        // Without a delay the clip starts here, so the first Update already finds it started.
        if (startDelay <= 0.0f) PlayNow(startAt);
    }
    void Update() override {
        engine::Animator* a = animator.Get();
        if (!a) return;
        elapsed += engine::Time::DeltaTime();
        if (!started) {
            if (elapsed >= startDelay) PlayNow(startAt);
            return;
        }
        engine::AnimatorStateInfo info = a->GetCurrentStateInfo(0);
        // Finished means that the animator is in another state, or that a one-shot has reached its
        // end. A loop that is still playing never counts, however high its time climbs.
        bool finished = !info.IsName(clip) || (!info.loop && info.normalizedTime >= 1.0f);
        if (!finished) {
            // The hold has to be one unbroken stretch, so time gathered earlier is dropped.
            waited = 0.0f;
            return;
        }
        waited += engine::Time::DeltaTime();
        // Replays begin at 0, not at startAt, which matters for the first play alone. A 0.7 s
        // one-shot with a hold of 1.2 s comes round about every 1.9 s.
        if (waited >= hold) PlayNow(0.0f);
    }

private:
    void PlayNow(float at) {
        started = true;
        waited = 0.0f;
        if (engine::Animator* a = animator.Get()) a->Play(clip, 0, at);
    }
    float elapsed = 0.0f;
    float waited = 0.0f;
    bool started = false;
};

// A small name tag that follows a point of the world on the screen (canvas matched to width).
class WorldCaption : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Camera> camera;
    Vector3 offset{0.0f};

protected:
    // Runs after the Updates of the frame, so moves made there are already in the position.
    void LateUpdate() override {
        engine::GameObject* followed = target.Get();
        engine::Camera* view = camera.Get();
        if (!followed || !view) return;
        float width = static_cast<float>(engine::RenderSystem::Current().ScreenWidth());
        // Turns pixels into units of a canvas 1080 wide: on a 540 pixel screen the scale is 2, and
        // x 270 becomes 540. A width of zero takes a fixed 2 instead of dividing by it.
        float scale = width > 0.0f ? 1080.0f / width : 2.0f;
        Vector3 screen = view->WorldToScreenPoint(followed->transform.Position() + offset);
        engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
        // Measured from the lower left of the screen, so the tag must be anchored at {0, 0}, as
        // the section titles are.
        rect.SetAnchoredPosition({screen.x * scale, screen.y * scale});
    }
};

// The width is estimated, not measured: 0.6 of the font size per character plus 1.4 for the
// margins. "killer_arm_idle" has 15 characters, so at size 36 it gets 324 + 50.4 = 374.4. The
// estimate counts bytes, so it suits plain ASCII text.
engine::RectTransform& Pill(engine::RectTransform& parent, const char* text, engine::Vector2 anchor, engine::Vector2 pivot,
                            engine::Vector2 position, float fontSize, const Color& fill, const Color& ink) {
    engine::RectTransform& pill = engine::CreateUiObject("Caption", parent);
    float width = fontSize * 0.6f * static_cast<float>(std::string(text).size()) + fontSize * 1.4f;
    pill.Place(anchor, pivot, position, {width, fontSize * 1.45f});
    auto* image = pill.gameObject().AddComponent<engine::Image>();
    image->SetColor(fill);
    image->Shape = engine::ImageShape::RoundedRect;
    // About half of the height of 1.45 font sizes, which makes the ends round.
    image->CornerRadius = fontSize * 0.72f;
    image->RaycastTarget = false;
    engine::RectTransform& label = engine::CreateUiObject("Label", pill);
    label.Stretch();
    auto* words = label.gameObject().AddComponent<engine::Text>();
    words->FontName = "Display";
    words->FontSize = fontSize;
    words->SetColor(ink);
    words->SetText(text);
    // The width is an estimate; a label slightly wider than its pill should run over rather than
    // break into a second line.
    words->WordWrap = false;
    words->RaycastTarget = false;
    return pill;
}

struct Entry {
    const char* clip;
    // Typed in by hand and used by Schedule for its timing, so it has to follow the real clip when
    // that changes.
    float length;  // seconds
    bool loop;
    float shotPhase;  // normalised time wanted in the screenshot (after one second)
};

// Height of the strip of arm views at the bottom of the screen (viewport units).
constexpr float kStrip = 0.25f;

// The order sets the place in the grid: 20 entries fill four rows of five, and the floor layout in
// BuildRigsDemo counts on those four rows.
constexpr Entry kHuman[] = {
    {"idle01", 2.4f, true, 0.25f},     {"idle02", 3.2f, true, 0.2f},        {"walk01", 0.9f, true, 0.25f},
    {"run01", 0.55f, true, 0.25f},     {"run02", 0.5f, true, 0.3f},         {"jump01", 0.7f, false, 0.5f},
    {"attack01", 0.7f, false, 0.42f},  {"slap01", 0.6f, false, 0.45f},      {"surprise01", 1.0f, false, 0.3f},
    {"scare01", 0.8f, true, 0.3f},     {"win01", 0.8f, true, 0.45f},        {"win02", 1.0f, true, 0.25f},
    {"die01", 1.4f, false, 0.95f},     {"win03", 1.6f, true, 0.85f},        {"fail01", 2.0f, true, 0.5f},
    {"carryidle01", 2.0f, true, 0.3f}, {"bombrun01", 0.55f, true, 0.25f},   {"die02", 1.4f, false, 0.33f},
    {"throwdown01", 0.6f, false, 0.4f}, {"onhit01", 0.45f, false, 0.4f},
};
// Sixteen entries for four rows of four. The headset table in BuildRigsDemo is indexed alongside
// this one, so an entry added here needs one there.
constexpr Entry kMonster[] = {
    {"idle01", 2.0f, true, 0.25f},    {"idle02", 3.0f, true, 0.3f},    {"walk01", 1.1f, true, 0.25f},
    {"run01", 0.65f, true, 0.25f},    {"run02", 0.6f, true, 0.25f},    {"jump01", 0.8f, false, 0.45f},
    {"attack01", 0.9f, false, 0.3f},  {"attack02", 0.8f, false, 0.45f}, {"surprise01", 1.0f, false, 0.3f},
    {"scare01", 1.2f, true, 0.5f},    {"win01", 1.4f, true, 0.2f},     {"win02", 1.6f, true, 0.3f},
    {"fail01", 2.4f, true, 0.5f},     {"die01", 1.4f, false, 0.98f},   {"die02", 1.4f, false, 0.55f},
    {"onhit01", 0.5f, false, 0.4f},
};
// Indexed by arm view. ArmView relies on the order: entry 0 is the idle clip and view 2 the
// attack.
constexpr Entry kArm[] = {
    {"killer_arm_idle", 2.2f, true, 0.3f}, {"killer_arm_move", 1.4f, true, 0.25f}, {"killer_arm_attack", 0.6f, false, 0.47f}};

// The screenshot is taken after one second: start each clip so that it is then at its phase.
void Schedule(ClipLooper& looper, const Entry& entry) {
    looper.clip = entry.clip;
    // One second of play advances the phase by 1 / length, so going back that far gives the
    // starting phase. It is negative when the clip reaches the wanted phase in under a second.
    float start = entry.shotPhase - 1.0f / entry.length;
    if (entry.loop) {
        // Wraps into 0 to 1: idle01 of the humans (2.4 s, phase 0.25) gives -0.167, so it starts
        // at 0.833 and passes 0.25 a second later.
        looper.startAt = start - std::floor(start);
    } else if (start >= 0.0f) {
        looper.startAt = start;
    } else {
        looper.startAt = 0.0f;
        // A one-shot can't start before its beginning, so it starts late instead. jump01 of the
        // humans (0.7 s, phase 0.5) needs 0.35 s to get there and waits 0.65 s.
        looper.startDelay = 1.0f - entry.shotPhase * entry.length;
    }
    // A loop needs a replay only if the graph has left it, and then at once.
    looper.hold = entry.loop ? 0.0f : 1.2f;
}

// `center` is the middle of the upper face: the box is 0.1 thick and sinks by half of that, so
// models placed at the same height stand on it.
void Tile(engine::GameObject* parent, const Vector3& center, float width, float depth, const Color& color) {
    engine::PartSpec look{PartShape::Box, {width, 0.1f, depth}, center - Vector3(0, 0.05f, 0), {}, color};
    engine::ModelPart::Add(parent, "Floor", look);
}

// Grows from the corner (x0, z0) towards +x and +z. The half steps turn a cell's corner into its
// centre, and the parity of r + c makes neighbours differ.
void Checker(engine::GameObject* parent, float x0, float z0, int columns, int rows, float sizeX, float sizeZ, Color a,
             Color b) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            Tile(parent, {x0 + (c + 0.5f) * sizeX, 0, z0 + (r + 0.5f) * sizeZ}, sizeX, sizeZ, (r + c) % 2 ? a : b);
}

// `center` is the middle of the base, not of the box; the wall rises from there by its full
// height.
void Wall(engine::GameObject* parent, const Vector3& center, const Vector3& size, const Color& color) {
    engine::ModelPart::Add(parent, "Wall", {PartShape::RoundedBox, size, center + Vector3(0, size.y * 0.5f, 0), {}, color});
}

void Stage(engine::GameObject* model, const Vector3& at, float yaw, const Entry& entry, engine::Animator* animator) {
    model->transform.SetPosition(at);
    model->transform.SetEulerAngles({0, yaw, 0});
    auto* looper = model->AddComponent<ClipLooper>();
    looper->animator = animator;
    Schedule(*looper, entry);
}

// A first-person view of the arms, far from the grid: a dark factory corner and a camera
// drawing into a slice of the bottom of the screen.
void ArmView(engine::GameObject* world, int index, const Entry& entry, int skin) {
    // Rooms stand 30 apart from x 200 on, beyond the grid camera's far clip of 120, so none shows
    // up in the grid view.
    Vector3 origin{200.0f + index * 30.0f, 0, 0};
    engine::GameObject* room = engine::CreateObject("ArmRoom", world);
    room->transform.SetPosition(origin);
    Checker(room, -6.0f, -2.0f, 6, 8, 2.0f, 2.0f, Color::Hex(0x5C6370), Color::Hex(0x4E545F));
    Wall(room, {0, 0, 6.0f}, {14.0f, 3.2f, 0.4f}, Color::Hex(0x6B7280));
    // The wall's front face is at z 5.8 (6.0 less half of 0.4); stripes centred at 5.77 lie just
    // before it.
    for (int i = 0; i < 7; ++i)
        engine::ModelPart::Add(room, "Stripe",
                               {PartShape::Box, {0.45f, 0.3f, 0.05f}, {-3.0f + i * 1.0f, 0.28f, 5.77f}, {0, 0, 35}, Color::Hex(0xF2C94C)});
    Wall(room, {-1.9f, 0, 3.6f}, {1.0f, 1.0f, 1.0f}, Color::Hex(0xB5651D));
    Wall(room, {2.0f, 0, 4.4f}, {1.2f, 0.9f, 1.2f}, Color::Hex(0x8D5524));
    // Its base at 0.9 is the top of the box before it, so it stands on that one.
    Wall(room, {1.7f, 0.9f, 4.3f}, {0.7f, 0.6f, 0.7f}, Color::Hex(0xB5651D));
    // A human caught in the light in front, for the attack view.
    if (index == 2) {
        CharacterModel* victim = CharacterModel::CreateHuman(room, 5, 1);
        victim->gameObject().transform.SetLocalPosition({0.15f, 0, 2.0f});
        // The camera looks along +z, so 180 would face it squarely; 200 turns the figure a little
        // aside.
        victim->gameObject().transform.SetLocalEulerAngles({0, 200, 0});
        auto* looper = victim->gameObject().AddComponent<ClipLooper>();
        looper->animator = victim->GetAnimator();
        Schedule(*looper, {"scare01", 0.8f, true, 0.3f});
    }

    engine::GameObject* eye = engine::CreateObject("ArmCamera", room);
    eye->transform.SetLocalPosition({0, 1.75f, 0});
    eye->transform.SetLocalEulerAngles({22, 0, 0});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 64.0f;
    camera->nearClip = 0.05f;
    camera->depth = 1.0f + index;
    camera->backgroundColor = Color::Hex(0x2E3440);
    // A third of the screen's width per view: view 1 covers x from 1/3 to 2/3, and the three
    // together fill the strip.
    camera->viewport = {index / 3.0f, 0.0f, 1.0f / 3.0f, kStrip};
    for (int side = 0; side < 2; ++side) {
        // The arms hang under the camera object, so they keep their place in its view. Side 0 is
        // the left arm.
        KillerArmModel* arm = KillerArmModel::Create(eye, side == 0, skin);
        // The attack view strikes with the right arm; the left one idles.
        const Entry& own = index == 2 && side == 0 ? kArm[0] : entry;
        auto* looper = arm->gameObject().AddComponent<ClipLooper>();
        looper->animator = arm->GetAnimator();
        Schedule(*looper, own);
        // Has to follow Schedule, which would set the hold back to 1.2. The strike now repeats
        // about every 1.1 s.
        if (index == 2 && side == 1) looper->hold = 0.5f;
    }
}

}  // namespace

void BuildRigsDemo(engine::Scene&) {
    engine::BuildBatch batch;
    engine::GameObject* world = engine::CreateObject("RigsDemo");

    // Floors: humans on cream, monsters on mint, a soft border around both.
    const float humanSpacing = 1.3f, monsterSpacing = 1.75f, humanRows = 1.2f, monsterRows = 1.95f;
    const int humanColumns = 5, monsterColumns = 4;
    // The monsters begin behind the four human rows and a gap of 0.7, at z 5.5.
    const float humanZ0 = 0.0f, monsterZ0 = humanZ0 + 4 * humanRows + 0.7f;
    const float width = 7.0f, tile = width / 6.0f;
    // Gives edges at z -0.85, 4.55 and 12.45. The monster floor starts where the human floor ends,
    // so the two meet without a gap.
    const float humanFloor = humanZ0 - 0.85f, monsterFloor = monsterZ0 - 0.95f, backEdge = monsterZ0 + 3 * monsterRows + 1.1f;
    Checker(world, -width * 0.5f, humanFloor, 6, 5, tile, (monsterFloor - humanFloor) / 5.0f, Color::Hex(0xFFF1D6),
            Color::Hex(0xFFE4C2));
    Checker(world, -width * 0.5f, monsterFloor, 6, 7, tile, (backEdge - monsterFloor) / 7.0f, Color::Hex(0xD9F2E6),
            Color::Hex(0xC8EBDB));
    // Lies 0.02 below the checkered floors, so the faces don't coincide and flicker.
    Tile(world, {0, -0.02f, 8.0f}, 80.0f, 80.0f, Color::Hex(0xBFE0EE));
    const Color rim = Color::Hex(0xF6C6D6);
    float depth = backEdge - humanFloor + 0.4f, middle = (backEdge + humanFloor) * 0.5f;
    // The rim is 0.36 thick and its centre 0.18 outside the floor, which puts the inner face right
    // on the floor's edge.
    Wall(world, {-width * 0.5f - 0.18f, 0, middle}, {0.36f, 0.55f, depth}, rim);
    Wall(world, {width * 0.5f + 0.18f, 0, middle}, {0.36f, 0.55f, depth}, rim);
    // The extra 0.72 covers the thickness of both side walls and closes the corners.
    Wall(world, {0, 0, backEdge + 0.18f}, {width + 0.72f, 0.55f, 0.36f}, rim);
    // Lower than the other three, as the camera looks in over this side.
    Wall(world, {0, 0, humanFloor - 0.18f}, {width + 0.72f, 0.3f, 0.36f}, rim);
    Wall(world, {0, 0, monsterFloor}, {width, 0.12f, 0.1f}, Color::Hex(0xFFFFFF));

    const int humanSkins = static_cast<int>(RigSkins::Shared().List(RigKind::Human).size());
    const int monsterSkins = static_cast<int>(RigSkins::Shared().List(RigKind::Monster).size());
    // The highest ID plus one, not the number of headsets, because the loop below cycles through
    // IDs.
    const int headsets = RigHeadsets::Shared().IdCount();
    int i = 0;
    for (const Entry& entry : kHuman) {
        int column = i % humanColumns, row = i / humanColumns;
        // Centres the columns on x 0: five of them at 1.3 run from -2.6 to 2.6.
        float x = (column - (humanColumns - 1) * 0.5f) * humanSpacing;
        float z = humanZ0 + row * humanRows;
        // The checks for zero keep the modulo valid when a list came out empty.
        CharacterModel* model = CharacterModel::CreateHuman(world, humanSkins ? i % humanSkins : 0, headsets ? i % headsets : -1);
        CharacterTemplates::AddBlobShadow(model->gameObject(), 1.1f);
        // Faces the camera with a repeatable turn of -25 to 24 degrees: i = 1 gives 37 - 25 = 12,
        // so 192.
        Stage(&model->gameObject(), {x, 0, z}, 180.0f + ((i * 37) % 50 - 25), entry, model->GetAnimator());
        ++i;
    }
    // The monsters count their own cells, and the headset table below starts at 0 too.
    i = 0;
    const int monsterHeadsets[] = {-1, 9, -1, -1, 6, -1, -1, 13, -1, -1, 12, -1, -1, -1, -1, 9};
    for (const Entry& entry : kMonster) {
        int column = i % monsterColumns, row = i / monsterColumns;
        float x = (column - (monsterColumns - 1) * 0.5f) * monsterSpacing;
        float z = monsterZ0 + row * monsterRows;
        CharacterModel* model = CharacterModel::CreateMonster(world, monsterSkins ? i % monsterSkins : 0, monsterHeadsets[i]);
        CharacterTemplates::AddBlobShadow(model->gameObject(), 1.6f);
        Stage(&model->gameObject(), {x, 0, z}, 180.0f + ((i * 29) % 40 - 20), entry, model->GetAnimator());
        ++i;
    }
    for (int view = 0; view < 3; ++view) ArmView(world, view, kArm[view], view * 2);

    // The grid camera: from above and in front, about 55 degrees down, over the top of the
    // screen; the arm views fill the strip below.
    engine::GameObject* eye = engine::CreateObject("Camera", world);
    Vector3 focus{0, 0.5f, (humanFloor + backEdge) * 0.5f + 0.35f};
    float distance = 18.5f, pitch = 55.0f;
    // Steps back from the focus against the view direction. It must use the same pitch as the
    // rotation below, or the focus leaves the middle of the view. Here the camera ends near y
    // 15.65, z -4.46.
    eye->transform.SetPosition(focus + Vector3(0, std::sin(pitch * 0.0174533f), -std::cos(pitch * 0.0174533f)) * distance);
    eye->transform.SetEulerAngles({pitch, 0, 0});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 40.0f;
    camera->isMain = true;
    camera->farClip = 120.0f;
    camera->backgroundColor = Color::Hex(0xBFE0EE);
    camera->viewport = {0, kStrip, 1, 1.0f - kStrip};

    // The title, the section titles and the arm views' captions.
    engine::RectTransform& canvas = engine::CreateUiObject("Canvas", nullptr);
    // 0 scales by width alone, which the conversion in WorldCaption depends on.
    canvas.gameObject().AddComponent<engine::CanvasScaler>()->MatchWidthOrHeight = 0.0f;
    canvas.gameObject().AddComponent<engine::Canvas>();
    const Color tagFill(0.16f, 0.12f, 0.3f, 0.7f), ink = Color::White();
    const Color titleFill = Color::Hex(0xFFC93C), titleInk = Color::Hex(0x3A3355);
    Pill(canvas, "HideHunt  -  every rig, clip, skin and headset", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -24}, 40,
         Color::Hex(0xFFF8EC), titleInk);
    auto section = [&](const char* text, float z) {
        // Starts off the screen, so it isn't seen in a wrong place before WorldCaption first moves
        // it.
        engine::RectTransform& pill = Pill(canvas, text, {0, 0}, {0, 0}, {-500, -500}, 38, titleFill, titleInk);
        auto* follow = pill.gameObject().AddComponent<WorldCaption>();
        // The root stays at the origin, so the offset is in effect a world position.
        follow->target = world;
        follow->camera = camera;
        follow->offset = {-width * 0.5f + 0.1f, 0, z};
    };
    // The numbers in these titles are plain text; they don't follow the clip tables or the skin
    // files.
    section("HUMANS  20 clips  12 skins  16 headsets", monsterFloor - 0.05f);
    Pill(canvas, "MONSTERS  16 clips  6 skins", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -98}, 38, titleFill, titleInk);
    const char* armNames[] = {"killer_arm_idle", "killer_arm_move", "killer_arm_attack"};
    // The anchor is the middle of the view's third (1/6, 1/2, 5/6) at the strip's upper edge, and
    // the caption hangs 16 below it.
    for (int view = 0; view < 3; ++view)
        Pill(canvas, armNames[view], {view / 3.0f + 1.0f / 6.0f, kStrip}, {0.5f, 1.0f}, {0, -16}, 36, tagFill, ink);

    engine::GameObject* sun = engine::CreateObject("Sun", world);
    sun->transform.SetEulerAngles({52, -35, 0});
    auto* light = sun->AddComponent<engine::Light>();
    // The far edge of the grid is about 23 units from its camera, well within this distance.
    light->shadowDistance = 40.0f;
}
