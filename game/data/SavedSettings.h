#pragma once
// The settings kept with the saved data (keys of the key-value store) as the data controller
// reads them at load. The app-wide controller (GlobalController) names each of them as its own
// static field: GlobalController::IsTutDone is SavedSettings::IsTutDone.
#include <cstdint>

struct SavedSettings {
    static inline bool IsTutDone = false;     // "TutDone": the killer mode's tutorial was shown
    static inline bool IsHapticOn = false;    // "IsHapticOn"
    static inline bool IsSoundOn = false;     // "IsSoundOn"
    static inline bool IsMusicOn = true;      // "IsMusicOn": the music on its own
    static inline bool IsDailyShown = false;  // the day's reward was offered today
    static inline int32_t LoginDay = 0;       // "LoginDay": -1..6, the day of the login streak
    static inline bool IsRated = false;       // "RateUs": the player rated the game
};
