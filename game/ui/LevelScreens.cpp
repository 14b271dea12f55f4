// The in-level interface of the hide-and-seek mode, built in code in the game's look.
#include <cstdio>
#include <string>

#include "engine/scene/Scene.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/UIButton.h"
#include "game/ui/UISingleLevel.h"
#include "game/ui/UiKit.h"

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using namespace UiKit;

namespace LevelScreens {

UIHideNSeek* BuildHideNSeek(SingleLevel& level, int humans, float speedUp, engine::GameObject* parent) {
    engine::BuildBatch batch;
    RectTransform& root = engine::CreateUiObject("LevelUI", parent);
    auto* scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
    auto* canvas = root.gameObject().AddComponent<engine::Canvas>();
    // Above the home screen (whose full-screen touch area would take the offer's taps), under
    // the cover.
    canvas->SortOrder = 20;
    auto* ui = root.gameObject().AddComponent<UIHideNSeek>();
    ui->canvasScalers.push_back(scaler);
    ui->theGame = &level;
    engine::Ref<SingleLevel> levelRef = &level;

    // Touch area with the floating joystick, under everything else.
    RectTransform& pads = Full(root, "Pads");
    ui->pads = &pads.gameObject();
    RectTransform& pad = Full(pads, "TouchPad");
    ui->touchPad = &AddImage(pad, Color::Clear());
    pad.gameObject().AddComponent<UITouchArea>()->owner = ui;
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
    ui->joystick = stick;

    // Clock: a white pill with a draining ring and two digits, the catch dots under it.
    RectTransform& timer = At(root, "Timer", {0.5f, 1}, {0, -150}, {330, 130});
    ui->timer = &timer.gameObject();
    AddShadow(timer, 65, 8, 6, 0.22f);
    AddImage(Full(timer, "Face"), Color::White(), engine::ImageShape::RoundedRect, 65).RaycastTarget = false;
    RectTransform& ring = At(timer, "Ring", {0, 0.5f}, {72, 0}, {96, 96});
    AddImage(ring, Color::Hex(0xE8E6F0), engine::ImageShape::Circle).RaycastTarget = false;
    engine::Image& fill = AddImage(Full(ring, "Fill"), Palette::Coral, engine::ImageShape::Circle);
    fill.RaycastTarget = false;
    fill.Fill = engine::FillMethod::Radial;
    fill.FillOrigin = 2;
    ui->timeFill = &fill;
    RectTransform& hole = At(ring, "Hole", {0.5f, 0.5f}, {0, 0}, {56, 56});
    AddImage(hole, Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& clock = At(timer, "Seconds", {0.5f, 0.5f}, {45, 0}, {200, 110});
    ui->txtClock = &AddText(clock, "00", 80, "Display", Palette::Ink);
    timer.gameObject().SetActive(false);

    RectTransform& dots = At(root, "CaughtDots", {0.5f, 1}, {0, -250}, {60.0f * humans, 44});
    for (int i = 0; i < humans; ++i) {
        RectTransform& slot = At(dots, "Slot", {0, 0.5f}, {30.0f + 60.0f * i, 0}, {40, 40});
        AddImage(slot, Color(1, 1, 1, 0.7f), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& dot = At(slot, "Dot", {0.5f, 0.5f}, {0, 0}, {40, 40});
        AddImage(dot, Palette::Coral, engine::ImageShape::Circle).RaycastTarget = false;
        ui->humanCaughtDots.push_back(&dot.gameObject());
    }

    RectTransform& countdown = At(root, "Countdown", {0.5f, 0.5f}, {0, 380}, {1000, 420});
    ui->txtCountDown = &AddText(countdown, "", 110, "Display", Color::White(), 9.0f);
    countdown.gameObject().SetActive(false);

    RectTransform& timeOut = At(root, "TimeOut", {0.5f, 0.5f}, {0, 300}, {1000, 200});
    ui->timeOutText = &AddText(timeOut, "TIME'S UP!", 130, "Display", Palette::Yellow, 9.0f, Palette::Ink);
    timeOut.gameObject().SetActive(false);

    // Role offer: two big choices and the rewarded faster-hide.
    RectTransform& offer = Full(root, "RoleOption");
    ui->canvasRoleOption = &HiddenGroup(offer);
    // The offer is modal: a tap beside its buttons does nothing.
    AddImage(offer, Color(0.1f, 0.07f, 0.2f, 0.18f));
    RectTransform& question = At(offer, "Question", {0.5f, 0}, {0, 900}, {1000, 150});
    AddText(question, "CHOOSE YOUR SIDE", 84, "Display", Color::White(), 7.0f);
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
    char faster[32];
    std::snprintf(faster, sizeof faster, "HIDE x%.1f SPEED", speedUp);
    UIButton& speed = BigButton(offer, "SpeedUp", {0.5f, 0}, {0, 480}, {760, 160}, Palette::Yellow, Palette::YellowDark,
                                faster, Icons::Video);
    speed.onPress.AddListener([levelRef, speedUp] {
        if (levelRef) levelRef->WatchAdsSpeedUp(speedUp);
    });

    // Revive offer, with a quiet skip that appears after three seconds.
    RectTransform& revive = Full(root, "Revive");
    ui->canvasRevive = &HiddenGroup(revive);
    AddImage(revive, Color(0.1f, 0.07f, 0.2f, 0.55f));
    RectTransform& card = Card(revive, "Card", {0.5f, 0.5f}, {0, 80}, {860, 640});
    RectTransform& caught = At(card, "Caught", {0.5f, 1}, {0, -110}, {800, 120});
    AddText(caught, "CAUGHT!", 110, "Display", Palette::Coral, 7.0f, Palette::CoralDark);
    RectTransform& again = At(card, "Again", {0.5f, 1}, {0, -240}, {760, 100});
    AddText(again, "Watch a video to keep playing", 48, "Text", Palette::Ink);
    UIButton& reviveButton = BigButton(card, "ReviveButton", {0.5f, 0}, {0, 150}, {640, 180}, Palette::Green,
                                       Palette::GreenDark, "REVIVE", Icons::Video);
    reviveButton.onPress.AddListener([levelRef] {
        if (levelRef) levelRef->WatchAdsRevive();
    });
    RectTransform& skip = At(revive, "Skip", {0.5f, 0.5f}, {0, -380}, {400, 110});
    AddText(skip, "No, thanks", 56, "Text", Color::White());
    AddImage(skip, Color::Clear());
    auto* skipButton = skip.gameObject().AddComponent<UIButton>();
    skipButton->onPress.AddListener([levelRef] {
        if (levelRef) levelRef->SkipRevive();
    });
    ui->btnSkipRevive = &skip.gameObject();
    revive.gameObject().SetActive(false);
    offer.gameObject().SetActive(false);
    return ui;
}

}  // namespace LevelScreens
