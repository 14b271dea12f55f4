/*
 * Builds a sample portrait screen entirely in code and leaves two small behaviours running on it.
 * BuildUiDemo drives it: the 3D room comes first, because it hands back the camera, the monster
 * and the map texture that later steps need, then the canvas root, then one panel builder after
 * another. The builders share the helpers at the top, which create a child rectangle, place it and
 * attach an image, text or button. Siblings are made back to front, so the order of the calls is
 * also the layering. The levels, amounts and labels shown are fixed sample values. After the
 * build, SwitchLook repaints the switch from its toggle and ScriptedFinger feeds pointer events to
 * the UiSystem.
 */
#include "app/UiDemo.h"

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OffscreenIndicator.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// UTF-8 of one code point (icons of the icon face).
std::string Icon(uint32_t cp) {
    // Writes the three-byte form without checking, so cp must lie between 0x0800 and 0xFFFF; the
    // icon codes used below all start at 0xF000 or above. For example 0xF005 becomes EF 80 85: the
    // top four bits, the middle six and the low six.
    std::string out;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

namespace Palette {
constexpr Color Ink = Color::Hex(0x3A3355);
constexpr Color Green = Color::Hex(0x5BD16B);
constexpr Color GreenDark = Color::Hex(0x2F9E44);
constexpr Color Yellow = Color::Hex(0xFFC93C);
constexpr Color YellowDark = Color::Hex(0xD99A00);
constexpr Color Cream = Color::Hex(0xFFF8EC);
constexpr Color Violet = Color::Hex(0x7A1FA2);
constexpr Color Sky = Color::Hex(0x4DA3FF);
constexpr Color Coral = Color::Hex(0xFF6F61);
}  // namespace Palette

// Returns the new component so that the caller can go on to set its fill, softness or raycast
// flag. The radius is stored for each shape, though callers pass one just for rounded rectangles.
Image& AddImage(RectTransform& r, const Color& color, ImageShape shape = ImageShape::Rectangle, float radius = 24) {
    auto* image = r.gameObject().AddComponent<Image>();
    image->SetColor(color);
    image->Shape = shape;
    image->CornerRadius = radius;
    return *image;
}

// The face must be a font name the text system knows; this file uses Display, TextBold and Icons.
// Strings made by Icon alone are given the Icons face.
Text& AddText(RectTransform& r, const std::string& value, float size, const char* face = "Display",
              const Color& color = Color::White()) {
    auto* text = r.gameObject().AddComponent<Text>();
    text->FontName = face;
    text->FontSize = size;
    text->SetColor(color);
    text->SetText(value);
    // Labels lie on top of the things they name, so they stay out of pointer hits; otherwise a
    // press on a button's words would land on the text instead of the face beneath.
    text->RaycastTarget = false;
    return *text;
}

// A soft shadow under a rounded element, offset downward.
void AddShadow(RectTransform& parent, float radius, float drop = 14, float spread = 10, float alpha = 0.28f) {
    // Call this before adding the element's face: the shadow has to be the earlier sibling to lie
    // underneath it.
    RectTransform& shadow = CreateUiObject("Shadow", parent);
    // The insets run left, bottom, right, top, and a negative one reaches outside the parent. With
    // spread 10 and drop 14 they are -10, -24, -10 and 4: a rectangle 20 larger each way, moved
    // down by 14.
    shadow.Stretch(-spread, -spread - drop, -spread, -spread + drop);
    // Growing the radius by the spread keeps the shadow's corners concentric with the element's: a
    // card's 48 becomes 58.
    Image& image = AddImage(shadow, Color(0.12f, 0.08f, 0.25f, alpha), ImageShape::RoundedRect, radius + spread);
    image.Soft = true;
    // The shadow sticks out past its element, so it must not catch presses that miss the element
    // itself.
    image.RaycastTarget = false;
}

// A card: shadow, white rounded face.
RectTransform& Card(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    // What comes back is the outer rectangle, not the face. Content that callers add to it
    // therefore becomes a later sibling of the face and shows on top of it.
    RectTransform& card = CreateUiObject(name, parent);
    card.Place(anchor, {0.5f, 0.5f}, position, size);
    AddShadow(card, 48);
    RectTransform& face = CreateUiObject("Face", card);
    face.Stretch();
    AddImage(face, Palette::Cream, ImageShape::RoundedRect, 48);
    return card;
}

// A big rounded button: a darker lip under a bright face, an outlined label, a press that shrinks it.
Button& BigButton(RectTransform& parent, const char* name, Vector2 position, Vector2 size, const Color& face,
                  const Color& lip, const std::string& label, const Color& labelColor, const Color& outline) {
    RectTransform& button = CreateUiObject(name, parent);
    // The anchor is the middle of the parent's bottom edge and the pivot is the button's own
    // centre, so position says how far that centre lies from the bottom middle.
    button.Place({0.5f, 0}, {0.5f, 0.5f}, position, size);
    AddShadow(button, size.y * 0.5f, 18, 8, 0.3f);
    RectTransform& lipRect = CreateUiObject("Lip", button);
    // Same size as the face but 12 lower, so a 12-unit strip of the darker colour shows along the
    // bottom edge.
    lipRect.Stretch(0, -12, 0, 12);
    AddImage(lipRect, lip, ImageShape::RoundedRect, size.y * 0.5f).RaycastTarget = false;
    RectTransform& faceRect = CreateUiObject("Face", button);
    faceRect.Stretch();
    Image& faceImage = AddImage(faceRect, face, ImageShape::RoundedRect, size.y * 0.5f);
    RectTransform& shine = CreateUiObject("Shine", faceRect);
    // The gloss covers the upper part of the face. On a button 150 high the insets are 45 at the
    // sides, 82.5 below and 12 above, which leaves a strip 55.5 high.
    shine.Stretch(size.y * 0.3f, size.y * 0.55f, size.y * 0.3f, 12);
    AddImage(shine, Color(1, 1, 1, 0.28f), ImageShape::RoundedRect, size.y * 0.2f).RaycastTarget = false;
    RectTransform& text = CreateUiObject("Label", faceRect);
    text.Stretch(10, 0, 10, 0);
    Text& t = AddText(text, label, size.y * 0.42f, "Display", labelColor);
    // A fully transparent outline colour means no outline at all; the Shop button passes
    // Color::Clear() for this.
    t.OutlineWidth = outline.a > 0 ? 5.0f : 0.0f;
    t.OutlineColor = outline;
    // The component sits on the outer object, which also holds the shadow and the lip, while the
    // face is the graphic it is given as target. Lip, shine and label are out of raycasts, so the
    // face is what a press hits.
    auto* b = button.gameObject().AddComponent<Button>();
    b->TargetGraphic = &faceImage;
    return *b;
}

// A round icon button (sound, settings).
Toggle& IconToggle(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, uint32_t onIcon,
                   uint32_t offIcon) {
    RectTransform& r = CreateUiObject(name, parent);
    r.Place(anchor, {0.5f, 0.5f}, position, {140, 140});
    AddShadow(r, 70, 10, 6);
    RectTransform& face = CreateUiObject("Face", r);
    face.Stretch();
    Image& faceImage = AddImage(face, Color::White(), ImageShape::Circle);
    RectTransform& on = CreateUiObject("On", face);
    on.Stretch();
    AddText(on, Icon(onIcon), 64, "Icons", Palette::Sky);
    RectTransform& off = CreateUiObject("Off", face);
    off.Stretch();
    AddText(off, Icon(offIcon), 64, "Icons", Color::Hex(0xB0AEC0));
    // Both icons were built at the same spot, one over the other. Handing their objects to the
    // toggle lets it show the one that matches its state.
    auto* toggle = r.gameObject().AddComponent<Toggle>();
    toggle->OnVisual = &on.gameObject();
    toggle->OffVisual = &off.gameObject();
    toggle->TargetGraphic = &faceImage;
    return *toggle;
}

// A switch: a pill track with a knob; on is green with the knob to the right.
class SwitchLook : public Behaviour {
public:
    // These are filled in after AddComponent returns and may be empty, so LateUpdate tests each
    // one before use.
    Ref<Toggle> toggle;
    Ref<Image> track;
    Ref<RectTransform> knob;

protected:
    // The look is read from the toggle's state every frame instead of being changed on a click, so
    // it stays right however the state was changed.
    void LateUpdate() override {
        Toggle* t = toggle.Get();
        if (!t) return;
        if (Image* i = track.Get()) i->SetColor(t->IsOn() ? Palette::Green : Color::Hex(0xC9C6D6));
        // The offset is from the track's centre. The track is 170 wide and the knob 66, so the
        // knob could travel 52 before touching the end; 46 leaves a margin of 6.
        if (RectTransform* k = knob.Get()) k->SetAnchoredPosition({t->IsOn() ? 46.0f : -46.0f, 0});
    }
};

// Plays a finger on the joystick's touch area: down, then a slow circle, so the screenshot shows it held.
class ScriptedFinger : public Behaviour {
public:
    Vector2 centre;  // screen fraction
    // A fraction of the screen's width, applied to both axes so that the path is a circle and not
    // an ellipse. BuildJoystick sets 0.05, which is 54 pixels on a screen 1080 wide.
    float radius = 0.1f;

protected:
    void Update() override {
        UiSystem* ui = UiSystem::Current();
        if (!ui) return;
        const Vector2 screen = ui->ScreenSize();
        // Counts just the frames on which a UiSystem exists, so the press cannot be lost by
        // falling on a frame without one.
        ++frame;
        Vector2 press = centre * screen;
        // The press is sent once, on the third frame, and the moves start on the fourth with the
        // same pointer number 7, so they belong to one finger. No Up is ever sent, which keeps the
        // stick held.
        if (frame == 3) ui->QueuePointer(PointerPhase::Down, 7, press);
        if (frame > 3) {
            // The angle grows by 0.01 radians a frame, so a full circle takes about 628 frames. It
            // follows the frame count, not the clock, so a given frame shows the same finger
            // position in every run.
            float angle = 0.9f + frame * 0.01f;
            Vector2 offset(std::cos(angle), std::sin(angle));
            ui->QueuePointer(PointerPhase::Move, 7, press + offset * radius * screen.x);
        }
    }

private:
    int frame = 0;
};

// The three references are outputs: the camera and the monster go to BuildIndicator, the texture
// to BuildTopBar.
void BuildRoom(Camera*& camera, GameObject*& monster, std::shared_ptr<Texture>& miniMap) {
    auto box = Mesh::Box();
    auto floor = CreateObject("Floor");
    // Each floor gets a material of its own, so turning shadow casting off here affects no other
    // object.
    floor->AddComponent<MeshRenderer>(Mesh::Plane(16.0f, 24.0f), Material::Create(Color::Hex(0xCDEFD9)))
        ->material->castShadows = false;
    auto floor2 = CreateObject("Floor2");
    // The first floor spans x from -8 to 8. Moving this equal one by 16 makes it span 8 to 24, so
    // the two meet at the wall line x = 8.
    floor2->transform.SetPosition({16, 0, 0});
    floor2->AddComponent<MeshRenderer>(Mesh::Plane(16.0f, 24.0f), Material::Create(Color::Hex(0xFBE3CF)))
        ->material->castShadows = false;
    auto wall = Material::Create(Color::Hex(0xFFF4E0));
    // Each pair is a centre and a scale for the one shared box mesh. The two pieces at x = 8 cover
    // z from 2 to 12 and from -12 to -2, which leaves a doorway 4 wide between the floors.
    const Vector3 walls[][2] = {{{0, 1, 12}, {16, 2, 0.4f}}, {{0, 1, -12}, {16, 2, 0.4f}}, {{-8, 1, 0}, {0.4f, 2, 24}},
                                {{8, 1, 7}, {0.4f, 2, 10}},  {{8, 1, -7}, {0.4f, 2, 10}}};
    for (const auto& w : walls) {
        GameObject* object = CreateObject("Wall");
        object->transform.SetPosition(w[0]);
        object->transform.SetLocalScale(w[1]);
        object->AddComponent<MeshRenderer>(box, wall);
    }
    // The position is the mesh's centre, so an object stands on the floor when its y is half its
    // height: the sofa is 0.9 high and sits at 0.45, the monster 2.8 high at 1.4.
    auto prop = [](const char* name, std::shared_ptr<Mesh> mesh, unsigned color, Vector3 at, Vector3 euler = {}) {
        GameObject* object = CreateObject(name);
        object->transform.SetPosition(at);
        object->transform.SetEulerAngles(euler);
        object->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(Color::Hex(color)));
        return object;
    };
    prop("Sofa", Mesh::RoundedBox({3.2f, 0.9f, 1.3f}, 0.25f), 0x6FA8DC, {-3, 0.45f, 4}, {0, 15, 0});
    prop("Crate", Mesh::RoundedBox({1.3f, 1.3f, 1.3f}, 0.08f), 0xF2A65A, {3.5f, 0.65f, 2}, {0, 25, 0});
    prop("Bed", Mesh::RoundedBox({2.2f, 0.7f, 3.2f}, 0.2f), 0xF6A5C0, {4, 0.35f, -5});
    prop("Human", Mesh::Capsule(0.38f, 1.4f), 0x2E86FF, {-0.5f, 0.7f, -1});
    prop("Head", Mesh::Sphere(0.34f), 0xFFD1A8, {-0.5f, 1.6f, -1});
    // Stands far over on the second floor, outside the main camera's narrow portrait view, which
    // gives the off-screen indicator something to point at.
    monster = prop("Monster", Mesh::Capsule(0.55f, 2.8f), 0x7A1FA2, {22, 1.4f, 8});

    GameObject* sun = CreateObject("Sun");
    sun->transform.SetEulerAngles({50, -35, 0});
    sun->AddComponent<Light>();
    GameObject* cameraObject = CreateObject("Main Camera");
    cameraObject->transform.SetPosition({0, 17, -12});
    cameraObject->transform.SetEulerAngles({55, 0, 0});
    camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 50.0f;

    miniMap = Texture::CreateRenderTarget(256, 256);
    GameObject* mapObject = CreateObject("MiniMap Camera");
    // x = 8 is the seam between the floors, so looking straight down from here centres the map on
    // both.
    mapObject->transform.SetPosition({8, 30, 0});
    mapObject->transform.SetEulerAngles({90, 0, 0});
    Camera* mapCamera = mapObject->AddComponent<Camera>();
    mapCamera->orthographic = true;
    // As half the height of the view, 16 gives 32 units each way on the square texture: x from -8
    // to 24, exactly the two floors. In z it reaches 4 units past them at both ends, where the
    // background colour shows.
    mapCamera->orthographicSize = 16.0f;
    mapCamera->targetTexture = miniMap;
    mapCamera->depth = -1.0f;
    mapCamera->backgroundColor = Color::Hex(0x2B3A4A);
}

