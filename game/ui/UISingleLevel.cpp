/*
 * Drives a level's screen from the title card to the time-out. Intro, ShowRoleOption and
 * OnRoleSelected lead through the countdown to the level's StartGame; StartClock hands timekeeping
 * to Update, and OnTimeUp reports the end to the level. UITouchArea passes pointer events to the
 * OnTouch methods, which feed the joystick and, once isLevelStarted is set, the level. ShowTuts
 * stops game time, so whatever must go on during that stop has to run on real time.
 */
#include "game/ui/UISingleLevel.h"

#include "game/ui/TouchController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraController.h"
#include "game/flow/GlobalController.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/GameUIController.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTweens.h"

using UiTweens::FadeGroup;
using UiTweens::SetReceives;

std::string UISingleLevel::CountdownText(int number) {
    return "TIME TO HIDE\n<size=200>" + std::to_string(number) + "</size>";
}

void UISingleLevel::Start() {
    // The call is virtual, so a derived interface closes its own pads too. They stay closed until
    // OnRoleSelected.
    SetTouchPadReceives(false);
    canvas = GetComponent<engine::Canvas>();
    fittedScreen = GlobalController::ScreenPixels;
    ScreenFit::ApplyMatch(canvasScalers, fittedScreen);
    if (engine::Canvas* own = canvas.Get()) {
        if (CameraController* rig = CameraController::Instance())
            if (rig->UICamera) own->Camera = rig->UICamera.Get();
    }
}

void UISingleLevel::SetTouchPadReceives(bool receives) {
    if (engine::Image* pad = touchPad.Get()) pad->RaycastTarget = receives;
}

void UISingleLevel::Intro(const engine::Sprite& icon, const std::string& gameTitle) {
    if (engine::Image* image = gameIcon.Get()) image->Sprite = icon;
    engine::Text* title = txtGameTitle.Get();
    // Without a title label no fade starts and introShowing is left alone, so the role offer is
    // not made to wait for a card.
    if (!title) return;
    title->SetText(gameTitle);
    // The callbacks run seconds later, when the card or this interface may be gone, so they hold
    // references and test them first.
    engine::Ref<engine::CanvasGroup> cover = gameCover;
    engine::Ref<UISingleLevel> self = this;
    engine::Color clear = title->GetColor();
    clear.a = 0.0f;
    // Only a card holds the offer back. The title fades from 2 s to 3 s and the card until 3.5 s,
    // when OnIntroEnded clears the flag.
    introShowing = static_cast<bool>(cover);
    UiTweens::ColorTo(*title, clear, 1.0f).SetDelay(2.0f).OnComplete([cover, self] {
        engine::CanvasGroup* c = cover.Get();
        if (!c) {
            // A card that vanished during the title's fade must still end the intro, or a waiting
            // offer would stay hidden.
            if (self) self->OnIntroEnded();
            return;
        }
        UiTweens::Fade(*c, 0.0f, 0.5f).OnComplete([cover, self] {
            SetReceives(cover, false);
            if (self) self->OnIntroEnded();
        });
    });
}

void UISingleLevel::ShowGameIcon(const std::string& iconName) {
    const uint32_t glyph = UiKit::GameIconGlyph(iconName);
    // A glyph of 0 stands for an unknown name.
    if (!glyph) {
        engine::Log::Warning("level icon \"{}\" is not known: the title card keeps its own icon", iconName);
        return;
    }
    if (engine::Text* label = txtGameIcon.Get()) label->SetText(UiKit::Icon(glyph));
}

void UISingleLevel::OnIntroEnded() {
    // Cleared before ShowRoleOption runs again; otherwise that call would see the card as still up
    // and put the offer back to waiting.
    introShowing = false;
    if (roleOfferWaiting) {
        roleOfferWaiting = false;
        ShowRoleOption();
    }
}

void UISingleLevel::ShowRoleOption() {
    // The role buttons start the level: the home screen's tap hint would only confuse.
    if (GameUIController* screens = GameUIController::Instance.Get()) {
        screens->roleOfferShown = true;
        if (engine::GameObject* hint = screens->tapToStart.Get()) hint->SetActive(false);
        // Nothing but the offer's buttons may start the level: the home touch area goes too.
        if (TouchController* pad = screens->touchPad.Get()) pad->gameObject().SetActive(false);
    }
    // The title card is not drawn over the offer: the offer comes when the card has gone.
    if (introShowing) {
        roleOfferWaiting = true;
        return;
    }
    if (engine::CanvasGroup* offer = canvasRoleOption.Get()) offer->gameObject().SetActive(true);
    FadeGroup(canvasRoleOption, 1.0f, 0.2f, false);
}

void UISingleLevel::OnRoleSelected(int startCountdown) {
    // Must be set before the coroutine starts, as CoCountDown reads it for its first label.
    countdown = startCountdown;
    SetTouchPadReceives(true);
    // The offer takes no second tap while it fades out.
    SetReceives(canvasRoleOption, false);
    FadeGroup(canvasRoleOption, 0.0f, 0.2f, true);
    StartCoroutine(CoCountDown());
}

// Each run handles one number and starts another run while countdown is above 0. From 3 the label
// shows 3, 2 and 1 at 0, 1 and 2 s; at 3 s countdown reaches 0, and after one more second
// StartGame is called, about 4 s in. A start of 0 still shows its number and takes both waits,
// about 2 s.
engine::Routine UISingleLevel::CoCountDown() {
    engine::Text* label = txtCountDown.Get();
    if (label) {
        label->gameObject().SetActive(true);
        label->SetText(CountdownText(countdown));
        // A punch still running on the label is ended first, so that two do not work on the same
        // scale.
        engine::Tweens::Kill(label->transform(), true);
        engine::Tweens::PunchScale(label->transform(), engine::Vector3(0.25f), 0.3f, 6, 0.5f);
    }
    co_await engine::WaitForSeconds(1.0f);
    --countdown;
    if (SoundRequests* sound = GlobalController::Sound()) sound->PlaySingle(sfxCountdown, 1.0f, false, 1.0f);
    if (countdown > 0) {
        StartCoroutine(CoCountDown());
        co_return;
    }
    co_await engine::WaitForSeconds(1.0f);
    // Fetched again because the label may have gone during the waits; the pointer from the top is
    // not reused.
    if (engine::Text* shown = txtCountDown.Get()) shown->gameObject().SetActive(false);
    if (SingleLevel* level = theGame.Get()) level->StartGame();
}

void UISingleLevel::ShowTuts() {
    // At scale 0 DeltaTime is 0 too, so a running level clock stands still until HideTuts restores
    // the scale.
    engine::Time::SetTimeScale(0.0f);
    if (engine::CanvasGroup* overlay = tutCanvas.Get()) overlay->gameObject().SetActive(true);
    FadeGroup(tutCanvas, 1.0f, 0.2f, true);
}

void UISingleLevel::HideTuts() {
    // OnTouchDown calls this on each press, so the flag keeps later touches from fading again or
    // setting the time scale back to 1.
    if (isTutsHidden) return;
    isTutsHidden = true;
    engine::CanvasGroup* overlay = tutCanvas.Get();
    // With no overlay there is no fade whose end could restart time, so it restarts here.
    if (!overlay) {
        engine::Time::SetTimeScale(1.0f);
        return;
    }
    engine::Ref<engine::CanvasGroup> ref = tutCanvas;
    // The fade must ignore the time scale: on stopped game time it would not finish, and its
    // callback is what starts time again.
    UiTweens::Fade(*overlay, 0.0f, 0.2f).SetUnscaled().OnComplete([ref] {
        SetReceives(ref, false);
        engine::Time::SetTimeScale(1.0f);
    });
}

void UISingleLevel::ShowTut(int index) {
    // An index outside the list, or an empty slot, is ignored.
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[index]) tut[index]->SetActive(true);
}

void UISingleLevel::HideTut(int index) {
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[index]) tut[index]->SetActive(false);
}

void UISingleLevel::StartClock(int time) {
    stageDuration = time;
    // Counted in hundredths: 30 s gives 3000. As miliseconds starts at 0, the first Update takes a
    // second off and loads 100 hundredths, so a 30 s clock first reads 29.
    totalMiliseconds = static_cast<float>(time) * 100.0f;
    seconds = static_cast<float>(time);
    miliseconds = 0.0f;
    if (engine::GameObject* group = timer.Get()) group->SetActive(true);
    // A clock given again (the seeker's revive) runs on: its last time-out is over.
    if (engine::Text* banner = timeOutText.Get()) {
        engine::Tweens::Kill(banner->transform(), false);
        banner->gameObject().SetActive(false);
    }
    isTimeRunning = true;
}

void UISingleLevel::Update() {
    // Checked before the clock's early return, so a changed screen size is also handled while no
    // clock runs.
    if (GlobalController::ScreenPixels != fittedScreen) {
        fittedScreen = GlobalController::ScreenPixels;
        ScreenFit::ApplyMatch(canvasScalers, fittedScreen);
    }
    if (!isTimeRunning) return;
    // A second ends when its hundredths are used up. The overshoot of the last frame is carried
    // into the next second (and float crumbs are ignored) so that a 30 s clock ends after 30 s
    // rather than one frame later per second.
    if (miliseconds <= 1e-3f) {
        // With seconds at 0 the last second, shown as 00, has been used up.
        if (seconds <= 0.0f) {
            miliseconds = 0.0f;
            OnTimeUp();
            return;
        }
        seconds -= 1.0f;
        // A frame that overshot by 1.5 hundredths leaves -1.5, so the next second starts at 98.5.
        // A tiny positive remainder is dropped.
        miliseconds = 100.0f + std::min(miliseconds, 0.0f);
    }
    if (engine::Text* clock = txtClock.Get()) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", static_cast<int>(seconds));
        // The digits change once a second, so the label is written only when its text differs.
        if (clock->GetText() != text) clock->SetText(text);
    }
    float step = engine::Time::DeltaTime() * 100.0f;
    miliseconds -= step;
    totalMiliseconds -= step;
    // The fill drains from 1 towards 0: 1500 hundredths left of a 30 s clock give 0.5. A duration
    // of 0 is kept out of the division.
    if (engine::Image* fill = timeFill.Get())
        fill->FillAmount = stageDuration > 0 ? totalMiliseconds / (static_cast<float>(stageDuration) * 100.0f) : 0.0f;
}

