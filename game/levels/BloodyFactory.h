#pragma once
// The killer mode on the root of a factory level, seen in first person. The player hides as the
// first human, or, after a rewarded ad, plays the first monster as the killer; the killers
// strike humans dead within reach. A hiding countdown, then the killers are released with a
// laugh and the level clock runs. A hider wins by staying alive until the clock ends; a killer
// by killing everyone, or more than half by the time-out. The mode adds a view pad that turns
// the view, a mini-map, looping music, a title card and, on level 1, a tutorial overlay; it
// offers no revive (isRevived is set at set-up).
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/levels/FactoryLook.h"
#include "game/levels/SingleLevel.h"

class BodyClearance;

class BloodyFactory : public SingleLevel {
public:
    // Camera placement during the role offer; the other two are kept for the level format.
    engine::Ref<engine::GameObject> camReady;
    engine::Ref<engine::GameObject> camStart;
    engine::Ref<engine::GameObject> camStartSeek;
    // Seconds of the level clock and of the hiding countdown.
    int32_t stageDuration = 90;
    int32_t startCountdown = 5;
    // Kept for the level format: this mode makes no off-screen indicators.
    engine::Ref<engine::GameObject> osiCanvas;
    // Clip names: the looping background music, and the laugh when the killers are released.
    std::string bgm = "music_tense";
    std::string sfxKillerLaugh = "killer_laugh";
    // The music source returned when the music started (empty without sound).
    engine::Ref<engine::AudioSource> asBgm;
    int32_t numHumansCaught = 0;  // humans killed and not freed again
    bool isRevived = false;       // set by SetUp: the end routine never offers a revive
    bool isRevivalPending = false;
    bool isTimeOut = false;

    void SetUp() override;
    void StartGame() override;
    void TimeUp() override;
    // Hide (0) or Killer (2); any other role is refused and leaves the player empty.
    void ChooseRole(int32_t role) override;
    // First person: the camera goes into the player's eyes.
    void StartLevel() override;
    void HandleJoystickControl(const engine::Vector2& delta) override;

    // Makes BloodyFactory the root behaviour of killer-mode level files.
    static void RegisterMode();

    // Mini-map marker colours: the player, its enemies, its allies.
    static constexpr engine::Color PlayerMarker = engine::Color::Hex(0x38D66B);
    static constexpr engine::Color EnemyMarker = engine::Color::Hex(0xE0314B);
    static constexpr engine::Color AllyMarker = engine::Color::White();

protected:
    void SpeedUp(float speed) override;
    void OnDestroy() override;
    engine::Routine CoOnEnd(bool win) override;

private:
    void CamFollowPlayer();
    void OnCameraInEyes();
    void OnPlayerViewControl(const engine::Vector2& delta);
    void OnHumanDeath(HyperCharacter* human);
    void OnHumanRescued();
    void Revive() override;
    // A lost level is seen from outside the eyes: the arms go and the camera rises behind and
    // above where the player stood, so that no arm or body fills the view under the result.
    void ShowLossView();
    // Where the loss view stands: behind and above the body, on this side of the walls.
    static engine::Vector3 LossViewPlace(const engine::Vector3& eyes, const engine::Vector3& body,
                                         const engine::Vector3& ahead);
    engine::Ref<engine::GameObject> lossView;
    // The level's characters kept out of the first-person view (BodyClearance on the camera).
    void KeepBodiesOutOfView(engine::Camera& camera);
    engine::Ref<BodyClearance> bodyClearance;
    // The factory's darker light while the level lives (restored when it goes).
    void DarkenScene();
    // The level's look (assets/looks.json), the table's first when the level names none it has.
    const FactoryLook& Look() const;
    bool sceneDarkened = false;
    engine::RenderSettings savedSettings;
    engine::Ref<engine::Light> daylight;
    float savedDaylight = 0.55f;
};
