#pragma once
// A headless world with the scripted platform doubles installed and the app-wide service
// controllers on one object, plus a merged timeline of analytics and attribution events.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedAds.h"
#include "engine/platform/ScriptedAnalytics.h"
#include "engine/platform/ScriptedAttribution.h"
#include "engine/platform/ScriptedRemoteConfig.h"
#include "engine/scene/Scene.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AttributionController.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "support/TestWorld.h"

namespace services_test {

inline constexpr const char* kInter = "inter-unit";
inline constexpr const char* kReward = "reward-unit";
inline constexpr const char* kBanner = "banner-unit";

class ServicesRig {
public:
    explicit ServicesRig(bool forTesting = false)
        : ads(Platform().Install(std::make_unique<engine::ScriptedAds>())),
          analytics(Platform().Install(std::make_unique<engine::ScriptedAnalytics>())),
          remoteConfig(Platform().Install(std::make_unique<engine::ScriptedRemoteConfig>())),
          attribution(Platform().Install(std::make_unique<engine::ScriptedAttribution>())) {
        GameSettings::Current().ForTesting = forTesting;
        engine::GameObject* object = engine::CreateObject("Services");
        global = object->AddComponent<GlobalController>();
        adsController = object->AddComponent<AdsController>();
        adsController->sdkKey = "sdk-key-secret";
        adsController->adUnitIdInter = kInter;
        adsController->adUnitIdReward = kReward;
        adsController->adUnitIdBanner = kBanner;
        analyticsController = object->AddComponent<AnalyticsController>();
        attributionController = object->AddComponent<AttributionController>();
        world.Frames(1);  // Start runs
    }
    ~ServicesRig() {
        world.engine.Scenes().ActiveScene().ForEachObject([](engine::GameObject& o) { engine::Destroy(&o); });
        world.Frames(1);
        GlobalController::ResetStatics();
        GlobalController::SetAds(nullptr);
        GlobalController::SetDevice(nullptr);
        GlobalController::SetAnalytics(nullptr);
        GameSettings::Current() = GameSettings{};
    }

    // Initialises the SDK and loads both units (as the SDK would after LoadAds).
    void InitializeAndLoad() {
        ads.CompleteInitialization("DE");
        ads.CompleteLoad(engine::AdFormat::Interstitial, kInter);
        ads.CompleteLoad(engine::AdFormat::Rewarded, kReward);
    }

    // "analytics:name" and "attribution:name" in the order they were sent.
    std::vector<std::string> Timeline() const {
        std::vector<std::pair<uint64_t, std::string>> all;
        for (const auto& e : analytics.Events()) all.push_back({e.sequence, "analytics:" + e.name});
        for (const auto& e : attribution.Events()) all.push_back({e.sequence, "attribution:" + e.name});
        std::sort(all.begin(), all.end());
        std::vector<std::string> names;
        for (auto& [sequence, name] : all) names.push_back(name);
        return names;
    }
    void ClearEvents() {
        analytics.ClearEvents();
        attribution.ClearEvents();
    }
    // The last analytics event of that name, or null.
    const engine::ScriptedAnalytics::Event* LastAnalytics(const std::string& name) {
        lastEvents = analytics.Events();
        for (auto it = lastEvents.rbegin(); it != lastEvents.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // Runs frames until the scripted SDK has seen `count` calls of the operation; game seconds waited.
    double WaitForCalls(const std::string& operation, int count, double maxSeconds) {
        double start = engine::Time::GameTimeExact();
        world.engine.RunUntil([&] { return ads.Count(operation) >= count; },
                              static_cast<int>(maxSeconds * 60.0) + 2);
        return engine::Time::GameTimeExact() - start;
    }
    void RunSeconds(double seconds) { world.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    testing_support::TestWorld world;
    engine::ScriptedAds& ads;
    engine::ScriptedAnalytics& analytics;
    engine::ScriptedRemoteConfig& remoteConfig;
    engine::ScriptedAttribution& attribution;
    GlobalController* global = nullptr;
    AdsController* adsController = nullptr;
    AnalyticsController* analyticsController = nullptr;
    AttributionController* attributionController = nullptr;

private:
    // The world must exist before the doubles are installed; this runs first.
    engine::Platform& Platform() { return world.engine.System<engine::Platform>(); }
    std::vector<engine::ScriptedAnalytics::Event> lastEvents;
};

}  // namespace services_test
