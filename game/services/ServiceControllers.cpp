/*
 * Assembles the service controllers on one object when the splash scene is built.
 * AddServicesToSplash only registers a callback; the callback finds or creates the object, has
 * AddServiceControllers fill it, and then sees to the sound controller.
 */
#include "game/services/ServiceControllers.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameScenes.h"
#include "engine/scene/GameObject.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AttributionController.h"
#include "game/services/DeviceController.h"
#include "game/services/SoundController.h"

void AddDeviceController(engine::GameObject& appObject) {
    // The test allows an early call before GlobalController is added: the later call from
    // AddServiceControllers then leaves the existing component in place.
    if (!appObject.GetComponent<DeviceController>()) appObject.AddComponent<DeviceController>();
}

AdsController* AddServiceControllers(engine::GameObject& appObject) {
    AddDeviceController(appObject);
    const engine::AdsUnitSettings& settings = engine::Platform::Current().Settings().ads;
    auto* ads = appObject.AddComponent<AdsController>();
    // These values are set after AddComponent has returned, so code that runs inside that call
    // cannot read them yet.
    ads->sdkKey = settings.sdkKey;
    ads->adUnitIdBanner = settings.bannerAdUnitId;
    ads->adUnitIdInter = settings.interstitialAdUnitId;
    ads->adUnitIdReward = settings.rewardedAdUnitId;
    appObject.AddComponent<AnalyticsController>();
    appObject.AddComponent<AttributionController>();
    return ads;
}

void AddServicesToSplash() {
    GameScenes::AddToSplash([](engine::Scene&) {
        engine::GameObject* app = engine::FindObject("App");
        if (!app) {
            engine::Log::Warning("the splash scene has no \"App\" object; the services get their own");
            app = engine::CreateObject("Services");
            engine::DontDestroyOnLoad(app);
        }
        AddServiceControllers(*app);
        // The sound controller keeps its own object, which survives loads as well.
        if (!SoundController::Instance) {
            // Reached only while no sound controller lives; a second build of the splash scene
            // keeps the first one with its sources.
            SoundController* sound = SoundController::AddWithSources(*engine::CreateObject("Sound"));
            sound->SfxButton = sound->ClipNamed("button");
        }
    });
}