void BuildTopBar(RectTransform& root, const std::shared_ptr<Texture>& miniMap) {
    IconToggle(root, "Sound", {0, 1}, {110, -110}, 0xF028, 0xF026);

    // Coins: a pill with a coin and the amount.
    RectTransform& coins = CreateUiObject("Coins", root);
    coins.Place({1, 1}, {1, 0.5f}, {-40, -110}, {300, 110});
    AddShadow(coins, 55, 8, 6);
    RectTransform& pill = CreateUiObject("Pill", coins);
    pill.Stretch();
    AddImage(pill, Color(0.16f, 0.12f, 0.3f, 0.55f), ImageShape::RoundedRect, 55);
    RectTransform& coin = CreateUiObject("Coin", coins);
    // The coin covers 4 to 100 from the pill's left edge; the amount's rectangle starts at 110 to
    // stay clear of it.
    coin.Place({0, 0.5f}, {0.5f, 0.5f}, {52, 0}, {96, 96});
    AddImage(coin, Palette::YellowDark, ImageShape::Circle);
    RectTransform& coinFace = CreateUiObject("Face", coin);
    coinFace.Stretch(8, 8, 8, 8);
    AddImage(coinFace, Palette::Yellow, ImageShape::Circle);
    RectTransform& star = CreateUiObject("Star", coinFace);
    star.Stretch();
    AddText(star, Icon(0xF005), 44, "Icons", Color::Hex(0xFFF3C4));
    RectTransform& amount = CreateUiObject("Amount", coins);
    amount.Stretch(110, 0, 24, 0);
    Text& amountText = AddText(amount, "1 250", 60);
    amountText.Alignment = TextAnchor::MiddleRight;
    amountText.OutlineWidth = 4;
    amountText.OutlineColor = Palette::Ink;

    // Level title, large and outlined.
    RectTransform& level = CreateUiObject("Level", root);
    // Shifted 30 left of centre to make room for the coins. On a canvas 1080 wide the title ends
    // at 720 and the coin pill begins at 740.
    level.Place({0.5f, 1}, {0.5f, 0.5f}, {-30, -112}, {420, 120});
    Text& levelText = AddText(level, "LEVEL 7", 80);
    levelText.OutlineWidth = 7;
    levelText.OutlineColor = Palette::Ink;
    levelText.ShadowColor = Color(0.1f, 0.05f, 0.25f, 0.35f);
    levelText.ShadowOffset = {0, -10};

    // The clock: a pill with a draining ring and the seconds, and the catch dots under it.
    RectTransform& clock = CreateUiObject("Clock", root);
    clock.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -262}, {330, 120});
    AddShadow(clock, 60, 8, 6);
    RectTransform& clockPill = CreateUiObject("Pill", clock);
    clockPill.Stretch();
    AddImage(clockPill, Color::White(), ImageShape::RoundedRect, 60);
    RectTransform& ringBack = CreateUiObject("RingBack", clock);
    ringBack.Place({0, 0.5f}, {0.5f, 0.5f}, {62, 0}, {92, 92});
    AddImage(ringBack, Color::Hex(0xE6E2F0), ImageShape::Circle);
    RectTransform& ring = CreateUiObject("Ring", clock);
    ring.Place({0, 0.5f}, {0.5f, 0.5f}, {62, 0}, {92, 92});
    Image& ringImage = AddImage(ring, Palette::Coral, ImageShape::Circle);
    ringImage.Fill = FillMethod::Radial;
    ringImage.FillOrigin = 2;
    ringImage.FillAmount = 0.62f;
    // A disc in the pill's own white hides the middle of the radial fill, leaving a band 16 wide
    // that reads as a ring. If the pill's colour changes, this one must change with it.
    RectTransform& ringHole = CreateUiObject("Hole", ring);
    ringHole.Stretch(16, 16, 16, 16);
    AddImage(ringHole, Color::White(), ImageShape::Circle);
    RectTransform& seconds = CreateUiObject("Seconds", clock);
    seconds.Stretch(110, 0, 20, 0);
    AddText(seconds, "0:29", 70, "Display", Palette::Ink);
    RectTransform& dots = CreateUiObject("Dots", root);
    dots.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -358}, {300, 44});
    // The group places the dots, so the loop sets just their size. Five dots of 40 with four gaps
    // of 18 take 272 of the 300 units, and the alignment centres them.
    auto* row = dots.gameObject().AddComponent<HorizontalLayoutGroup>();
    row->Spacing = 18;
    row->ChildAlignment = {0.5f, 0.5f};
    for (int i = 0; i < 5; ++i) {
        RectTransform& dot = CreateUiObject("Dot", dots);
        dot.SizeDelta = {40, 40};
        AddImage(dot, i < 2 ? Palette::Coral : Color(1, 1, 1, 0.7f), ImageShape::Circle);
    }

    // The mini-map: a render texture in a framed corner.
    RectTransform& map = CreateUiObject("MiniMap", root);
    map.Place({1, 1}, {1, 1}, {-40, -200}, {210, 210});
    AddShadow(map, 36, 10, 6);
    RectTransform& frame = CreateUiObject("Frame", map);
    frame.Stretch();
    AddImage(frame, Color::White(), ImageShape::RoundedRect, 36);
    RectTransform& picture = CreateUiObject("Picture", map);
    // The white border is this inset of 12. The picture's square corners still stay inside the
    // frame's rounded ones: they lie about 34 from the centre of a corner arc whose radius is 36.
    picture.Stretch(12, 12, 12, 12);
    picture.gameObject().AddComponent<RawImage>()->Texture = miniMap;
}

