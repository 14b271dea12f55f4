// Desktop analytics, attribution and remote configuration: JSON lines in the data folder,
// a configuration file read on the worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopRemoteConfig.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::random_device device;
        path = fs::temp_directory_path() / ("hidehunt-platform-" + std::to_string(device()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    fs::path path;
};

std::vector<nlohmann::ordered_json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(DesktopAnalytics, EachEventIsOneJsonLineWithItsParametersInOrder) {
    TempDir dir;
    engine::WorkerThread worker;
    engine::DesktopAnalytics analytics(dir.path / "analytics.jsonl", worker);
    analytics.LogEvent("level_fail", {{"level", std::string("012")}, {"failcount", int64_t{3}}});
    analytics.LogEvent("ad_impression", {{"value", 0.25}, {"currency", std::string("USD")}});
    analytics.LogEvent("app_open", {});
    auto lines = ReadLines(dir.path / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "level_fail");
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"level":"012","failcount":3})");
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"value":0.25,"currency":"USD"})");
    EXPECT_EQ(lines[2]["parameters"].dump(), "{}");
}

TEST(DesktopAnalytics, EventsFromSeveralThreadsEachKeepTheirOwnLine) {
    TempDir dir;
    engine::WorkerThread worker;
    engine::DesktopAnalytics analytics(dir.path / "analytics.jsonl", worker);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&analytics, t] {
            for (int i = 0; i < 50; ++i) analytics.LogEvent("e" + std::to_string(t), {{"i", int64_t{i}}});
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ReadLines(dir.path / "analytics.jsonl").size(), 200u);
}

TEST(DesktopAnalytics, DependencyCheckAnswersOnTheWorkerThread) {
    TempDir dir;
    engine::WorkerThread worker;
    engine::DesktopAnalytics analytics(dir.path / "a.jsonl", worker, engine::DependencyStatus::UnavailableMissing);
    std::atomic<bool> onWorker{false};
    std::atomic<int> status{-1};
    analytics.CheckAndFixDependenciesAsync([&](engine::DependencyStatus s) {
        onWorker = worker.OnWorker();
        status = static_cast<int>(s);
    });
    worker.WaitIdle();
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(status, static_cast<int>(engine::DependencyStatus::UnavailableMissing));
}

TEST(DesktopAttribution, EventsCarryTheirValues) {
    TempDir dir;
    engine::DesktopAttribution attribution(dir.path / "attribution.jsonl");
    attribution.LogEvent("af_inters_displayed", {{"af_currency", "USD"}});
    auto lines = ReadLines(dir.path / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "af_inters_displayed");
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"af_currency":"USD"})");
}

