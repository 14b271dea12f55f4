/*
 * Fills a settings card with three switch rows and fades the card in and out. SettingsRows::Build
 * makes the rows and hands their toggles to the card, which from then on can refresh them. A
 * player's change goes from a toggle through PlayerSettings into GlobalController; the card keeps
 * no copy and reads the values back from there.
 */
#include "game/ui/SettingsCard.h"

#include "engine/ui/Text.h"
#include "game/flow/GlobalController.h"
#include "game/ui/PlayerSettings.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTweens.h"

using engine::Color;
using engine::RectTransform;
using namespace UiKit;

void SettingsCard::Refresh() {
    if (UIToggleSpriteSwap* t = tgSound.Get()) t->SetIsOn(GlobalController::IsSoundOn);
    if (UIToggleSpriteSwap* t = tgMusic.Get()) t->SetIsOn(GlobalController::IsMusicOn);
    if (UIToggleSpriteSwap* t = tgHaptics.Get()) t->SetIsOn(GlobalController::IsHapticOn);
}

void SettingsCard::Show() {
    // The values may have changed elsewhere since the last showing, for example through the home
    // screen's corner toggle, so the switches are set before the card appears.
    Refresh();
    shown = true;
    if (engine::CanvasGroup* g = group.Get()) g->gameObject().SetActive(true);
    UiTweens::FadeGroup(group, 1.0f, 0.15f, true);
}

void SettingsCard::Hide() {
    shown = false;
    // Touches are cut off at once, so no switch can be flipped during the 0.15 s fade.
    UiTweens::SetReceives(group, false);
    UiTweens::FadeGroup(group, 0.0f, 0.15f, true);
}

namespace SettingsRows {

namespace {

// A switch: a green pill with the knob on the right and "ON", or a grey one with the knob on the
// left and "OFF".
UIToggleSpriteSwap& Switch(RectTransform& row) {
    RectTransform& frame = At(row, "Switch", {1, 0.5f}, {-115, 0}, {230, 116});
    // Builds one full look of the switch; both lie in the same frame and the toggle picks between
    // them. A knobX of 1 anchors the knob to the right edge and shifts it 58 units back inside, 0
    // does the reverse. 58 is half the pill's height of 116, and also its corner radius.
    auto look = [&](const char* name, const Color& colour, float knobX, const char* words, float wordsX) {
        RectTransform& side = Full(frame, name);
        AddImage(side, colour, engine::ImageShape::RoundedRect, 58).RaycastTarget = false;
        RectTransform& knob = At(side, "Knob", {knobX, 0.5f}, {knobX < 0.5f ? 58.0f : -58.0f, 0}, {92, 92});
        AddImage(knob, Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& label = At(side, "Words", {wordsX, 0.5f}, {0, 0}, {110, 80});
        AddText(label, words, 44, "Display", Color::White(), 3.0f, Palette::Ink);
        return &side.gameObject();
    };
    engine::GameObject* on = look("On", Palette::Green, 1.0f, "ON", 0.32f);
    engine::GameObject* off = look("Off", Palette::Mute, 0.0f, "OFF", 0.68f);
    // The images of both looks ignore touches, so this clear one gives the frame a surface to
    // press, whichever look is showing.
    AddImage(frame, Color::Clear());
    auto* toggle = frame.gameObject().AddComponent<UIToggleSpriteSwap>();
    toggle->onVisual = on;
    toggle->offVisual = off;
    return *toggle;
}

// Here y is the distance down from the card's top edge, hence the minus sign in the position.
UIToggleSpriteSwap& Row(RectTransform& card, const char* name, const char* words, uint32_t icon, float y) {
    RectTransform& row = At(card, name, {0.5f, 1}, {0, -y}, {720, 140});
    RectTransform& badge = At(row, "Icon", {0, 0.5f}, {60, 0}, {112, 112});
    AddImage(badge, Palette::Sky, engine::ImageShape::Circle).RaycastTarget = false;
    AddText(Full(badge, "Glyph"), Icon(icon), 54, "Icons", Color::White());
    RectTransform& label = At(row, "Label", {0, 0.5f}, {305, 0}, {340, 110});
    engine::Text& text = AddText(label, words, 52, "Display", Palette::Ink);
    text.Alignment = engine::TextAnchor::MiddleLeft;
    return Switch(row);
}

}  // namespace

// Rows sit at top, top + step and top + 2 * step: with 200 and 150 that is 200, 350 and 500. Each
// row is 140 high, so a smaller step makes them overlap.
void Build(RectTransform& card, SettingsCard& owner, float top, float step) {
    UIToggleSpriteSwap& sound = Row(card, "SoundRow", "SOUND", Icons::VolumeOn, top);
    UIToggleSpriteSwap& music = Row(card, "MusicRow", "MUSIC", Icons::Music, top + step);
    UIToggleSpriteSwap& haptics = Row(card, "VibrationRow", "VIBRATION", Icons::Mobile, top + 2.0f * step);
    // The listeners capture nothing, so they do not depend on the card's lifetime.
    sound.OnValueChange.AddListener([](bool on) { PlayerSettings::SetSound(on); });
    music.OnValueChange.AddListener([](bool on) { PlayerSettings::SetMusic(on); });
    haptics.OnValueChange.AddListener([](bool on) { PlayerSettings::SetHaptics(on); });
    // Until these handles are set, Refresh finds no toggles and does nothing.
    owner.tgSound = &sound;
    owner.tgMusic = &music;
    owner.tgHaptics = &haptics;
}

}  // namespace SettingsRows