void BuildCountdown(RectTransform& root) {
    RectTransform& r = CreateUiObject("Countdown", root);
    r.Place({0.5f, 1}, {0.5f, 1}, {0, -400}, {1000, 340});
    // The size tag enlarges the digit to 200 while the words keep the base size of 80.
    Text& text = AddText(r, "TIME TO HIDE\n<size=200>5</size>", 80);
    text.OutlineWidth = 9;
    text.OutlineColor = Palette::Ink;
    text.ShadowColor = Color(0.1f, 0.05f, 0.25f, 0.35f);
    text.ShadowOffset = {0, -12};
    text.LineSpacing = 0.95f;
}

void BuildShopList(RectTransform& root) {
    RectTransform& card = Card(root, "Shop", {0.5f, 0.5f}, {0, -30}, {1000, 480});
    RectTransform& title = CreateUiObject("Title", card);
    title.Place({0, 1}, {0, 1}, {40, -22}, {600, 70});
    Text& t = AddText(title, "SKINS  <size=40><color=#8A84A3>60 to collect</color></size>", 56, "Display", Palette::Ink);
    t.Alignment = TextAnchor::MiddleLeft;

    RectTransform& view = CreateUiObject("Scroll", card);
    // The larger top inset leaves room for the title. What remains of the 480-high card is 356,
    // the height the content is given below.
    view.Stretch(24, 24, 24, 100);
    AddImage(view, Color::Hex(0xEFE8DA), ImageShape::RoundedRect, 30);
    // Clips the cells to this rectangle; without it the long row would run out over the card and
    // the screen.
    view.gameObject().AddComponent<RectMask>();
    auto* scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll->Vertical = false;
    RectTransform& content = CreateUiObject("Content", view);
    // Starts scrolled 130 to the left, so the first column is cut off and the list visibly
    // continues both ways. The width of 10 is a placeholder, since FitContent lets the grid size
    // the content to its cells.
    content.Place({0, 1}, {0, 1}, {-130, 0}, {10, 356});
    auto* grid = content.gameObject().AddComponent<GridLayoutGroup>();
    grid->CellSize = {150, 150};
    grid->Spacing = {18, 18};
    grid->StartAxis = LayoutAxis::Vertical;  // two rows, growing to the right
    // With the vertical start axis this counts rows: cells 1 and 2 form the first column, 3 and 4
    // the second. The 60 cells make 30 columns, 5058 wide with gaps and padding.
    grid->ConstraintCount = 2;
    // The vertical padding makes the rows fill the view exactly: 19 + 150 + 18 + 150 + 19 = 356.
    grid->padding = {18, 18, 19, 19};
    grid->ChildAlignment = {0, 0.5f};
    grid->FitContent = true;
    scroll->Content = &content;
    // Colours and icons repeat every eight cells through i % 8, so both arrays must keep eight
    // entries or the index must change with them.
    static const unsigned colors[] = {0x4DA3FF, 0xFF6F61, 0x5BD16B, 0xFFC93C, 0xB58BD9, 0x2EC4B6, 0xF6A5C0, 0xFF9F43};
    static const uint32_t icons[] = {0xF007, 0xF21B, 0xF183, 0xF1AE, 0xF004, 0xF219, 0xF005, 0xF091};
    for (int i = 0; i < 60; ++i) {
        RectTransform& cell = CreateUiObject("Cell" + std::to_string(i + 1), content);
        // The first nine cells are open and the third of them is the selected one; the rest get a
        // washed-out colour, a different icon and a larger figure.
        const bool locked = i >= 9;
        const bool selected = i == 2;
        RectTransform& frame = CreateUiObject("Frame", cell);
        frame.Stretch();
        AddImage(frame, selected ? Palette::Green : Color::White(), ImageShape::RoundedRect, 30);
        RectTransform& face = CreateUiObject("Face", cell);
        // The face covers the frame except for this margin, so the inset is the border's width: 8
        // of green on the selected cell, 5 of white on the others.
        face.Stretch(selected ? 8.0f : 5.0f, selected ? 8.0f : 5.0f, selected ? 8.0f : 5.0f, selected ? 8.0f : 5.0f);
        Color faceColor = Color::Hex(colors[i % 8]);
        if (locked) faceColor = Lerp(faceColor, Color::Hex(0xD8D4E4), 0.7f);
        AddImage(face, faceColor, ImageShape::RoundedRect, 26);
        RectTransform& icon = CreateUiObject("Icon", face);
        icon.Stretch(0, 20, 0, 0);
        AddText(icon, Icon(locked ? 0xF023 : icons[i % 8]), 64, "Icons", Color(1, 1, 1, locked ? 0.9f : 1.0f));
        RectTransform& number = CreateUiObject("Number", face);
        number.Place({0.5f, 0}, {0.5f, 0}, {0, 6}, {140, 44});
        // An open cell shows its own number, a locked one a hundred times that: the tenth cell
        // reads 1000 and the last 6000.
        Text& n = AddText(number, locked ? std::to_string(100 * (i + 1)) : std::to_string(i + 1), 36);
        n.OutlineWidth = 3;
        n.OutlineColor = Color(0.2f, 0.15f, 0.35f, 0.6f);
        cell.gameObject().AddComponent<Button>()->PressedScale = 0.93f;
    }
}

