#pragma once
// What the data asks of the layers above it. The app-wide controller (GlobalController)
// implements AppSwitches and registers while it lives.

class AppSwitches {
public:
    virtual ~AppSwitches() = default;
    // The development switch: every shop item counts as unlocked.
    virtual bool TestingSwitchOn() const = 0;
};

namespace DataRequests {
// The registered switches (null: none; then no switch is on).
void SetApp(const AppSwitches* app);
const AppSwitches* App();
}  // namespace DataRequests
