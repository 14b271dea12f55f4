// The service controllers on the desktop stand-ins, end to end: the remote configuration file
// sets the interstitial interval, a rewarded ad watched to its end pays its reward, and the
// event files in the data folder hold the exact events.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GlobalController.h"
#include "game/services/AdsController.h"
#include "game/services/ServiceControllers.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own for one test, with the given files; the previous one comes back after.
class OwnDataFolder {
public:
    // The initialiser takes the current data folder before the body redirects it, and the new
    // folder is nested inside that one, as in desktop-services-1. The error code overload of
    // remove_all keeps a failed removal from throwing.
    OwnDataFolder() : previous(engine::Paths::DataDir()) {
        dir = previous / ("desktop-services-" + std::to_string(++count));
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        engine::Paths::SetDataDir(dir);
        engine::Log::OpenFile((dir / "hidehunt.log").string());
    }
    ~OwnDataFolder() {
        engine::Log::CloseFile();
        engine::Paths::SetDataDir(previous);
    }
    // The temporary stream is flushed and closed at the end of the statement, so the whole text is
    // on disk before anything reads the file.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    // Parses each line as a JSON document of its own. The ordered type keeps the keys as they
    // stand in the file, which the key list and the dump comparisons in the test rely on. A file
    // that can't be opened gives an empty list, and a malformed line throws.
    std::vector<nlohmann::ordered_json> Lines(const std::string& name) const {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dir / name);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    fs::path dir;

private:
    fs::path previous;
    // Shared by all instances, so a second folder in the same process gets a new number instead of
    // the first one's name.
    static inline int count = 0;
};

// Keeps the order of the lines, so a position found in the names is also the position of the full
// event in the parsed list.
std::vector<std::string> Names(const std::vector<nlohmann::ordered_json>& lines) {
    std::vector<std::string> names;
    for (const auto& line : lines) names.push_back(line["name"].get<std::string>());
    return names;
}

TEST(DesktopServices, RemoteIntervalRewardAndEventFilesEndToEnd) {
    OwnDataFolder data;
    // Both files are written before the world is built. The ad unit is checked straight after the
    // controllers are added, before a single frame has run.
    data.Write("remote_config.json", R"({"inter_ads_interval": 45})");
    data.Write("platform.json", R"({
        "ads": {"sdkKey": "desktop-key", "bannerAdUnitId": "b-unit", "interstitialAdUnitId": "i-unit",
                "rewardedAdUnitId": "r-unit"},
        "desktopAds": {"initDelaySeconds": 0.1, "loadDelaySeconds": 0.2, "rewardedSeconds": 2,
                       "closeButtonSeconds": 1, "countryCode": "NL", "networkName": "Test Network"}
    })");
    {
        testing_support::TestWorld world;
        engine::Platform& platform = world.engine.System<engine::Platform>();
        engine::GameObject* app = engine::CreateObject("App");
        AdsController* ads = AddServiceControllers(*app);
        GlobalController* global = app->AddComponent<GlobalController>();
        ASSERT_EQ(ads->adUnitIdReward, "r-unit");

        // The dependency check and the fetch run on the worker; the interval changes on a frame.
        for (int i = 0; i < 5 && ads->TimeShowAds != 45.0f; ++i) {
            // Each pass runs a frame and then waits for the worker, so a result finished in that
            // wait is seen only on a later frame. That is why one more frame follows the loop.
            // Five passes bound the wait if the value never arrives.
            world.Frames(1);
            platform.Worker().WaitIdle();
        }
        world.Frames(1);
        EXPECT_EQ(ads->TimeShowAds, 45.0f);

        // Thirty frames are half a second at 60 frames a second, longer than the 0.1 s of
        // initialisation and 0.2 s of loading set above.
        world.Frames(30);  // initialised and loaded
        // A counter rather than a flag, so a reward paid twice fails the test as well.
        int rewards = 0;
        global->ShowRewardedVideo([&rewards] { ++rewards; });
        // Headless, the card closes itself a second after its countdown.
        EXPECT_TRUE(world.engine.RunUntil([&] { return !ads->IsShowingFullscreenAds() && rewards > 0; }, 5 * 60));
        EXPECT_EQ(rewards, 1);
        world.Frames(1);
        platform.Worker().WaitIdle();
    }
    // These are statics that outlive the world, so they are cleared by hand once its components
    // are gone.
    GlobalController::ResetStatics();
    GlobalController::SetAds(nullptr);
    GlobalController::SetDevice(nullptr);
    GlobalController::SetAnalytics(nullptr);

    auto analytics = data.Lines("analytics.jsonl");
    std::vector<std::string> names = Names(analytics);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "app_open");
    // Gives the position of the first event of that name, or the size of the list if there is
    // none, which is why the loop below compares each position with the size.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    for (const char* name : {"ad_inter_load", "ads_reward_show", "ad_impression", "ads_reward_complete"})
        EXPECT_LT(at(name), static_cast<long>(names.size())) << name;
    EXPECT_LT(at("ads_reward_show"), at("ad_impression"));
    EXPECT_LT(at("ad_impression"), at("ads_reward_complete"));
    const auto& impression = analytics[at("ad_impression")]["parameters"];
    std::vector<std::string> keys;
    // Collected in file order, so the comparison checks the sequence of the keys and not just
    // their presence.
    for (const auto& [key, value] : impression.items()) keys.push_back(key);
    EXPECT_EQ(keys, std::vector<std::string>({"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency",
                                              "country", "value"}));
    EXPECT_EQ(impression["ad_source"], "Test Network");
    EXPECT_EQ(impression["ad_unit_name"], "r-unit");
    EXPECT_EQ(impression["currency"], "USD");
    EXPECT_EQ(impression["country"], "NL");
    // The parser tells the two number kinds apart by how they are written: 0.0 counts as a float,
    // 0 would be an integer and fail.
    EXPECT_TRUE(impression["value"].is_number_float());
    EXPECT_EQ(analytics[at("ads_reward_complete")]["parameters"].dump(), R"({"placement":""})");

    auto attribution = data.Lines("attribution.jsonl");
    std::vector<std::string> attributionNames = Names(attribution);
    EXPECT_EQ(attributionNames, std::vector<std::string>({"af_inters_api_called", "af_rewarded_api_called",
                                                          "af_rewarded_ad_eligible", "af_rewarded_ad_displayed"}));
    for (const auto& line : attribution) EXPECT_EQ(line["parameters"].dump(), R"({"af_currency":"USD"})");

    // The key and the ad units stay out of the log file.
    engine::Log::CloseFile();
    std::ifstream log(data.dir / "hidehunt.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Proves that the log was really written; without it, an empty file would pass the searches
    // below.
    EXPECT_NE(text.find("Ads: initialised"), std::string::npos);
    for (const char* secret : {"desktop-key", "r-unit", "i-unit", "b-unit"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace
