#pragma once
// The hide-and-seek mode on the root of a level: the player hides as the first human among AI
// humans while AI monsters search, or seeks as the first monster. A countdown lets the humans
// hide, then the monsters are released and the level clock runs. A hider wins by staying free
// until the clock ends; a seeker by catching everyone, or more than half by the time-out. The
// first loss can be undone once by a revive (a rewarded ad), with game time stopped meanwhile.
#include <cstdint>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/levels/SingleLevel.h"

class CameraController;

class HideNSeek : public SingleLevel {
public:
    // Camera placements: during the role offer, for play, and the seeker's during the countdown.
    engine::Ref<engine::GameObject> camReady;
    engine::Ref<engine::GameObject> camStart;
    engine::Ref<engine::GameObject> camStartSeek;
    // Seconds of the level clock and of the hiding countdown.
    int32_t stageDuration = 60;
    int32_t startCountdown = 5;
    // Parent of the monsters' off-screen indicators (may be empty).
    engine::Ref<engine::GameObject> osiCanvas;
    // The background loop (a clip name) and its level; under the effects.
    std::string bgm = "music_calm";
    static constexpr float kMusicLevel = 0.5f;
    int32_t numHumansCaught = 0;
    bool isRevived = false;
    bool isRevivalPending = false;
    bool isTimeOut = false;

    void SetUp() override;
    void StartGame() override;
    void TimeUp() override;
    // Hide (0) or Seek (1); other roles leave the player empty.
    void ChooseRole(int32_t role) override;
    void StartLevel() override;
    void HandleJoystickControl(const engine::Vector2& delta) override;

    // Makes HideNSeek the root behaviour of hide-and-seek level files.
    static void RegisterMode();

protected:
    void SpeedUp(float speed) override;
    engine::Routine CoOnEnd(bool win) override;

private:
    // The first monster's cone colour as built (the others are tinted from it).
    engine::Color firstConeColor = engine::Color::White();
    void CamFollowPlayer();
    void OnHumanCaught(Human* human);
    void OnHumanRescued();
    void Revive() override;
    // The hider's play view: the seeker's view of the first monster (camStart less the monster's
    // start), taken when the hiding starts, so that the role offer's placement can be anywhere.
    engine::Vector3 hideViewOffset{0.0f};
    bool hasHideView = false;

public:
    // Where the seeker's monster sits on the screen while followed, as a viewport height (0 the
    // bottom, 1 the top): just below the middle, so that its cone is on screen above the banner
    // whether it walks up the screen or down it (the near half of the view is the shorter one).
    static constexpr float SeekerViewportY = 0.45f;
    // The follow offset (rig less target) that shows `target` at the middle of the screen's
    // width and SeekerViewportY of its height, at the rig's present height and angles.
    static engine::Vector3 SeekerFraming(const CameraController& rig, const engine::Vector3& target);
};
