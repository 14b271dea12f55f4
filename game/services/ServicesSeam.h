#pragma once
// What the service controllers read of the app-wide state (the development switch and the
// sound setting). The app-wide controller fills these in when it is created; unset, both read
// false. Tests set them directly.
#include <functional>

namespace ServicesSeam {

inline std::function<bool()> ForTesting;
inline std::function<bool()> IsSoundOn;

inline bool IsForTesting() { return ForTesting && ForTesting(); }
inline bool SoundOn() { return IsSoundOn && IsSoundOn(); }

}  // namespace ServicesSeam