void BuildFills(RectTransform& root) {
    RectTransform& card = Card(root, "Fills", {0.5f, 0.5f}, {0, -390}, {1000, 220});
    // Level progress: a horizontal fill between the current and next level numbers.
    auto badge = [&](const char* name, float x, const char* label, const Color& color) {
        // x is the badge's centre measured from the card's left edge, on the same line, 70 below
        // the top, as the track.
        RectTransform& b = CreateUiObject(name, card);
        b.Place({0, 1}, {0.5f, 0.5f}, {x, -70}, {84, 84});
        AddImage(b, color, ImageShape::Circle);
        RectTransform& l = CreateUiObject("Label", b);
        l.Stretch();
        Text& t = AddText(l, label, 44);
        t.OutlineWidth = 3;
        t.OutlineColor = Palette::Ink;
    };
    RectTransform& track = CreateUiObject("Track", card);
    track.Place({0, 1}, {0, 0.5f}, {100, -70}, {470, 44});
    AddImage(track, Color::Hex(0xE6E2F0), ImageShape::RoundedRect, 22);
    RectTransform& bar = CreateUiObject("Bar", track);
    bar.Stretch(6, 6, 6, 6);
    Image& fill = AddImage(bar, Palette::Green);
    fill.Fill = FillMethod::Horizontal;
    fill.FillAmount = 0.64f;
    // Made after the track so that they cover its ends: the track runs from 100 to 570, while the
    // badges span 28 to 112 and 548 to 632.
    badge("Current", 70, "7", Palette::Green);
    badge("Next", 590, "8", Color::Hex(0xC9C6D6));
    // Radial fills at three amounts, with their percentages.
    const float amounts[] = {0.25f, 0.6f, 0.9f};
    const Color ringColors[] = {Palette::Sky, Palette::Yellow, Palette::Coral};
    for (int i = 0; i < 3; ++i) {
        RectTransform& back = CreateUiObject("RadialBack", card);
        back.Place({0, 0}, {0.5f, 0.5f}, {100.0f + i * 150.0f, 64}, {112, 112});
        AddImage(back, Color::Hex(0xE6E2F0), ImageShape::Circle);
        RectTransform& ring = CreateUiObject("Radial", back);
        ring.Stretch();
        Image& r = AddImage(ring, ringColors[i], ImageShape::Circle);
        r.Fill = FillMethod::Radial;
        r.FillOrigin = 2;
        r.FillAmount = amounts[i];
        // Added after the ring and painted in the card's cream, so the pie beneath shows as a band
        // 15 wide. The colour has to follow that of Card's face.
        RectTransform& hole = CreateUiObject("Hole", back);
        hole.Stretch(15, 15, 15, 15);
        AddImage(hole, Palette::Cream, ImageShape::Circle);
        RectTransform& label = CreateUiObject("Percent", hole);
        label.Stretch();
        // The cast cuts toward zero. 0.9f is slightly below 0.9, but its product with 100 rounds
        // to 90 in single precision; check the printed figure when changing an amount.
        AddText(label, std::to_string(static_cast<int>(amounts[i] * 100)) + "<size=24>%</size>", 36, "Display",
                Palette::Ink);
    }
    // Vertical fills: a small equaliser of bars.
    const float heights[] = {0.35f, 0.8f, 0.55f, 1.0f, 0.7f};
    for (int i = 0; i < 5; ++i) {
        RectTransform& column = CreateUiObject("Column", card);
        // Counted from the card's right edge, the centres run from -290 to -90 in steps of 50,
        // leaving 16 between columns 34 wide. The pivot at the bottom stands them all on one line.
        column.Place({1, 0}, {0.5f, 0}, {-290.0f + i * 50.0f, 22}, {34, 110});
        AddImage(column, Color::Hex(0xE6E2F0), ImageShape::RoundedRect, 17);
        RectTransform& level = CreateUiObject("Level", column);
        level.Stretch();
        Image& v = AddImage(level, i == 3 ? Palette::Coral : Palette::Violet, ImageShape::RoundedRect, 17);
        v.Fill = FillMethod::Vertical;
        v.FillAmount = heights[i];
    }
    // A toggle switch with its caption.
    RectTransform& sw = CreateUiObject("Switch", card);
    sw.Place({1, 1}, {0.5f, 0.5f}, {-130, -70}, {170, 80});
    // The green track and the knob at 46 are just the starting look; SwitchLook sets both from the
    // toggle's real state on its first LateUpdate.
    Image& trackImage = AddImage(sw, Palette::Green, ImageShape::RoundedRect, 40);
    RectTransform& knob = CreateUiObject("Knob", sw);
    knob.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {46, 0}, {66, 66});
    AddImage(knob, Color::White(), ImageShape::Circle);
    auto* toggle = sw.gameObject().AddComponent<Toggle>();
    toggle->PressedScale = 0.97f;
    auto* look = sw.gameObject().AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->track = &trackImage;
    look->knob = &knob;
    RectTransform& caption = CreateUiObject("Caption", card);
    caption.Place({1, 1}, {0, 0.5f}, {-350, -70}, {150, 60});
    Text& c = AddText(caption, "Music", 40, "TextBold", Palette::Ink);
    c.Alignment = TextAnchor::MiddleLeft;
}

