#pragma once
// The player's three comfort settings, each applied and saved at once (written and flushed, so
// that a killed game keeps it): sound ("IsSoundOn", through the screen controller's toggle when
// it exists so that the home screen's corner toggle agrees), music ("IsMusicOn") and vibration
// ("IsHapticOn"). The values live in GlobalController.
namespace PlayerSettings {

void SetSound(bool on);
void SetMusic(bool on);
void SetHaptics(bool on);

}  // namespace PlayerSettings