TEST(DesktopAttribution, AnUnwritableFileWarnsOnceAndDropsEvents) {
    TempDir dir;
    dir.Write("blocker", "a file where a folder should be");
    engine::LogCapture log;
    engine::DesktopAttribution attribution(dir.path / "blocker" / "attribution.jsonl");
    attribution.LogEvent("a", {});
    attribution.LogEvent("b", {});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

struct FetchResult {
    engine::FetchTaskStatus task;
    engine::LastFetchStatus last;
};

FetchResult Fetch(engine::DesktopRemoteConfig& config, engine::WorkerThread& worker) {
    std::atomic<int> task{-1};
    config.FetchAsync(std::chrono::seconds(0), [&](engine::FetchTaskStatus s) { task = static_cast<int>(s); });
    worker.WaitIdle();
    return {static_cast<engine::FetchTaskStatus>(task.load()), config.LastFetch().status};
}

TEST(DesktopRemoteConfig, ValuesFromTheFileBecomeActiveOnActivation) {
    TempDir dir;
    dir.Write("remote_config.json", R"({"inter_ads_interval": 45, "title": "hi", "on": true, "ratio": 0.5})");
    engine::WorkerThread worker;
    engine::DesktopRemoteConfig config(dir.path / "remote_config.json", worker);
    config.SetDefaultsAsync({{"inter_ads_interval", "30"}});
    EXPECT_EQ(config.GetValue("inter_ads_interval").LongValue(), 30);
    FetchResult result = Fetch(config, worker);
    EXPECT_EQ(result.task, engine::FetchTaskStatus::Completed);
    EXPECT_EQ(result.last, engine::LastFetchStatus::Success);
    EXPECT_EQ(config.GetValue("inter_ads_interval").LongValue(), 30);  // fetched, not yet active
    config.FetchAndActivateAsync();
    EXPECT_EQ(config.GetValue("inter_ads_interval").LongValue(), 45);
    EXPECT_EQ(config.GetValue("inter_ads_interval").source, engine::ConfigValueSource::Remote);
    EXPECT_EQ(config.GetValue("title").StringValue(), "hi");
    EXPECT_TRUE(config.GetValue("on").BooleanValue());
    EXPECT_DOUBLE_EQ(config.GetValue("ratio").DoubleValue(), 0.5);
    EXPECT_EQ(config.GetValue("missing").source, engine::ConfigValueSource::Static);
    worker.WaitIdle();
}

TEST(DesktopRemoteConfig, AMissingFileIsASuccessfulFetchWithNoValues) {
    TempDir dir;
    engine::WorkerThread worker;
    engine::DesktopRemoteConfig config(dir.path / "remote_config.json", worker);
    config.SetDefaultsAsync({{"inter_ads_interval", "30"}});
    FetchResult result = Fetch(config, worker);
    EXPECT_EQ(result.task, engine::FetchTaskStatus::Completed);
    config.FetchAndActivateAsync();
    EXPECT_EQ(config.GetValue("inter_ads_interval").LongValue(), 30);
    worker.WaitIdle();
}

TEST(DesktopRemoteConfig, AMalformedFileIsAFailedFetch) {
    const char* files[] = {"{not json", "[1, 2]", "{\"a\": [[[[[[[[[[[[1]]]]]]]]]]]]}"};
    for (const char* text : files) {
        TempDir dir;
        dir.Write("remote_config.json", text);
        engine::WorkerThread worker;
        engine::DesktopRemoteConfig config(dir.path / "remote_config.json", worker);
        engine::LogCapture log;
        FetchResult result = Fetch(config, worker);
        EXPECT_EQ(result.task, engine::FetchTaskStatus::Faulted) << text;
        EXPECT_EQ(result.last, engine::LastFetchStatus::Failure) << text;
        EXPECT_EQ(config.LastFetch().failureReason, engine::FetchFailureReason::Error);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "remote_config.json")) << text;
    }
}

TEST(DesktopRemoteConfig, ValuesOfTheWrongKindAreSkippedWithAWarning) {
    TempDir dir;
    dir.Write("remote_config.json", R"({"inter_ads_interval": [45], "other": 3})");
    engine::WorkerThread worker;
    engine::DesktopRemoteConfig config(dir.path / "remote_config.json", worker);
    engine::LogCapture log;
    EXPECT_EQ(Fetch(config, worker).task, engine::FetchTaskStatus::Completed);
    config.FetchAndActivateAsync();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "inter_ads_interval"));
    EXPECT_EQ(config.GetValue("inter_ads_interval").source, engine::ConfigValueSource::Static);
    EXPECT_EQ(config.GetValue("other").LongValue(), 3);
    worker.WaitIdle();
}

TEST(ConfigValue, ReadsTextAsTheAskedType) {
    struct Case {
        const char* text;
        int64_t asLong;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {{"45", 45, 45.0, false}, {"45.0", 45, 45.0, false}, {"-7", -7, -7.0, false},
                          {"true", 0, 0.0, true},  {"", 0, 0.0, false},       {"12abc", 0, 0.0, false},
                          {"1", 1, 1.0, true},     {"1e400", 0, 0.0, false}};
    for (const Case& c : cases) {
        engine::ConfigValue value{c.text, engine::ConfigValueSource::Remote};
        EXPECT_EQ(value.LongValue(), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(value.DoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(value.BooleanValue(), c.asBool) << c.text;
    }
}

}  // namespace
