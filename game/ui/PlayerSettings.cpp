/*
 * Each setter changes the value in GlobalController, brings the running game into line where
 * needed, then writes the value to the store. Sound and music share ApplyMusic, since either
 * switch can silence the music.
 */
#include "game/ui/PlayerSettings.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/GlobalController.h"
#include "game/services/SoundController.h"
#include "game/ui/GameUIController.h"
#include "game/ui/UIToggleSpriteSwap.h"

namespace PlayerSettings {

namespace {

void Save(const char* key, bool on) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(key, on ? 1 : 0);
    // A store that is not open is skipped silently; a failed flush is only logged, and the setting
    // still holds for this session.
    if (store.IsOpen() && !store.Flush()) engine::Log::Warning("settings: {} could not be saved", key);
}

// The music follows the sound and music settings at once.
void ApplyMusic() {
    SoundController* sound = SoundController::Instance.Get();
    if (!sound) return;
    if (SoundController::MusicAllowed())
        sound->Unmute();
    else
        sound->Mute();
}

}  // namespace

void SetSound(bool on) {
    // The controller's toggle flips the setting, so it may run only when the value really differs;
    // a repeated SetSound(true) would otherwise turn the sound off.
    if (GlobalController::IsSoundOn != on) {
        if (GameUIController* screens = GameUIController::Instance.Get()) {
            screens->ToggleSound(on);  // flips the setting, the music and the key
            if (UIToggleSpriteSwap* corner = screens->tgSfx.Get()) corner->SetIsOn(GlobalController::IsSoundOn);
        } else {
            GlobalController::IsSoundOn = on;
        }
    }
    ApplyMusic();
    // Saves the value the toggle left behind, not the argument, so store and game agree.
    Save("IsSoundOn", GlobalController::IsSoundOn);
}

void SetMusic(bool on) {
    GlobalController::IsMusicOn = on;
    ApplyMusic();
    Save("IsMusicOn", on);
}

void SetHaptics(bool on) {
    GlobalController::IsHapticOn = on;
    Save("IsHapticOn", on);
}

}  // namespace PlayerSettings
