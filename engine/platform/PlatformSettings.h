#pragma once
// Settings of the platform services, read from "platform.json" in the data folder, else in the
// assets folder. The ads key and ad unit identifiers live here, never in code, and are never
// logged. A missing file gives the defaults; a bad field is logged with the file and the field
// and keeps its default.
#include <filesystem>
#include <string>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/DesktopAds.h"

namespace engine {

struct AdsUnitSettings {
    std::string sdkKey;  // secret: never logged
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
};

struct PlatformSettings {
    AdsUnitSettings ads;
    DesktopAdsSettings desktopAds;
    DependencyStatus analyticsDependencies = DependencyStatus::Available;
    bool reviewRequestsFail = false;
    double reviewAnswerSeconds = 0.3;
    // The file the settings came from (empty: defaults only).
    std::filesystem::path source;
};

// Reads the first of dataDir/platform.json and assetsDir/platform.json that exists.
PlatformSettings LoadPlatformSettings(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir);
// Parses settings text; problems are logged against `origin`.
PlatformSettings ParsePlatformSettings(const std::string& text, const std::string& origin);
// The two-letter country of the user's locale (LC_ALL, LC_MESSAGES, LANG), else "US".
std::string CountryFromLocale();

}  // namespace engine
