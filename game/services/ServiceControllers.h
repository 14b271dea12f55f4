#pragma once
// Puts the app-wide service controllers on the app-wide object: the device services first
// (so the app-wide controller, added after, finds them), then ads (key and ad units from the
// platform settings), analytics and attribution. Returns the ads controller.
namespace engine {
class GameObject;
}
class AdsController;

AdsController* AddServiceControllers(engine::GameObject& appObject);
// Only the device services (call before adding GlobalController).
void AddDeviceController(engine::GameObject& appObject);
// Adds the service controllers to the splash scene's app-wide object ("App") at every build of
// "Splash", and the sound controller with its sources on an object of its own (the program
// calls it once at start-up, before the scenes load).
void AddServicesToSplash();