void BuildButtons(RectTransform& root) {
    // The three buttons share one line and fit side by side: measured from the middle they span
    // -490 to -40, -10 to 320 and 340 to 490. Widening one means moving its neighbours.
    BigButton(root, "Play", {-265, 372}, {450, 150}, Palette::Green, Palette::GreenDark, "PLAY", Color::White(),
              Color::Hex(0x23803A));
    BigButton(root, "Reward", {155, 372}, {330, 150}, Palette::Yellow, Palette::YellowDark,
              Icon(0xF03D) + " x5", Color::White(), Color::Hex(0xB5651D));
    BigButton(root, "Shop", {415, 372}, {150, 150}, Color::White(), Color::Hex(0xC9C6D6), Icon(0xF07A),
              Palette::Ink, Color::Clear());
    RectTransform& hint = CreateUiObject("Hint", root);
    // Its left edge lies 130 left of the middle, just beyond the touch pad, which ends 140 left of
    // it on a canvas 1080 wide.
    hint.Place({0.5f, 0}, {0.5f, 0.5f}, {170, 160}, {600, 150});
    Text& text = AddText(hint, "Drag anywhere to run, and hide behind the furniture before the monster comes!", 38,
                         "TextBold", Color::White());
    text.ShadowColor = Color(0.1f, 0.05f, 0.25f, 0.7f);
    text.ShadowOffset = {0, -3};
    text.Alignment = TextAnchor::MiddleLeft;
}

