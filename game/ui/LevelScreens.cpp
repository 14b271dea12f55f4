// The in-level interfaces of the two game modes, built in code in the game's look.
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/scene/Scene.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UISingleLevel.h"
#include "game/ui/ThreatIndicator.h"
#include "game/ui/UiKit.h"

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using namespace UiKit;

namespace LevelScreens {

namespace {

// The level interface's own canvas (above the home screen, whose full-screen touch area would
// take the offer's taps; under the cover), with the interface behaviour T on it.
template <typename T>
T* BuildCanvas(SingleLevel& level, engine::GameObject* parent, RectTransform*& rootOut) {
    RectTransform& root = engine::CreateUiObject("LevelUI", parent);
    auto* scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
    auto* canvas = root.gameObject().AddComponent<engine::Canvas>();
    canvas->SortOrder = 20;
    T* ui = root.gameObject().AddComponent<T>();
    ui->canvasScalers.push_back(scaler);
    ui->theGame = &level;
    rootOut = &root;
    return ui;
}

// The joystick's touch area over `area`: a clear image taking touches, and the floating stick.
void BuildJoystick(UISingleLevel& ui, RectTransform& pad) {
    ui.touchPad = &AddImage(pad, Color::Clear());
    pad.gameObject().AddComponent<UITouchArea>()->owner = &ui;
    RectTransform& base = engine::CreateUiObject("Base", pad);
    base.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {260, 260});
    AddImage(base, Color(1, 1, 1, 0.35f), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& inner = engine::CreateUiObject("Inner", base);
    inner.Stretch(16, 16, 16, 16);
    AddImage(inner, Color(0.16f, 0.12f, 0.3f, 0.22f), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& handle = engine::CreateUiObject("Handle", base);
    handle.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddShadow(handle, 60, 8, 4, 0.3f);
    AddImage(Full(handle, "Face"), Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
    auto* stick = pad.gameObject().AddComponent<engine::FloatingJoystick>();
    stick->Base = &base;
    stick->Handle = &handle;
    ui.joystick = stick;
}

// Clock: a white pill with a draining ring and two digits, the catch dots under it; the
// countdown and the time-out banner, `bannerY` above the screen's centre.
void BuildClock(UISingleLevel& ui, RectTransform& root, int humans, const Color& dotColor, float bannerY) {
    RectTransform& timer = At(root, "Timer", {0.5f, 1}, {0, -150}, {330, 130});
    ui.timer = &timer.gameObject();
    AddShadow(timer, 65, 8, 6, 0.22f);
    AddImage(Full(timer, "Face"), Color::White(), engine::ImageShape::RoundedRect, 65).RaycastTarget = false;
    RectTransform& ring = At(timer, "Ring", {0, 0.5f}, {72, 0}, {96, 96});
    AddImage(ring, Color::Hex(0xE8E6F0), engine::ImageShape::Circle).RaycastTarget = false;
    engine::Image& fill = AddImage(Full(ring, "Fill"), Palette::Coral, engine::ImageShape::Circle);
    fill.RaycastTarget = false;
    fill.Fill = engine::FillMethod::Radial;
    fill.FillOrigin = 2;
    ui.timeFill = &fill;
    RectTransform& hole = At(ring, "Hole", {0.5f, 0.5f}, {0, 0}, {56, 56});
    AddImage(hole, Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& clock = At(timer, "Seconds", {0.5f, 0.5f}, {45, 0}, {200, 110});
    ui.txtClock = &AddText(clock, "00", 80, "Display", Palette::Ink);
    timer.gameObject().SetActive(false);

    RectTransform& dots = At(root, "CaughtDots", {0.5f, 1}, {0, -250}, {60.0f * humans, 44});
    for (int i = 0; i < humans; ++i) {
        // An empty slot reads on the pale floors (its ink centre) and on the factory's dark (its rim).
        RectTransform& slot = At(dots, "Slot", {0, 0.5f}, {30.0f + 60.0f * i, 0}, {44, 44});
        AddImage(slot, Color(1, 1, 1, 0.85f), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& hollow = At(slot, "Hollow", {0.5f, 0.5f}, {0, 0}, {28, 28});
        AddImage(hollow, Color(0.23f, 0.2f, 0.33f, 0.3f), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& dot = At(slot, "Dot", {0.5f, 0.5f}, {0, 0}, {44, 44});
        AddImage(dot, dotColor, engine::ImageShape::Circle).RaycastTarget = false;
        ui.humanCaughtDots.push_back(&dot.gameObject());
    }

    RectTransform& countdown = At(root, "Countdown", {0.5f, 0.5f}, {0, bannerY}, {1000, 420});
    ui.txtCountDown = &AddText(countdown, "", 110, "Display", Color::White(), 9.0f);
    countdown.gameObject().SetActive(false);

    RectTransform& timeOut = At(root, "TimeOut", {0.5f, 0.5f}, {0, bannerY - 80.0f}, {1000, 200});
    ui.timeOutText = &AddText(timeOut, "TIME'S UP!", 130, "Display", Palette::Yellow, 9.0f, Palette::Ink);
    timeOut.gameObject().SetActive(false);
}

// The role offer's modal backdrop and question (`questionY` above the bottom); the buttons are
// the mode's.
RectTransform& BuildOffer(UISingleLevel& ui, RectTransform& root, const Color& dim, float questionY) {
    RectTransform& offer = Full(root, "RoleOption");
    ui.canvasRoleOption = &HiddenGroup(offer);
    // The offer is modal: a tap beside its buttons does nothing.
    AddImage(offer, dim);
    RectTransform& question = At(offer, "Question", {0.5f, 0}, {0, questionY}, {1000, 150});
    AddText(question, "CHOOSE YOUR SIDE", 84, "Display", Color::White(), 7.0f);
    offer.gameObject().SetActive(false);
    return offer;
}

// "HIDE x1.5 SPEED" for the rewarded faster-hide button.
std::string FasterLabel(float speedUp) {
    char faster[32];
    std::snprintf(faster, sizeof faster, "HIDE x%.1f SPEED", speedUp);
    return faster;
}

// Revive offer, with a quiet skip that appears after three seconds.
void BuildReviveOffer(UISingleLevel& ui, RectTransform& root, std::function<void()> revive, std::function<void()> skip) {
    RectTransform& offer = Full(root, "Revive");
    ui.canvasRevive = &HiddenGroup(offer);
    AddImage(offer, Color(0.1f, 0.07f, 0.2f, 0.55f));
    RectTransform& card = Card(offer, "Card", {0.5f, 0.5f}, {0, 80}, {860, 640});
    RectTransform& caught = At(card, "Caught", {0.5f, 1}, {0, -110}, {800, 120});
    ui.txtReviveTitle = &AddText(caught, "CAUGHT!", 110, "Display", Palette::Coral, 7.0f, Palette::CoralDark);
    RectTransform& again = At(card, "Again", {0.5f, 1}, {0, -240}, {760, 100});
    ui.txtReviveHint = &AddText(again, "Watch a video to keep playing", 48, "Text", Palette::Ink);
    UIButton& reviveButton = BigButton(card, "ReviveButton", {0.5f, 0}, {0, 150}, {640, 180}, Palette::Green,
                                       Palette::GreenDark, "REVIVE", Icons::Video);
    reviveButton.onPress.AddListener(std::move(revive));
    RectTransform& skipRect = At(offer, "Skip", {0.5f, 0.5f}, {0, -380}, {400, 110});
    // The words on a child: the element's own graphic is the clear image that takes the tap.
    AddText(Full(skipRect, "Label"), "No, thanks", 56, "Text", Color::White(), 3.0f, Palette::Ink);
    AddImage(skipRect, Color::Clear());
    auto* skipButton = skipRect.gameObject().AddComponent<UIButton>();
    skipButton->onPress.AddListener(std::move(skip));
    ui.btnSkipRevive = &skipRect.gameObject();
    offer.gameObject().SetActive(false);
}

}  // namespace

UIHideNSeek* BuildHideNSeek(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent) {
    engine::BuildBatch batch;
    RectTransform* rootRect = nullptr;
    auto* ui = BuildCanvas<UIHideNSeek>(level, parent, rootRect);
    RectTransform& root = *rootRect;
    engine::Ref<SingleLevel> levelRef = &level;

    // Touch area with the floating joystick, under everything else.
    RectTransform& pads = Full(root, "Pads");
    ui->pads = &pads.gameObject();
    BuildJoystick(*ui, Full(pads, "TouchPad"));
    BuildClock(*ui, root, humans, Palette::Coral, 380.0f);

    // Role offer: two big choices and the rewarded faster-hide.
    RectTransform& offer = BuildOffer(*ui, root, Color(0.1f, 0.07f, 0.2f, 0.18f), 900.0f);
    UIButton& hide = BigButton(offer, "Hide", {0.5f, 0}, {-245, 700}, {450, 180}, Palette::Sky, Palette::SkyDark,
                               "HIDE", Icons::Eye);
    hide.onPress.AddListener([levelRef] {
        if (levelRef) levelRef->ChooseRole(0);
    });
    UIButton& seek = BigButton(offer, "Seek", {0.5f, 0}, {245, 700}, {450, 180}, Palette::Coral, Palette::CoralDark,
                               "SEEK", Icons::HandPointer);
    seek.onPress.AddListener([levelRef] {
        if (levelRef) levelRef->ChooseRole(1);
    });
    UIButton& speed = BigButton(offer, "SpeedUp", {0.5f, 0}, {0, 480}, {760, 160}, Palette::Yellow, Palette::YellowDark,
                                FasterLabel(speedUp), Icons::Video);
    speed.onPress.AddListener([levelRef, speedUp] {
        if (levelRef) levelRef->WatchAdsSpeedUp(speedUp);
    });

    BuildReviveOffer(
        *ui, root,
        [levelRef] {
            if (levelRef) levelRef->WatchAdsRevive();
        },
        [levelRef] {
            if (levelRef) levelRef->SkipRevive();
        });
    return ui;
}

UIBloodyFactory* BuildBloodyFactory(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent) {
    engine::BuildBatch batch;
    RectTransform* rootRect = nullptr;
    auto* ui = BuildCanvas<UIBloodyFactory>(level, parent, rootRect);
    RectTransform& root = *rootRect;
    engine::Ref<UIBloodyFactory> uiRef = ui;

    // Touch controls, under everything else: the view pad over the whole screen, and above it
    // the joystick's area in the lower left (see the split in UIBloodyFactory.h).
    RectTransform& pads = Full(root, "Pads");
    ui->pads = &pads.gameObject();
    RectTransform& look = Full(pads, "ViewPad");
    AddImage(look, Color::Clear()).RaycastTarget = false;
    TouchPad* viewPad = look.gameObject().AddComponent<TouchPad>();
    // The first touch anywhere dismisses the tutorial overlay, on either pad.
    viewPad->OnMouseDown.Add(Action<engine::Vector2>(ui, [uiRef](const engine::Vector2&) {
        if (UIBloodyFactory* owner = uiRef.Get()) owner->HideTuts();
    }));
    ui->viewPad = viewPad;
    RectTransform& walk = engine::CreateUiObject("TouchPad", pads);
    walk.Stretch();
    walk.AnchorMin = {0, 0};
    walk.AnchorMax = {0.5f, 0.6f};
    BuildJoystick(*ui, walk);

    // The mini-map, a round picture with a white rim on the right, under the coins and the
    // level bar.
    constexpr float side = UIBloodyFactory::kMiniMapSide, rim = UIBloodyFactory::kMiniMapRim;
    RectTransform& frame = At(root, "MiniMap", {1, 1}, {-200, -590}, {side, side});
    AddShadow(frame, side * 0.5f, 8, 8, 0.35f);
    AddImage(Full(frame, "Rim"), Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& picture = engine::CreateUiObject("Picture", frame);
    picture.Stretch(rim, rim, rim, rim);
    auto* map = picture.gameObject().AddComponent<engine::RawImage>();
    map->Round = true;
    map->RaycastTarget = false;
    ui->miniMap = map;
    ui->miniMapFrame = &frame.gameObject();
    frame.gameObject().SetActive(false);

    // The banners sit under the mini-map, in the middle of the view.
    BuildClock(*ui, root, humans, Color::Hex(0xB3122E), -60.0f);

    // Tutorial overlay: it lets touches through to the pads, whose first press dismisses it.
    RectTransform& tutorial = Full(root, "Tutorial");
    ui->tutCanvas = &HiddenGroup(tutorial);
    AddImage(tutorial, Color(0.04f, 0.03f, 0.06f, 0.6f)).RaycastTarget = false;
    RectTransform& moveHint = At(tutorial, "MoveHint", {0.25f, 0.3f}, {0, 0}, {480, 300});
    AddImage(moveHint, Color(1, 1, 1, 0.12f), engine::ImageShape::RoundedRect, 40).RaycastTarget = false;
    AddText(Full(moveHint, "Label"), "DRAG HERE\nTO WALK", 60, "Display", Color::White(), 6.0f);
    RectTransform& lookHint = At(tutorial, "LookHint", {0.75f, 0.55f}, {0, 0}, {480, 300});
    AddImage(lookHint, Color(1, 1, 1, 0.12f), engine::ImageShape::RoundedRect, 40).RaycastTarget = false;
    AddText(Full(lookHint, "Label"), "DRAG HERE\nTO LOOK", 60, "Display", Color::White(), 6.0f);
    RectTransform& tapHint = At(tutorial, "TapHint", {0.5f, 0.5f}, {0, 620}, {1000, 120});
    AddText(tapHint, "TOUCH TO START", 72, "Display", Palette::Yellow, 7.0f);
    tutorial.gameObject().SetActive(false);

    // Role offer: hide, or play as the monster after a rewarded ad, or hide faster after one;
    // the three rows stand above the home screen's shop button.
    RectTransform& offer = BuildOffer(*ui, root, Color(0.05f, 0.03f, 0.05f, 0.35f), 1090.0f);
    UIButton& hide = BigButton(offer, "Hide", {0.5f, 0}, {0, 890}, {760, 180}, Palette::Sky, Palette::SkyDark, "HIDE",
                               Icons::Eye);
    hide.onPress.AddListener([uiRef] {
        if (uiRef) uiRef->OnButtonHide();
    });
    UIButton& brute = BigButton(offer, "PlayAsBrute", {0.5f, 0}, {0, 670}, {760, 180}, Palette::Coral,
                                Palette::CoralDark, "PLAY AS MONSTER", 0);
    // A little smaller than the other labels, so that it stays on one line.
    if (engine::Transform* label = brute.transform().FindDeep("Label"))
        if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->FontSize = 64.0f;
    // The ad badge: a small play-video tag on the button's corner.
    RectTransform& badge = At(*RectTransform::Find(brute.gameObject()), "AdBadge", {1, 1}, {-40, -6}, {120, 80});
    AddImage(badge, Palette::Yellow, engine::ImageShape::RoundedRect, 30).RaycastTarget = false;
    AddText(Full(badge, "Icon"), Icon(Icons::Video), 44, "Icons", Palette::Ink);
    brute.onPress.AddListener([uiRef] {
        if (uiRef) uiRef->OnButtonPlayAsBrute();
    });
    UIButton& speed = BigButton(offer, "SpeedUp", {0.5f, 0}, {0, 450}, {760, 160}, Palette::Yellow, Palette::YellowDark,
                                FasterLabel(speedUp), Icons::Video);
    speed.onPress.AddListener([uiRef, speedUp] {
        if (uiRef) uiRef->OnButtonSpeedUp(speedUp);
    });

    // The title card over everything while the level is first shown.
    RectTransform& cover = Full(root, "TitleCard");
    auto* coverGroup = cover.gameObject().AddComponent<engine::CanvasGroup>();
    ui->gameCover = coverGroup;
    AddImage(cover, Color(0.05f, 0.03f, 0.05f, 0.78f));
    RectTransform& icon = At(cover, "Icon", {0.5f, 0.5f}, {0, 220}, {260, 260});
    AddImage(icon, Color::Hex(0xB3122E), engine::ImageShape::Circle).RaycastTarget = false;
    ui->txtGameIcon = &AddText(Full(icon, "Glyph"), Icon(Icons::HandPointer), 130, "Icons", Color::White());
    ui->gameIcon = icon.gameObject().GetComponent<engine::Image>();
    RectTransform& title = At(cover, "Title", {0.5f, 0.5f}, {0, -20}, {1000, 200});
    ui->txtGameTitle = &AddText(title, level.GameTitle, 120, "Display", Color::White(), 9.0f, Color::Hex(0x5A0A14));

    BuildReviveOffer(
        *ui, root,
        [uiRef] {
            if (uiRef) uiRef->OnButtonRevive();
        },
        [uiRef] {
            if (uiRef) uiRef->OnButtonSkipRevive();
        });
    return ui;
}

void UseGameScreens() {
    LevelViews views;
    views.hideNSeek = [](SingleLevel& level, int humans, float speedUp, engine::GameObject* parent) -> LevelView* {
        return BuildHideNSeek(level, humans, speedUp, parent);
    };
    views.bloodyFactory = [](SingleLevel& level, int humans, float speedUp, engine::GameObject* parent) -> LevelView* {
        return BuildBloodyFactory(level, humans, speedUp, parent);
    };
    engine::Registry::Set(std::move(views));
}

}  // namespace LevelScreens

engine::Template UIHideNSeek::ThreatIndicatorTemplate() const { return ThreatIndicator::Template(); }