void UISingleLevel::OnTimeUp() {
    seconds = 0.0f;
    // Cleared before the level is told, so that a StartClock made from within TimeUp keeps the
    // flag it sets.
    isTimeRunning = false;
    if (SingleLevel* level = theGame.Get()) level->TimeUp();
    if (engine::Text* banner = timeOutText.Get()) {
        banner->gameObject().SetActive(true);
        banner->transform().SetLocalScale(engine::Vector3(0.0f));
        engine::Color shown = banner->GetColor();
        // Only alpha differs between the two colours, so the banner keeps its own tint while it
        // fades in and grows from nothing.
        engine::Color hidden = shown;
        hidden.a = 0.0f;
        shown.a = 1.0f;
        banner->SetColor(hidden);
        UiTweens::ColorTo(*banner, shown, 0.1f);
        engine::Tweens::Scale(banner->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    }
    if (engine::Text* clock = txtClock.Get()) clock->SetText("00");
}

void UISingleLevel::Stop() {
    isTimeRunning = false;
    if (engine::GameObject* group = timer.Get()) group->SetActive(false);
}

// numCaught is the total so far, and a smaller total puts dots out again. Only a dot that was off
// gets the punch: going from 1 to 3 punches dots 1 and 2 and leaves dot 0 still.
void UISingleLevel::UpdateHumanCaught(int numCaught) {
    for (size_t i = 0; i < humanCaughtDots.size(); ++i) {
        engine::GameObject* dot = humanCaughtDots[i].Get();
        if (!dot) continue;
        bool lit = static_cast<int>(i) < numCaught;
        if (lit && !dot->ActiveSelf()) engine::Tweens::PunchScale(dot->transform, engine::Vector3(0.5f), 0.3f);
        dot->SetActive(lit);
    }
}

void UISingleLevel::ShowRevivalOption() {
    if (engine::CanvasGroup* offer = canvasRevive.Get()) offer->gameObject().SetActive(true);
    // Hidden at first even if an earlier offer left it on; CoShowSkip brings it back after 3 s.
    if (engine::GameObject* skip = btnSkipRevive.Get()) skip->SetActive(false);
    FadeGroup(canvasRevive, 1.0f, 0.2f, true);
    StartCoroutine(CoShowSkip());
}

void UISingleLevel::SetReviveWords(const std::string& title, const std::string& hint) {
    if (engine::Text* label = txtReviveTitle.Get()) label->SetText(title);
    if (engine::Text* label = txtReviveHint.Get()) label->SetText(hint);
}

engine::Routine UISingleLevel::CoShowSkip() {
    // Waits on real time, so the button also appears while game time is stopped.
    co_await engine::WaitForSecondsRealtime(3.0f);
    if (engine::GameObject* skip = btnSkipRevive.Get()) skip->SetActive(true);
}

void UISingleLevel::HideRevivalOption() {
    // Touches are shut off at the start of the fade rather than its end, so the fading offer takes
    // no second tap.
    SetReceives(canvasRevive, false);
    if (engine::CanvasGroup* offer = canvasRevive.Get()) UiTweens::Fade(*offer, 0.0f, 0.2f).SetUnscaled();
}

void UISingleLevel::SetActive(bool isActive) {
    if (engine::GameObject* group = timer.Get()) group->SetActive(isActive);
    if (engine::GameObject* controls = pads.Get()) controls->SetActive(isActive);
    // The banners go with the rest: the result screen takes their place.
    if (!isActive) {
        if (engine::Text* banner = timeOutText.Get()) banner->gameObject().SetActive(false);
        if (engine::Text* countdownText = txtCountDown.Get()) countdownText->gameObject().SetActive(false);
    }
}

void UISingleLevel::ShowConfetti() {
    engine::ParticleSystem* confetti = eConfetti.Get();
    if (!confetti) return;
    // A confetti of several colours keeps them as sibling systems of the first.
    std::vector<engine::ParticleSystem*> colours;
    // The search starts at the parent, so it finds the first system along with its siblings.
    // Without a parent the list stays empty and only the first one plays.
    if (engine::Transform* group = confetti->transform().Parent()) group->gameObject().GetComponentsInChildren(colours);
    if (colours.empty()) colours.push_back(confetti);
    for (engine::ParticleSystem* colour : colours) colour->Play();
}

void UISingleLevel::OnTouchDown(engine::PointerEventData& event) {
    engine::FloatingJoystick* stick = joystick.Get();
    if (!stick) return;
    stick->OnPointerDown(event);
    SingleLevel* level = theGame.Get();
    // Set on a touch down once the level is ready, and not cleared in these handlers. A touch
    // begun earlier moves the stick but not the player until the next touch down.
    if (!isLevelStarted && level && level->IsLevelReady) isLevelStarted = true;
    HideTuts();
}

void UISingleLevel::OnTouchBeginDrag(engine::PointerEventData& event) {
    engine::FloatingJoystick* stick = joystick.Get();
    if (!stick) return;
    stick->SetEnabled(true);
    // A release followed by a press restarts the stick from the event that began the drag instead
    // of from the earlier touch down.
    stick->OnPointerUp(event);
    stick->OnPointerDown(event);
}

void UISingleLevel::OnTouchDrag(engine::PointerEventData& event) {
    engine::FloatingJoystick* stick = joystick.Get();
    if (!stick) return;
    // The stick takes the event first, since GetMoveDelta is read from it below.
    stick->OnDrag(event);
    if (!isLevelStarted) return;
    if (SingleLevel* level = theGame.Get()) level->HandleJoystickControl(stick->GetMoveDelta());
}

void UISingleLevel::OnTouchUp(engine::PointerEventData& event) {
    engine::FloatingJoystick* stick = joystick.Get();
    if (!stick) return;
    // The stick is released even before the level has started; only the level's own call waits for
    // that.
    stick->OnPointerUp(event);
    if (!isLevelStarted) return;
    if (SingleLevel* level = theGame.Get()) level->HandleJoystickRelease();
}

// This and the three handlers below only pass the event on; without an owner the touch is dropped.
void UITouchArea::OnPointerDown(engine::PointerEventData& event) {
    if (UISingleLevel* ui = owner.Get()) ui->OnTouchDown(event);
}
void UITouchArea::OnPointerUp(engine::PointerEventData& event) {
    if (UISingleLevel* ui = owner.Get()) ui->OnTouchUp(event);
}
void UITouchArea::OnBeginDrag(engine::PointerEventData& event) {
    if (UISingleLevel* ui = owner.Get()) ui->OnTouchBeginDrag(event);
}
void UITouchArea::OnDrag(engine::PointerEventData& event) {
    if (UISingleLevel* ui = owner.Get()) ui->OnTouchDrag(event);
}