void BuildJoystick(RectTransform& root) {
    RectTransform& pad = CreateUiObject("TouchPad", root);
    pad.Place({0, 0}, {0, 0}, {0, 0}, {400, 290});
    // The image is invisible but gives the pad a graphic for touches to hit.
    AddImage(pad, Color::Clear());
    RectTransform& base = CreateUiObject("Base", pad);
    // Anchored to the pad's corner with the pivot in its own centre, so its anchored position is
    // simply where the centre lies inside the pad.
    base.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {250, 250});
    AddImage(base, Color(1, 1, 1, 0.35f), ImageShape::Circle);
    RectTransform& inner = CreateUiObject("Inner", base);
    inner.Stretch(14, 14, 14, 14);
    AddImage(inner, Color(0.16f, 0.12f, 0.3f, 0.25f), ImageShape::Circle);
    RectTransform& handle = CreateUiObject("Handle", base);
    handle.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddShadow(handle, 60, 8, 4, 0.3f);
    RectTransform& knob = CreateUiObject("Knob", handle);
    knob.Stretch();
    AddImage(knob, Color::White(), ImageShape::Circle);
    auto* stick = pad.gameObject().AddComponent<FloatingJoystick>();
    stick->Base = &base;
    stick->Handle = &handle;
    stick->HandleRange = 0.55f;
    auto* finger = CreateObject("Finger")->AddComponent<ScriptedFinger>();
    // On a screen of 1080 by 1920 this is about (184, 144), close to the middle of the 400 by 290
    // pad, so the press lands on the joystick.
    finger->centre = {0.17f, 0.075f};
    finger->radius = 0.05f;
}

void BuildIndicator(RectTransform& root, Camera* camera, GameObject* monster) {
    RectTransform& arrow = CreateUiObject("MonsterIndicator", root);
    arrow.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {130, 130});
    RectTransform& visual = CreateUiObject("Visual", arrow);
    visual.Stretch();
    // Turning this rectangle swings the point around the centre. The disc and the eye are its
    // siblings, not its children, so they stay upright.
    RectTransform& pointer = CreateUiObject("Pointer", visual);
    pointer.Stretch();
    RectTransform& point = CreateUiObject("Point", pointer);
    point.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -14}, {64, 64});
    // The turned square stands on its corner. Its centre is 51 above the middle and the white rim,
    // 60 in radius and made later, covers the lower part, so a pointed tip is left showing.
    point.transform().SetLocalEulerAngles({0, 0, 45});
    AddImage(point, Palette::Violet, ImageShape::RoundedRect, 10);
    RectTransform& rim = CreateUiObject("Rim", visual);
    rim.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddImage(rim, Color::White(), ImageShape::Circle);
    RectTransform& disc = CreateUiObject("Disc", visual);
    disc.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {104, 104});
    AddImage(disc, Palette::Violet, ImageShape::Circle);
    RectTransform& eye = CreateUiObject("Eye", disc);
    eye.Stretch();
    AddText(eye, Icon(0xF06E), 52, "Icons", Color::White());
    auto* indicator = arrow.gameObject().AddComponent<OffscreenIndicator>();
    indicator->Target = monster;
    // The visual is a separate object from the one holding the indicator, so hiding it does not
    // switch off the component that has to show it again.
    indicator->Visual = &visual.gameObject();
    indicator->Arrow = &pointer;
    indicator->Margin = 90;
    if (camera) indicator->UseCamera(*camera);
}

}  // namespace

void BuildUiDemo() {
    Camera* camera = nullptr;
    GameObject* monster = nullptr;
    std::shared_ptr<Texture> miniMap;
    BuildRoom(camera, monster, miniMap);

    RectTransform& root = CreateUiObject("Canvas", nullptr);
    auto* scaler = root.gameObject().AddComponent<CanvasScaler>();
    UiSystem* ui = UiSystem::Current();
    // Narrower than the reference: match the width; wider: match the height.
    Vector2 screen = ui ? ui->ScreenSize() : Vector2(1080, 1920);
    // The limit is 0.5625. A 1080 by 2400 screen gives 0.45 and matches the width; 1536 by 2048
    // gives 0.75 and matches the height, so the reference layout fits in both cases. The choice is
    // made once, from the size known while this runs; a later resize does not revisit it.
    scaler->MatchWidthOrHeight = screen.x / screen.y < 1080.0f / 1920.0f ? 0.0f : 1.0f;
    root.gameObject().AddComponent<Canvas>();

    // A soft violet wash at the top and bottom so that white text reads over the bright room.
    RectTransform& topWash = CreateUiObject("TopWash", root);
    // Centred on the top edge, so the upper half is off the screen and the wash reaches 550 units
    // down. Both washes come before the panels in order to lie behind them.
    topWash.Place({0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {1500, 1100});
    Image& top = AddImage(topWash, Color(0.2f, 0.1f, 0.4f, 0.42f), ImageShape::Circle);
    top.Soft = true;
    top.RaycastTarget = false;
    RectTransform& bottomWash = CreateUiObject("BottomWash", root);
    bottomWash.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {1700, 900});
    Image& bottom = AddImage(bottomWash, Color(0.2f, 0.1f, 0.4f, 0.4f), ImageShape::Circle);
    bottom.Soft = true;
    bottom.RaycastTarget = false;

    // The joystick goes first so that its touch pad lies under the other panels and cannot take
    // their presses; the indicator goes last and stays on top.
    BuildJoystick(root);
    BuildTopBar(root, miniMap);
    BuildCountdown(root);
    BuildShopList(root);
    BuildFills(root);
    BuildButtons(root);
    BuildIndicator(root, camera, monster);
}
